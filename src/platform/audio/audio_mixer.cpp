/*
 * Builds each output block by adding the playing voices, and then the continuous source, onto
 * silence. Starting a voice appends it to a list; Mix advances every voice in it and drops those
 * that have ended. One recursive mutex guards the list and the source, so neither changes in the
 * middle of a block.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/library/sdl_library.h"

namespace tarn {

namespace {

// SDL's mixer adds with clipping in any sample format. Without SDL (it could
// not be opened) nothing is added: the output stays silent.
void MixInto(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, SampleType type) {
    const platform::SdlLibrary* sdl = platform::SdlLibrary::Load();
    if (sdl == nullptr) return;
    while (bytes > 0) {
        // SDL takes a 32-bit length; pieces of 2^30 bytes fit it and, as a multiple of 4, never
        // split a sample.
        std::size_t n = std::min<std::size_t>(bytes, 1u << 30);
        sdl->SDL_MixAudioFormat(dst, src, ToSdlAudioFormat(type), static_cast<Uint32>(n),
                                SDL_MIX_MAXVOLUME);
        dst += n;
        src += n;
        bytes -= n;
    }
}

}  // namespace

AudioMixer::AudioMixer(const AudioFormat& format) : MixFormat(format) {}

// The mutex is recursive so that a thread holding this lock can still call the other members. The
// lock lasts as long as the returned object.
std::unique_lock<std::recursive_mutex> AudioMixer::Lock() const {
    return std::unique_lock<std::recursive_mutex>(Mutex);
}

VoiceId AudioMixer::StartVoice(SampleData samples) {
    auto lock = Lock();
    VoiceId id = NextVoiceId++;
    // Null or empty samples still use up an id, which then reads as not playing.
    if (samples && !samples->empty()) Voices.push_back(Voice{id, std::move(samples), 0});
    return id;
}

void AudioMixer::StopVoice(VoiceId voice) {
    auto lock = Lock();
    std::erase_if(Voices, [voice](const Voice& v) { return v.Id == voice; });
}

bool AudioMixer::VoicePlaying(VoiceId voice) const {
    auto lock = Lock();
    return std::any_of(Voices.begin(), Voices.end(),
                       [voice](const Voice& v) { return v.Id == voice; });
}

std::size_t AudioMixer::PlayingVoices() const {
    auto lock = Lock();
    return Voices.size();
}

// Waits for a mix running on another thread, so that mix is done with the old source when this
// returns.
void AudioMixer::SetSource(AudioSource* source) {
    auto lock = Lock();
    ContinuousSource = source;
}

AudioSource* AudioMixer::Source() const {
    auto lock = Lock();
    return ContinuousSource;
}

void AudioMixer::Mix(std::span<std::uint8_t> out) {
    auto lock = Lock();
    std::memset(out.data(), MixFormat.SilenceByte(), out.size());
    for (Voice& voice : Voices) {
        // A 1000-byte sample in 400-byte blocks adds 400, 400 and 200 bytes, then is dropped.
        std::size_t n = std::min(out.size(), voice.Samples->size() - voice.Position);
        MixInto(out.data(), voice.Samples->data() + voice.Position, n, MixFormat.Type);
        voice.Position += n;
    }
    std::erase_if(Voices, [](const Voice& v) { return v.Position >= v.Samples->size(); });
    if (ContinuousSource) {
        // Render overwrites its whole span, so it gets a separate buffer; rendering straight into
        // out would erase the voices.
        Scratch.resize(out.size());
        std::memset(Scratch.data(), MixFormat.SilenceByte(), Scratch.size());
        ContinuousSource->Render(Scratch);
        MixInto(out.data(), Scratch.data(), out.size(), MixFormat.Type);
    }
}

}  // namespace tarn
