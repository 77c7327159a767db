// Drawn pictures kept between runs: a kept drawing gives the very pixels a new
// drawing would, a changed picture file is drawn anew, and a kept file that is
// damaged is drawn anew instead of shown.
#include "theme/picture_cache.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "app/startup.h"
#include "theme/ex_controls.h"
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
    // A new size in the same file is seen too.
    QFile(svg).remove();
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='10'>"
            "<rect width='30' height='10' fill='tan'/></svg>");
        file.setFileTime(QDateTime::currentDateTime().addSecs(10),
                         QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(LoadPicture(svg, 1.0).size(), QSize(30, 10));
    const std::vector<SvgFrame> frames = PlanSvgFrames(svg, 2.0, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].LogicalSize(), QSize(30, 20));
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

// A picture that shows another picture is drawn anew each time: the other
// picture may change while the SVG file stays as it was.
TEST_F(PictureCache, PictureShowingAnotherIsNotKept) {
    const QString png = folder_.path() + "/inner.png";
    const QString svg = folder_.path() + "/outer.svg";
    auto writePng = [&](QColor colour) {
        QImage inner(4, 4, QImage::Format_RGB32);
        inner.fill(colour);
        ASSERT_TRUE(inner.save(png));
    };
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<svg xmlns='http://www.w3.org/2000/svg' "
            "xmlns:xlink='http://www.w3.org/1999/xlink' width='4' height='4'>"
            "<image width='4' height='4' xlink:href='inner.png'/></svg>");
    }
    writePng(Qt::red);
    EXPECT_EQ(Drawn(svg, QSize(4, 4)).pixelColor(2, 2), QColor(Qt::red));
    writePng(Qt::blue);
    EXPECT_EQ(Drawn(svg, QSize(4, 4)).pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_TRUE(Kept().isEmpty());
}

// The sizes SVG pictures give themselves are kept too: the frames planned with
// a kept size are those planned from the file, and a damaged size file is read
// from the file again.
TEST_F(PictureCache, KeptSizesPlanTheSameFrames) {
    const struct {
        const char* name;
        int split;
        double scale, ratio;
    } cases[] = {{"RES:\\btn_first.svg", 4, 1.0, 1.0},
                 {"RES:\\btn_next.svg", 4, 0.73, 1.5},
                 {"RES:\\panel.svg", 1, 1.21, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPictureCache("", "");
        const std::vector<SvgFrame> expected =
            PlanSvgFrames(c.name, c.scale, c.split, nullptr, c.ratio);
        ASSERT_FALSE(expected.empty());
        SetPictureCache(folder_.path() + "/pictures", "test");
        for (int run = 0; run < 2; ++run) {  // drawn, then read back
            const std::vector<SvgFrame> planned =
                PlanSvgFrames(c.name, c.scale, c.split, nullptr, c.ratio);
            FinishPictureWork(10000);
            ASSERT_EQ(planned.size(), expected.size());
            EXPECT_EQ(planned[0].PixelSize(), expected[0].PixelSize()) << "run " << run;
            EXPECT_EQ(planned[0].LogicalSize(), expected[0].LogicalSize()) << "run " << run;
        }
        const QString file = ResourcePath(c.name);
        EXPECT_EQ(ReadCachedSize(SvgSizeKey(file)), QSvgRenderer(file).defaultSize());
    }
    const QByteArray key = SvgSizeKey(":/res/btn_first.svg");
    const QByteArray whole = EncodeCachedSize(key, QSize(40, 24));
    EXPECT_EQ(DecodeCachedSize(whole, key), QSize(40, 24));
    EXPECT_EQ(DecodeCachedSize(whole.chopped(1), key), QSize());
    EXPECT_EQ(DecodeCachedSize(whole + '!', key), QSize());
    EXPECT_EQ(DecodeCachedSize(EncodeCachedSize(key + 'x', QSize(40, 24)), key), QSize());
    QByteArray huge = whole;
    huge[huge.size() - 5] = '\x7f';  // a width of about two thousand million
    EXPECT_EQ(DecodeCachedSize(huge, key), QSize());
}

// Label text sizes are kept too: a label fitted from a kept size has the size
// measuring gives, for every text, label size and font range.
TEST_F(PictureCache, LabelsFitAsMeasured) {
    const struct {
        const char* text;
        QSize size;
        int minSize, maxSize;
        bool bold;
    } cases[] = {
        {"唐詩三百首", {200, 40}, 8, 36, false},
        {"唐詩三百首", {120, 40}, 8, 36, false},  // the same text, narrower
        {"唐詩三百首", {120, 40}, 8, 36, true},
        {"春江潮水連海平，海上明月共潮生", {90, 120}, 6, 24, false},
        {"杜甫", {60, 300}, 10, 12, false},
    };
    auto fitted = [](const auto& c, const char* text) {
        ShadowLabel label;
        label.SetFontFamily("AR PL UMing TW");
        label.SetBold(c.bold);
        label.SetFontRange(c.minSize, c.maxSize);
        label.resize(c.size);
        label.SetText(QString::fromUtf8(text));
        return label.FittedSize();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetPictureCache("", "");
        const int measured = fitted(c, c.text);
        SetPictureCache(folder_.path() + "/pictures", "test");
        for (int run = 0; run < 2; ++run) {  // measured and kept, then read back
            EXPECT_EQ(fitted(c, c.text), measured) << "run " << run;
            FinishPictureWork(10000);
        }
    }
    // A label whose text changes is fitted to the new text.
    ShadowLabel label;
    label.SetFontFamily("AR PL UMing TW");
    label.SetFontRange(8, 36);
    label.resize(200, 40);
    label.SetText("AB");
    const int shortText = label.FittedSize();
    FinishPictureWork(10000);
    label.SetText(QString::fromUtf8("春江潮水連海平，海上明月共潮生"));
    EXPECT_LT(label.FittedSize(), shortText);
    EXPECT_EQ(label.FittedSize(), fitted(cases[0], "春江潮水連海平，海上明月共潮生"));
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
