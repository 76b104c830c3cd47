/*
 * Converts PCM audio through an SDL audio stream, as a whole block or piece by piece. ConvertAudio
 * computes how long the output should be, then alternates putting input and taking output until
 * that length is reached. AudioStreamConverter owns the stream; when none could be made, its
 * methods report failure or zero bytes without calling SDL.
 */
#include "platform/audio/audio_conversion.h"

#include <algorithm>

#include "platform/library/sdl_library.h"

namespace tarn {

std::optional<std::vector<std::uint8_t>> ConvertAudio(const AudioFormat& from,
                                                      std::span<const std::uint8_t> samples,
                                                      const AudioFormat& to) {
    AudioStreamConverter converter(from, to);
    // This check also protects the divisions below: an invalid converter is the result of any rate
    // or channel count of 0 or less.
    if (!converter.Valid()) return std::nullopt;
    // Whole frames only; a trailing partial frame carries no sound.
    const std::uint64_t frames = samples.size() / static_cast<std::size_t>(from.BytesPerFrame());
    // Rounds up, so a started output frame counts: 3 frames from 44100 to 22050 Hz give (66150 +
    // 44099) / 44100 = 2.
    const std::uint64_t outFrames = (frames * static_cast<std::uint64_t>(to.SampleRate) +
                                     static_cast<std::uint64_t>(from.SampleRate) - 1) /
                                    static_cast<std::uint64_t>(from.SampleRate);
    const std::size_t outBytes =
        static_cast<std::size_t>(outFrames) * static_cast<std::size_t>(to.BytesPerFrame());
    std::vector<std::uint8_t> out(outBytes);
    std::size_t produced = 0;
    // Appends behind the output taken so far. Once out is full the remaining span is empty and
    // Take returns 0, so surplus output stays in the stream.
    auto drain = [&] { produced += converter.Take(std::span(out).subspan(produced)); };
    // SDL takes int lengths: feed large samples in pieces.
    const std::size_t piece = (std::size_t{1} << 20) / from.BytesPerFrame() * from.BytesPerFrame();
    const std::size_t usable = static_cast<std::size_t>(frames) * from.BytesPerFrame();
    // Both piece and usable are multiples of the frame size, so no put splits a frame: 6-byte
    // frames go in pieces of 1,048,572 bytes.
    for (std::size_t offset = 0; offset < usable; offset += piece) {
        if (!converter.Put(samples.subspan(offset, std::min(piece, usable - offset))))
            return std::nullopt;
        drain();
    }
    // The resampler holds back its last input frames, and flushing does not
    // always release them: push silence behind the samples until the output
    // is complete, and keep only the output the samples themselves make.
    const std::vector<std::uint8_t> silence(
        static_cast<std::size_t>(from.SampleRate / 10 + 1024) * from.BytesPerFrame(),
        from.SilenceByte());
    // Each round adds a tenth of a second and 1024 frames, 3229 frames at 22050 Hz. The limit of
    // four ends the loop if the output still stays short.
    for (int round = 0; produced < outBytes && round < 4; ++round) {
        if (!converter.Put(silence)) return std::nullopt;
        drain();
    }
    if (produced < outBytes && converter.Flush()) drain();
    // Output that is short even after the flush is returned at its real length, not padded.
    out.resize(produced);
    return out;
}

AudioStreamConverter::AudioStreamConverter(const AudioFormat& from, const AudioFormat& to) {
    if (from.SampleRate <= 0 || to.SampleRate <= 0 || from.Channels <= 0 || to.Channels <= 0 ||
        from.Channels > 8 || to.Channels > 8)
        return;
    // Without SDL (it could not be opened) the converter stays invalid.
    Sdl = platform::SdlLibrary::Load();
    if (Sdl == nullptr) return;
    // A null stream from SDL leaves the converter invalid, just like the early returns above.
    Stream = Sdl->SDL_NewAudioStream(ToSdlAudioFormat(from.Type), static_cast<Uint8>(from.Channels),
                                     from.SampleRate, ToSdlAudioFormat(to.Type),
                                     static_cast<Uint8>(to.Channels), to.SampleRate);
}

AudioStreamConverter::~AudioStreamConverter() {
    // Stream is set only after Sdl was found, so testing Stream covers both pointers.
    if (Stream) Sdl->SDL_FreeAudioStream(Stream);
}

bool AudioStreamConverter::Put(std::span<const std::uint8_t> input) {
    if (!Stream) return false;
    if (input.empty()) return true;
    return Sdl->SDL_AudioStreamPut(Stream, input.data(), static_cast<int>(input.size())) == 0;
}

std::size_t AudioStreamConverter::Available() const {
    if (!Stream) return 0;
    int n = Sdl->SDL_AudioStreamAvailable(Stream);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t AudioStreamConverter::Take(std::span<std::uint8_t> out) {
    if (!Stream || out.empty()) return 0;
    int n = Sdl->SDL_AudioStreamGet(Stream, out.data(), static_cast<int>(out.size()));
    // SDL's negative error result becomes 0, so a caller cannot tell a failure from having nothing
    // ready.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool AudioStreamConverter::Flush() {
    return Stream && Sdl->SDL_AudioStreamFlush(Stream) == 0;
}

void AudioStreamConverter::Clear() {
    if (Stream) Sdl->SDL_AudioStreamClear(Stream);
}

}  // namespace tarn
