// Drawn pictures kept between runs: a kept drawing gives the very pixels a new
// drawing would, a changed picture file is drawn anew, and a kept file that is
// damaged is drawn anew instead of shown.
#include "theme/picture_cache.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/startup.h"
#include "theme/picture.h"

namespace yb::theme {
namespace {

class PictureCache : public ::testing::Test {
  protected:
    void SetUp() override {
        app::InitResources();
        ASSERT_TRUE(folder_.isValid());
        SetPictureCache(folder_.path() + "/pictures", "test");
    }
    void TearDown() override {
        FinishPictureWork(10000);
        SetPictureCache("", "");
    }
    QStringList Kept() const {
        return QDir(folder_.path() + "/pictures").entryList(QDir::Files, QDir::Name);
    }
    // Draws through the cache, and waits until the worker has kept the drawing.
    static QImage Drawn(const QString& file, QSize size) {
        QImage image = RenderSvgKept(file, size);
        FinishPictureWork(10000);
        return image;
    }
    QTemporaryDir folder_;
};

TEST_F(PictureCache, KeptDrawingsGiveTheDrawnPixels) {
    const struct {
        const char* file;
        QSize size;
    } cases[] = {{":/res/btn_first.svg", {320, 48}},
                 {":/res/btn_first.svg", {321, 49}},
                 {":/res/paper.svg", {900, 620}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size.width()));
        const QImage fresh = RenderSvg(c.file, c.size);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_TRUE(Drawn(c.file, c.size) == fresh);  // drawn, then kept
        const QImage kept = ReadCachedPicture(PictureCacheKey(c.file, c.size), c.size);
        ASSERT_FALSE(kept.isNull());
        EXPECT_TRUE(kept == fresh);
        EXPECT_TRUE(Drawn(c.file, c.size) == fresh);  // read back
    }
    // One file a drawing, and no temporary file left behind.
    EXPECT_EQ(Kept().size(), 3);
    for (const QString& name : Kept()) EXPECT_TRUE(name.endsWith(".pic")) << name.toStdString();
}

TEST_F(PictureCache, EditedPictureIsDrawnAnew) {
    const QString svg = folder_.path() + "/button.svg";
    auto writeSvg = [&](const char* colour) {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                              "<rect width='20' height='10' fill='") +
                   colour + "'/></svg>");
    };
    const QSize size(20, 10);
    writeSvg("red");
    EXPECT_EQ(Drawn(svg, size).pixelColor(5, 5), QColor(Qt::red));
    writeSvg("tan");  // the same length: only the time tells the edit
    {
        QFile edited(svg);
        ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
        ASSERT_TRUE(edited.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                       QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(Drawn(svg, size).pixelColor(5, 5), QColor(210, 180, 140));
    // Another program, Qt or set of fonts draws anew as well.
    SetPictureCache(folder_.path() + "/pictures", "other fonts");
    EXPECT_TRUE(ReadCachedPicture(PictureCacheKey(svg, size), size).isNull());
}

TEST_F(PictureCache, DamagedKeptFileIsDrawnAnew) {
    const QString file = ":/res/btn_next.svg";
    const QSize size(64, 24);
    const QImage fresh = RenderSvg(file, size);
    const QByteArray key = PictureCacheKey(file, size);
    const QByteArray whole = EncodeCachedPicture(key, fresh);
    ASSERT_TRUE(DecodeCachedPicture(whole, key, size) == fresh);
    QByteArray otherKey = EncodeCachedPicture(key + "x", fresh);
    QByteArray textMode = whole;
    textMode.replace("\r\n", "\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", whole.left(whole.size() - 1)},
        {"one byte too many", whole + 'x'},
        {"header only", whole.left(whole.size() - 64 * 24 * 4)},
        {"another key", otherKey},
        {"another size", EncodeCachedPicture(key, fresh.copy(0, 0, 63, 24))},
        {"line ends changed", textMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DecodeCachedPicture(c.bytes, key, size).isNull());
        // The same bytes as the kept file: the drawing comes out right all the same.
        ASSERT_TRUE(WriteCachedPicture(key, fresh));
        const QStringList kept = Kept();
        ASSERT_EQ(kept.size(), 1);
        QFile damaged(folder_.path() + "/pictures/" + kept.front());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        EXPECT_TRUE(ReadCachedPicture(key, size).isNull());
        EXPECT_TRUE(Drawn(file, size) == fresh);
        // ... and kept again whole.
        EXPECT_TRUE(ReadCachedPicture(key, size) == fresh);
    }
}

TEST_F(PictureCache, NothingKeptWithoutAFolder) {
    SetPictureCache("", "");
    EXPECT_TRUE(PictureCacheKey(":/res/btn_first.svg", QSize(32, 32)).isEmpty());
    EXPECT_TRUE(Drawn(":/res/btn_first.svg", QSize(32, 32)) ==
                RenderSvg(":/res/btn_first.svg", QSize(32, 32)));
    EXPECT_FALSE(QDir(folder_.path() + "/pictures").exists());
}

}  // namespace
}  // namespace yb::theme
