// The dictionary window from the main window: F4, the 韻部 button, the
// context menu and the links of the writing hints.

#include <QAction>

#include "app/dictionary_launch.h"
#include "app/grid_widget.h"
#include "app/main_window.h"
#include "app/options.h"
#include "rhyme/rhyme_system.h"
#include "scores/check_tone_mask.h"
#include "scores/knowledge_sections.h"
#include "theme/qt_text.h"
#include "windows/dictionary_window.h"

namespace yb::app {

// The dictionary is the context object, so this connection ends when the dictionary is destroyed;
// the settings are captured by reference and must live at least that long. Both methods are stored
// as uint8_t with no range check.
void KeepReadingStyles(windows::TDictionaryForm& dictionary, Settings& settings) {
    QObject::connect(&dictionary, &windows::TDictionaryForm::readingStylesChanged, &dictionary,
                     [&settings](int pingyin, int cantonese) {
                         settings.Options.PingyinMethod = static_cast<uint8_t>(pingyin);
                         settings.Options.CantoneseMethod = static_cast<uint8_t>(cantonese);
                     });
}

// Only the prefix followed by exactly one character is read, so "dictionary:12" and "dictionary:"
// both give 0. A last character whose value lies outside dpVerse..dpCharacter also gives 0.
int DictionaryScreenshotPage(const std::string& screenshotOf) {
    const std::string prefix = "dictionary:";
    if (screenshotOf.size() != prefix.size() + 1 || screenshotOf.rfind(prefix, 0) != 0) return 0;
    const int page = screenshotOf.back() - '0';
    return page >= dpVerse && page <= dpCharacter ? page : 0;
}

void PrepareDictionaryScreenshot(windows::TDictionaryForm& dictionary, int page) {
    if (page == dpCharacter) {
        dictionary.OpenPage(dpCharacter);
        dictionary.Query(QString::fromUtf8("风"));
    } else if (page == dpRhymeBook) {
        dictionary.ChooseSystem(rsPingShui);
    } else {
        // Every other page opens one of its sections: section 5 on the verse page, section 4 on
        // any other.
        dictionary.OpenSection(page, page == dpVerse ? 5 : 4);  // 粘對, 押韻方式
    }
}

// The window is created on the first call, with this form as parent and Qt::Window so that it is a
// top-level window of its own; later calls reuse it, so the result is never null. dpNone leaves
// whichever page is open.
windows::TDictionaryForm* TPoemForm::ShowDictionary(int page) {
    LoadCharDatabaseOnce();
    if (!dictionary_) {
        dictionary_ = new windows::TDictionaryForm(this);
        dictionary_->setWindowFlag(Qt::Window);
        KeepReadingStyles(*dictionary_, settings_);
        dictionary_->SetInputMethodAction(FindAction("AC_USE_IME"));
        // A second handler for the same signal repaints the poem grid, so its hints follow the new
        // romanisation.
        connect(dictionary_, &windows::TDictionaryForm::readingStylesChanged, this,
                [this] { PoemGrid()->update(); });
    }
    if (page == dpRhymeBook)
        dictionary_->ChooseSystem(CurrentRhymeSystem());
    else if (page != dpNone)
        dictionary_->OpenPage(page);
    dictionary_->show();
    dictionary_->raise();
    dictionary_->activateWindow();
    return dictionary_;
}

bool TPoemForm::ShowRuleSection(const QString& ruleName) {
    // The rule name is checked before the window is shown, so an unknown name returns false and
    // opens nothing.
    if (!SectionForRuleName(Big5FromQ(ruleName), CurrentRhymeSystem()).Found()) return false;
    return ShowDictionary(dpNone)->OpenRuleSection(ruleName, CurrentRhymeSystem());
}

void TPoemForm::ConnectDictionaryActions() {
    auto offer = [this](const char* name, const char* tip, QKeySequence key, int page) {
        QAction* action = FindAction(name);
        // An action the form does not have is skipped without error.
        if (!action) return;
        action->setEnabled(true);
        action->setText(QString::fromUtf8(tip));
        action->setToolTip(QString::fromUtf8(tip));
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, page] { ShowDictionary(page); });
    };
    offer("AC_DICTIONARY", "辭典", QKeySequence(Qt::Key_F4), dpNone);
    offer("AC_SELECT_RHYME_SYSTEM", "韻部", {}, dpRhymeBook);

    QStringList names;
    // The grid shows these names as links of the form "rule:NAME"; mid(5) strips the five
    // characters of "rule:", and links without that prefix are ignored.
    for (const std::string& name : LinkedRuleNames()) names << QFromBig5(name);
    TPoemGrid* grid = PoemGrid();
    grid->SetHintLinks(names);
    connect(grid, &TPoemGrid::hintLinkActivated, this, [this](const QString& link) {
        if (link.startsWith("rule:")) ShowRuleSection(link.mid(5));
    });
}

}  // namespace yb::app
