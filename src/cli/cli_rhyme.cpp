// yunbi-cli classify, rhyme and groups: the rhyme systems' view of characters and groups.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chars/char_database.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "rhyme/rhyme_system.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

// Puts the separator before every item but the first; an empty list gives "". Example: {"a", "b"}
// with "," gives "a,b".
std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

// Options shared by the three commands.
struct Options {
    int system = -1;  // -1: not given
    bool json = false;
    bool checkSign = false;
    // These flags tell "given as 0" apart from "not given", since both leave the number fields at
    // 0.
    bool haveClass = false, haveGroup = false;
    int toneClass = 0, group = 0;
    std::vector<std::string> words;  // arguments that are not options
};

// Base 10; the whole text must be consumed, and the value must be within -1000..1000. So "12x" and
// "" fail, while "-3" passes, as entering-class groups need.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1000 || v > 1000) return false;
    value = static_cast<int>(v);
    return true;
}

// Returns false (after a message) on a bad option.
bool ParseOptions(const char* command, const Arguments& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked before any value is read, so the args[++i] below never runs past the end.
        const bool hasValue = i + 1 < args.size();
        int value = 0;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--check-sign") {
            o.checkSign = true;
        } else if ((a == "--system" || a == "--class" || a == "--group" || a == "--pinyin-style" ||
                    a == "--cantonese-style") &&
                   !hasValue) {
            // UsageError prints the message; its status is dropped, and each caller chooses its
            // own exit status on false.
            UsageError(command, a + " 後面要有值");
            return false;
        } else if (a == "--system") {
            // Takes a number or a name; a negative result means neither matched.
            o.system = RhymeSystemFromName(args[++i]);
            if (o.system < 0) {
                UsageError(command, "沒有「" + args[i] +
                                        "」這個韻書（0..6、pingshui、ciyun、mandarin、xinyun、"
                                        "cantonese9、cantoneseci、cantonese4）");
                return false;
            }
        } else if (a == "--class" || a == "--group" || a == "--pinyin-style" ||
                   a == "--cantonese-style") {
            if (!ParseInt(args[++i], value)) {
                UsageError(command, a + " 要一個數字，不是「" + args[i] + "」");
                return false;
            }
            if (a == "--class") {
                o.toneClass = value;
                o.haveClass = true;
            } else if (a == "--group") {
                o.group = value;
                o.haveGroup = true;
            } else if (a == "--pinyin-style") {
                // The spelling styles take effect during parsing, before any group name is
                // formatted by the command.
                SetPinyinStyle(value);
            } else {
                SetCantoneseStyle(value);
            }
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            UsageError(command, "沒有「" + a + "」這個選項");
            return false;
        } else {
            o.words.push_back(a);
        }
    }
    return true;
}

// Loads YBCHAR.DAT from the data folder. On failure it prints the reason and returns false. A
// non-empty message after a successful load is printed too, but the load still counts as success.
bool LoadDatabase(const char* command) {
    std::string message;
    if (!LoadCharDatabase(DataFolder() + "/YBCHAR.DAT", kEngineCharBlocks, true, message)) {
        Fail(command, "字庫 YBCHAR.DAT：" + message);
        return false;
    }
    if (!message.empty()) Fail(command, message);
    return true;
}

// One (tone class, rhyme group) pair as a JSON object, with numbers and their UTF-8 names.
std::string PairJson(int system, const TToneRhyme& p) {
    return "{\"class\":" + std::to_string(p.Tone) +
           ",\"class_name\":" + JsonString(Big5ToUtf8(ToneClassName(system, p.Tone))) +
           ",\"group\":" + std::to_string(p.Group) +
           ",\"group_name\":" + JsonString(Big5ToUtf8(RhymeGroupName(system, p.Tone, p.Group))) +
           "}";
}

// Gives members without braces, so callers can splice further members into the same object.
std::string SystemHeadJson(int system) {
    return "\"system\":" + std::to_string(system) +
           ",\"key\":" + JsonString(std::string(RhymeSystemKey(system))) +
           ",\"name\":" + JsonString(Big5ToUtf8(RhymeSystemCaption(system)));
}

// ---- classify --------------------------------------------------------------

