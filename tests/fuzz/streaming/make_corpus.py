#!/usr/bin/env python3
"""Writes the seed corpus of the streaming fuzz targets: valid partial files
(data, bit field, "ptv3" trailer), valid manifests, and valid chunk texts."""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CHUNK = 16384


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def partial(size, present, content_id):
    count = (size + CHUNK - 1) // CHUNK
    bits = bytearray((count + 7) // 8)
    for i in present:
        bits[i // 8] |= 1 << (i % 8)
    data = bytes((i * 7) & 0xFF for i in range(size))
    return data + bytes(bits) + struct.pack("<4sIIQI", b"ptv3", 3, content_id, size, CHUNK)


write("partial_file", "empty-bits", partial(3 * CHUNK + 10, [], 1))
write("partial_file", "some-bits", partial(5 * CHUNK, [0, 2, 4], 9))
write("partial_file", "all-bits", partial(2 * CHUNK + 1, [0, 1, 2], 4))
write("partial_file", "tiny", partial(1, [0], 0))

write("manifest", "servers", b"""
# servers and a file (first byte even: a remote manifest)
[timeslot day]
start=0:00
weight=70
[timeslot night]
start=18:30
weight=30
[server a]
location=http://127.0.0.1:8080/data/
timeslotid=day
timeslotid=night
maxretry=3
candeactivate=1
[server b]
location=https://mirror.example/
[file games/data.pak]
size=1048576
contentid=12
servers=a,b
address=data
address2=.pak
chunksize=16384
partsize=65536
[folder games/maps]
[file games/maps/one.map]
size=100
contentid=1
address=one.map
""")
write("manifest", "local", b"# local manifest\n[server disk]\nlocation=file:///srv/\n[file x.bin]\nsize=5\naddress=x.bin\n")

chunks = b""
data = bytes(range(256)) * 9
for at in range(0, len(data), 1000):
    piece = data[at:at + 1000]
    chunks += piece + hashlib.md5(piece).hexdigest().encode()
write("chunk_check", "chunks-1000", struct.pack("<H", 999) + chunks)
