/*
 * Turns games into lines of text and back, and is strict on the way in. ParseScores checks the
 * version line and hands each further line to ParseLine, which splits it at spaces and gives the
 * fields to small readers; EntryLine writes the fields in the same order, and ValidEntry runs both
 * to prove that an entry survives the trip. One bad line spoils the whole table, except in a file
 * of a newer version, where it is skipped. A reader that fails may have filled part of its output,
 * so the output counts only on success.
 */
#include "ScoreText.h"

#include <cstdlib>
#include <ctime>

#include "Main.h"

namespace {

// A decimal number without sign or leading zero, at most max.
bool Number(const std::string& text, long long max, long long& value)
{
    // Twelve digits fit easily in a long long, so the sum below cannot overflow. "0" passes but
    // "007" does not, which leaves each number a single spelling.
    if (text.empty() || text.size() > 12 || (text[0] == '0' && text.size() > 1))
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The value is stored even when it is over max; callers must go by the result.
    return value <= max;
}

bool Int(const std::string& text, int max, int& value)
{
    long long v = 0;
    if (!Number(text, max, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

// A 32-bit int, with a minus sign when negative.
bool SignedInt(const std::string& text, int& value)
{
    bool minus = !text.empty() && text[0] == '-';
    long long v = 0;
    // The negative range reaches one further, so "-2147483648" passes and "2147483648" does not.
    // "-0" is refused as a second spelling of 0, and a lone "-" leaves Number an empty text.
    if (!Number(minus ? text.substr(1) : text, minus ? 2147483648LL : 2147483647LL, v) || (minus && v == 0))
        return false;
    // Negated as a long long, because 2147483648 does not fit in an int before the sign is
    // applied.
    value = static_cast<int>(minus ? -v : v);
    return true;
}

std::vector<std::string> Split(const std::string& text, char sep)
{
    // Empty parts are kept, so two spaces in a row add a field and spoil the count. Even an empty
    // text gives one part, which is why Kinds may look at parts[0] unchecked.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool Board(const std::string& text, int* dim)
{
    std::vector<std::string> parts = Split(text, 'x');
    if (parts.size() != 4)
        return false;
    // Int lets 0 through, so the lower bound is tested here: "5x5x0x9" fails at its third size.
    for (int a = 0; a < 4; a++)
        if (!Int(parts[a], kMaxDim, dim[a]) || dim[a] < 1)
            return false;
    return true;
}

// "1,2,3*2": kinds in rising order, each with how often it is dealt when more than once.
bool Kinds(const std::string& text, std::vector<int>& kinds)
{
    // Starting at 0 refuses kind 0, and the test against last refuses "2,1" as well as "1,1",
    // which must be written "1*2".
    int last = 0;
    for (const std::string& item : Split(text, ',')) {
        std::vector<std::string> parts = Split(item, '*');
        int kind = 0;
        int times = 1;
        if (parts.size() > 2 || !Int(parts[0], 12, kind) || kind <= last)
            return false;
        // A count of 1 has to be left out, so "3*1" is refused and equal sets have equal text.
        if (parts.size() == 2 && (!Int(parts[1], kMaxKindRepeat, times) || times < 2))
            return false;
        // "1,2,3*2" becomes 1,2,3,3. The kinds are added to what the vector holds, so it must come
        // in empty.
        kinds.insert(kinds.end(), static_cast<size_t>(times), kind);
        last = kind;
    }
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ", a real moment of UTC.
bool Date(const std::string& text, long long& when)
{
    static const char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    // sizeof counts the closing null of the literal, hence the 1 taken off; the text must have
    // exactly 20 characters.
    if (text.size() != sizeof kShape - 1)
        return false;
    for (size_t i = 0; i < text.size(); i++)
        if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i])
            return false;
    std::tm t{};
    t.tm_year = std::atoi(text.substr(0, 4).c_str()) - 1900;
    t.tm_mon = std::atoi(text.substr(5, 2).c_str()) - 1;
    t.tm_mday = std::atoi(text.substr(8, 2).c_str());
    t.tm_hour = std::atoi(text.substr(11, 2).c_str());
    t.tm_min = std::atoi(text.substr(14, 2).c_str());
    t.tm_sec = std::atoi(text.substr(17, 2).c_str());
    // timegm rewrites its argument, carrying days that do not exist into the next month, so the
    // fields as written are kept for the comparison below.
    std::tm asked = t;
    std::time_t seconds = timegm(&t);
    std::tm back{};
    // As long long: where time_t has 32 bits (the page) the bound is out of its reach,
    // and a date past 2038 fails in timegm instead.
    if (seconds < 0 || static_cast<long long>(seconds) > kMaxWhen || !gmtime_r(&seconds, &back))
        return false;
    // 2023-02-30 comes back as 2 March and is refused here, as is an hour of 24 or a second of 60.
    if (back.tm_year != asked.tm_year || back.tm_mon != asked.tm_mon || back.tm_mday != asked.tm_mday ||
        back.tm_hour != asked.tm_hour || back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec)
        return false;
    when = seconds;
    return true;
}

bool Name(const std::string& text)
{
    if (text.empty() || text.size() > kMaxName)
        return false;
    // The space is outside the range because it parts the fields of a line. Bytes above 127 fail
    // whether char is signed or not: they are either negative or greater than '~'.
    for (char c : text)
        if (c < '!' || c > '~')
            return false;
    return true;
}

// One entry line without its newline; "" when it is good, else what is wrong with it.
std::string ParseLine(const std::string& line, ScoreEntry& e)
{
    std::vector<std::string> f = Split(line, ' ');
    // The order is table, board, kinds, fall period, falling, layers, pieces, level, time, date,
    // name. EntryLine must keep to it.
    if (f.size() != 11)
        return "not 11 fields";
    if (f[0] != "player" && f[0] != "assisted")
        return "the table is not player or assisted";
    e.key.assisted = f[0] == "assisted";
    if (!Board(f[1], e.key.dim))
        return "the board is not four sizes from 1 to " VIERFALL_MAX_DIM_TEXT;
    if (!Kinds(f[2], e.key.kinds))
        return "the kinds are not valid";
    std::vector<std::string> fall = Split(f[3], ',');
    if (fall.size() != 2 || !SignedInt(fall[0], e.key.fallsec) || !SignedInt(fall[1], e.key.fallusec))
        return "the fall period is not valid";
    if (f[4] != "fall" && f[4] != "nofall")
        return "the falling is not fall or nofall";
    e.key.falling = f[4] == "fall";
    if (!Int(f[5], kMaxCount, e.layers))
        return "the layers are not a number from 0 to 999999999";
    if (!Int(f[6], kMaxCount, e.pieces))
        return "the pieces are not a number from 0 to 999999999";
    if (!Int(f[7], kMaxCount, e.level))
        return "the level is not a number from 0 to 999999999";
    if (!Number(f[8], kMaxMillis, e.millis))
        return "the time is not a number of milliseconds from 0 to 99999999999";
    if (!Date(f[9], e.when))
        return "the date is not a valid YYYY-MM-DDTHH:MM:SSZ";
    if (!Name(f[10]))
        return "the name is not 1 to 32 printable characters";
    e.name = f[10];
    return "";
}


std::string TwoDigits(int n)
{
    // Only the last two digits are kept: 7 gives "07".
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}


}  // namespace

std::string CleanName(const std::string& name)
{
    std::string clean = name.substr(0, kMaxName);
    for (char& c : clean)
        if (c < '!' || c > '~')
            c = '?';
    return clean.empty() ? "?" : clean;
}

ParsedScores ParseScores(const std::string& text)
{
    if (text.size() > static_cast<size_t>(kMaxScoreBytes))
        return DamagedScores("over 1 MiB");
    static const std::string kMagic = "vierfall scores ";
    if (text.compare(0, kMagic.size(), kMagic) != 0)
        return DamagedScores(text.empty() ? "empty" : "not a table of vierfall's scores");
    size_t end = text.find('\n');
    long long version = 0;
    // The opening words hold no newline, so once they match, end lies at or past their length and
    // the subtraction cannot wrap.
    if (end == std::string::npos || !Number(text.substr(kMagic.size(), end - kMagic.size()), 999999999, version) ||
        version < 1)
        return DamagedScores("no valid version line");
    ParsedScores parsed;
    if (version > kScoreVersion) {
        parsed.state = ScoreState::kNewer;
        parsed.problem = "written by a newer vierfall (version " + std::to_string(version) + ")";
    }
    int number = 1;
    for (size_t start = end + 1; start < text.size(); start = end + 1) {
        number++;
        end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string problem;
        for (char c : line)
            if (c < ' ' || c > '~')
                problem = "bytes that are not text";
        // A last line without its newline is refused even if it would parse: a name cut from
        // "player1" to "player" would look whole.
        if (problem.empty() && end == std::string::npos)
            problem = "cut short";
        // A new entry for each line, since Kinds adds to the list it is given.
        ScoreEntry e;
        if (problem.empty())
            problem = ParseLine(line, e);
        if (problem.empty())
            parsed.entries.push_back(e);
        else if (parsed.state != ScoreState::kNewer)
            return DamagedScores("line " + std::to_string(number) + ": " + problem);
        // Without this stop the loop would go on from npos + 1, which is 0, and read the file
        // again from its start.
        if (end == std::string::npos)
            break;
    }
    return parsed;
}

bool ValidEntry(const ScoreEntry& e)
{
    ScoreEntry back;
    // Parsing alone is not enough: the key read back must also be the same, or the game would land
    // in another configuration's table.
    return ParseLine(EntryLine(e), back).empty() && back.key == e.key;
}

std::string EntryLine(const ScoreEntry& e)
{
    // KeyText gives the first five of the eleven fields.
    return KeyText(e.key) + " " + std::to_string(e.layers) + " " + std::to_string(e.pieces) + " " +
           std::to_string(e.level) + " " + std::to_string(e.millis) + " " + UtcText(e.when) + " " + e.name;
}

std::string FormatScores(const std::vector<ScoreEntry>& entries)
{
    // The version written is always this program's own, so entries read from a newer file must not
    // be saved through here.
    std::string text = "vierfall scores " + std::to_string(kScoreVersion) + "\n";
    for (const ScoreEntry& e : entries)
        text += EntryLine(e) + "\n";
    return text;
}

std::string UtcText(long long when)
{
    std::time_t t = static_cast<std::time_t>(when);
    std::tm u{};
    gmtime_r(&t, &u);
    // The year is not padded. From 10000 on the text has 21 characters, which Date refuses, so
    // ValidEntry turns such an entry away.
    return std::to_string(u.tm_year + 1900) + "-" + TwoDigits(u.tm_mon + 1) + "-" + TwoDigits(u.tm_mday) + "T" +
           TwoDigits(u.tm_hour) + ":" + TwoDigits(u.tm_min) + ":" + TwoDigits(u.tm_sec) + "Z";
}

ParsedScores DamagedScores(const std::string& problem)
{
    // The entries stay empty, so a damaged table never passes on the lines read before the bad
    // one.
    ParsedScores p;
    p.state = ScoreState::kDamaged;
    p.problem = problem;
    return p;
}
