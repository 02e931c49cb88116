#pragma once

#include <string>

// Sound under -PLAY: effects for what the rules decide, a tune while a game runs and
// another on the title screen and its menus, each started by the game's events (Post);
// silent while paused (a replay watched too), away, and once the window has closed.
// The settings come from -PLAY's settings file.

// The settings in force: sound on or off, the volumes 0 to 100.
void SetSound(bool on, int effectsVolume, int musicVolume);
// "on", "off", or "no device" when the machine has none to play on.
std::string SoundState();

// Back to the start, for the tests: the device closed, nothing remembered.
void ClearSound();
