#!/usr/bin/env python3
"""Turns a patch made by Debian's bsdiff into one of our patch containers.

bsdiff writes "BSDIFF40", three 8-byte lengths and bzip2-compressed control,
difference and extra blocks, with 8-byte numbers (magnitude, sign in the top
bit). Our BSDiff data keeps the blocks uncompressed, the header's 8-byte
fields hold a 32-bit sign-magnitude value in their low 4 bytes, and each
control number is one 4-byte sign-magnitude value.

usage: make_patch.py CONTAINER TRANSFORM OLD NEW BSDIFF_PATCH OUT
       make_patch.py empty NEW BSDIFF_PATCH
  The second form writes, in bsdiff's own format, the patch from an empty
  file to NEW (bsdiff itself cannot map an empty old file).
  CONTAINER  v2 | legacy
  TRANSFORM  BSDP | BSD0 | COPY
"""
import bz2
import hashlib
import struct
import sys
import zlib


def read_offt(b):
    value = int.from_bytes(b[:8], 'little') & ~(1 << 63)
    return -value if b[7] & 0x80 else value


def sign_magnitude(value):
    if abs(value) >= 1 << 31:
        raise ValueError('number does not fit 31 bits')
    return (abs(value) | (0x80000000 if value < 0 else 0)).to_bytes(4, 'little')


def convert_bsdiff(data):
    if data[:8] != b'BSDIFF40':
        raise ValueError('not a bsdiff patch')
    ctrl_len, diff_len, new_size = (read_offt(data[8 + 8 * i:16 + 8 * i]) for i in range(3))
    at = 32
    ctrl = bz2.decompress(data[at:at + ctrl_len])
    at += ctrl_len
    diff = bz2.decompress(data[at:at + diff_len])
    at += diff_len
    extra = bz2.decompress(data[at:]) if at < len(data) else b''
    control = b''.join(sign_magnitude(read_offt(ctrl[i:i + 8])) for i in range(0, len(ctrl), 8))

    def field(v):
        return sign_magnitude(v) + b'\0\0\0\0'

    return b'BSDIFF40' + field(len(control)) + field(len(diff)) + field(new_size) + control + diff + extra


def zero_runs(data):
    """The "BSD0" runs: c < 0x80 stands for c + 1 zeros, c >= 0x80 for
    (c & 0x7F) + 1 literal bytes that follow."""
    out = bytearray()
    i = 0
    while i < len(data):
        j = i
        if data[i] == 0:
            while j < len(data) and data[j] == 0 and j - i < 128:
                j += 1
            out.append(j - i - 1)
        else:
            while j < len(data) and data[j] != 0 and j - i < 128:
                j += 1
            out.append(0x80 | (j - i - 1))
            out += data[i:j]
        i = j
    return bytes(out)


def write_offt(value):
    return (abs(value) | ((1 << 63) if value < 0 else 0)).to_bytes(8, 'little')


def empty_to(new_path, out_path):
    new = open(new_path, 'rb').read()
    ctrl = bz2.compress(write_offt(0) + write_offt(len(new)) + write_offt(0))
    diff = bz2.compress(b'')
    extra = bz2.compress(new)
    with open(out_path, 'wb') as f:
        f.write(b'BSDIFF40' + write_offt(len(ctrl)) + write_offt(len(diff)) + write_offt(len(new)))
        f.write(ctrl + diff + extra)


def main():
    if sys.argv[1] == 'empty':
        empty_to(sys.argv[2], sys.argv[3])
        return
    container, transform, old_path, new_path, patch_path, out_path = sys.argv[1:7]
    old = open(old_path, 'rb').read()
    new = open(new_path, 'rb').read()
    bsdiff = convert_bsdiff(open(patch_path, 'rb').read())
    if transform == 'BSDP':
        data = bsdiff
    elif transform == 'BSD0':
        bias = 24 if container == 'legacy' else 0
        data = struct.pack('<I', len(bsdiff) + bias) + zero_runs(bsdiff)
    elif transform == 'COPY':
        data = new
    else:
        raise ValueError('unknown transform')
    if container == 'legacy':
        flag = {'COPY': 1, 'BSDP': 2, 'BSD0': 4}[transform]
        header = struct.pack('<HBBIII8x', 24, 4, flag, zlib.crc32(old), len(old), len(new))
        patch = header + data
    else:
        md5 = b'MD5_' + struct.pack('<I', 40) + hashlib.md5(old).digest() + hashlib.md5(new).digest()
        xfrm = b'XFRM' + struct.pack('<I', 12 + len(data)) + transform.encode() + data
        size = 16 + len(md5) + len(xfrm)
        patch = b'PTCH' + struct.pack('<III', size, len(old), len(new)) + md5 + xfrm
    open(out_path, 'wb').write(patch)


if __name__ == '__main__':
    main()