int RunClassify(const Arguments& args) {
    Options o;
    if (!ParseOptions("classify", args, o)) return kExitError;
    // Several characters must come as one argument; zero or two words get different messages.
    if (o.words.size() != 1) {
        return UsageError("classify",
                          o.words.empty() ? "沒有要查的字" : "要查的字請連寫成一個參數");
    }
    std::string big5, error;
    // The text is normalised before the database is loaded, so bad input fails without reading the
    // data file.
    if (!NormalizeArgument(o.words[0], big5, error)) return Fail("classify", error);
    if (!LoadDatabase("classify")) return kExitError;

    // Without --system, every system is listed in kRhymeSystemMenuOrder.
    std::vector<int> systems;
    if (o.system >= 0) {
        systems.push_back(o.system);
    } else {
        for (TRhymeSystem s : kRhymeSystemMenuOrder) systems.push_back(s);
    }
    std::vector<std::string> chars;
    // Walks the Big5 bytes. A byte of 0x80 or more with a byte after it starts a two-byte
    // character, kept only when that byte is at least 0xA4. ASCII bytes and a lone trailing high
    // byte are stepped over one at a time.
    for (std::size_t i = 0; i < big5.size();) {
        const bool wide = static_cast<unsigned char>(big5[i]) >= 0x80 && i + 1 < big5.size();
        if (wide && static_cast<unsigned char>(big5[i]) >= 0xA4) chars.push_back(big5.substr(i, 2));
        i += wide ? 2 : 1;
    }

    std::vector<std::string> jsonChars;
    for (const std::string& ch : chars) {
        std::vector<std::string> jsonSystems;
        if (!o.json) std::printf("%s\n", Big5ToUtf8(ch).c_str());
        for (int system : systems) {
            std::vector<std::string> jsonPairs;
            std::vector<std::string> lines;
            for (const TToneRhyme& p : ClassifyChar(system, ch)) {
                // Pairs with group 0 are left out of both the text and the JSON output.
                if (p.Group == 0) continue;
                jsonPairs.push_back(PairJson(system, p));
                // The neutral tone of 現代漢語 is a class without name or slots.
                const std::string className = Big5ToUtf8(ToneClassName(system, p.Tone));
                const std::string groupName = Big5ToUtf8(RhymeGroupName(system, p.Tone, p.Group));
                lines.push_back(
                    std::to_string(p.Tone) + " " + (className.empty() ? "-" : className) + " / " +
                    std::to_string(p.Group) + " " + (groupName.empty() ? "-" : groupName));
            }
            if (o.json) {
                jsonSystems.push_back("{" + SystemHeadJson(system) + ",\"pairs\":[" +
                                      Join(jsonPairs, ",") + "]}");
            } else {
                const std::string caption = Big5ToUtf8(RhymeSystemCaption(system));
                // A system with no pairs prints "-" in text output; in JSON it gets an empty
                // "pairs" array.
                if (lines.empty()) std::printf("  %s: -\n", caption.c_str());
                for (const std::string& line : lines) {
                    std::printf("  %s: %s\n", caption.c_str(), line.c_str());
                }
            }
        }
        if (o.json) {
            jsonChars.push_back("{\"char\":" + JsonString(Big5ToUtf8(ch)) + ",\"systems\":[" +
                                Join(jsonSystems, ",") + "]}");
        }
    }
    // JSON is gathered and printed as one array at the end, while text is printed character by
    // character.
    if (o.json) std::printf("[%s]\n", Join(jsonChars, ",").c_str());
    return 0;
}

// ---- rhyme -----------------------------------------------------------------

int RunRhyme(const Arguments& args) {
    Options o;
    if (!ParseOptions("rhyme", args, o)) return 2;
    // --system, --class and --group are all required, and no plain words are allowed.
    if (o.system < 0 || !o.haveClass || !o.haveGroup || !o.words.empty()) {
        return UsageError("rhyme", "要有 --system、--class 和 --group");
    }
    if (o.toneClass < 1 || o.toneClass > ToneClassCount(o.system)) {
        return UsageError("rhyme", Big5ToUtf8(RhymeSystemCaption(o.system)) + "的聲調類別是 1.." +
                                       std::to_string(ToneClassCount(o.system)));
    }
    // A group is named by its number, negative in an entering class; a number the class
    // lacks (also a rhyme family its section lacks) is no group.
    const int groups = GroupCount(o.system, o.toneClass);
    const int sign = IsEnteringClass(o.system, o.toneClass) ? -1 : 1;
    if (o.group * sign < 1 || o.group * sign > groups ||
        RhymeGroupName(o.system, o.toneClass, o.group).empty()) {
        return UsageError("rhyme", "第 " + std::to_string(o.toneClass) + " 類沒有第 " +
                                       std::to_string(o.group) +
                                       " 韻部（yunbi-cli groups --system " +
                                       std::to_string(o.system) + " 列出所有韻部）");
    }
    // The database is loaded only after the checks, which need group names but no character data.
    if (!LoadDatabase("rhyme")) return kExitError;

    const std::string name = Big5ToUtf8(RhymeGroupName(o.system, o.toneClass, o.group));
    const std::string chars = Big5ToUtf8(RhymingChars(o.system, o.toneClass, o.group, o.checkSign));
    if (o.json) {
        std::printf(
            "{%s,\"class\":%d,\"class_name\":%s,\"group\":%d,\"group_name\":%s,"
            "\"chars\":%s}\n",
            SystemHeadJson(o.system).c_str(), o.toneClass,
            JsonString(Big5ToUtf8(ToneClassName(o.system, o.toneClass))).c_str(), o.group,
            JsonString(name).c_str(), JsonString(chars).c_str());
    } else {
        // Text output is the group name on one line and its characters on the next.
        std::printf("%s\n%s\n", name.c_str(), chars.c_str());
    }
    return 0;
}

