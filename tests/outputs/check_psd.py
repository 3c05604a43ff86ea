#!/usr/bin/env python3
"""Reads a layered PSD file with nothing but the file format: header, layer records, PackBits channels and the
merged picture. Compares every layer with the expected pixels given as raw files and prints one line per layer.

usage: check_psd.py FILE.psd EXPECTED_FOLDER
EXPECTED_FOLDER holds layers.txt (one line per layer: name, a tab, the raw file of the whole layer) and merged.raw; a raw
file is width and height as 4-byte big-endian numbers followed by RGBA bytes, row by row.
Exit status 0 when everything matches, 1 otherwise."""
import os
import struct
import sys


def unpack_bits(data, expected):
    out = bytearray()
    i = 0
    while i < len(data):
        n = data[i]
        i += 1
        if n < 128:
            out += data[i:i + n + 1]
            i += n + 1
        elif n > 128:
            out += bytes([data[i]]) * (257 - n)
            i += 1
    if len(out) != expected:
        raise ValueError("row unpacks to %d bytes, expected %d" % (len(out), expected))
    return bytes(out)


def read_channel(buf, pos, width, height):
    compression = struct.unpack_from(">H", buf, pos)[0]
    pos += 2
    if compression == 0:
        return buf[pos:pos + width * height], pos + width * height
    if compression != 1:
        raise ValueError("compression %d" % compression)
    counts = struct.unpack_from(">%dH" % height, buf, pos)
    pos += 2 * height
    rows = []
    for c in counts:
        rows.append(unpack_bits(buf[pos:pos + c], width))
        pos += c
    return b"".join(rows), pos


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h = struct.unpack_from(">II", data, 0)
    return w, h, data[8:]


def main():
    psd, folder = sys.argv[1], sys.argv[2]
    with open(psd, "rb") as f:
        buf = f.read()
    sig, version = struct.unpack_from(">4sH", buf, 0)
    if sig != b"8BPS" or version != 1:
        print("not a PSD file"); return 1
    channels, height, width, depth, mode = struct.unpack_from(">HIIHH", buf, 12)
    print("size %d x %d, %d channels, depth %d, mode %d" % (width, height, channels, depth, mode))
    pos = 26
    pos += 4 + struct.unpack_from(">I", buf, pos)[0]   # colour mode data
    pos += 4 + struct.unpack_from(">I", buf, pos)[0]   # image resources
    lm_len = struct.unpack_from(">I", buf, pos)[0]
    lm_end = pos + 4 + lm_len
    pos += 4
    li_len = struct.unpack_from(">I", buf, pos)[0]
    pos += 4
    count = struct.unpack_from(">h", buf, pos)[0]
    pos += 2
    records = []
    for _ in range(abs(count)):
        top, left, bottom, right, nch = struct.unpack_from(">iiiiH", buf, pos)
        pos += 18
        chans = []
        for _ in range(nch):
            cid, clen = struct.unpack_from(">hI", buf, pos)
            chans.append((cid, clen))
            pos += 6
        sig, key, opacity, clipping, flags, filler, extra = struct.unpack_from(">4s4sBBBBI", buf, pos)
        pos += 16
        extra_end = pos + extra
        mask_len = struct.unpack_from(">I", buf, pos)[0]
        pos += 4 + mask_len
        ranges_len = struct.unpack_from(">I", buf, pos)[0]
        pos += 4 + ranges_len
        name_len = buf[pos]
        name = buf[pos + 1:pos + 1 + name_len].decode("latin-1")
        pos = extra_end
        records.append({"name": name, "box": (left, top, right, bottom), "chans": chans, "sig": sig, "key": key})
    layers = []
    for r in records:
        left, top, right, bottom = r["box"]
        w, h = right - left, bottom - top
        planes = {}
        for cid, clen in r["chans"]:
            start = pos
            planes[cid], pos = read_channel(buf, pos, w, h)
            if pos - start != clen:
                print("layer %s channel %d: length %d, record says %d" % (r["name"], cid, pos - start, clen)); return 1
        layers.append((r, planes))
    pos = lm_end
    merged = []
    compression = struct.unpack_from(">H", buf, pos)[0]
    pos += 2
    counts = struct.unpack_from(">%dH" % (height * channels), buf, pos)
    pos += 2 * height * channels
    for c in range(channels):
        rows = []
        for y in range(height):
            n = counts[c * height + y]
            rows.append(unpack_bits(buf[pos:pos + n], width))
            pos += n
        merged.append(b"".join(rows))
    if pos != len(buf):
        print("%d bytes after the merged picture" % (len(buf) - pos)); return 1

    ok = True
    with open(os.path.join(folder, "layers.txt")) as f:
        expected = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if len(expected) != len(layers):
        print("%d layers, expected %d" % (len(layers), len(expected))); return 1
    for (r, planes), exp in zip(layers, expected):
        name, raw = exp[0], exp[1]
        left, top, right, bottom = r["box"]
        print("layer %r box %s" % (r["name"], r["box"]))
        if r["name"] != name or r["sig"] != b"8BIM" or r["key"] != b"norm":
            print("  expected %r" % name); ok = False; continue
        # The expected layer is the whole picture: the box must hold every pixel that is not transparent, and
        # inside the box the channels must be the picture's.
        w, h, rgba = read_raw(os.path.join(folder, raw))
        if not (0 <= left <= right <= w and 0 <= top <= bottom <= h):
            print("  box outside the picture"); ok = False; continue
        outside = 0
        for y in range(h):
            row = rgba[4 * w * y:4 * w * (y + 1)]
            for x in range(w):
                if row[4 * x + 3] != 0 and not (left <= x < right and top <= y < bottom):
                    outside += 1
        if outside:
            print("  %d visible pixels outside the box" % outside); ok = False
        crop = [bytearray(), bytearray(), bytearray(), bytearray()]
        for y in range(top, bottom):
            row = rgba[4 * (w * y + left):4 * (w * y + right)]
            for k in range(4):
                crop[k] += row[k::4]
        for cid, index in ((0, 0), (1, 1), (2, 2), (-1, 3)):
            if planes[cid] != bytes(crop[index]):
                print("  channel %d differs" % cid); ok = False
    w, h, rgba = read_raw(os.path.join(folder, "merged.raw"))
    for c in range(3):
        if merged[c] != rgba[c::4]:
            print("merged channel %d differs" % c); ok = False
    print("OK" if ok else "MISMATCH")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
