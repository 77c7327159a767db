#!/usr/bin/env python3
"""Builds data/pingshui.txt, the project's Pingshui rhyme table.

Run by hand when the table is to be refreshed (the build does not need it):

    python3 tools/pingshui/build_pingshui.py /path/to/shared/data > data/pingshui.txt

Input: the merged membership table (pingshui/pingshui_merged.tsv), which
carries, for every (character, group), whether the Wikisource table (W), the
couyun table (C) or the Guangyun derivation (G) has it, and which half of a
split group it belongs to.

Rules:
  * a character takes its groups from Wikisource when it is there, else from
    couyun, else from Guangyun (the `rec` column);
  * a membership that Wikisource lacks but couyun and Guangyun both attest is
    added as well: the Wikisource page leaves out some well-known readings
    (先 is missing from 下平一先, 嘆 from 去聲十五翰), and a poet who uses
    them must not be told the character is wrong;
  * the half of a split group comes from couyun's half lists, else from the
    Guangyun rule (both already in `subgroup`); the rows the sources leave
    undecided are settled by the JUDGED table below (by the reading the
    character has in that group: -ai/-ei/-uei versus -a/-ua, 元 versus 魂痕);
  * known slips are removed (REMOVED);
  * a few readings that only one source has, or none, are added (ADDED) where the
    poems show them in use; each entry says why.

Output: UTF-8, one line per Big5 hanzi, in Big5 code order:
    character<TAB>sub-group[,sub-group...]
sub-groups 1..115 ascending.
"""
import csv
import sys
from collections import defaultdict

# (character, section + name) -> sub-group, for the rows no source decides.
JUDGED = {
    # 上平九佳: 9 = 佳 皆 (-ai), 10 = 娃 蛙 (-a, -ua)
    ("叉", "上平九佳"): 10, ("查", "上平九佳"): 10, ("扠", "上平九佳"): 10,
    ("咼", "上平九佳"): 10, ("洼", "上平九佳"): 10, ("喎", "上平九佳"): 10,
    ("絓", "上平九佳"): 10, ("腡", "上平九佳"): 10, ("茈", "上平九佳"): 9,
    ("郫", "上平九佳"): 9,
    # 去聲十卦: 75 = 懈 賣 (-ai), 76 = 卦 話 (-a, -ua)
    ("扒", "去聲十卦"): 76, ("杈", "去聲十卦"): 76, ("孈", "去聲十卦"): 76,
    ("汛", "去聲十卦"): 75, ("劾", "去聲十卦"): 75, ("差", "去聲十卦"): 75,
    ("揩", "去聲十卦"): 75, ("塊", "去聲十卦"): 75, ("煞", "去聲十卦"): 75,
    ("洒", "去聲十卦"): 75, ("砎", "去聲十卦"): 75, ("啐", "去聲十卦"): 75,
    ("欸", "去聲十卦"): 75, ("嗌", "去聲十卦"): 75, ("搤", "去聲十卦"): 75,
    ("韎", "去聲十卦"): 75, ("艐", "去聲十卦"): 75, ("澮", "去聲十卦"): 75,
    ("糒", "去聲十卦"): 75, ("瞶", "去聲十卦"): 75, ("薢", "去聲十卦"): 75,
    # 去聲九泰: 73 = -uei, 74 = -ai
    ("沬", "去聲九泰"): 73, ("賚", "去聲九泰"): 74,
    # 去聲十一隊: 77 = 隊 廢 (-ei, -uei), 78 = 代 (-ai)
    ("拔", "去聲十一隊"): 77, ("柿", "去聲十一隊"): 77, ("秣", "去聲十一隊"): 77,
    ("筏", "去聲十一隊"): 77, ("類", "去聲十一隊"): 77,
    # 上平十灰: 11 = 灰 (-uei), 12 = 咍 (-ai)
    ("追", "上平十灰"): 11, ("壘", "上平十灰"): 11, ("掊", "上平十灰"): 11,
    ("鎧", "上平十灰"): 12,
    # 上聲十賄: 43 = 賄, 44 = 海
    ("塊", "上聲十賄"): 43, ("痿", "上聲十賄"): 43, ("痗", "上聲十賄"): 43,
    ("椳", "上聲十賄"): 43, ("瘰", "上聲十賄"): 43, ("閡", "上聲十賄"): 44,
    ("胲", "上聲十賄"): 44, ("僾", "上聲十賄"): 44, ("靆", "上聲十賄"): 44,
    ("靉", "上聲十賄"): 44,
    # 上平十三元: 15 = 魂 痕, 16 = 元
    ("圈", "上平十三元"): 16, ("騫", "上平十三元"): 16, ("蹇", "上平十三元"): 16,
    # 上聲十三阮: 47 = 混 很, 48 = 阮
    ("晅", "上聲十三阮"): 48, ("僊", "上聲十三阮"): 48, ("犍", "上聲十三阮"): 48,
    ("甗", "上聲十三阮"): 48, ("腯", "上聲十三阮"): 47,
    # 去聲十四願: 81 = 慁 恨, 82 = 願
    ("鍵", "去聲十四願"): 82, ("瑗", "去聲十四願"): 82, ("腯", "去聲十四願"): 81,
}

