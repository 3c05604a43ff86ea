#!/usr/bin/python3
"""Writes SYNTHETIC sample prices for the BrickLink import: one CSV line per part and colour that BrickLink's
part and colour codes list for the given parts. The figures are made up from the part's size and a checksum of
the part and colour numbers, so they are stable from run to run. They are not market data: no public BrickLink
price guide was at hand.

usage: make_sample_prices.py PARTS.txt [PARTS.txt ...] --codes codes.txt --colours colors.xml --out prices.csv
"""
import re
import sys
import zlib
import xml.etree.ElementTree as ET


def main(argv):
    parts_files, codes, colours, out = [], None, None, None
    i = 0
    while i < len(argv):
        if argv[i] == '--codes':
            codes = argv[i + 1]; i += 2
        elif argv[i] == '--colours':
            colours = argv[i + 1]; i += 2
        elif argv[i] == '--out':
            out = argv[i + 1]; i += 2
        else:
            parts_files.append(argv[i]); i += 1
    if not (parts_files and codes and colours and out):
        print(__doc__, file=sys.stderr)
        return 2
    area = {}
    for path in parts_files:
        with open(path, encoding='utf-8', newline='') as f:
            header = None
            for line in f:
                fields = line.rstrip('\r\n').split('\t')
                if header is None:
                    header = fields
                    continue
                if len(fields) < 7 or not fields[2]:
                    continue
                dims = re.findall(r'[\d.]+|\?', fields[6])
                try:
                    a = float(dims[0]) * float(dims[1])
                except (ValueError, IndexError):
                    a = 4.0
                area.setdefault(fields[2], max(a, 1.0))
    names = {}
    for item in ET.parse(colours).getroot():
        names[item.findtext('COLORNAME').strip()] = int(item.findtext('COLOR'))
    pairs = []
    seen = set()
    with open(codes, encoding='utf-8', newline='') as f:
        next(f)
        for line in f:
            fields = line.rstrip('\r\n').split('\t')
            if len(fields) < 2 or fields[0] not in area or fields[1] not in names:
                continue
            key = (fields[0], names[fields[1]])
            if key not in seen:
                seen.add(key)
                pairs.append(key)
    with open(out, 'w', encoding='utf-8', newline='\n') as f:
        f.write('# SYNTHETIC sample prices, not market data. Made by scripts/make_sample_prices.py from the part\n')
        f.write('# sizes and a checksum of the part and colour numbers, only so that the price columns have values.\n')
        f.write('partId,colorId,usedlots,newlots,usedqty,newqty,usedmin,newmin,usedavg,newavg,usedqtyavg,'
                'newqtyavg,usedmax,newmax\n')
        for part, colour in pairs:
            h = zlib.crc32(f'{part}/{colour}'.encode())
            base = 0.02 + 0.012 * area[part] ** 0.85
            spread = 0.6 + (h % 1000) / 1000.0          # 0.6 .. 1.6
            used = base * spread
            new = used * (1.15 + (h >> 10) % 30 / 100.0)
            ulots, nlots = 5 + h % 400, 3 + (h >> 8) % 250
            uqty, nqty = ulots * (20 + (h >> 4) % 180), nlots * (15 + (h >> 12) % 160)
            row = [part, colour, ulots, nlots, uqty, nqty,
                   f'{used * 0.4:.4f}', f'{new * 0.45:.4f}', f'{used:.4f}', f'{new:.4f}',
                   f'{used * 0.9:.4f}', f'{new * 0.92:.4f}', f'{used * 3.1:.4f}', f'{new * 2.8:.4f}']
            f.write(','.join(str(v) for v in row) + '\n')
    print(f'{len(pairs)} synthetic price lines in {out}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
