#!/usr/bin/env python3
"""Checks the bundled books against the checker and writes data/check_report.md.

  * every ci variant's own exemplar (the example article after it in the score book) is
    checked against that variant under 詞韻:
        yunbi-cli check --book BOOK --score TITLE --system ciyun --json -
  * every regulated poem of 唐詩三百首 (parts 五言絕句, 七言絕句, 五言律詩, 七言律詩) is
    checked against its best-fitting score under 平水韻:
        yunbi-cli check --book BOOK --system pingshui --json -
The checker exits 0 when no cell is wrong, 1 when some are, 2 on bad input.  Wrong cells
are explained with the 平水韻 / 詞林正韻 tables of the shared data folder when it is there.

Inputs: data/books/score.pbx and data/books/ts300.pbx (the sources the build packs), the
packed score book (default build/bin/score.pbz), ../shared/data/pingshui/pingshui_merged.tsv.

    python3 tools/scorebook/validate.py [--cli build/bin/yunbi-cli] [--book build/bin/score.pbz]
"""

import argparse
import collections
import concurrent.futures
import csv
import json
import os
import re
import subprocess
import sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
REGULATED = ('五言絕句', '七言絕句', '五言律詩', '七言律詩')
WRONG = {3: '聲調不合', 4: '未疊前韻', 5: '與定字不符', 6: '不押韻'}
KNOWN_AO = ('《登黃鶴樓》', '《黃鶴樓》')  # well-known 拗體
# Our reading of each regulated 唐詩三百首 poem the checker does not pass: title, then
# what a reader of 王力《詩詞格律》 says of its faults (one line).
REVIEW = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'shi_review.tsv')


def load_review(path=REVIEW):
    review = {}
    if os.path.exists(path):
        for line in open(path, encoding='utf-8'):
            line = line.rstrip('\n')
            if line and not line.startswith('#') and '\t' in line:
                title, reason = line.split('\t', 1)
                review[title] = reason
    return review


def articles(path):
    """(part, chapter, article index, attributes, texttype, author, lines) of a book XML."""
    text = open(path, encoding='cp950').read()
    out = []
    for part in re.finditer(r'<part title="([^"]*)">(.*?)</part>', text, re.S):
        for chap in re.finditer(r'<chapter title="([^"]*)">(.*?)</chapter>', part.group(2), re.S):
            for i, art in enumerate(re.finditer(r'<article ([^>]*)>(.*?)</article>',
                                                chap.group(2), re.S)):
                attrs = dict(re.findall(r'(\w+)="([^"]*)"', art.group(1)))
                body = art.group(2)
                tt = re.search(r'<texttype>(.*?)</texttype>', body)
                au = re.search(r'<author>(.*?)</author>', body)
                t = re.search(r'<text>(.*?)</text>', body, re.S)
                lines = [l.strip() for l in re.sub(r'<[^>]*>', '', t.group(1)).split('\n')
                         if l.strip()] if t else []
                out.append((part.group(1), chap.group(1), i, attrs, tt.group(1) if tt else '',
                            au.group(1) if au else chap.group(1), lines))
    return out


def unescape(s):
    return (s.replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"')
            .replace('&amp;', '&'))


def load_ours():
    """char -> the sub-groups of our own table, data/pingshui.txt."""
    ours = collections.defaultdict(set)
    with open(os.path.join(REPO, 'data', 'pingshui.txt'), encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or '\t' not in line:
                continue
            ch, subs = line.rstrip('\n').split('\t')
            ours[ch] = {int(x) for x in subs.split(',')}
    return ours


def load_tables(data):
    """char -> list of (class 平/仄, 平水韻 group name, 詞林正韻 部, in our table) rows, one
    for each membership any shared source records."""
    path = os.path.join(data, 'pingshui', 'pingshui_merged.tsv')
    ours = load_ours()
    table = collections.defaultdict(list)
    if os.path.exists(path):
        with open(path, encoding='utf-8', newline='') as f:
            for r in csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE):
                cls = '平' if r['section'] in ('上平', '下平') else '仄'
                subs = {int(x) for x in r['subgroup'].split('|')}
                table[r['char']].append((cls, r['section'] + r['name'], r['cilin_bu'],
                                         bool(subs & ours.get(r['char'], set()))))
    return table


