#!/usr/bin/env python3
"""Counts how often each Big5 hanzi occurs in the Tang and Song poems of the
npm package chinese-poetry@2.0.1 (全唐詩 and 全宋詩, dist/quantangshi) and
writes data/frequency.tsv.  Run by hand to refresh the committed table:

    python3 tools/frequency/count_poetry.py > data/frequency.tsv

The package is fetched with `npm pack` into ~/.cache/yunbi (outside the
repository) on first use.  Variant forms that Big5 lacks (爲, 衆, 峯 ...) are
mapped to their Taiwan forms with OpenCC's t2tw before counting.

Output: UTF-8, a comment line, then `character<TAB>count` in Big5 code order
for every hanzi that occurs.
"""
import glob
import json
import os
import re
import subprocess
import sys
from collections import Counter

PACKAGE = "chinese-poetry@2.0.1"
# Forms that neither Big5 nor OpenCC's t2tw has, and their usual Big5 forms.
VARIANTS = {"嚱": "戲", "袴": "褲", "藁": "槁"}
CACHE = os.path.expanduser("~/.cache/yunbi")
# Editors' notes in the lines: "(鞿 一作：靰)".
NOTE = re.compile(r"\([^)]*\)|（[^）]*）")


def package_dir():
    root = os.path.join(CACHE, "package")
    if not os.path.isdir(root):
        os.makedirs(CACHE, exist_ok=True)
        subprocess.run(["npm", "pack", PACKAGE], cwd=CACHE, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["tar", "xzf", "chinese-poetry-2.0.1.tgz"], cwd=CACHE, check=True)
    return root


def big5(ch):
    try:
        b = ch.encode("cp950")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 and b[0] >= 0xA4 else None


def to_taiwan_forms(chars):
    """Maps characters without a Big5 form through OpenCC t2tw."""
    if not chars:
        return {}
    text = "\n".join(chars) + "\n"
    result = subprocess.run(["opencc", "-c", "t2tw.json"], input=text.encode("utf-8"),
                            stdout=subprocess.PIPE, check=True).stdout.decode("utf-8")
    return dict(zip(chars, result.split("\n")))


def tangshi_characters(root):
    """The distinct hanzi of 唐詩三百首 in Big5 forms, for the data tests."""
    with open(os.path.join(root, "dist/mengxue/tangshisanbaishou.json"), encoding="utf-8") as f:
        book = json.load(f)
    chars = set()
    for part in book["content"]:
        for poem in part["content"]:
            for line in poem.get("paragraphs") or []:
                chars.update(ch for ch in NOTE.sub("", line) if "\u3400" <= ch <= "\U0002FFFF")
    mapped = to_taiwan_forms(sorted(ch for ch in chars if big5(ch) is None))
    result = set()
    for ch in chars:
        if big5(ch) is None:
            ch = mapped.get(ch, ch)
        ch = VARIANTS.get(ch, ch)
        if big5(ch) is not None:
            result.add(ch)
    return sorted(result, key=lambda ch: big5(ch) or b"\xff\xff")


def main():
    root = package_dir()
    if sys.argv[1:] == ["--tangshi"]:
        # python3 tools/frequency/count_poetry.py --tangshi: the character set
        # kept in tests/data/char_coverage_test.cpp
        print("".join(tangshi_characters(root)))
        return
    counts = Counter()
    files = sorted(glob.glob(os.path.join(root, "dist/quantangshi/poet.*.json")))
    for name in files:
        with open(name, encoding="utf-8") as f:
            for poem in json.load(f):
                for line in poem.get("paragraphs") or []:
                    counts.update(NOTE.sub("", line))
    missing = sorted(ch for ch in counts if big5(ch) is None and "\u3400" <= ch <= "\U0002FFFF")
    mapped = to_taiwan_forms(missing)
    result = Counter()
    for ch, n in counts.items():
        if big5(ch) is None:
            ch = VARIANTS.get(mapped.get(ch, ""), mapped.get(ch, ""))
        if len(ch) == 1 and big5(ch) is not None:
            result[ch] += n
    out = sys.stdout
    out.write("# 韻筆 character counts in the Tang and Song poems of %s "
              "(tools/frequency/count_poetry.py)\n" % PACKAGE)
    for ch in sorted(result, key=big5):
        out.write("%s\t%d\n" % (ch, result[ch]))
    print(len(files), "files,", sum(result.values()), "characters counted,", len(result),
          "distinct", file=sys.stderr)


if __name__ == "__main__":
    main()
