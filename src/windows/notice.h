#pragma once
// Notices: short messages that slide in at the screen edge, stay a while (longer
// while the mouse rests on them) and slide out, never taking the focus.

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "theme/ex_controls.h"
#include "windows/notice_logic.h"

namespace yb::windows {

class TMessageBox : public QWidget {
    Q_OBJECT
  public:
    explicit TMessageBox(QWidget* mainWindow = nullptr);
    /// Shows a notice; `noMore` (may be null) gets the "don't show again" box
    /// and is set false when the user ticks it.
    void ShowNotice(const QString& text, const QString& link, const QImage& picture, int seconds,
                    bool* noMore = nullptr);
    void HideNotice();
    /// The window the notice is placed against (it may close before the notice).
    void SetMainWindow(QWidget* mainWindow) { main_ = mainWindow; }
    NoticeMachine& Machine() { return machine_; }
    QLabel* Message() const { return message_; }
    QLabel* Link() const { return link_; }
    QLabel* Icon() const { return icon_; }
    theme::PictureButton* NoMoreButton() const { return noMoreButton_; }
    theme::PictureButton* CloseButton() const { return closeButton_; }
    /// Drives one timer step (tests call it directly).
    void Step();
    QTimer& Timer() { return timer_; }

  signals:
    void linkClicked();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void CloseBy(NoticeState why);
    void Draw(const NoticeTick& tick);
    QPointer<QWidget> main_;
    NoticeMachine machine_;
    QTimer timer_;
    QImage background_;
    QLabel *message_, *link_, *icon_, *closeLabel_, *noMoreLabel_;
    theme::PictureButton *closeButton_, *noMoreButton_;
    bool* noMore_ = nullptr;
    QPoint target_;
};

/// The program's one notice window (created on first use).
TMessageBox& Notice(QWidget* mainWindow = nullptr);
void ShowNotice(const QString& text, const QString& link, const QImage& picture, int seconds);
/// Does nothing when `*flag` is false; else shows the notice with the
/// "別再顯示此訊息" box, which clears the flag.
void ShowNoticeOnce(const QString& text, const QString& link, bool* flag, int seconds,
                    const QImage& picture);
/// Hides the notice if it is shown.
void HideNotice();

}  // namespace yb::windows
