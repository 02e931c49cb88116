// The front door of -PLAY: the settings file read at the start, the start views and
// the pause when away; with -PLAY alone on the command line, the title screen and its
// menus before the game and from the game-over screen (M).

#include <GL/freeglut.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "Camera.h"
#include "Difficulty.h"
#include "EndSignals.h"
#include "HighScores.h"
#include "Hud.h"
#include "Keys.h"
#include "Main.h"
#include "Online.h"
#include "Play.h"
#include "Practice.h"
#include "Recorder.h"
#include "ReplayFile.h"
#include "ReplayText.h"
#include "ScoreFile.h"
#include "ScoreKeeper.h"
#include "Scores.h"
#include "Screens.h"
#include "Settings.h"
#include "State.h"
#include "Stats.h"
#include "Watch.h"
#include "WindowInfo.h"

namespace {

int highlight = 0;
std::vector<std::string> notes;  // a refusal or a hint under the items
std::string waitingFor;          // kNewKey: the action whose key comes next
// kCustom: the four sizes, the kinds taken (in the order taken), the fall period.
std::string sizes[4];
std::vector<int> customKinds;
std::string customFall;
bool away = false;               // the focus is on another window
const char* awayWhy = nullptr;   // the game paused itself when the player went away
bool behind = false;             // the screens are behind the game (-PLAY alone)
bool gameBehind = false;         // the pause menu, or its Settings, has a game behind
std::string offered;             // kName: the name as typed so far

// kBest: the games of the table shown, best first, and the path of each one's replay
// ("" for a game whose replay is not kept, or is not a replay of this table's game).
const size_t kBestShown = 10;
std::vector<ScoreEntry> best;
std::vector<std::string> bestReplays;
std::string bestOf;  // the difficulty whose table is shown
bool bestOnline = false;  // kBest shows the server's table, not this computer's
const char kOnlineItem[] = "Online";
const char kLocalItem[] = "This computer";

// The screens that take the keys, the clicks and the frame: all but the game's own.
bool OnMenus()
{
    return OnScreen(CurrentState());
}

// One entry of a menu: its words, and what choosing it does (a screen opened, a game
// started or gone on with, the end). A new entry is one row.
struct MenuRow {
    const char* words;
    void (*choose)();
};

void OpenPlay();
void StartLessons();
void OpenBest();
void OpenSettings();
[[noreturn]] void Quit();
void GoOn();
void StartAgain();
void MainMenu();
[[noreturn]] void QuitGame();

const MenuRow kTitleRows[] = {
    {"Play", OpenPlay}, {"Learn to play", StartLessons}, {"Best games", OpenBest}, {"Settings", OpenSettings},
    {"Quit", Quit},
};
// The menu of a game paused by Escape, which waits behind it.
const MenuRow kPauseRows[] = {
    {"Go on", GoOn}, {"Start again", StartAgain}, {"Settings", OpenSettings}, {"Main menu", MainMenu},
    {"Quit", QuitGame},
};

template <size_t n>
std::vector<std::string> WordsOf(const MenuRow (&rows)[n])
{
    std::vector<std::string> words;
    for (const MenuRow& row : rows)
        words.push_back(row.words);
    return words;
}

// The item of the row that chooses so: the highlight on coming back to its menu.
template <size_t n>
int ItemOf(const MenuRow (&rows)[n], void (*choose)())
{
    for (size_t i = 0; i < n; i++)
        if (rows[i].choose == choose)
            return static_cast<int>(i);
    return 0;
}

template <size_t n>
void ChooseRow(const MenuRow (&rows)[n], int item)
{
    if (item >= 0 && static_cast<size_t>(item) < n)
        rows[item].choose();
}

void Go(PlayState next, int item = 0)
{
    Enter(next);
    highlight = item;
    notes.clear();
    glutPostRedisplay();
}

// ---- the pages

void CustomPage(ScreenPage* page);

ScreenPage PageOf(PlayState s)
{
    ScreenPage page;
    switch (s) {
    case PlayState::kTitle:
        page.items = WordsOf(kTitleRows);
        break;
    case PlayState::kDifficulty:
        page.heading = "Play";
        for (const Difficulty& d : Difficulties())
            page.items.push_back(d.words);
        break;
    case PlayState::kCustom: CustomPage(&page); break;
    case PlayState::kBest:
        page.heading = "Best games: " + std::string(Difficulties()[static_cast<size_t>(DifficultyIndex(bestOf))].name);
        page.notes.push_back(GameInWords());
        if (bestOnline) {
            OnlineTable table = OnlineTableOf(KeyText(KeyFromSettings()));
            page.heading += ", online";
            if (table.state == OnlineTable::kReady && !table.rows.empty()) {
                page.items.push_back("Rank\tLayers\tLevel\tPieces\tTime\tDate\tName");
                for (const std::string& row : OnlineRows(table))
                    page.items.push_back(row);
                page.shownOnly.assign(page.items.size(), true);
            }
            page.notes.push_back(table.state == OnlineTable::kNotReachable ? "*" + table.why
                                 : table.state == OnlineTable::kReady
                                     ? (table.rows.empty() ? "No games in " + OnlineAddress() + "'s table yet."
                                                           : "The top 10 of " + OnlineAddress() + ".")
                                     : "Asking " + OnlineAddress() + "...");
            page.items.push_back(kLocalItem);
            page.items.push_back("Back");
            page.shownOnly.resize(page.items.size(), false);
            break;
        }
        if (best.empty()) {
            page.notes.push_back("No games kept yet.");
        } else {
            page.items.push_back("Rank\tLayers\tLevel\tPieces\tTime\tDate\tName\tReplay");
            page.shownOnly.push_back(true);
            for (size_t i = 0; i < best.size(); i++) {
                const ScoreEntry& e = best[i];
                page.items.push_back(std::to_string(i + 1) + "\t" + std::to_string(e.layers) + "\t" +
                                     std::to_string(e.level) + "\t" + std::to_string(e.pieces) + "\t" +
                                     ClockText(static_cast<long>(e.millis)) + "\t" + DateText(e.when) + "\t" +
                                     e.name + "\t" + (bestReplays[i].empty() ? "" : "watch"));
                page.shownOnly.push_back(bestReplays[i].empty());
            }
            bool any = false;
            for (const std::string& r : bestReplays)
                any = any || !r.empty();
            page.notes.push_back(any ? "Enter or a click on a game with a replay watches it."
                                     : "None of these games has its replay kept.");
        }
        if (OnlineSet()) {
            page.items.push_back(kOnlineItem);
            page.shownOnly.push_back(false);
        }
        page.notes.push_back(KeysText(kPlayGame, Act::kLeft, kOnMenus) + ", " +
                             KeysText(kPlayGame, Act::kRight, kOnMenus) +
                             ": the other difficulties' tables (practice games have none)");
        page.items.push_back("Back");
        page.shownOnly.push_back(false);
        break;
    case PlayState::kAskOnline:
        page.heading = "Online";
        page.notes = {"Send each game you play to " + OnlineAddress() + ",",
                      Settings().name.empty() ? "under a name you give in Settings (your login is never sent)?"
                                       : "for its table of the best games, under the name " + Settings().name + "?",
                      "Its replay goes when the game ends. Settings can change this."};
        page.items = {"Yes", "No"};
        break;
    case PlayState::kSettings:
        page.heading = "Settings";
        page.items = {"Keys"};
        for (int i = 0; const SettingRow* row = SettingOnLine(i); i++)
            page.items.push_back(SettingShown(*row));
        page.items.push_back("Back");
        break;
    case PlayState::kKeys:
    case PlayState::kNewKey:
        page.heading = "Keys";
        for (const std::string& action : ActionNames()) {
            std::string keys;
            for (const std::string& k : ActionKeys(action))
                keys += (keys.empty() ? "" : " ") + k;
            page.items.push_back(ActionWords(action) + ": " + keys);
        }
        page.notes = {"Enter on an action: add a key   Delete: remove its first"};
        page.items.push_back("Back to the defaults");
        page.items.push_back("Back");
        break;
    case PlayState::kPauseMenu:
        page.heading = "Paused";
        page.items = WordsOf(kPauseRows);
        page.notes = {FirstKeyText(kPlayGame, Act::kBack, kOnMenus) + ": go on"};
        break;
    default: break;  // the game's own states
    }
    page.notes.insert(page.notes.end(), notes.begin(), notes.end());
    page.shownOnly.resize(page.items.size(), false);
    page.kinds.resize(page.items.size(), 0);
    return page;
}

// The game of a difficulty (by default the settings'), set up as that command line would.
std::string SetUpDifficulty(const std::string& id = Settings().difficulty)
{
    const PlayerSettings& set = Settings();
    std::string board;
    for (int d : set.board)
        board += std::to_string(d) + " ";
    std::string refused = UseDifficulty(id, board, KindsText(set.kinds), set.fall);
    if (refused.empty()) {
        // Its replays name the game as its command line would, so that -REPLAY plays them.
        SetGivenOptions(DifficultyOptions());
        KeepScores();
        SetGameStart(fallsec, fallusec, AUTOFALL);
    }
    return refused;
}

// ---- the best games and their replays

// The replay of entry, when the folder keeps one of this table's game: its path, else "".
// Games that ended in the same second with the same figures keep theirs under the
// name's second, third... name.
std::string ReplayOf(const ScoreEntry& entry, const std::string& folder)
{
    if (folder.empty())
        return "";
    std::string name = KeptReplayName(entry.when, entry.layers, entry.pieces, entry.millis);
    for (int n = 1;; n++) {
        std::string path = folder + "/" + NthKeptName(name, n);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0)
            return "";
        if (!S_ISREG(st.st_mode))
            continue;
        ReplayFileText f = ReadReplayFile(path);
        ReplayRead r = f.ok ? ParseReplay(f.text) : ReplayRead();
        if (!r.ok)
            continue;
        // The game of another board or other kinds would not play on this one.
        std::vector<int> kinds = r.replay.kinds;
        std::sort(kinds.begin(), kinds.end());
        bool same = kinds == entry.key.kinds;
        for (int a = 0; a < 4; a++)
            same = same && r.replay.dims[a] == entry.key.dim[a];
        if (same)
            return path;
    }
}

