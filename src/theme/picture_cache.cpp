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
    for (const QFileInfo& entry : entries) total += entry.size();
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& entry : entries) {
        const bool staleTemporary = entry.suffix() == "part" && entry.lastModified() < hourAgo;
        if (total <= kFolderBound * 3 / 4 && !staleTemporary) continue;
        if (QFile::remove(entry.filePath())) total -= entry.size();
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

QByteArray PictureCacheKey(const QString& file, QSize size) {
    QByteArray stamp;
    {
        CacheSettings& settings = Settings();
        std::lock_guard<std::mutex> hold(settings.Lock);
        if (settings.Folder.isEmpty()) return {};
        stamp = settings.Stamp;
    }
    const QFileInfo info(file);
    if (!info.exists() || !FitsBounds(size)) return {};
    return "svg " + info.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
           QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + ' ' + stamp;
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
    const QString folder = PictureCacheFolder();
    const QImage pixels = Storable(image);
    if (key.isEmpty() || folder.isEmpty() || pixels.isNull() || !FitsBounds(pixels.size()) ||
        !QDir().mkpath(folder))
        return false;
    QTemporaryFile part(folder + "/XXXXXX.part");
    if (!part.open()) return false;
    const QByteArray header = Header(key, pixels.size());
    const qint64 count = PixelBytes(pixels.size());
    if (part.write(header) != header.size() ||
        part.write(reinterpret_cast<const char*>(pixels.constBits()), count) != count ||
        !part.flush())
        return false;
    // rename() puts the whole file in place of an older one at once: a reader
    // sees the old drawing or the new, never part of one.
    const QString path = EntryPath(folder, key);
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    Prune(folder);
    return true;
}

}  // namespace yb::theme
