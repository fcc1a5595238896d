#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs into tests/fuzz/seeds/<target>/: small files
of each format, made here so that nothing comes from elsewhere. Run again after
changing it; the seeds are kept in the repository so the test build needs no Python."""
import io
import os
import struct
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# ---- prize.ini ----
put("ini", "default.ini", "[prize]\r\ncaption=Gala 2026\r\nbackground=background/1.jpg\r\n"
    "PhotoPath=./photos\r\nSkin=0\r\nMode=0\r\nFontSize=60\r\nFontName=Arial\r\n")
put("ini", "comments.ini", "; the event\n[other]\nx=1\n\n[PRIZE]\n  Caption = \"  quoted  \"\n"
    "mode=1\n# note\n[prize]\ncaption=second\n")
put("ini", "gb18030.ini", "[prize]\ncaption=".encode() + "年会抽奖".encode("gb18030") + b"\n")
put("ini", "utf16.ini", "\ufeff[prize]\r\ncaption=Gala\r\n".encode("utf-16-le"))

# ---- candidate lists ----
put("candidate_txt", "names.txt", "Ann\nBob\r\n张伟\nJosé\n\nlast")
put("candidate_txt", "gb18030.txt", "张三\n李四\n".encode("gb18030"))
put("candidate_txt", "utf16.txt", "\ufeffAnn\r\nBob\r\n".encode("utf-16-le"))
put("candidate_txt", "ctrlz.txt", b"Ann\nBob\n\x1ajunk\x00\xff")
put("candidate_csv", "header.csv", "id;name;dept\n1;Ann;Sales\n2;\"Bo;b\";IT\n3;\"multi\nline\";HR\n")
put("candidate_csv", "plain.csv", "Ann,1\n\"Bob \"\"B\"\"\",2\r\n张伟,3")
put("candidate_csv", "tabs.csv", "姓名\tdept\nAnn\tx\n")

# ---- xlsx: a real package, and the parts form the fuzz target packs itself ----
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/'
            'spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships"><sheets><sheet name="Guests" sheetId="1" r:id="rId1"/></sheets></workbook>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
        'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
        'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
STRINGS = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
           'spreadsheetml/2006/main"><si><t>Name</t></si><si><t>Ann</t></si><si><r><t>Bo</t></r>'
           '<r><t>b</t></r></si><si><t>张三</t><rPh sb="0" eb="1"><t>zhang</t></rPh></si></sst>')
SHEET = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row>'
         '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>13800138000</v></c></row>'
         '<row r="3"><c r="A3" t="s"><v>2</v></c></row><row r="4"><c t="inlineStr"><is><t>Cy</t>'
         '</is></c></row><row r="5"><c r="A5" t="s"><v>3</v></c><c r="C5" t="b"><v>1</v></c></row>'
         '</sheetData></worksheet>')
PARTS = [("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", RELS),
         ("xl/sharedStrings.xml", STRINGS), ("xl/worksheets/sheet1.xml", SHEET)]
buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in PARTS:
        info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text)
put("candidate_xlsx", "guests.xlsx", buf.getvalue())
put("candidate_xlsx", "parts.txt", b"\x01".join((n + "\n" + t).encode() for n, t in PARTS))
put("candidate_xlsx", "parts-absolute.txt", b"\x01".join(
    (n + "\n" + t.replace('Target="worksheets/sheet1.xml"', 'Target="/xl/worksheets/sheet1.xml"')).encode()
    for n, t in PARTS))


# ---- xls: BIFF8 records in a compound file ----
def rec(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def xls(column_a, column_b):
    sst = struct.pack("<II", len(column_a), len(column_a))
    for s in column_a:
        sst += struct.pack("<H", len(s)) + b"\x01" + s.encode("utf-16-le")
    sheet_name = b"\x06\x00Sheet1"
    head = bof(0x0005) + rec(0x0042, struct.pack("<H", 0x04B0))
    tail = rec(0x00FC, sst) + rec(0x00EB, bytes(4000)) + rec(0x000A, b"")
    offset = len(head) + 4 + 4 + 2 + len(sheet_name) + len(tail)
    stream = head + rec(0x0085, struct.pack("<IH", offset, 0) + sheet_name) + tail
    rows = max(len(column_a), len(column_b))
    stream += bof(0x0010) + rec(0x0200, struct.pack("<IIHHH", 0, rows, 0, 2, 0))
    for r in range(rows):
        if r < len(column_a):
            stream += rec(0x00FD, struct.pack("<HHHI", r, 0, 0, r))
        if r < len(column_b):
            stream += rec(0x0203, struct.pack("<HHHd", r, 1, 0, column_b[r]))
    stream += rec(0x000A, b"")
    end, free, none = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF
    sectors = (len(stream) + 511) // 512
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIIII", 0, 1, 1, 0, 4096, end, 0, end, 0, 0))
    header += struct.pack("<I", free) * ((512 - len(header)) // 4)
    fat = struct.pack("<II", 0xFFFFFFFD, end)
    for i in range(sectors):
        fat += struct.pack("<I", 3 + i if i + 1 < sectors else end)
    fat += struct.pack("<I", free) * ((512 - len(fat)) // 4)

    def entry(name, kind, child, start, size):
        e = (name.encode("utf-16-le") + b"\x00\x00").ljust(64, b"\x00")
        return (e + struct.pack("<HBB", (len(name) + 1) * 2, kind, 1) +
                struct.pack("<III", none, none, child) + bytes(36) + struct.pack("<III", start, size, 0))
    directory = entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, none, 2, len(stream))
    while len(directory) < 512:
        directory += bytes(68) + struct.pack("<III", none, none, none) + bytes(48)
    stream = stream.ljust(sectors * 512, b"\x00")
    return header + fat + directory + stream


put("candidate_xls", "guests.xls", xls(["Name", "Ann", "张三", "Bob"], [0, 1, 13800138000.0, 2.5]))
put("candidate_xls", "plain.xls", xls(["Ann", "Bob"], []))

# ---- SYLK: the writer's own form, and what Calc writes ----
put("sylk", "kalvoro.slk", "ID;PKalvoro\r\nP;PGeneral\r\nP;Pyyyy\\-mm\\-dd\r\nF;W1 1 20\r\nB;Y3;X2\r\n"
    "C;Y1;X1;K\"Name\"\r\nC;X2;K\"Prize;;class\"\r\nF;P1;Y2;X1\r\nC;Y2;X1;K45000.5\r\n"
    "C;Y3;X2;K\"two\x1b :lines\"\r\nE\r\n")
put("sylk", "calc.slk", "ID;PSCALC3\nP;PGeneral\nP;P0.00\nP;FArial;M200\nF;P1;FG0G;X1;Y1\n"
    "C;Y1;X1;K1.5\nC;X2;K\"a\"\"b\"\nF;W2 4 12\nC;Y7;X3;KTRUE\nE\n")
put("sylk", "cells.bin", b"\x01\x01\x00Ann\x01\x02\x03\x01" + "张伟;\n".encode() +
    b"\x01\x05\x01\x013.25\x01\x03\x02\x02yyyy-mm-dd")

# ---- templates of the winners workbook ----
put("template", "md.slk", "ID;PKalvoro\r\nP;PGeneral\r\nP;Pyyyy\\-mm\\-dd hh:mm\r\n"
    "C;Y1;X1;K\"Winners on {date}: {count}\"\r\nC;Y2;X1;K\"#\"\r\nC;X2;K\"Class\"\r\n"
    "C;Y3;X1;K\"{#}\"\r\nC;X2;K\"{class}\"\r\nC;X3;K\"{name} ({class})\"\r\n"
    "F;P1;Y3;X4\r\nC;Y3;X4;K\"{rq}\"\r\nC;Y3;X5;K\"{photo}\"\r\nC;Y4;X1;K\"Total {count}\"\r\nE\r\n")
put("template", "plain.slk", "ID;P\nC;Y1;X1;K\"{name}\"\nE\n")

# ---- JPEG heads with EXIF ----
def exif(orientation, little=True, thumb=b"", frame=b""):
    e = "<" if little else ">"
    ifd0 = struct.pack(e + "H", 1) + struct.pack(e + "HHIHH", 0x0112, 3, 1, orientation, 0)
    ifd1_at = 8 + len(ifd0) + 4
    ifd1 = struct.pack(e + "H", 2)
    thumb_at = ifd1_at + 2 + 24 + 4
    ifd1 += struct.pack(e + "HHII", 0x0201, 4, 1, thumb_at) + struct.pack(e + "HHII", 0x0202, 4, 1, len(thumb))
    tiff = (b"II" if little else b"MM") + struct.pack(e + "HI", 42, 8) + ifd0 + struct.pack(e + "I", ifd1_at)
    tiff += ifd1 + struct.pack(e + "I", 0) + thumb
    body = b"Exif\x00\x00" + tiff
    return b"\xFF\xD8\xFF\xE1" + struct.pack(">H", len(body) + 2) + body + frame + b"\xFF\xDA\x00\x02"


# A baseline frame header of width x height, three components, 4:2:0.
def sof0(width, height):
    return b"\xFF\xC0" + struct.pack(">HBHHB", 17, 8, height, width, 3) + \
        b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"


put("exif", "little.jpg", exif(6, True, b"\xFF\xD8\xFF\xD9"))
put("exif", "big.jpg", exif(3, False))
put("exif", "thumbnail-header.jpg",
    exif(1, True, b"\xFF\xD8" + sof0(160, 120) + b"\xFF\xD9", sof0(4000, 3000)))
put("exif", "no-exif.jpg", b"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9")
