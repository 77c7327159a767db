"""Map Unicode text onto characters that code page 950 (Big5) can hold.

Shared by the book converters in tools/ts300 and tools/scorebook.  Order of
attempts for a character outside cp950:
  1. our own table below (variant forms the corpora use, chosen by hand);
  2. OpenCC t2tw (Taiwan standard forms: 爲→為, 峯→峰, 羣→群 ...);
  3. OpenCC s2twp (simplified leftovers: 间→間);
  4. the Unihan variant tables of Debian's unicode-data (凴→憑, 朶→朵 ...).
A character that none of these maps is an error: the caller lists it and
stops, so a generated book never carries a lossy '?'.
"""

import functools
import subprocess

# Variant forms outside Big5 with the form a Big5 reader expects.
VARIANTS = {
    '爲': '為', '峯': '峰', '羣': '群', '牀': '床', '衆': '眾', '幺': '么',
    '着': '著', '藁': '槁', '竈': '灶', '昚': '慎', '眘': '慎', '袴': '褲',
    '嚱': '戲', '荆': '荊', '劒': '劍', '臯': '皋', '勅': '敕', '幷': '并',
    '醖': '醞', '徴': '徵', '疎': '疏', '敎': '教', '籢': '奩', '頮': '沬',
    '鞾': '靴', '輙': '輒', '鬬': '鬥', '徧': '遍', '肻': '肯', '録': '錄',
    '却': '卻', '蓚': '蓨', '啓': '啟', '畧': '略', '頴': '穎', '儁': '俊',
    '竝': '並', '凉': '涼', '卧': '臥', '説': '說', '眞': '真', '靑': '青',
    '絶': '絕', '尙': '尚', '鈎': '鉤', '为': '為', '吿': '告', '塡': '填',
    '敍': '敘', '淸': '清', '麽': '麼', '歴': '歷', '曁': '暨', '鷄': '雞',
    '稾': '稿', '皐': '皋', '鼈': '鱉', '檝': '楫', '綫': '線', '盌': '碗',
    '覩': '睹', '滙': '匯', '揔': '總', '踨': '蹤', '姸': '妍', '硏': '研',
    '衞': '衛', '僞': '偽', '潙': '溈', '蔿': '蒍', '緖': '緒', '郞': '郎',
    '卽': '即', '旣': '既', '槪': '概', '値': '值', '况': '況', '决': '決',
    '冲': '沖', '嘘': '噓', '偸': '偷', '兎': '兔',
    # Forms of the ci exemplars (詞譜) with no Big5 code point.
    '槅': '隔', '䔩': '簌', '潄': '漱', '媂': '娣', '撧': '撅', '墄': '砌',
    '黁': '馨', '鴂': '鴃', '尫': '尪', '頳': '赬', '鷀': '鶿', '倸': '睬',
    '涙': '淚', '牗': '牖', '籞': '禦', '攺': '改', '鞴': '備', '葓': '葒',
    '晧': '皓', '屛': '屏', '孏': '懶', '髴': '彿', '顇': '悴', '暦': '曆',
    '䆉': '罷', '稏': '亞', '夐': '迥', '苐': '第', '楡': '榆', '琗': '碎',
    '巵': '卮', '䪗': '鞋', '鵾': '鶤', '渏': '漪', '顔': '顏', '寛': '寬',
    '巓': '巔', '閲': '閱', '甁': '瓶', '灔': '灩', '崈': '崇', '裪': '綯',
    '榘': '矩', '癯': '臞',
}


def _opencc(config, text):
    try:
        out = subprocess.run(['opencc', '-c', config], input=text.encode('utf-8'),
                             capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return text
    return out.decode('utf-8').rstrip('\n')


def encodable(ch):
    try:
        ch.encode('cp950')
        return True
    except UnicodeEncodeError:
        return False


UNIHAN_VARIANTS = '/usr/share/unicode/Unihan_Variants.txt.bz2'
UNIHAN_FIELDS = ('kZVariant', 'kSemanticVariant', 'kSpecializedSemanticVariant',
                 'kCompatibilityVariant', 'kTraditionalVariant')


@functools.lru_cache(maxsize=None)
def _unihan():
    import bz2
    table = {}
    try:
        with bz2.open(UNIHAN_VARIANTS, 'rt', encoding='utf-8') as f:
            for line in f:
                if line.startswith('#') or not line.strip():
                    continue
                cp, field, value = line.rstrip('\n').split('\t')
                if field not in UNIHAN_FIELDS:
                    continue
                ch = chr(int(cp[2:], 16))
                for v in value.split():
                    table.setdefault(ch, []).append(
                        (UNIHAN_FIELDS.index(field), chr(int(v.split('<')[0][2:], 16))))
    except OSError:
        pass
    return {k: [c for _, c in sorted(v)] for k, v in table.items()}


@functools.lru_cache(maxsize=None)
def big5_char(ch):
    """The Big5 form of one character, or None when there is none."""
    if encodable(ch):
        return ch
    cand = VARIANTS.get(ch)
    if cand and encodable(cand):
        return cand
    for config in ('t2tw.json', 's2twp.json'):
        cand = _opencc(config, ch)
        if len(cand) == 1 and encodable(cand):
            return cand
    for cand in _unihan().get(ch, []):
        if encodable(cand):
            return cand
    return None


def to_big5_text(text, missing):
    """Maps every character of text; unmappable ones are added to missing."""
    out = []
    for ch in text:
        b = big5_char(ch)
        if b is None:
            missing.add(ch)
            b = ch
        out.append(b)
    return ''.join(out)


def xml_escape(text):
    return (text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
            .replace('"', '&quot;'))


def write_big5(path, text):
    """Writes text as cp950 through a temporary file renamed into place."""
    import os
    data = text.encode('cp950')  # raises on any character left unmapped
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)
