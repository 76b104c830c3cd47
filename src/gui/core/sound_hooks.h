// The seam between the frame and the sound library, which implements it and
// installs it with InstallSoundSystem before InitDisplay. The sound library
// reads and may clear Display::SoundEnabled, MusicEnabled, CaptureEnabled.
#pragma once

namespace tarn {

class SoundSystem {
public:
    virtual ~SoundSystem() = default;

    // Start-up, after the screen surfaces exist. False fails start-up (a
    // missing sound device is not a failure: the program runs silent).
    virtual bool StartUp() = 0;
    // Shut-down step 3: stop the music, stop and release the play channels.
    virtual void StopAll() = 0;
    // Shut-down step 4: free every wave sound and MIDI music.
    virtual void FreeAll() = 0;
    // Shut-down step 5: release the sound device.
    virtual void Release() = 0;
    // Activation changed (the application came to or left the foreground).
    virtual void Activation(bool active) = 0;
};

void InstallSoundSystem(SoundSystem* sound);
SoundSystem* InstalledSoundSystem();

}  // namespace tarn
