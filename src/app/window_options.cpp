// The options dialog seen from the window: F9 opens it, every settings record
// it hands over is applied here (the theme, background and fonts, the
// romanisations and the rhyme system, the display switches), and OK writes
// the settings file.
#include <QFile>
#include <QFontDatabase>
#include <algorithm>

#include "app/font_families.h"
#include "app/main_window.h"
#include "app/options_form.h"
#include "app/startup.h"
#include "app/writing_controller.h"
#include "chars/char_database.h"
#include "theme/qt_text.h"
#include "theme/theme_list.h"
#include "windows/dialog_style.h"

namespace yb::app {

namespace {

// Reads the built-in theme from the Qt resource; an empty string when the resource cannot be
// opened.
std::string BuiltInThemeBytes() {
    QFile file(QStringLiteral(":/theme/DefaultTheme.xml"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Compares the resolved files, so two names that resolve to the same theme file count as one
// theme.
bool SameTheme(const std::string& a, const std::string& b, const Folders& dirs) {
    return ResolveThemeFile(a, dirs) == ResolveThemeFile(b, dirs);
}

}  // namespace

void TPoemForm::ConnectOptionsActions() {
    // Both option actions open the same dialog; only "AC__ACTUALOPTIONS" is given F9 below.
    for (const char* name : {"AC_OPTIONS", "AC__ACTUALOPTIONS"}) {
        QAction* action = FindAction(name);
        if (!action) continue;
        action->setEnabled(true);
        action->setText(QString::fromUtf8("選項 (F9) ..."));
        action->setToolTip(QString::fromUtf8("選項"));
        connect(action, &QAction::triggered, this, [this] { ShowOptions(); });
    }
    if (QAction* options = FindAction("AC__ACTUALOPTIONS"))
        options->setShortcut(QKeySequence(Qt::Key_F9));
}

std::vector<theme::tThemeFileInfo> TPoemForm::ThemeChoices() const {
    // The bundled themes, then those the user keeps in the data folder.
    std::vector<theme::tThemeFileInfo> themes = theme::ListThemes(
        settings_.Dirs.Themes, ResolveThemeFile(settings_.Options.Theme, settings_.Dirs),
        BuiltInThemeBytes());
    // An empty user-data folder falls back to the settings folder.
    const std::string userData =
        settings_.Dirs.UserData.empty() ? settings_.Dirs.Settings : settings_.Dirs.UserData;
    const std::string userThemes = userData + "Themes/";
    // The second listing is skipped when no folder is known or when the user's Themes folder is
    // the bundled one, which would list every theme twice.
    if (!userData.empty() && userThemes != settings_.Dirs.Themes) {
        for (theme::tThemeFileInfo& t : theme::ListThemes(userThemes, "", std::string())) {
            // Duplicates are found by file name; the bundled entry, listed first, is the one kept.
            const bool listed = std::any_of(themes.begin(), themes.end(), [&](const auto& known) {
                return known.FileName == t.FileName;
            });
            if (!listed) themes.push_back(std::move(t));
        }
    }
    return themes;
}

TOptionForm* TPoemForm::ShowOptions() {
    // At most one options dialog: an open one is raised and returned instead of building another.
    if (auto* open = findChild<TOptionForm*>()) {
        open->raise();
        return open;
    }
    // Gives the session, for a named theme, the options that theme's section of the settings file
    // holds: the file is read again from disk on each call (an empty IniFile when there is no
    // settings file) and the section is loaded over a copy of o carrying that theme.
    auto readSection = [this](const std::string& theme, TOptions& o) {
        IniFile ini;
        if (!settingsFile_.empty()) LoadIniFile(settingsFile_, ini);
        Settings s;
        s.Dirs = settings_.Dirs;
        s.Options = o;
        s.Options.Theme = theme;
        LoadSettings(ini, CurrentThemeSection(s), s);
        o = s.Options;
    };
    // Every options record the session hands back goes through ApplyOptions, which changes the
    // window at once.
    auto session = std::make_unique<OptionSession>(
        settings_.Options, settings_.Dirs, [this](const TOptions& o) { ApplyOptions(o); },
        readSection);
    auto* form = new TOptionForm(std::move(session), ThemeChoices(), BuiltInThemeBytes(),
                                 settings_.Dirs.Themes, this);
    // The form deletes itself once closed, and open() returns at once, so ShowOptions returns
    // while the dialog is still showing; WindowModal blocks only this window.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::WindowModal);
    connect(form, &QDialog::finished, this, [this, form](int result) {
        OptionSession& s = form->Session();
        if (result != QDialog::Accepted) {
            s.Cancel();
            return;
        }
        // Saved() is handed to SaveSettingsFile as the options before, so when its theme differs
        // from the current one its settings are kept in that theme's section.
        s.Confirm();
        SaveSettingsFile(s.Saved());
        // A new theme greets with its own message, as at the start.
        const theme::tThemeHeader& h = theme_.Header;
        // The start notice is shown only for a theme that changed and has a hint message or a hint
        // picture.
        if (!SameTheme(s.Saved().Theme, settings_.Options.Theme, settings_.Dirs) &&
            (!h.HintMessage.empty() || !h.HintImage.empty()))
            ShowStartNotice();
    });
    form->open();
    return form;
}

bool TPoemForm::SaveSettingsFile(const TOptions& before) {
    // Without a settings file there is nothing to write, and that counts as success.
    if (settingsFile_.empty()) return true;
    IniFile ini;
    LoadIniFile(settingsFile_, ini);  // keep what other copies or hands wrote
    // The theme left behind keeps its own settings in its section.
    if (!SameTheme(before.Theme, settings_.Options.Theme, settings_.Dirs)) {
        Settings previous;
        previous.Dirs = settings_.Dirs;
        previous.Options = before;
        SaveSettings(ini, CurrentThemeSection(previous), previous);
    }
    // The current settings go to the main section after the theme left behind has been written to
    // its own.
    SaveSettings(ini, "", settings_);
    std::string error;
    if (SaveIniFile(settingsFile_, ini, &error)) return true;
    Message(QString::fromStdString(error));
    return false;
}

void TPoemForm::ApplyOptions(const TOptions& wanted) {
    // The wanted options are copied in whole; each block below compares them with before and
    // redoes only what changed.
    const TOptions before = settings_.Options;
    TOptions& o = settings_.Options;
    o = wanted;
    // The poem folder follows the PoemFolder option on every call, changed or not.
    settings_.Dirs.Poems = o.PoemFolder;

    // Theme, background and fonts: the theme is dressed again.
    const bool themeChanged = !SameTheme(before.Theme, o.Theme, settings_.Dirs);
    // Any one of these differences rebuilds the three font families from the options and applies
    // the theme again.
    const bool dressChanged = themeChanged || before.BackgroundType != o.BackgroundType ||
                              before.BackgroundImage != o.BackgroundImage ||
                              before.Backgroundcolor != o.Backgroundcolor ||
                              before.TitleFont != o.TitleFont || before.TextFont != o.TextFont ||
                              before.SystemFont != o.SystemFont ||
                              before.AdjustFontSize != o.AdjustFontSize;
    if (dressChanged) {
        auto installed = [](const std::string& face) { return FamilyInstalled(QFromBig5(face)); };
        settings_.TitleFamily = {o.UseChosenFonts, o.TitleFont, DefaultTitleFonts(), {}};
        settings_.TextFamily = {o.UseChosenFonts, o.TextFont, DefaultTextFonts(), {}};
        settings_.SystemFamily = {o.UseChosenFonts, o.SystemFont, DefaultSystemFonts(), {}};
        ResolveFontFamily(settings_.TitleFamily, installed);
        ResolveFontFamily(settings_.TextFamily, installed);
        ResolveFontFamily(settings_.SystemFamily, installed);
        QString error;
        // When the wanted theme cannot be applied, the previous theme name is restored and applied
        // again; the result of that second attempt is not checked.
        if (!ApplyTheme(o.Theme, &error)) {
            Message(error);
            o.Theme = before.Theme;
            ApplyTheme(o.Theme, &error);
        }
        // Only a theme change moves the window to the saved position (skipped when either
        // coordinate is kNoPosition) and applies the screen mode again.
        if (themeChanged) {
            if (o.Left != kNoPosition && o.Top != kNoPosition) move(o.Left, o.Top);
            ApplyScreenMode(o.ScreenMode, true);
        }
    }
    // The dialogs' font family is set apart from the theme, only when that option changed.
    if (before.AllFormFont != o.AllFormFont) windows::SetDialogFontFamily(QFromBig5(o.AllFormFont));

    // The romanisations, score symbols, strictness and rhyme system; the poem
    // being written keeps its own rhyme system.
    const bool engineChanged =
        before.PingyinMethod != o.PingyinMethod || before.CantoneseMethod != o.CantoneseMethod ||
        before.CodeCharSet != o.CodeCharSet || before.StrictRhymeCheck != o.StrictRhymeCheck ||
        before.RhymeSystem != o.RhymeSystem;
    const bool editing = writing_ && writing_->Editing();
    if (engineChanged) {
        TOptions engine = o;
        // The engine gets a copy of the options with the editor's rhyme system, while settings_
        // keeps the rhyme system the user chose.
        if (editing) engine.RhymeSystem = writing_->Editor().Edit().rhyme_system;
        ApplyEngineSettings(engine, IsBlockLoaded(cbPingShui));
    }
    // The poem shown again in the new look, readings and marks.
    if (engineChanged || dressChanged || before.AlwaysRowSelect != o.AlwaysRowSelect ||
        before.ShowVagueChar != o.ShowVagueChar) {
        // While editing, the poem is rechecked and redrawn; in reading mode the grid is filled
        // again; in any other mode nothing is redrawn here.
        if (editing) {
            writing_->Editor().Recheck();
            writing_->Refresh();
        } else if (mode_ == kModeReading) {
            ShowArticleInGrid();
        }
    }
    UpdateActions();
    update();
}

}  // namespace yb::app
