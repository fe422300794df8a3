#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_instance_message: well-formed frames of the
single-instance channel (a 4-byte big-endian length, then UTF-8)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "instance_message")
os.makedirs(OUT, exist_ok=True)
SEEDS = {
    "activate": "activateMainWidget",
    "empty": "",
    "arguments": "--game=morvek3dede --locale=fr_FR",
    "utf8": "Tavrenik Launcher \u00e9\u4e2d",
}
# Found by the fuzz target: a frame whose text ends inside a UTF-8 sequence.
with open(os.path.join(OUT, "cut_sequence"), "wb") as f:
    f.write(b"\x00\x00\x00\x01\xe9\x00\x00")
for name, text in SEEDS.items():
    body = text.encode("utf-8")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack(">I", len(body)) + body)
