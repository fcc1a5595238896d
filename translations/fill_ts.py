#!/usr/bin/env python3
"""Fills the unfinished entries of a .ts file from a table of translations.

Usage: fill_ts.py TABLE.py FILE.ts
TABLE.py defines T = {(context, source): translation}. Entries that the table
does not know stay unfinished and are listed, so lrelease's check still catches
them. Linguist (or any editor) does the same job by hand.
"""
import html
import re
import runpy
import sys

table = runpy.run_path(sys.argv[1])["T"]
path = sys.argv[2]
text = open(path, encoding="utf-8").read()
missing = []


def fill_context(ctx):
    name = re.search(r"<name>(.*?)</name>", ctx.group(0), re.S).group(1)

    def fill(msg):
        source = html.unescape(re.search(r"<source>(.*?)</source>", msg.group(0), re.S).group(1))
        if 'type="unfinished"' not in msg.group(0):
            return msg.group(0)
        key = (html.unescape(name), source)
        if key not in table:
            missing.append(key)
            return msg.group(0)
        translated = html.escape(table[key], quote=False)
        return re.sub(r'<translation type="unfinished">.*?</translation>',
                      lambda _: "<translation>" + translated + "</translation>",
                      msg.group(0), flags=re.S)

    return re.sub(r"<message>.*?</message>", fill, ctx.group(0), flags=re.S)


text = re.sub(r"<context>.*?</context>", fill_context, text, flags=re.S)
open(path, "w", encoding="utf-8").write(text)
for context, source in missing:
    print(f"unfinished: {context}: {source!r}")
sys.exit(1 if missing else 0)
