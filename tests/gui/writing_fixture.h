#pragma once
// The writing-mode window fixture the offscreen writing tests share: a window
// on the real score book with the file dialog, the questions and the pick
// dialog answered by the test, and helpers that read the poem being written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "app/candidate_grid.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/writing_controller.h"
#include "scores/poem.h"
#include "scores/poem_paste.h"
#include "theme/qt_text.h"
#include "window_fixture.h"
#include "windows/contents_window.h"
#include "windows/message_layout.h"

namespace yb::app {

inline QString Hanzi(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c != QChar(0xFF0C) && c != QChar(0x3002)) out += c;
    return out;
}

// The characters of a poem's filled cells, in reading order (UTF-8).
inline QString FilledText(const tpoem& poem) {
    std::string big5;
    for (const tLine& line : poem.lines)
        for (const tPoemChar& c : line.cells)
            if (!c.IsFiller() && !c.IsEmpty() && IsBig5Hanzi(c.ch)) big5 += c.ch;
    return QString::fromStdString(Big5ToUtf8(big5));
}

// The first cell holding a character (UTF-8).
inline TCellPos FindCell(const tpoem& poem, const char* utf8) {
    const std::string big5 = Utf8ToBig5(utf8);
    for (int l = 0; l < static_cast<int>(poem.lines.size()); ++l)
        for (int c = 0; c < static_cast<int>(poem.lines[l].cells.size()); ++c)
            if (poem.lines[l].cells[c].ch == big5) return {l, c};
    return {-1, -1};
}

class WritingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestSettings(dir_);
        settings_.Dirs.Books = std::string(YUNBI_APP_DIR) + "/";
        settings_.Dirs.Poems = dir_.path().toStdString() + "/";
        settings_.Options.SaveBookPosiotion = false;
        settings_.Options.HintMsgEditor = false;
        ASSERT_TRUE(std::filesystem::exists(settings_.Dirs.Books + "score.pbz"));
        window_ = MakeWindow(CommandLine{});
    }

    std::unique_ptr<TPoemForm> MakeWindow(const CommandLine& commandLine) {
        auto window = std::make_unique<TPoemForm>(settings_, commandLine);
        window->SetMessageSink([this](const QString& text) { messages_ << text; });
        window->resize(1280, 780);
        QString error;
        EXPECT_TRUE(window->ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
        window->Writing()->ChooseFile = [this](bool) { return chosenFile_; };
        window->Writing()->Ask = [this](const QString& q) {
            questions_ << q;
            return answer_;
        };
        return window;
    }

    // Answers the pick dialog when it opens: the search box finds `search`
    // (a caption or another name of a tune) and OK takes it.
    void AnswerPick(const QString& search, bool cancel = false) {
        QTimer::singleShot(0, window_.get(), [this, search, cancel] {
            windows::TTocForm* toc = window_->Contents();
            pickTitle_ = toc->windowTitle();
            toc->SearchBox()->setText(search);
            toc->FindNext();
            picked_ = toc->Tree()->currentIndex().data().toString();
            pickShot_ = toc->grab().toImage();
            cancel ? toc->reject() : toc->accept();
        });
    }

    // Answers the save page when it opens: OK on the new-collection entry it
    // starts on makes the collection `chosenFile_` (through the file dialog)
    // and selects it; OK again saves into it.
    void AnswerSaveNewCollection() {
        QTimer::singleShot(0, window_.get(), [this] {
            windows::TTocForm* toc = window_->Contents();
            savePageTitle_ = toc->windowTitle();
            toc->OkButton()->click();
            toc->OkButton()->click();
        });
    }

    void Commit(const QString& text, const QString& preeditFirst = QString()) {
        TPoemGrid* grid = window_->PoemGrid();
        if (!preeditFirst.isEmpty()) {
            QInputMethodEvent preedit(preeditFirst, {});
            QCoreApplication::sendEvent(grid, &preedit);
            EXPECT_EQ(grid->Preedit(), preeditFirst);
        }
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(grid, &event);
    }

    void Trigger(const char* name) {
        QAction* a = window_->FindAction(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    const tpoem& Poem() { return window_->Writing()->Editor().Poem(); }
    const tPoemChar& Cell(TCellPos p) { return Poem().lines[p.line].cells[p.cell]; }
    std::vector<QString> Candidates() {
        auto* side = qobject_cast<CandidateGrid*>(window_->Control("SG_WIZARD"));
        std::vector<QString> out;
        if (side)
            for (const std::string& c : side->Candidates())
                out.push_back(QString::fromStdString(Big5ToUtf8(c)));
        return out;
    }

    // F7 and the pick of a score; the grid then holds its empty cells.
    void EnterWithScore(const char* search) {
        AnswerPick(QString::fromUtf8(search));
        Trigger("AC_READER_EDITOR");
        ASSERT_TRUE(window_->Writing()->Editing()) << messages_.join("\n").toStdString();
        ASSERT_EQ(picked_, QString::fromUtf8(search));
    }

    QTemporaryDir dir_;
    Settings settings_;
    std::unique_ptr<TPoemForm> window_;
    QStringList messages_, questions_;
    QString chosenFile_, picked_, pickTitle_, savePageTitle_;
    QImage pickShot_;
    int answer_ = windows::kMrNo;
};

}  // namespace yb::app
