#!/usr/bin/env python3
"""Numbers a player's eye would give a screenshot (docs/lighting.md): the share of
truly black pixels (luma below 8 of 255), the brightest 1 % (the luma it starts
at), and the flat share (the most common luma value's share). Standard library only.

    tools/shot_stats.py A.png [B.png ...]      one line each: black %, brightest 1 %, flat %
    tools/shot_stats.py --pair BEFORE.png AFTER.png OUT.png
                                               the two side by side (8 black pixels between), as RGB
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or ctype not in (2, 6):
                raise ValueError("%s: only 8-bit RGB(A), not interlaced" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def stats(path):
    width, height, bpp, rows = read_png(path)
    hist = [0] * 256
    for line in rows:
        for i in range(0, len(line), bpp):
            hist[(299 * line[i] + 587 * line[i + 1] + 114 * line[i + 2] + 500) // 1000] += 1
    total = width * height
    black = sum(hist[:8]) / total
    acc, top = 0, 255
    for v in range(255, -1, -1):
        acc += hist[v]
        if acc >= total * 0.01:
            top = v
            break
    return black, top, max(hist) / total


def write_pair(before, after, out):
    shots = [read_png(before), read_png(after)]
    height = max(h for _, h, _, _ in shots)
    gap = 8
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for n, (w, h, bpp, rows) in enumerate(shots):
            if n:
                raw += bytes(3 * gap)
            line = rows[y] if y < h else bytes(w * bpp)
            if bpp == 3:
                raw += line
            else:
                raw += b"".join(line[i:i + 3] for i in range(0, len(line), 4))
    width = sum(w for w, _, _, _ in shots) + gap

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) == 4 and argv[0] == "--pair":
        write_pair(argv[1], argv[2], argv[3])
        return 0
    if not argv:
        print(__doc__.strip())
        return 2
    for path in argv:
        black, top, flat = stats(path)
        print("%-40s black %5.1f %%  brightest 1 %% %3d  flat %5.1f %%" % (path, black * 100, top, flat * 100))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
