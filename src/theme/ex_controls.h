#pragma once
// Themed controls: picture buttons with normal, hot, disabled and pressed
// looks; labels with a drop shadow whose text shrinks to fit (also written in
// vertical columns); and the registry that keeps every themed control with its
// placements for reading and writing mode.

#include <QAction>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "theme/animation.h"
#include "theme/picture.h"
#include "theme/theme_model.h"

namespace yb::theme {

/// Button states.
enum ButtonState : uint8_t {
    kStateNormal = 0,
    kStateHot = 1,
    kStateDisabled = 2,
    kStateDown = 3,
    kStateHotDown = 4,
    kStateUnset = 5,
};

/// Picture kinds.
enum PictureKind : uint8_t { kSinglePicture = 0, kPictureList = 1, kHoverOnly = 2, kGifFrames = 3 };

/// The state a picture shows (the rules of the registry's refresh).
ButtonState ComputeButtonState(bool hasAction, bool actionEnabled, bool actionChecked, bool enabled,
                               bool down, bool hot);

/// One picture of a button: made already, or a frame of an SVG picture drawn
/// when it is first shown (the buttons of the other mode may never be).
class ButtonPicture {
  public:
    ButtonPicture(QImage image) : image_(std::move(image)) {}
    ButtonPicture(SvgFrame frame) : frame_(std::move(frame)), due_(true) {}
    const QImage& Image() const;
    /// A picture still to draw is drawn ahead on the picture worker.
    void DrawAhead() const;

  private:
    mutable QImage image_;
    SvgFrame frame_;
    mutable bool due_ = false;
};

/// A picture that acts as a button.
class PictureButton : public QWidget {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

    void SetPictures(std::vector<QImage> pictures);
    void SetPictures(std::vector<ButtonPicture> pictures);
    /// Every picture, drawn now where that is still due.
    std::vector<QImage> Pictures() const;
    /// An animated picture (the frames of a GIF) in place of a single one: it
    /// runs while the button is shown and stops while it is hidden.
    void SetAnimation(PictureFrames frames);
    const FrameAnimation* Animation() const { return animation_; }
    void SetAction(QAction* action);
    QAction* Action() const { return action_; }
    void SetKind(PictureKind kind) {
        kind_ = kind;
        Refresh();
    }
    PictureKind Kind() const { return kind_; }
    void SetFullArea(bool full) { fullArea_ = full; }
    void SetTransparentHit(bool transparent) { transparentHit_ = transparent; }
    void SetDown(bool down);
    bool IsDown() const;
    ButtonState State() const { return state_; }
    bool IsHot() const { return hot_; }
    /// The picture shown now (by state).
    QImage Current() const;
    /// Has the picture its state shows drawn ahead (it shows soon).
    void DrawAhead() const;
    /// Whether a point (widget coordinates) is on the picture.
    bool Hits(QPoint point) const;
    void Refresh();

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void SetHot(bool hot);
    std::vector<ButtonPicture> pictures_;
    FrameAnimation* animation_ = nullptr;
    QPointer<QAction> action_;
    PictureKind kind_ = kSinglePicture;
    ButtonState state_ = kStateUnset;
    bool fullArea_ = false, transparentHit_ = false, down_ = false, hot_ = false, pressed_ = false;
};

/// The largest font pixel height at which `n` characters fit the label: for a
/// height h, measure(h) gives the whole text's size; the average character
/// width w = ceil(width / n) fits when (H / text height) * (W / w) >= n.
int FitFontHeight(int n, QSize label, int minSize, int maxSize,
                  const std::function<QSize(int)>& measure);
/// Rows of vertical text: `characters` in columns of `rows` read right to left,
/// padded with the full-width blank.
QStringList VerticalRows(const QStringList& characters, int rows);
/// The rows of a text set in vertical columns of `rows` characters: ASCII in
/// its full-width form, punctuation and brackets in their vertical forms, and
/// no column that begins with a closing mark or ends with an opening one (the
/// character next to it moves into the next column with it).
QStringList VerticalTextRows(const QString& text, int rows);

/// A label with an optional drop shadow; its text shrinks to fit, horizontal
/// or in vertical columns. Alignment uses the keypad numbering (1 top-left ..
/// 9 bottom-right).
class ShadowLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ShadowLabel(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetPlaceholder(const QString& text);
    void SetFontFamily(const QString& family);
    void SetColor(QColor text) {
        color_ = text;
        update();
    }
    void SetBackground(QColor background, bool transparent);
    void SetShadow(QColor colour, int dx, int dy);
    bool ShadowVisible() const { return dx_ != 0 || dy_ != 0; }
    void SetHorizontal(bool horizontal);
    void SetFontRange(int minSize, int maxSize);
    void SetAlignment(int keypad);
    void SetBold(bool bold);
    /// The font pixel height the text is drawn with after fitting.
    int FittedSize() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    /// The text, font or size changed: the fitting is redone when next needed
    /// (measuring fonts is slow, and a label may change several times before
    /// it is drawn, or never be shown).
    void Fit();
    QString text_, placeholder_, family_;
    QColor color_ = Qt::black, background_ = Qt::transparent, shadow_ = Qt::gray;
    bool transparent_ = true, horizontal_ = true, bold_ = false;
    int dx_ = 0, dy_ = 0, minSize_ = 6, maxSize_ = 36, alignment_ = 5;
    mutable int fitted_ = 12;
    mutable bool fitDue_ = true;
};

/// One registered control.
struct tExControlInfo {
    QPointer<QWidget> Control;
    ControlKind Kind = ControlKind::Image;
    std::string Name;
    TControlPlacement ReaderPlacement, EditorPlacement, CurrentPlacement;
    bool EffectiveVisible = true;
    bool Placed = false;  ///< configured by the theme
    bool Resize = true;
    bool Created = false;  ///< made by the theme (freed on the next theme)
    PictureKind Pictures = kSinglePicture;
    std::string FileList, Region;
    QSize PictureSize;  ///< design size of the picture (for -1 placements)
    double RegionScaleX = 1.0, RegionScaleY = 1.0;
};

/// The registry of themed controls.
class TExControls {
  public:
    int Register(QWidget* control, ControlKind kind, const std::string& name);
    /// FixedCount := Count.
    void FixRegistered() { fixed_ = static_cast<int>(items_.size()); }
    /// Removes (and deletes) what themes created; clears the configured marks.
    void Reset();
    int FindIndex(const QWidget* control) const;
    int FindIndex(const std::string& name) const;
    tExControlInfo* Find(const std::string& name);
    std::vector<tExControlInfo>& Items() { return items_; }
    const std::vector<tExControlInfo>& Items() const { return items_; }
    int FixedCount() const { return fixed_; }
    /// The picture whose current placement carries that action.
    PictureButton* PictureOfAction(const QAction* action) const;
    void RefreshAll();

  private:
    std::vector<tExControlInfo> items_;
    int fixed_ = 0;
};

}  // namespace yb::theme
