/* QEMU's mps2-an386 (Cortex-M4) with the chip's memory sizes: code memory at address 0 with the
 * chip's 1 MiB, and in the board's SRAM at 0x20000000 the chip's 128 KiB of RAM for data, heap
 * and stack, so that the images have the chip's heap and stack. The board has no core-coupled
 * RAM: its 64 KiB lie in SRAM beyond. BOARD holds what the images keep of the instrument's
 * board (target/selftest/Mps2Board.cpp): its EEPROM and the RTC's backup registers, which a
 * reset leaves alone as the chip's keep theirs. */
MEMORY
{
    FLASH (rx)   : ORIGIN = 0x00000000, LENGTH = 1024K
    RAM (rwx)    : ORIGIN = 0x20000000, LENGTH = 128K
    CCMRAM (rw)  : ORIGIN = 0x20100000, LENGTH = 64K
    BOARD (rw)   : ORIGIN = 0x20200000, LENGTH = 64K
}
__stack_size = 8K;
INCLUDE Sections.ld

SECTIONS
{
    /* Neither loaded nor cleared by the reset handler. */
    .board (NOLOAD) :
    {
        *(.board .board.*)
    } > BOARD
}
