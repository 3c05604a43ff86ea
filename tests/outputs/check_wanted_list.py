#!/usr/bin/python3
"""Checks a wanted list against what BrickLink's XML upload takes:
- no XML declaration; the root element is INVENTORY and holds only ITEM elements (at least one);
- element names are upper case and come from ITEMTYPE, ITEMID, COLOR, MAXPRICE, MINQTY, CONDITION, REMARKS,
  NOTIFY, each at most once per ITEM;
- ITEMTYPE (P), ITEMID (not empty) and COLOR (a whole number) are required;
- MINQTY is a whole number of 1 or more; MAXPRICE a number above 0 with a full stop as decimal separator;
- CONDITION is N, U or X; NOTIFY is Y or N; optional elements are not empty.

usage: check_wanted_list.py FILE      exit 0 when the file passes, 1 with the faults listed
       check_wanted_list.py --self-test   the checker refuses a set of broken lists and passes a good one
"""
import re
import sys
import xml.etree.ElementTree as ET

ALLOWED = ['ITEMTYPE', 'ITEMID', 'COLOR', 'MAXPRICE', 'MINQTY', 'CONDITION', 'REMARKS', 'NOTIFY']
REQUIRED = ['ITEMTYPE', 'ITEMID', 'COLOR']


def faults(text):
    found = []
    if text.lstrip().startswith('<?xml'):
        found.append('the file starts with an XML declaration')
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        return found + [f'not well-formed XML: {error}']
    if root.tag != 'INVENTORY':
        found.append(f'the root is {root.tag}, not INVENTORY')
    items = list(root)
    if not items:
        found.append('no ITEM elements')
    for n, item in enumerate(items, 1):
        if item.tag != 'ITEM':
            found.append(f'element {n} of the root is {item.tag}, not ITEM')
            continue
        seen = {}
        for child in item:
            if child.tag not in ALLOWED:
                found.append(f'item {n}: element {child.tag} is not one BrickLink takes')
            elif child.tag in seen:
                found.append(f'item {n}: {child.tag} twice')
            seen[child.tag] = (child.text or '').strip()
        for name in REQUIRED:
            if not seen.get(name):
                found.append(f'item {n}: {name} is missing or empty')
        if seen.get('ITEMTYPE', 'P') != 'P':
            found.append(f'item {n}: ITEMTYPE is {seen["ITEMTYPE"]}, not P')
        if 'COLOR' in seen and not re.fullmatch(r'\d+', seen['COLOR']):
            found.append(f'item {n}: COLOR "{seen["COLOR"]}" is not a whole number')
        for name in ('MAXPRICE', 'MINQTY', 'CONDITION', 'REMARKS', 'NOTIFY'):
            if name in seen and seen[name] == '':
                found.append(f'item {n}: {name} is empty (leave the element out instead)')
        if seen.get('MINQTY') and not (re.fullmatch(r'\d+', seen['MINQTY']) and int(seen['MINQTY']) >= 1):
            found.append(f'item {n}: MINQTY "{seen["MINQTY"]}" is not a whole positive number')
        if seen.get('MAXPRICE') and not (re.fullmatch(r'\d+(\.\d+)?', seen['MAXPRICE'])
                                         and float(seen['MAXPRICE']) > 0):
            found.append(f'item {n}: MAXPRICE "{seen["MAXPRICE"]}" is not a price above 0 with a full stop')
        if seen.get('CONDITION') and seen['CONDITION'] not in ('N', 'U', 'X'):
            found.append(f'item {n}: CONDITION "{seen["CONDITION"]}" is not N, U or X')
        if seen.get('NOTIFY') and seen['NOTIFY'] not in ('Y', 'N'):
            found.append(f'item {n}: NOTIFY "{seen["NOTIFY"]}" is not Y or N')
    return found


GOOD = ('<INVENTORY><ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>3024</ITEMID><COLOR>11</COLOR><MAXPRICE>0.05</MAXPRICE>'
        '<MINQTY>12</MINQTY><CONDITION>N</CONDITION><NOTIFY>N</NOTIFY></ITEM></INVENTORY>')
BROKEN = {
    'declaration': '<?xml version="1.0"?>' + GOOD,
    'lower-case root': GOOD.replace('INVENTORY', 'inventory'),
    'lower-case element': GOOD.replace('ITEMID', 'itemid'),
    'comma price': GOOD.replace('0.05', '0,05'),
    'zero quantity': GOOD.replace('<MINQTY>12', '<MINQTY>0'),
    'fractional quantity': GOOD.replace('<MINQTY>12', '<MINQTY>1.5'),
    'letter in price': GOOD.replace('0.05', '0.0a'),
    'no colour': GOOD.replace('<COLOR>11</COLOR>', ''),
    'empty optional': GOOD.replace('<MAXPRICE>0.05</MAXPRICE>', '<MAXPRICE></MAXPRICE>'),
    'unknown element': GOOD.replace('<NOTIFY>', '<QTY>1</QTY><NOTIFY>'),
    'condition word': GOOD.replace('<CONDITION>N', '<CONDITION>New'),
    'not xml': GOOD[:-5],
    'no items': '<INVENTORY></INVENTORY>',
}


def self_test():
    ok = True
    if faults(GOOD):
        print('the good list was refused:', faults(GOOD))
        ok = False
    for name, text in BROKEN.items():
        if not faults(text):
            print(f'the broken list "{name}" passed')
            ok = False
    return 0 if ok else 1


def main(argv):
    if argv == ['--self-test']:
        return self_test()
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[0], encoding='utf-8') as f:
        text = f.read()
    found = faults(text)
    for fault in found:
        print(f'{argv[0]}: {fault}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
