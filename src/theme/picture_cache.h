#pragma once
// Drawn SVG pictures kept on disk between runs, so that a start draws a theme's
// pictures (and the fonts their text needs) only once: one file a drawing, named
// after its key, holding the key and the very pixels drawn.  A file that is
// missing, cut short, of another key or of another size is no picture: the
// caller draws again.
//
// The key holds everything the pixels depend on: the SVG file's path, length and
// time, the pixel size, and a stamp the program gives for the rest (its own
// build, Qt's version, the fonts installed).  Pictures that show other
// pictures are not kept (picture.h).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace yb::theme {

/// Keeps drawings in `folder` ("" keeps none, the default); `stamp` stands for
/// whatever else a drawing depends on.
void SetPictureCache(const QString& folder, const QByteArray& stamp);
/// The folder drawings are kept in ("" when none are kept).
QString PictureCacheFolder();

/// A stamp of the fonts a drawing may use: the times of the font folders and
/// font caches (installing a font changes one of them), and of `ownFonts`.
QByteArray FontStamp(const QString& ownFonts);

/// `what` with the stamp, as the key of something kept that depends on the
/// fonts and the program but on no file; empty when nothing is kept.
QByteArray StampedKey(const QByteArray& what);

/// The key of a drawing of SVG `file` at `size` pixels; empty when no
/// drawings are kept or the file cannot be found.
QByteArray PictureCacheKey(const QString& file, QSize size);

/// The drawing kept under `key`, of exactly `size` pixels; a null image when
/// there is none or its file is not whole.
QImage ReadCachedPicture(const QByteArray& key, QSize size);
/// Keeps a drawing under `key` (a temporary file renamed into place; the
/// oldest drawings go when the folder grows past its bound). False when it
/// could not be written.
bool WriteCachedPicture(const QByteArray& key, const QImage& image);

/// The key of the size an SVG `file` is drawn at by default (what its own
/// width and height say); empty when no drawings are kept.
QByteArray SvgSizeKey(const QString& file);
/// The size kept under `key`; empty when there is none or its file is not
/// whole.  Sizes kept are 1 to 8192 wide and high.
QSize ReadCachedSize(const QByteArray& key);
bool WriteCachedSize(const QByteArray& key, QSize size);
/// A size file's bytes, and the size read back from them (empty unless the
/// bytes hold `key` and a size within the bounds of a picture).
QByteArray EncodeCachedSize(const QByteArray& key, QSize size);
QSize DecodeCachedSize(const QByteArray& bytes, const QByteArray& key);

/// A cache file's bytes for a drawing, and the drawing read back from them:
/// null unless the bytes hold `key` and exactly `size` pixels.
QByteArray EncodeCachedPicture(const QByteArray& key, const QImage& image);
QImage DecodeCachedPicture(const QByteArray& bytes, const QByteArray& key, QSize size);

}  // namespace yb::theme
