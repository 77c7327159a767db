// The readers of kept drawings and sizes on arbitrary bytes: given as a cache
// file, they are a whole drawing of the asked size (or a size within bounds) or
// nothing at all, never a crash, and what is read back is written again byte
// for byte.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "theme/picture_cache.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes choose the size asked for, the rest is the file.
    if (size < 2) return 0;
    const QSize asked(1 + data[0] % 8, 1 + data[1] % 8);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2),
                           static_cast<qsizetype>(size - 2));
    const QByteArray key = "svg fuzz";
    const QImage decoded = yb::theme::DecodeCachedPicture(bytes, key, asked);
    if (!decoded.isNull() &&
        (decoded.size() != asked || yb::theme::EncodeCachedPicture(key, decoded) != bytes))
        __builtin_trap();

    const QSize kept = yb::theme::DecodeCachedSize(bytes, key);
    if (!kept.isEmpty() &&
        (kept.width() > yb::theme::kMaxSide || kept.height() > yb::theme::kMaxSide ||
         yb::theme::EncodeCachedSize(key, kept) != bytes))
        __builtin_trap();

    // The same bytes as the file of that key.
    static QTemporaryDir folder;
    if (!folder.isValid()) return 0;
    yb::theme::SetPictureCache(folder.path(), "fuzz");
    QFile file(yb::theme::EntryPath(folder.path(), key));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
    file.close();
    const QImage read = yb::theme::ReadCachedPicture(key, asked);
    if (read.isNull() != decoded.isNull() || (!read.isNull() && read != decoded)) __builtin_trap();
    if (yb::theme::ReadCachedSize(key) != kept) __builtin_trap();
    return 0;
}
