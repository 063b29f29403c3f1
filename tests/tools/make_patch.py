#!/usr/bin/env python3
"""Test fixture: writes launcher patch files from two files, by way of Debian's bsdiff.

A launcher patch is a zlib stream of an uncompressed bsdiff-style patch behind a small header:

    u32 raw size R | u32 packed size P | P bytes of zlib data inflating to R bytes
    inner: "BSDIFN40" | control length | diff length | new size | control | diff | extra

bsdiff writes "BSDIFF40" with the three blocks bzip2-compressed; the numbers (8-byte
sign-magnitude, little-endian) are the same in both layouts, so converting means decompressing
the blocks and writing them back uncompressed.

Usage:
    make_patch.py OLD NEW PATCH            diff two files into a launcher patch
    make_patch.py --convert BSDIFF PATCH   convert an existing bsdiff patch
    make_patch.py --fixtures FOLDER        write the test fixtures (NAME.old, NAME.new, NAME.patch)
"""
import bz2
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

BSDIFF_MAGIC = b"BSDIFF40"
INNER_MAGIC = b"BSDIFN40"


def read_number(data, offset):
    magnitude = int.from_bytes(data[offset:offset + 8], "little") & ~(1 << 63)
    return -magnitude if data[offset + 7] & 0x80 else magnitude


def write_number(value):
    raw = abs(value).to_bytes(8, "little")
    if value < 0:
        raw = raw[:7] + bytes([raw[7] | 0x80])
    return raw


def convert_bsdiff(bsdiff):
    if len(bsdiff) < 32 or bsdiff[:8] != BSDIFF_MAGIC:
        raise ValueError("not a bsdiff 4.0 patch")
    control_packed = read_number(bsdiff, 8)
    diff_packed = read_number(bsdiff, 16)
    new_size = read_number(bsdiff, 24)
    start = 32
    control = bz2.decompress(bsdiff[start:start + control_packed])
    diff = bz2.decompress(bsdiff[start + control_packed:start + control_packed + diff_packed])
    extra = bz2.decompress(bsdiff[start + control_packed + diff_packed:])
    return pack_inner(control, diff, extra, new_size)


def pack_inner(control, diff, extra, new_size):
    inner = (INNER_MAGIC + write_number(len(control)) + write_number(len(diff)) +
             write_number(new_size) + control + diff + extra)
    packed = zlib.compress(inner, 6)
    return struct.pack("<II", len(inner), len(packed)) + packed


def run_bsdiff(old_path, new_path):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "patch")
        subprocess.run(["bsdiff", old_path, new_path, out], check=True)
        with open(out, "rb") as f:
            return f.read()


def make_patch(old_path, new_path, patch_path):
    if os.path.getsize(old_path) and os.path.getsize(new_path):
        write_file(patch_path, convert_bsdiff(run_bsdiff(old_path, new_path)))
        return
    # bsdiff cannot map an empty file; with nothing to match, the patch is the new file as
    # extra bytes (what bsdiff writes for unrelated files).
    with open(new_path, "rb") as f:
        new = f.read()
    control = (write_number(0) + write_number(len(new)) + write_number(0)) if new else b""
    write_file(patch_path, pack_inner(control, b"", new, len(new)))


def write_file(path, data):
    tmp = "%s.%d.tmp" % (path, os.getpid())  # of this process: another may write the same file
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def fixture_pairs():
    """Old and new contents that exercise every part of a real patch."""
    rng = random.Random(20240607)
    # Text-like old file: repeated records, so that edits leave long matches behind.
    words = [rng.randbytes(rng.randint(3, 12)) for _ in range(400)]
    old = b"".join(rng.choice(words) + b"\n" for _ in range(30000))
    new = bytearray(old)
    for _ in range(200):  # scattered small edits: diff bytes against old bytes
        at = rng.randrange(len(new))
        new[at] = (new[at] + rng.randint(1, 255)) & 0xFF
    new[50000:50000] = rng.randbytes(7000)  # an insertion: extra bytes
    del new[120000:135000]  # a deletion: the old position jumps ahead
    new[200000:210000] = old[10000:20000]  # a block moved backwards: a negative seek
    new += rng.randbytes(3000)
    yield "edit", old, bytes(new)
    yield "from_empty", b"", rng.randbytes(5000)
    yield "to_empty", rng.randbytes(5000), b""
    yield "shrink", old, old[:1000] + old[-1000:]
    # Above the size from which the in-memory patcher maps the old file instead of reading it.
    large = old * 24
    changed = bytearray(large)
    for at in range(0, len(changed), 99991):
        changed[at] ^= 0x55
    yield "large", large, bytes(changed)


def write_fixtures(folder):
    os.makedirs(folder, exist_ok=True)
    for name, old, new in fixture_pairs():
        base = os.path.join(folder, name)
        write_file(base + ".old", old)
        write_file(base + ".new", new)
        make_patch(base + ".old", base + ".new", base + ".patch")


def main(argv):
    if len(argv) == 3 and argv[0] == "--convert":
        with open(argv[1], "rb") as f:
            write_file(argv[2], convert_bsdiff(f.read()))
    elif len(argv) == 2 and argv[0] == "--fixtures":
        write_fixtures(argv[1])
    elif len(argv) == 3:
        make_patch(*argv)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