// The table of the settings' difficulty, read again, and which of its games have a replay.
void LoadBest()
{
    best.clear();
    bestReplays.clear();
    std::string path = ScorePath();
    if (!path.empty())
        best = TableOf(ReadScoreFile(path).parsed.entries, KeyFromSettings());
    if (best.size() > kBestShown)
        best.resize(kBestShown);
    std::string folder = ReplayFolder();
    for (const ScoreEntry& e : best)
        bestReplays.push_back(ReplayOf(e, folder));
}

// The item of Best games highlighted first: the best game with a replay, else Back.
int FirstWatchable()
{
    for (size_t i = 0; i < bestReplays.size(); i++)
        if (!bestReplays[i].empty())
            return static_cast<int>(i) + 1;  // after the heading's row
    return static_cast<int>(PageOf(PlayState::kBest).items.size()) - 1;  // Back
}

int bestWatched = 0;  // the item of the game being watched

void BackToBest()
{
    SetUpDifficulty(bestOf);
    LoadBest();
    Go(PlayState::kBest, bestWatched);
}

// Best games of difficulty id, set up as its game; Practice has no table: Gentle's.
void ShowBest(const std::string& id)
{
    bestOf = id == "practice" ? "gentle" : id;
    SetUpDifficulty(bestOf);
    LoadBest();
    if (bestOnline)
        AskOnlineTable(KeyText(KeyFromSettings()));  // the server's table of this one
    Go(PlayState::kBest, FirstWatchable());
}

