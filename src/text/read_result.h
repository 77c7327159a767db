#pragma once
// What a reader of an outside file came to: whether it worked, what went wrong and where.

#include <cstdint>
#include <string>

namespace yb {

/// How a read ended.
enum class TReadStatus : std::uint8_t {
    kOk = 0,
    kCannotOpen,  ///< the file is missing or cannot be read
    kBadXml,      ///< the text is not well-formed XML
    kBadContent,  ///< well-formed, but a value or the structure is not what the format allows
};

/// The outcome of a read.  Message is empty when the read worked; Offset is the byte offset in
/// the source of the bad element (or of the XML error), counted from 0, and -1 when there is no
/// place to name (a file that cannot be opened, a fault found only after the whole read).
struct tReadResult {
    TReadStatus Status = TReadStatus::kOk;
    std::string Message;
    std::int64_t Offset = -1;

    bool Ok() const { return Status == TReadStatus::kOk; }
    explicit operator bool() const { return Ok(); }
};

}  // namespace yb
