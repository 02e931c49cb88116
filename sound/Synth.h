#pragma once

#include <cstdint>
#include <vector>

// The game's effects, made at the start from rows of parameters in the manner of
// sfxr: a wave, its pitch and the pitch's slide, a jump in pitch, a vibrato and an
// envelope. Every sound starts and ends at zero, so none clicks.

enum class Sfx {
    kMove,        // the piece moved one cell
    kTurn,        // the piece turned
    kRefused,     // a move or a turn the board refused
    kStep,        // a soft step down
    kDrop,        // the piece dropped
    kLand,        // the piece was laid down
    kLayers1,     // one layer removed
    kLayers2,     // two at once
    kLayers3,     // three or more at once
    kLevel,       // the fall sped up
    kNearTop,     // the piece entered within two layers of the pile
    kLost,        // the game is lost
    kBest,        // the game entered its table of the best
    kMenuMove,    // the highlight moved on a menu
    kMenuChoose,  // an item chosen
    kPause,
    kResume,
    kCount,
};

enum class Wave { kSquare, kSaw, kTriangle, kSine, kNoise };

// One row of the table.
struct Voice {
    const char* name;
    Wave wave;
    float hz;           // the starting pitch
    float slide;        // octaves per second the pitch moves (up > 0)
    float jumpAt;       // seconds in when the pitch is multiplied by jump (0: never)
    float jump;
    float duty;         // the square's share high, 0.1 to 0.5
    float vibrato;      // depth, a share of the pitch
    float vibratoHz;
    float attack;       // seconds: up from zero
    float sustain;      // seconds: held, punch fading
    float punch;        // the sustain's start louder by this share
    float decay;        // seconds: down to zero
    float lowpass;      // the cut-off of a one-pole filter, Hz (0: none)
    float volume;       // 0 to 1
};

// The row of an effect.
const Voice& VoiceOf(Sfx sfx);

// The samples of a voice at rate per second, from -1 to 1, first and last exactly 0.
std::vector<float> Synthesise(const Voice& voice, int rate);
// As 16-bit samples for the audio library.
std::vector<int16_t> Pcm16(const std::vector<float>& samples);
