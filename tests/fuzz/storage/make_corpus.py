#!/usr/bin/env python3
"""Writes the seed corpus of the storage fuzz targets: valid stored units of
every method, patches in both containers, archive headers of every version
with small tables, and extended-table data."""
import bz2
import hashlib
import lzma
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, 'corpus', folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), 'wb') as f:
        f.write(data)


def sparse(plain):
    out = bytearray(struct.pack('>I', len(plain)))
    i = 0
    while i < len(plain):
        j = i
        if plain[i] == 0:
            while j < len(plain) and plain[j] == 0 and j - i < 130:
                j += 1
            if j - i >= 3:
                out.append(j - i - 3)
                i = j
                continue
        j = i
        while j < len(plain) and j - i < 128 and not (plain[j:j + 3] == b'\0\0\0'):
            j += 1
        j = max(j, i + 1)
        out.append(0x80 | (j - i - 1))
        out += plain[i:j]
        i = j
    return bytes(out)


def decompress_corpus():
    plain = (b'archive sector ' * 40) + bytes(300) + b'tail'
    size = struct.pack('<I', len(plain))
    write('decompress', 'zlib', size + b'\x02' + zlib.compress(plain))
    write('decompress', 'bzip2', size + b'\x10' + bz2.compress(plain))
    alone = lzma.compress(plain, format=lzma.FORMAT_ALONE)
    write('decompress', 'lzma', size + b'\x12\x00' + alone)
    write('decompress', 'sparse', size + b'\x20' + sparse(plain))
    write('decompress', 'sparse-zlib', size + b'\x22' + zlib.compress(sparse(plain)))
    write('decompress', 'sparse-bzip2', size + b'\x30' + bz2.compress(sparse(plain)))
    write('decompress', 'implode', struct.pack('<I', 13) + bytes.fromhex('0800048224258f807f'))
    write('decompress', 'raw', struct.pack('<I', 5) + b'plain')


def offt(v):
    return (abs(v) | (0x80000000 if v < 0 else 0)).to_bytes(4, 'little')


def bsdiff(control, diff, extra, target):
    ctrl = b''.join(offt(x) + offt(y) + offt(z) for x, y, z in control)
    field = lambda v: offt(v) + b'\0' * 4
    return b'BSDIFF40' + field(len(ctrl)) + field(len(diff)) + field(target) + ctrl + diff + extra


def patch_corpus():
    source = b'A' * 64
    target = b'A' * 60 + b'XYZW!'
    data = bsdiff([(60, 5, 0)], bytes(60), b'XYZW!', len(target))
    md5 = b'MD5_' + struct.pack('<I', 40) + hashlib.md5(source).digest() + hashlib.md5(target).digest()
    for tag, body in (('BSDP', data), ('COPY', b''), ('BSD0', struct.pack('<I', len(data)) +
                                                    bytes([0x80 | 31]) + data[:32] + bytes([0x80 | (len(data) - 33)]) + data[32:])):
        xfrm = b'XFRM' + struct.pack('<I', 12 + len(body)) + tag.encode() + body
        ptch = b'PTCH' + struct.pack('<III', 16 + 40 + len(xfrm), len(source), len(target))
        write('patch', 'v2-' + tag, ptch + md5 + xfrm)
    header = struct.pack('<HBBIII8x', 24, 4, 2, zlib.crc32(source), len(source), len(target))
    write('patch', 'legacy-BSDP', header + data)
    write('patch', 'legacy-COPY', struct.pack('<HBBIII8x', 24, 4, 1, zlib.crc32(source), len(source), 3) + b'abc')


def header_corpus():
    # One archive per version: header, then a hash table of 4 empty slots
    # and an empty block table, all as plain bytes (the cipher leaves the
    # fuzzer to find its way).
    sizes = {0: 32, 1: 44, 2: 68, 3: 208}
    for version, hsize in sizes.items():
        hash_pos = hsize
        block_pos = hash_pos + 64
        archive = block_pos + 16
        fields = struct.pack('<4sIIHHIIII', b'VSA\x1a', hsize, archive, version, 3, hash_pos, block_pos, 4, 1)
        if version >= 1:
            fields += struct.pack('<QHH', 0, 0, 0)
        if version >= 2:
            fields += struct.pack('<QQQ', archive, 0, 0)
        if version >= 3:
            fields += struct.pack('<QQQQQI', 64, 16, 0, 0, 0, 0) + bytes(80)
            fields += hashlib.md5(fields[:0xC0]).digest()
        assert len(fields) == hsize
        write('header', 'v%d' % version, fields + b'\xff' * 64 + bytes(16))


def extended_corpus():
    # Block entry table data for 2 entries, fields 11 + 11 + 11 bits, one flag.
    bits = 33
    packed = (2 * bits + 7) // 8
    checks = (2 * 56 + 7) // 8
    total = 76 + 4 + packed + checks
    bet = struct.pack('<IIII', total, 2, 0, bits) + struct.pack('<5I', 0, 11, 22, 33, 33) + \
        struct.pack('<5I', 11, 11, 11, 0, 0) + struct.pack('<IIIII', 56, 0, 56, checks, 1) + \
        struct.pack('<I', 0x80000000) + bytes(range(1, packed + 1)) + bytes(checks)
    write('extended', 'bet', b'\x00' + bet)
    slots, width = 4, 2
    het_packed = (slots * width + 7) // 8
    het = struct.pack('<8I', 32 + slots + het_packed, 3, slots, 64, width, 0, width, het_packed) + \
        bytes([0x81, 0, 0x92, 0]) + bytes([0xFF] * het_packed)
    write('extended', 'het', b'\x01' + het)
    write('extended', 'stored', b'\x02' + b'BET\x1a' + struct.pack('<II', 1, 8) + bytes(8))
    attributes = struct.pack('<II', 100, 1) + bytes(4 * 5)
    write('extended', 'attributes', b'\x03' + attributes)


decompress_corpus()
patch_corpus()
header_corpus()
extended_corpus()


def sector_corpus():
    # Stored files with sector offset tables: 512-byte sectors of zlib units
    # (control 4: compressed), and one single-sector file (control 4 | 8).
    def sector_file(plain, sector):
        n = (len(plain) - 1) // sector + 1
        units = []
        for i in range(n):
            chunk = plain[i * sector:(i + 1) * sector]
            unit = b'\x02' + zlib.compress(chunk)
            units.append(unit if len(unit) < len(chunk) else chunk)
        table = [(n + 2) * 4]
        for unit in units:
            table.append(table[-1] + len(unit))
        table.append(table[-1])
        return struct.pack('<%dI' % len(table), *table) + b''.join(units)

    plain = (b'sector data of a file ' * 100)[:1700]
    write('sector', 'multi', struct.pack('<II', len(plain), 4) + sector_file(plain, 512))
    small = b'tiny file tiny file tiny file'
    write('sector', 'single', struct.pack('<II', len(small), 4 | 8) + b'\x02' + zlib.compress(small))


sector_corpus()
