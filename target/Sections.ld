/* Sections of every image. The including script defines the memory regions FLASH, RAM and
 * CCMRAM and the stack size; the heap takes the RAM between .bss and the stack. */
ENTRY(Reset_Handler)

SECTIONS
{
    /* The vector table first: the core fetches the initial stack pointer and the reset handler
     * from the start of the image, aliased at address 0. */
    .isr_vector :
    {
        KEEP(*(.isr_vector))
    } > FLASH

    .text :
    {
        *(.text .text.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
    } > FLASH

    .rodata :
    {
        *(.rodata .rodata.*)
        . = ALIGN(4);
    } > FLASH

    /* Unwind tables, present only when library code that can throw is linked. */
    .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > FLASH
    .ARM.exidx :
    {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > FLASH

    /* Constructors of static objects, run by the reset handler. */
    .init_array :
    {
        . = ALIGN(4);
        __preinit_array_start = .;
        KEEP(*(.preinit_array*))
        __preinit_array_end = .;
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array*))
        __init_array_end = .;
    } > FLASH

    .data :
    {
        . = ALIGN(4);
        __data_start = .;
        *(.data .data.*)
        . = ALIGN(4);
        __data_end = .;
    } > RAM AT > FLASH
    __data_load = LOADADDR(.data);

    .bss (NOLOAD) :
    {
        . = ALIGN(4);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM

    /* Core-coupled RAM: no DMA reaches it, so only what asks for it by section lives there. */
    .ccmram (NOLOAD) :
    {
        *(.ccmram .ccmram.*)
    } > CCMRAM

    __stack_top = ORIGIN(RAM) + LENGTH(RAM);
    __stack_limit = __stack_top - __stack_size;
    __heap_start = ALIGN(__bss_end, 8);
    __heap_end = __stack_limit;
    PROVIDE(end = __heap_start); /* where newlib looks for the heap */
    ASSERT(__heap_end >= __heap_start, "static RAM leaves no room for the stack")

    /DISCARD/ : { *(.fini_array*) *(.comment) }
}
