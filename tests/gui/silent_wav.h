#pragma once
// A second of silence as an 8 kHz, 8-bit mono WAV file, for the tests that
// play a book's music.
#include <QByteArray>

namespace yb::app {

inline QByteArray SilentWav() {
    const int rate = 8000, samples = rate;
    QByteArray wav("RIFF");
    auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i) wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&wav](quint16 v) {
        wav.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
    };
    u32(36 + samples);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate);  // bytes a second
    u16(1);     // block
    u16(8);     // bits
    wav += "data";
    u32(samples);
    return wav + QByteArray(samples, '\x80');
}

}  // namespace yb::app
