#!/usr/bin/env python3
"""Picks example poems for the regulated forms of the score book from 唐詩三百首.

Inputs:
  data/books/ts300.pbx                         the 唐詩三百首 book (tools/ts300)
  ../shared/data/shi_patterns/jinti_patterns.tsv   strict and free patterns of the 16 forms
  ../shared/data/pingshui/pingshui_merged.tsv      平水韻 readings (recommended rows)
Output: tools/scorebook/shi_examples.tsv (chapter, qi, first_line_rhymes, ao, author, title,
text with lines joined by '/'), read by make_scorebook.py.  For every form it keeps up to two
poems that fit the form without a wrong tone or rhyme under 平水韻, in book order; the 拗救
forms (ao = 1) get poems that need them.

    python3 tools/scorebook/pick_shi_examples.py [--data ../shared/data]
"""

import argparse
import collections
import csv
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scorebook  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
FORMS = {'五言絕句': (5, 4), '七言絕句': (7, 4), '五言律詩': (5, 8), '七言律詩': (7, 8)}
PER_FORM = 2


def read_tsv(path):
    with open(path, encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))


def load_readings(data):
    """char -> set of (class, rhyme family) under 平水韻; families join 上平 and 下平."""
    readings = collections.defaultdict(set)
    for r in read_tsv(os.path.join(data, 'pingshui', 'pingshui_merged.tsv')):
        if r['rec'] == '1':
            cls = '平' if r['section'] in ('上平', '下平') else '仄'
            readings[r['char']].add((cls, int(r['group_id'])))
    return readings


def read_book(path):
    """(part, author, title, lines) for every article of the book XML."""
    text = open(path, encoding='cp950').read()
    poems = []
    for part in re.finditer(r'<part title="([^"]*)">(.*?)</part>', text, re.S):
        for chap in re.finditer(r'<chapter title="([^"]*)">(.*?)</chapter>', part.group(2), re.S):
            for art in re.finditer(r'<article title="([^"]*)">(.*?)</article>', chap.group(2), re.S):
                body = re.search(r'<text>(.*?)</text>', art.group(2), re.S).group(1)
                body = re.sub(r'<[^>]*>', '', body)
                lines = [l.strip() for l in body.split('\n') if l.strip()]
                poems.append((part.group(1), chap.group(1), art.group(1), lines))
    return poems


def verse_lines(lines):
    return [s for l in lines for s in re.split('[，。？！；：]', l) if s]


def wrong_cells(chars, strict, free, rhymed, readings):
    """Counts cells no reading fits, as the checker judges them."""
    wrong = 0
    rhymes = []
    for ch, s, f, r in zip(chars, strict, free, rhymed):
        classes = {c for c, _ in readings.get(ch, ())}
        if r:
            rhymes.append(ch)
            if '平' not in classes:
                wrong += 1
        elif f == '中':
            if not classes:
                wrong += 1
        elif s not in classes:
            wrong += 1
    groups = [{g for c, g in readings.get(ch, ()) if c == '平'} for ch in rhymes]
    votes = collections.Counter(g for gs in groups for g in gs)
    if votes:
        best = max(votes.values())
        group = min(g for g, v in votes.items() if v == best)
        wrong += sum(1 for gs in groups if gs and group not in gs)
    return wrong


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', default=os.path.join(REPO, '..', 'shared', 'data'))
    ap.add_argument('--book', default=os.path.join(REPO, 'data', 'books', 'ts300.pbx'))
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), 'shi_examples.tsv'))
    args = ap.parse_args()
    readings = load_readings(args.data)
    forms = make_scorebook.shi_patterns(args.data)

    picked = collections.defaultdict(list)
    total = clean = 0
    for part, author, title, lines in read_book(args.book):
        if part not in FORMS:
            continue
        width, count = FORMS[part]
        verses = verse_lines(lines)
        total += 1
        if len(verses) != count or any(len(v) != width for v in verses):
            continue
        chars = ''.join(verses)
        best = None
        for (form, qi, first), rows in forms.items():
            if form != part:
                continue
            strict = ''.join(r['strict'] for r in rows)
            rhymed = [i == width - 1 and r['rhymes'] == '1' for r in rows for i in range(width)]
            for ao in (False, True):
                free = ''.join(make_scorebook.free_pattern(r, width, ao) for r in rows)
                n = wrong_cells(chars, strict, free, rhymed, readings)
                if best is None or n < best[0]:
                    best = (n, qi, first, '1' if ao else '0')
        if best[0] == 0:
            clean += 1
            key = (part,) + best[1:]
            if len(picked[key]) < PER_FORM:
                picked[key].append((author, title, '/'.join(lines)))
    with open(args.out, 'w', encoding='utf-8', newline='') as f:
        f.write('chapter\tqi\tfirst_line_rhymes\tao\tauthor\ttitle\ttext\n')
        for key, poems in sorted(picked.items()):
            for author, title, text in poems:
                f.write('\t'.join(key + (author, title, text)) + '\n')
    print('%d of %d regulated poems fit a form cleanly (approximation with the shared '
          'tables); %d forms have examples' % (clean, total, len(picked)), file=sys.stderr)


if __name__ == '__main__':
    main()