// Left or Right on Best games: the table of the difficulty before or after, round.
void StepBest(int step)
{
    const std::vector<Difficulty>& all = Difficulties();
    int n = static_cast<int>(all.size());
    int at = DifficultyIndex(bestOf);
    do
        at = (at + step + n) % n;
    while (std::strcmp(all[static_cast<size_t>(at)].id, "practice") == 0);
    ShowBest(all[static_cast<size_t>(at)].id);
}

// The game of item (its rank) watched in the window, as R watches the game just over.
void WatchBest(int item)
{
    ReplayFileText f = ReadReplayFile(bestReplays[static_cast<size_t>(item - 1)]);
    std::string problem = f.ok ? "" : f.error;
    if (problem.empty()) {
        bestWatched = item;
        problem = WatchFromScreen(f.text, BackToBest, PlayState::kBest, "Best games");
    }
    if (!problem.empty()) {
        notes = {"*That replay cannot be watched: " + problem};
        glutPostRedisplay();
    }
}

// ---- the choices

std::string Heading()
{
    const std::string& id = Settings().difficulty;
    return id == "custom" ? GameInWords() : Difficulties()[static_cast<size_t>(DifficultyIndex(id))].name;
}

void OpenMenu()
{
    Go(PlayState::kTitle);
}

// Escape in a game that the title screen started: the game waits behind the pause menu.
void OpenPause()
{
    gameBehind = true;
    PauseGame(PlayState::kPauseMenu);
    Go(PlayState::kPauseMenu);
}

// The pause menu left for the game: Go on, or Start again's new game.
void BackToGame()
{
    gameBehind = false;
    notes.clear();
    glutPostRedisplay();
}

void StartGame()
{
    NewGame(nullptr, 0, true);
}

void StartLessons()
{
    // The game after the lessons is a practice game on Gentle's board.
    UseDifficulty("practice");
    SetGivenOptions(DifficultyOptions());
    KeepScores();
    SetGameStart(fallsec, fallusec, AUTOFALL);
    LEARN = 1;
    Enter(PlayState::kLesson);
    TellChosen();
}

