#include "theme/picture_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace yb::theme {

namespace {

// "YBPIC", the format's number, CR LF (a file that went through a text
// conversion is no picture).
constexpr char kMagic[8] = {'Y', 'B', 'P', 'I', 'C', '1', '\r', '\n'};
constexpr int kMaxSide = 8192;
// The folder is kept under this many bytes; past it the oldest drawings go.
constexpr qint64 kFolderBound = qint64(128) << 20;
// ... and under this many files (most of them small: sizes).
constexpr int kFileBound = 4096;

struct CacheSettings {
    std::mutex Lock;
    QString Folder;
    QByteArray Stamp;
};

CacheSettings& Settings() {
    static CacheSettings settings;
    return settings;
}

bool FitsBounds(QSize size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide &&
           size.height() <= kMaxSide;
}

void PutWord(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Everything before the pixels.
QByteArray Header(const QByteArray& key, QSize size) {
    QByteArray header(kMagic, sizeof kMagic);
    PutWord(header, static_cast<quint32>(key.size()));
    header += key;
    PutWord(header, static_cast<quint32>(size.width()));
    PutWord(header, static_cast<quint32>(size.height()));
    return header;
}

qint64 PixelBytes(QSize size) { return qint64(size.width()) * size.height() * 4; }

QString EntryPath(const QString& folder, const QByteArray& key) {
    return folder + '/' +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(32)) +
           ".pic";
}

// A drawing in the one pixel format the files hold, its rows without padding.
QImage Storable(const QImage& image) {
    QImage out = image.format() == QImage::Format_ARGB32_Premultiplied
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.bytesPerLine() == out.width() * 4 ? out : QImage();
}

// Removes the oldest drawings (and temporary files left by a write that was cut
// off) until the folder is well under its bound.
void Prune(const QString& folder) {
    QDir dir(folder);
    QFileInfoList entries =
        dir.entryInfoList({"*.pic", "*.part"}, QDir::Files, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    qsizetype count = entries.size();
    for (const QFileInfo& entry : entries) total += entry.size();
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& entry : entries) {
        const bool staleTemporary = entry.suffix() == "part" && entry.lastModified() < hourAgo;
        if (total <= kFolderBound * 3 / 4 && count <= kFileBound * 3 / 4 && !staleTemporary)
            continue;
        if (QFile::remove(entry.filePath())) {
            total -= entry.size();
            --count;
        }
    }
}

}  // namespace

void SetPictureCache(const QString& folder, const QByteArray& stamp) {
    CacheSettings& settings = Settings();
    std::lock_guard<std::mutex> hold(settings.Lock);
    settings.Folder = folder;
    settings.Stamp = stamp;
}

QString PictureCacheFolder() {
    CacheSettings& settings = Settings();
    std::lock_guard<std::mutex> hold(settings.Lock);
    return settings.Folder;
}

QByteArray FontStamp(const QString& ownFonts) {
    QStringList folders = {"/etc/fonts", "/etc/fonts/conf.d", "/var/cache/fontconfig",
                           "/usr/share/fonts", "/usr/local/share/fonts"};
    folders << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                   "/fontconfig"
            << QDir::homePath() + "/.fontconfig"
            << QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    if (!ownFonts.isEmpty()) folders << ownFonts;
    QByteArray stamp;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        stamp += folder.toUtf8() + '=' +
                 QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) +
                 ';';
    }
    return stamp;
}

namespace {

// What a key tells of a file: its path, length and time, and the stamp; empty
// when it is not there or nothing is kept.
QByteArray FileKey(const char* kind, const QString& file) {
    QByteArray stamp;
    {
        CacheSettings& settings = Settings();
        std::lock_guard<std::mutex> hold(settings.Lock);
        if (settings.Folder.isEmpty()) return {};
        stamp = settings.Stamp;
    }
    const QFileInfo info(file);
    if (!info.exists()) return {};
    return QByteArray(kind) + ' ' + info.absoluteFilePath().toUtf8() + ' ' +
           QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' + stamp;
}

// Writes `header` and `count` bytes at `data` as the file of `key`.
bool WriteEntry(const QByteArray& key, const QByteArray& header, const char* data, qint64 count) {
    const QString folder = PictureCacheFolder();
    if (key.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder)) return false;
    QTemporaryFile part(folder + "/XXXXXX.part");
    if (!part.open() || part.write(header) != header.size() ||
        (count > 0 && part.write(data, count) != count) || !part.flush())
        return false;
    // rename() puts the whole file in place of an older one at once: a reader
    // sees the old entry or the new, never part of one.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(EntryPath(folder, key)).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

}  // namespace

