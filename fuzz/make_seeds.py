#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets: small valid files of each kind the readers take.

BMP files are put together byte by byte (every depth, a top-down file, a longer header, a gap
before the pixels, a truncated file); PNG files are encoded here with zlib (every colour type,
low and high bit depths, transparency, Adam7 interlacing); JPEG files come from Pillow
(baseline, progressive, grey, 4:4:4), so the system Python with python3-pil is needed:
/usr/bin/python3 fuzz/make_seeds.py
"""
import io
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    folder = os.path.join(HERE, "corpus", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- BMP -------------------------------------------------------------------------------------

def bmp(width, height, bits, rows, palette=(), info_size=40, gap=0, compression=0):
    """rows: file rows (bottom row first unless height < 0), each a bytes object, unpadded."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(r.ljust(stride, b"\0") for r in rows)
    table = b"".join(bytes(entry) for entry in palette)
    offset = 14 + info_size + len(table) + gap
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression,
                       len(pixels), 2835, 2835, len(palette), 0).ljust(info_size, b"\0")
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + table + b"\0" * gap + pixels


def pack(indices, bits):
    out = bytearray((len(indices) * bits + 7) // 8)
    for x, v in enumerate(indices):
        bit = x * bits
        out[bit // 8] |= v << (8 - bits - bit % 8)
    return bytes(out)


def bmp_seeds():
    grey = [(i, i, i, 0) for i in range(256)]
    colours = [(255, 0, 0, 0), (0, 255, 0, 0), (0, 0, 255, 0), (0, 255, 255, 0)] * 4
    write("bmp", "pal1-9x3.bmp",
          bmp(9, 3, 1, [pack([(x + y) % 2 for x in range(9)], 1) for y in range(3)],
              [(0, 0, 0, 0), (255, 255, 255, 0)]))
    write("bmp", "pal4-5x3.bmp",
          bmp(5, 3, 4, [pack([(x * 3 + y) % 16 for x in range(5)], 4) for y in range(3)],
              colours))
    write("bmp", "pal8-4x4.bmp",
          bmp(4, 4, 8, [bytes((x * 60 + y * 10) % 256 for x in range(4)) for y in range(4)],
              grey))
    write("bmp", "pal8-topdown-3x3.bmp",
          bmp(3, -3, 8, [bytes([y * 80, x * 80, 7][x] for x in range(3)) for y in range(3)],
              grey[:16] + grey[240:]))
    write("bmp", "pal8-v4header-gap-3x2.bmp",
          bmp(3, 2, 8, [b"\x00\x01\x02", b"\x02\x01\x00"], grey[:3], info_size=108, gap=6))
    write("bmp", "rgb16-3x2.bmp",
          bmp(3, 2, 16, [struct.pack("<3H", 0x7C00, 0x03E0, 0x001F),
                         struct.pack("<3H", 0x8000, 0x7FFF, 0x4210)]))
    write("bmp", "rgb24-3x3.bmp",
          bmp(3, 3, 24, [bytes((x * 80 + y * 20 + c * 5) % 256 for x in range(3) for c in range(3))
                         for y in range(3)]))
    write("bmp", "rgb32-2x2.bmp",
          bmp(2, 2, 32, [bytes([10, 20, 30, 40, 50, 60, 70, 80]),
                         bytes([90, 100, 110, 120, 130, 140, 150, 160])]))
    write("bmp", "pal2-4x2.bmp", bmp(4, 2, 2, [b"\x1b", b"\xe4"], grey[:4]))
    truncated = bmp(6, 4, 24, [bytes(range(18)) for _ in range(4)])
    write("bmp", "rgb24-truncated-6x4.bmp", truncated[:-30])


# ---- PNG -------------------------------------------------------------------------------------

def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def png(width, height, colour_type, depth, sample, extra=(), interlace=0):
    """sample(x, y) gives the tuple of channel values of a pixel."""
    def row_bytes(xs, y):
        if depth < 8:
            values = [sample(x, y)[0] for x in xs]
            return pack(values, depth)
        fmt = ">H" if depth == 16 else ">B"
        return b"".join(struct.pack(fmt, v) for x in xs for v in sample(x, y))

    raw = b""
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            if not xs:
                continue
            for y in range(y0, height, dy):
                raw += b"\0" + row_bytes(xs, y)
    else:
        for y in range(height):
            raw += b"\0" + row_bytes(range(width), y)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    body = chunk(b"IHDR", ihdr)
    for kind, data in extra:
        body += chunk(kind, data)
    body += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


def png_seeds():
    write("png", "grey1-9x3.png", png(9, 3, 0, 1, lambda x, y: ((x + y) % 2,)))
    write("png", "grey4-5x3.png", png(5, 3, 0, 4, lambda x, y: ((x * 3 + y) % 16,)))
    write("png", "grey16-3x3.png", png(3, 3, 0, 16, lambda x, y: (x * 20000 + y * 300,)))
    write("png", "rgb8-4x3.png", png(4, 3, 2, 8, lambda x, y: (x * 60, y * 80, 200)))
    write("png", "rgb16-2x2.png", png(2, 2, 2, 16, lambda x, y: (x * 65535, y * 30000, 123)))
    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0])
    write("png", "pal2-trns-5x2.png",
          png(5, 2, 3, 2, lambda x, y: ((x + y) % 4,),
              extra=[(b"PLTE", palette), (b"tRNS", bytes([0, 128]))]))
    write("png", "greyalpha8-3x2.png", png(3, 2, 4, 8, lambda x, y: (x * 100, y * 255)))
    write("png", "rgba8-phys-3x3.png",
          png(3, 3, 6, 8, lambda x, y: (x * 100, y * 100, 50, 128),
              extra=[(b"pHYs", struct.pack(">IIB", 11811, 11811, 1))]))
    write("png", "rgb8-adam7-9x9.png",
          png(9, 9, 2, 8, lambda x, y: (x * 28, y * 28, (x * y) % 256), interlace=1))
    write("png", "grey2-adam7-7x5.png", png(7, 5, 0, 2, lambda x, y: ((x + 2 * y) % 4,),
                                            interlace=1))


# ---- JPEG ------------------------------------------------------------------------------------

def jpeg_seeds():
    from PIL import Image

    def picture(mode, width, height):
        image = Image.new(mode, (width, height))
        for y in range(height):
            for x in range(width):
                if mode == "L":
                    image.putpixel((x, y), (x * 16 + y * 8) % 256)
                else:
                    image.putpixel((x, y), (x * 16 % 256, y * 16 % 256, 128))
        return image

    def save(name, image, **options):
        out = io.BytesIO()
        image.save(out, "JPEG", **options)
        data = out.getvalue()
        assert data[:4] == b"\xff\xd8\xff\xe0" and data[6:10] == b"JFIF", name
        write("jpeg", name, data)

    save("baseline-16x16.jpg", picture("RGB", 16, 16), quality=75)
    save("baseline-444-9x7.jpg", picture("RGB", 9, 7), quality=90, subsampling=0)
    save("progressive-17x9.jpg", picture("RGB", 17, 9), quality=80, progressive=True)
    save("grey-8x8.jpg", picture("L", 8, 8), quality=75)
    save("density-300dpi-5x5.jpg", picture("RGB", 5, 5), quality=50, dpi=(300, 300))
    save("optimized-12x4.jpg", picture("RGB", 12, 4), quality=60, optimize=True)


if __name__ == "__main__":
    bmp_seeds()
    png_seeds()
    jpeg_seeds()