// The end from the screens: no game to end, its one line; a signal's status when a
// signal ends it.
[[noreturn]] void Quit()
{
    std::cout << "Thanks for playing" << std::endl;
    int signal = PendingSignal();
    std::exit(signal ? 128 + signal : 0);
}

// ---- the menus' entries

void OpenPlay()
{
    if (OnlineSet() && Settings().onlineSend == "ask")
        Go(PlayState::kAskOnline, 0);  // once: the answer is kept
    else
        Go(PlayState::kDifficulty, DifficultyIndex(Settings().difficulty));
}

void OpenBest()
{
    bestOnline = false;
    ShowBest(Settings().difficulty);
}

void OpenSettings()
{
    Go(PlayState::kSettings);
}

// Settings' Back: to the menu it was opened from.
void LeaveSettings()
{
    if (gameBehind)
        Go(PlayState::kPauseMenu, ItemOf(kPauseRows, OpenSettings));
    else
        Go(PlayState::kTitle, ItemOf(kTitleRows, OpenSettings));
}

void GoOn()
{
    BackToGame();
    ResumeGame();
}

void StartAgain()
{
    BackToGame();
    NewGame();  // the same difficulty, a new deal
}

void MainMenu()
{
    gameBehind = false;
    LeaveGame(PlayState::kTitle);
    Go(PlayState::kTitle);
}

void QuitGame()
{
    EndGame(0);
}

// The lessons' run ended from its keys: to the title screen, Learn to play highlighted.
void LessonsLeft()
{
    gameBehind = false;
    LeaveGame(PlayState::kTitle);
    Go(PlayState::kTitle, ItemOf(kTitleRows, StartLessons));
}

// ---- Custom

std::string SizeLine(int axis)
{
    return SizeWords(axis) + ": " + sizes[axis];
}

std::string* SizeField(int axis, std::string* allowed)
{
    *allowed = "0123456789";
    return &sizes[axis];
}

bool Taken(int kind)
{
    return std::find(customKinds.begin(), customKinds.end(), kind) != customKinds.end();
}

std::string KindLine(int kind)
{
    return KindInWords(kind) + (Taken(kind) ? ": in the game" : ": left out");
}

// Enter on a kind: taken into the game, or left out.
void ToggleKind(int kind)
{
    if (Taken(kind))
        customKinds.erase(std::remove(customKinds.begin(), customKinds.end(), kind), customKinds.end());
    else
        customKinds.push_back(kind);
    notes.clear();
    glutPostRedisplay();
}

std::string FallLine(int)
{
    return "Fall period: " + customFall + " s";
}

std::string* FallField(int, std::string* allowed)
{
    *allowed = "0123456789.";
    return &customFall;
}

std::string PlayLine(int)
{
    return "Play";
}

// Enter on Play: the game of Custom's values, or the refusal under the lines.
void PlayCustom(int)
{
    std::string board;
    for (const std::string& size : sizes)
        board += (board.empty() ? "" : " ") + (size.empty() ? std::string("?") : size);
    std::string refused = UseDifficulty("custom", board, KindsText(customKinds), customFall);
    if (!refused.empty()) {
        notes = {"*" + refused};
        glutPostRedisplay();
        return;
    }
    PlayerSettings& set = Settings();
    std::copy(dims, dims + 4, set.board);
    set.kinds.assign(mypieces, mypieces + numpieces);
    set.fall = customFall;
    set.difficulty = "custom";
    SaveSettings();
    SetUpDifficulty();
    StartGame();
}

// One line of Custom: n (a size's axis, a kind), the line as shown, the value typed
// there and the characters it takes (null: nothing is typed there), and what Enter on
// it does (null: nothing). A kind's line has the kind's picture beside it.
struct CustomRow {
    int n;
    std::string (*shown)(int n);
    std::string* (*typed)(int n, std::string* allowed);
    void (*choose)(int n);
};

const CustomRow kCustomRows[] = {
    {0, SizeLine, SizeField, nullptr},   {1, SizeLine, SizeField, nullptr},   {2, SizeLine, SizeField, nullptr},
    {3, SizeLine, SizeField, nullptr},   {1, KindLine, nullptr, ToggleKind},  {2, KindLine, nullptr, ToggleKind},
    {3, KindLine, nullptr, ToggleKind},  {4, KindLine, nullptr, ToggleKind},  {5, KindLine, nullptr, ToggleKind},
    {6, KindLine, nullptr, ToggleKind},  {7, KindLine, nullptr, ToggleKind},  {8, KindLine, nullptr, ToggleKind},
    {9, KindLine, nullptr, ToggleKind},  {10, KindLine, nullptr, ToggleKind}, {11, KindLine, nullptr, ToggleKind},
    {12, KindLine, nullptr, ToggleKind}, {0, FallLine, FallField, nullptr},   {0, PlayLine, nullptr, PlayCustom},
};

