/*
 * Holds a mono clip's samples and exports them as WAV. The constructor brings the rate and samples
 * into range, and saveWav relies on that when it converts to 16-bit integers.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/core/Log.h"

namespace lr {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency) {
    // The accepted range also keeps length() from dividing by zero. The message reads name_
    // because the name argument has already been moved from.
    if (frequency_ < 8000 || frequency_ > 192000) {
        Log::error("AudioClip '" + name_ + "': sample rate " + std::to_string(frequency) +
                   " Hz is not usable; using 22050");
        frequency_ = 22050;
    }
    // A stray NaN or overshoot would click or blow up a device mix; keep every sample sane.
    for (float& s : samples_) s = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
}

namespace {
// Low byte first, whatever the host's byte order, as WAV requires; put32 builds on it with the low
// half first.
void put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

bool AudioClip::saveWav(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        Log::error("AudioClip '" + name_ + "': cannot write " + path);
        return false;
    }
    auto dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(frequency_));
    // Bytes per second: one channel of two-byte samples.
    put32(out, static_cast<uint32_t>(frequency_) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    // Scaling by 32767 maps -1..1 to -32767..32767, so the cast to int16_t cannot overflow; 0.5
    // becomes 16384.
    for (float s : samples_)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    return static_cast<bool>(out);
}

}  // namespace lr
