#!/usr/bin/env python3
"""Builds data/books/score.pbx, the score book (Big5 book XML), from tone-pattern tables.

Inputs (the project's shared data folder, ../shared/data by default; see its SOURCES.md):
  shi_patterns/jinti_patterns.tsv   strict and free patterns of the 16 regulated forms
  cipu/cipai_index.tsv              ci tunes with their aliases
and tools/scorebook/tune_aliases.tsv, our own list of other names the index lacks.
  cipu/cipu_variants.tsv            every variant (欽定詞譜 and 龍榆生《唐宋詞格律》)
  cipu/cipu_lines.tsv               per line: exemplar characters, tones and marks
and, for the self-check only, pingshui/pingshui_merged.tsv (readings with 詞林正韻 部).

    python3 tools/scorebook/make_scorebook.py [--data ../shared/data] [--out data/books/score.pbx]

The generated file is committed; a fresh checkout builds without the shared folder.

Score notation (one symbol per character position):
  －  level tone        ｜  oblique tone        ＋  either tone
  ┬  level preferred, oblique allowed      ├  oblique preferred, level allowed
  ○  level rhyme (rhyme 1)    ●  oblique rhyme (rhyme 1)
  １..７  level rhymes 2..8   Ａ..Ｇ  oblique rhymes 2..8   (a change of rhyme)
  ◎ ⊙  repeat the preceding rhyme word (level / oblique)
  ，  line end   、  pause inside a line   。  rhyme end or stanza end
"""

import argparse
import collections
import csv
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ts300'))
import big5forms  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

LEVEL, OBLIQUE, EITHER = '－', '｜', '＋'
PREFER_LEVEL, PREFER_OBLIQUE = '┬', '├'
LEVEL_RHYMES = '○１２３４５６７'     # index = rhyme number - 1
OBLIQUE_RHYMES = '●ＡＢＣＤＥＦＧ'
ANY_RHYME = '⊕'
REPEAT = {'平': '◎', '仄': '⊙'}
MAX_RHYME = 8

# Ci modes as the collection export sorts them.
MODE_LEVEL, MODE_OBLIQUE, MODE_CHANGE, MODE_SHARED, MODE_CROSSED = 0, 1, 2, 3, 4
MODE_NAMES = ['平韻格', '仄韻格', '平仄韻轉換', '平仄韻通協', '平仄韻錯協']

RHYME_MARKS = {'韻', '韻句', '平韻', '仄韻', '換韻', '換平韻', '換仄韻', '叶', '換叶', '疊', '重'}
PUNCT_MARKS = {'句': '，', '讀': '、'}


def read_tsv(path):
    with open(path, encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))


def unique_id(kind, mode, count, number):
    """The packed id as the book reader computes it from "kind,mode,count,number"."""
    return (((kind & 0x7F) << 29) | ((mode & 0x7F) << 22) | ((count & 0xFFFF) << 11)
            | (number & 0xFFFF)) & 0xFFFFFFFF


class Missing:
    def __init__(self):
        self.chars = set()

    def __call__(self, text):
        return big5forms.to_big5_text(text, self.chars)


def name_b5(text, problems):
    """Names (tunes, poets) may keep a character Big5 lacks as □, with a note."""
    out = ''.join(big5forms.big5_char(c) or '□' for c in text)
    if '□' in out:
        problems.append('%s has no Big5 form; written %s' % (text, out))
    return out


# ---------------------------------------------------------------- regulated verse

SHI_FORMS = [  # chapter, form in the pattern table, characters per line, long form
    ('五言絕句', '五言絕句', 5, False), ('七言絕句', '七言絕句', 7, False),
    ('五言律詩', '五言律詩', 5, False), ('七言律詩', '七言律詩', 7, False),
    ('五言排律', '五言律詩', 5, True), ('七言排律', '七言律詩', 7, True),
]
LONG_COUPLETS = 6  # default length of a long regulated verse


# Positions (1-based, within a five-character line type; seven-character lines add two) that
# the common 拗救 forms change: A 仄仄平平仄 → 仄仄仄平仄 / 仄仄平仄仄 (救 in the next line),
# B 平平仄仄平 → 仄平平仄平 (孤平 saved by the third character), C 平平平仄仄 → 平平仄平仄.
AO_POSITIONS = {'A': (3, 4), 'B': (1,), 'C': (4,)}


