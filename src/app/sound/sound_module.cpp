// The sound module: Qt Multimedia behind the program's SoundBackend, built as
// a library of its own that the program loads on its first sound.
#include <QAudioOutput>
#include <QMediaPlayer>
#include <memory>

#include "app/sound_backend.h"

namespace {

class MultimediaSound : public yb::app::SoundBackend {
  public:
    MultimediaSound() {
        player_.setAudioOutput(&audio_);
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                         [this](QMediaPlayer::MediaStatus s) {
                             if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
                                 End();
                         });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error e, const QString&) {
                             if (e != QMediaPlayer::NoError) End();
                         });
    }
    void SetSource(const QUrl& url) override { player_.setSource(url); }
    void Play() override { player_.play(); }
    void Pause() override { player_.pause(); }
    void Stop() override { player_.stop(); }
    void Rewind() override { player_.setPosition(0); }
    State PlaybackState() const override {
        switch (player_.playbackState()) {
            case QMediaPlayer::PlayingState:
                return kPlaying;
            case QMediaPlayer::PausedState:
                return kPaused;
            default:
                return kStopped;
        }
    }

  private:
    void End() {
        if (Finished) Finished();
    }
    // The output outlives the player that plays into it.
    QAudioOutput audio_;
    QMediaPlayer player_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) yb::app::SoundBackend*
yunbi_make_sound_backend() {
    return new MultimediaSound();
}
