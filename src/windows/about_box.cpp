/*
 * Builds a frameless about dialog from a TApplicationInfo. It sizes itself to a background
 * picture, or to 342x450 when the picture does not load, and clips the window to an outline
 * region. Texts sit in labels at fixed positions over the picture, and the labels let mouse events
 * through. A mouse release or any key press ends the dialog with result 1. paintEvent draws the
 * picture, or a painted paper frame when there is none.
 */
#include "windows/about_box.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

#include "theme/picture.h"
#include "theme/region.h"
#include "version.h"
#include "windows/dialog_style.h"

namespace yb::windows {

const char* const kAboutOutline = "P6:30,0;342,0;342,420;312,450;0,450;0,30;";

// Text with no dot is returned unchanged; "2.3.1" gives "2.3 (Build 1)".
QString MakeVersionText(const QString& fileVersion) {
    int dot = fileVersion.lastIndexOf('.');
    if (dot < 0) return fileVersion;
    return fileVersion.left(dot) + " (Build " + fileVersion.mid(dot + 1) + ")";
}

TApplicationInfo DefaultApplicationInfo() {
    TApplicationInfo info;
    info.ProductName = QString::fromUtf8("韻筆");
    // The appended ".1" becomes the build part, so everything in YUNBI_VERSION stays before
    // "(Build 1)".
    info.VersionText = MakeVersionText(QString(YUNBI_VERSION) + ".1");
    info.Author = QString::fromUtf8("韻筆開發小組");
    info.UsageNotice = QString::fromUtf8("本程式可自由使用、複製及分發。");
    info.Comments = QString::fromUtf8(
        "詩詞閱讀與格律寫作助手。\n鳴謝：文鼎 AR PL 楷書與明體字型、OpenCC 繁簡轉換、Qt。");
    return info;
}

TAboutBox::TAboutBox(const TApplicationInfo& info, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QString::fromUtf8("關於韻筆"));  // the interface speaks Chinese throughout
    background_ = theme::LoadPicture("RES:\\about.gif", 1.0, nullptr, theme::ScreenPixelRatio());
    setFixedSize(background_.isNull() ? QSize(342, 450) : theme::LogicalSize(background_));
    // rect() is read after setFixedSize, so the mask is built for the final size at scale 1.
    setMask(theme::BuildRegion(kAboutOutline, rect(), 1.0, 1.0, QPoint()));

    auto label = [this](const QString& text, QFont font, QRect r, const char* colour) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
        l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
        // Clicks on a label fall through to the dialog, which closes on mouseReleaseEvent.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    QFont body = DialogFont();
    product_ = label(info.ProductName, TitleFont(48), QRect(20, 108, 302, 64), "#2a2522");
    version_ = label(info.VersionText, body, QRect(20, 176, 302, 24), "#8f1f18");
    QFont small = body;
    small.setPixelSize(14);
    label(info.Comments, small, QRect(30, 212, 282, 96), "#4a413b");
    label(info.UsageNotice, small, QRect(34, 312, 274, 24), "#4a413b");
    label(info.Author.isEmpty() ? QString() : QString::fromUtf8("作者：") + info.Author, body,
          QRect(34, 342, 274, 24), "#2a2522");
    if (!info.WebSite.isEmpty()) {
        product_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        product_->setCursor(Qt::PointingHandCursor);
        product_->setToolTip(QString::fromUtf8("打開《韻筆》網站 (") + info.WebSite + ")");
    }
    // Centres the dialog on the parent's geometry, or places it at (100, 100) when there is no
    // parent.
    move(parent ? parent->geometry().center() - rect().center() : QPoint(100, 100));
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(rect(), background_);
    else
        PaintPaperFrame(painter, rect());
}

// Any button and any key, Escape included, give the same result 1.
void TAboutBox::mouseReleaseEvent(QMouseEvent*) { done(1); }

void TAboutBox::keyPressEvent(QKeyEvent*) { done(1); }

}  // namespace yb::windows
