#include "app/media_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <algorithm>

namespace yb::app {

void ChooseMediaBackend() {
    // The FFmpeg backend ends the program on machines without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QUrl MediaUrl(const QString& file) {
    if (file.startsWith("RES:", Qt::CaseInsensitive)) {
        QString name = file.mid(4);
        name = name.mid(
            std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')}) + 1);
        return QUrl("qrc:/res/" + name);
    }
    return QUrl::fromLocalFile(file);
}

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::Ensure() {
    if (player_) return true;
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia) emit finished();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error e, const QString&) {
                if (e != QMediaPlayer::NoError) emit finished();
            });
    return true;
}

void MediaPlayer::Play(const QString& file) {
    const QString trimmed = file.trimmed();
    if (trimmed.isEmpty()) {
        Close();
        return;
    }
    Ensure();
    name_ = trimmed.toUpper();
    if (trimmed != file_) {
        file_ = trimmed;
        player_->setSource(MediaUrl(trimmed));
    }
    player_->play();
}

void MediaPlayer::Close() {
    if (!player_ || file_.isEmpty()) return;
    player_->stop();
    player_->setSource(QUrl());
    file_.clear();
    name_.clear();
}

void MediaPlayer::PauseToggle() {
    if (!player_ || file_.isEmpty()) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else if (player_->playbackState() == QMediaPlayer::PausedState)
        player_->play();
}

void MediaPlayer::Pause() {
    if (player_ && !file_.isEmpty() && player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
}

void MediaPlayer::Resume() {
    if (player_ && !file_.isEmpty() && player_->playbackState() == QMediaPlayer::PausedState)
        player_->play();
}

void MediaPlayer::Rewind() {
    if (player_ && !file_.isEmpty()) player_->setPosition(0);
}

bool MediaPlayer::Playing() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

bool MediaPlayer::Paused() const {
    return player_ && player_->playbackState() == QMediaPlayer::PausedState;
}

}  // namespace yb::app
