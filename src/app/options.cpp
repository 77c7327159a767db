/*
 * Reads and writes the settings INI through IniFile, resolves font lists and folders, and keeps
 * the recent-book list. Settings are spread over the Main, RecentBook, IME and BBCode sections
 * plus one section per theme. The per-theme fields are named by the kTheme tables, which
 * ReadThemeSection, WriteThemeSection and CopyThemeFields all walk, so a field added to a table is
 * read, written and copied together. A full load resolves the folders before the theme section
 * name, since that name is taken relative to the theme folder. Both load paths end by resolving
 * the three font families.
 */
#include "app/options.h"

#include <algorithm>
#include <string_view>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"
#include "scores/check_rules.h"
#include "scores/check_tone_mask.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::app {

// The Debian fonts come first, then the classic Windows faces, so that a machine
// with either set finds a face. Settings text is Big5 like all core text.
const std::string& DefaultTitleFonts() {
    // Converted to Big5 once, on the first call. Entries are separated by ';', and the spaces
    // after some semicolons are removed because ResolveFontList trims each entry.
    static const std::string fonts = Utf8ToBig5(
        "AR PL UKai TW;AR PL UKai CN;標楷體;華康墨字體 Std W9;華康標楷體 Std W5;華康圓體 Std W7;"
        "華康正顏楷體 Std W7;華康行書體 Std W5;華康行楷體 Std W5;華康文徵明體 Std W4;"
        "華康魏碑體 Std W7;華康新篆體 Std W5;華康古印體 Std W5;華康隸書體 Std W7;華康黑體 Std W9");
    return fonts;
}
const std::string& DefaultSystemFonts() {
    static const std::string fonts = Utf8ToBig5(
        "AR PL UMing TW;AR PL UMing CN;細明體; 新細明體; PMingLiU; MingLiU; Simsun; NSimSun");
    return fonts;
}
const std::string& DefaultTextFonts() {
    static const std::string fonts = Utf8ToBig5(
        "AR PL UKai TW;AR PL UMing TW;細明體; 新細明體; PMingLiU; MingLiU; Simsun; NSimSun");
    return fonts;
}

