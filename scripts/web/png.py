"""Just enough PNG for the site maker: reads the 8-bit RGB and RGBA images the art pipeline writes
(any row filter) and writes RGBA ones. Used for the surround colour of each skin, the page's small
copy of the splash background, and the test build's one changed image."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunks(data):
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    """(width, height, rows of RGBA bytes)."""
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG")
    idat = b""
    width = height = channels = 0
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or not channels or interlace:
                raise ValueError("only 8-bit RGB or RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prior[x]
            c = prior[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                line[x] = (line[x] + _paeth(a, b, c)) & 255
        prior = line
        if channels == 3:
            rgba = bytearray(width * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = line[0::3], line[1::3], line[2::3]
            rgba[3::4] = b"\xff" * width
            line = rgba
        rows.append(bytes(line))
    return width, height, rows


def encode(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    return (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mean_colour(width, height, rows):
    """The average colour, as "#rrggbb"."""
    sums = [0, 0, 0]
    for row in rows:
        for k in range(3):
            sums[k] += sum(row[k::4])
    n = max(1, width * height)
    return "#%02x%02x%02x" % tuple(round(s / n) for s in sums)


def shrink(width, height, rows, factor):
    """Each factor x factor block averaged into one pixel (the page shows it smoothed)."""
    w, h = max(1, width // factor), max(1, height // factor)
    out = []
    for y in range(h):
        line = bytearray(w * 4)
        block = rows[y * factor:(y + 1) * factor]
        for x in range(w):
            for k in range(4):
                total = sum(sum(r[(x * factor + i) * 4 + k] for i in range(factor)) for r in block)
                line[x * 4 + k] = round(total / (factor * len(block)))
        out.append(bytes(line))
    return w, h, out