def free_pattern(row, width, ao):
    """The free pattern of one line; with ao, the 拗救 positions are free as well."""
    free = list(row['pattern'])
    if ao:
        for p in AO_POSITIONS.get(row['line_type'], ()):
            free[p - 1 + width - 5] = '中'
    return ''.join(free)


def shi_line(strict, free, rhymed):
    out = []
    for i, (s, f) in enumerate(zip(strict, free)):
        if rhymed and i == len(strict) - 1:
            out.append(LEVEL_RHYMES[0])
        elif f == '中':
            out.append(PREFER_LEVEL if s == '平' else PREFER_OBLIQUE)
        else:
            out.append(LEVEL if s == '平' else OBLIQUE)
    return ''.join(out)


def couplet(lines, i):
    return lines[2 * i] + '，' + lines[2 * i + 1] + '。'


def shi_patterns(data):
    rows = read_tsv(os.path.join(data, 'shi_patterns', 'jinti_patterns.tsv'))
    forms = collections.OrderedDict()
    for r in rows:
        forms.setdefault((r['form'], r['qi'], r['first_line_rhymes']), []).append(r)
    for key in forms:
        forms[key].sort(key=lambda r: int(r['line']))
    return forms


def build_shi(data, examples):
    forms = shi_patterns(data)
    chapters = []
    for chapter, form, width, long_form in SHI_FORMS:
        articles = []
        number = 0
        for ao in (False, True):
            for qi in ('仄起', '平起'):
                for first in ('0', '1'):
                    number += 1
                    lines_rows = forms[(form, qi, first)]
                    usual = lines_rows[0]['usual_form'] == '1'
                    lines = [shi_line(r['strict'], free_pattern(r, width, ao), r['rhymes'] == '1')
                             for r in lines_rows]
                    rhyme_text = '首句入韻' if first == '1' else '首句不入韻'
                    title = '%s（%s，%s%s）' % (chapter, qi, rhyme_text, '，拗救' if ao else '')
                    desc = ['%s%s，%s%s。' % (chapter, qi, rhyme_text,
                                            '，是常見的格式' if usual and not ao else '')]
                    if long_form:
                        # Couplet 1, then even and odd middle couplets (律詩 couplets 2 and 3),
                        # and the last couplet by the parity of the length.
                        first_c, even_c, odd_c = (couplet(lines, 0), couplet(lines, 1),
                                                  couplet(lines, 2))
                        text = [first_c] + [even_c if i % 2 == 0 else odd_c
                                            for i in range(2, LONG_COUPLETS + 1)]
                        passages = [first_c, even_c, odd_c, even_c, odd_c]
                        count = width * 2 * LONG_COUPLETS
                        desc.append('排律不限長度，預設%d聯；可在寫作時改變聯數，各聯依粘對規則延續。'
                                    % LONG_COUPLETS)
                    else:
                        text = [couplet(lines, i) for i in range(len(lines) // 2)]
                        passages = []
                        count = width * len(lines)
                    desc.append('一三五不論：┬宜平可仄，├宜仄可平；會造成孤平或三平尾的位置不放寬。')
                    if ao:
                        desc.append('本譜另放寬常見拗救的位置：仄仄平平仄可作仄仄仄平仄或仄仄平仄仄，'
                                    '平平仄仄平可作仄平平仄平，平平平仄仄可作平平仄平仄（七言前加兩字）。'
                                    '拗句須在本句或對句相救，譜號不能表達這種相依，請自行照應。')
                    articles.append({
                        'title': title, 'uid': (0, 1 if ao else 0, count, number),
                        'options': 'SOP1', 'description': ''.join(desc), 'text': text,
                        'optional': passages,
                        'examples': examples.get((chapter, qi, first, '1' if ao else '0'), []),
                    })
        chapters.append((chapter, articles))
    return chapters


# ---------------------------------------------------------------- oblique-rhyme regulated verse

# 仄韻 近體: the rhymed lines end in an oblique tone, the others in a level one; 粘對 as
# in the level-rhyme forms.  A line's type follows from its second character's tone and its
# last tone (for a seven-character line, the five-character core's second is the other
# tone): A 仄仄平平仄, B 平平仄仄平, C 平平平仄仄, D 仄仄仄平平.
OBLIQUE_FORMS = [('五言絕句', 5, 4), ('七言絕句', 7, 4), ('五言律詩', 5, 8), ('七言律詩', 7, 8)]
OBLIQUE_MODE = 2  # the mode field of the unique id: 0 plain, 1 拗救, 2 仄韻
OBLIQUE_EXAMPLES = {  # (chapter, qi, first line rhymed): the poems of 唐詩三百首 of that form
    ('五言絕句', '平起', '0'): [('王維', '鹿柴', ['空山不見人，但聞人語響。', '返景入深林，復照青苔上。'])],
    ('五言絕句', '仄起', '1'): [
        ('王維', '竹裏館', ['獨坐幽篁裏，彈琴復長嘯。', '深林人不知，明月來相照。']),
        ('賈島', '尋隱者不遇', ['松下問童子，言師採藥去。', '只在此山中，雲深不知處。'])],
    ('五言絕句', '平起', '1'): [('柳宗元', '江雪', ['千山鳥飛絕，萬徑人蹤滅。', '孤舟蓑笠翁，獨釣寒江雪。'])],
}


def line_types(data):
    """(width, line type) -> the strict and free patterns of the level-rhyme table."""
    out = {}
    for r in read_tsv(os.path.join(data, 'shi_patterns', 'jinti_patterns.tsv')):
        out[(len(r['strict']), r['line_type'])] = (r['strict'], r['pattern'])
    return out


def oblique_line(strict, free, rhymed):
    out = shi_line(strict, free, False)
    return out[:-1] + OBLIQUE_RHYMES[0] if rhymed else out


def add_oblique_shi(data, shi):
    """Appends the 仄韻 forms to the regulated-verse chapters of build_shi's result."""
    types = line_types(data)
    chapters = dict(shi)
    for chapter, width, count in OBLIQUE_FORMS:
        number = 0
        for qi in ('仄起', '平起'):
            for first in ('0', '1'):
                number += 1
                key = '仄' if qi == '仄起' else '平'
                lines = []
                for i in range(count):
                    if i > 0 and i % 2 == 1:
                        key = '平' if key == '仄' else '仄'
                    rhymed = i % 2 == 1 or (i == 0 and first == '1')
                    last = '仄' if rhymed else '平'
                    core_second = key if width == 5 else ('平' if key == '仄' else '仄')
                    kind = {('仄', '仄'): 'A', ('平', '平'): 'B', ('平', '仄'): 'C',
                            ('仄', '平'): 'D'}[(core_second, last)]
                    strict, free = types[(width, kind)]
                    lines.append(oblique_line(strict, free, rhymed))
                rhyme_text = '首句入韻' if first == '1' else '首句不入韻'
                examples = [{'title': '%s《%s》' % (a, t), 'author': a, 'text': text}
                            for a, t, text in OBLIQUE_EXAMPLES.get((chapter, qi, first), [])]
                chapters[chapter].append({
                    'title': '%s（仄韻，%s，%s）' % (chapter, qi, rhyme_text),
                    'uid': (0, OBLIQUE_MODE, width * count, number), 'options': 'SOP1',
                    'description': '%s押仄韻，%s，%s。韻腳須同在一個上聲、去聲或入聲韻部；不押韻的句子'
                                   '以平聲收尾，粘對與平韻各體相同。唐人仄韻近體少見，仄韻絕句多是古絕，不拘粘對，'
                                   '照近體檢查時會指出失粘、失對之處。一三五不論：┬宜平可仄，├宜仄可平；'
                                   '會造成孤平或三平尾的位置不放寬。' % (chapter, qi, rhyme_text),
                    'text': [couplet(lines, i) for i in range(count // 2)], 'optional': [],
                    'examples': examples,
                })
    return shi


# ---------------------------------------------------------------- ci

def split_mark(mark):
    """A mark entry is a rhyme/line mark, harmony words, or both ('女兒　韻')."""
    kind, harmony = '', []
    for token in mark.split('\u3000'):
        if not token:
            continue
        if token in RHYME_MARKS or token in PUNCT_MARKS:
            kind = kind or token
        elif token in ('平', '仄'):
            continue  # a stray tone letter in the mark column
        else:
            harmony.append(token)
    return kind, harmony


class RhymeNumbers:
    """Gives each rhyme position its rhyme number (1 = main rhyme, 2..8 = changes).

    By the notation, a rhyme continues the current rhyme of its tone class, a change
    (換韻, 換平韻, 換仄韻) opens a new number, and 叶 joins the rhyme last used whatever its
    class.  A plain rhyme mark does not say which earlier rhyme it returns to (釵頭鳳's
    second stanza goes back to the first rhyme); when the exemplar's character shares no
    詞林正韻 部 with the rhyme the notation suggests but does with another earlier one, it
    joins that one.
    """

    def __init__(self, readings):
        self.readings = readings or {}
        self.current = {'平': None, '仄': None}
        self.last = None
        self.last_was_change = False
        self.used = 0
        self.overflow = False
        self.members = collections.defaultdict(list)  # number -> exemplar characters

    def new(self, cls):
        self.used += 1
        if self.used > MAX_RHYME:
            self.overflow = True
        no = min(self.used, MAX_RHYME)
        self.current[cls] = no
        return no

    def _bu(self, ch):
        return {bu for _, bu in self.readings.get(ch, ())}

    def _fits(self, ch, no):
        mine = self._bu(ch)
        if not mine:
            return True
        known = [self._bu(c) for c in self.members[no] if self._bu(c)]
        return not known or all(mine & k for k in known)

    def _relink(self, ch, no):
        if no is None or self._fits(ch, no):
            return no
        for other in sorted(self.members, reverse=True):
            if other != no and self.members[other] and self._fits(ch, other):
                return other
        return no

    def take(self, kind, cls, ch):
        change = False
        if kind in ('平韻', '仄韻'):
            cls = kind[0]
        if kind in ('換韻', '換平韻', '換仄韻'):
            if kind != '換韻':
                cls = kind[1]
            no = self.new(cls)
            change = True
        elif kind == '叶':
            no = self._relink(ch, self.last) if self.last else self.new(cls)
        elif kind == '換叶':
            if self.last and self.last_was_change:
                no = self.last
            else:
                other = '平' if cls == '仄' else '仄'
                no = self.new(cls)
                self.current[other] = None
                change = True
        elif self.current[cls]:
            no = self._relink(ch, self.current[cls])
            self.current[cls] = no
        else:
            no = self.new(cls)
        self.members[no].append(ch)
        self.last = no
        self.last_was_change = change or (self.last_was_change and kind in ('叶', '韻'))
        return no, cls


def ci_score(lines, readings):
    """Turns the lines of one variant into (score lines, example lines, facts)."""
    numbers = RhymeNumbers(readings)
    score, example = [], []
    rhyme_cells = []  # (number, class) in order
    prev_rhyme_char = None
    count = 0
    for row in lines:
        chars, tones = row['chars'], row['tones']
        marks = row['marks'].split('|')
        s_line, e_line = [], []
        for i, (ch, tone) in enumerate(zip(chars, tones)):
            kind, harmony = split_mark(marks[i] if i < len(marks) else '')
            count += 1
            cls = '平' if tone == '平' else '仄'
            if kind in RHYME_MARKS:
                if kind in ('疊', '重') and ch == prev_rhyme_char:
                    glyph = REPEAT[cls]
                    no = None
                else:
                    base = '韻' if kind in ('疊', '重', '韻句') else kind
                    no, cls = numbers.take(base, cls, ch)
                    if tone == '中' and no == 1 and kind in ('叶',):
                        glyph = ANY_RHYME
                    else:
                        glyph = (LEVEL_RHYMES if cls == '平' else OBLIQUE_RHYMES)[no - 1]
                    rhyme_cells.append((no, cls))
                prev_rhyme_char = ch
                punct = '。'
            else:
                glyph = {'平': LEVEL, '仄': OBLIQUE}.get(tone, EITHER)
                punct = PUNCT_MARKS.get(kind, '')
            s_line.append(glyph)
            e_line.append(ch)
            for word in harmony:  # harmony words are given by the score: fixed cells
                s_line.append(word)
                e_line.append(word)
            if i == len(chars) - 1:
                punct = '。'
            if punct:
                s_line.append(punct)
                e_line.append(punct)
        score.append(''.join(s_line))
        example.append(''.join(e_line))
    classes = {c for _, c in rhyme_cells}
    nos = [n for n, _ in rhyme_cells]
    if len(classes) <= 1:
        mode = MODE_LEVEL if classes == {'平'} or not classes else MODE_OBLIQUE
    else:
        crossed = any(nos[j] in nos[:j] and nos[j - 1] != nos[j] for j in range(1, len(nos)))
        by_no = collections.defaultdict(set)
        for n, c in rhyme_cells:
            by_no[n].add(c)
        if len(set(nos)) == 1:
            mode = MODE_SHARED
        elif crossed:
            mode = MODE_CROSSED
        elif any(len(c) > 1 for c in by_no.values()):
            mode = MODE_SHARED
        else:
            mode = MODE_CHANGE
    facts = {'count': count, 'mode': mode, 'overflow': numbers.overflow,
             'rhyme_cells': rhyme_cells}
    return score, example, facts


# Rows of the source that are not the books': a made-up "variant" of 賀新郎 (a modern joke
# labelled 彩蛋, with its own "alias" 男同久) sits among the 欽定詞譜 forms.  Left out by
# (book, tune id, variant) and by alias.
NOT_OF_THE_BOOKS = {('欽定詞譜', '782', '12')}
NOT_ALIASES = {'男同久'}

# Slips in the exemplars of the source, by the words they stand in: 祗 (respect) printed
# for 祇 (only; 神祇, 祇園), and the simplified-form merges 干 for 幹 in 蘇軾's 霜幹 (the
# cypress's frosted trunk), 后 for 後, 鍾 for 鐘 and 鬆 for 松; and in 吳文英's 惜秋華
# (格二, 倩唱入、六幺聲裏) the bopomofo letter ㄠ for 幺 of 六幺, the Tang tune also written
# 綠腰 (the source, hulbji/couyun, has ㄠ; 《欽定詞譜》 and 《夢窗詞》 read 六幺).  One
# character for one, so the marks stay in step with the text.
EXEMPLAR_SLIPS = [('祗', '祇'), ('霜干', '霜幹'), ('殿前殿后', '殿前殿後'),
                  ('君王殿后', '君王殿後'), ('黃昏鍾鼓', '黃昏鐘鼓'), ('雲和鬆響', '雲和松響'),
                  ('六ㄠ', '六幺')]


def fix_exemplar(text):
    for wrong, right in EXEMPLAR_SLIPS:
        text = text.replace(wrong, right)
    return text


EXTRA_ALIASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tune_aliases.tsv')


def extra_tune_aliases(index, problems, path=EXTRA_ALIASES):
    """Adds our own list of other names (tune_aliases.tsv) to the tune index, in place.

    A name is added after the index's own names of the tune; a name the tune already has is
    skipped, and so is the name of another tune (烏夜啼 is 相見歡's other name but also a tune
    of its own), with a note."""
    if not os.path.exists(path):
        return
    owner = {}
    for tune_id, row in index.items():
        for name in row['names_trad'].split('|'):
            owner.setdefault(name, tune_id)
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        tune, names = line.split('\t')
        tune_id = owner.get(tune)
        if tune_id is None:
            problems.append('tune_aliases.tsv: no tune %s in the index' % tune)
            continue
        row = index[tune_id]
        have = row['names_trad'].split('|')
        for name in names.split('、'):
            if name in have:
                continue
            if name in owner and owner[name] != tune_id:
                problems.append('tune_aliases.tsv: %s of %s names another tune, left out'
                                % (name, tune))
                continue
            have.append(name)
        row['names_trad'] = '|'.join(have)


def build_ci(data, b5, problems, readings):
    index = {r['tune_id']: r for r in read_tsv(os.path.join(data, 'cipu', 'cipai_index.tsv'))}
    extra_tune_aliases(index, problems)
    variants = read_tsv(os.path.join(data, 'cipu', 'cipu_variants.tsv'))
    lines = collections.defaultdict(list)
    for r in read_tsv(os.path.join(data, 'cipu', 'cipu_lines.tsv')):
        r['chars'], r['text'] = fix_exemplar(r['chars']), fix_exemplar(r['text'])
        lines[(r['book'], r['tune_id'], r['variant'])].append(r)
    books = collections.OrderedDict([('唐宋詞格律', []), ('欽定詞譜', [])])
    by_tune = collections.OrderedDict()
    for v in sorted(variants, key=lambda v: (v['book'], int(v['tune_id']), int(v['variant']))):
        by_tune.setdefault((v['book'], v['tune_id']), []).append(v)
    id_groups = collections.Counter()
    titles = {}
    for v in variants:
        # A slip of the source: one row carries "desc；author；text" in desc and the pattern
        # in the author column.
        if ('句' in v['author'] or '韻' in v['author']) and '；' in v['desc']:
            v['desc'], v['author'] = v['desc'].split('；')[:2]
    for (book, tune_id), vs in by_tune.items():
        tune = name_b5(vs[0]['tune'], problems)
        # 唐宋詞格律 files 減字木蘭花, 木蘭花慢, 攤破浣溪沙, 浪淘沙慢 ... under the short names
        # 木蘭花, 浣溪沙, 浪淘沙; the index, keyed by the same tune number, has the full name.
        index_names = [n for n in index[tune_id]['names_trad'].split('|')
                       if n not in NOT_ALIASES] if tune_id in index else []
        if book == '唐宋詞格律' and index_names and vs[0]['tune'] not in index_names:
            full = [n for n in index_names if vs[0]['tune'] in n]
            tune = name_b5((full or index_names)[0], problems)
        names = [name_b5(n, problems) for n in index_names]
        if '□' in tune:
            tune = next((n for n in names if '□' not in n), tune)
        aliases = [n for n in names if n != tune and '□' not in n]
        articles = []
        for v in vs:
            key = (book, tune_id, v['variant'])
            if key in NOT_OF_THE_BOOKS:
                problems.append('%s %s %s: not a form of the book, left out'
                                % (book, v['tune'], v['label']))
                continue
            rows = sorted(lines.get(key, []), key=lambda r: int(r['line']))
            where = '%s %s %s' % (book, tune, v['label'] or '正體')
            if not rows or any(r['ok'] != '1' or not r['chars'] for r in rows):
                problems.append('%s: no usable pattern in the source, left out' % where)
                continue
            score, example, facts = ci_score(rows, readings)
            if facts['overflow']:
                problems.append('%s: more than %d rhymes; the last ones share rhyme %d'
                                % (where, MAX_RHYME, MAX_RHYME))
            label = v['label'] or ('正體' if book == '欽定詞譜' else '定格')
            author = name_b5(v['author'], problems)
            title = '%s(%s,%s)' % (tune, label, author)
            if title in titles:
                title = '%s(%s,%s,%s)' % (tune, label, author, '龍譜' if book == '唐宋詞格律' else '欽定')
            titles[title] = key
            mode = facts['mode']
            id_groups[(mode, facts['count'])] += 1
            number = id_groups[(mode, facts['count'])]
            desc = b5(v['desc'])
            if book == '唐宋詞格律':
                desc = '%s。%d字，%s。' % (desc, facts['count'], MODE_NAMES[mode])
            articles.append({
                'title': title, 'uid': (1, mode, facts['count'], number), 'options': 'SOC1',
                'titlenote': '又名：' + '、'.join(aliases) if aliases else '',
                'description': desc, 'text': [b5(l) for l in score], 'optional': [],
                'examples': [{'title': '%s《%s》' % (author, tune), 'author': author,
                              'text': [b5(l) for l in example]}],
                'facts': facts, 'source': key,
            })
        if articles:
            books[book].append((tune, articles))
    for (mode, count), n in id_groups.items():
        if n >= 2048:
            sys.exit('too many variants share mode %d and length %d for unique ids' % (mode, count))
    return books


# ---------------------------------------------------------------- repeated stanzas

def add_repeated_stanza_scores(books):
    """Adds, after each two-stanza form whose stanzas have the same score line for line
    (a 重頭 tune: same tones, same rhymes, the second stanza rhyming on with the first),
    a score of the first stanza alone with the double-tune option D: writing on it, the
    poet doubles it (or pastes the whole ci) and gets the form back.  A tune whose
    second stanza differs anywhere (浣溪沙's unrhymed fourth line, 釵頭鳳's change of
    rhyme) gets none.  Returns the number added."""
    used = collections.defaultdict(int)  # (mode, count) -> highest number taken
    for chapters in books.values():
        for _, articles in chapters:
            for a in articles:
                kind, mode, count, number = a['uid']
                used[(mode, count)] = max(used[(mode, count)], number)
    added = 0
    for chapters in books.values():
        for _, articles in chapters:
            for a in list(articles):
                text = a['text']
                if len(text) != 2 or text[0] != text[1] or a.get('options') != 'SOC1':
                    continue
                mode, count = a['uid'][1], a['facts']['count'] // 2
                used[(mode, count)] += 1
                tune, rest = a['title'].split('(', 1)
                articles.insert(articles.index(a) + 1, {
                    'title': '%s(%s,重頭)' % (tune, rest.rstrip(')')),
                    'uid': (1, mode, count, used[(mode, count)]), 'options': 'SOC1D',
                    'titlenote': a.get('titlenote', ''),
                    'description': '上下片句式、平仄、用韻全同（重頭）。本譜只列上片，可作雙調：'
                                   '寫作時選「雙調」或貼上全詞，即得下片。',
                    'text': [text[0]], 'optional': [], 'examples': a['examples'],
                })
                added += 1
    return added


# ---------------------------------------------------------------- self-check

def load_readings(data):
    """char -> set of (class, 部) from the recommended 平水韻 memberships."""
    path = os.path.join(data, 'pingshui', 'pingshui_merged.tsv')
    if not os.path.exists(path):
        return None
    readings = collections.defaultdict(set)
    for r in read_tsv(path):
        if r['rec'] != '1':
            continue
        cls = '平' if r['section'] in ('上平', '下平') else '仄'
        for bu in r['cilin_bu'].split('|'):
            readings[r['char']].add((cls, bu))
    return readings


def self_check(books, readings, problems):
    """Approximates the checker: every rhyme number's exemplar characters share a 部,
    and each rhyme character can take its tone class."""
    total = clean = 0
    for book, chapters in books.items():
        for tune, articles in chapters:
            for a in articles:
                total += 1
                chars = [c for line in a['examples'][0]['text'] for c in line
                         if c not in '，、。']
                glyphs = [g for line in a['text'] for g in line if g not in '，、。']
                if len(chars) != len(glyphs):
                    problems.append('%s: score and exemplar differ in length' % a['title'])
                    continue
                groups = collections.defaultdict(list)
                for ch, g in zip(chars, glyphs):
                    if g in LEVEL_RHYMES:
                        groups[LEVEL_RHYMES.index(g) + 1].append((ch, '平'))
                    elif g in OBLIQUE_RHYMES:
                        groups[OBLIQUE_RHYMES.index(g) + 1].append((ch, '仄'))
                bad = []
                for no, cells in groups.items():
                    sets = [{bu for _, bu in readings.get(ch, ())} for ch, _ in cells
                            if readings.get(ch)]
                    if sets and not set.intersection(*sets):
                        bad.append('rhyme %d %s' % (no, ''.join(ch for ch, _ in cells)))
                if bad:
                    a['selfcheck'] = '; '.join(bad)
                else:
                    clean += 1
    return total, clean


# ---------------------------------------------------------------- writing

def esc(text):
    return big5forms.xml_escape(text)


def write_article(out, a, indent):
    p = ' ' * indent
    attrs = 'title="%s" uniqueid="%d,%d,%d,%d" scoreoptions="%s"' % (
        (esc(a['title']),) + tuple(a['uid']) + (a['options'],))
    out.append('%s<article %s>' % (p, attrs))
    out.append('%s  <texttype>score</texttype>' % p)
    if a.get('titlenote'):
        out.append('%s  <titlenote>%s</titlenote>' % (p, esc(a['titlenote'])))
    if a.get('description'):
        out.append('%s  <description>%s</description>' % (p, esc(a['description'])))
    out.append('%s  <text>' % p)
    out.extend('%s    %s' % (p, esc(l)) for l in a['text'])
    out.append('%s  </text>' % p)
    for passage in a['optional']:
        out.append('%s  <optional>%s</optional>' % (p, esc(passage)))
    out.append('%s</article>' % p)
    for ex in a['examples']:
        out.append('%s<article title="%s">' % (p, esc(ex['title'])))
        out.append('%s  <texttype>poem</texttype>' % p)
        if ex.get('author'):
            out.append('%s  <author>%s</author>' % (p, esc(ex['author'])))
        out.append('%s  <text>' % p)
        out.extend('%s    %s' % (p, esc(l)) for l in ex['text'])
        out.append('%s  </text>' % p)
        out.append('%s</article>' % p)


LEGEND = ('譜號：－平聲　｜仄聲　＋可平可仄　┬宜平可仄　├宜仄可平　○平聲韻　●仄聲韻　'
          '１至７換押的平聲韻　Ａ至Ｇ換押的仄聲韻（同號須押同一韻部）　◎⊙疊韻，重複前一韻字　'
          '，句　、讀　。韻或段落完結。')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', default=os.path.join(REPO, '..', 'shared', 'data'))
    ap.add_argument('--out', default=os.path.join(REPO, 'data', 'books', 'score.pbx'))
    ap.add_argument('--examples', default=os.path.join(os.path.dirname(__file__), 'shi_examples.tsv'),
                    help='example poems for the regulated forms (form, qi, first-line rhyme, ...)')
    ap.add_argument('--report', help='write the list of variants the self-check flags here')
    args = ap.parse_args()
    b5 = Missing()
    problems = []

    examples = collections.defaultdict(list)
    if os.path.exists(args.examples):
        for r in read_tsv(args.examples):
            examples[(r['chapter'], r['qi'], r['first_line_rhymes'], r['ao'])].append({
                'title': '%s《%s》' % (r['author'], r['title']), 'author': r['author'],
                'text': r['text'].split('/')})
    readings = load_readings(args.data)
    shi = add_oblique_shi(args.data, build_shi(args.data, examples))
    ci = build_ci(args.data, b5, problems, readings)
    if readings is not None:
        total, clean = self_check(ci, readings, problems)
        print('self-check: %d of %d exemplars rhyme within their rhyme numbers' % (clean, total),
              file=sys.stderr)
    print('%d repeated-stanza scores with the double-tune option' % add_repeated_stanza_scores(ci),
          file=sys.stderr)

    out = ['<?xml version="1.0" encoding="big5" ?>', '<book>', '  <info>',
           '    <title>韻筆詞譜</title>',
           '    <scorebook>true</scorebook>',
           '    <description>近體詩各體格律，及《唐宋詞格律》、《欽定詞譜》所收詞調的全部體式。'
           '每一體後附例詞。' + LEGEND + '</description>',
           '    <copyright>格律據《欽定詞譜》（1715）及龍榆生《唐宋詞格律》整理，'
           '電子本取自 hulbji/couyun（MIT 授權）。例詞為唐宋舊作，屬公有領域。</copyright>',
           '  </info>', '  <contents>', '    <titleformat>title</titleformat>']
    out.append('    <part title="近體詩">')
    for chapter, articles in shi:
        out.append('      <chapter title="%s">' % chapter)
        for a in articles:
            write_article(out, a, 8)
        out.append('      </chapter>')
    out.append('    </part>')
    part_titles = {'唐宋詞格律': '唐宋詞格律（龍榆生）', '欽定詞譜': '欽定詞譜'}
    counts = collections.Counter()
    for book, chapters in ci.items():
        out.append('    <part title="%s">' % part_titles[book])
        for tune, articles in chapters:
            out.append('      <chapter title="%s">' % esc(tune))
            for a in articles:
                write_article(out, a, 8)
                counts[book] += 1
            out.append('      </chapter>')
        out.append('    </part>')
    out.append('  </contents>')
    # Contents: the automatic one (scores and examples) for reading, and one with the scores
    # alone for choosing a score to write on.
    out.append('  <tocs default="目錄" options="1">')
    out.append('    <toc title="選譜" options="2">')
    parts = [('近體詩', shi)] + [(part_titles[b], ci[b]) for b in ci]
    for part, chapters in parts:
        out.append('      <root title="%s">' % esc(part))
        for chapter, articles in chapters:
            out.append('        <root title="%s">' % esc(chapter))
            for a in articles:
                out.append('          <item title="%s" article="%s"/>' % (
                    esc(a['title']), esc('%s:%s:%s' % (part, chapter, a['title']))))
            out.append('        </root>')
        out.append('      </root>')
    out.append('    </toc>')
    out.append('  </tocs>')
    out.append('</book>')
    if b5.chars:
        sys.exit('characters without a Big5 form: %s' % ''.join(sorted(b5.chars)))
    big5forms.write_big5(args.out, '\n'.join(out) + '\n')
    if args.report:
        with open(args.report, 'w', encoding='utf-8') as f:
            for p in problems:
                f.write(p + '\n')
            for book, chapters in ci.items():
                for tune, articles in chapters:
                    for a in articles:
                        if a.get('selfcheck'):
                            f.write('%s\t%s\n' % (a['title'], a['selfcheck']))
    for p in problems:
        print('note:', p, file=sys.stderr)
    print('%s: %d regulated forms, %s' % (
        args.out, sum(len(a) for _, a in shi),
        ', '.join('%s %d variants in %d tunes' % (b, counts[b], len(ci[b])) for b in ci)),
        file=sys.stderr)


if __name__ == '__main__':
    main()
