/*
 * Keeps a copy of the leading voices of each pass; a negative channel limit counts as zero.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

namespace lr {

void NullAudioBackend::render(const std::vector<AudioVoice>& voices) {
    size_t n = std::min(voices.size(), static_cast<size_t>(std::max(0, maxVoices_)));
    last_.assign(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace lr
