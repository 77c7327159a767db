// The picture frame reader (animated GIFs of themes and books) and the colour
// key on arbitrary bytes: it must stay within its bounds and never crash.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "theme/picture.cpp"
#include "theme/picture_cache.cpp"
#include "theme/picture_frames.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const yb::theme::PictureFrames frames = yb::theme::ReadPictureFrames(&device, "fuzz");
    if (frames.Frames.size() > static_cast<size_t>(yb::theme::kMaxFrames) ||
        frames.Frames.size() != frames.Delays.size())
        __builtin_trap();
    if (!frames.Frames.empty()) (void)yb::theme::ColourKeyed(frames.Frames.front());
    return 0;
}