def run_check(cli, book, text, system, score=None):
    cmd = [cli, 'check', '--book', book, '--system', system, '--json']
    if score:
        cmd += ['--score', score]
    cmd.append('-')
    try:
        p = subprocess.run(cmd, input=text.encode('utf-8'), capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return 2, None, 'timeout'
    try:
        result = json.loads(p.stdout.decode('utf-8')) if p.stdout.strip() else None
    except ValueError:
        result = None
    return p.returncode, result, p.stderr.decode('utf-8', 'replace').strip()


LEVEL_CODES = {13, 16, 17, 18, 19} | set(range(20, 28))
OBLIQUE_CODES = {14, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41, 50} | set(range(42, 50))


def rhyme_number(code):
    if code in (20, 42, 30, 32, 35, 40, 52, 53, 57):
        return 1
    if 21 <= code <= 27:
        return code - 19
    if 43 <= code <= 49:
        return code - 41
    return 0


def explain(result, table, ci):
    """Short reasons for the wrong cells of one check result."""
    cells = result.get('cells', []) if result else []
    rhymes = result.get('rhymes', []) if result else []
    wrong = [c for c in cells if c.get('status') in WRONG or c.get('rule') == 'rare_reading']
    tone_wrong = sum(1 for c in wrong if c['status'] == 3)
    reasons = []
    for c in wrong:
        ch, code = c.get('char', ''), c.get('symbol', 0)
        rows = table.get(ch, [])
        used = [r for r in rows if r[3]]
        why = ''
        if c.get('rule') == 'rare_reading':
            pass
        elif c['status'] == 3:
            need = '平' if code in LEVEL_CODES else '仄' if code in OBLIQUE_CODES else ''
            if need == '平' and used and all(r[1].startswith('入聲') for r in used):
                why = '入聲字用在平聲位置（入派三聲）'
            elif need and any(r[0] == need for r in rows) and not any(r[0] == need for r in used):
                why = '字庫缺%s聲讀音（%s）' % (need, '、'.join(r[1] for r in rows if r[0] == need))
            elif tone_wrong >= 3:
                why = ('多處平仄不合，來源的譜與例詞可能錯位' if ci else '')
            elif need:
                why = ('例詞此字不合%s聲，來源的譜在此未標可平可仄' % need if ci
                       else '此字不合%s聲' % need)
        elif c['status'] == 6:
            no = rhyme_number(code)
            group = rhymes[no][1] if ci and 0 < no < len(rhymes) else 0
            bus = sorted({r[2] for r in used if r[2]})
            if ci and group:
                bu = group if group > 0 else 14 - group
                why = '鄰部通押：此字在第%s部，本韻為第%d部' % ('、'.join(bus) or '?', bu)
            elif not ci:
                why = '出韻（%s）' % '、'.join(sorted({r[1] for r in used}))
        if c.get('rule_text'):
            # The checker names the rule itself; the tables add where the data stands.
            if not ci:
                why = ''
            reasons.append('%s：%s%s' % (ch, c['rule_text'].rstrip('。'),
                                         '（%s）' % why if why else ''))
        else:
            reasons.append('%s%s%s' % (ch, WRONG[c['status']], '，' + why if why else ''))
    counts = result.get('counts', {}) if result else {}
    if counts.get('empty_character_cells'):
        reasons.append('未填之字 %d' % counts['empty_character_cells'])
    if counts.get('left_over'):
        reasons.append('多出之字 %d' % counts['left_over'])
    return '；'.join(reasons)


def neighbour_bu(result):
    """True when the result has a rhyme across neighbouring 部 (a fault only under --strict)."""
    return any(c.get('rule') == 'neighbour_bu' for c in (result or {}).get('cells', []))


def accepted(result):
    """The cells the checker accepted by a named rule (拗而能救, 首句用鄰韻 ...); a 多音
    character its word settles (依詞定讀) breaks no rule and is not listed."""
    return '；'.join('%s：%s' % (c.get('char', ''), c.get('rule_name', ''))
                    for c in (result or {}).get('cells', [])
                    if c.get('rule') and c.get('rule') != 'word_reading'
                    and c.get('status') not in WRONG)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--cli', default=os.path.join(REPO, 'build', 'bin', 'yunbi-cli'))
    ap.add_argument('--book', default=None, help='score book (default: score.pbz beside the cli)')
    ap.add_argument('--data', default=os.path.join(REPO, '..', 'shared', 'data'))
    ap.add_argument('--out', default=os.path.join(REPO, 'data', 'check_report.md'))
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--save', help='also keep the raw check results in this JSON file')
    ap.add_argument('--load', help='write the report from results saved with --save')
    args = ap.parse_args()
    if args.load:
        with open(args.load, encoding='utf-8') as f:
            saved = json.load(f)
        args.cli, book = saved['cli'], saved['book']
        write_report(args, book, load_tables(args.data),
                     [(tuple(job), code, result, err) for job, code, result, err in saved['results']])
        return
    book = args.book or os.path.join(os.path.dirname(os.path.abspath(args.cli)), 'score.pbz')
    if not os.path.exists(args.cli):
        sys.exit('no %s: build yunbi-cli first' % args.cli)
    probe = subprocess.run([args.cli, 'check'], capture_output=True)
    if b'unknown command' in probe.stdout + probe.stderr or \
            '沒有「check」這個命令'.encode('utf-8') in probe.stderr:
        sys.exit('yunbi-cli has no check command yet')
    if not os.path.exists(book):
        sys.exit('no score book %s' % book)
    table = load_tables(args.data)

    # Ci: each score of kind 1 with the example that follows it.
    jobs = []
    score_arts = articles(os.path.join(REPO, 'data', 'books', 'score.pbx'))
    for k, (part, chap, i, attrs, tt, author, lines) in enumerate(score_arts):
        uid = attrs.get('uniqueid', '')
        if tt != 'score' or not uid.startswith('1,'):
            continue
        nxt = score_arts[k + 1] if k + 1 < len(score_arts) else None
        if not nxt or nxt[4] == 'score' or nxt[1] != chap:
            continue
        jobs.append(('ci', part, unescape(attrs['title']), '\n'.join(nxt[6]), 'ciyun'))
    poems = [a for a in articles(os.path.join(REPO, 'data', 'books', 'ts300.pbx'))
             if a[0] in REGULATED]
    for part, chap, i, attrs, tt, author, lines in poems:
        jobs.append(('shi', part, '%s《%s》' % (author, unescape(attrs['title'])),
                     '\n'.join(lines), 'pingshui'))

    def work(job):
        kind, part, title, text, system = job
        code, result, err = run_check(args.cli, book, text, system,
                                      title if kind == 'ci' else None)
        return job, code, result, err

    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for n, r in enumerate(pool.map(work, jobs), 1):
            results.append(r)
            if n % 200 == 0:
                print('%d of %d checked' % (n, len(jobs)), file=sys.stderr)
    if args.save:
        with open(args.save, 'w', encoding='utf-8') as f:
            json.dump({'cli': args.cli, 'book': book, 'results': results}, f, ensure_ascii=False)
    write_report(args, book, table, results)


def write_report(args, book, table, results):
    stats = collections.Counter()
    rows = collections.defaultdict(list)
    notes = []
    for (kind, part, title, text, system), code, result, err in results:
        stats[(kind, 'all')] += 1
        if code == 0:
            stats[(kind, 'clean')] += 1
            if neighbour_bu(result):
                stats[(kind, 'neighbour')] += 1
            elif kind == 'shi' and accepted(result):
                notes.append((part, title, result.get('score', {}).get('title', ''),
                              accepted(result)))
            continue
        if code != 1 or not result:
            rows[kind].append((part, title, '', '檢查失敗：%s' % (err or 'exit %d' % code)))
            continue
        fit = result.get('score', {}).get('title', '')
        why = explain(result, table, kind == 'ci')
        if kind == 'shi':
            verses = [v for v in re.split('[，。？！；：\n]', text) if v]
            ends = [v[-1] for v in verses[1::2]]
            oblique = all(table.get(ch) and all(r[0] == '仄' for r in table[ch] if r[3])
                          for ch in ends)
            if any(t in title for t in KNOWN_AO):
                why = '著名拗體；' + why
            elif ends and oblique:
                why = '押仄韻，唐人多作古絕，不拘粘對；' + why
                stats[('shi', 'gujue')] += 1
        rows[kind].append((part, title, fit, why))

    def pct(kind):
        a, c = stats[(kind, 'all')], stats[(kind, 'clean')]
        return '%d / %d（%.1f%%）' % (c, a, 100.0 * c / a if a else 0)

    out = ['# 內附書籍檢查報告', '',
           '由 `tools/scorebook/validate.py` 產生：以 `yunbi-cli check` 檢查詞譜每一體的例詞'
           '（詞韻，對照該體），及《唐詩三百首》全部五絕、七絕、五律、七律（平水韻，對照最合的譜）。', '',
           '| 項目 | 無錯字 |', '|---|---|',
           '| 詞譜例詞 | %s |' % pct('ci'),
           '| 詞譜例詞，嚴格檢查（鄰部通押也算錯，`--strict`） | %d / %d |' % (
               stats[('ci', 'clean')] - stats[('ci', 'neighbour')], stats[('ci', 'all')]),
           '| 唐詩三百首近體詩 | %s |' % pct('shi'),
           '| 唐詩三百首近體詩，不計押仄韻的古絕 | %d / %d |' % (
               stats[('shi', 'clean')], stats[('shi', 'all')] - stats[('shi', 'gujue')]), '',
           '檢查程式：`%s`；詞譜：`%s`。' % (os.path.relpath(args.cli, REPO), os.path.relpath(book, REPO)), '',
           '原因說明：每個錯字的說明是檢查程式自己指出的規則（平仄不合、失粘、失對、孤平、三平尾、'
           '拗而不救、出韻、韻腳相持……）。「鄰部通押」是詞人押了詞林正韻相鄰的韻部（灰咍、真庚侵、'
           '元寒覃、入聲各部），宋詞常見，預設不算錯，嚴格檢查時才算；「字庫缺某聲讀音」是共用資料中有該讀音而我們的韻表未收；'
           '「譜與例詞不對應」是來源的譜與例詞錯位；「入派三聲」是入聲字作平聲用；'
           '「出韻」列出該字在平水韻中的韻目。唐詩三百首中押仄韻的絕句多是古絕，照仄韻近體檢查；'
           '拗句須本句或對句相救，救了的不算錯（拗而能救），不救的算錯；首句用鄰韻不算錯；'
           '失粘、失對、三平尾、孤平是唐人也有的破格，照格律判為不合。', '']
    rows['shi-notes'] = notes
    review = load_review()
    for kind, head in (('ci', '## 未通過的詞譜例詞'), ('shi', '## 未通過的唐詩三百首近體詩'),
                       ('shi-notes', '## 通過但有拗救或鄰韻的唐詩三百首近體詩')):
        out += [head, '']
        if kind == 'shi':
            out += ['末欄是審讀：照王力《詩詞格律》看這些錯處是否成立（`tools/scorebook/shi_review.tsv`）；'
                    '「未審」是新出現、尚待審讀的。', '',
                    '| 卷 | 篇 | 對照的譜 | 錯字及原因 | 審讀 |', '|---|---|---|---|---|']
        else:
            out += ['| 卷 | 篇 | 對照的譜 | 錯字及原因 |', '|---|---|---|---|']
        for part, title, fit, why in rows[kind]:
            cells = [part, title, fit, why.replace('|', '／')]
            if kind == 'shi':
                cells.append(review.get(title, '未審').replace('|', '／'))
            out.append('| %s |' % ' | '.join(cells))
        out.append('')
    tmp = args.out + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))
    os.replace(tmp, args.out)
    print('ci %s, shi %s -> %s' % (pct('ci'), pct('shi'), args.out), file=sys.stderr)


if __name__ == '__main__':
    main()