// The kinds taken that cannot turn at all on the board the sizes give (none while a
// size is not one).
std::vector<int> CustomKindsThatCannotTurn()
{
    int board[4];
    for (int a = 0; a < 4; a++) {
        const std::string& v = sizes[a];
        if (v.empty() || v.size() > 5)
            return {};
        board[a] = std::atoi(v.c_str());
        if (board[a] < 1 || board[a] > kMaxDim)
            return {};
    }
    return KindsThatCannotTurn(board, customKinds);
}

void CustomPage(ScreenPage* page)
{
    page->heading = "Custom";
    for (const CustomRow& row : kCustomRows) {
        page->items.push_back(row.shown(row.n));
        page->kinds.push_back(row.choose == ToggleKind ? row.n : 0);
    }
    page->notes = {"Type a size or the fall period; Enter takes a kind in or leaves it out, or plays."};
    for (int kind : CustomKindsThatCannotTurn())
        page->notes.push_back("*On this board the " + KindInWords(kind) + " cannot turn at all");
}

// Custom opened from the difficulties: the settings' values, Play highlighted.
void OpenCustom()
{
    const PlayerSettings& set = Settings();
    for (int a = 0; a < 4; a++)
        sizes[a] = std::to_string(set.board[a]);
    customKinds = set.kinds;
    if (customKinds.empty())
        customKinds.assign(kDefaultKinds, kDefaultKinds + kDefaultKindCount);
    customFall = set.fall;
    int play = 0;
    while (kCustomRows[play].choose != PlayCustom)
        play++;
    Go(PlayState::kCustom, play);
}

void Choose(int item)
{
    PlayerSettings& set = Settings();
    switch (CurrentState()) {
    case PlayState::kTitle: ChooseRow(kTitleRows, item); break;
    case PlayState::kDifficulty:
        if (std::strcmp(Difficulties()[static_cast<size_t>(item)].id, "custom") == 0) {
            OpenCustom();
            break;
        }
        set.difficulty = Difficulties()[static_cast<size_t>(item)].id;
        SaveSettings();
        SetUpDifficulty();
        StartGame();
        break;
    case PlayState::kCustom:
        if (item >= 0 && static_cast<size_t>(item) < std::size(kCustomRows) && kCustomRows[item].choose)
            kCustomRows[item].choose(kCustomRows[item].n);
        break;
    case PlayState::kPauseMenu: ChooseRow(kPauseRows, item); break;
    case PlayState::kBest: {
        std::vector<std::string> items = PageOf(PlayState::kBest).items;
        const std::string chosen = item >= 0 && static_cast<size_t>(item) < items.size() ? items[item] : "";
        if (chosen == kOnlineItem || chosen == kLocalItem) {
            bestOnline = chosen == kOnlineItem;
            if (bestOnline)
                AskOnlineTable(KeyText(KeyFromSettings()));  // drawn again when it comes
            Go(PlayState::kBest, static_cast<int>(PageOf(PlayState::kBest).items.size()) - 2);
        } else if (!bestOnline && item >= 1 && static_cast<size_t>(item) <= best.size()) {
            WatchBest(item);
        } else {
            Go(PlayState::kTitle, ItemOf(kTitleRows, OpenBest));
        }
        break;
    }
    case PlayState::kAskOnline:
        set.onlineSend = item == 0 ? "yes" : "no";
        SaveSettings();
        Go(PlayState::kDifficulty, DifficultyIndex(set.difficulty));
        break;
    case PlayState::kSettings:
        if (item == 0) {
            Go(PlayState::kKeys);
        } else if (const SettingRow* row = SettingOnLine(item - 1)) {
            if (row->typed)
                notes = {row->typed == &PlayerSettings::online ? "Type the server's address; Enter keeps it."
                                                               : "Type the name; Enter keeps it."};
            else
                StepSetting(*row);
            glutPostRedisplay();
        } else {
            LeaveSettings();
        }
        break;
    case PlayState::kKeys: {
        std::vector<std::string> actions = ActionNames();
        if (item < static_cast<int>(actions.size())) {
            waitingFor = actions[static_cast<size_t>(item)];
            Enter(PlayState::kNewKey);
            notes = {"*Press a key to add to " + ActionWords(waitingFor) + " (Escape: none)"};
        } else if (item == static_cast<int>(actions.size())) {
            DefaultKeys();
            SaveSettings();
            notes = {"Every key is back to its default."};
        } else {
            Go(PlayState::kSettings);
            return;
        }
        glutPostRedisplay();
        break;
    }
    default: break;
    }
}

