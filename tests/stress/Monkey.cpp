// Monkey: the real game in a virtual X server of its own, fed a seeded random stream
// of keys (both key tables, letters, function keys, with Alt, Shift and Control),
// mouse buttons with modifiers, pointer motion and window resizes, for a bounded
// time. A game that ends (lost, or by Escape) is started again. It fails on a
// sanitizer report, a crash, an exit other than the game's own, or a game that no
// longer answers: at the end the window must still repaint and turn its views. On
// the boards where some kinds do not fit, a game may also end in the failed check
// that such a kind brings, dealt or picked with a function key: its one error line,
// status 1 and no closing line. Some games play themselves (-AUTOPLAY 0) under the
// same stream, some show the HUD, the landing place and the hint (-HUD, -GHOST,
// -HINT), some on boards where the search runs on its thread for a long while; the
// -AUTOPLAY and -HUD games end with the closing line and then the summary line. The
// window is also closed now and then as a window manager closes it. Some play
// the player's game (-PLAY, with and without -AUTOPLAY 0): a lost game waits on its
// game-over screen, where Enter or "n" starts a new game in the same window; their
// output is one closing line and one summary line for each game, in order. (On the
// board of one cell every column of four is lost at once: most of that game is spent on
// its game-over screen and in new games.) One goes through the lessons of -LEARN, Tab,
// BackSpace and Enter among its keys, and on into real games.
//
//   monkey [--seconds S] [--seed X] [--log FILE]
//
// The game is the one built beside this program (VIERFALL_BINARY overrides it).
// The seed is printed; the same seed gives the same stream of events (the timing of
// the game's answers may differ).

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glob.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "XDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Millis;

const int kScreenW = 1600;
const int kScreenH = 1200;

// The first three let a piece fall slowly enough that the final check is not cut
// short by a lost game; the others lose games quickly. Every kind fits on the boards
// before kNarrow; on those from kNarrow on some kinds do not (the first kind dealt
// always does, so that the window appears).
const size_t kCalm = 3;
const size_t kNarrow = 13;
const std::vector<std::vector<std::string>> kOptions = {
    {},
    {"-DIM", "5", "5", "5", "12", "-MULTITURN", "-SHADEUNDER"},
    {"-NOFALL", "-MYPIECES", "3", "12", "11", "7"},
    {"-FALLTIME", "0", "200000"},
    {"-DIM", "3", "3", "3", "6", "-FALLTIME", "0", "100000"},
    {"-DIM", "7", "3", "4", "20", "-FALLTIME", "0", "50000"},
    {"-DIM", "3", "3", "2", "4", "-FALLTIME", "0", "20000", "-MYPIECES", "2", "7", "8"},
    {"-AUTOPLAY", "0", "-DIM", "4", "4", "4", "6", "-FALLTIME", "0", "200000"},
    {"-AUTOPLAY", "0", "-HINT", "-DIM", "3", "3", "3", "6", "-SEED", "9"},
    {"-HUD", "-GHOST", "-DIM", "4", "4", "4", "6", "-FALLTIME", "0", "200000"},
    {"-AUTOPLAY", "0", "-HUD", "-GHOST", "-HINT", "-DIM", "7", "7", "7", "16", "-FALLTIME", "0", "300000"},
    {"-HINT", "-HUD", "-MULTITURN", "-DIM", "10", "10", "10", "24", "-FALLTIME", "0", "500000"},
    {"-PLAY", "-DIM", "3", "3", "3", "5", "-FALLTIME", "0", "100000"},
    {"-PLAY", "-MULTITURN", "-DIM", "1", "1", "1", "1", "-FALLTIME", "0", "20000", "-MYPIECES", "1", "4"},
    {"-PLAY", "-AUTOPLAY", "0", "-HINT", "-DIM", "3", "3", "3", "5", "-FALLTIME", "0", "100000", "-SEED", "4"},
    {"-LEARN", "-DIM", "3", "3", "3", "5", "-FALLTIME", "0", "100000"},
    {"-DIM", "2", "2", "1", "8", "-FALLTIME", "0", "100000", "-MYPIECES", "2", "12", "11"},
    {"-DIM", "1", "1", "1", "10", "-FALLTIME", "0", "100000", "-MYPIECES", "2", "1", "12"},
    {"-DIM", "3", "1", "2", "6", "-FALLTIME", "0", "50000", "-MYPIECES", "4", "4", "6", "2", "5"},
};

