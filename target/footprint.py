#!/usr/bin/env python3
"""Prints the footprint of an image for the chip: flash (text + data), static RAM (data + bss),
core-coupled RAM, fonts and pictures apart from the rest of the flash, the RAM left to heap and
stack, and the largest symbols. Reads the image with arm-none-eabi-size and -nm and its linker map (IMAGE.map).

    footprint.py IMAGE.elf [--symbols N]
"""
import argparse
import re
import subprocess

# Objects whose constant data are fonts or pictures (the display's glyphs and images).
ASSET_OBJECT = re.compile(r"/Display/\w*(font|symbol|picture|splash|icon|bitmap)\w*\.cpp", re.IGNORECASE)
# An input section in the map: name, then address, size and object, on one line or two.
MAP_SECTION = re.compile(r"^ (\.\S+)\s*(?:\n\s+)?0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$", re.M)


def tool(name, *args):
    return subprocess.run(["arm-none-eabi-" + name, *args], check=True, capture_output=True,
                          text=True).stdout


def kib(size):
    return f"{size:>9,} bytes ({size / 1024:6.1f} KiB)".replace(",", " ")


def symbols(image):
    """(size, type, name) of every sized symbol, from nm."""
    result = {}
    for line in tool("nm", "-S", "-C", image).splitlines():
        parts = line.split(maxsplit=3)
        if len(parts) == 4:
            result[parts[3]] = (int(parts[1], 16), parts[2], parts[3])
    return list(result.values())


def section_sizes(image):
    """Size of every section, from size's System V listing."""
    sizes = {}
    for line in tool("size", "-A", image).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0].startswith(".") and parts[1].isdigit():
            sizes[parts[0]] = int(parts[1])
    return sizes


def address(image, name):
    for line in tool("nm", image).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16)
    raise SystemExit(f"{image}: no symbol {name}")


def asset_bytes(image):
    """Bytes of fonts and pictures in flash, by the objects the linker map names."""
    with open(image + ".map", encoding="utf-8", errors="replace") as f:
        text = f.read()
    linked = text[text.find("Linker script and memory map"):]
    total = 0
    for section, _, size, obj in MAP_SECTION.findall(linked):
        if section.startswith((".rodata", ".data")) and ASSET_OBJECT.search(obj):
            total += int(size, 16)
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--symbols", type=int, default=20)
    args = parser.parse_args()

    # Berkeley totals count the constructors' table (.init_array, in flash) as data and the
    # core-coupled RAM's section as bss; RAM is taken from the sections themselves here.
    text, berkeley_data = (int(v) for v in tool("size", args.image).splitlines()[1].split()[:2])
    sections = section_sizes(args.image)
    ccm = sections.get(".ccmram", 0)
    data = sections.get(".data", 0)
    bss = sections.get(".bss", 0)
    flash = text + berkeley_data
    assets = asset_bytes(args.image)
    heap = address(args.image, "__heap_end") - address(args.image, "__heap_start")
    stack = address(args.image, "__stack_top") - address(args.image, "__stack_limit")

    print(f"{args.image}")
    print(f"  flash             {kib(flash)}   text {text} + data {berkeley_data}")
    print(f"    fonts, pictures {kib(assets)}")
    print(f"    the rest        {kib(flash - assets)}")
    print(f"  static RAM        {kib(data + bss)}   data {data} + bss {bss}")
    print(f"  core-coupled RAM  {kib(ccm)}   of 64 KiB, no DMA")
    print(f"  heap (free RAM)   {kib(heap)}   between .bss and the stack")
    print(f"  stack             {kib(stack)}")
    print(f"  {args.symbols} largest symbols:")
    for size, kind, name in sorted(symbols(args.image), reverse=True)[:args.symbols]:
        name = name if len(name) <= 100 else name[:97] + "..."
        print(f"    {size:>8}  {kind}  {name}")


if __name__ == "__main__":
    main()
