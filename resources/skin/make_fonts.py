#!/usr/bin/env python3
"""Makes the skin's two faces from free fonts that Debian packages.

The style sheets ask for "Exocet Tavrenik OT Medium" (titles, buttons) and
"Sylfaen" (body text); the product profile registers them from the resources
":ExocetTavrenikOT-Medium" and ":Sylfaen". This script copies DejaVu Serif
Condensed Bold (fonts-dejavu-core) and Liberation Serif Regular
(fonts-liberation2) and rewrites their name tables to those family names,
so that the renamed faces can never be mistaken for the originals (both
licences ask modified fonts to carry other names). The licences are copied
beside the faces.

Usage: make_fonts.py <output folder>
"""
import os
import shutil
import struct
import sys

FACES = [
    # (output file, source file, family, subfamily, licence source, licence copy)
    ("ExocetTavrenikOT-Medium", "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf",
     "Exocet Tavrenik OT Medium", "Regular",
     "/usr/share/doc/fonts-dejavu-core/copyright", "ExocetTavrenikOT-Medium.LICENSE.txt"),
    ("Sylfaen", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
     "Sylfaen", "Regular",
     "/usr/share/doc/fonts-liberation2/copyright", "Sylfaen.LICENSE.txt"),
]


def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table(family, subfamily):
    """A format-0 name table with Windows (UTF-16BE) and Mac (Roman) records."""
    postscript = family.replace(" ", "") + "-" + subfamily
    names = {1: family, 2: subfamily, 3: postscript + ";skin", 4: family if subfamily == "Regular"
             else family + " " + subfamily, 5: "Version 1.0", 6: postscript}
    records = []
    strings = b""
    for platform, encoding, language, codec in ((1, 0, 0, "latin-1"), (3, 1, 0x409, "utf-16-be")):
        for name_id in sorted(names):
            raw = names[name_id].encode(codec)
            records.append((platform, encoding, language, name_id, len(raw), len(strings)))
            strings += raw
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    body = b"".join(struct.pack(">HHHHHH", *r) for r in records)
    return header + body + strings


def rename(source, target, family, subfamily):
    data = open(source, "rb").read()
    version, count = struct.unpack(">IH", data[:6])
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = bytearray(data[offset:offset + length])
    tables[b"name"] = bytearray(name_table(family, subfamily))
    tables[b"head"][8:12] = b"\0\0\0\0"
    tags = sorted(tables)
    search = 1
    selector = 0
    while search * 2 <= len(tags):
        search *= 2
        selector += 1
    out = bytearray(struct.pack(">IHHHH", version, len(tags), search * 16, selector, len(tags) * 16 - search * 16))
    offset = 12 + 16 * len(tags)
    directory = bytearray()
    blobs = bytearray()
    for tag in tags:
        blob = bytes(tables[tag])
        directory += struct.pack(">4sIII", tag, checksum(blob), offset + len(blobs), len(blob))
        blobs += blob + b"\0" * (-len(blob) % 4)
    out += directory + blobs
    head_offset = 12 + 16 * len(tags) + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index(b"head")])
    adjustment = (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF
    out[head_offset + 8:head_offset + 12] = struct.pack(">I", adjustment)
    open(target, "wb").write(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts")
    os.makedirs(folder, exist_ok=True)
    for name, source, family, subfamily, licence, licence_copy in FACES:
        rename(source, os.path.join(folder, name), family, subfamily)
        shutil.copyfile(licence, os.path.join(folder, licence_copy))


if __name__ == "__main__":
    main()