# Memberships that are slips of a source (character, section + name).
REMOVED = {
    ("佳", "上平四支"), ("乖", "上平四支"), ("北", "入聲八黠"),
    # couyun merged these with their traditional partners' readings
    ("干", "去聲十五翰"), ("只", "入聲十一陌"), ("斗", "去聲二十六宥"),
    ("几", "上平五微"), ("几", "上聲五尾"), ("几", "去聲四寘"),
    ("征", "下平十蒸"), ("准", "入聲九屑"),
    ("冲", "上平二冬"), ("冲", "去聲二宋"), ("冲", "上聲二腫"),
    # 國 is a 德 rhyme character (十三職); the Wikisource 一屋 entry is a slip
    ("國", "入聲一屋"),
}

# Memberships added by judgement (character, section + name), with the reason.  Each is
# a reading poets use that the recommended sources leave out; without it a writer who
# uses the word correctly would be told the character is wrong.
ADDED = {
    # 憑 "lean on" is the same word as 凭, which 廣韻 has also under 證 (皮證切, 依几也);
    # ci writers put 憑欄 / 憑高 in oblique positions throughout.
    ("憑", "去聲二十五徑"): "凭 皮證切",
    # 祇 "only" (= 衹, 秖) is oblique in ci; couyun gives all three forms 四質, and
    # the tables already have it for 衹 and 秖.
    ("祇", "入聲四質"): "couyun, as 衹 秖",
    # the prefix 阿 (阿嬌, 阿母) is entering and 阿那 (婀娜) rising; both are in
    # couyun and in oblique positions of ci.
    ("阿", "入聲一屋"): "couyun",
    ("阿", "上聲二十哿"): "couyun",
    # 知 read as 智; couyun has it.
    ("知", "去聲四寘"): "couyun",
    # 茆 is 茅 (a thatch); level in couyun.
    ("茆", "下平三肴"): "couyun",
    # 累累 (= 纍纍) is level, as in 累累枯冢.
    ("累", "上平四支"): "couyun",
    # 攛掇 is level.
    ("攛", "上平十四寒"): "couyun",
    # 判 "to give oneself up to" is level (普官切, pān) in 杜甫's 先判一飲醉如泥 and
    # 判 in that sense throughout Tang verse; couyun has it under 十四寒.
    ("判", "上平十四寒"): "couyun",
}

# The database keeps at most five sub-groups per character.
MAX_GROUPS = 5


def big5_key(ch):
    try:
        b = ch.encode("cp950")
    except UnicodeEncodeError:
        return None
    if len(b) != 2:
        return None
    lead, trail = b[0], b[1]
    hanzi = (0xA4 <= lead <= 0xC5 or 0xC9 <= lead <= 0xF8 or (lead == 0xC6 and trail < 0x7F)
             or (lead == 0xF9 and trail <= 0xDC))
    return (lead << 8 | trail) if hanzi else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "../shared/data"
    groups = defaultdict(set)
    support = {}
    undecided = []
    group_subgroups = {}
    with open(root + "/pingshui/pingshui_groups.tsv", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            group_subgroups[row["section"] + row["name"]] = [
                int(sub) for sub in row["subgroup_ids"].split("|")]
    merged_subgroups = {}
    with open(root + "/pingshui/pingshui_merged.tsv", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if "|" not in row["subgroup"]:
                merged_subgroups[(row["char"], row["section"] + row["name"])] = [int(row["subgroup"])]
            attested_twice = row["C"] == "1" and row["G"] == "1"
            if row["rec"] != "1" and not attested_twice:
                continue
            ch = row["char"]
            if big5_key(ch) is None:
                continue
            name = row["section"] + row["name"]
            if (ch, name) in REMOVED:
                continue
            if row["cilin_basis"] == "?":
                if (ch, name) not in JUDGED:
                    undecided.append((ch, name))
                    continue
                subs = [JUDGED[(ch, name)]]
            else:
                subs = [int(sub) for sub in row["subgroup"].split("|")]
            for sub in subs:
                groups[ch].add(sub)
                support[(ch, sub)] = int(row["W"]) + int(row["C"]) + int(row["G"])
    for (ch, name), why in ADDED.items():
        sub = merged_subgroups.get((ch, name)) or group_subgroups[name]
        if len(sub) != 1:
            raise SystemExit("added membership without one sub-group: %s %s" % (ch, name))
        groups[ch].add(sub[0])
        support[(ch, sub[0])] = 1
    for ch, name in undecided:
        print("undecided, left out:", ch, name, file=sys.stderr)
    out = sys.stdout
    out.write("# 韻筆 Pingshui table: character<TAB>sub-groups 1..115 (split groups by 詞林正韻)\n")
    out.write("# Generated by tools/pingshui/build_pingshui.py; sources credited in data/NOTICE.\n")
    for ch in sorted(groups, key=big5_key):
        subs = sorted(groups[ch])
        if len(subs) > MAX_GROUPS:
            # keep the memberships most sources attest
            subs = sorted(sorted(subs, key=lambda g: -support[(ch, g)])[:MAX_GROUPS])
            print("more than five groups, kept", ch, subs, file=sys.stderr)
        out.write(ch + "\t" + ",".join(str(s) for s in subs) + "\n")
    print(len(groups), "characters", file=sys.stderr)


if __name__ == "__main__":
    main()