const char* const kFailedCheck = "***Error: Piece doesn't fit on board\n";

const KeySym kModifiers[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};

const KeySym kSpecial[] = {
    XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12,
    XK_Left, XK_Right, XK_Up, XK_Down, XK_Page_Up, XK_Page_Down, XK_Home, XK_End, XK_Insert, XK_Delete,
    XK_KP_Left, XK_KP_Right, XK_KP_Up, XK_KP_Down, XK_KP_Home, XK_KP_End, XK_KP_Page_Up, XK_KP_Page_Down,
    XK_KP_Begin, XK_KP_Insert, XK_KP_Delete, XK_KP_Enter, XK_Tab, XK_Return, XK_BackSpace, XK_Num_Lock,
};

class Monkey {
public:
    Monkey(uint64_t seed, double seconds, const char* logPath)
        : rng(seed), seed(seed), seconds(seconds)
    {
        if (logPath)
            log.open(logPath);
    }
    int Run();

private:
    int Play(e2e::Xvfb& xvfb);
    std::mt19937_64 rng;
    uint64_t seed;
    double seconds;
    std::ofstream log;
    std::deque<std::string> recent;  // the last events, for a failure report
    std::unique_ptr<e2e::Game> game;
    std::vector<std::string> args;
    long games = 0, lost = 0, quit = 0, failed = 0, events = 0, again = 0;
    bool narrow = false;  // some kinds do not fit on this game's board
    bool play = false;    // -PLAY (or -LEARN, under its rules): new games in the same window
    bool held[3] = {false, false, false};  // modifiers held down across events
    bool buttons[8] = {};

