/*
 * Plays sound through a backend made by a module that is loaded at run time. The module is looked
 * for beside the program and then in a module folder. MediaPlayer makes its backend only when the
 * first piece plays and remembers a failure. It passes the backend's end on as its finished
 * signal. It keeps the current file and its upper-cased name, and an empty file means nothing is
 * loaded, so pause, resume and rewind then do nothing.
 */
#include "app/media_player.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTimer>
#include <algorithm>

#include "app/sound_backend.h"

namespace yb::app {

void ChooseMediaBackend() {
    // The FFmpeg backend ends the program on machines without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QUrl MediaUrl(const QString& file) {
    // Only the name after the last backslash, slash or colon is kept: "RES:music\a.mp3" becomes
    // qrc:/res/a.mp3.
    if (file.startsWith("RES:", Qt::CaseInsensitive)) {
        QString name = file.mid(4);
        name = name.mid(
            std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')}) + 1);
        return QUrl("qrc:/res/" + name);
    }
    return QUrl::fromLocalFile(file);
}

QStringList SoundModulePaths() {
    const QString program = QCoreApplication::applicationDirPath() + '/';
    return {program + kSoundModuleName,
            program + QStringLiteral(YUNBI_SOUND_MODULE_DIR) + '/' + kSoundModuleName};
}

std::unique_ptr<SoundBackend> MakeSoundBackend() {
    // The static is set once per process; when no path yields the factory it stays null and the
    // warning is printed only that once.
    static MakeSoundBackendFunction make = [] {
        QStringList errors;
        for (const QString& path : SoundModulePaths()) {
            QLibrary module(path);  // stays loaded: players of it live on
            if (auto f =
                    reinterpret_cast<MakeSoundBackendFunction>(module.resolve(kMakeSoundBackend)))
                return f;
            errors << module.errorString();
        }
        qWarning("yunbi: no sound: %s", qPrintable(errors.join("; ")));
        return MakeSoundBackendFunction(nullptr);
    }();
    // A null factory gives a null backend, which Ensure treats as a load failure.
    return std::unique_ptr<SoundBackend>(make ? make() : nullptr);
}

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() {
    if (player_) player_->Finished = nullptr;  // a player ending as it goes calls no one
}

bool MediaPlayer::Ensure() {
    if (player_) return true;
    if (loadFailed_) return false;
    player_ = MakeSoundBackend();
    if (!player_) {
        // Later calls return false at once instead of asking for a backend again.
        loadFailed_ = true;
        return false;
    }
    player_->Finished = [this] { emit finished(); };
    return true;
}

void MediaPlayer::Play(const QString& file) {
    const QString trimmed = file.trimmed();
    if (trimmed.isEmpty()) {
        Close();
        return;
    }
    // Upper-cased so callers can compare it with upper-cased paths, as the media menu does.
    name_ = trimmed.toUpper();
    if (!Ensure()) {
        // Without the module the piece ends at once, as one that cannot play.
        file_ = trimmed;
        QTimer::singleShot(0, this, &MediaPlayer::finished);
        return;
    }
    // The source is set only when the file changes; the same file just plays again on the loaded
    // source.
    if (trimmed != file_) {
        file_ = trimmed;
        player_->SetSource(MediaUrl(trimmed));
    }
    player_->Play();
}

void MediaPlayer::Close() {
    // Closing with nothing loaded does nothing.
    if (file_.isEmpty()) return;
    if (player_) {
        player_->Stop();
        player_->SetSource(QUrl());
    }
    file_.clear();
    name_.clear();
}

void MediaPlayer::PauseToggle() {
    if (!player_ || file_.isEmpty()) return;
    // Only playing and paused states switch; a stopped piece is left alone.
    if (player_->PlaybackState() == SoundBackend::kPlaying)
        player_->Pause();
    else if (player_->PlaybackState() == SoundBackend::kPaused)
        player_->Play();
}

void MediaPlayer::Pause() {
    if (player_ && !file_.isEmpty() && player_->PlaybackState() == SoundBackend::kPlaying)
        player_->Pause();
}

void MediaPlayer::Resume() {
    if (player_ && !file_.isEmpty() && player_->PlaybackState() == SoundBackend::kPaused)
        player_->Play();
}

void MediaPlayer::Rewind() {
    if (player_ && !file_.isEmpty()) player_->Rewind();
}

bool MediaPlayer::Playing() const {
    return player_ && player_->PlaybackState() == SoundBackend::kPlaying;
}

bool MediaPlayer::Paused() const {
    return player_ && player_->PlaybackState() == SoundBackend::kPaused;
}

}  // namespace yb::app
