#include "app/startup.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/after_paint.h"
#include "app/command_line.h"
#include "app/dictionary_launch.h"
#include "app/font_families.h"
#include "app/grid_widget.h"
#include "app/ime_controller.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/media_player.h"
#include "app/options.h"
#include "app/options_form.h"
#include "app/start_trace.h"
#include "app/user_folders.h"
#include "app/writing_controller.h"
#include "books/bookmarks.h"
#include "text/files.h"
#include "theme/picture.h"
#include "theme/picture_cache.h"
#include "theme/qt_text.h"
#include "version.h"
#include "windows/about_box.h"
#include "windows/contents_window.h"
#include "windows/dialog_style.h"
#include "windows/dictionary_window.h"
#include "windows/help.h"
#include "windows/message_dialog.h"
#include "windows/notice.h"
#include "windows/wheel_router.h"

static void InitYunbiResources() { Q_INIT_RESOURCE(yunbi); }

namespace yb::app {

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Fonts shipped in the program's "Fonts" folder, for this process only.
std::vector<int> RegisterPrivateFonts(const std::string& appFolder) {
    std::vector<int> ids;
    QDir fonts(QString::fromStdString(appFolder + "Fonts"));
    for (const QString& name : fonts.entryList({"*.tt*", "*.fon", "*.otf"}, QDir::Files)) {
        int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
        if (id >= 0) ids.push_back(id);
    }
    return ids;
}

// Fontconfig reads its configuration and the lists of fonts the first time a
// font is used, some ten milliseconds that a thread of its own spends while
// the application and its folders are set up.  Its FcInit is looked up in the
// process (the Qt libraries load fontconfig) rather than linked: without it
// nothing is done ahead.
class FontconfigAhead {
  public:
    FontconfigAhead() {
        using Init = int (*)();
        if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
            thread_ = std::thread(init);
    }
    ~FontconfigAhead() { Wait(); }
    /// Waits until fontconfig is ready (before the first font is used).
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};

// Where drawn theme pictures are kept between runs, and what they depend on
// besides their SVG files: this build of the program, Qt, and the fonts.
// A portable copy and --config=DIR keep them with the settings.
void KeepDrawnPictures(const UserFolders& folders, bool configOption,
                       const std::string& appFolder) {
    const QString folder =
        folders.Portable || configOption
            ? QString::fromStdString(WithSlash(folders.Settings)) + "Cache/pictures"
            : QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/pictures";
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QByteArray stamp = YUNBI_VERSION " Qt " QT_VERSION_STR " ";
    stamp += program.absoluteFilePath().toUtf8() + '=' + QByteArray::number(program.size()) + '@' +
             QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + ';';
    // The platform and the application font settle how fonts are hinted.
    stamp += QGuiApplication::platformName().toUtf8() + ' ' +
             QGuiApplication::font().key().toUtf8() + ';' +
             theme::FontStamp(QString::fromStdString(appFolder + "Fonts"));
    theme::SetPictureCache(folder, stamp);
}

// The time of day, printed when the first paint has ended (for bench/startup.sh).
void PrintFirstPaintTime() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first paint at %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count()));
    std::fflush(stdout);
}

// The hidden start-up timing switch: the program quits once the poem grid has painted a poem.
class QuitAfterFirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ &&
            !static_cast<const TPoemGrid*>(watched)->Poem().lines.empty()) {
            StartMark("poem painted");
            done_ = true;
            // Once the paint is through.
            QTimer::singleShot(0, qApp, [] {
                PrintFirstPaintTime();
                QCoreApplication::quit();
            });
        }
        return false;  // the paint itself goes on
    }

  private:
    bool done_ = false;
};