    int Rand(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    void Note(const std::string& what);
    // Starts a game with options drawn from all sets, or from the calm ones only.
    bool Start(std::string* error, bool calm = false);
    bool calm = false;
    // Checks a game that has ended: its own end is fine, anything else fails.
    bool Ended(std::string* error);
    bool Clean(const std::string& err, std::string* error);
    void OneEvent();
    void ReleaseAll();
    bool StillAnswers(std::string* error);
    // Escape; under -PLAY a second time after the game-over screen's first second.
    void Quit(const std::string& why);
    int Fail(const std::string& why);
};

void Monkey::Note(const std::string& what)
{
    events++;
    if (log.is_open())
        log << what << '\n';
    recent.push_back(what);
    if (recent.size() > 60)
        recent.pop_front();
}

bool Monkey::Start(std::string* error, bool calmOnly)
{
    size_t which = static_cast<size_t>(Rand(static_cast<int>(calmOnly ? kCalm : kOptions.size())));
    calm = which < kCalm;
    narrow = which >= kNarrow;
    args = kOptions[which];
    play = std::find(args.begin(), args.end(), "-PLAY") != args.end() ||
           std::find(args.begin(), args.end(), "-LEARN") != args.end();
    std::string line = "start:";
    for (const std::string& a : args)
        line += " " + a;
    Note(line);
    if (game)
        ReleaseAll();
    game.reset(new e2e::Game);
    if (!game->Launch(args, error))
        return false;
    // The first window takes long under the sanitizers and the software renderer.
    if (!game->WaitWindow(Millis(60000))) {
        std::string why;
        if (!game->Proc().Running() && !Ended(&why))
            *error = "the game ended before its window appeared: " + why;
        else
            *error = "the game's window did not appear";
        return false;
    }
    games++;
    return true;
}

// A sanitizer or a failed check writes to standard error; the game itself never does.
bool Monkey::Clean(const std::string& err, std::string* error)
{
    if (err.empty())
        return true;
    *error = "the game wrote to standard error:\n" + err;
    return false;
}

bool Monkey::Ended(std::string* error)
{
    if (!game->WaitExit(Millis(30000))) {
        *error = "the game did not finish ending";
        return false;
    }
    const e2e::ExitStatus& st = game->Exit();
    std::string out = game->Stdout();
    // Read once: the checks below must all see the same text.
    const std::string err = game->Stderr();
    if (narrow && st.exited && st.code == 1 && err == kFailedCheck) {
        if (out.find("Game Over, Man!") != std::string::npos || out.find("Thanks for playing") != std::string::npos) {
            *error = "a closing line after the failed check:\n" + out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
            return false;
        }
        failed++;
        return true;
    }
    if (!Clean(err, error))
        return false;
    if (!st.exited || st.code != 0) {
        *error = "the game " + st.Describe() + "; it printed:\n" + out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        return false;
    }
    // Exactly one closing line, and it is the last thing the game printed.
    auto count = [&](const std::string& line) {
        long n = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            n++;
        return n;
    };
    auto endsWith = [&](const std::string& line) {
        return out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0;
    };
    // With -AUTOPLAY, -HUD or -PLAY the summary line follows the closing line.
    bool summary = play || std::find(args.begin(), args.end(), "-AUTOPLAY") != args.end() ||
                   std::find(args.begin(), args.end(), "-HUD") != args.end();
    static const std::regex kSummary("\n(Game Over, Man!|Thanks for playing)\n"
                                     "Layers removed: [0-9]+, level: [0-9]+, pieces: [0-9]+, time: [0-9]+:[0-5][0-9]\n$");
    long over = count("Game Over, Man!"), thanks = count("Thanks for playing");
    bool closes = summary ? std::regex_search(out, kSummary)
                          : endsWith("Game Over, Man!\n") || endsWith("Thanks for playing\n");
    if (play) {
        // One pair for each game: every closing line with its summary line right after
        // it. A game before the last ends lost, or left by Start again (c, or the pause
        // menu's), whose closing line is the one of a game left.
        static const std::regex kLine("Layers removed: [0-9]+, level: [0-9]+, pieces: [0-9]+, time: [0-9]+:[0-5][0-9]");
        std::vector<std::string> lines;
        size_t from = out.find("\n\n", out.find("README")) + 2;
        for (size_t at = from; at < out.size();) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos)
                end = out.size();
            std::string line = out.substr(at, end - at);
            // The lessons' own lines come between the games' pairs (-LEARN), and so do
            // a watched replay's (R on the game-over screen).
            if (line.compare(0, 7, "Lesson ") != 0 && line != "You are ready" &&
                line.compare(0, 30, "The replay has come to its end") != 0 && line.compare(0, 19, "Taken over at line ") != 0)
                lines.push_back(line);
            at = end + 1;
        }
        bool paired = lines.size() >= 2 && lines.size() % 2 == 0;
        for (size_t i = 0; paired && i < lines.size(); i += 2) {
            paired = (lines[i] == "Game Over, Man!" || lines[i] == "Thanks for playing") &&
                     std::regex_match(lines[i + 1], kLine);
        }
        if (!paired) {
            *error = "the games did not end with one closing line and one summary line each:\n" +
                     out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
            return false;
        }
        again += static_cast<long>(lines.size() / 2) - 1;
        if (lines[lines.size() - 2] == "Thanks for playing")
            quit++;
        else
            lost++;
        return true;
    }
    if (over + thanks != 1 || !closes) {
        *error = "the game ended without exactly one closing line at the end of its output:\n" +
                 out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        return false;
    }
    if (over)
        lost++;
    else
        quit++;
    return true;
}

// Lets go of every button and modifier, whatever the record says: a key or button
// left down would otherwise stay down in the server for the next game too.
void Monkey::ReleaseAll()
{
    e2e::XDriver& x = game->X();
    for (int b = 1; b < 8; b++) {
        x.ButtonUp(b);
        buttons[b] = false;
    }
    for (int m = 0; m < 3; m++) {
        x.KeyUp(kModifiers[m]);
        held[m] = false;
    }
}

