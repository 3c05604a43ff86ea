"""Checks compound files written by the program: each argument BASE names BASE.cfb (the compound file) and
BASE.bin (the stream it must hold as "Workbook"). Read with xlrd's compound-document reader, plus the header
fields that say how the FAT is reached."""

import os
import struct
import sys

from xlrd import compdoc

from xlsread import Checker

check = Checker("compound file")
for base in sys.argv[1:]:
    with open(base + ".cfb", "rb") as f:
        data = f.read()
    with open(base + ".bin", "rb") as f:
        want = f.read()
    name = os.path.basename(base)
    check.eq(name + " file length is whole sectors", len(data) % 512, 0)
    doc = compdoc.CompDoc(data, logfile=open(os.devnull, "w"))
    got = doc.get_named_stream("Workbook")
    check.eq(name + " stream length", len(got), len(want))
    check.true(name + " stream content differs", got == want)
    fat_sectors, = struct.unpack_from("<I", data, 44)
    difat_start, difat_sectors = struct.unpack_from("<II", data, 68)
    sectors = (len(data) - 512) // 512
    check.true(name + " FAT too small", fat_sectors * 128 >= sectors)
    check.true(name + " FAT larger than needed", (fat_sectors - 1) * 128 < sectors)
    want_difat = 0 if fat_sectors <= 109 else -(-(fat_sectors - 109) // 127)
    check.eq(name + " DIFAT sectors", difat_sectors, want_difat)
    check.eq(name + " DIFAT start", difat_start == 0xFFFFFFFE, want_difat == 0)
    # Root entry first, then the stream; nothing else in the directory.
    entries = [e for e in doc.dirlist if e.etype != 0]
    check.eq(name + " directory", [(e.name, e.etype) for e in entries], [("Root Entry", 5), ("Workbook", 2)])
check.finish()
