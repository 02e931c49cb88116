#pragma once

#include <cstdint>
#include <vector>

// The one unit that speaks to the audio library (OpenAL: OpenAL Soft in the window,
// Emscripten's own in the page). No device is a normal case: every call then does
// nothing, and nothing is printed.

// Opens the default device with the effects (mono, rate samples per second) as its
// buffers; false when there is no device. The device is left asleep.
bool AudioOpen(const std::vector<std::vector<int16_t>>& effects, int rate);
bool AudioOpened();
// Starts effect index at gain (0 to 1).
void AudioEffect(int index, float gain);
// The music's loop from now on; the music stops and starts again from its beginning.
void AudioMusicLoop(const std::vector<int16_t>& loop, int rate);
// The music playing on (from where it stood) at gain, or held where it is.
void AudioMusic(bool play, float gain);
// The music back at its start, not playing.
void AudioMusicStop();
// Every effect playing stops.
void AudioStopEffects();
// An effect or the music plays.
bool AudioPlaying();
// The device asleep (it mixes nothing and costs nothing) or awake; the page's audio
// context suspended or resumed.
void AudioSleep(bool asleep);
// Everything stopped and the device closed.
void AudioClose();
