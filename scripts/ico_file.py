"""Writes a Windows icon file from the PNG images rsvg-convert renders.

Each image becomes a 32-bit DIB entry (BGRA rows bottom-up with an all-zero AND mask), which
every Windows version and Wine load; images of 256 pixels stay PNG entries, as Windows
expects for that size. Only what rsvg-convert writes is read: 8-bit RGBA, not interlaced.
"""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba_png(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG that is not interlaced."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("only 8-bit RGBA PNGs without interlacing are read")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            row[i] = (row[i] + (0, left, up, (left + up) // 2, _paeth(left, up, corner))[kind]) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def _dib_entry(png):
    width, height, rows = read_rgba_png(png)
    pixels = b"".join(bytes(row[i + k] for i in range(0, len(row), 4) for k in (2, 1, 0, 3)) for row in reversed(rows))
    mask_stride = ((width + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return width, height, header + pixels + b"\0" * (mask_stride * height)


def write_ico(path, pngs):
    """Writes the icon with one entry per PNG (bytes), in the given order."""
    entries = []
    for png in pngs:
        width, height, _ = read_rgba_png(png)
        entries.append((width, height, png) if width >= 256 else _dib_entry(png))
    offset = 6 + 16 * len(entries)
    directory, images = b"", b""
    for width, height, image in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        images += image
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(entries)) + directory + images)