namespace {

constexpr const char* kMain = "Main";
constexpr const char* kRecent = "RecentBook";
constexpr const char* kIme = "IME";
constexpr const char* kBBCode = "BBCode";
// Names the built-in theme both as a `Theme` value and as its section name.
constexpr const char* kBuiltIn = "DEFAULTTHEME";

// When `deleteWhenDefault` is true, saving removes the key if the field equals a
// default-constructed TOptions; otherwise the key is always written.
struct BoolKey {
    const char* key;
    bool TOptions::*field;
    bool deleteWhenDefault;
};

// The key strings must stay exactly as the file spells them, or the stored values are no longer
// found.
const BoolKey kMainBools[] = {
    {"ShowSoundPS", &TOptions::ShowSoundPS, false},
    {"ShowSoundPY", &TOptions::ShowSoundPY, false},
    {"ShowSoundCT", &TOptions::ShowSoundCT, false},
    {"ShowNote", &TOptions::ShowNote, false},
    {"ShowHidable", &TOptions::ShowHidable, false},
    {"AutoShowNote", &TOptions::AutoShowNote, false},
    {"AllowBackGroundMusic", &TOptions::AllowBackGroundMusic, false},
    {"AutoPlayMusic", &TOptions::AutoPlayMusic, false},
    {"AllowScripts", &TOptions::AllowScripts, false},
    {"MouseWheelUnderMouse", &TOptions::MouseWheelUnderMouse, false},
    {"AllowAntiFlicker", &TOptions::AllowAntiFlicker, false},
    {"MergeImage", &TOptions::MergeImage, false},
    {"RemindChineseConvert", &TOptions::RemindChineseConvert, true},
    {"PasteChineseConversion", &TOptions::PasteChineseConversion, true},
    {"TreeviewAutoExpand", &TOptions::TreeviewAutoExpand, true},
    {"ShowCantoneseDetail", &TOptions::ShowCantoneseDetail, true},
    {"ShowPingyinDetail", &TOptions::ShowPingyinDetail, true},
    {"SynchronizeTOC", &TOptions::SynchronizeTOC, true},
    {"SearchAutoGoto", &TOptions::SearchAutoGoto, true},
    {"StrictRhymeCheck", &TOptions::StrictRhymeCheck, true},
    {"SaveBookPosiotion", &TOptions::SaveBookPosiotion, false},
    {"ShowVagueChar", &TOptions::ShowVagueChar, false},
    {"AutoApplyChange", &TOptions::AutoApplyChange, false},
};

const BoolKey kThemeBools[] = {
    {"UseNoteFont", &TOptions::UseNoteFont, false},
    {"UseHighlightFont", &TOptions::UseHighlightFont, false},
    {"HintMsgFirst", &TOptions::HintMsgFirst, false},
    {"HintMsgEditor", &TOptions::HintMsgEditor, false},
    {"RemoveFontInternalLeading", &TOptions::RemoveFontInternalLeading, true},
    {"StayOntop", &TOptions::StayOntop, true},
    {"Taskbar", &TOptions::Taskbar, true},
};

// `maximum` bounds what ReadByte accepts. RhymeSystem allows 0 to 6, one value for each of the
// seven systems, and 255 accepts any byte.
struct ByteKey {
    const char* key;
    uint8_t TOptions::*field;
    uint8_t maximum;
};
const ByteKey kMainBytes[] = {
    {"RhymeSystem", &TOptions::RhymeSystem, 6},
    {"CodeCharSet", &TOptions::CodeCharSet, 255},
    {"PingyinMethod", &TOptions::PingyinMethod, 255},
    {"CantoneseMethod", &TOptions::CantoneseMethod, 255},
};

// A Tri is stored as 1, 0 or -1, held in memory as 1, 2 or 3, and 0 means the key is absent.
struct TriKey {
    const char* key;
    Tri TOptions::*field;
};
const TriKey kThemeTris[] = {
    {"SysScoreFirst", &TOptions::SysScoreFirst},
    {"SysDoubleLine", &TOptions::SysDoubleLine},
    {"SysGridLine", &TOptions::SysGridLine},
};

struct StringKey {
    const char* key;
    std::string TOptions::*field;
};
const StringKey kThemeStrings[] = {
    {"BackgroundImage", &TOptions::BackgroundImage},
    {"TitleFont", &TOptions::TitleFont},
    {"TextFont", &TOptions::TextFont},
    {"SystemFont", &TOptions::SystemFont},
};

Tri ReadTri(const IniFile& ini, const std::string& section, const char* key, Tri current) {
    // A missing or blank key gives 0 whatever `current` is.
    if (!ini.HasKey(section, key) || TrimBig5(ini.ReadString(section, key, "")).empty()) return 0;
    // The fallback is `current` in file form, so a read that returns its fallback keeps 1 or 3. A
    // current 0 or 2 comes back as 2.
    int32_t stored = current == 0 ? 0 : current == 2 ? 0 : current == 3 ? -1 : 1;
    int32_t value = ini.ReadInteger(section, key, stored);
    // For example, -5 gives 3, 0 gives 2 and 7 gives 1.
    if (value < 0) return 3;
    return value == 0 ? 2 : 1;
}

void WriteTri(IniFile& ini, const std::string& section, const char* key, Tri value) {
    switch (value) {
        case 1:
            ini.WriteInteger(section, key, 1);
            break;
        case 2:
            ini.WriteInteger(section, key, 0);
            break;
        case 3:
            ini.WriteInteger(section, key, -1);
            break;
        // A value of 0 or any other unknown value deletes the key, so the next read gives 0.
        default:
            ini.DeleteKey(section, key);
            break;
    }
}

uint8_t ReadByte(const IniFile& ini, const std::string& section, const char* key, uint8_t current,
                 uint8_t maximum) {
    int32_t value = ini.ReadInteger(section, key, current);
    // An out-of-range value keeps `current`. For example, RhymeSystem=9 or -1 leaves the present
    // system unchanged.
    return value < 0 || value > maximum ? current : static_cast<uint8_t>(value);
}

void ReadThemeSection(const IniFile& ini, const std::string& section, TOptions& o) {
    // Each theme keeps its own copy: start from the built-in values.
    const TOptions defaults;
    // Resetting first makes every fallback below a built-in default, not the previous theme's
    // value.
    for (const auto& k : kThemeBools) o.*k.field = defaults.*k.field;
    for (const auto& k : kThemeTris) o.*k.field = defaults.*k.field;
    for (const auto& k : kThemeStrings) o.*k.field = defaults.*k.field;
    o.BackgroundType = defaults.BackgroundType;
    o.Backgroundcolor = defaults.Backgroundcolor;
    o.Left = defaults.Left;
    o.Top = defaults.Top;
    o.ScreenMode = defaults.ScreenMode;
    o.AdjustFontSize = defaults.AdjustFontSize;

    o.BackgroundType = ReadByte(ini, section, "BackgroundType", o.BackgroundType, 2);
    // The colour goes through int32 both ways, so a colour with the high bit set is stored as a
    // negative number and keeps its bits.
    o.Backgroundcolor = static_cast<uint32_t>(
        ini.ReadInteger(section, "Backgroundcolor", static_cast<int32_t>(o.Backgroundcolor)));
    o.Left = ini.ReadInteger(section, "Left", o.Left);
    o.Top = ini.ReadInteger(section, "Top", o.Top);
    o.ScreenMode = ReadByte(ini, section, "ScreenMode", o.ScreenMode, 3);
    for (const auto& k : kThemeStrings) o.*k.field = ini.ReadString(section, k.key, o.*k.field);
    for (const auto& k : kThemeTris) o.*k.field = ReadTri(ini, section, k.key, o.*k.field);
    for (const auto& k : kThemeBools) o.*k.field = ini.ReadBool(section, k.key, o.*k.field);
    int32_t adjust = ini.ReadInteger(section, "AdjustFontSize", o.AdjustFontSize);
    // Clamped to -64..64, while the dialog lists only -4..8; for a value outside that range,
    // ChoiceIndex selects the first item.
    o.AdjustFontSize = std::clamp(adjust, -64, 64);
}

}  // namespace