// Escape in a running game of the title screen's (not the lessons', not a replay
// watched) opens the pause menu.
bool PauseKey(const Input& in)
{
    if (!behind || LEARN || gameon == 0 || Watching())
        return false;
    if (in.action.act != Act::kQuit)
        return false;
    OpenPause();
    return true;
}

// Escape: one screen back; on the title screen, the end.
void Back()
{
    switch (CurrentState()) {
    case PlayState::kTitle: Quit();
    case PlayState::kDifficulty: Go(PlayState::kTitle, ItemOf(kTitleRows, OpenPlay)); break;
    case PlayState::kCustom: Go(PlayState::kDifficulty, DifficultyIndex("custom")); break;
    case PlayState::kBest: Go(PlayState::kTitle, ItemOf(kTitleRows, OpenBest)); break;
    case PlayState::kSettings: LeaveSettings(); break;
    case PlayState::kPauseMenu: GoOn(); break;
    case PlayState::kAskOnline: Go(PlayState::kTitle, ItemOf(kTitleRows, OpenPlay)); break;  // asked again next time
    case PlayState::kKeys: Go(PlayState::kSettings, 0); break;
    case PlayState::kNewKey: Enter(PlayState::kKeys); notes.clear(); glutPostRedisplay(); break;
    default: break;
    }
}

// The action's keys from now on, kept in the settings, and the note that says so.
void ChangeKeys(const std::string& action, const std::vector<std::string>& keys)
{
    std::string refused = SetActionKeys(action, keys);
    if (refused.empty()) {
        SaveSettings();
        std::string all;
        for (const std::string& k : ActionKeys(action))
            all += (all.empty() ? "" : " ") + k;
        notes = {ActionWords(action) + ": " + all};
    } else {
        notes = {"*Refused: " + refused};
    }
    glutPostRedisplay();
}

// The key pressed for the action awaited joins its keys.
void TakeNewKey(int key, bool special)
{
    std::string name = XKeyName(key, special);
    Enter(PlayState::kKeys);
    if (name.empty()) {
        notes = {"*Refused: that key has no name the game knows"};
        glutPostRedisplay();
        return;
    }
    std::vector<std::string> keys = ActionKeys(waitingFor);
    keys.push_back(name);
    ChangeKeys(waitingFor, keys);
}

// Delete on an action of Keys: its first key goes, unless it is the only one.
void RemoveKey()
{
    std::vector<std::string> actions = ActionNames();
    if (highlight >= static_cast<int>(actions.size()))
        return;
    const std::string& action = actions[static_cast<size_t>(highlight)];
    std::vector<std::string> keys = ActionKeys(action);
    if (keys.size() < 2) {
        notes = {"*Refused: an action keeps one key at least"};
        glutPostRedisplay();
        return;
    }
    keys.erase(keys.begin());
    ChangeKeys(action, keys);
}

// The highlighted field of Custom, or the name in Settings, and the characters it
// takes ("" for any printable one); null for none.
std::string* Field(std::string* allowed)
{
    PlayState screen = CurrentState();
    if (screen == PlayState::kCustom) {
        if (highlight < 0 || static_cast<size_t>(highlight) >= std::size(kCustomRows))
            return nullptr;
        const CustomRow& row = kCustomRows[highlight];
        return row.typed ? row.typed(row.n, allowed) : nullptr;
    }
    const SettingRow* row = screen == PlayState::kSettings ? SettingOnLine(highlight - 1) : nullptr;
    if (row && row->typed)
        return &(Settings().*(row->typed));
    return nullptr;
}

// The last character of the highlighted field goes.
void Erase()
{
    std::string allowed;
    std::string* field = Field(&allowed);
    if (!field)
        return;
    if (!field->empty())
        field->pop_back();
    if (CurrentState() == PlayState::kSettings)
        SaveSettings();
    glutPostRedisplay();
}

// Typing into the highlighted field of Custom, or the name in Settings.
bool Type(unsigned char key)
{
    std::string allowed;
    std::string* field = Field(&allowed);
    if (!field)
        return false;
    size_t most = field == &Settings().online ? 200 : 32;  // an address, or a name
    if (allowed.empty() ? (key > ' ' && key <= '~' && field->size() < most)
                               : allowed.find(static_cast<char>(key)) != std::string::npos && field->size() < 40) {
        field->push_back(static_cast<char>(key));
    } else {
        return false;
    }
    if (CurrentState() == PlayState::kSettings)
        SaveSettings();
    glutPostRedisplay();
    return true;
}

