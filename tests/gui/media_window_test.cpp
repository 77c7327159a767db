// Pictures and music a user meets in the window: animated GIFs and
// colour-keyed bitmaps in theme pictures and the preview box, pictures
// dropped on the window or chosen in the picture dialog, and the media menu.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "app/main_window.h"
#include "app/media_player.h"
#include "app/script_host_window.h"
#include "app/script_parser.h"
#include "silent_wav.h"
#include "theme/animation.h"
#include "theme/ex_controls.h"
#include "window_fixture.h"
#include "windows/preview_window.h"

namespace yb::app {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One frame of a test GIF: a rectangle of one colour of the palette (white,
// red, blue, green), its delay in hundredths of a second and its disposal.
struct GifFrame {
    QRect Rect;
    int Colour;
    int Delay;
    int Disposal;  // 1 keep, 2 back to the background
};
const QRgb kGifColours[] = {qRgb(255, 255, 255), qRgb(200, 30, 30), qRgb(30, 30, 200),
                            qRgb(30, 160, 30)};

// A GIF written by hand: codes of three bits, a clear code before every two
// pixels so the code width never grows.
QByteArray MakeGif(QSize size, const std::vector<GifFrame>& frames) {
    QByteArray g("GIF89a");
    auto u16 = [&g](int v) {
        g.append(static_cast<char>(v & 0xFF));
        g.append(static_cast<char>((v >> 8) & 0xFF));
    };
    u16(size.width());
    u16(size.height());
    g.append('\xF1').append('\0').append('\0');
    for (QRgb c : kGifColours)
        g.append(static_cast<char>(qRed(c)))
            .append(static_cast<char>(qGreen(c)))
            .append(static_cast<char>(qBlue(c)));
    g.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const GifFrame& f : frames) {
        g.append("\x21\xF9\x04", 3).append(static_cast<char>(f.Disposal << 2));
        u16(f.Delay);
        g.append('\0').append('\0');
        g.append('\x2C');
        u16(f.Rect.x());
        u16(f.Rect.y());
        u16(f.Rect.width());
        u16(f.Rect.height());
        g.append('\0').append('\x02');
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= static_cast<quint32>(code) << count;
            count += 3;
            for (; count >= 8; count -= 8, bits >>= 8) data.append(static_cast<char>(bits & 0xFF));
        };
        for (int i = 0; i < f.Rect.width() * f.Rect.height(); ++i) {
            if (i % 2 == 0) put(4);
            put(f.Colour);
        }
        put(5);
        if (count > 0) data.append(static_cast<char>(bits & 0xFF));
        for (int i = 0; i < data.size(); i += 255) {
            const int n = std::min<int>(255, data.size() - i);
            g.append(static_cast<char>(n)).append(data.mid(i, n));
        }
        g.append('\0');
    }
    return g.append(';');
}

// Three frames: all red; the left half turns blue over it; the right half green.
QByteArray ThreeFrameGif() {
    return MakeGif(
        QSize(8, 8),
        {{QRect(0, 0, 8, 8), 1, 5, 1}, {QRect(0, 0, 4, 8), 2, 0, 1}, {QRect(4, 0, 4, 8), 3, 3, 1}});
}

// A bitmap with a magenta ground (its bottom-left pixel) and a green square.
QImage KeyedBitmap() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) image.setPixel(x, y, qRgb(0, 160, 0));
    return image;
}

