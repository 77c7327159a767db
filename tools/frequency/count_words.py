#!/usr/bin/env python3
"""Counts how often the words of the Rime dictionaries (two to four characters)
occur in the Tang and Song poems of chinese-poetry@2.0.1 and writes
data/word_frequency.tsv, which orders the example words of each reading so that
the words poets use come first.  Run by hand to refresh the committed table:

    python3 tools/frequency/count_words.py > data/word_frequency.tsv

Inputs: the poems (fetched as for count_poetry.py into ~/.cache/yunbi), and the
word lists of the Debian packages rime-data-jyut6ping3 (jyut6ping3.words.dict.yaml)
and rime-data-terra-pinyin (terra_pinyin.dict.yaml) in /usr/share/rime-data.

Output: UTF-8, a comment line, then `word<TAB>count` in Big5 order for every
word that occurs at least MIN_COUNT times.
"""
import glob
import json
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import count_poetry  # noqa: E402

RIME = "/usr/share/rime-data"
WORD_LISTS = ("jyut6ping3.words.dict.yaml", "terra_pinyin.dict.yaml")
MIN_CHARS, MAX_CHARS = 2, 4
MIN_COUNT = 3


def rime_words():
    words = set()
    for name in WORD_LISTS:
        with open(os.path.join(RIME, name), encoding="utf-8") as f:
            body = False
            for line in f:
                if line.startswith("..."):
                    body = True
                    continue
                if not body or line.startswith("#") or "\t" not in line:
                    continue
                word = line.split("\t", 1)[0]
                if MIN_CHARS <= len(word) <= MAX_CHARS and all(count_poetry.big5(c) for c in word):
                    words.add(word)
    return words


def main():
    root = count_poetry.package_dir()
    words = rime_words()
    lines = []
    for name in sorted(glob.glob(os.path.join(root, "dist/quantangshi/poet.*.json"))):
        with open(name, encoding="utf-8") as f:
            for poem in json.load(f):
                lines.extend(count_poetry.NOTE.sub("", line) for line in poem.get("paragraphs") or [])
    # Characters without a Big5 form take their Taiwan forms, as in the character counts.
    missing = sorted({c for line in lines for c in line
                      if count_poetry.big5(c) is None and "\u3400" <= c <= "\U0002FFFF"})
    mapped = count_poetry.to_taiwan_forms(missing)
    table = {c: count_poetry.VARIANTS.get(mapped.get(c, c), mapped.get(c, c)) for c in missing}
    counts = Counter()
    for line in lines:
        if any(c in table for c in line):
            line = "".join(table.get(c, c) for c in line)
        for size in range(MIN_CHARS, MAX_CHARS + 1):
            for i in range(len(line) - size + 1):
                piece = line[i:i + size]
                if piece in words:
                    counts[piece] += 1
    out = sys.stdout
    out.write("# 韻筆 word counts in the Tang and Song poems of %s, for the words of the "
              "Rime dictionaries (tools/frequency/count_words.py)\n" % count_poetry.PACKAGE)
    kept = [w for w, n in counts.items() if n >= MIN_COUNT]
    for word in sorted(kept, key=lambda w: b"".join(count_poetry.big5(c) for c in w)):
        out.write("%s\t%d\n" % (word, counts[word]))
    print(len(words), "dictionary words,", len(kept), "kept", file=sys.stderr)


if __name__ == "__main__":
    main()
