"""The demo's eyes and hands on the X display: screenshots saved as PNG (xwd, converted here with
the standard library alone), the launcher's windows found by their titles, and clicks and keys
sent through the X server with xdotool, as a player's mouse and keyboard would send them."""
import os
import struct
import subprocess
import time
import zlib

XWD_HEADER = struct.Struct(">25I")


class Image:
    """An RGB picture: width, height and rows of packed RGB bytes."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def crop(self, left, top, width, height):
        left, top = max(0, left), max(0, top)
        width, height = min(width, self.width - left), min(height, self.height - top)
        rows = [row[left * 3:(left + width) * 3] for row in self.rows[top:top + height]]
        return Image(width, height, rows)

    def halved(self):
        """Half the size, each pixel the mean of a 2 x 2 square (for a small README picture)."""
        rows = []
        for y in range(0, self.height - 1, 2):
            upper, lower = self.rows[y], self.rows[y + 1]
            pairs = [a + b for a, b in zip(upper, lower)]
            # pairs[i] sums a channel over two rows; add the neighbour pixel's same channel.
            sums = bytearray()
            for x in range(0, (self.width // 2) * 6, 6):
                sums += bytes(((pairs[x + c] + pairs[x + 3 + c] + 2) >> 2) for c in range(3))
            rows.append(bytes(sums))
        return Image(self.width // 2, self.height // 2, rows)

    def png(self):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        raw = b"".join(b"\x00" + row for row in self.rows)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))

    def distinct_colours(self, step=7):
        """How many colours a sample of the picture holds: a blank screen has one."""
        seen = set()
        for row in self.rows[::step]:
            for x in range(0, len(row), 3 * step):
                seen.add(row[x:x + 3])
        return len(seen)


def image_from_xwd(data):
    """Decodes an xwd dump of a TrueColor screen of 24 or 32 bits per pixel into RGB rows."""
    fields = XWD_HEADER.unpack_from(data)
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, blue_mask, colours = fields[14], fields[16], fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"xwd: {bits_per_pixel} bits per pixel; the demo's screen has 24 or 32")
    step = bits_per_pixel // 8
    offset = header_size + colours * 12
    # Byte positions of red, green and blue inside a pixel in memory order: least significant
    # byte first (byte order 0) or last (1).
    shift = {0xFF0000: 2, 0xFF00: 1, 0xFF: 0}
    red, blue = shift[red_mask], shift[blue_mask]
    if byte_order == 1:
        red, blue = step - 1 - red, step - 1 - blue
    green = (3 if byte_order == 0 else 3 * step - 6) - red - blue
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = line[red::step], line[green::step], line[blue::step]
        rows.append(bytes(row))
    return Image(width, height, rows)


def xdotool(*args, check=True):
    """Runs xdotool to its end: what it sent has then been handled by the X server, so the next
    input cannot overtake it (a key or button pressed again before its release is dropped)."""
    try:
        result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        raise RuntimeError(f"xdotool {' '.join(map(str, args))}: still running after 30 s") from None
    if check and result.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout


def pointer_to(x, y):
    """xdotool words that bring the pointer to a point by way of the point left of it: a pointer
    already resting there would not move, and the window under it would hear no move. The way
    stays inside the window (a move through another program's window may reach Wine after the
    last one and end the window's hover)."""
    return ["mousemove", x - 1, y, "mousemove", x, y]


class Window:
    """A top-level X window of the launcher and where it stands on the screen."""

    def __init__(self, xid):
        self.xid = xid

    def geometry(self):
        """(left, top, width, height) of the X window on the screen."""
        values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", self.xid).split()
                      if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def content(self, width, height):
        """(left, top) of the skin's content: the X window may carry a shadow margin of equal size
        on every side around the skin's width x height."""
        left, top, outer_width, outer_height = self.geometry()
        return left + max(0, (outer_width - width) // 2), top + max(0, (outer_height - height) // 2)

    def visible(self):
        return self.xid in visible_windows(None)


def visible_windows(title):
    """X ids of the visible windows whose title is exactly the given one (all visible with None)."""
    args = ["search", "--onlyvisible", "--name", f"^{title}$" if title else "."]
    return [int(x) for x in xdotool(*args, check=False).split()]


def find_window(title, timeout=0):
    deadline = time.monotonic() + timeout
    while True:
        found = visible_windows(title)
        if found:
            return Window(found[-1])
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


class Screen:
    """Takes numbered screenshots into a folder and clicks and types on the display."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        os.makedirs(folder, exist_ok=True)

    def grab(self):
        """The whole screen; None when xwd could not read it (it fails now and then while a
        window comes or goes, so it is asked a few times)."""
        error = ""
        for _ in range(5):
            result = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
            if result.returncode == 0:
                try:
                    return image_from_xwd(result.stdout)
                except (ValueError, KeyError, struct.error) as problem:
                    error = str(problem)
            else:
                error = result.stderr.decode(errors="replace").strip()
            time.sleep(0.5)
        print(f"[demo] no screenshot: xwd failed ({error})", flush=True)
        return None

    def shot(self, name, area=None):
        """Saves the screen, or the area (left, top, width, height) of it, as NN-name.png; returns
        the path and the picture (None and None when the screen could not be read)."""
        image = self.grab()
        if image is None:
            return None, None
        if area:
            image = image.crop(*area)
        self.count += 1
        path = os.path.join(self.folder, f"{self.count:02d}-{name}.png")
        with open(path, "wb") as f:
            f.write(image.png())
        return path, image

    def wait_still(self, area, timeout=10):
        """Waits until the area (left, top, width, height) shows the same picture twice in a row,
        so an animation in it (a fade, a scroll) has ended; False when it still changes after the
        timeout or the screen cannot be read."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            image = self.grab()
            if image is None:
                return False
            rows = image.crop(*area).rows
            if rows == last:
                return True
            last = rows
        return False

    @staticmethod
    def click(x, y):
        # The move and the press in one run: the window handles the move (and the hover it
        # makes) before the press that follows it.
        xdotool(*pointer_to(x, y), "click", "1")

    @staticmethod
    def wheel_down(x, y, notches):
        xdotool(*pointer_to(x, y), "click", "--repeat", notches, "--delay", "60", "5")

    @staticmethod
    def type_text(window, text):
        xdotool("windowfocus", "--sync", window.xid, "type", "--delay", "60", text)

    @staticmethod
    def hover(x, y):
        xdotool(*pointer_to(x, y))

    @staticmethod
    def key(window, name):
        xdotool("windowfocus", "--sync", window.xid, "key", name)
