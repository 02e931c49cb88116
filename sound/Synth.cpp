/*
 * Turns a row of the table into samples in one pass: the pitch at each moment advances a phase,
 * the phase gives the wave, and a low-pass filter, the envelope and the volume shape it. Nothing
 * is kept between calls, so a row gives the same samples each time at a given rate. Pcm16 then
 * converts the floats to the form the audio library takes.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265f;

// name, wave, hz, slide, jumpAt, jump, duty, vibrato, vibratoHz,
// attack, sustain, punch, decay, lowpass, volume
const Voice kVoices[] = {
    {"move", Wave::kSquare, 520, 0, 0, 1, 0.5f, 0, 0, 0.002f, 0.012f, 0.3f, 0.03f, 3000, 0.22f},
    {"turn", Wave::kSquare, 640, 3, 0, 1, 0.25f, 0, 0, 0.002f, 0.02f, 0.3f, 0.05f, 4000, 0.22f},
    {"refused", Wave::kSaw, 150, -1.5f, 0, 1, 0.5f, 0.08f, 30, 0.003f, 0.06f, 0, 0.06f, 1500, 0.35f},
    {"step", Wave::kSine, 260, -2, 0, 1, 0.5f, 0, 0, 0.002f, 0.01f, 0, 0.03f, 0, 0.25f},
    {"drop", Wave::kSquare, 700, -7, 0, 1, 0.4f, 0, 0, 0.002f, 0.05f, 0.2f, 0.08f, 2500, 0.28f},
    {"land", Wave::kNoise, 1800, -3, 0, 1, 0.5f, 0, 0, 0.002f, 0.02f, 0.5f, 0.1f, 700, 0.6f},
    {"one layer", Wave::kSquare, 523, 0, 0.08f, 1.26f, 0.5f, 0, 0, 0.004f, 0.14f, 0.3f, 0.12f, 5000, 0.3f},
    {"two layers", Wave::kSquare, 659, 0, 0.1f, 1.335f, 0.5f, 0.01f, 6, 0.004f, 0.22f, 0.3f, 0.16f, 5000, 0.32f},
    {"three layers", Wave::kSquare, 784, 0.3f, 0.12f, 1.335f, 0.5f, 0.02f, 7, 0.004f, 0.34f, 0.4f, 0.24f, 6000, 0.34f},
    {"level", Wave::kTriangle, 392, 0, 0.12f, 1.498f, 0.5f, 0.015f, 5, 0.005f, 0.3f, 0.2f, 0.2f, 0, 0.5f},
    {"near the top", Wave::kSquare, 880, 0, 0, 1, 0.5f, 0.06f, 9, 0.01f, 0.2f, 0, 0.12f, 3000, 0.22f},
    {"lost", Wave::kSaw, 440, -1.2f, 0, 1, 0.5f, 0.02f, 5, 0.01f, 0.6f, 0, 0.5f, 2000, 0.35f},
    {"best", Wave::kSquare, 1047, 0, 0.15f, 1.498f, 0.5f, 0.02f, 6, 0.005f, 0.4f, 0.3f, 0.3f, 6000, 0.3f},
    {"menu move", Wave::kSine, 990, 0, 0, 1, 0.5f, 0, 0, 0.002f, 0.01f, 0, 0.025f, 0, 0.3f},
    {"menu choose", Wave::kSquare, 660, 0, 0.04f, 1.5f, 0.5f, 0, 0, 0.002f, 0.06f, 0.2f, 0.06f, 4000, 0.22f},
    {"pause", Wave::kSine, 660, -2, 0, 1, 0.5f, 0, 0, 0.004f, 0.05f, 0, 0.08f, 0, 0.35f},
    {"go on", Wave::kSine, 440, 2, 0, 1, 0.5f, 0, 0, 0.004f, 0.05f, 0, 0.08f, 0, 0.35f},
};
// Only the number of rows is checked, not their order: VoiceOf indexes by the enum's value, so a
// new effect needs its row at the same place as its name in Sfx.
static_assert(sizeof kVoices / sizeof *kVoices == static_cast<size_t>(Sfx::kCount), "a row for each effect");

// The voices' noise: a generator of its own, so that the game's deal is untouched.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, divided by 2 to the 23rd, run from 0 to just under 2, so the result
        // lies from -1 to just under 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

float Envelope(const Voice& v, float t)
{
    if (t < v.attack)
        return t / v.attack;
    t -= v.attack;
    if (t < v.sustain)
        return 1.0f + v.punch * (1.0f - t / v.sustain);
    t -= v.sustain;
    // Squared, the fall is quick at first and gentle at the end: halfway through the decay a
    // quarter of the level is left.
    float left = 1.0f - t / v.decay;
    return left > 0 ? left * left : 0.0f;
}

}  // namespace

const Voice& VoiceOf(Sfx sfx)
{
    return kVoices[static_cast<size_t>(sfx)];
}

std::vector<float> Synthesise(const Voice& v, int rate)
{
    // The move effect lasts 0.044 s, which at 22050 samples per second makes 971 samples.
    size_t count = static_cast<size_t>((v.attack + v.sustain + v.decay) * static_cast<float>(rate)) + 1;
    std::vector<float> out(count, 0.0f);
    Noise noise;
    float phase = 0;
    float held = noise.Next();  // the noise's value, changed once a period
    float low = 0;
    // An alpha of 1 lets the wave through unchanged, which is how a lowpass of 0 means no filter.
    float alpha = v.lowpass > 0 ? 1.0f - std::exp(-2 * kPi * v.lowpass / static_cast<float>(rate)) : 1.0f;
    float loudest = 1.0f + v.punch;
    // The first and last samples are skipped and keep their 0.
    for (size_t i = 1; i + 1 < count; i++) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float hz = v.hz * std::exp2(v.slide * t);
        // With a jump of 1.26 at 0.08 s, one layer goes from 523 Hz to about 659 Hz.
        if (v.jumpAt > 0 && t >= v.jumpAt)
            hz *= v.jump;
        if (v.vibrato > 0)
            hz *= 1.0f + v.vibrato * std::sin(2 * kPi * v.vibratoHz * t);
        // At half the rate the phase moves by half a period a sample at most, so no period is
        // skipped.
        hz = std::min(std::max(hz, 20.0f), static_cast<float>(rate) / 2);
        phase += hz / static_cast<float>(rate);
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            // The pitch of noise is how often its value changes: at 1800 Hz and 22050 samples per
            // second, about every 12 samples.
            held = noise.Next();
        }
        float s = 0;
        switch (v.wave) {
        case Wave::kSquare: s = phase < v.duty ? 1.0f : -1.0f; break;
        case Wave::kSaw: s = 2 * phase - 1; break;
        case Wave::kTriangle: s = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::kSine: s = std::sin(2 * kPi * phase); break;
        case Wave::kNoise: s = held; break;
        }
        low += alpha * (s - low);
        out[i] = low * Envelope(v, t) / loudest * v.volume;
    }
    return out;
}

std::vector<int16_t> Pcm16(const std::vector<float>& samples)
{
    std::vector<int16_t> pcm(samples.size());
    // Clamped before scaling, since a value beyond 16 bits would not survive the cast.
    for (size_t i = 0; i < samples.size(); i++)
        pcm[i] = static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(1.0f, samples[i])) * 32767.0f));
    return pcm;
}