// The hidden screenshot switch: draws the chosen view and writes it.
void TakeScreenshot(TPoemForm& window, const CommandLine& line) {
    const QString what = QString::fromStdString(line.ScreenshotOf).toLower();
    // Writing: the score and text the command line names (nothing to write
    // without a score), or the pick dialog over the window.
    if (what == "writing" && line.WriteScore.empty()) window.SetMode(kModeWriting);
    if (what == "writing" && !line.WriteScore.empty())
        QTimer::singleShot(0, &window, [&window, line] {
            if (!window.Writing()->StartOnScore(QString::fromStdString(line.WriteScore),
                                                QString::fromStdString(line.WriteText),
                                                QString::fromStdString(line.WriteCaret)))
                qWarning("no score titled %s", line.WriteScore.c_str());
        });
    if (what == "ime") {
        ScreenshotInputMethod(window, line);
        return;
    }
    if (what == "pick") {
        QTimer::singleShot(0, &window, [&window, line] {
            QTimer::singleShot(300, &window, [&window, line] {
                windows::TTocForm* toc = window.Contents();
                if (!line.WriteScore.empty()) {
                    toc->SearchBox()->setText(QString::fromStdString(line.WriteScore));
                    toc->FindNext();
                }
                QImage shot = window.grab().toImage();
                QPainter painter(&shot);
                painter.fillRect(shot.rect(), QColor(20, 16, 12, 70));
                painter.drawImage(shot.rect().center() - toc->rect().center(),
                                  toc->grab().toImage());
                shot.save(QString::fromStdString(line.Screenshot));
                QApplication::exit(0);
            });
            window.EnterWritingMode(true);  // the pick dialog; the timer above grabs it
        });
        return;
    }
    QTimer::singleShot(what == "notice" ? 900 : 600, &window, [&window, line, what] {
        QImage shot = window.grab().toImage();
        auto overlay = [&shot](QWidget& dialog, QPoint at) {
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(20, 16, 12, 70));
            painter.setClipRegion(dialog.mask().isEmpty() ? QRegion(dialog.rect()).translated(at)
                                                          : dialog.mask().translated(at));
            painter.drawImage(at, dialog.grab().toImage());
        };
        if (what == "about") {
            windows::TAboutBox box(windows::DefaultApplicationInfo(), &window);
            box.show();
            overlay(box, shot.rect().center() - box.rect().center());
        } else if (what == "options") {
            TOptionForm* form = window.ShowOptions();
            form->adjustSize();
            overlay(*form, shot.rect().center() - form->rect().center());
        } else if (what == "message") {
            windows::TMessageForm form(
                QString::fromUtf8(
                    "「春眠不覺曉」一句尚未存檔。\n離開寫作模式前，要先保存這首詩嗎？"),
                windows::kMbYes | windows::kMbNo | windows::kMbCancel, 0, false, &window);
            form.show();
            overlay(form, shot.rect().center() - form.rect().center());
        } else if (what == "hint") {
            // The hint of the poem's first character, as the mouse over it shows it.
            TPoemGrid* grid = window.PoemGrid();
            const QRect cell =
                CellRect(grid->Layout(), grid->Style(), grid->View(), grid->size(),
                         grid->Layout().Horizontal ? 0 : grid->Layout().Columns - 1, 0);
            QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()),
                             QPointF(grid->mapToGlobal(cell.center())), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(grid, &move);
            if (const QWidget* hint = grid->HintWindow()) {
                QPainter painter(&shot);
                painter.drawImage(window.mapFromGlobal(hint->pos()),
                                  const_cast<QWidget*>(hint)->grab().toImage());
            }
        } else if (what == "notice") {
            windows::TMessageBox& notice = windows::Notice(&window);
            QPainter painter(&shot);
            QImage n = notice.grab().toImage();
            painter.drawImage(shot.width() - n.width() - 12, shot.height() - n.height() - 12, n);
        }
        shot.save(QString::fromStdString(line.Screenshot));
        QApplication::exit(0);
    });
}

}  // namespace