// ---- the handlers

// What an action of the menus' keys does on the screen shown.
void DoOnMenus(Action action)
{
    PlayState screen = CurrentState();
    ScreenPage page = PageOf(screen);
    int count = static_cast<int>(page.items.size());
    switch (action.act) {
    case Act::kChoose:
        Post({Event::kMenuChosen});
        Choose(highlight);
        return;
    case Act::kBack: Back(); return;
    case Act::kRemove:
        if (screen == PlayState::kKeys)
            RemoveKey();
        else
            Erase();
        return;
    case Act::kErase: Erase(); return;
    case Act::kFullscreen: ToggleFullscreen(); break;
    case Act::kLeft:
    case Act::kRight:
        if (screen == PlayState::kBest) {
            Post({Event::kMenuMoved});
            StepBest(action.act == Act::kLeft ? -1 : 1);
        }
        return;
    case Act::kUp:
    case Act::kDown: {
        int step = action.act == Act::kUp ? count - 1 : 1;
        // Past the items that are shown only (a game without its replay).
        for (int i = 0; i < count; i++) {
            highlight = (highlight + step) % count;
            if (!page.shownOnly[static_cast<size_t>(highlight)])
                break;
        }
        Post({Event::kMenuMoved});
        break;
    }
    default: break;
    }
    glutPostRedisplay();
}

bool NameKey(unsigned char key);

// The game-over screen's keys of the screens: the name of a new best, and the menu.
bool GameOverKey(unsigned char key)
{
    if (!behind || !GameOverKeysReady() || WatchedFromScreen())
        return false;
    if (NameKey(key)) {
        glutPostRedisplay();
        return true;
    }
    if (FindAction(kPlayGame, key, false, 0, kOnGameOver).act != Act::kMenu)
        return false;
    LeaveGame(PlayState::kTitle);
    OpenMenu();
    return true;
}

// The door's keys, buttons and frame: the answers of the table of states.
bool DoorKey(unsigned char key, int, int)
{
    return StateInput(KeyInput(key, false));
}

bool DoorSpecialKey(int key, int, int)
{
    return StateInput(KeyInput(key, true));
}

// A button pressed is an input of the table's; its release is the screens', unused.
bool DoorMouse(int button, int state, int x, int y)
{
    if (state != GLUT_DOWN)
        return OnMenus();
    return StateInput(ButtonInput(button, x, y));
}

bool DoorMotion(int, int)
{
    return OnMenus();
}

bool DoorDisplay()
{
    void (*frame)(int, int) = RowOf(CurrentState()).frame;
    if (!frame)
        return false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawInWindowPixels(frame);
    glutSwapBuffers();
    return true;
}

// Closing the window or a signal on a screen: the end, as Quit, no game to end; with
// a game behind the pause menu, that game's end and closing lines.
void DoorEnding()
{
    if (OnMenus() && !gameBehind)
        Quit();
}

// ---- the name of a new best

// A game's end: a lost game that is the first of its table asks for a name.
void DoorHeard(const GameEvent& e)
{
    if (e.what == Event::kResumed || e.what == Event::kGameStarted || e.what == Event::kGameHeld)
        awayWhy = nullptr;
    if (e.what != Event::kGameEnded || !behind)
        return;
    if (!PlayGameIsOver() || Watching() || !LastGameIsNewBest())
        return;
    offered = Settings().name.empty() ? LoginName() : Settings().name;
    Enter(PlayState::kName);
}

void NameLines(std::vector<std::string>& lines)
{
    if (CurrentState() != PlayState::kName)
        return;
    lines.push_back("*Your name: " + offered + "_");
    lines.push_back("Enter keeps it");
}

// The keys of the name's entry: letters, BackSpace, Enter to keep it, Escape to
// leave the name as it was entered.
bool NameKey(unsigned char key)
{
    if (CurrentState() != PlayState::kName)
        return false;
    Act act = FindAction(CurrentGame(), key, false, 0, kOnMenus).act;
    if (act == Act::kChoose) {
        Enter(PlayState::kGameOver);
        if (!offered.empty() && RenameLastGame(offered).empty()) {
            Settings().name = offered;
            SetEntryName(offered);
            SaveSettings();
        }
    } else if (act == Act::kBack) {
        Enter(PlayState::kGameOver);
    } else if (act == Act::kErase || act == Act::kRemove) {
        if (!offered.empty())
            offered.pop_back();
    } else if (key > ' ' && key <= '~' && offered.size() < 32) {
        offered.push_back(static_cast<char>(key));
    }
    return true;
}

