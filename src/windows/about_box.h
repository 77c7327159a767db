#pragma once
// The about box: a paper card cut to its notched outline.

#include <QDialog>
#include <QImage>
#include <QLabel>

namespace yb::windows {

/// The texts the about box shows.
struct TApplicationInfo {
    QString Author, EMail, WebSite, VersionText, ProductName, UsageNotice, Comments;
};

/// "0.1.0.7" -> "0.1.0 (Build 7)": the part before the last "." and the build.
QString MakeVersionText(const QString& fileVersion);
/// The program's own about texts.
TApplicationInfo DefaultApplicationInfo();

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(const TApplicationInfo& info, QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return version_; }
    QLabel* ProductLabel() const { return product_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    QImage background_;
    QLabel *product_, *version_;
};

/// Region text of the about box's outline (design coordinates of its picture).
extern const char* const kAboutOutline;

}  // namespace yb::windows