TEST(PictureFrames, AnimatedGifFramesAreComposedWithTheirDelays) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("anim.gif"), ThreeFrameGif());
    QString error;
    const theme::PictureFrames frames = theme::LoadPictureFrames(dir.filePath("anim.gif"), &error);
    ASSERT_EQ(frames.Frames.size(), 3u) << error.toStdString();
    // A delay of 0 plays at a visible speed.
    EXPECT_EQ(frames.Delays, (std::vector<int>{50, 100, 30}));
    struct Case {
        int frame;
        QPoint at;
        QRgb colour;
    };
    const Case cases[] = {
        {0, {1, 1}, kGifColours[1]}, {0, {6, 6}, kGifColours[1]},
        {1, {1, 1}, kGifColours[2]}, {1, {6, 6}, kGifColours[1]},  // drawn over frame 0
        {2, {1, 1}, kGifColours[2]}, {2, {6, 6}, kGifColours[3]},
    };
    for (const Case& c : cases) {
        const QImage& f = frames.Frames[static_cast<size_t>(c.frame)];
        ASSERT_EQ(f.size(), QSize(8, 8));
        EXPECT_EQ(f.pixel(c.at) & 0xFFFFFF, c.colour & 0xFFFFFF)
            << "frame " << c.frame << " at " << c.at.x() << "," << c.at.y();
    }

    // A still picture is one frame; what is no picture gives none and a reason.
    KeyedBitmap().save(dir.filePath("still.png"));
    EXPECT_EQ(theme::LoadPictureFrames(dir.filePath("still.png")).Frames.size(), 1u);
    WriteFile(dir.filePath("broken.gif"), ThreeFrameGif().left(40));
    error.clear();
    EXPECT_FALSE(theme::LoadPictureFrames(dir.filePath("broken.gif"), &error).Animated());
    WriteFile(dir.filePath("text.gif"), "GIF? no, just words");
    error.clear();
    EXPECT_TRUE(theme::LoadPictureFrames(dir.filePath("text.gif"), &error).Frames.empty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PictureFrames, TheAnimationStepsOnlyWhileRunning) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("anim.gif"), ThreeFrameGif());
    theme::FrameAnimation animation;
    int changes = 0;
    QObject::connect(&animation, &theme::FrameAnimation::frameChanged, [&changes] { ++changes; });
    animation.SetFrames(theme::LoadPictureFrames(dir.filePath("anim.gif")));
    animation.SetRunning(true);
    EXPECT_TRUE(animation.Running());
    QTest::qWait(400);
    EXPECT_GE(changes, 3);
    animation.SetRunning(false);
    const int stopped = changes;
    QTest::qWait(200);
    EXPECT_EQ(changes, stopped);
    // A still picture never runs.
    theme::PictureFrames still;
    still.Frames.push_back(KeyedBitmap());
    still.Delays.push_back(0);
    animation.SetFrames(still);
    animation.SetRunning(true);
    EXPECT_FALSE(animation.Running());
}

