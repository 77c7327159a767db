/*
 * Builds the poem window and answers its Qt events. The constructor creates the actions and fixed
 * controls, connects them, then makes the writing controller and sizes the window to the primary
 * screen. Painting fills a background colour and draws the background picture at device-pixel
 * size, caching it and taking an SVG that DrawBackgroundAhead drew in advance when file and size
 * still match. A resize relays out at once and re-applies the theme shortly after, if the size
 * moved by more than two pixels. The writing controller may refuse a close, and the context menu
 * is chosen by the kind of control under the mouse.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/ime_controller.h"
#include "app/media_player.h"
#include "app/script_host_window.h"
#include "app/script_runner.h"
#include "app/start_trace.h"
#include "app/writing_controller.h"
#include "theme/picture.h"
#include "theme/qt_text.h"
#include "windows/message_dialog.h"
#include "windows/notice.h"

namespace yb::app {

TPoemForm::TPoemForm(Settings& settings, CommandLine commandLine, QWidget* parent)
    : QWidget(parent), settings_(settings), commandLine_(std::move(commandLine)) {
    setWindowTitle(QString::fromUtf8("韻筆"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    CreateActions();
    CreateFixedControls();
    ConnectActions();
    ConnectScreenActions();
    ConnectQuickOptions();
    ConnectReaderActions();
    ConnectContentsCombos();
    ConnectScriptActions();
    ConnectDictionaryActions();
    ConnectOptionsActions();
    // Made only after every action and fixed control exists, since it is handed the whole window;
    // the input-method actions are connected after it.
    writing_ = std::make_unique<WritingController>(*this);
    ConnectImeActions();
    registry_.FixRegistered();
    UpdateActions();  // no book yet: nothing to move through
    // The window takes the monitor's size less a strip for the panel.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area at the origin stands in.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Height is the area less 20 pixels, never under 300: an area 1040 tall gives 1020, and one
    // 250 tall gives 300.
    resize(area.width(), std::max(300, area.height() - 20));
    move(area.topLeft());
}

TPoemForm::~TPoemForm() = default;

QString TPoemForm::Text(const std::string& big5) const { return QFromBig5(big5); }

// A sink set through SetMessageSink takes every message instead of the themed box.
void TPoemForm::Message(const QString& text) {
    if (messages_)
        messages_(text);
    else
        windows::ShowThemedMessage(text);
}

QWidget* TPoemForm::Control(const std::string& name) const {
    int index = registry_.FindIndex(name);
    return index < 0 ? nullptr : registry_.Items()[index].Control.data();
}

void TPoemForm::SetMode(int mode) {
    // Any value other than kModeWriting, such as 5, becomes reading mode.
    mode_ = mode == kModeWriting ? kModeWriting : kModeReading;
    UpdateActions();
    Relayout();
    // The theme's script for the new mode runs under the theme-mode trigger as a non-user run.
    RunScript(mode_ == kModeWriting ? theme_.Header.EditorScript : theme_.Header.ReaderScript,
              stThemeMode, false);
    if (mode_ == kModeWriting && settings_.Options.HintMsgEditor && isVisible())
        windows::ShowNoticeOnce(
            QString::fromUtf8("寫作模式：選一個詞譜或格律，逐格填字。\n回到閱讀模式：F7"),
            QString(), &settings_.Options.HintMsgEditor, 0, QImage());
}

void TPoemForm::UpdateActions() {
    if (QAction* a = FindAction("AC_EDITOR")) a->setEnabled(mode_ != kModeWriting);
    if (QAction* a = FindAction("AC_READER")) a->setEnabled(mode_ == kModeWriting);
    // Moving through articles is possible only in reading mode with a book that has articles.
    const bool reading = mode_ == kModeReading && !articles_.empty();
    for (const char* name : {"AC_FIRST_POEM", "AC_PREVIOUS_POEM"})
        if (QAction* a = FindAction(name)) a->setEnabled(reading && article_ > 0);
    for (const char* name : {"AC_NEXT_POEM", "AC_LAST_POEM"})
        if (QAction* a = FindAction(name)) a->setEnabled(reading && article_ + 1 < ArticleCount());
    UpdateReaderActions();
    UpdateScreenActions();
}

void TPoemForm::DrawBackgroundAhead() {
    // Any earlier drawing is dropped; only SVG backgrounds are drawn ahead, and file, ratio and
    // pixel size are recorded so paintEvent can check them for a match.
    backgroundAhead_.reset();
    QString file = backgroundFile_;
    if (file.startsWith("RES:", Qt::CaseInsensitive)) file = theme::ResourcePath(file);
    if (!file.endsWith(".svg", Qt::CaseInsensitive)) return;
    backgroundAhead_ = std::make_shared<theme::SvgDrawing>();
    backgroundAhead_->File = file;
    backgroundAhead_->Ratio = devicePixelRatioF();
    backgroundAhead_->Size = size() * backgroundAhead_->Ratio;
    // The window's background is painted before any picture on it.
    backgroundAhead_->DrawAhead(theme::kDrawFirst);
}

void TPoemForm::paintEvent(QPaintEvent*) {
    StartMark("window paint");
    QPainter painter(this);
    // The fixed colour is used when the theme gave no valid colour.
    painter.fillRect(rect(),
                     backgroundColour_.isValid() ? backgroundColour_ : QColor(0xF4, 0xEC, 0xD8));
    if (backgroundFile_.isEmpty()) return;
    // Drawn at the screen's own resolution, so that it stays sharp when scaled.
    const double ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // The picture is rebuilt only when the cached image differs from the device-pixel size: 800 by
    // 600 at ratio 1.5 needs 1200 by 900.
    if (background_.size() != pixels) {
        QString file = backgroundFile_;
        if (file.startsWith("RES:", Qt::CaseInsensitive)) file = theme::ResourcePath(file);
        // Raster pictures are stretched to fill, ignoring their aspect ratio.
        if (!file.endsWith(".svg", Qt::CaseInsensitive))
            background_ = theme::LoadPicture(file, 1.0).scaled(pixels, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
        else if (backgroundAhead_ && backgroundAhead_->File == file &&
                 backgroundAhead_->Size == pixels)
            background_ = backgroundAhead_->Image();
        else
            background_ = theme::RenderSvgKept(file, pixels);
        // The drawing done ahead serves at most one rebuild, whether it was taken or not.
        backgroundAhead_.reset();
        // With the ratio set, drawing into the logical rect maps one image pixel to one screen
        // pixel.
        background_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(rect(), background_);
    StartMark("window background painted");
}

void TPoemForm::resizeEvent(QResizeEvent*) {
    Relayout();
    // A new size re-applies the theme once the resizing settles, so fonts and
    // pictures follow the new scale.
    if (!themeSize_.isEmpty() && (std::abs(width() - themeSize_.width()) > 2 ||
                                  std::abs(height() - themeSize_.height()) > 2)) {
        // Recording the new size first means later small steps compare against it, so each larger
        // move schedules one more theme pass.
        themeSize_ = size();
        QTimer::singleShot(100, this, [this] {
            StartMark("theme again for the new size");
            QString error;
            // A theme that fails to apply at the new size falls back to the built-in one.
            if (!ApplyTheme(themeName_, &error)) ApplyTheme("DEFAULTTHEME", &error);
        });
    }
}

void TPoemForm::showEvent(QShowEvent*) {
    // Each show before activation queues FirstActivation for after the show event returns.
    if (!activated_) QTimer::singleShot(0, this, [this] { FirstActivation(); });
}

void TPoemForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the writing controller will not give up
    // unsaved work.
    if (writing_ && !writing_->CanLeaveUnsaved()) {
        event->ignore();
        return;
    }
    StoreState();
    // Only a normal window's position is stored, so full-screen or maximized placement never
    // replaces the remembered one.
    if (!isFullScreen() && !isMaximized()) {
        settings_.Options.Left = x();
        settings_.Options.Top = y();
    }
    windows::HideNotice();
    event->accept();
}

void TPoemForm::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* over = childAt(event->pos());
    MenuPlace place = MenuPlace::Window;
    // Walks from the child under the mouse up to the window; the first recognised kind decides the
    // place, and other widgets are passed over.
    for (QWidget* w = over; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<theme::ShadowLabel*>(w)) {
            place = MenuPlace::Label;
        } else if (qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            place = MenuPlace::Edit;
        } else if (qobject_cast<TPoemGrid*>(w) || qobject_cast<CandidateGrid*>(w)) {
            place = MenuPlace::Grid;
        } else {
            continue;
        }
        over = w;
        break;
    }
    QMenu menu(this);
    // With no recognised control the menu is for the window and gets no control.
    FillContextMenu(menu, place, place == MenuPlace::Window ? nullptr : over);
    menu.exec(event->globalPos());
    menuControl_ = nullptr;  // later copies follow the focus again
}

}  // namespace yb::app
