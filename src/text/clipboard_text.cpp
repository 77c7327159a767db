/*
 * Turns clipboard contents into bytes in the code page of a target locale. CodePageOfLocale maps a
 * locale number to a code page, and ClipboardTextForLocale prefers the Unicode text, falling back
 * to the 8-bit text converted from the code page of its own locale entry.
 */
#include "text/clipboard_text.h"

#include "text/codepage.h"

namespace yb {

int CodePageOfLocale(std::uint32_t locale) {
    // Only the low 16 bits are looked at, so 0x00010404 gives the same answer as 1028 (0x0404).
    switch (locale & 0xFFFF) {
        case 1028:
        case 3076:
        case 5124:
            return 950;  // Taiwan, Hong Kong, Macau
        case 2052:
        case 4100:
            return 936;  // PRC, Singapore
        case 1041:
            return 932;  // Japanese
        case 1042:
            return 949;  // Korean
        case 1054:
            return 874;  // Thai
        case 1045:
        case 1029:
        case 1038:
        case 1050:
        case 1051:
        case 1060:
            return 1250;
        case 1049:
        case 1058:
        case 1059:
        case 1026:
        case 3098:
            return 1251;
        case 1032:
            return 1253;
        case 1055:
            return 1254;
        case 1037:
            return 1255;
        case 1025:
            return 1256;
        case 1061:
        case 1062:
        case 1063:
            return 1257;
        case 1066:
            return 1258;
        case 1033:
        case 2057:
        case 1031:
        case 1036:
        case 1040:
        case 3082:
        case 1043:
        case 1053:
        case 1030:
        case 1044:
        case 1035:
        case 2070:
        case 1046:
            return 1252;
        default:
            return kCodePageBig5;
    }
}

std::string ClipboardTextForLocale(const tClipboardContent& content, std::uint32_t targetLocale,
                                   bool convert) {
    const int target = CodePageOfLocale(targetLocale);
    if (content.unicodeText) {
        const std::u16string& wide = *content.unicodeText;
        if (convert && target == kCodePageGb) return WideToNarrow(WideToSimplified(wide), target);
        std::string plain = WideToNarrow(wide, target);
        if (convert && target == kCodePageBig5) {
            std::string traditional = WideToNarrow(WideToTraditional(wide), target);
            // A character Big5 lacks encodes as one "?" byte instead of two, so the longer text
            // lost fewer characters; a tie keeps the plain encoding.
            if (traditional.size() > plain.size()) return traditional;
        }
        return plain;
    }
    if (content.ansiText) {
        const int source = content.locale ? CodePageOfLocale(*content.locale) : kCodePageBig5;
        // Matching code pages return the bytes untouched, with no decode and re-encode.
        if (source == target) return *content.ansiText;
        return ConvertCodePage(*content.ansiText, source, target, convert);
    }
    return {};
}

}  // namespace yb
