// The media menu with the article's pieces, and the pictures a user brings
// to the preview box: chosen in the picture dialog or dropped on the window.
#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "app/media_player.h"
#include "app/script_host_window.h"
#include "theme/qt_text.h"
#include "windows/preview_window.h"

namespace yb::app {

namespace {

constexpr char kAccelerators[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The picture dialog: its own widgets (not the desktop's), so each file the
// cursor rests on can be previewed in the box.
QString PickPicture(QWidget* parent, const QString& folder,
                    const std::function<void(const QString&)>& preview) {
    QFileDialog dialog(parent, QFromUtf8("選擇圖片"), folder,
                       QFromUtf8("圖片 (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.svg);;"
                                 "所有文件 (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, preview);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

}  // namespace

void TPoemForm::FillMediaMenu(QMenu& menu) {
    for (const char* name : {"AC_MEDIA_PLAYPAUSE", "AC_MEDIA_STOP"})
        if (QAction* a = FindAction(name)) menu.addAction(a);
    menu.addSeparator();
    // One radio item per piece; the one playing now is checked.
    auto* group = new QActionGroup(&menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QString playing = mediaPlaying_ && player_ ? player_->MediaName() : QString();
    int n = 0;
    for (const auto& [file, name] : scriptHost_->MediaItems()) {
        const QString path = QString::fromStdString(file);
        QAction* item = menu.addAction(QString("(&%1) ").arg(QChar(kAccelerators[n++])) + name);
        item->setCheckable(true);
        item->setActionGroup(group);
        item->setChecked(!playing.isEmpty() && path.toUpper() == playing);
        connect(item, &QAction::triggered, this, [this, file] { PlayMediaFile(file); });
        if (n >= static_cast<int>(sizeof kAccelerators) - 1) break;
    }
}

void TPoemForm::ChoosePreviewPicture() {
    const QString before = preview_ ? preview_->PictureFile() : QString();
    const bool wasShown = preview_ && preview_->isVisible();
    auto preview = [this](const QString& file) {
        // Shortcuts and what is no picture are passed over.
        if (file.endsWith(".lnk", Qt::CaseInsensitive) || !QFileInfo(file).isFile() ||
            !windows::IsPreviewPicture(file))
            return;
        ShowPreviewPicture(file, true);
    };
    const QString folder =
        bookPath_.empty() ? QString() : QFileInfo(QString::fromStdString(bookPath_)).absolutePath();
    const QString chosen =
        PicturePicker ? PicturePicker(folder, preview) : PickPicture(this, folder, preview);
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile() && windows::IsPreviewPicture(chosen)) {
        scriptHost_->SetCurrentPreview(chosen.toStdString());
        return;
    }
    // Cancelled (or no picture chosen): the picture before comes back as it was.
    if (before.isEmpty()) {
        if (preview_) preview_->ShowPreview(QString(), false);
        return;
    }
    ShowPreviewPicture(before, false);
    if (wasShown)
        ShowPreviewPicture(before, true);
    else
        HidePreview();
}

}  // namespace yb::app
