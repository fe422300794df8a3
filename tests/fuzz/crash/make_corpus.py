#!/usr/bin/env python3
"""Writes the seed corpus of the crash report's symbol-lookup fuzz target:
small valid ELF64 files with a symbol table (and one with dynamic symbols
only), each preceded by the 8-byte address to look up."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "crash_symbols")

SHT_SYMTAB, SHT_STRTAB, SHT_DYNSYM = 2, 3, 11
STT_FUNC, STB_GLOBAL = 2, 1


def elf(symbols, table_type):
    strtab = b"\0"
    entries = [struct.pack("<IBBHQQ", 0, 0, 0, 0, 0, 0)]
    for name, value, size in symbols:
        offset = len(strtab)
        strtab += name.encode() + b"\0"
        entries.append(struct.pack("<IBBHQQ", offset, (STB_GLOBAL << 4) | STT_FUNC, 0, 1, value, size))
    symtab = b"".join(entries)
    header_size = 64
    symtab_off = header_size
    strtab_off = symtab_off + len(symtab)
    shoff = (strtab_off + len(strtab) + 7) & ~7
    body = symtab + strtab + b"\0" * (shoff - strtab_off - len(strtab))
    sections = [
        struct.pack("<IIQQQQIIQQ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        struct.pack("<IIQQQQIIQQ", 0, table_type, 0, 0, symtab_off, len(symtab), 2, 1, 8, 24),
        struct.pack("<IIQQQQIIQQ", 0, SHT_STRTAB, 0, 0, strtab_off, len(strtab), 0, 0, 1, 0),
    ]
    ident = b"\x7fELF" + bytes([2, 1, 1, 0]) + b"\0" * 8
    header = ident + struct.pack("<HHIQQQIHHHHHH", 3, 62, 1, 0, 0, shoff, 0, 64, 56, 0, 64, len(sections), 2)
    return header + body + b"".join(sections)


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "symtab_inside": (0x1010, elf([("first", 0x1000, 0x40), ("second", 0x1040, 0x20)], SHT_SYMTAB)),
        "symtab_outside": (0x2000, elf([("first", 0x1000, 0x40)], SHT_SYMTAB)),
        "dynsym_only": (0x1050, elf([("exported", 0x1040, 0x80)], SHT_DYNSYM)),
    }
    for name, (address, image) in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(struct.pack("<Q", address) + image)


if __name__ == "__main__":
    main()
