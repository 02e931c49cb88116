#include "Settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "Asserts.h"
#include "Camera.h"
#include "Difficulty.h"
#include "Files.h"
#include "Keys.h"
#include "Main.h"
#include "Online.h"
#include "ScoreFile.h"
#include "ScoreText.h"
#include "WindowInfo.h"
#include "Sound.h"

namespace {

PlayerSettings settings;
std::vector<std::string> unusedLines;  // the file's lines this game could not use
// The settings as the file had them when this game last read or wrote it: a save
// changes the lines of those that differ from these.
std::vector<std::pair<std::string, std::string>> written;
bool loaded = false;

const size_t kMostBytes = 64 * 1024;

std::string Trim(const std::string& text)
{
    size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos)
        return "";
    size_t to = text.find_last_not_of(" \t\r");
    return text.substr(from, to - from + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

// A whole number from min to max written in plain digits.
bool Number(const std::string& word, int min, int max, int* value)
{
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoi(word.c_str());
    return *value >= min && *value <= max;
}

bool Seconds(const std::string& word)
{
    size_t dot = word.find('.');
    std::string whole = word.substr(0, dot);
    std::string part = dot == std::string::npos ? "0" : word.substr(dot + 1);
    int ignored = 0;
    return Number(whole, 0, 999999, &ignored) && !part.empty() && part.size() <= 6 &&
           part.find_first_not_of("0123456789") == std::string::npos;
}

// 1 to 32 printable characters without a space, as the table keeps names.
bool GoodName(const std::string& name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

std::string Join(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

std::string BoardText(const int* board)
{
    return std::to_string(board[0]) + " " + std::to_string(board[1]) + " " + std::to_string(board[2]) + " " +
           std::to_string(board[3]);
}

// The takers of the rows: each "" or why value cannot be used.

template <bool PlayerSettings::*field>
std::string TakeYesNo(const std::string& name, const std::string& value, PlayerSettings& s)
{
    if (value != "yes" && value != "no")
        return name + " must be yes or no";
    s.*field = value == "yes";
    return "";
}

template <bool PlayerSettings::*field>
std::string YesNoText(const PlayerSettings& s)
{
    return s.*field ? "yes" : "no";
}

std::string TakeDifficulty(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (value != "practice" && value != "gentle" && value != "classic" && value != "deep" && value != "custom")
        return "difficulty must be practice, gentle, classic, deep or custom";
    s.difficulty = value;
    return "";
}

std::string TakeBoard(const std::string&, const std::string& value, PlayerSettings& s)
{
    std::vector<std::string> words = Words(value);
    int board[4];
    if (words.size() != 4)
        return "board needs four sizes, each 1 to " VIERFALL_MAX_DIM_TEXT;
    for (int a = 0; a < 4; a++)
        if (!Number(words[static_cast<size_t>(a)], 1, kMaxDim, &board[a]))
            return "board needs four sizes, each 1 to " VIERFALL_MAX_DIM_TEXT;
    std::copy(board, board + 4, s.board);
    return "";
}

std::string TakeKinds(const std::string&, const std::string& value, PlayerSettings& s)
{
    std::vector<int> kinds;
    for (const std::string& w : Words(value)) {
        int k = 0;
        if (!Number(w, 1, 12, &k))
            return "kinds must each be from 1 to 12";
        kinds.push_back(k);
    }
    if (kinds.empty())
        return "kinds needs at least one kind";
    s.kinds = kinds;
    return "";
}

std::string TakeFall(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (!Seconds(value))
        return "fall must be seconds, as 4 or 2.5";
    s.fall = value;
    return "";
}

std::string TakeViews(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (value != "turned" && value != "flat")
        return "views must be turned or flat";
    s.turnedViews = value == "turned";
    return "";
}

std::string TakeName(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (!value.empty() && !GoodName(value))
        return "name must be 1 to 32 printable characters without a space";
    s.name = value;
    return "";
}

// A server's address as a browser would take it: http:// or https://, a host, perhaps
// a port; printable, no space.
std::string TakeOnline(const std::string&, const std::string& value, PlayerSettings& s)
{
    bool plain = value.size() <= 200;
    for (unsigned char c : value)
        plain = plain && c > ' ' && c <= '~';
    bool scheme = value.compare(0, 7, "http://") == 0 || value.compare(0, 8, "https://") == 0;
    if (!value.empty() && (!plain || !scheme || value.size() <= (value[4] == 's' ? 8u : 7u)))
        return "online must be a server's address, http://host:port or https://host, or nothing";
    s.online = value;
    return "";
}

std::string TakeSend(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (value != "ask" && value != "yes" && value != "no")
        return "online-send must be ask, yes or no";
    s.onlineSend = value;
    return "";
}

std::string TakeSound(const std::string&, const std::string& value, PlayerSettings& s)
{
    if (value != "on" && value != "off")
        return "sound must be on or off";
    s.sound = value == "on";
    return "";
}

template <int PlayerSettings::*field>
std::string TakeVolume(const std::string& name, const std::string& value, PlayerSettings& s)
{
    int volume = 0;
    if (!Number(value, 0, 100, &volume))
        return name + " must be from 0 to 100";
    s.*field = volume;
    return "";
}

template <int PlayerSettings::*field>
std::string VolumeText(const PlayerSettings& s)
{
    return std::to_string(s.*field);
}

const char* const kVolumeSteps = "0 10 20 30 40 50 60 70 80 90 100";

void ApplyViews()
{
    if (settings.turnedViews)
        TurnedStartViews();
    else
        FlatStartViews();
    ResetCameras();
}

// Every setting of the file but the keys (the key table's, key.<action> lines), in the
// file's order. A new setting is a row here and its field in PlayerSettings.
const SettingRow kRows[] = {
    {"difficulty", "practice, gentle, classic, deep or custom", "classic", nullptr, nullptr, TakeDifficulty,
     [](const PlayerSettings& s) { return s.difficulty; }, nullptr, nullptr, nullptr, nullptr},
    {"board", "Custom's four sizes, each 1 to " VIERFALL_MAX_DIM_TEXT, "4 4 4 10", nullptr, nullptr, TakeBoard,
     [](const PlayerSettings& s) { return BoardText(s.board); }, nullptr, nullptr, nullptr,
     "# Custom's game: the board's four sizes, the kinds dealt, the fall period in seconds."},
    {"kinds", "Custom's kinds, each 1 to 12", KindsText({}), nullptr, nullptr, TakeKinds,
     [](const PlayerSettings& s) { return KindsText(s.kinds); }, nullptr, nullptr, nullptr, nullptr},
    {"fall", "Custom's fall period in seconds, up to 6 decimals", "4", nullptr, nullptr, TakeFall,
     [](const PlayerSettings& s) { return s.fall; }, nullptr, nullptr, nullptr, nullptr},
    {"pause-when-away", "yes or no", "yes", "Pause when away", "yes no", TakeYesNo<&PlayerSettings::pauseWhenAway>,
     YesNoText<&PlayerSettings::pauseWhenAway>, nullptr, nullptr, nullptr, nullptr},
    {"views", "turned or flat", "turned", "Start views", "turned flat", TakeViews,
     [](const PlayerSettings& s) { return std::string(s.turnedViews ? "turned" : "flat"); }, nullptr, ApplyViews,
     nullptr, nullptr},
    {"fullscreen", "yes or no: the window starts on the whole screen", "no", "Fullscreen", "no yes",
     TakeYesNo<&PlayerSettings::fullscreen>, YesNoText<&PlayerSettings::fullscreen>, nullptr, ToggleFullscreen,
     nullptr, nullptr},
    {"name", "for the table: 1 to 32 printable characters, no space; empty: the login", "", "Name", nullptr,
     TakeName, [](const PlayerSettings& s) { return s.name; },
     [](const PlayerSettings& s) { return s.name.empty() ? LoginName() : s.name; }, nullptr, &PlayerSettings::name,
     nullptr},
    {"sound", "on or off (the key o too)", "on", "Sound", "on off", TakeSound,
     [](const PlayerSettings& s) { return std::string(s.sound ? "on" : "off"); },
     [](const PlayerSettings&) { return SoundState(); }, UseSoundSettings, nullptr,
     "# Sound under -PLAY, on or off, and the volumes of the effects and the music, 0 to 100."},
    {"effects-volume", "0 to 100", "70", "Effects volume", kVolumeSteps, TakeVolume<&PlayerSettings::effectsVolume>,
     VolumeText<&PlayerSettings::effectsVolume>, nullptr, UseSoundSettings, nullptr, nullptr},
    {"music-volume", "0 to 100", "40", "Music volume", kVolumeSteps, TakeVolume<&PlayerSettings::musicVolume>,
     VolumeText<&PlayerSettings::musicVolume>, nullptr, UseSoundSettings, nullptr, nullptr},
    {"layer-map", "yes or no (the key l too)", "yes", "Layer map", "yes no", TakeYesNo<&PlayerSettings::layerMap>,
     YesNoText<&PlayerSettings::layerMap>, nullptr, nullptr, nullptr, nullptr},
    {"kicks", "yes or no: a turn that does not fit tries the piece shifted", "yes", "Turns that forgive", "yes no",
     TakeYesNo<&PlayerSettings::kicks>, YesNoText<&PlayerSettings::kicks>, nullptr, nullptr, nullptr, nullptr},
    {"online", "a server of the best games, http://host:port; empty: none (nothing is sent)", "", "Online",
     nullptr, TakeOnline, [](const PlayerSettings& s) { return s.online; },
     [](const PlayerSettings& s) { return s.online.empty() ? std::string("none") : s.online; }, nullptr,
     &PlayerSettings::online,
     "# The online table: each game's replay is sent to the server at its end, under the name above\n"
     "# (never the login), once the player said yes (online-send: ask, yes or no)."},
    {"online-send", "ask, yes or no: whether each game goes to the online server", "ask", "Send games online",
     "ask yes no", TakeSend, [](const PlayerSettings& s) { return s.onlineSend; }, nullptr, UseOnlineSettings,
     nullptr, nullptr},
};

const SettingRow* RowNamed(const std::string& name)
{
    for (const SettingRow& row : kRows)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Takes one setting; "" or why its value cannot be used.
std::string Take(const std::string& name, const std::string& value, PlayerSettings& s)
{
    if (const SettingRow* row = RowNamed(name))
        return row->take(name, value, s);
    if (name.compare(0, 4, "key.") == 0) {
        if (ActionWords(name.substr(4)).empty())
            return "no action is named " + name.substr(4);
        return SetActionKeys(name.substr(4), Words(value));
    }
    return "no setting is named " + name;
}

// What a setting is now, for the warning that keeps it.
std::string Now(const std::string& name, const PlayerSettings& s)
{
    if (const SettingRow* row = RowNamed(name))
        return name == "name" && s.name.empty() ? "the login" : row->text(s);
    if (name.compare(0, 4, "key.") == 0 && !ActionWords(name.substr(4)).empty())
        return Join(ActionKeys(name.substr(4)));
    return "";
}

// Every line of the settings in force, name and value, in the file's order.
std::vector<std::pair<std::string, std::string>> Lines(const PlayerSettings& s)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const SettingRow& row : kRows)
        lines.emplace_back(row.name, row.text(s));
    for (const std::string& action : ActionNames())
        lines.emplace_back("key." + action, Join(ActionKeys(action)));
    return lines;
}

// The name of the setting a line of the file sets, "" for a comment or a blank line.
std::string NameOf(const std::string& raw)
{
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#')
        return "";
    return Trim(line.substr(0, line.find('=')));
}

// text with the line of each setting of changed set to its value now, every other line
// as it is; a setting without a line gets one at the end.
std::string Changed(const std::string& text, const std::vector<std::pair<std::string, std::string>>& changed)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    for (const auto& setting : changed) {
        std::string line = setting.first + " = " + setting.second;
        // The line that counts is the file's last one of the setting that the game can
        // use (a line it refused stays as the player wrote it), else its last one.
        const SettingRow* row = RowNamed(setting.first);
        size_t found = lines.size();
        size_t usable = lines.size();
        for (size_t i = 0; i < lines.size(); i++) {
            if (NameOf(lines[i]) != setting.first)
                continue;
            found = i;
            PlayerSettings scratch;
            size_t equals = lines[i].find('=');
            if (row && equals != std::string::npos &&
                row->take(row->name, Trim(lines[i].substr(equals + 1)), scratch).empty())
                usable = i;
        }
        if (usable < lines.size())
            found = usable;
        if (found < lines.size())
            lines[found] = line;
        else
            lines.push_back(line);
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

}  // namespace

PlayerSettings& Settings()
{
    return settings;
}

std::string SettingsPath(const char* xdgConfigHome, const char* home)
{
    std::string folder = ConfigFolder(xdgConfigHome, home);
    return folder.empty() ? "" : folder + "/vierfall.conf";
}

std::string SettingsPath()
{
    std::string folder = ConfigFolder();
    return folder.empty() ? "" : folder + "/vierfall.conf";
}

void ParseSettings(const std::string& text, const std::string& path, PlayerSettings& s,
                   std::vector<std::string>& warnings, std::vector<std::string>& unused)
{
    size_t at = 0;
    for (int number = 1; at < text.size(); number++) {
        size_t end = text.find('\n', at);
        std::string raw = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        size_t equals = line.find('=');
        std::string name = Trim(line.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        std::string problem = equals == std::string::npos ? "not a line of name = value" : Take(name, value, s);
        if (problem.empty())
            continue;
        std::string kept = Now(name, s);
        warnings.push_back(Printable(path) + " line " + std::to_string(number) + ": " + Printable(problem) +
                           (kept.empty() ? "; the line is not used" : "; kept: " + Printable(kept)));
        unused.push_back(raw);
    }
}

std::string FormatSettings(const PlayerSettings& s, const std::vector<std::string>& unused)
{
    std::string text =
        "# Vierfall's settings: one name = value a line; the game changes the line of a\n"
        "# setting changed in its Settings and leaves every other line as it is.\n";
    for (const SettingRow& row : kRows) {
        if (row.comment)
            text += std::string(row.comment) + "\n";
        text += std::string(row.name) + " = " + row.text(s) + "\n";
    }
    text += "# The keys of each action, named as X names them (space, x, Return, KP_4, F1, Prior).\n";
    for (const std::string& action : ActionNames())
        text += "key." + action + " = " + Join(ActionKeys(action)) + "\n";
    if (!unused.empty()) {
        text += "# Lines the game could not use, kept as they were:\n";
        for (const std::string& line : unused)
            text += line + "\n";
    }
    return text;
}

const std::vector<SettingRow>& SettingRows()
{
    static const std::vector<SettingRow> rows(std::begin(kRows), std::end(kRows));
    return rows;
}

const SettingRow* SettingOnLine(int line)
{
    for (const SettingRow& row : kRows)
        if (row.line && line-- == 0)
            return &row;
    return nullptr;
}

std::string SettingShown(const SettingRow& row)
{
    return std::string(row.line) + ": " + (row.shown ? row.shown(settings) : row.text(settings));
}

void UseOnlineSettings()
{
    UseOnline(settings.online, settings.name, settings.onlineSend == "yes");
}

void UseSoundSettings()
{
    SetSound(settings.sound, settings.effectsVolume, settings.musicVolume);
}

void StepSetting(const SettingRow& row)
{
    if (!row.steps)
        return;
    std::vector<std::string> steps = Words(row.steps);
    std::string now = row.text(settings);
    size_t at = 0;
    while (at < steps.size() && steps[at] != now)
        at++;
    row.take(row.name, steps[(at + 1) % steps.size()], settings);
    if (row.apply)
        row.apply();
    SaveSettings();
}

void LoadSettings()
{
    if (loaded)
        return;
    loaded = true;
    written = Lines(settings);
    std::string path = SettingsPath();
    if (path.empty()) {
        Warn(0, "no place for the settings: neither XDG_CONFIG_HOME nor HOME is an absolute path");
        return;
    }
    TextFile file = ReadTextFile(path, kMostBytes);
    if (file.what == TextFile::kAbsent) {
        SaveSettings();
        return;
    }
    if (file.what != TextFile::kRead) {
        Warn(0, (Printable(path) + " " + file.problem + "; the defaults are used").c_str());
        return;
    }
    if (file.text.size() > kMostBytes) {
        Warn(0, (Printable(path) + " is over 64 KiB; the defaults are used").c_str());
        return;
    }
    std::vector<std::string> warnings;
    ParseSettings(file.text, path, settings, warnings, unusedLines);
    for (const std::string& w : warnings)
        Warn(0, w.c_str());
    written = Lines(settings);
    UseOnlineSettings();
}

void SaveSettings()
{
    UseOnlineSettings();  // a name or an address typed is in force at once
    std::string path = SettingsPath();
    if (path.empty())
        return;
    std::vector<std::pair<std::string, std::string>> now = Lines(settings), changed;
    for (const auto& line : now)
        if (std::find(written.begin(), written.end(), line) == written.end())
            changed.push_back(line);
    std::string refusal;
    // Under the lock the file is read again: what the player (or another game) wrote
    // in it since stays, and only the lines of the settings changed here change.
    std::string problem = ChangeTextFile(path, kMostBytes, [&](const TextFile& file, std::string* text) {
        // A file the game cannot read whole is left as it is.
        if (file.what == TextFile::kUnreadable)
            refusal = Printable(path) + " " + file.problem;
        else if (file.what == TextFile::kRead && file.text.size() > kMostBytes)
            refusal = Printable(path) + " is over 64 KiB";
        if (!refusal.empty())
            return false;
        *text = file.what == TextFile::kRead ? Changed(file.text, changed) : FormatSettings(settings, unusedLines);
        return true;
    });
    if (problem.empty())
        problem = refusal;
    if (!problem.empty())
        Warn(0, ("the settings are not kept: " + problem).c_str());
    else
        written = now;
}

void ClearSettings()
{
    settings = PlayerSettings();
    unusedLines.clear();
    written.clear();
    loaded = false;
    DefaultKeys();
    ClearOnline();
}