std::string IniFileName(const std::string& settingsFolder, const std::string& programPath) {
    std::string name = programPath.substr(programPath.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    if (name.empty()) name = "yunbi";
    return WithSlash(settingsFolder) + name + ".ini";
}

void InitResources() { InitYunbiResources(); }

void LoadStartSettings(const std::string& appFolder, const std::string& settingsFolder,
                       const std::string& iniPath, IniFile& ini, Settings& settings,
                       const std::function<bool(const std::string&)>& installed,
                       const std::string& userDataFolder) {
    Folders& dirs = settings.Dirs;
    dirs.App = WithSlash(appFolder);
    dirs.Settings = WithSlash(settingsFolder);
    dirs.UserData = userDataFolder.empty() ? std::string() : WithSlash(userDataFolder);
    ini = IniFile();
    LoadIniFile(iniPath, ini);  // a missing file leaves the defaults
    LoadSettings(ini, "", settings, installed, [](const std::string& folder) {
        return QFileInfo(QString::fromStdString(folder)).isDir();
    });
    // A portable copy keeps the user's books with the bundled ones.
    dirs.UserBooks =
        dirs.UserData.empty() || dirs.UserData == dirs.App ? dirs.Books : dirs.UserData + "Books/";
    SetBookmarkFile((dirs.UserData.empty() ? dirs.Settings : dirs.UserData) + "Bookmark.dat");
    SetBookmarkBookFolder(settings.Dirs.Books);
    ApplyEngineSettings(settings.Options, false);  // the rhyme table waits for the character data
}

bool SaveExitSettings(const std::string& iniPath, const Settings& settings) {
    IniFile current;
    LoadIniFile(iniPath, current);  // keep what other copies or hands wrote
    SaveSettings(current, "", settings);
    return SaveIniFile(iniPath, current);
}

void SetUpApplication() {
    QApplication::setApplicationName("yunbi");
    // Wayland compositors find the program's name and icon through this.
    QGuiApplication::setDesktopFileName("org.yunbi.Yunbi");
    // No display name: Qt would append it to every caption ("韻筆 : 書 — 韻筆").
    static QTranslator* qtTranslations = nullptr;
    if (!qtTranslations) {
        qtTranslations = new QTranslator(qApp);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (qtTranslations->load("qtbase_zh_TW", folder) ||
            qtTranslations->load("qt_zh_TW", folder))
            QCoreApplication::installTranslator(qtTranslations);
    }
}

int RunProgram(int argc, char** argv) {
    StartMark("main");
    {
        std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
        const std::string answer = ImmediateAnswer(args, YUNBI_VERSION);
        if (!answer.empty()) {
            std::fputs(answer.c_str(), stdout);
            return 0;
        }
    }
    FontconfigAhead fontconfig;
    ChooseMediaBackend();
    QApplication app(argc, argv);
    StartMark("application");
    SetUpApplication();
    InitResources();
    // Under X the icon is drawn at four sizes when the window is made: the
    // poem window takes it once it has painted.
    auto setIcon = [] { QApplication::setWindowIcon(QIcon(":/res/yunbi.svg")); };

    const std::string programFolder =
        WithSlash(QCoreApplication::applicationDirPath().toStdString());
    const std::string appFolder = WithSlash(DataFolderOf(programFolder));
    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
    const CommandLine line = ParseCommandLine(
        args, WithSlash(QDir::currentPath().toStdString()),
        [](const std::string& f) { return QFileInfo(QString::fromStdString(f)).isFile(); },
        HasPoemSignature);

    UserFolderChoice choice;
    choice.ProgramFolder = programFolder;
    const QString program = QString::fromStdString(programFolder);
    choice.PortableMarker = QFileInfo(program + kPortableMarker).isFile();
    choice.ProgramFolderWritable = QFileInfo(program).isWritable();
    choice.ConfigOption = line.ConfigFolder;
    choice.ConfigLocation =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    choice.DataLocation =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    const UserFolders folders = ChooseUserFolders(choice);
    const std::string& settingsFolder = folders.Settings;
    QDir().mkpath(QString::fromStdString(settingsFolder));
    QDir().mkpath(QString::fromStdString(folders.UserData));
    const std::string iniPath = IniFileName(settingsFolder, arguments.value(0).toStdString());
    if (!folders.Portable && line.ConfigFolder.empty()) {
        // Earlier copies kept their files beside the program: the first start
        // with the XDG folders carries them over (the old ones stay).
        const QString oldIni =
            QString::fromStdString(IniFileName(programFolder, arguments.value(0).toStdString()));
        if (!QFileInfo::exists(QString::fromStdString(iniPath)) && QFileInfo::exists(oldIni)) {
            QFile::copy(oldIni, QString::fromStdString(iniPath));
            QFile::copy(program + "Bookmark.dat",
                        QString::fromStdString(folders.UserData + "Bookmark.dat"));
        }
    }

    StartMark("folders");
    fontconfig.Wait();
    StartMark("fontconfig");
    KeepDrawnPictures(folders, !line.ConfigFolder.empty(), appFolder);
    const std::vector<int> fonts = RegisterPrivateFonts(appFolder);
    StartMark("private fonts");
    Settings settings;
    IniFile ini;
    auto installed = [](const std::string& face) { return FamilyInstalled(QFromBig5(face)); };
    LoadStartSettings(appFolder, settingsFolder, iniPath, ini, settings, installed,
                      folders.UserData);
    if (!folders.Portable) {
        // The book and poem dialogs start in these; made here so they exist.
        QDir().mkpath(QString::fromStdString(settings.Dirs.UserBooks));
        if (settings.Dirs.Poems == DefaultPoemFolder(settings.Dirs))
            QDir().mkpath(QString::fromStdString(settings.Dirs.Poems));
    }
    StartMark("settings");
    windows::SetDialogFontFamily(QFromBig5(settings.Options.AllFormFont));
    windows::SetHelpHandler([](int context) { windows::ShowHelp(context); });

    const int dictionaryShot =
        line.Screenshot.empty() ? 0 : DictionaryScreenshotPage(line.ScreenshotOf);
    if (line.Dictionary || dictionaryShot > 0) {
        // The dictionary alone: no book, no theme, no poem window.
        setIcon();
        std::string failure;
        EnsureCharDatabase(settings.Dirs.App, failure);
        ApplyEngineSettings(settings.Options, true);
        windows::TDictionaryForm dictionary;
        KeepReadingStyles(dictionary, settings);
        // Escape and the close button end the program, as closing the window does.
        QObject::connect(&dictionary, &QDialog::finished, &app, &QApplication::quit);
        dictionary.show();
        if (dictionaryShot > 0) {
            PrepareDictionaryScreenshot(dictionary, dictionaryShot);
            QTimer::singleShot(300, &dictionary, [&dictionary, &line] {
                dictionary.grab().save(QString::fromStdString(line.Screenshot));
                QApplication::exit(0);
            });
        } else if (!failure.empty()) {
            QTimer::singleShot(0, &dictionary, [failure] {
                windows::ShowThemedMessage(QString::fromUtf8("無法讀取字庫，韻部及讀音不可用。\n") +
                                           QString::fromStdString(failure));
            });
        }
        const int code = app.exec();
        if (dictionaryShot == 0 && !SaveExitSettings(iniPath, settings))
            std::fprintf(stderr, "yunbi: cannot write %s\n", iniPath.c_str());
        for (int id : fonts) QFontDatabase::removeApplicationFont(id);
        return code;
    }

    windows::MouseWheelRouter wheel;
    wheel.SetUnderMouse(settings.Options.MouseWheelUnderMouse);
    TPoemForm window(settings, line);
    StartMark("window made");
    window.SetSettingsFile(iniPath);
    window.ApplyThemeFromSettings(&ini);
    StartMark("theme applied");
    if (settings.Options.Left != kNoPosition && settings.Options.Top != kNoPosition)
        window.move(settings.Options.Left, settings.Options.Top);
    window.ApplyScreenMode(settings.Options.ScreenMode, true);  // also applies StayOntop
    StartMark("screen mode");
    const bool screenshot = !line.Screenshot.empty();
    if (screenshot) {
        window.SetMessageSink([](const QString& text) { qWarning("%s", qPrintable(text)); });
        if (line.ScreenshotOf != "notice") settings.Options.HintMsgFirst = false;
    }
    QuitAfterFirstPaint quitter;
    if (line.QuitAtFirstPaint) {
        if (auto* grid = window.findChild<TPoemGrid*>()) grid->installEventFilter(&quitter);
    }
    new AfterPaint(&window, setIcon);
    window.show();
    // At the size shown (a maximised window has it by now on some platforms).
    window.DrawBackgroundAhead();
    StartMark("shown");
    if (!window.Warnings().isEmpty() && !screenshot)
        QTimer::singleShot(0, &window,
                           [&window] { windows::ShowThemedMessage(window.Warnings().join('\n')); });
    if (screenshot) TakeScreenshot(window, line);
    int code = app.exec();
    StartMark("event loop left");
    theme::FinishPictureWork(3000);  // the drawings still to keep
    if (!screenshot && !line.QuitAtFirstPaint && !SaveExitSettings(iniPath, settings))
        std::fprintf(stderr, "yunbi: cannot write %s\n", iniPath.c_str());
    for (int id : fonts) QFontDatabase::removeApplicationFont(id);
    return code;
}

}  // namespace yb::app
