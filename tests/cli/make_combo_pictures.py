#!/usr/bin/python3
# usage: make_combo_pictures.py DIR Bricklink_Colours.xml ID,ID,...
import struct, sys, os, re
# Solid 60 x 60 BMPs named "<square>+<round>_<squareId>+<roundId>_Combo.bmp" in DIR, one per pair of the given
# BrickLink colours, each filled with 2/5 of the square and 3/5 of the round plate colour (the round plate on top
# shows more; the two orders of a pair thus differ).
out = sys.argv[1]; colours_file = sys.argv[2]; ids = sys.argv[3].split(',')
text = open(colours_file, encoding='utf-8').read()
info = {}
for cid, body in re.findall(r'<colour id="(\d+)">(.*?)</colour>', text, re.S):
    name = re.search(r'<name>([^<]*)</name>', body).group(1)
    hexv = re.search(r'<hex>([0-9A-Fa-f]{6})</hex>', body).group(1)
    info[cid] = (name, tuple(int(hexv[i:i + 2], 16) for i in (0, 2, 4)))
os.makedirs(out, exist_ok=True)
def bmp(path, rgb):
    w = h = 60
    row = bytes([rgb[2], rgb[1], rgb[0]]) * w
    pad = (4 - len(row) % 4) % 4
    data = (row + b'\0' * pad) * h
    header = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)
    dib = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, 'wb').write(header + dib + data)
for s in ids:
    for r in ids:
        (sn, sc), (rn, rc) = info[s], info[r]
        mean = tuple((2 * a + 3 * b) // 5 for a, b in zip(sc, rc))   # the round plate on top shows more
        bmp(os.path.join(out, f'{sn}+{rn}_{s}+{r}_Combo.bmp'), mean)
