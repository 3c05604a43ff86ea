#!/usr/bin/python3
"""Writes, into the folder given, the costliest inputs of at most 1 MB found for each reader: pictures that
decode to the largest size the reader accepts (or that run the most scans it allows), and tables, INI, CSV and
update texts as large and as dense as 1 MB allows. fuzz/measure_worst.sh runs the readers on them."""
import os
import struct
import sys
import zlib

LIMIT = 1 << 20
out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def save(name, data):
    assert len(data) <= LIMIT, (name, len(data))
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


# ---- PNG: 14142 x 14142 gray of zeros (the largest size the reader takes), deflated as far as zlib goes.
def png(width, height, colour_type, bit_depth, interlace):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    channels = {0: 1, 2: 3, 3: 1}[colour_type]
    def raw_rows():  # (row count, bytes per row) of each pass
        if not interlace:
            return [(height, 1 + (width * channels * bit_depth + 7) // 8)]
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        result = []
        for x0, y0, dx, dy in passes:
            w = (width - x0 + dx - 1) // dx
            h = (height - y0 + dy - 1) // dy
            if w and h:
                result.append((h, 1 + (w * channels * bit_depth + 7) // 8))
        return result
    compressor = zlib.compressobj(9)
    data = b""
    for count, length in raw_rows():
        row = bytes(length)
        data += b"".join(compressor.compress(row) for _ in range(count))
    data += compressor.flush()
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 1 if interlace else 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


save("png_gray_14142.png", png(14142, 14142, 0, 8, False))
save("png_gray_14142_interlaced.png", png(14142, 14142, 0, 8, True))


# ---- JPEG: hand-made entropy data with one-bit Huffman codes, so every block costs one or two bits.
class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def zeros(self, count):
        # a run of zero bits, fast: whole bytes at once
        while count and self.n:
            self.put(0, 1)
            count -= 1
        self.out += bytes(count // 8)
        for _ in range(count % 8):
            self.put(0, 1)

    def done(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.out)


def segment(marker, data):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data


def dht(table_class, table_id, codes):
    # codes: list of (length, symbol) in canonical order
    counts = [0] * 16
    for length, _ in codes:
        counts[length - 1] += 1
    return segment(0xC4, bytes([table_class << 4 | table_id]) + bytes(counts) + bytes(s for _, s in codes))


def jpeg_header(width, height, sof):
    dqt = segment(0xDB, b"\x00" + bytes([1] * 64))
    frame = segment(sof, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    return b"\xff\xd8" + dqt + frame


def sos(table_dc, table_ac, ss, se, ah, al):
    return segment(0xDA, b"\x01\x01" + bytes([table_dc << 4 | table_ac, ss, se, ah << 4 | al]))


W = H = 14142
BLOCKS = ((W + 7) // 8) * ((H + 7) // 8)

# Baseline: DC difference 0 and end of block, one bit each.
bits = Bits()
bits.zeros(2 * BLOCKS)
save("jpeg_baseline_14142.jpg", jpeg_header(W, H, 0xC0) + dht(0, 0, [(1, 0)]) + dht(1, 0, [(1, 0)]) +
     sos(0, 0, 0, 63, 0, 0) + bits.done() + b"\xff\xd9")


# Progressive: a DC scan and its refinement, then single-coefficient AC scans made of end-of-band runs of
# 32767 blocks, first and refinement passes, up to the number of scans the reader allows for this size.
def eob_runs(bits):
    left = BLOCKS
    while left:
        run = min(left, 32767)
        r = run.bit_length() - 1
        bits.put(0 if r == 14 else (0b10 if r == 13 else 0b11), 1 if r == 14 else 2)
        if r < 13:
            raise SystemExit("unexpected run")
        bits.put(run - (1 << r), r)
        left -= run


data = jpeg_header(W, H, 0xC2) + dht(0, 0, [(1, 0)]) + dht(1, 0, [(1, 0xE0), (2, 0xD0), (2, 0xC0)])
bits = Bits()
bits.zeros(BLOCKS)                          # DC first pass, Al = 1
data += sos(0, 0, 0, 0, 0, 1) + bits.done()
bits = Bits()
bits.zeros(BLOCKS)                          # DC refinement: one raw bit per block
data += sos(0, 0, 0, 0, 1, 0) + bits.done()
for k in range(1, 64):
    for ah, al in ((0, 1), (1, 0)):
        bits = Bits()
        eob_runs(bits)
        data += sos(0, 0, k, k, ah, al) + bits.done()
save("jpeg_progressive_14142.jpg", data + b"\xff\xd9")

# ---- BMP: 1 bit per pixel, the most pixels 1 MB of data holds.
bw, bh = 4096, 2040
stride = bw // 8
bmp = bytearray(b"BM" + struct.pack("<IHHI", 0, 0, 0, 62))
bmp += struct.pack("<IiiHHIIiiII", 40, bw, bh, 1, 1, 0, stride * bh, 2835, 2835, 2, 0)
bmp += b"\x00\x00\x00\x00\xff\xff\xff\x00" + bytes(stride * bh)
struct.pack_into("<I", bmp, 2, len(bmp))
save("bmp_1bit.bmp", bytes(bmp))

# ---- Table: the most colours, a stone kind for each combination the reader allows, entries in the rest.
parts = ['<dataset><unity>1</unity><library>Lego</library><folder/><set>']
for c in range(4096):
    parts.append('<color number="%d"><n/><r>0</r><g>0</g><b>0</b></color>' % c)
parts.append("</set><bricks>")
size = sum(map(len, parts))
stone = 0
while size < LIMIT - 300 and stone < 1024:
    entries = []
    for c in range(4095, 4095 - 40, -1):      # the last colours: the longest search by number
        entries.append('<c number="%d"><n/><w>1</w><h>1</h><c>1</c><a>0</a></c>' % c)
    text = '<s ID="%d">%s</s>' % (stone, "".join(entries))
    if size + len(text) > LIMIT - 300:
        break
    parts.append(text)
    size += len(text)
    stone += 1
parts.append("</bricks></dataset>")
save("table_dense.xml", "".join(parts).encode())

# ---- INI (configuration and language files): one section of short keys, and many sections.
lines, size, i = ["[interface]\n"], 0, 0
while size < LIMIT - 64:
    line = "k%d=v\n" % i
    lines.append(line)
    size += len(line)
    i += 1
save("ini_keys.ini", "".join(lines).encode())
lines, size, i = [], 0, 0
while size < LIMIT - 64:
    line = "[s%d]\nk=v\n" % i
    lines.append(line)
    size += len(line)
    i += 1
save("ini_sections.ini", "".join(lines).encode())

# ---- Parts catalogue: short Duplo lines.
lines, size, i = ["partId,category,name,width,length\n"], 0, 0
while size < LIMIT - 64:
    line = "%d,Duplo,x,,\n" % i
    lines.append(line)
    size += len(line)
    i += 1
save("catalogue.csv", "".join(lines).encode())

# ---- Update information: a valid notice padded with keys.
text = "[update]\nversion=1.5.6.20\narchive=Tessarium-1.5.6.20.zip\n"
lines, i = [text], 0
size = len(text)
while size < LIMIT - 64:
    line = "x%d=y\n" % i
    lines.append(line)
    size += len(line)
    i += 1
save("update.ini", "".join(lines).encode())
