#pragma once
// The options dialog (F9 選項): the theme chooser with its preview, the
// background, the poem folder, the fonts, the romanisations, the score
// symbols, the rhyme system and the display switches. Every control only
// hands its value to the OptionSession, which keeps the copies and applies.

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/option_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace yb::app {

class TOptionForm : public QDialog {
    Q_OBJECT
  public:
    /// `themes` as the theme list gives them; `builtInTheme` the built-in
    /// theme's document, for its preview.
    TOptionForm(std::unique_ptr<OptionSession> session, std::vector<theme::tThemeFileInfo> themes,
                std::string builtInTheme, std::string themeFolder, QWidget* parent = nullptr);
    ~TOptionForm() override;

    OptionSession& Session() { return *session_; }
    /// The preview of the selected theme, as shown.
    QImage Preview() const;

    /// Replaceable for tests: the folder, picture and colour dialogs (an
    /// empty or invalid answer is a cancel).
    std::function<QString(const QString& start)> ChooseFolder;
    std::function<QString(const QString& start)> ChoosePicture;
    std::function<QColor(const QColor& start)> ChooseColour;

  private:
    void BuildControls();
    void Refresh();
    void RefreshBackground();
    void ThemeClicked(int row);
    void ShowPreview(int row);
    QComboBox* AddChoiceBox(const char* name, const std::vector<OptionChoice>& choices);
    QComboBox* AddFontBox(const char* name);

    std::unique_ptr<OptionSession> session_;
    std::vector<theme::tThemeFileInfo> themes_;
    std::string builtInTheme_, themeFolder_;
    std::vector<QString> fontNames_;
    bool refreshing_ = false;

    QListWidget* themeList_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* themeNote_ = nullptr;
    QLineEdit* poemFolder_ = nullptr;
    QComboBox *rowSelect_ = nullptr, *symbols_ = nullptr, *mandarin_ = nullptr,
              *cantonese_ = nullptr, *fontSize_ = nullptr, *rhymeSystem_ = nullptr;
    QComboBox *titleFont_ = nullptr, *textFont_ = nullptr, *systemFont_ = nullptr,
              *allFormFont_ = nullptr;
    QCheckBox *savePosition_ = nullptr, *vague_ = nullptr, *strict_ = nullptr,
              *autoApply_ = nullptr;
    QRadioButton *themeBackground_ = nullptr, *pictureBackground_ = nullptr,
                 *colourBackground_ = nullptr;
    QLineEdit* pictureFile_ = nullptr;
    QToolButton *pictureButton_ = nullptr, *colourButton_ = nullptr;
};

}  // namespace yb::app