// ---- groups ----------------------------------------------------------------

int RunGroups(const Arguments& args) {
    Options o;
    if (!ParseOptions("groups", args, o)) return 2;
    if (o.system < 0 || !o.words.empty()) return UsageError("groups", "要有 --system");
    // Group names need no character data, so the database is not loaded.
    std::vector<std::string> jsonClasses;
    if (!o.json) std::printf("%s\n", Big5ToUtf8(RhymeSystemCaption(o.system)).c_str());
    // Group numbers are listed as sign * g, so an entering class shows -1, -2 and so on, the form
    // --group expects.
    for (int c = 1; c <= ToneClassCount(o.system); ++c) {
        const std::string className = Big5ToUtf8(ToneClassName(o.system, c));
        if (!o.json) std::printf("%d %s\n", c, className.c_str());
        std::vector<std::string> jsonGroups;
        const int sign = IsEnteringClass(o.system, c) ? -1 : 1;
        for (int g = 1; g <= GroupCount(o.system, c); ++g) {
            const std::string name = Big5ToUtf8(RhymeGroupName(o.system, c, sign * g));
            if (name.empty()) continue;  // a rhyme family the section lacks
            if (o.json) {
                jsonGroups.push_back("{\"group\":" + std::to_string(sign * g) +
                                     ",\"name\":" + JsonString(name) + "}");
            } else {
                std::printf("  %d %s\n", sign * g, name.c_str());
            }
        }
        if (o.json) {
            jsonClasses.push_back("{\"class\":" + std::to_string(c) +
                                  ",\"name\":" + JsonString(className) + ",\"groups\":[" +
                                  Join(jsonGroups, ",") + "]}");
        }
    }
    if (o.json) {
        std::printf("{%s,\"classes\":[%s]}\n", SystemHeadJson(o.system).c_str(),
                    Join(jsonClasses, ",").c_str());
    }
    return 0;
}

// Appended to each of the three help texts below.
constexpr const char* kSystemsHelp =
    "Rhyme systems are given by number 0..6 or by name: pingshui, ciyun, mandarin, xinyun,\n"
    "cantonese9, cantoneseci, cantonese4.\n";

// Each registration binds a command name to its summary, its help text and the function run for
// it.
const CommandRegistration classifyRegistration(
    "classify", "tone classes and rhyme groups of each character under the rhyme systems",
    std::string("Usage: yunbi-cli classify [OPTIONS] TEXT\n"
                "Each character's (tone class, rhyme group) pairs under one rhyme system or all\n"
                "seven.  Simplified and variant forms are looked up under their Big5 forms.\n"
                "\n"
                "Options:\n"
                "  --system N|NAME        one rhyme system (default: all seven)\n"
                "  --json                 machine-readable output\n"
                "  --pinyin-style N       how Mandarin finals in group names are spelled\n"
                "  --cantonese-style N    how Cantonese finals in group names are spelled\n"
                "  --help                 this text\n\n") +
        kSystemsHelp +
        "Exit codes: 0 success; 2 usage error, a character without a Big5 form, or no\n"
        "character database.\n",
    RunClassify);
const CommandRegistration rhymeRegistration(
    "rhyme", "characters of one tone class and rhyme group, most frequent first",
    std::string("Usage: yunbi-cli rhyme --system N --class C --group G [OPTIONS]\n"
                "The characters of one tone class and rhyme group, most frequent first.  Groups\n"
                "of an entering class are negative; yunbi-cli groups lists them all.\n"
                "\n"
                "Options:\n"
                "  --system N|NAME        the rhyme system (required)\n"
                "  --class C              the tone class, from 1 (required)\n"
                "  --group G              the rhyme group (required)\n"
                "  --check-sign           the characters as the checker signs them\n"
                "  --json                 machine-readable output\n"
                "  --pinyin-style N, --cantonese-style N   spelling of finals in group names\n"
                "  --help                 this text\n\n") +
        kSystemsHelp +
        "Exit codes: 0 success; 2 usage error (also a class or group the system lacks) or no\n"
        "character database.\n",
    RunRhyme);
const CommandRegistration groupsRegistration(
    "groups", "every tone class and rhyme group of a rhyme system",
    std::string("Usage: yunbi-cli groups --system N [OPTIONS]\n"
                "Every tone class and rhyme group of a rhyme system, with their names.\n"
                "\n"
                "Options:\n"
                "  --system N|NAME        the rhyme system (required)\n"
                "  --json                 machine-readable output\n"
                "  --pinyin-style N, --cantonese-style N   spelling of finals in group names\n"
                "  --help                 this text\n\n") +
        kSystemsHelp + "Exit codes: 0 success; 2 usage error.\n",
    RunGroups);

}  // namespace
}  // namespace yb::cli
