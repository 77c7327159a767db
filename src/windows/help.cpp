/*
 * Keeps the help file path in a function-local static, maps help context numbers to anchors by
 * taking the nearest key at or below the number, and shows the file in one lazily created browser
 * window that every call reuses. ShowHelp reads the path on each call, so SetHelpFile takes effect
 * the next time help opens.
 */
#include "windows/help.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <map>

namespace yb::windows {

namespace {
QString& File() {
    static QString file = ":/help/index.html";
    return file;
}
}  // namespace

void SetHelpFile(const QString& file) { File() = file.trimmed(); }
QString HelpFile() { return File(); }

QString HelpAnchor(int context) {
    // The context map: window and topic numbers to help sections.
    static const std::map<int, QString> map = {
        {0, ""},
        {1000, "reading"},
        {2000, "writing"},
        {3000, "rhyme"},
        {3200, "ime"},
        {3300, "notice"},
        {4000, "options"},
        {4200, "themes"},
        {5000, "settings"},
        {5100, "dictionary"},
        {5300, "settings"},
    };
    // upper_bound finds the first key above the context, and stepping back gives the greatest key
    // not above it, so 5150 maps to "dictionary" and 3250 to "ime"; a negative context lies below
    // key 0 and yields an empty anchor.
    auto it = map.upper_bound(context);
    if (it == map.begin()) return {};
    --it;
    return it->second;
}

void ShowHelp(int context) {
    const QString file = HelpFile();
    if (file.isEmpty() || !QFile::exists(file)) return;
    static QTextBrowser* viewer = nullptr;
    if (!viewer) {
        viewer = new QTextBrowser;
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
        viewer->setWindowTitle(QString::fromUtf8("韻筆 說明"));
        viewer->setOpenExternalLinks(true);
        viewer->resize(760, 640);
        viewer->setStyleSheet("QTextBrowser { background: #fbf6ea; color: #2a2522; }");
    }
    QUrl url = file.startsWith(":") ? QUrl("qrc" + file) : QUrl::fromLocalFile(file);
    QString anchor = HelpAnchor(context);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    viewer->setSource(url);
    viewer->show();
    viewer->raise();
}

}  // namespace yb::windows