// Copies exactly the fields ReadThemeSection resets, so the field lists of the two functions must
// stay in step.
void CopyThemeFields(const TOptions& from, TOptions& to) {
    to.BackgroundType = from.BackgroundType;
    to.Backgroundcolor = from.Backgroundcolor;
    to.Left = from.Left;
    to.Top = from.Top;
    to.ScreenMode = from.ScreenMode;
    to.AdjustFontSize = from.AdjustFontSize;
    for (const auto& k : kThemeStrings) to.*k.field = from.*k.field;
    for (const auto& k : kThemeTris) to.*k.field = from.*k.field;
    for (const auto& k : kThemeBools) to.*k.field = from.*k.field;
}

namespace {

// Every theme field is written, except the deleteWhenDefault bools at their defaults and the Tri
// fields at 0, whose keys are removed.
void WriteThemeSection(IniFile& ini, const std::string& section, const TOptions& o) {
    const TOptions defaults;
    ini.WriteInteger(section, "BackgroundType", o.BackgroundType);
    ini.WriteInteger(section, "Backgroundcolor", static_cast<int32_t>(o.Backgroundcolor));
    ini.WriteInteger(section, "Left", o.Left);
    ini.WriteInteger(section, "Top", o.Top);
    ini.WriteInteger(section, "ScreenMode", o.ScreenMode);
    for (const auto& k : kThemeStrings) ini.WriteString(section, k.key, o.*k.field);
    for (const auto& k : kThemeTris) WriteTri(ini, section, k.key, o.*k.field);
    for (const auto& k : kThemeBools) {
        if (k.deleteWhenDefault && o.*k.field == defaults.*k.field)
            ini.DeleteKey(section, k.key);
        else
            ini.WriteBool(section, k.key, o.*k.field);
    }
    ini.WriteInteger(section, "AdjustFontSize", o.AdjustFontSize);
}

std::string WithSlash(std::string folder) {
    // An empty folder becomes "/", so an empty base makes the callers below resolve against the
    // root.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

BBCodeTags::BBCodeTags() {
    // Fourteen tags in open/close pairs, indexed as Keys() names them. The first four are empty,
    // so titles and authors get no markup by default.
    Tags = {"",
            "",
            "",
            "",
            "[color=#000000]",
            "[/color]",
            "[color=#808080]",
            "[/color]",
            "[u]",
            "[/u]",
            "[color=#FF0000]",
            "[/color]",
            "[color=#200000]",
            "[/color]"};
}

const std::array<const char*, 14>& BBCodeTags::Keys() {
    static const std::array<const char*, 14> keys = {
        "Title1",      "Title2", "Author1", "Author2", "Poem1",  "Poem2",  "Epenthesis1",
        "Epenthesis2", "Rhyme1", "Rhyme2",  "Wrong1",  "Wrong2", "Vague1", "Vague2"};
    return keys;
}

std::string ResolveFontList(const std::string& list,
                            const std::function<bool(const std::string&)>& installed) {
    size_t start = 0;
    // Using `<=` also takes the last entry, which has no ';' after it. After that entry `start`
    // becomes size+1 and the loop ends. An empty list yields "".
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string face(TrimBig5(std::string_view(list).substr(start, end - start)));
        // The first non-empty face that `installed` accepts wins. For example, "A; B" with only B
        // installed gives "B". A null `installed` takes the first non-empty face.
        if (!face.empty() && (!installed || installed(face))) return face;
        start = end + 1;
    }
    return {};
}

void ResolveFontFamily(TFontFamily& family,
                       const std::function<bool(const std::string&)>& installed) {
    const std::string& first = family.UseChosen ? family.Chosen : family.Defaults;
    const std::string& second = family.UseChosen ? family.Defaults : family.Chosen;
    family.Resolved = ResolveFontList(first, installed);
    // Resolved stays empty only when neither list names a usable face.
    if (family.Resolved.empty()) family.Resolved = ResolveFontList(second, installed);
}

namespace {
// Stands for the data folder in a recent-book name.
constexpr std::string_view kDataFolderMark = "$DATA/";
}  // namespace

std::string RecentBookName(const std::string& file, const Folders& d) {
    std::string name = RelativeTo(file, d.Books);
    // A changed name means the Books prefix was removed. Outside Books, a file under App is marked
    // with "$DATA/", and any other file keeps its full path. For example, with App "/a/",
    // "/a/x.ybk" becomes "$DATA/x.ybk".
    if (name != file || d.App.empty()) return name;
    std::string inData = RelativeTo(file, d.App);
    return inData != file ? std::string(kDataFolderMark) + inData : file;
}

std::string RecentBookPath(const std::string& name, const Folders& d) {
    // Reverses RecentBookName. Absolute names pass through ResolveFile unchanged.
    if (name.rfind(kDataFolderMark, 0) == 0)
        return ResolveFile(name.substr(kDataFolderMark.size()), d.App);
    return ResolveFile(name, d.Books);
}

std::string DefaultPoemFolder(const Folders& d) {
    // Poems go under UserData, or under App when no UserData folder is set.
    return ResolveFolder("Poems", d.UserData.empty() ? d.App : d.UserData);
}

// Trims the value and turns backslashes into slashes. Blank or "." forms mean `base` itself. A
// leading '/' or any ':' counts as absolute. The result always ends in '/'; for example, "Poems"
// with base "/a" gives "/a/Poems/".
std::string ResolveFolder(const std::string& value, const std::string& base) {
    std::string v(TrimBig5(value));
    std::replace(v.begin(), v.end(), '\\', '/');
    if (v.empty() || v == "/" || v == "." || v == "./") return WithSlash(base);
    if (v.front() == '/' || v.find(':') != std::string::npos) return WithSlash(v);
    return WithSlash(WithSlash(base) + v);
}

std::string RelativeTo(const std::string& path, const std::string& base) {
    std::string b = WithSlash(base);
    // The prefix match is case-sensitive. A path equal to the base gives "", and an empty base
    // strips only the leading '/'.
    if (path.size() >= b.size() && path.compare(0, b.size(), b) == 0) return path.substr(b.size());
    return path;
}

std::string ResolveFile(const std::string& name, const std::string& folder) {
    std::string n(TrimBig5(name));
    std::replace(n.begin(), n.end(), '\\', '/');
    // Like ResolveFolder, but with no trailing slash, and an empty name stays empty.
    if (n.empty() || n.front() == '/' || n.find(':') != std::string::npos) return n;
    return WithSlash(folder) + n;
}

bool IsBuiltInTheme(const std::string& theme) {
    std::string t(TrimBig5(theme));
    // A blank name also counts as the built-in theme.
    return t.empty() || SameTextBig5(t, kBuiltIn);
}

std::string ThemeSectionName(const std::string& theme) {
    return IsBuiltInTheme(theme) ? std::string(kBuiltIn) : std::string(TrimBig5(theme));
}

std::string CurrentThemeSection(const Settings& s) {
    const std::string& theme = s.Options.Theme;
    if (IsBuiltInTheme(theme)) return ThemeSectionName(theme);
    // A user theme's section is its path relative to the theme folder, in Big5 like the rest of
    // the file.
    return Utf8ToBig5(RelativeTo(std::string(TrimBig5(theme)), s.Dirs.Themes));
}

void LoadSettings(const IniFile& ini, const std::string& section, Settings& s,
                  const std::function<bool(const std::string&)>& installed,
                  const std::function<bool(const std::string&)>& isFolder) {
    TOptions& o = s.Options;
    // An empty section name means a full load, which first resets every part to its defaults.
    if (section.empty()) {
        o = TOptions();
        s.RecentBooks.clear();
        s.Ime = ImeSettings();
        s.BBCode = BBCodeTags();
        // Folders: values from the file are relative to the folder the file came from.
        Folders& d = s.Dirs;
        auto folder = [&](const char* key, const char* fallback) {
            std::string value = Big5ToUtf8(ini.ReadString(kMain, key, ""));
            return value.empty() ? ResolveFolder(fallback, d.App)
                                 : ResolveFolder(value, d.Settings);
        };
        d.Themes = folder("ThemeBase", "Themes");
        d.Books = folder("BookCase", "Books");
        // Without a "Books" folder the bundled books lie beside the program.
        if (ini.ReadString(kMain, "BookCase", "").empty() && isFolder && !isFolder(d.Books))
            d.Books = WithSlash(d.App);
        {
            std::string value = Big5ToUtf8(ini.ReadString(kMain, "PoemBase", ""));
            // The default poem folder depends on UserData and App, which the caller must already
            // have set in `d`.
            d.Poems = value.empty() ? DefaultPoemFolder(d) : ResolveFolder(value, d.Settings);
        }
        d.SystemPoems = ResolveFolder("Poems", d.App);
        o.PoemFolder = d.Poems;

        for (int i = 1; i <= kMaxRecentBooks; ++i) {
            std::string name =
                Big5ToUtf8(ini.ReadString(kRecent, "RecentBook" + std::to_string(i), ""));
            // Blank slots are skipped, so gaps close up. Only FileName is filled in here.
            if (TrimBig5(name).empty()) continue;
            tBookInfo info;
            info.FileName = RecentBookPath(name, d);
            s.RecentBooks.push_back(info);
        }
        for (const auto& k : kMainBools) o.*k.field = ini.ReadBool(kMain, k.key, o.*k.field);
        o.InputConversion = ReadTri(ini, kMain, "InputConversion", o.InputConversion);
        o.AlwaysRowSelect = ReadTri(ini, kMain, "AlwaysRowSelect", o.AlwaysRowSelect);
        for (const auto& k : kMainBytes)
            o.*k.field = ReadByte(ini, kMain, k.key, o.*k.field, k.maximum);
        o.AllFormFont = ini.ReadString(kMain, "AllFormFont", o.AllFormFont);
        o.Theme = Big5ToUtf8(ini.ReadString(kMain, "Theme", ""));
        // A blank Theme in the file means the built-in theme.
        if (TrimBig5(o.Theme).empty()) o.Theme = kBuiltIn;
        // Resolved once, here: later steps take the name relative to the
        // theme folder, in the file's real case.
        const std::string asWritten = CurrentThemeSection(s);
        if (!IsBuiltInTheme(o.Theme)) o.Theme = StoredThemeName(ResolveThemeFile(o.Theme, d), d);
        const std::string section = CurrentThemeSection(s);
        // The section under the canonical name is preferred. If it is missing, the section under
        // the name as the file wrote it is read.
        ReadThemeSection(ini, ini.HasSection(section) ? section : asWritten, o);

        const auto& keys = BBCodeTags::Keys();
        for (size_t i = 0; i < keys.size(); ++i)
            s.BBCode.Tags[i] = ini.ReadString(kBBCode, keys[i], s.BBCode.Tags[i]);
        o.UseIME = ini.ReadBool(kIme, "UseIME", o.UseIME);
        ImeSettings& m = s.Ime;
        m.IMEEnable = ini.ReadBool(kIme, "IMEEnable", m.IMEEnable);
        m.IMEVisible = ini.ReadBool(kIme, "IMEVisible", m.IMEVisible);
        m.AutoHide = ini.ReadBool(kIme, "AutoHide", m.AutoHide);
        m.AutoMove = ini.ReadBool(kIme, "AutoMove", m.AutoMove);
        m.ShowCangji = ini.ReadBool(kIme, "ShowCangji", m.ShowCangji);
        m.ShowPingYin = ini.ReadBool(kIme, "ShowPingYin", m.ShowPingYin);
        m.ShowCantonese = ini.ReadBool(kIme, "ShowCantonese", m.ShowCantonese);
        m.InputMethod = ini.ReadInteger(kIme, "InputMethod", m.InputMethod);
    } else {
        // A named section reloads only that theme's fields into the options already held.
        ReadThemeSection(ini, section, o);
    }
    // The families are rebuilt and re-resolved in both paths, so they follow whatever fonts were
    // just read.
    s.SystemFamily = {o.UseChosenFonts, o.SystemFont, DefaultSystemFonts(), {}};
    s.TitleFamily = {o.UseChosenFonts, o.TitleFont, DefaultTitleFonts(), {}};
    s.TextFamily = {o.UseChosenFonts, o.TextFont, DefaultTextFonts(), {}};
    ResolveFontFamily(s.SystemFamily, installed);
    ResolveFontFamily(s.TitleFamily, installed);
    ResolveFontFamily(s.TextFamily, installed);
}

void SaveSettings(IniFile& ini, const std::string& section, const Settings& s) {
    const TOptions& o = s.Options;
    if (!section.empty()) {
        WriteThemeSection(ini, section, o);
        return;
    }
    const Folders& d = s.Dirs;
    auto folder = [&](const char* key, const std::string& value, const std::string& fallback) {
        // A folder equal to its default gets no key, so it keeps following the program folder. The
        // fallback already ends in '/', since ResolveFolder always adds one.
        if (WithSlash(value) == fallback) {
            ini.DeleteKey(kMain, key);
            return;
        }
        // An empty value means the default folder: the settings folder itself is ".".
        std::string relative = RelativeTo(WithSlash(value), d.Settings);
        if (relative.empty()) relative = ".";
        ini.WriteString(kMain, key, Utf8ToBig5(relative));
    };
    folder("ThemeBase", d.Themes, ResolveFolder("Themes", d.App));
    // The program's folder as book folder is the default's own fallback.
    if (WithSlash(d.Books) == WithSlash(d.App))
        ini.DeleteKey(kMain, "BookCase");
    else
        folder("BookCase", d.Books, ResolveFolder("Books", d.App));
    folder("PoemBase", d.Poems, DefaultPoemFolder(d));
    // Slots past the list, or holding an empty name, are deleted, so keys left over from a longer
    // list disappear.
    for (int i = 0; i < kMaxRecentBooks; ++i) {
        std::string key = "RecentBook" + std::to_string(i + 1);
        if (i < static_cast<int>(s.RecentBooks.size()) && !s.RecentBooks[i].FileName.empty())
            ini.WriteString(kRecent, key, Utf8ToBig5(RecentBookName(s.RecentBooks[i].FileName, d)));
        else
            ini.DeleteKey(kRecent, key);
    }
    const TOptions defaults;
    for (const auto& k : kMainBools) {
        if (k.deleteWhenDefault && o.*k.field == defaults.*k.field)
            ini.DeleteKey(kMain, k.key);
        else
            ini.WriteBool(kMain, k.key, o.*k.field);
    }
    WriteTri(ini, kMain, "InputConversion", o.InputConversion);
    WriteTri(ini, kMain, "AlwaysRowSelect", o.AlwaysRowSelect);
    // Byte options are always written, even at their defaults.
    for (const auto& k : kMainBytes) ini.WriteInteger(kMain, k.key, o.*k.field);
    ini.WriteString(kMain, "AllFormFont", o.AllFormFont);
    ini.WriteString(
        kMain, "Theme",
        IsBuiltInTheme(o.Theme) ? std::string() : Utf8ToBig5(RelativeTo(o.Theme, d.Themes)));

    const auto& keys = BBCodeTags::Keys();
    for (size_t i = 0; i < keys.size(); ++i) ini.WriteString(kBBCode, keys[i], s.BBCode.Tags[i]);
    ini.WriteBool(kIme, "UseIME", o.UseIME);
    const ImeSettings& m = s.Ime;
    ini.WriteBool(kIme, "IMEEnable", m.IMEEnable);
    ini.WriteBool(kIme, "IMEVisible", m.IMEVisible);
    ini.WriteBool(kIme, "AutoHide", m.AutoHide);
    ini.WriteBool(kIme, "AutoMove", m.AutoMove);
    ini.WriteBool(kIme, "ShowCangji", m.ShowCangji);
    ini.WriteBool(kIme, "ShowPingYin", m.ShowPingYin);
    ini.WriteBool(kIme, "ShowCantonese", m.ShowCantonese);
    ini.WriteInteger(kIme, "InputMethod", m.InputMethod);
    // The current theme's own section is written last, under the name CurrentThemeSection gives.
    WriteThemeSection(ini, CurrentThemeSection(s), o);
}

bool RegisterRecentBook(std::vector<tBookInfo>& list, const std::string& file,
                        const std::string& title, bool onlyLookUp, bool moveToFront, bool packed,
                        bool scoreBook, const std::string& extra) {
    // Files are matched with SameTextBig5. With `onlyLookUp` set, the list is left as it is.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const tBookInfo& b) { return SameTextBig5(b.FileName, file); });
    bool listed = it != list.end();
    if (onlyLookUp) return listed;
    size_t index = listed ? static_cast<size_t>(it - list.begin()) : list.size();
    if (!listed) list.push_back({});
    if (moveToFront && index > 0) {
        // Rotating [0, index] brings the entry to the front and shifts the ones before it down one
        // place. For example, A B C with index 2 becomes C A B.
        std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
        index = 0;
    }
    tBookInfo& b = list[index];
    b.FileName = file;
    b.Title = title;
    b.Extra = extra;
    b.Packed = packed ? 1 : 0;
    b.ScoreBook = scoreBook ? 1 : 0;
    // A new book appended to a full list without `moveToFront` is removed by this trim. The return
    // value still reports only whether the file was listed before.
    if (list.size() > static_cast<size_t>(kMaxRecentBooks)) list.resize(kMaxRecentBooks);
    return listed;
}

void RefreshRecentBooks(std::vector<tBookInfo>& list, int maximum,
                        const std::function<bool(const std::string&, BookHeader&)>& readHeader,
                        const std::vector<std::string>& bookFolderFiles) {
    std::vector<tBookInfo> kept;
    // Empty, repeated and unreadable entries are dropped, and every kept entry takes its fields
    // fresh from the header. A null `readHeader` empties the list.
    for (const tBookInfo& b : list) {
        if (b.FileName.empty()) continue;
        bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const tBookInfo& k) {
            return SameTextBig5(k.FileName, b.FileName);
        });
        if (duplicate) continue;
        BookHeader header;
        if (!readHeader || !readHeader(b.FileName, header)) continue;
        kept.push_back({static_cast<uint8_t>(header.Packed), static_cast<uint8_t>(header.ScoreBook),
                        b.FileName, header.Title, header.Extra});
    }
    // Files from the book folder that are not yet listed fill the list up to `maximum`.
    for (const std::string& file : bookFolderFiles) {
        if (static_cast<int>(kept.size()) >= maximum) break;
        bool listed = std::any_of(kept.begin(), kept.end(), [&](const tBookInfo& k) {
            return SameTextBig5(k.FileName, file);
        });
        BookHeader header;
        if (listed || !readHeader || !readHeader(file, header)) continue;
        kept.push_back({static_cast<uint8_t>(header.Packed), static_cast<uint8_t>(header.ScoreBook),
                        file, header.Title, header.Extra});
    }
    // The first loop does not stop at `maximum`, so the trim is needed here.
    if (static_cast<int>(kept.size()) > maximum) kept.resize(maximum);
    list = std::move(kept);
}

void ApplyEngineSettings(const TOptions& o, bool withRhymeSystem) {
    // Only a PingyinMethod of 1 selects style 1; every other value selects 0.
    SetPinyinStyle(o.PingyinMethod == 1 ? 1 : 0);
    SetCantoneseStyle(CantoneseStyleFromListPosition(o.CantoneseMethod));
    SetScoreSymbolStyle(o.CodeCharSet);
    SetStrictRhymeCheck(o.StrictRhymeCheck);
    if (withRhymeSystem)
        SetRhymeSystem(o.RhymeSystem);
    else
        SetCurrentRhymeSystem(o.RhymeSystem);
}

bool InputConversionState(const TOptions& options, bool simplifiedSystem) {
    // UseIME turns conversion off whatever InputConversion holds. Otherwise 1 or 3 turns it on, 2
    // turns it off, and 0 follows `simplifiedSystem`.
    if (options.UseIME) return false;
    switch (options.InputConversion) {
        case 1:
        case 3:
            return true;
        case 2:
            return false;
        default:
            return simplifiedSystem;
    }
}

}  // namespace yb::app
