#pragma once
// The sound module's face: the program plays music and sounds through a small
// library of its own (libyunbi-sound.so), loaded the first time a sound plays,
// so that the media framework and the sound system it pulls in are neither
// loaded nor started by a start that plays nothing.

#include <QUrl>
#include <functional>

namespace yb::app {

/// One player, as the module makes it.  Calls return at once; playback runs
/// in the media framework's own threads.
class SoundBackend {
  public:
    enum State { kStopped, kPlaying, kPaused };
    virtual ~SoundBackend() = default;
    virtual void SetSource(const QUrl& url) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual State PlaybackState() const = 0;
    /// Called (in the program's thread) when a piece played to its end or
    /// could not be played.
    std::function<void()> Finished;
};

/// The module's one entry point, by this name.
using MakeSoundBackendFunction = SoundBackend* (*)();
inline constexpr const char* kMakeSoundBackend = "yunbi_make_sound_backend";
inline constexpr const char* kSoundModuleName = "libyunbi-sound.so";

}  // namespace yb::app
