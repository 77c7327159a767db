/*
 * Holds the widget-free rules of the message box: tables from button kind to result, picture and
 * caption, the key-to-result mapping, the geometry of text, number field and button row, and the
 * notched outline. The dialog feeds in measured sizes and applies the rectangles returned.
 */
#include "windows/message_layout.h"

#include <QRegion>
#include <algorithm>

namespace yb::windows {

int ButtonResult(int kind) {
    static const int results[kMessageButtonKinds] = {kMrYes,     kMrNo,       kMrOk,     kMrCancel,
                                                     kMrAbort,   kMrRetry,    kMrIgnore, kMrAll,
                                                     kMrNoToAll, kMrYesToAll, kMrHelp};
    // Kinds outside the table give kMrNone, and the picture and caption lookups give an empty
    // string.
    return kind >= 0 && kind < kMessageButtonKinds ? results[kind] : kMrNone;
}

const char* ButtonPicture(int kind) {
    static const char* names[kMessageButtonKinds] = {
        "button_yes", "button_no", "button_ok",    "button_cancel", "",           "",
        "",           "",          "button_allno", "button_allyes", "button_help"};
    return kind >= 0 && kind < kMessageButtonKinds ? names[kind] : "";
}

const char* ButtonCaption(int kind) {
    static const char* captions[kMessageButtonKinds] = {
        "是", "否", "確定", "取消", "中止", "重試", "略過", "全部", "全否", "全是", "說明"};
    return kind >= 0 && kind < kMessageButtonKinds ? captions[kind] : "";
}

int MessageKeyResult(int key, uint16_t b) {
    switch (key) {
        case 'Y':
            return b & kMbYes ? kMrYes : kMrNone;
        case 'N':
            return b & kMbNo ? kMrNo : kMrNone;
        case 'O':
            return b & kMbOk ? kMrOk : kMrNone;
        case 'C':
            return b & kMbCancel ? kMrCancel : kMrNone;
        case 'H':
            return b & kMbHelp ? kMrHelp : kMrNone;
        // Return and Enter prefer OK, then Yes; Escape prefers Cancel, then No, and also closes a
        // box whose only button is OK.
        case 0x01000004:  // Return
        case 0x01000005:  // Enter
            if (b & kMbOk) return kMrOk;
            return b & kMbYes ? kMrYes : kMrNone;
        case 0x01000000:  // Escape
            if (b & kMbCancel) return kMrCancel;
            if (b & kMbNo) return kMrNo;
            return b == kMbOk ? kMrOk : kMrNone;
        default:
            return kMrNone;
    }
}

MessageLayout LayoutMessage(const std::function<QSize(int)>& measure,
                            const std::vector<QSize>& buttons, int screenWidth, bool numberInput,
                            QSize editSize, int spinWidth, const MessageDesign& d) {
    MessageLayout l;
    const int n = static_cast<int>(buttons.size());
    int widths = 0, hb = 0;
    for (QSize s : buttons) {
        widths += s.width();
        hb = std::max(hb, s.height());
    }
    const int b = widths + d.ButtonGap * std::max(0, n - 1);
    const int rightMargin = d.ClientWidth - d.LabelLeft - d.LabelWidth;
    // Text is measured at no less than half the screen width, wider when the button row needs it.
    int measureWidth = std::max(screenWidth / 2, b + d.LabelWidth - d.ClientWidth + 80);
    QSize text = measure ? measure(std::max(1, measureWidth)) : QSize();
    // The client width grows by however much the text exceeds the label width, with floors of 100
    // and of the button row plus 80; a design width of 300, label width 200 and text 350 wide give
    // 450.
    l.ClientWidth = std::max({d.ClientWidth + text.width() - d.LabelWidth, 100, b + 80});
    l.Label = QRect(d.LabelLeft, d.LabelTop, l.ClientWidth - d.LabelLeft - rightMargin,
                    std::max(0, text.height()));
    int rowTop = l.Label.bottom() + 1 + 20;
    if (numberInput) {
        // The number field takes a third of the width, kept between 70 and 120, and is centred.
        int e = std::min(120, std::max(70, l.ClientWidth / 3));
        int left = (l.ClientWidth - e) / 2;
        l.Edit = QRect(left, l.Label.bottom() + 1 + 20, e - spinWidth, editSize.height());
        l.Spin = QRect(l.Edit.right() + 1, l.Edit.top(), spinWidth, editSize.height());
        rowTop = l.Edit.bottom() + 1 + 20;
    }
    l.ClientHeight = rowTop + hb + 40;
    if (n > 0) {
        // g shares out the spare width, six g per button; width 400 and two 60-wide buttons with b
        // = 130 give g = 15, so the buttons start at x 120 and 230.
        int g = (l.ClientWidth - b - 80) / (6 * n);
        int x = (l.ClientWidth - (b + 2 * g * n) - 80) / 2 + g + 40;
        for (QSize s : buttons) {
            l.Buttons.emplace_back(x, rowTop, s.width(), s.height());
            x += s.width() + 2 * g + 20;
        }
    }
    return l;
}

QRegion MessageDialogShape(QSize size) {
    const int w = size.width(), h = size.height();
    QRegion r(0, 0, w, h);
    // Cuts 5-by-6 notches at the corners, then on wider boxes a 6-deep strip from 14 to w-14 and a
    // 10-deep strip from 18 to w-18 along top and bottom, leaving a tab from 5 to 14 near each
    // corner.
    r -= QRegion(0, 0, 5, 6);
    r -= QRegion(w - 5, 0, 5, 6);
    r -= QRegion(0, h - 6, 5, 6);
    r -= QRegion(w - 5, h - 6, 5, 6);
    if (w > 28) {
        r -= QRegion(14, 0, w - 28, 6);
        r -= QRegion(14, h - 6, w - 28, 6);
    }
    if (w > 36) {
        r -= QRegion(18, 0, w - 36, 10);
        r -= QRegion(18, h - 10, w - 36, 10);
    }
    return r;
}

}  // namespace yb::windows
