/* QEMU's mps2-an386 (Cortex-M4): code memory at address 0 and SRAM at 0x20000000. The code
 * region has the chip's 1 MiB; the RAM is the board's 4 MiB, more than the chip's 128 KiB,
 * because the self-test's generation pass of 7 999 pulse-train transitions needs about 250 KiB
 * of heap. The board has no core-coupled RAM; its region lies in SRAM beyond the stack. */
MEMORY
{
    FLASH (rx)   : ORIGIN = 0x00000000, LENGTH = 1024K
    RAM (rwx)    : ORIGIN = 0x20000000, LENGTH = 4032K
    CCMRAM (rw)  : ORIGIN = 0x203F0000, LENGTH = 64K
}
__stack_size = 8K;
INCLUDE Sections.ld
