#pragma once
// The poem window as the host of book and theme scripts: each command acts
// through the window's own actions and functions; programs, documents and
// addresses open only after the user said yes to a question that names them
// and the book or theme that asks.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/script_host.h"

namespace yb::app {

class TPoemForm;

class WindowScriptHost : public ScriptHost {
  public:
    explicit WindowScriptHost(TPoemForm& window);

    /// Asks the user (the themed yes/no box unless replaced); true for yes.
    std::function<bool(const QString& question)> Confirm;
    /// Starts a program without a shell (QProcess::startDetached unless replaced).
    std::function<void(const QString& program, const QStringList& arguments)> Launch;
    /// Hands a document or an address to the desktop (QDesktopServices unless replaced).
    std::function<void(const QUrl& url)> OpenUrl;

    /// What the runner refused, newest last (at most 64 entries).
    const QStringList& RefusedLog() const { return refused_; }

    /// Media slots by trigger level: opening a book clears from level 1 down,
    /// a part from level 2 down, and so on.
    void ResetMediaFrom(int level);
    /// The background music in force: the first of levels 11, 7, 4, 3, 2, 1, 0, 6.
    std::string MusicInForce() const;
    /// The preview picture in force: that of the deepest level that has one.
    std::string PictureInForce() const;
    const std::vector<std::pair<std::string, QString>>& MediaItems() const { return items_; }
    /// A picture the user chose or dropped becomes the current preview: it
    /// takes the place of the picture in force (a book's level, else the
    /// article's) and shows at once.
    void SetCurrentPreview(const std::string& file);

    void CopyTo(const ScriptContext& c, int offset) override;
    void ToneRule(const ScriptContext& c, int command, int offset) override;
    void BestFit(const ScriptContext& c, const std::array<std::string, 4>& patterns) override;
    void SetInsertion(const ScriptContext& c, const std::string& form, int unit, int most,
                      const std::string& prompt) override;
    void SetPoemScore(const ScriptContext& c, int couplets) override;
    void SetNextScore(const ScriptContext& c, bool append,
                      const std::array<int, 4>& score) override;
    void PlayMedia(const std::string& file) override;
    void SetBackgroundMusic(int level, const std::string& file) override;
    void Media(MediaOp op) override;
    void MediaMenuClear() override;
    void MediaMenuAdd(const std::string& file, const std::string& name) override;
    void ShowImage(const std::string& file) override;
    void SetPreview(int level, const std::string& file) override;
    void ReapplyMedia() override;
    void Command(int command) override;
    void ShowMessage(const std::string& text) override;
    void ShowMemoText(const std::string& text) override;
    void GoToPoem(const std::string& part, const std::string& chapter, const std::string& title,
                  int nth) override;
    void SetScreenMode(int mode) override;
    void SetOnTop(bool on) override;
    void SetTaskbar(bool visible) override;
    void SetDisplaySwitch(int command, bool on) override;
    void SetRhymeSystem(int system) override;
    void SetControl(ControlOp op, const std::string& name) override;
    void CopyControlState(ControlState target, const std::string& name, const std::string& source,
                          const std::string& state) override;
    void SetWindowPosition(int command, int x, int y) override;
    void SetPreviewRect(int left, int top, int width, int height) override;
    void ConfirmExecute(const std::string& program, const std::vector<std::string>& arguments,
                        const ScriptOrigin& origin) override;
    void ConfirmOpenFile(const std::string& file, const ScriptOrigin& origin) override;
    void ConfirmOpenUrl(const std::string& url, const ScriptOrigin& origin) override;
    void Refused(const std::string& command, const std::string& why) override;

  private:
    bool Trigger(const char* action);
    QString OriginText(const ScriptOrigin& origin) const;

    TPoemForm& window_;
    std::array<std::string, 16> music_{};
    std::array<std::string, 16> pictures_{};
    std::string appliedPicture_;  // the picture in force last given to the preview box
    std::vector<std::pair<std::string, QString>> items_;
    QStringList refused_;
};

}  // namespace yb::app
