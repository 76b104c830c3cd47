/*
 * Plays the mixer's output through an SDL device whose callback pulls bytes from the mixer. Open
 * loads the SDL table, starts the audio subsystem, opens the device and unpauses it, in that
 * order. Device and SubsystemStarted record how far this got, so the destructor undoes only the
 * steps that succeeded.
 */
#include "platform/audio/audio_device.h"
#include "platform/library/sdl_library.h"

namespace tarn {

namespace {

class SdlAudioDevice : public AudioDevice {
public:
    explicit SdlAudioDevice(const AudioFormat& format) : AudioDevice(format) {}

    ~SdlAudioDevice() override {
        // The callback holds a raw pointer to this object, so the device must close before the
        // base class is destroyed.
        if (Device != 0) Sdl->SDL_CloseAudioDevice(Device);
        if (SubsystemStarted) Sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string* error) {
        Sdl = platform::SdlLibrary::Load();
        if (Sdl == nullptr) {
            if (error) *error = platform::SdlLibrary::LoadError();
            return false;
        }
        if (Sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = Sdl->SDL_GetError();
            return false;
        }
        SubsystemStarted = true;
        SDL_AudioSpec want{};
        want.freq = Format().SampleRate;
        want.format = ToSdlAudioFormat(Format().Type);
        want.channels = static_cast<Uint8>(Format().Channels);
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts our format to the hardware's.
        Device = Sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (Device == 0) {
            if (error) *error = Sdl->SDL_GetError();
            return false;
        }
        // SDL opens devices paused; the callback stays silent until this call.
        Sdl->SDL_PauseAudioDevice(Device, 0);
        return true;
    }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // Runs on SDL's audio thread; len counts bytes, not frames.
        self->Mixer().Mix(std::span<std::uint8_t>(stream, static_cast<std::size_t>(len)));
    }

    const platform::SdlLibrary* Sdl = nullptr;
    SDL_AudioDeviceID Device = 0;
    bool SubsystemStarted = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const AudioFormat& format, std::string* error) {
    auto device = std::make_unique<SdlAudioDevice>(format);
    // Returning here destroys the partly opened device, which releases what Open had started.
    if (!device->Open(error)) return nullptr;
    return device;
}

}  // namespace tarn