TEST(ColourKey, BitmapsLoseTheColourOfTheirCorner) {
    QTemporaryDir dir;
    ASSERT_TRUE(KeyedBitmap().save(dir.filePath("key.bmp")));
    ASSERT_TRUE(KeyedBitmap().save(dir.filePath("really_png.bmp"), "PNG"));
    // The format is read from the content, not the name.
    EXPECT_EQ(theme::PictureFormat(dir.filePath("key.bmp")), "bmp");
    EXPECT_EQ(theme::PictureFormat(dir.filePath("really_png.bmp")), "png");
    struct Case {
        const char* format;
        bool keyed;
    } formats[] = {{"bmp", true}, {"png", false}, {"jpeg", false}, {"gif", false}, {"svg", false}};
    for (const Case& c : formats)
        EXPECT_EQ(theme::IsColourKeyFormat(c.format), c.keyed) << c.format;

    const QImage keyed = theme::ColourKeyed(KeyedBitmap());
    EXPECT_EQ(qAlpha(keyed.pixel(0, 19)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(keyed.pixel(10, 10), qRgb(0, 160, 0));
    // A picture with transparency of its own keeps it as it is.
    QImage own(4, 4, QImage::Format_ARGB32);
    own.fill(qRgb(10, 10, 10));
    own.setPixel(1, 1, qRgba(0, 0, 0, 0));
    EXPECT_EQ(theme::ColourKeyed(own).pixel(0, 3), qRgb(10, 10, 10));
    // The preview box draws bitmaps transparent.
    EXPECT_EQ(qAlpha(windows::LoadPreviewPicture(dir.filePath("key.bmp")).pixel(0, 19)), 0);
    EXPECT_EQ(qAlpha(windows::LoadPreviewPicture(dir.filePath("really_png.bmp")).pixel(0, 19)),
              255);
}

// A window with a book folder that holds pictures and music.
class MediaWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        settings = TestSettings(scratch);
        folder = scratch.path() + "/books";
        QDir().mkpath(folder);
        QImage picture(160, 100, QImage::Format_RGB32);
        picture.fill(QColor(0x8f, 0xb7, 0xd4));
        ASSERT_TRUE(picture.save(folder + "/moon.png"));
        ASSERT_TRUE(picture.save(folder + "/river.jpg"));
        ASSERT_TRUE(KeyedBitmap().save(folder + "/key.bmp"));
        WriteFile(folder + "/anim.gif", ThreeFrameGif());
        WriteFile(folder + "/tune.wav", SilentWav());
        WriteFile(folder + "/song.wav", SilentWav());
        WriteFile(folder + "/fake.png", "not a picture at all");
        WriteFile(folder + "/book.pbx",
                  R"xml(<?xml version="1.0" encoding="big5"?>
<book><info title="Pictures"/>
<contents><part title="P"><chapter title="C">
<article title="One"><script>SETPREVIEW(moon.png);MEDIAMENUADD(tune.wav,Tune);MEDIAMENUADD(song.wav)</script><text>abc</text></article>
<article title="Two"><text>def</text></article>
</chapter></part></contents></book>)xml");
        window = std::make_unique<TPoemForm>(settings, CommandLine());
        window->SetMessageSink([this](const QString& text) { messages << text; });
    }
    void Open() {
        QString error;
        window->ApplyThemeFromSettings();
        ASSERT_TRUE(window->OpenBookFile((folder + "/book.pbx").toStdString(), &error))
            << error.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString Canonical(const QString& name) const {
        return QFileInfo(folder + "/" + name).canonicalFilePath();
    }

    QTemporaryDir scratch;
    Settings settings;
    QString folder;
    std::unique_ptr<TPoemForm> window;
    QStringList messages;
};

TEST_F(MediaWindowTest, ThemePicturesAnimateAndKeyTheirColour) {
    const QString themes = scratch.path() + "/themes";
    QDir().mkpath(themes + "/night");
    for (const QString& f :
         QDir(QString(YUNBI_SOURCE_DIR) + "/Themes/night").entryList(QDir::Files))
        QFile::copy(QString(YUNBI_SOURCE_DIR) + "/Themes/night/" + f, themes + "/night/" + f);
    WriteFile(themes + "/night/anim.gif", ThreeFrameGif());
    ASSERT_TRUE(KeyedBitmap().save(themes + "/night/key.bmp"));
    QFile source(QString(YUNBI_SOURCE_DIR) + "/Themes/night.ptx");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray ptx = source.readAll();
    ptx.replace("</mainwindow>",
                "<image name=\"anim\"><filename>anim.gif</filename>"
                "<reader left=\"900\" top=\"10\" width=\"40\" height=\"40\"/></image>"
                "<image name=\"frames\"><filename gifimagelist=\"1\">anim.gif</filename>"
                "<reader left=\"850\" top=\"10\" width=\"40\" height=\"40\"/></image>"
                "<image name=\"key\" transparent=\"1\"><filename transparent=\"1\">key.bmp"
                "</filename><reader left=\"800\" top=\"10\" width=\"20\" height=\"20\"/></image>"
                "<image name=\"plain\" transparent=\"1\"><filename>key.bmp</filename>"
                "<reader left=\"750\" top=\"10\" width=\"20\" height=\"20\"/></image>"
                "</mainwindow>");
    WriteFile(themes + "/pictures.ptx", ptx);
    settings.Dirs.Themes = themes.toStdString() + "/";
    settings.Options.Theme = "pictures.ptx";
    Open();
    ASSERT_TRUE(window->Warnings().isEmpty()) << window->Warnings().join('\n').toStdString();

    // The only picture of a control: an animation that runs while it is shown.
    auto* anim = qobject_cast<theme::PictureButton*>(window->Control("IM_ANIM"));
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->Animation(), nullptr);
    EXPECT_EQ(anim->Animation()->Frames().Frames.size(), 3u);
    EXPECT_TRUE(anim->Animation()->Running());
    QTest::qWait(300);
    const int shown = anim->Animation()->Index();
    EXPECT_NE(shown, 0);
    EXPECT_EQ(anim->Current(), anim->Animation()->Frames().Frames[static_cast<size_t>(shown)]);
    anim->hide();
    EXPECT_FALSE(anim->Animation()->Running());
    anim->show();
    EXPECT_TRUE(anim->Animation()->Running());

    // gifimagelist: the frames are the button's pictures, one per state.
    auto* frames = qobject_cast<theme::PictureButton*>(window->Control("IM_FRAMES"));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Pictures().size(), 3u);
    EXPECT_EQ(frames->Kind(), theme::kPictureList);
    EXPECT_EQ(frames->Animation(), nullptr);

    // A bitmap that says it is transparent loses its ground; the press passes
    // through the keyed colour but not through the picture.
    auto* key = qobject_cast<theme::PictureButton*>(window->Control("IM_KEY"));
    auto* plain = qobject_cast<theme::PictureButton*>(window->Control("IM_PLAIN"));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(plain, nullptr);
    const QPoint corner(1, key->height() - 2), centre(key->width() / 2, key->height() / 2);
    EXPECT_FALSE(key->Hits(corner));
    EXPECT_TRUE(key->Hits(centre));
    EXPECT_EQ(qAlpha(plain->Current().pixel(0, plain->Current().height() - 1)), 255);
    EXPECT_TRUE(plain->Hits(corner));
}

