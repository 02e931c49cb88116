#include "Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int kVoices = 8;  // effects that can sound at once

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
std::vector<ALuint> buffers;
ALuint voices[kVoices] = {};
int nextVoice = 0;
ALuint music = 0;
ALuint musicBuffer = 0;
bool asleep = false;

typedef void (*PauseFunction)(ALCdevice*);
PauseFunction pauseDevice = nullptr;
PauseFunction resumeDevice = nullptr;

// The library and the system's own sound layers below it (ALSA) write to standard
// error when there is no device; the game says so on its Settings screen instead.
struct QuietStderr {
#ifndef __EMSCRIPTEN__
    int saved = -1;
    QuietStderr()
    {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0)
            return;
        saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved >= 0)
            dup2(null, 2);
        close(null);
    }
    ~QuietStderr()
    {
        if (saved < 0)
            return;
        dup2(saved, 2);
        close(saved);
    }
#endif
};

ALuint Buffer(const std::vector<int16_t>& samples, int rate)
{
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 rate);
    return b;
}

// Each voice stopped on its own: Emscripten's alSourceStopv throws (it hands a
// source's number where its code wants the source).
void StopVoices()
{
    for (ALuint v : voices)
        alSourceStop(v);
}

bool Playing(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace

bool AudioOpen(const std::vector<std::vector<int16_t>>& effects, int rate)
{
    if (device)
        return true;
    {
        [[maybe_unused]] QuietStderr quiet;  // the page's has nothing to quiet
        device = alcOpenDevice(nullptr);
        if (device) {
            // Mixed in periods of 10 ms, so that an effect starts within one or two of
            // its event. An OpenAL that takes no such request (Emscripten's refuses
            // every attribute it does not know) makes the context of its own choice.
            const ALCint attributes[] = {ALC_REFRESH, 100, 0};
            context = alcCreateContext(device, attributes);
            if (!context)
                context = alcCreateContext(device, nullptr);
            if (!context || !alcMakeContextCurrent(context)) {
                if (context)
                    alcDestroyContext(context);
                context = nullptr;
                alcCloseDevice(device);
                device = nullptr;
            }
        }
    }
    if (!device)
        return false;
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        pauseDevice = reinterpret_cast<PauseFunction>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        resumeDevice = reinterpret_cast<PauseFunction>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    for (const std::vector<int16_t>& e : effects)
        buffers.push_back(Buffer(e, rate));
    alGenSources(kVoices, voices);
    for (ALuint v : voices)
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    alGenSources(1, &music);
    alSourcei(music, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(music, AL_LOOPING, AL_TRUE);
    asleep = false;
    AudioSleep(true);
    return true;
}

bool AudioOpened()
{
    return device != nullptr;
}

void AudioEffect(int index, float gain)
{
    if (!device || index < 0 || static_cast<size_t>(index) >= buffers.size())
        return;
    // A free voice, else the one that started longest ago.
    ALuint v = voices[nextVoice];
    for (int i = 0; i < kVoices; i++) {
        ALuint candidate = voices[(nextVoice + i) % kVoices];
        if (!Playing(candidate)) {
            v = candidate;
            break;
        }
    }
    nextVoice = (nextVoice + 1) % kVoices;
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, static_cast<ALint>(buffers[static_cast<size_t>(index)]));
    alSourcef(v, AL_GAIN, gain);
    alSourcePlay(v);
}

void AudioMusicLoop(const std::vector<int16_t>& loop, int rate)
{
    if (!device)
        return;
    alSourceStop(music);
    alSourcei(music, AL_BUFFER, 0);
    if (musicBuffer)
        alDeleteBuffers(1, &musicBuffer);
    musicBuffer = Buffer(loop, rate);
    alSourcei(music, AL_BUFFER, static_cast<ALint>(musicBuffer));
}

void AudioMusic(bool play, float gain)
{
    if (!device || !musicBuffer)
        return;
    alSourcef(music, AL_GAIN, gain);
    if (play && !Playing(music))
        alSourcePlay(music);
    else if (!play && Playing(music))
        alSourcePause(music);
}

void AudioMusicStop()
{
    if (device)
        alSourceStop(music);
}

void AudioStopEffects()
{
    if (device)
        StopVoices();
}

bool AudioPlaying()
{
    if (!device)
        return false;
    for (ALuint v : voices)
        if (Playing(v))
            return true;
    return Playing(music);
}

void AudioSleep(bool sleep)
{
    if (!device || sleep == asleep)
        return;
    asleep = sleep;
    PauseFunction f = sleep ? pauseDevice : resumeDevice;
    if (f)
        f(device);
}

void AudioClose()
{
    if (!device)
        return;
    StopVoices();
    alSourceStop(music);
    alDeleteSources(kVoices, voices);
    alDeleteSources(1, &music);
    if (!buffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    if (musicBuffer)
        alDeleteBuffers(1, &musicBuffer);
    buffers.clear();
    music = musicBuffer = 0;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    asleep = false;
}