void Monkey::OneEvent()
{
    e2e::XDriver& x = game->X();
    Window w = game->Win();
    Display* dpy = x.Dpy();
    e2e::Geometry g = x.GetGeometry(w);
    int r = Rand(1000);

    // Modifiers for this event: some pressed around it, some left held for a while.
    std::vector<KeySym> mods;
    if (r < 600) {
        for (int m = 0; m < 3; m++)
            if (!held[m] && Rand(4) == 0)
                mods.push_back(kModifiers[m]);
    }
    auto press = [&] {
        for (KeySym m : mods)
            x.KeyDown(m);
    };
    auto release = [&] {
        for (auto m = mods.rbegin(); m != mods.rend(); ++m)
            x.KeyUp(*m);
    };
    std::string with;
    for (KeySym m : mods)
        with += std::string("+") + XKeysymToString(m);

    if (r < 330) {
        // A character key: the digits, space and "p" most often, then any letter.
        static const char kChars[] = "0123456789 p0123456789 pqwertyasdfghzxcvbnmuiojklPQAZ,.-=/;'[]`??";
        char c = kChars[Rand(static_cast<int>(sizeof kChars) - 1)];
        KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
        Note(std::string("key ") + XKeysymToString(sym) + with);
        press();
        x.Key(sym);
        release();
    } else if (r < 500) {
        KeySym sym = kSpecial[Rand(static_cast<int>(sizeof kSpecial / sizeof kSpecial[0]))];
        Note(std::string("key ") + XKeysymToString(sym) + with);
        press();
        x.Key(sym);
        release();
    } else if (r < 600) {
        // A click or a press left for later, of any button.
        int b = 1 + Rand(7);
        Note("button " + std::to_string(b) + (buttons[b] ? " up" : " down") + with);
        press();
        if (buttons[b])
            x.ButtonUp(b);
        else
            x.ButtonDown(b);
        buttons[b] = !buttons[b];
        if (Rand(2) && buttons[b]) {
            x.ButtonUp(b);
            buttons[b] = false;
        }
        release();
    } else if (r < 850) {
        // Pointer motion: anywhere in the window, near its middle, or beyond its edge.
        int px, py;
        int how = Rand(4);
        if (how == 0) {
            px = g.width / 2 + Rand(81) - 40;
            py = g.height / 2 + Rand(81) - 40;
        } else if (how == 1) {
            px = Rand(g.width + 200) - 100;
            py = Rand(g.height + 200) - 100;
        } else {
            px = Rand(std::max(1, g.width));
            py = Rand(std::max(1, g.height));
        }
        Note("move " + std::to_string(px) + " " + std::to_string(py));
        x.MoveTo(w, px, py);
    } else if (r < 900) {
        // A modifier pressed or released on its own, held across the next events.
        int m = Rand(3);
        Note(std::string(held[m] ? "release " : "hold ") + XKeysymToString(kModifiers[m]));
        if (held[m])
            x.KeyUp(kModifiers[m]);
        else
            x.KeyDown(kModifiers[m]);
        held[m] = !held[m];
    } else if (r < 930) {
        int nw = Rand(5) == 0 ? 1 + Rand(40) : 1 + Rand(kScreenW - 100);
        int nh = Rand(5) == 0 ? 1 + Rand(40) : 1 + Rand(kScreenH - 100);
        if (Rand(2)) {
            int nx = Rand(kScreenW) - 200;
            int ny = Rand(kScreenH) - 200;
            Note("move-resize " + std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(nw) + "x" +
                 std::to_string(nh));
            XMoveResizeWindow(dpy, w, nx, ny, static_cast<unsigned>(nw), static_cast<unsigned>(nh));
        } else {
            Note("resize " + std::to_string(nw) + "x" + std::to_string(nh));
            XResizeWindow(dpy, w, static_cast<unsigned>(nw), static_cast<unsigned>(nh));
        }
        x.Sync();
    } else if (r < 932) {
        Note("key Escape");
        x.Key(XK_Escape);
    } else if (r < 934) {
        // Ends the game like Escape: the check after this event sees it as one.
        Note("close");
        x.CloseWindow(w);
    } else if (play && r < 962) {
        // Under -PLAY, Enter more often: a lost game's screen takes it for a new game.
        Note("key Return");
        x.Key(XK_Return);
    } else {
        int ms = 5 + Rand(Rand(8) == 0 ? 400 : 40);
        Note("wait " + std::to_string(ms) + " ms");
        std::this_thread::sleep_for(Millis(ms));
    }
}

