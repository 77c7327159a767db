/*
 * Builds the open and save dialogs for books. BookDialogFolders turns the user's book folder and
 * the bundled book folder into a cleaned list with no duplicates. RunDialog starts a Qt file
 * dialog in the first of those folders, lists them all plus the home folder in the sidebar, and
 * returns the chosen path or an empty string. AskBookToOpen and AskBookToSave differ only in the
 * save flag, which picks the title, filters, accept mode and the .pbz suffix.
 */
#include "app/book_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QUrl>

#include "app/options.h"

namespace yb::app {

namespace {

QString Folder(const std::string& path) { return QDir::cleanPath(QString::fromStdString(path)); }

QString RunDialog(QWidget* parent, const Folders& folders, bool save) {
    const QStringList offered = BookDialogFolders(folders);
    QFileDialog dialog(
        parent, QString::fromUtf8(save ? "儲存書籍" : "開書"), offered.value(0),
        QString::fromUtf8(save ? "書籍文件 (*.pbz);;所有文件 (*)"
                               : "書籍文件 (*.pbx *.pbz *.PBX *.PBZ);;所有文件 (*)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setDefaultSuffix("pbz");
    QList<QUrl> side;
    for (const QString& folder : offered) side << QUrl::fromLocalFile(folder);
    side << QUrl::fromLocalFile(QDir::homePath());
    dialog.setSidebarUrls(side);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString file = dialog.selectedFiles().first();
    // A name with no suffix gets .pbz, so "poems" becomes "poems.pbz"; a name with any other
    // suffix, such as "poems.txt", is kept.
    if (save && QFileInfo(file).suffix().isEmpty()) file += ".pbz";
    return file;
}

}  // namespace

QStringList BookDialogFolders(const Folders& folders) {
    QStringList offered;
    for (const std::string* path : {&folders.UserBooks, &folders.Books}) {
        if (path->empty()) continue;
        // Cleaning the path first makes "a/b/" and "a/b" compare equal, so a folder given in both
        // fields is offered once.
        const QString folder = Folder(*path);
        if (!offered.contains(folder)) offered << folder;
    }
    return offered;
}

QString AskBookToOpen(QWidget* parent, const Folders& folders) {
    return RunDialog(parent, folders, false);
}

QString AskBookToSave(QWidget* parent, const Folders& folders) {
    return RunDialog(parent, folders, true);
}

}  // namespace yb::app
