#pragma once

#include <string>
#include <vector>

// The player's settings under -PLAY, kept in $XDG_CONFIG_HOME/vierfall/vierfall.conf:
// UTF-8 text, one "name = value" a line, '#' comments. The key bindings live in the
// table of keys (Keys.h); the file holds them as key.<action> lines.

struct PlayerSettings {
    std::string difficulty = "classic";  // practice, gentle, classic, deep or custom
    int board[4] = {4, 4, 4, 10};        // Custom's board
    std::vector<int> kinds;              // Custom's kinds; empty: the default kinds
    std::string fall = "4";              // Custom's fall period in seconds
    bool pauseWhenAway = true;
    bool turnedViews = true;
    bool kicks = true;  // turns that forgive, from the next game on
    bool fullscreen = false;
    std::string name;  // the player's name for the table; "" for the login
    bool sound = true;
    int effectsVolume = 70;  // 0 to 100
    int musicVolume = 40;    // 0 to 100
    bool layerMap = true;    // the layer map beside the views
    std::string online;      // the address of a server of the best games; "": none
    std::string onlineSend = "ask";  // ask, yes or no: the player's answer to sending
};

// The settings in force.
PlayerSettings& Settings();

// One setting of the file (the keys aside: the key table's, key.<action> lines), read
// by the file's reader and writer, the Settings screen and the page's storage alike.
struct SettingRow {
    const char* name;       // in the file
    const char* values;     // its values in words, as the README lists them
    std::string byDefault;  // its value by default, as the file has it
    const char* line;       // its line in Settings ("Pause when away"); null: not there
    const char* steps;      // the values Enter on that line steps through; null: typed
    // Takes value (name is the row's): "" or why it cannot be used.
    std::string (*take)(const std::string& name, const std::string& value, PlayerSettings& s);
    std::string (*text)(const PlayerSettings& s);   // its value as the file has it
    std::string (*shown)(const PlayerSettings& s);  // its value on its line; null: text
    void (*apply)();                                // after Enter changed it; null: nothing
    std::string PlayerSettings::*typed;             // the text typed on its line; null: stepped
    const char* comment;                            // a line written before it in a new file
};
// Every row, in the file's order.
const std::vector<SettingRow>& SettingRows();
// The row on the Settings screen's line-th setting line (from 0), null past the last.
const SettingRow* SettingOnLine(int line);
// The line of row on the Settings screen: "Start views: turned".
std::string SettingShown(const SettingRow& row);
// Enter on row's line: its next value, applied and kept in the file.
void StepSetting(const SettingRow& row);

// Where the file is, from the values of XDG_CONFIG_HOME and HOME (null when unset):
// XDG_CONFIG_HOME/vierfall/vierfall.conf when it is absolute, else
// HOME/.config/vierfall/vierfall.conf; "" when neither is absolute.
std::string SettingsPath(const char* xdgConfigHome, const char* home);
// The same from the environment (the password database's home when HOME is not
// absolute).
std::string SettingsPath();

// The file's text read into settings and the table of keys; warnings gets one line
// per line it cannot use (named by path and its number, with the default kept), and
// unused the lines themselves, to be written again.
void ParseSettings(const std::string& text, const std::string& path, PlayerSettings& settings,
                   std::vector<std::string>& warnings, std::vector<std::string>& unused);
// The whole file for settings and the keys in force, the unused lines at its end.
std::string FormatSettings(const PlayerSettings& settings, const std::vector<std::string>& unused);

// From -PLAY's start: reads the file (each warning a ***Warning: line on standard
// error), and writes it when there is none.
void LoadSettings();
// Keeps a change in the file: under its lock the file is read again and only the
// lines of the settings changed since it was last read or written change (a setting
// without a line gets one at its end), every other line kept as it is; a file that is
// not there (or no plain file) is written whole. A failure is one ***Warning: line.
void SaveSettings();

// The sound's settings in force handed to the sound.
void UseSoundSettings();
// The online table's settings in force (address, name, the player's yes) handed to it.
void UseOnlineSettings();

// Back to the start, for the tests: the defaults, the keys of the table, no file read.
void ClearSettings();
