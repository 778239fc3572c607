#!/usr/bin/env python3
"""Writes the seed files of the picture fuzz targets into fuzz/corpus/{bmp,tga,png}/:
small pictures of every kind the readers take, made here from nothing."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(kind, name, data):
    os.makedirs(os.path.join(HERE, kind), exist_ok=True)
    with open(os.path.join(HERE, kind, name), "wb") as f:
        f.write(data)


def bmp(width, height, palette, rows):
    """rows: index rows from the top; stored bottom-up, padded to 4 bytes."""
    pad = (4 - width % 4) % 4
    pixels = b"".join(bytes(r) + b"\0" * pad for r in reversed(rows))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, len(palette), 0)
    return head + info + table + pixels


def tga(width, height, pixels):
    """pixels: (r, g, b, a) rows from the top; stored bottom-up as b, g, r, a."""
    data = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
    return bytes((0, 0, 2)) + b"\0" * 9 + struct.pack("<hhBB", width, height, 32, 8) + data


def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


def png(width, height, colour, depth, rows, palette=None, trns=None):
    """rows: the packed bytes of each row."""
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns:
        out += chunk(b"tRNS", bytes(trns))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + bytes(r) for r in rows)))
    return out + chunk(b"IEND", b"")


colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
write("bmp", "seed3x2.bmp", bmp(3, 2, colours, [[0, 1, 2], [3, 2, 1]]))
write("bmp", "seed4x1.bmp", bmp(4, 1, colours, [[3, 2, 1, 0]]))
write("tga", "seed2x2.tga", tga(2, 2, [[(10, 20, 30, 255), (1, 2, 3, 0)], [(9, 9, 9, 128), (200, 100, 50, 255)]]))
write("png", "palette4.png", png(3, 2, 3, 4, [[0x01, 0x20], [0x3F, 0x70]], [(i * 16, 0, 255 - i * 16) for i in range(16)],
                                 [0, 128, 7]))
write("png", "palette1.png", png(9, 1, 3, 1, [[0xA5, 0x80]], [(0, 0, 0), (255, 255, 255)]))
write("png", "rgb.png", png(2, 2, 2, 8, [[1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12]]))
write("png", "rgba.png", png(2, 1, 6, 8, [[1, 2, 3, 0, 250, 251, 252, 128]]))
