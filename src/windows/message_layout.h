#pragma once
// Sizes, places and keys of the themed message dialog, as plain functions.

#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

namespace yb::windows {

/// Button kinds in set order; bit n of a button set is kind n.
enum MessageButton : uint16_t {
    kMbYes = 1 << 0,
    kMbNo = 1 << 1,
    kMbOk = 1 << 2,
    kMbCancel = 1 << 3,
    kMbAbort = 1 << 4,
    kMbRetry = 1 << 5,
    kMbIgnore = 1 << 6,
    kMbAll = 1 << 7,
    kMbNoToAll = 1 << 8,
    kMbYesToAll = 1 << 9,
    kMbHelp = 1 << 10,
};
inline constexpr int kMessageButtonKinds = 11;

/// Dialog results.
enum MessageResult : int {
    kMrNone = 0,
    kMrOk = 1,
    kMrCancel = 2,
    kMrAbort = 3,
    kMrRetry = 4,
    kMrIgnore = 5,
    kMrYes = 6,
    kMrNo = 7,
    kMrAll = 8,
    kMrNoToAll = 9,
    kMrYesToAll = 10,
    kMrHelp = -1,  ///< the key asks for help, the dialog stays open
};

/// Result of a button kind (0..10); Help gives kMrHelp.
int ButtonResult(int kind);
/// Picture name of a button kind ("button_yes"), "" for kinds drawn blank.
const char* ButtonPicture(int kind);
/// Caption written on a button (Big5-free UTF-8 for the widget layer).
const char* ButtonCaption(int kind);

/// What a key does in a dialog with these buttons: a result, kMrHelp, or
/// kMrNone when the key does nothing. `key` is a Qt::Key value.
int MessageKeyResult(int key, uint16_t buttons);

/// Design of the dialog surface.
struct MessageDesign {
    int ClientWidth = 362;
    int LabelLeft = 36, LabelTop = 40, LabelWidth = 293;
    int ButtonGap = 20;
};

struct MessageLayout {
    int ClientWidth = 0, ClientHeight = 0;
    QRect Label;
    QRect Edit, Spin;  ///< number input only
    std::vector<QRect> Buttons;
};

/// Lays the dialog out. `measure(width)` gives the word-wrapped size of the text
/// within `width`; `buttons` are the button sizes in set order.
MessageLayout LayoutMessage(const std::function<QSize(int)>& measure,
                            const std::vector<QSize>& buttons, int screenWidth,
                            bool numberInput = false, QSize editSize = {}, int spinWidth = 0,
                            const MessageDesign& design = {});

/// The dialog's outline: the client rectangle less its notched corners.
QRegion MessageDialogShape(QSize size);

}  // namespace yb::windows