TEST_F(MediaWindowTest, ThePreviewBoxAnimatesWhileShown) {
    Open();
    window->RunScript("SETPREVIEWPOSITION(40,40,200,160)", stThemeAction, true);
    window->RunScript("SETPREVIEW(anim.gif)", stClick, true);
    windows::TShowform* preview = window->Preview();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->PictureFile(), Canonical("anim.gif"));
    EXPECT_EQ(preview->Animation().Frames().Frames.size(), 3u);
    EXPECT_TRUE(preview->Animation().Running());
    window->RunScript("HIDEPREVIEW", stClick, true);
    EXPECT_FALSE(preview->Animation().Running());
    // A keyed bitmap shows with its ground taken out.
    window->RunScript("SHOWIMAGE(key.bmp)", stClick, true);
    EXPECT_FALSE(preview->Animation().Running());
    EXPECT_EQ(qAlpha(preview->Animation().Current().pixel(0, 19)), 0);
}

TEST_F(MediaWindowTest, DroppedFiles) {
    Open();
    const QString bookTitle = QString::fromStdString(window->Book().Title);
    struct Case {
        QStringList files;
        QString preview;  // the preview box's picture afterwards
        bool message;
    };
    const Case cases[] = {
        // A picture becomes the current preview, the book stays.
        {{folder + "/river.jpg"}, Canonical("river.jpg"), false},
        {{folder + "/key.bmp"}, folder + "/key.bmp", false},
        // Two files at once: only the message.
        {{folder + "/moon.png", folder + "/river.jpg"}, folder + "/key.bmp", true},
        // A file that is no picture, whatever its name, is not shown as one:
        // it is opened as a book and refused with the reader's message.
        {{folder + "/fake.png"}, folder + "/key.bmp", true},
    };
    for (const Case& c : cases) {
        messages.clear();
        window->OpenDroppedFiles(c.files);
        const QString shown = QFileInfo(window->Preview()->PictureFile()).canonicalFilePath();
        EXPECT_EQ(shown, QFileInfo(c.preview).canonicalFilePath())
            << c.files.join(',').toStdString();
        EXPECT_EQ(!messages.isEmpty(), c.message) << c.files.join(',').toStdString();
        EXPECT_EQ(QString::fromStdString(window->Book().Title), bookTitle);
    }
    EXPECT_TRUE(window->Preview()->isVisible());
    // The same through a real drop on the window.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder + "/moon.png")});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(QFileInfo(window->Preview()->PictureFile()).canonicalFilePath(),
              Canonical("moon.png"));
    // Files dropped on the preview box go the same way.
    windows::TShowform* box = window->Preview();
    data.setUrls({QUrl::fromLocalFile(folder + "/anim.gif")});
    QDragEnterEvent boxEnter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &boxEnter);
    QDropEvent boxDrop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &boxDrop);
    EXPECT_EQ(QFileInfo(box->PictureFile()).canonicalFilePath().toStdString(),
              Canonical("anim.gif").toStdString());
    // The next article forgets the dropped picture with its own.
    window->ShowArticle(1);
    EXPECT_EQ(window->Scripts().PictureInForce(), "");
}

