"""Screenshots of the X display the demo runs on: xwd's dump of the root window, written as PNG
(only Python's own zlib is needed)."""
import struct
import subprocess
import zlib

HEADER_FIELDS = 25


def _channel(pixel, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    return (pixel & mask) >> shift


def xwd_to_rgb(data):
    """Width, height and the rows as RGB bytes of a TrueColor xwd dump."""
    fields = struct.unpack(">%dI" % HEADER_FIELDS, data[:HEADER_FIELDS * 4])
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise ValueError("not an xwd dump of version 7")
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError("only 24- and 32-bit pixels are read, not %d" % bits_per_pixel)
    size = bits_per_pixel // 8
    start = header_size + colours * 12
    plain = byte_order == 0 and (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
        row = bytearray(width * 3)
        if plain:
            # Blue, green, red in the low three bytes of each pixel.
            row[0::3] = line[2::size]
            row[1::3] = line[1::size]
            row[2::3] = line[0::size]
        else:
            order = "little" if byte_order == 0 else "big"
            for x in range(width):
                pixel = int.from_bytes(line[x * size:(x + 1) * size], order)
                row[x * 3:x * 3 + 3] = bytes(
                    (_channel(pixel, red_mask), _channel(pixel, green_mask), _channel(pixel, blue_mask)))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def save_screen(path):
    """Writes the whole display as a PNG; False (with nothing written) when xwd fails or gives a
    dump of a kind this does not read."""
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=False)
    if dump.returncode != 0 or not dump.stdout:
        return False
    try:
        width, height, rows = xwd_to_rgb(dump.stdout)
    except (ValueError, struct.error):
        return False
    write_png(path, width, height, rows)
    return True
