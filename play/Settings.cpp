#include "Settings.h"

#include <cstdlib>
#include <iostream>

#include "Asserts.h"
#include "Difficulty.h"
#include "Files.h"
#include "Keys.h"
#include "Main.h"
#include "ScoreFile.h"
#include "ScoreText.h"

namespace {

PlayerSettings settings;
std::vector<std::string> unusedLines;  // the file's lines this game could not use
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

// Takes one setting; "" or why its value cannot be used.
std::string Take(const std::string& name, const std::string& value, PlayerSettings& s)
{
    std::vector<std::string> words = Words(value);
    auto yesNo = [&](bool* flag) -> std::string {
        if (value != "yes" && value != "no")
            return name + " must be yes or no";
        *flag = value == "yes";
        return "";
    };
    if (name == "difficulty") {
        if (value != "gentle" && value != "classic" && value != "deep" && value != "custom")
            return "difficulty must be gentle, classic, deep or custom";
        s.difficulty = value;
    } else if (name == "board") {
        int board[4];
        if (words.size() != 4)
            return "board needs four sizes, each 1 to " VIERFALL_MAX_DIM_TEXT;
        for (int a = 0; a < 4; a++)
            if (!Number(words[static_cast<size_t>(a)], 1, kMaxDim, &board[a]))
                return "board needs four sizes, each 1 to " VIERFALL_MAX_DIM_TEXT;
        std::copy(board, board + 4, s.board);
    } else if (name == "kinds") {
        std::vector<int> kinds;
        for (const std::string& w : words) {
            int k = 0;
            if (!Number(w, 1, 12, &k))
                return "kinds must each be from 1 to 12";
            kinds.push_back(k);
        }
        if (kinds.empty())
            return "kinds needs at least one kind";
        s.kinds = kinds;
    } else if (name == "fall") {
        if (!Seconds(value))
            return "fall must be seconds, as 4 or 2.5";
        s.fall = value;
    } else if (name == "pause-when-away") {
        return yesNo(&s.pauseWhenAway);
    } else if (name == "views") {
        if (value != "turned" && value != "flat")
            return "views must be turned or flat";
        s.turnedViews = value == "turned";
    } else if (name == "fullscreen") {
        return yesNo(&s.fullscreen);
    } else if (name == "name") {
        if (!value.empty() && !GoodName(value))
            return "name must be 1 to 32 printable characters without a space";
        s.name = value;
    } else if (name.compare(0, 4, "key.") == 0) {
        if (ActionWords(name.substr(4)).empty())
            return "no action is named " + name.substr(4);
        std::string refused = SetActionKeys(name.substr(4), words);
        if (!refused.empty())
            return refused;
    } else {
        return "no setting is named " + name;
    }
    return "";
}

// What a setting is now, for the warning that keeps it.
std::string Now(const std::string& name, const PlayerSettings& s)
{
    if (name == "difficulty")
        return s.difficulty;
    if (name == "board")
        return BoardText(s.board);
    if (name == "kinds")
        return KindsText(s.kinds);
    if (name == "fall")
        return s.fall;
    if (name == "pause-when-away")
        return s.pauseWhenAway ? "yes" : "no";
    if (name == "views")
        return s.turnedViews ? "turned" : "flat";
    if (name == "fullscreen")
        return s.fullscreen ? "yes" : "no";
    if (name == "name")
        return s.name.empty() ? "the login" : s.name;
    if (name.compare(0, 4, "key.") == 0 && !ActionWords(name.substr(4)).empty())
        return Join(ActionKeys(name.substr(4)));
    return "";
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
        "# Vierfall's settings: one name = value a line; the game writes this file again\n"
        "# at each change in its Settings.\n"
        "difficulty = " + s.difficulty + "\n"
        "# Custom's game: the board's four sizes, the kinds dealt, the fall period in seconds.\n"
        "board = " + BoardText(s.board) + "\n"
        "kinds = " + KindsText(s.kinds) + "\n"
        "fall = " + s.fall + "\n"
        "pause-when-away = " + (s.pauseWhenAway ? "yes" : "no") + "\n"
        "views = " + (s.turnedViews ? "turned" : "flat") + "\n"
        "fullscreen = " + (s.fullscreen ? "yes" : "no") + "\n"
        "name = " + s.name + "\n"
        "# The keys of each action, named as X names them (space, x, Return, KP_4, F1, Prior).\n";
    for (const std::string& action : ActionNames())
        text += "key." + action + " = " + Join(ActionKeys(action)) + "\n";
    if (!unused.empty()) {
        text += "# Lines the game could not use, kept as they were:\n";
        for (const std::string& line : unused)
            text += line + "\n";
    }
    return text;
}

void LoadSettings()
{
    if (loaded)
        return;
    loaded = true;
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
}

void SaveSettings()
{
    std::string path = SettingsPath();
    if (path.empty())
        return;
    std::string problem = WriteTextFile(path, FormatSettings(settings, unusedLines));
    if (!problem.empty())
        Warn(0, ("the settings are not kept: " + problem).c_str());
}

void ClearSettings()
{
    settings = PlayerSettings();
    unusedLines.clear();
    loaded = false;
    DefaultKeys();
}
