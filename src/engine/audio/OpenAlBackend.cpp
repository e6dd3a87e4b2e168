/*
 * Plays the voice list on a fixed set of OpenAL sources, the channels, which open() creates along
 * with the device and context. Each render matches voices to channels by id, updates those that
 * play on, releases the rest and only then starts new voices on free channels. Clips are uploaded
 * once into AL buffers, which are shared between channels and deleted when the clip is gone.
 * quietLibraries stands apart; open() does not call it.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <stdlib.h>
#endif

namespace lr {

#if !defined(__EMSCRIPTEN__)
namespace {
// What the system mixer's library is handed to report its errors with: nothing.
void quietMixerError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

void OpenAlBackend::quietLibraries() {
#if !defined(__EMSCRIPTEN__)
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level the player set stands
    // OpenAL opens the mixer library itself; opened first, it is the same one, and its error
    // handler is set for good. The library stays open so that the handler does.
    static void* mixer = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    // Without this library on the machine there is no handler to set.
    if (!mixer) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Looked up by name at run time, so the program does not need the library in order to link or
    // start.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(mixer, "snd_lib_error_set_handler"))) set(&quietMixerError);
#endif
}

// Returns null with the reason in `why` when no usable output results. Until the backend object
// owns the device and context, each failure has to undo the earlier steps by hand; after that its
// destructor does it.
std::unique_ptr<OpenAlBackend> OpenAlBackend::open(int maxVoices, std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "cannot open the default output";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "cannot create an audio context";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_ = device;
    b->context_ = context;
    // Clears any earlier error, so that it is not taken for a failed alGenSources below.
    alGetError();
    // Fading is worked out per source by the system; AL only pans and mixes.
    alDistanceModel(AL_NONE);
    for (int i = 0; i < maxVoices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // A device may grant fewer sources than asked for: if the 33rd is refused, the backend
        // runs with 32 channels.
        if (alGetError() != AL_NO_ERROR) break;
        // Voice directions are already in the listener's frame, so the AL listener can stay at its
        // default place.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        b->channels_.push_back(Channel{s});
    }
    if (b->channels_.empty()) {
        why = "the device gives no channels";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::info("Audio: " + std::string(name ? name : "default device") + ", " +
              std::to_string(b->channels_.size()) + " channels");
    return b;
}

// Order matters: AL does not delete a buffer still attached to a source, and the context must be
// released before it is destroyed and the device closed.
OpenAlBackend::~OpenAlBackend() {
    for (Channel& ch : channels_) {
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        alDeleteSources(1, &ch.source);
    }
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Voice id 0 marks a free channel. Paused voices keep their id and are counted.
int OpenAlBackend::activeVoices() const {
    return static_cast<int>(
        std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.voice != 0; }));
}

// Finds or uploads the clip's buffer; 0 means failure. The address alone is not enough as a key,
// since a new clip may land where a dead one was.
unsigned OpenAlBackend::bufferFor(const AudioClipPtr& clip) {
    for (Buffer& b : buffers_)
        if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
    std::vector<int16_t> pcm(clip->samples().size());
    // Full scale 1.0 becomes 32767 and 0.5 becomes 16384; samples must lie in -1..1 to fit 16
    // bits.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(clip->samples()[i] * 32767.0f));
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::error("Audio: cannot upload clip '" + clip->name() + "'");
        if (buf) alDeleteBuffers(1, &buf);
        return 0;
    }
    // The cache does not keep the clip alive; the entry goes once the last owner lets go. Failed
    // uploads are not stored, so a later pass tries again.
    buffers_.push_back(Buffer{clip, clip.get(), buf});
    return buf;
}

void OpenAlBackend::collectBuffers() {
    // Channels hold their clip, so an expired clip's buffer is attached to no source.
    std::erase_if(buffers_, [](Buffer& b) {
        if (!b.clip.expired()) return false;
        alDeleteBuffers(1, &b.buffer);
        return true;
    });
}

void OpenAlBackend::release(Channel& ch) {
    alSourceStop(ch.source);
    // Detaching the buffer lets collectBuffers delete it later.
    alSourcei(ch.source, AL_BUFFER, 0);
    ch.voice = 0;
    ch.clip.reset();
    ch.paused = false;
}

void OpenAlBackend::update(Channel& ch, const AudioVoice& v, bool fresh) {
    // A one-shot's volumeScale can lift the gain above 1, so it is limited here.
    alSourcef(ch.source, AL_GAIN, std::clamp(v.gain, 0.0f, 1.0f));
    alSourcef(ch.source, AL_PITCH, std::max(v.pitch, 0.01f));
    // Ours: x right, y up, z forward. AL looks down -z.
    alSource3f(ch.source, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
    alSourcei(ch.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    if (fresh) {
        // The offset is applied only at the start; afterwards the device keeps its own time, and a
        // seek arrives as a new id.
        if (v.offset > 0.0f) alSourcef(ch.source, AL_SEC_OFFSET, v.offset);
        if (v.paused) {
            ch.paused = true;  // placed but silent; starts at the offset when resumed
        } else {
            alSourcePlay(ch.source);
        }
        return;
    }
    // Acts only on a change, because alSourcePlay on a source already playing would start it over.
    if (v.paused && !ch.paused) alSourcePause(ch.source);
    if (!v.paused && ch.paused) alSourcePlay(ch.source);
    ch.paused = v.paused;
}

void OpenAlBackend::render(const std::vector<AudioVoice>& voices) {
    // The list comes loudest first, so with 50 voices and 48 channels the last two are left out,
    // and stopped if they were sounding.
    size_t n = std::min(voices.size(), channels_.size());
    for (Channel& ch : channels_) ch.used = false;
    std::vector<const AudioVoice*> unplaced;
    for (size_t i = 0; i < n; ++i) {
        const AudioVoice& v = voices[i];
        auto it = std::find_if(channels_.begin(), channels_.end(),
                               [&](const Channel& c) { return c.voice == v.id; });
        if (it == channels_.end()) {
            // New voices wait until the release below has freed channels; on a full device they
            // would otherwise find none.
            unplaced.push_back(&v);
            continue;
        }
        it->used = true;
        update(*it, v, false);
    }
    for (Channel& ch : channels_)
        if (!ch.used && ch.voice != 0) release(ch);
    // Runs after the release, when stopped channels no longer hold their clips.
    collectBuffers();
    auto freeCh = channels_.begin();
    for (const AudioVoice* v : unplaced) {
        if (!v->clip) continue;
        while (freeCh != channels_.end() && freeCh->voice != 0) ++freeCh;
        if (freeCh == channels_.end()) break;
        unsigned buf = bufferFor(v->clip);
        // The channel still has voice 0 here, so the next voice can take it.
        if (!buf) continue;
        Channel& ch = *freeCh;
        ch.voice = v->id;
        ch.clip = v->clip;
        ch.used = true;
        ch.paused = false;
        // Attached before update, which sets the offset and starts playing.
        alSourcei(ch.source, AL_BUFFER, static_cast<ALint>(buf));
        update(ch, *v, true);
    }
}

}  // namespace lr
