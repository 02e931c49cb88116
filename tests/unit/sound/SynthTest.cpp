/*
 * Checks synthesised sound effects and the music loop by measuring their samples, with no stored
 * recordings to compare against. Helpers turn a voice into samples at one fixed rate and reduce
 * them to a peak, the loudness of both ends and an estimated pitch. The tests then compare these
 * figures with fixed limits or between sounds, so a retuned voice passes while it keeps its
 * length, order of pitch and quiet ends. The last test covers the conversion to 16-bit samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Music.h"
#include "Synth.h"

namespace {

const int kRate = 22050;

std::vector<float> Effect(Sfx sfx)
{
    return Synthesise(VoiceOf(sfx), kRate);
}

float Peak(const std::vector<float>& s)
{
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// The loudest of the first and of the last n samples, as shares of the loudest of all:
// a sound that starts or stops loud clicks.
void Edges(const std::vector<float>& s, size_t n, float* start, float* end)
{
    // The sound must hold at least n samples and not be all silence, since both shares are divided
    // by this peak.
    float peak = Peak(s);
    *start = Peak(std::vector<float>(s.begin(), s.begin() + static_cast<long>(n))) / peak;
    *end = Peak(std::vector<float>(s.end() - static_cast<long>(n), s.end())) / peak;
}

// The pitch of a stretch, from its rising crossings of zero.
float Crossings(const std::vector<float>& s)
{
    int n = 0;
    // Zero counts as the upper side, so a wave that rests on zero while rising is counted once.
    for (size_t i = 1; i < s.size(); i++)
        n += s[i - 1] < 0 && s[i] >= 0;
    // Crossings per sample times samples per second gives hertz: 11 crossings in 1102 samples make
    // about 220.
    return static_cast<float>(n) * kRate / static_cast<float>(s.size());
}

TEST(SynthTest, EveryEffectStartsAndEndsOnSilenceWithoutAClickAndStaysInRange)
{
    for (int i = 0; i < static_cast<int>(Sfx::kCount); i++) {
        Sfx sfx = static_cast<Sfx>(i);
        std::vector<float> s = Effect(sfx);
        SCOPED_TRACE(VoiceOf(sfx).name);
        // Fatal, unlike the checks below: front, back and the 11-sample edges (22050 / 2000,
        // rounded down) need samples to read.
        ASSERT_GT(s.size(), 100u);
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        EXPECT_GT(Peak(s), 0.05f) << "audible";
        EXPECT_LE(Peak(s), 1.0f);
        // The first half millisecond rises from silence, the last one has died away.
        float start = 0, end = 0;
        Edges(s, kRate / 2000, &start, &end);
        EXPECT_LT(start, 0.4f);
        EXPECT_LT(end, 0.05f);
    }
}

TEST(SynthTest, EffectsAreShortAndTheLostGameLongest)
{
    size_t lost = Effect(Sfx::kLost).size();
    for (int i = 0; i < static_cast<int>(Sfx::kCount); i++) {
        std::vector<float> s = Effect(static_cast<Sfx>(i));
        SCOPED_TRACE(VoiceOf(static_cast<Sfx>(i)).name);
        EXPECT_LE(s.size(), static_cast<size_t>(kRate * 1.2));
        // Not strictly less, because the loop also compares the lost game with itself.
        EXPECT_LE(s.size(), lost);
    }
    // Keys repeat: a move and a turn are over in well under a tenth of a second.
    EXPECT_LT(Effect(Sfx::kMove).size(), static_cast<size_t>(kRate / 10));
    EXPECT_LT(Effect(Sfx::kTurn).size(), static_cast<size_t>(kRate / 10));
}

TEST(SynthTest, NoTwoEffectsSoundAlike)
{
    for (int a = 0; a < static_cast<int>(Sfx::kCount); a++)
        for (int b = a + 1; b < static_cast<int>(Sfx::kCount); b++) {
            std::vector<float> x = Effect(static_cast<Sfx>(a));
            std::vector<float> y = Effect(static_cast<Sfx>(b));
            size_t n = std::max(x.size(), y.size());
            // The shorter sound is padded with silence, so a difference in length counts as a
            // difference in sound.
            x.resize(n, 0.0f);
            y.resize(n, 0.0f);
            double differ = 0, total = 0;
            for (size_t i = 0; i < n; i++) {
                differ += std::fabs(x[i] - y[i]);
                total += std::fabs(x[i]) + std::fabs(y[i]);
            }
            // The share runs from 0 for equal samples to 1 where the two never overlap; samples of
            // 0.5 and 0.4 give 0.1 / 0.9, about 0.11.
            EXPECT_GT(differ / total, 0.3) << VoiceOf(static_cast<Sfx>(a)).name << " and "
                                           << VoiceOf(static_cast<Sfx>(b)).name;
        }
}

TEST(SynthTest, MoreLayersAtOnceSoundHigherAndLonger)
{
    std::vector<float> one = Effect(Sfx::kLayers1);
    std::vector<float> two = Effect(Sfx::kLayers2);
    std::vector<float> three = Effect(Sfx::kLayers3);
    EXPECT_LT(one.size(), two.size());
    EXPECT_LT(two.size(), three.size());
    // The first 50 ms of each, before any jump in pitch.
    auto start = [](const std::vector<float>& s) { return std::vector<float>(s.begin(), s.begin() + kRate / 20); };
    // Over 1102 samples one crossing is worth about 20 Hz, so starting pitches closer than that
    // may tie and fail.
    EXPECT_LT(Crossings(start(one)), Crossings(start(two)));
    EXPECT_LT(Crossings(start(two)), Crossings(start(three)));
}

TEST(SynthTest, TheRefusalIsLowAndTheTurnRises)
{
    std::vector<float> refused = Effect(Sfx::kRefused);
    std::vector<float> move = Effect(Sfx::kMove);
    EXPECT_LT(Crossings(refused), Crossings(move) / 2);
    std::vector<float> turn = Effect(Sfx::kTurn);
    size_t half = turn.size() / 2;
    EXPECT_LT(Crossings({turn.begin(), turn.begin() + static_cast<long>(half)}),
              Crossings({turn.begin() + static_cast<long>(half), turn.end()}));
}

TEST(SynthTest, TheTuneLoopsCleanlyAndQuickensWithTheLevel)
{
    std::vector<float> first = MusicLoop(0, kRate);
    std::vector<float> later = MusicLoop(5, kRate);
    EXPECT_GT(first.size(), static_cast<size_t>(kRate * 5));
    EXPECT_LT(later.size(), first.size());
    // Length goes inversely with tempo, so the first loop scaled by the two tempos gives the later
    // one's length. Comparing in hundreds of samples leaves room for rounding.
    EXPECT_EQ(first.size() * static_cast<size_t>(MusicTempo(0)) / static_cast<size_t>(MusicTempo(5)) / 100,
              later.size() / 100);
    EXPECT_EQ(first.front(), 0.0f);
    EXPECT_EQ(first.back(), 0.0f);
    EXPECT_LE(Peak(first), 1.0f);
    EXPECT_GT(Peak(first), 0.2f);
    // Across the loop's seam (its end, then its start again) no click.
    float start = 0, end = 0;
    Edges(first, kRate / 2000, &start, &end);
    EXPECT_LT(start, 0.2f);
    EXPECT_LT(end, 0.05f);
    EXPECT_LE(MusicTempo(1000), 180);
}

TEST(SynthTest, SamplesBecomeSixteenBitsAtFullScale)
{
    std::vector<int16_t> pcm = Pcm16({0.0f, 1.0f, -1.0f, 2.0f, 0.5f});
    // Full scale is 32767 both ways, so -1 gives -32767; 2.0 is clamped to 1, and 0.5 gives
    // 16383.5, rounded to 16384.
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 32767, -32767, 32767, 16384}));
}

}  // namespace