// The game must still draw: back at its start-up size with the pointer in the middle,
// the centre mark shows; moving the pointer off the middle turns the views, which the
// next frames show.
bool Monkey::StillAnswers(std::string* error)
{
    e2e::XDriver& x = game->X();
    Window w = game->Win();
    ReleaseAll();
    Note("final check");
    XMoveResizeWindow(x.Dpy(), w, 300, 0, 985, 985);
    x.Sync();
    // Every view turns again, whatever the Control-clicks left.
    x.Click(w, 492, 492, 2, {XK_Control_L});
    auto grab = [&](e2e::Image* img) {
        for (int i = 0; i < 100; i++) {
            std::this_thread::sleep_for(Millis(100));
            e2e::Geometry g = x.GetGeometry(w);
            if (g.width == 985 && g.height == 985) {
                *img = x.Capture(w);
                if (!img->Empty())
                    return true;
            }
            if (!game->Proc().Running())
                return false;
        }
        return false;
    };
    e2e::Image before, after;
    std::this_thread::sleep_for(Millis(1000));
    if (!grab(&before)) {
        *error = "no picture of the window at 985 x 985";
        return false;
    }
    // The centre mark: grey lines through the middle of the window.
    long grey = 0;
    for (int dy = -30; dy <= 30; dy++)
        for (int dx = -30; dx <= 30; dx++) {
            e2e::Rgb c = before.At(492 + dx, 492 + dy);
            if (c.r > 90 && c.r < 170 && c.r == c.g && c.g == c.b)
                grey++;
        }
    if (grey < 40) {
        before.SavePng("monkey-final.png");
        *error = "the centre mark is missing (" + std::to_string(grey) + " grey pixels); picture in monkey-final.png";
        return false;
    }
    x.MoveTo(w, 492 + 300, 492 + 200);
    std::this_thread::sleep_for(Millis(1500));
    x.MoveTo(w, 492, 492);
    std::this_thread::sleep_for(Millis(500));
    if (!grab(&after)) {
        *error = "no second picture of the window";
        return false;
    }
    long changed = before.CountDifferent(after);
    if (changed < 500) {
        before.SavePng("monkey-before.png");
        after.SavePng("monkey-after.png");
        *error = "the views did not turn (" + std::to_string(changed) +
                 " pixels changed); pictures in monkey-before.png, monkey-after.png";
        return false;
    }
    return Clean(game->Stderr(), error);
}

void Monkey::Quit(const std::string& why)
{
    ReleaseAll();
    Note("key Escape (" + why + ")");
    game->X().Key(XK_Escape);
    if (play && !game->Proc().WaitExit(Millis(1500))) {
        Note("key Escape (after the game-over screen's first second)");
        game->X().Key(XK_Escape);
    }
}

int Monkey::Fail(const std::string& why)
{
    std::fprintf(stderr, "monkey: FAILED: %s\nmonkey: game options:", why.c_str());
    for (const std::string& a : args)
        std::fprintf(stderr, " %s", a.c_str());
    std::fprintf(stderr, "\nmonkey: the last events:\n");
    for (const std::string& e : recent)
        std::fprintf(stderr, "  %s\n", e.c_str());
    std::fprintf(stderr, "monkey: replay with seed %llu\n", static_cast<unsigned long long>(seed));
    return 1;
}

