// The first activation: the recent books checked against what is on disk, the
// first book opened, writing mode from the command line, and the start notice.
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <functional>

#include "app/after_paint.h"
#include "app/main_window.h"
#include "app/start_trace.h"
#include "app/writing_controller.h"
#include "books/book.h"
#include "books/packed_book.h"
#include "theme/picture.h"
#include "windows/notice.h"

namespace yb::app {

// The object is parented to the window, so it is destroyed with the window if no paint ever
// arrives; update() forces a paint even for a window that has already painted.
AfterPaint::AfterPaint(QWidget* window, std::function<void()> task)
    : QObject(window), window_(window), task_(std::move(task)) {
    window->installEventFilter(this);
    window->update();  // a window painted before paints again
}

// On the first paint the filter removes itself and queues the task behind two zero timers, so it
// runs only after this paint has finished. The task is moved out, so it runs once. Returning false
// lets the paint go ahead.
bool AfterPaint::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        window_->removeEventFilter(this);
        QTimer::singleShot(0, window_, [window = window_, task = std::move(task_)] {
            QTimer::singleShot(0, window, task);
        });
        deleteLater();
    }
    return false;
}

void TPoemForm::FirstActivation() {
    // activated_ makes every later call return at once.
    if (activated_) return;
    activated_ = true;
    StartMark("first activation");
    auto& recent = settings_.RecentBooks;
    if (!commandLine_.BookFile.empty())
        RegisterRecentBook(recent, commandLine_.BookFile, "", false, true, false, false, "");
    // An empty list gets one blank entry, and a blank first entry becomes TS300.PBZ in the book
    // folder, so there is always a first book to try.
    if (recent.empty()) recent.push_back({});
    if (recent[0].FileName.empty()) recent[0].FileName = settings_.Dirs.Books + "TS300.PBZ";
    // The book folder's books, then the user's own.
    std::vector<std::string> folderBooks;
    for (const std::string* folder : {&settings_.Dirs.Books, &settings_.Dirs.UserBooks}) {
        // The user folder is skipped when it is empty or the same as the book folder, so no book
        // is listed twice.
        if (folder->empty() || (folder != &settings_.Dirs.Books && *folder == settings_.Dirs.Books))
            continue;
        QDir books(QString::fromStdString(*folder));
        for (const QString& name :
             books.entryList({"*.pbx", "*.pbz", "*.PBX", "*.PBZ"}, QDir::Files, QDir::Name))
            folderBooks.push_back(books.filePath(name).toStdString());
    }
    // The first file name is copied before the refresh changes the list.
    const std::string first = recent[0].FileName;
    RefreshRecentBooks(
        recent, kMaxRecentBooks,
        [](const std::string& file, BookHeader& header) {
            BookHeaderInfo info;
            std::string error;
            if (!ReadBookInfo(file, info, error)) return false;
            header.Title = info.Title;
            header.Extra = info.Author;
            header.Packed = info.Packed;
            header.ScoreBook = info.ScoreBook;
            return true;
        },
        folderBooks);
    // The book read last, else the first of the list that still opens.
    QString error;
    // Only the first attempt keeps its error. It is shown if no book opened, or if a book was
    // named on the command line.
    bool opened = OpenBookFile(first, &error);
    for (size_t i = 0; !opened && i < recent.size(); ++i)
        if (recent[i].FileName != first) opened = OpenBookFile(recent[i].FileName, nullptr);
    if (!opened) UpdateActions();  // nothing to move through without a book
    if (!error.isEmpty() && (!opened || !commandLine_.BookFile.empty())) Message(error);
    // A poem file from the command line takes precedence over the editor switch.
    if (!commandLine_.PoemFile.empty())
        writing_->OpenPoemFile(commandLine_.PoemFile);
    else if (commandLine_.Editor)
        EnterWritingMode(true);
    StartMark("first book opened");
    if (!settings_.Options.HintMsgFirst) return;
    // A visible window shows the notice only after it has painted, so the notice appears over a
    // drawn window.
    if (isVisible())
        new AfterPaint(this, [this] { ShowStartNotice(); });
    else
        ShowStartNotice();
}

void TPoemForm::ShowStartNotice() {
    // The option is checked again because the notice may be shown later, through AfterPaint.
    if (!settings_.Options.HintMsgFirst) return;
    StartMark("start notice");
    QString text = QString::fromUtf8("菜單：滑鼠(鼠標)右鍵\n幫助：F1鍵");
    // The theme's own hint message is appended on a new line after the right-click menu and F1
    // help lines.
    if (!theme_.Header.HintMessage.empty()) text += "\n" + Text(theme_.Header.HintMessage);
    QImage picture;
    if (!theme_.Header.HintImage.empty())
        picture = theme::LoadPicture(Text(theme_.Header.HintImage), 1.0);
    windows::Notice(this);
    windows::ShowNoticeOnce(text, QString(), &settings_.Options.HintMsgFirst, 0, picture);
    StartMark("start notice shown");
}
}  // namespace yb::app