TEST_F(MediaWindowTest, ThePictureDialogPreviewsAndCancelRestores) {
    Open();
    windows::TShowform* preview = window->Preview();
    ASSERT_EQ(preview->PictureFile(), Canonical("moon.png"));
    QStringList seen;
    QString answer;
    window->PicturePicker = [&](const QString& start,
                                const std::function<void(const QString&)>& show) {
        EXPECT_EQ(QFileInfo(start).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
        for (const QString& name : {"river.jpg", "fake.png", "book.pbx", "anim.gif"}) {
            show(folder + "/" + name);
            seen << QFileInfo(preview->PictureFile()).fileName();
        }
        return answer;
    };
    QAction* action = window->FindAction("AC_SET_PREVIEW");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    action->trigger();
    // Each picture under the cursor shows; what is no picture is passed over.
    EXPECT_EQ(seen, (QStringList{"river.jpg", "river.jpg", "river.jpg", "anim.gif"}));
    // Cancel: the picture before comes back.
    EXPECT_EQ(preview->PictureFile(), Canonical("moon.png"));
    EXPECT_TRUE(preview->isVisible());
    answer = folder + "/river.jpg";
    action->trigger();
    EXPECT_EQ(preview->PictureFile(), folder + "/river.jpg");
    EXPECT_EQ(window->Scripts().PictureInForce(), (folder + "/river.jpg").toStdString());
    // A chosen file that is no picture changes nothing.
    answer = folder + "/fake.png";
    action->trigger();
    EXPECT_EQ(preview->PictureFile(), folder + "/river.jpg");
}

TEST_F(MediaWindowTest, TheMediaMenuHasRadioItems) {
    Open();
    auto items = [this] {
        QMenu menu;
        window->FillMediaMenu(menu);
        QStringList out;
        for (QAction* a : menu.actions()) {
            if (a->isSeparator()) continue;
            if (!a->isCheckable()) {
                out << a->objectName();
                continue;
            }
            EXPECT_TRUE(a->actionGroup() && a->actionGroup()->isExclusive())
                << a->text().toStdString();
            out << (a->isChecked() ? "(*) " : "( ) ") + a->text();
        }
        return out;
    };
    EXPECT_EQ(items(), (QStringList{"AC_MEDIA_PLAYPAUSE", "AC_MEDIA_STOP", "( ) (&1) Tune",
                                    "( ) (&2) song.wav"}));
    // Choosing a piece plays it and checks it alone.
    {
        QMenu menu;
        window->FillMediaMenu(menu);
        menu.actions().last()->trigger();
    }
    EXPECT_EQ(window->Player()->MediaName(), Canonical("song.wav").toUpper());
    EXPECT_EQ(items(), (QStringList{"AC_MEDIA_PLAYPAUSE", "AC_MEDIA_STOP", "( ) (&1) Tune",
                                    "(*) (&2) song.wav"}));
    // The context menu carries the same menu.
    {
        QMenu context;
        window->FillContextMenu(context, MenuPlace::Window, nullptr);
        QStringList titles;
        for (QAction* a : context.actions())
            if (a->menu()) titles << a->text();
        EXPECT_TRUE(titles.contains(QString::fromUtf8("音樂"))) << titles.join(',').toStdString();
    }
    // Stop unchecks every piece.
    window->FindAction("AC_MEDIA_STOP")->trigger();
    EXPECT_EQ(items(), (QStringList{"AC_MEDIA_PLAYPAUSE", "AC_MEDIA_STOP", "( ) (&1) Tune",
                                    "( ) (&2) song.wav"}));
}

// A landscape in ink colours for the screenshots: sky, far and near hills, a moon.
QImage Landscape() {
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(0xe9, 0xe2, 0xd0));
    sky.setColorAt(1, QColor(0xc9, 0xc0, 0xa8));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xf1, 0xe4));
    p.drawEllipse(QPointF(470, 110), 46, 46);
    const QColor hills[] = {QColor(0x9a, 0x98, 0x8c), QColor(0x5e, 0x5f, 0x58),
                            QColor(0x2e, 0x2d, 0x2a)};
    for (int layer = 0; layer < 3; ++layer) {
        QPolygonF hill;
        hill << QPointF(0, 420);
        for (int x = 0; x <= 640; x += 40)
            hill << QPointF(x, 230 + layer * 55 -
                                   70 * std::sin((x + layer * 170) / 95.0) *
                                       std::cos((x - layer * 60) / 210.0));
        hill << QPointF(640, 420);
        p.setBrush(hills[layer]);
        p.drawPolygon(hill);
    }
    return image;
}

// The preview box and the zoom window over the real window, for the help.
TEST_F(MediaWindowTest, Screenshots) {
    ASSERT_TRUE(QFile::copy(QString(YUNBI_APP_DIR) + "/TS300.PBZ", folder + "/TS300.PBZ"));
    ASSERT_TRUE(Landscape().save(folder + "/landscape.png"));
    window->resize(1280, 780);
    window->ApplyThemeFromSettings();
    QString error;
    ASSERT_TRUE(window->OpenBookFile((folder + "/TS300.PBZ").toStdString(), &error))
        << error.toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->ShowArticle(1);
    window->RunScript("SETPREVIEWPOSITION(150,505,185,130)", stThemeAction, true);
    window->RunScript("SETPREVIEW(landscape.png)", stClick, true);
    windows::TShowform* preview = window->Preview();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->geometry(), QRect(window->mapToGlobal(QPoint(150, 505)), QSize(187, 132)));
    QTest::qWait(100);
    QImage shot = window->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(window->mapFromGlobal(preview->pos()), preview->grab().toImage());
    }
    SaveScreenshot("preview.png", shot);

    windows::TMediaForm zoom(window.get());
    ASSERT_TRUE(zoom.SetPicture(folder + "/landscape.png", window->size()));
    EXPECT_EQ(zoom.size(), QSize(640, 420));
    QImage dimmed = window->grab().toImage();
    {
        QPainter painter(&dimmed);
        painter.fillRect(dimmed.rect(), QColor(20, 16, 12, 70));
        painter.drawImage(zoom.pos(), zoom.grab().toImage());
    }
    SaveScreenshot("zoom.png", dimmed);
}

}  // namespace
}  // namespace yb::app
