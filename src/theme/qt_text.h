#pragma once
// Text crossing between the Big5 core and Qt.  Every name says which encoding it reads:
// QFromBig5 reads core text, QFromUtf8 reads the program's own UTF-8 literals, Big5FromQ reads
// what Qt holds.  The conversion itself is the core's (text/codepage.h).

#include <QString>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace yb {

/// Big5 core text for Qt; bytes that do not decode become U+FFFD.
inline QString QFromBig5(std::string_view big5) {
    const std::string utf8 = Big5ToUtf8(big5);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

/// A UTF-8 text of the program's own (a caption or message in the source) for Qt.
inline QString QFromUtf8(const char* utf8) { return QString::fromUtf8(utf8); }

/// Qt text for the core; characters Big5 lacks become "?".
inline std::string Big5FromQ(const QString& text) { return Utf8ToBig5(text.toStdString()); }

}  // namespace yb