// ---- away

// The window lost the player, for why: the state says what follows.
void AwayFor(const char* why)
{
    if (void (*away)(const char*) = RowOf(CurrentState()).away)
        away(why);
}

void Away()
{
    AwayFor("The window was hidden");
}

void WatchFocus()
{
    bool now = FocusElsewhere();
    if (now && !away)
        AwayFor("The window lost the focus");
    if (now != away)
        Post({now ? Event::kAway : Event::kBack});
    away = now;
}

const unsigned int kFocusMs = 200;  // how often the focus is looked at

void FocusTimer(int)
{
    WatchFocus();
    glutTimerFunc(kFocusMs, FocusTimer, 0);
}

// ---- start

void DoorReady()
{
    LoadSettings();
    UseSoundSettings();
}

void DoorArguments(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "-PLAY") == 0 && TitleScreenHere()) {
        Enter(PlayState::kTitle);
        behind = true;
        // The board behind the screens is no game: a replay begins with the game.
        DropGameInPlay();
    }
}

void DoorStart()
{
    SetEntryName(Settings().name);
    if (Settings().turnedViews)
        TurnedStartViews();
    ResetCameras();
    WatchWindowStatus(Away);
    glutTimerFunc(kFocusMs, FocusTimer, 0);
    if (Settings().fullscreen)
        ToggleFullscreen();
    if (!OnMenus())
        return;
    SetTableHeading(Heading);
    HookPractice();
    HoldGame(CurrentState());
    glutPostRedisplay();
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "door";
    c.on = [] { return PLAY != 0; };
    c.ready = DoorReady;
    c.arguments = DoorArguments;
    c.start = DoorStart;
    c.key = DoorKey;
    c.specialKey = DoorSpecialKey;
    c.mouse = DoorMouse;
    c.motion = DoorMotion;
    c.display = DoorDisplay;
    c.ending = DoorEnding;
    c.windowStatus = WindowStatusChanged;
    c.event = DoorHeard;
    c.overLines = NameLines;
    return c;
}

}  // namespace

bool MenusBehindGame()
{
    return behind;
}

const char* AwayPause()
{
    return awayWhy;
}

void TitleAfterLessons()
{
    LessonsLeft();
}

void ClearDoor()
{
    ClearState();
    highlight = 0;
    notes.clear();
    waitingFor.clear();
    away = false;
    awayWhy = nullptr;
    behind = false;
    gameBehind = false;
    offered.clear();
    best.clear();
    bestReplays.clear();
    bestOf.clear();
    bestWatched = 0;
    bestOnline = false;
    for (std::string& size : sizes)
        size.clear();
    customKinds.clear();
    customFall.clear();
}

// ---- the door's rows of the table of states

// A screen's menu: the action of a key, the entry under a click chosen as Enter
// chooses the highlighted one, a character no key binds typed into its field.
bool MenuInput(const Input& in)
{
    if (in.button) {
        if (in.action.act != Act::kChoose)
            return true;
        ScreenPage page = PageOf(CurrentState());
        int item = ScreenItemAt(page, highlight, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), in.x, in.y);
        if (item >= 0 && !page.shownOnly[static_cast<size_t>(item)]) {
            highlight = item;
            DoOnMenus(in.action);
        }
        return true;
    }
    if (in.action.act == Act::kNone && !in.special)
        Type(static_cast<unsigned char>(in.key));
    else
        DoOnMenus(in.action);
    return true;
}

// Any key but Escape is the new key; a click is nothing.
bool NewKeyInput(const Input& in)
{
    if (in.button)
        return true;
    if (!in.special && in.action.act == Act::kBack)
        Back();
    else
        TakeNewKey(in.key, in.special);
    return true;
}

bool GameOverInput(const Input& in)
{
    if (in.button || in.special)
        return false;
    return GameOverKey(static_cast<unsigned char>(in.key));
}

bool GameInput(const Input& in)
{
    return !in.button && !in.special && PauseKey(in);
}

void DrawScreen(int w, int h)
{
    DrawScreenPage(PageOf(CurrentState()), highlight, w, h);
}

// The pause when away, and why, which the paused picture says while it lasts.
void AwayFromGame(const char* why)
{
    if (!Settings().pauseWhenAway)
        return;
    bool was = PlayPaused();
    PauseGame(PlayState::kAway);
    if (!was && PlayPaused())
        awayWhy = why;
}

extern const Capability doorCapability = MakeCapability();