// Mesa unloads its driver when GLUT closes the display at exit, before the leak check
// runs; what the driver kept would then show as leaks from an unknown module, out of
// reach of the suppressions. Loaded up front, the driver stays until the very end.
void KeepDriverLoaded()
{
    if (std::getenv("LD_PRELOAD"))
        return;
    glob_t found;
    if (glob("/usr/lib{,64,/*}/dri/swrast_dri.so", GLOB_BRACE, nullptr, &found) == 0 && found.gl_pathc > 0)
        setenv("LD_PRELOAD", found.gl_pathv[0], 1);
    globfree(&found);
}

int Monkey::Run()
{
    e2e::Xvfb xvfb;
    int rc = Play(xvfb);
    game.reset();  // before the server goes
    return rc;
}

int Monkey::Play(e2e::Xvfb& xvfb)
{
    std::string error;
    if (!xvfb.Start(kScreenW, kScreenH, &error))
        return Fail(error);
    std::printf("monkey: seed %llu, %.0f s, game %s, display %s\n", static_cast<unsigned long long>(seed), seconds,
                e2e::VierfallBinary().c_str(), xvfb.DisplayName().c_str());
    std::fflush(stdout);
    KeepDriverLoaded();  // for the games only, after the server has started

    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // The last stretch is played on a calm game, which the final check then looks at.
    auto tail = deadline - std::chrono::duration<double>(std::min(10.0, seconds / 3));
    if (!Start(&error))
        return Fail(error);
    while (Clock::now() < deadline) {
        OneEvent();
        bool late = Clock::now() >= tail;
        if (events % 16 == 0 || recent.back() == "key Escape" || recent.back() == "close" || (late && !calm)) {
            if (late && !calm && game->Proc().Running())
                Quit("for the final stretch");
            if (!game->Proc().Running() || (late && !calm)) {
                if (!Ended(&error))
                    return Fail(error);
                if (!Start(&error, late))
                    return Fail(error);
            } else if (narrow && !game->Stderr().empty()) {
                // A failed check has been reported and the game is on its way out.
                if (!Ended(&error))
                    return Fail(error);
                if (!Start(&error, late))
                    return Fail(error);
            } else if (!Clean(game->Stderr(), &error)) {
                return Fail(error);
            }
        }
    }
    // A calm game can still be lost while it is looked at; a lost game has answered
    // too, and the check goes on with a new one.
    bool answered = false;
    for (int tries = 0; tries < 3 && !answered; tries++) {
        if (!game->Proc().Running() && (!Ended(&error) || !Start(&error, true)))
            return Fail(error);
        answered = StillAnswers(&error);
        if (!answered && game->Proc().Running())
            return Fail(error);
    }
    if (!answered)
        return Fail(error);
    game->X().Key(XK_Escape);
    if (!Ended(&error))
        return Fail(error);
    std::printf("monkey: %ld events, %ld games (%ld lost, %ld ended by Escape, %ld by a kind too wide; %ld more "
                "in the same window under -PLAY), no failure; seed %llu\n",
                events, games, lost, quit, failed, again, static_cast<unsigned long long>(seed));
    return 0;
}

const char* Arg(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i += 2)
        if (std::strcmp(argv[i], "--seconds") && std::strcmp(argv[i], "--seed") && std::strcmp(argv[i], "--log")) {
            std::fprintf(stderr, "usage: monkey [--seconds S] [--seed X] [--log FILE]\n");
            return 2;
        }
    const char* seedArg = Arg(argc, argv, "--seed");
    const char* secondsArg = Arg(argc, argv, "--seconds");
    uint64_t seed = seedArg ? std::strtoull(seedArg, nullptr, 10) : std::random_device{}();
    double seconds = secondsArg ? std::atof(secondsArg) : 60.0;
#ifdef LSAN_SUPPRESSIONS
    // What the X and GL libraries keep until the end is theirs, not a leak of the game.
    setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
#endif
    Monkey monkey(seed, seconds, Arg(argc, argv, "--log"));
    return monkey.Run();
}
