// Exports of the poem being written: Big5, GB or UTF-8 text, an HTML page or
// BBCode, to a file or to the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QSaveFile>

#include "app/main_window.h"
#include "app/writing_controller.h"
#include "collections/poem_export.h"
#include "text/codepage.h"
#include "theme/qt_text.h"

namespace yb::app {

namespace {

// The filters of the export dialog, in the order of TExportFormat.
const char* const kFilters[] = {"Big5 文本 (*.txt)", "GB 文本 (*.txt)", "UTF-8 文本 (*.txt)",
                                "HTML 網頁 (*.htm *.html)", "BBCode (*.txt)"};

}  // namespace

// All three plain-text formats (Big5, GB, UTF-8) take the default branch, so the text always comes
// back in Big5. Any other encoding is applied afterwards by the caller.
std::string WritingController::ExportText(TExportFormat format) const {
    const tEditPoem& edit = editor_.Edit();
    switch (format) {
        case TExportFormat::kHtml:
            return PoemHtmlPage(edit, &scoreBook_);
        case TExportFormat::kBBCode: {
            const auto& t = window_.settings_.BBCode.Tags;
            // The settings' fourteen BBCode tag strings are copied, in order, into the tag set.
            // The settings must therefore hold at least fourteen entries.
            TBBCodeTags tags{t[0], t[1], t[2], t[3],  t[4],  t[5],  t[6],
                             t[7], t[8], t[9], t[10], t[11], t[12], t[13]};
            return PoemBBCode(edit, &scoreBook_, tags, window_.settings_.Options.ShowVagueChar);
        }
        default:
            return PoemTextExport(edit, &scoreBook_);
    }
}

// With no poem this returns false and shows no message. Big5, GB and HTML are written by
// ExportPoemToFile with the matching file kind. The error text it fills is not shown; the failure
// message names only the file.
bool WritingController::ExportPoem(const QString& file, TExportFormat format) {
    if (!editor_.HasPoem()) return false;
    const std::filesystem::path path = file.toStdString();
    std::string error;
    bool ok = false;
    switch (format) {
        case TExportFormat::kBig5Text:
            ok = ExportPoemToFile(editor_.Edit(), &scoreBook_, path, TPoemFileKind::kBig5Text,
                                  error);
            break;
        case TExportFormat::kGbText:
            ok = ExportPoemToFile(editor_.Edit(), &scoreBook_, path, TPoemFileKind::kGbText, error);
            break;
        case TExportFormat::kHtml:
            ok = ExportPoemToFile(editor_.Edit(), &scoreBook_, path, TPoemFileKind::kHtml, error);
            break;
        default: {
            // UTF-8 text and BBCode: written beside and renamed into place.
            QSaveFile out(file);
            const std::string utf8 = Big5ToUtf8(ExportText(format));
            // The && chain stops at the first failure. A short write never reaches commit(), so
            // the temporary file is discarded when `out` goes out of scope.
            ok = out.open(QIODevice::WriteOnly) &&
                 out.write(utf8.data(), static_cast<qint64>(utf8.size())) ==
                     static_cast<qint64>(utf8.size()) &&
                 out.commit();
            break;
        }
    }
    if (!ok) Message(QFromUtf8("無法寫入文件：") + file);
    return ok;
}

void WritingController::ExportToFile() {
    if (!editor_.HasPoem()) return;
    QStringList filters;
    for (const char* f : kFilters) filters << QFromUtf8(f);
    // chosenFilter starts on the first filter. The ChooseFile hook does not change it, so a test
    // export is Big5 text unless the name ends in .htm or .html.
    QString chosenFilter = filters[0];
    const QString file = ChooseFile ? ChooseFile(true)
                                    : QFileDialog::getSaveFileName(
                                          &window_, QFromUtf8("匯出作品"),
                                          QString::fromStdString(window_.settings_.Dirs.Poems),
                                          filters.join(";;"), &chosenFilter);
    if (file.isEmpty()) return;
    // indexOf gives -1 for a filter that is not in the list, and std::max below turns that into 0
    // (Big5 text). An .htm or .html ending overrides the filter: "poem.html" chosen with the UTF-8
    // filter is written as HTML.
    int format = static_cast<int>(filters.indexOf(chosenFilter));
    if (file.endsWith(".htm", Qt::CaseInsensitive) || file.endsWith(".html", Qt::CaseInsensitive))
        format = static_cast<int>(TExportFormat::kHtml);
    ExportPoem(file, static_cast<TExportFormat>(std::max(0, format)));
}

void WritingController::CopyExport(TExportFormat format) {
    if (!editor_.HasPoem()) return;
    // ExportText is Big5 for every format and is decoded here. For HTML the same markup is set as
    // both the HTML and the plain-text version, so a plain-text paste gets the tags. The clipboard
    // takes ownership of `data`.
    const QString text = QFromBig5(ExportText(format));
    auto* data = new QMimeData;
    if (format == TExportFormat::kHtml) data->setHtml(text);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace yb::app
