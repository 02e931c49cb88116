#include "Music.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265f;

// The notes, one an eighth of a bar's beat pair, as MIDI numbers: 0 rests, -1 holds the
// note before. Eight bars of eight eighths.
const int kLead[] = {
    69, -1, 72, 76, 74, -1, 72, 71,   69, -1, 64, -1, 69, 71, 72, -1,
    74, -1, 77, 76, 74, 72, 71, -1,   72, -1, 71, 69, 68, -1, 0, 0,
    69, -1, 72, 76, 79, -1, 77, 76,   74, -1, 72, -1, 74, 76, 77, -1,
    76, 74, 72, 71, 69, -1, 71, 72,   71, -1, 68, -1, 69, -1, 0, 0,
};
const int kBass[] = {
    45, 0, 45, 0, 52, 0, 45, 0,   45, 0, 45, 0, 52, 0, 45, 0,
    50, 0, 50, 0, 45, 0, 50, 0,   40, 0, 40, 0, 44, 0, 40, 0,
    45, 0, 45, 0, 48, 0, 45, 0,   50, 0, 50, 0, 53, 0, 50, 0,
    45, 0, 45, 0, 52, 0, 45, 0,   40, 0, 44, 0, 45, 0, 45, 0,
};
const int kEighths = sizeof kLead / sizeof *kLead;
static_assert(sizeof kBass / sizeof *kBass == sizeof kLead / sizeof *kLead, "the parts are as long");

// The title screen's own: slower and calmer, a lead of long notes in C over a bass
// that walks down by the bar.
const int kTitleLead[] = {
    64, -1, -1, 67, 72, -1, 71, -1,   69, -1, -1, 67, 64, -1, -1, -1,
    65, -1, -1, 69, 72, -1, 74, -1,   71, -1, -1, -1, 67, -1, 0, 0,
    64, -1, -1, 67, 72, -1, 76, -1,   74, -1, 72, -1, 69, -1, -1, -1,
    65, -1, 69, -1, 67, -1, 71, -1,   72, -1, -1, -1, -1, -1, 0, 0,
};
const int kTitleBass[] = {
    48, -1, 55, -1, 52, -1, 55, -1,   45, -1, 52, -1, 48, -1, 52, -1,
    41, -1, 48, -1, 45, -1, 48, -1,   43, -1, 50, -1, 47, -1, 50, -1,
    48, -1, 55, -1, 52, -1, 55, -1,   45, -1, 52, -1, 48, -1, 52, -1,
    41, -1, 48, -1, 43, -1, 50, -1,   48, -1, -1, -1, -1, -1, 0, 0,
};
static_assert(sizeof kTitleLead / sizeof *kTitleLead == kEighths, "the title's lead is a loop's length");
static_assert(sizeof kTitleBass / sizeof *kTitleBass == kEighths, "the title's bass is a loop's length");
const int kTitleTempo = 84;

float Hz(int note)
{
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

// A part's notes added into out: each note a wave with a short rise and a fall that
// ends inside its length.
void AddPart(const int* notes, bool lead, int eighthSamples, int rate, std::vector<float>& out)
{
    for (int i = 0; i < kEighths; i++) {
        if (notes[i] <= 0)
            continue;
        int length = 1;
        while (i + length < kEighths && notes[i + length] == -1)
            length++;
        size_t start = static_cast<size_t>(i) * static_cast<size_t>(eighthSamples);
        size_t count = static_cast<size_t>(length * eighthSamples);
        float hz = Hz(notes[i]);
        float rise = 0.005f * static_cast<float>(rate);
        float fall = static_cast<float>(count) * 0.35f;
        float phase = 0;
        for (size_t n = 1; n + 1 < count; n++) {
            phase += hz / static_cast<float>(rate);
            phase -= std::floor(phase);
            float s = lead ? (phase < 0.25f ? 0.6f : -0.2f) + 0.4f * std::sin(2 * kPi * phase)
                           : (phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase);
            float at = static_cast<float>(n);
            float left = static_cast<float>(count - 1 - n);
            float env = std::min(1.0f, at / rise) * std::min(1.0f, left / fall) * (lead ? 0.9f : 1.0f);
            env *= lead ? 1.0f - 0.3f * std::min(1.0f, at / (0.25f * static_cast<float>(rate))) : 1.0f;
            out[start + n] += s * env * (lead ? 0.32f : 0.4f);
        }
    }
}

}  // namespace

int MusicTempo(int level)
{
    return std::min(180, 112 + 6 * std::max(level, 0));
}

namespace {

std::vector<float> Loop(const int* lead, const int* bass, int tempo, int rate)
{
    // Two eighths a beat.
    int eighthSamples = rate * 30 / tempo;
    std::vector<float> out(static_cast<size_t>(kEighths * eighthSamples), 0.0f);
    AddPart(lead, true, eighthSamples, rate, out);
    AddPart(bass, false, eighthSamples, rate, out);
    return out;
}

}  // namespace

std::vector<float> MusicLoop(int level, int rate)
{
    return Loop(kLead, kBass, MusicTempo(level), rate);
}

std::vector<float> TitleLoop(int rate)
{
    return Loop(kTitleLead, kTitleBass, kTitleTempo, rate);
}
