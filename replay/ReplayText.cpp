/*
 * Turns a game into the lines of a replay and back. HeaderText and EventText write them;
 * ParseReplay reads them in order, and its options line must come first because Configure takes
 * from it the board and kinds that ReadEvent checks events against. Version 2 adds a seed line,
 * from which SeedDealDifference deals the game again and compares. A bad line gives an empty
 * replay and a message with its number, except that a broken last line without a newline is
 * dropped.
 */
#include "ReplayText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "GlibcRandom.h"
#include "Main.h"

// Takes 48 from each character without asking whether it is a digit, so odd input gives an odd
// number and no error: "12" is 12, "1x" is 10 + 72 = 82, "-5" is -30 + 5 = -25. The empty word
// gives what a zero byte would, 0 - 48.
int OptionValue(const std::string& s)
{
    if (s.empty())
        return -48;
    // Unsigned arithmetic lets long input wrap instead of overflowing an int, which would be
    // undefined. The cast to signed char gives bytes above 127 the same negative value on every
    // platform.
    uint32_t value = static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(s[0])) - 48);
    for (size_t i = 1; i < s.size(); i++)
        value = value * 10u + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(s[i])) - 48);
    return static_cast<int>(value);
}

namespace {

const char kMagic[] = "vierfall-replay";
const int kVersion = 1;
// The version whose header has a third line, the seed; ParseReplay accepts it only when the
// options name -PLAY.
const int kSeededVersion = 2;
// This and kQuit are part of the format: ReadEvent accepts just these two closing lines, so
// changing either makes finished replays written before unreadable.
const char kLost[] = "Game Over, Man!";
const char kQuit[] = "Thanks for playing";

// Spaces separate the options in the header, so a space inside one must not appear as itself; '%'
// is escaped because it starts an escape. "a b%" becomes "a%20b%25".
std::string Encode(const std::string& word)
{
    std::string out;
    for (unsigned char c : word) {
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes capital letters only, which is how Encode writes them.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes Encode. An escape cut short ("%4") or with a wrong digit fails, and so does an empty
// word; out may then hold a part of the word and must not be used.
bool Decode(const std::string& word, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < word.size(); i++) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        int hi = i + 1 < word.size() ? HexDigit(word[i + 1]) : -1;
        int lo = i + 2 < word.size() ? HexDigit(word[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        int c = hi * 16 + lo;
        if (c == 0)
            return false;  // no option holds a zero byte
        out += static_cast<char>(c);
        // The loop's own step passes the '%', this the two digits.
        i += 2;
    }
    return !out.empty();
}

// Splits at every single space and keeps empty words, so "move 0  +" has four words and fails the
// count of values in ReadEvent. The result has at least one word, even for an empty line, so w[0]
// can be read without a check.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= line.size()) {
        size_t space = line.find(' ', start);
        if (space == std::string::npos)
            space = line.size();
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

// A count written as the game writes it: digits, no sign, no leading zero.
bool Number(const std::string& s, long long max, long long& value)
{
    // At most 12 digits keeps the sum far below the limit of long long, so a long run of digits is
    // refused before it can overflow.
    if (s.empty() || s.size() > 12 || (s.size() > 1 && s[0] == '0'))
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// Number takes no sign, so min matters only when it is above 0.
bool Small(const std::string& s, int min, int max, int& value)
{
    long long v = 0;
    if (!Number(s, max, v) || v < min)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool Sign(const std::string& s, int& sign)
{
    if (s == "+")
        sign = 1;
    else if (s == "-")
        sign = -1;
    else
        return false;
    return true;
}

// The board and the kinds the options give, read as the game reads them; "" or why
// the game would not start with them.
std::string Configure(Replay& r)
{
    const std::vector<std::string>& o = r.options;
    for (size_t i = 0; i < o.size(); i++) {
        // The words after this one. Each option's values are checked against it before they are
        // read.
        size_t left = o.size() - 1 - i;
        if (o[i] == "-DIM") {
            if (left < 4)
                return "-DIM needs four values";
            for (int a = 0; a < 4; a++) {
                int d = OptionValue(o[i + 1 + static_cast<size_t>(a)]);
                if (d < 1 || d > kMaxDim)
                    return "a board of -DIM " + o[i + 1] + " " + o[i + 2] + " " + o[i + 3] + " " + o[i + 4] +
                           " is not allowed";
                // A later -DIM replaces an earlier one. Values set before a bad one do not get
                // out, since ParseReplay clears the replay on failure.
                r.dims[a] = d;
            }
            // Steps over the values so that none of them is taken for an option.
            i += 4;
        } else if (o[i] == "-MYPIECES") {
            int n = left >= 1 ? OptionValue(o[i + 1]) : 0;
            // For "-MYPIECES 2 5 7" left is 3 and n is 2, which just fits. With nothing after the
            // option n is 0, and the first test ends the condition before left - 1 can wrap.
            if (n < 1 || static_cast<size_t>(n) > left - 1)
                return "-MYPIECES needs a count of at least 1 and that many kinds";
            std::vector<int> kinds;
            for (int j = 0; j < n; j++) {
                int k = OptionValue(o[i + 2 + static_cast<size_t>(j)]);
                if (k < 1 || k > 12)
                    return "-MYPIECES kinds must be from 1 to 12";
                // Repeated kinds are kept: a kind listed twice takes two places in the list
                // SeedDealDifference draws from.
                kinds.push_back(k);
            }
            r.kinds = kinds;
            i += 1 + static_cast<size_t>(n);
        } else if (o[i] == "-FALLTIME") {
            i += 2;
        } else if (o[i] == "-AUTOPLAY" || o[i] == "-SEED" || o[i] == "-RECORD" || o[i] == "-REPLAY") {
            // The value is skipped unread, so a file named "-DIM" after -RECORD does not count as
            // a board. Words not listed here, -PLAY among them, are passed over as options without
            // values.
            i += 1;
        } else if (o[i] == "-LEARN") {
            return "the lessons of -LEARN are not kept as replays";
        }
    }
    if (r.kinds.empty())
        r.kinds.assign(kDefaultKinds, kDefaultKinds + kDefaultKindCount);
    return "";
}

// Reads one event line into e; "" or what is wrong with it.
std::string ReadEvent(const std::string& line, const Replay& r, ReplayEvent& e)
{
    // The first space ends the time: "1500 move 0 +" is 1500 ms and "move 0 +".
    size_t space = line.find(' ');
    if (space == std::string::npos)
        return "not an event";
    if (!Number(line.substr(0, space), kMaxReplayMs, e.ms))
        return "the time is not a number of milliseconds";
    std::string rest = line.substr(space + 1);
    // Handled before the line is split into words, because the closing lines contain spaces
    // themselves.
    if (rest.compare(0, 4, "end ") == 0) {
        e.kind = EventKind::kEnd;
        std::string closing = rest.substr(4);
        if (closing == kLost)
            e.lost = true;
        else if (closing != kQuit)
            return "an end with a closing line the game does not write";
        return "";
    }
    std::vector<std::string> w = Words(rest);
    const std::string& name = w[0];
    size_t n = w.size() - 1;
    // Sets the event's kind and tells whether the number of values is right. It stands first in
    // each condition below, so that w[1] and on are read only when they exist.
    auto kind = [&](EventKind k, size_t values) {
        e.kind = k;
        return n == values;
    };
    if (name == "deal" || name == "replace") {
        bool deal = name == "deal";
        // A deal may name a second kind, the piece that comes after this one. kind() still runs
        // first and sets kDeal, though it returns false for two values.
        bool ahead = deal && n == 2;
        if (!(kind(deal ? EventKind::kDeal : EventKind::kReplace, 1) || ahead) || !Small(w[1], 1, 12, e.a) ||
            (ahead && !Small(w[2], 1, 12, e.b)))
            return name + " needs a kind from 1 to 12";
        // The kinds dealt must be among those of the options: with only kind 5 there, "deal 5 7"
        // fails at 7. A replace is held to 1 to 12 alone.
        for (size_t v = 1; deal && v <= n; v++) {
            bool dealt = false;
            for (int k : r.kinds)
                dealt = dealt || k == (v == 1 ? e.a : e.b);
            if (!dealt)
                return "kind " + w[v] + " is not among the kinds the options deal";
        }
    } else if (name == "move") {
        if (!kind(EventKind::kMove, 2) || !Small(w[1], 0, 3, e.a) || !Sign(w[2], e.sign))
            return "move needs an axis from 0 to 3 and + or -";
    } else if (name == "turn") {
        // The smaller axis comes first and the sign gives the direction, so a turn has one
        // spelling; "turn 2 1 +" is refused.
        if (!kind(EventKind::kTurn, 3) || !Small(w[1], 0, 3, e.a) || !Small(w[2], 0, 3, e.b) || e.a >= e.b ||
            !Sign(w[3], e.sign))
            return "turn needs two axes a < b from 0 to 3 and + or -";
    } else if (name == "drop" || name == "fall" || name == "pause" || name == "resume") {
        EventKind k = name == "drop"    ? EventKind::kDrop
                      : name == "fall"  ? EventKind::kFall
                      : name == "pause" ? EventKind::kPause
                                        : EventKind::kResume;
        if (!kind(k, 0))
            return name + " takes no values";
    } else if (name == "falling") {
        if (!kind(EventKind::kFalling, 1) || (w[1] != "on" && w[1] != "off"))
            return "falling needs on or off";
        e.a = w[1] == "on" ? 1 : 0;
    } else if (name == "land") {
        // The limit is the board's fourth size: after "-DIM 4 4 4 10", "land 10" is read and "land
        // 11" is not.
        if (!kind(EventKind::kLand, 1) || !Small(w[1], 0, r.dims[3], e.a))
            return "land needs the layers removed, from 0 to the board's " + std::to_string(r.dims[3]);
    } else {
        // Cut to 40 characters so that a long broken line does not fill the message.
        return "no event is called \"" + name.substr(0, 40) + "\"";
    }
    return "";
}

}  // namespace

ReplayRead ParseReplay(const std::string& text)
{
    ReplayRead out;
    Replay& r = out.replay;
    // Clears the replay, so a caller that overlooks ok finds no half-read game. r refers into out,
    // so the copy returned is cleared too.
    auto fail = [&](int line, const std::string& what) {
        out.ok = false;
        out.error = "line " + std::to_string(line) + ": " + what;
        r = Replay{};
        return out;
    };
    if (text.size() > static_cast<size_t>(kMaxReplayBytes))
        return fail(1, "the file is larger than a replay can be");
    int number = 0;
    bool ended = false;
    long long last = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        // The game writes each line whole with its newline: a last line without one
        // is where a full disk or a crash cut the file.
        bool cut = nl == std::string::npos;
        number++;
        // Accepts lines ended by "\r\n". This must come before the test for printable bytes, which
        // "\r" would fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool printable = true;
        for (unsigned char c : line)
            printable = printable && c >= 0x20 && c < 0x7f;
        // Only the two header lines fail here at once. Further down the bad byte becomes the
        // event's problem, so that it can still count as the cut end of the file.
        if (!printable && number <= 2)
            return fail(number, "a byte that is not printable text");
        if (number == 1) {
            std::string magic = std::string(kMagic) + " ";
            if (line.compare(0, magic.size(), magic) != 0)
                return fail(1, "not a replay (it does not start with \"vierfall-replay 1\")");
            long long version = 0;
            if (!Number(line.substr(magic.size()), 999999, version))
                return fail(1, "not a replay (no version after \"vierfall-replay\")");
            if (version != kVersion && version != kSeededVersion)
                return fail(1, "a replay of version " + std::to_string(version) + ", this game reads versions 1 and 2");
            r.version = static_cast<int>(version);
            continue;
        }
        // In version 1 the third line is already the first event. The limit is the largest 32-bit
        // unsigned value, so the cast below loses nothing.
        if (number == 3 && r.version == kSeededVersion) {
            long long seed = 0;
            if (line.compare(0, 5, "seed ") != 0 || !Number(line.substr(5), 4294967295LL, seed))
                return fail(3, "a replay of version 2 names its seed here (\"seed n\", n from 0 to 4294967295)");
            r.seed = static_cast<unsigned int>(seed);
            continue;
        }
        if (number == 2) {
            std::vector<std::string> w = Words(line);
            if (w[0] != "option")
                return fail(2, "the options line (\"option ...\") is missing");
            // "option" alone means no options. With a space after it there is an empty word, which
            // Decode refuses.
            if (line != "option") {
                for (size_t i = 1; i < w.size(); i++) {
                    std::string word;
                    if (!Decode(w[i], word))
                        return fail(2, "an option word that cannot be read");
                    r.options.push_back(word);
                }
            }
            std::string problem = Configure(r);
            bool play = false;
            for (const std::string& o : r.options)
                play = play || o == "-PLAY";
            if (problem.empty() && r.version == kSeededVersion && !play)
                problem = "a replay of version 2 is a game of -PLAY, whose options name it";
            if (!problem.empty())
                return fail(2, problem);
            continue;
        }
        if (ended)
            return fail(number, "a line after the end");
        ReplayEvent e;
        e.line = number;
        std::string problem = printable ? ReadEvent(line, r, e) : "a byte that is not printable text";
        // Equal times are allowed: several events may share a millisecond.
        if (problem.empty() && e.ms < last)
            problem = "the time goes back";
        // A last line such as "5000 dr" is dropped, and the replay is still ok with the events
        // before it. With a newline after it the same line is an error.
        if (!problem.empty() && cut)
            break;  // the cut: the replay is the events before it
        if (!problem.empty())
            return fail(number, problem);
        last = e.ms;
        ended = e.kind == EventKind::kEnd;
        r.events.push_back(e);
    }
    if (number < 2)
        return fail(number + 1, number == 0 ? "not a replay (the file is empty)" : "the options line is missing");
    if (number < 3 && r.version == kSeededVersion)
        return fail(3, "a replay of version 2 names its seed here (\"seed n\", n from 0 to 4294967295)");
    // A replay without events passes: a header alone is a game that has not begun.
    if (!r.events.empty() && r.events.front().kind != EventKind::kDeal)
        return fail(r.events.front().line, "a game starts with the deal of its first piece");
    out.ok = true;
    return out;
}

namespace {

std::string Header(int version, const std::vector<std::string>& options)
{
    std::string text = std::string(kMagic) + " " + std::to_string(version) + "\noption";
    for (const std::string& o : options)
        if (!o.empty())
            text += " " + Encode(o);
    return text + "\n";
}

}  // namespace

std::string HeaderText(const std::vector<std::string>& options)
{
    return Header(kVersion, options);
}

// The options should include -PLAY, or ParseReplay refuses the header this writes.
std::string HeaderText(const std::vector<std::string>& options, unsigned int seed)
{
    return Header(kSeededVersion, options) + "seed " + std::to_string(seed) + "\n";
}

// Goes by the version read, so a replay that is written again keeps its form and its seed.
std::string HeaderText(const Replay& replay)
{
    return replay.version == kSeededVersion ? HeaderText(replay.options, replay.seed) : HeaderText(replay.options);
}

// The counterpart of ReadEvent: a change to the words of one needs the same in the other. As kinds
// start at 1, a b of 0 can stand for a deal that names no next piece.
std::string EventWords(const ReplayEvent& e)
{
    auto sign = [](int s) { return s > 0 ? std::string("+") : std::string("-"); };
    switch (e.kind) {
    case EventKind::kDeal: return "deal " + std::to_string(e.a) + (e.b ? " " + std::to_string(e.b) : "");
    case EventKind::kMove: return "move " + std::to_string(e.a) + " " + sign(e.sign);
    case EventKind::kTurn: return "turn " + std::to_string(e.a) + " " + std::to_string(e.b) + " " + sign(e.sign);
    case EventKind::kDrop: return "drop";
    case EventKind::kFall: return "fall";
    case EventKind::kReplace: return "replace " + std::to_string(e.a);
    case EventKind::kPause: return "pause";
    case EventKind::kResume: return "resume";
    case EventKind::kFalling: return e.a ? "falling on" : "falling off";
    case EventKind::kLand: return "land " + std::to_string(e.a);
    case EventKind::kEnd: return std::string("end ") + (e.lost ? kLost : kQuit);
    }
    return "";
}

std::string EventText(const ReplayEvent& e)
{
    return std::to_string(e.ms) + " " + EventWords(e) + "\n";
}

std::string SeedDealWords(int kind, int next)
{
    ReplayEvent e;
    e.kind = EventKind::kDeal;
    e.a = kind;
    e.b = next;
    return EventWords(e);
}

// Deals the game again from its seed and returns "" when each deal matches, else the first
// difference. Version 1 has no seed to deal from and gets a message too.
std::string SeedDealDifference(const Replay& r)
{
    if (r.version != kSeededVersion)
        return "line 1: a replay of version " + std::to_string(r.version) + " names no seed: its deal cannot be checked";
    // Also keeps the remainder in draw from dividing by zero.
    if (r.kinds.empty())
        return "line 2: the options deal no kinds";
    auto differs = [](const ReplayEvent& e, const std::string& happened) {
        return "the replay differs at line " + std::to_string(e.line) + ": " + EventWords(e) + " expected, " + happened;
    };
    GlibcRandom generator;
    generator.Seed(r.seed);
    long count = static_cast<long>(r.kinds.size());
    // One number of the generator for each piece, used as a place in the list: 7 with three kinds
    // picks index 1. An extra or missing draw would shift all the deals after it.
    auto draw = [&] { return r.kinds[static_cast<size_t>(generator.Next() % count)]; };
    int ahead = 0;  // the kind drawn for the next deal, 0 before the first
    for (const ReplayEvent& e : r.events) {
        if (e.kind == EventKind::kReplace)
            return differs(e, "the seed deals every piece (none is put in by hand)");
        if (e.kind != EventKind::kDeal)
            continue;
        // The first deal draws twice and later ones once, since their piece was drawn a deal
        // earlier: draws 3, 8, 5 give "deal 3 8", then "deal 8 5".
        int kind = ahead != 0 ? ahead : draw();
        ahead = draw();
        if (e.a != kind || e.b != ahead)
            return differs(e, "the seed deals " + SeedDealWords(kind, ahead).substr(5));
    }
    return "";
}