QByteArray StampedKey(const QByteArray& what) {
    CacheSettings& settings = Settings();
    std::lock_guard<std::mutex> hold(settings.Lock);
    return settings.Folder.isEmpty() ? QByteArray() : what + ' ' + settings.Stamp;
}

QByteArray PictureCacheKey(const QString& file, QSize size) {
    if (!FitsBounds(size)) return {};
    const QByteArray key = FileKey("svg", file);
    if (key.isEmpty()) return key;
    return key + ' ' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

QByteArray SvgSizeKey(const QString& file) { return FileKey("size", file); }

QByteArray EncodeCachedSize(const QByteArray& key, QSize size) {
    return FitsBounds(size) ? Header(key, size) : QByteArray();
}

QSize DecodeCachedSize(const QByteArray& bytes, const QByteArray& key) {
    // Every size's header is as long as a 1 x 1 picture's, and differs from it
    // only in its last eight bytes.
    const QByteArray prefix = Header(key, QSize(1, 1)).chopped(8);
    if (bytes.size() != prefix.size() + 8 || !bytes.startsWith(prefix)) return {};
    auto word = [&](qsizetype at) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uchar>(bytes[at + i]);
        return value;
    };
    const quint32 width = word(prefix.size()), height = word(prefix.size() + 4);
    if (width > kMaxSide || height > kMaxSide) return {};
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    return FitsBounds(size) ? size : QSize();
}

QSize ReadCachedSize(const QByteArray& key) {
    const QString folder = PictureCacheFolder();
    if (key.isEmpty() || folder.isEmpty()) return {};
    QFile file(EntryPath(folder, key));
    const qint64 length = Header(key, QSize(1, 1)).size();
    if (!file.open(QIODevice::ReadOnly) || file.size() != length) return {};
    return DecodeCachedSize(file.read(length), key);
}

bool WriteCachedSize(const QByteArray& key, QSize size) {
    const QByteArray bytes = EncodeCachedSize(key, size);
    if (bytes.isEmpty() || !WriteEntry(key, bytes, nullptr, 0)) return false;
    // Sizes are many and small: the folder is looked over now and then.
    static std::atomic<int> written{0};
    if (++written % 64 == 0) Prune(PictureCacheFolder());
    return true;
}

QByteArray EncodeCachedPicture(const QByteArray& key, const QImage& image) {
    const QImage pixels = Storable(image);
    if (pixels.isNull() || !FitsBounds(pixels.size())) return {};
    QByteArray bytes = Header(key, pixels.size());
    bytes.append(reinterpret_cast<const char*>(pixels.constBits()), PixelBytes(pixels.size()));
    return bytes;
}

QImage DecodeCachedPicture(const QByteArray& bytes, const QByteArray& key, QSize size) {
    if (!FitsBounds(size)) return {};
    const QByteArray header = Header(key, size);
    if (bytes.size() != header.size() + PixelBytes(size) || !bytes.startsWith(header)) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != size.width() * 4) return {};
    std::memcpy(image.bits(), bytes.constData() + header.size(), PixelBytes(size));
    return image;
}

QImage ReadCachedPicture(const QByteArray& key, QSize size) {
    const QString folder = PictureCacheFolder();
    if (key.isEmpty() || folder.isEmpty() || !FitsBounds(size)) return {};
    QFile file(EntryPath(folder, key));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = Header(key, size);
    // The length is known before anything is read: a file of another length
    // is no drawing of this size, and nothing is allocated for it.
    if (file.size() != header.size() + PixelBytes(size) || file.read(header.size()) != header)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != size.width() * 4) return {};
    if (file.read(reinterpret_cast<char*>(image.bits()), PixelBytes(size)) != PixelBytes(size))
        return {};
    return image;
}

bool WriteCachedPicture(const QByteArray& key, const QImage& image) {
    const QImage pixels = Storable(image);
    if (pixels.isNull() || !FitsBounds(pixels.size()) ||
        !WriteEntry(key, Header(key, pixels.size()),
                    reinterpret_cast<const char*>(pixels.constBits()), PixelBytes(pixels.size())))
        return false;
    Prune(PictureCacheFolder());
    return true;
}

}  // namespace yb::theme
