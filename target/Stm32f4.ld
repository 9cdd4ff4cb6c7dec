/* The instrument's STM32F4: 1 MiB of flash, 128 KiB of SRAM and 64 KiB of core-coupled RAM. */
MEMORY
{
    FLASH (rx)   : ORIGIN = 0x08000000, LENGTH = 1024K
    RAM (rwx)    : ORIGIN = 0x20000000, LENGTH = 128K
    CCMRAM (rw)  : ORIGIN = 0x10000000, LENGTH = 64K
}
__stack_size = 8K;
INCLUDE Sections.ld
