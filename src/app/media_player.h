#pragma once
// Music and sound of books: one player, made on first use so that a machine
// without an audio device starts and reads without ever touching the sound
// system.  The player lives in the sound module (sound_backend.h), loaded with
// it.  Playback runs in the media framework's own threads; no call here waits
// for it.  The end of a piece comes from the player's own signal.

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace yb::app {

class SoundBackend;

/// Chooses the GStreamer media backend unless the environment already names
/// one; must run before the application object exists.
void ChooseMediaBackend();

/// The address a media file plays from: "RES:" names of the program's own
/// files become resource addresses, anything else a local file.
QUrl MediaUrl(const QString& file);

/// Where the sound module is looked for, first to last: beside the program
/// (the build), then in the installed library folder.
QStringList SoundModulePaths();

/// Loads the sound module (once; later calls give what the first found) and
/// makes a player of it; null, with a warning, when the module cannot be loaded.
std::unique_ptr<SoundBackend> MakeSoundBackend();

class MediaPlayer : public QObject {
    Q_OBJECT
  public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    /// Plays the file (the same file again plays again from where it is);
    /// an empty name closes the player.
    void Play(const QString& file);
    void Close();
    /// Pause while playing, resume while paused.
    void PauseToggle();
    void Pause();
    void Resume();
    void Rewind();
    bool Playing() const;
    bool Paused() const;
    /// The file being played, upper-cased as a name; empty when none.
    const QString& MediaName() const { return name_; }

  signals:
    /// The piece played to its end or could not be played.
    void finished();

  private:
    bool Ensure();
    std::unique_ptr<SoundBackend> player_;
    bool loadFailed_ = false;
    QString name_;
    QString file_;
};

}  // namespace yb::app
