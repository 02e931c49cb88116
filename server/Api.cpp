/*
 * Turns the values of a request into an Answer, with a Store behind it for the games. A game sent
 * in passes ReadSubmission, which checks it and has it played again, before PostGame stamps the
 * time, adds it and asks for its rank. A table is named by its KeyText throughout: TableTitle
 * decides whether a text is such a name, and GetTable asks the store only after that. JSON and
 * HTML are built by hand, so text from outside goes through JsonText or HtmlText on its way in.
 * RateLimit stands apart, with its own state under its own lock.
 */
#include "Api.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include "ScoreText.h"
#include "Verify.h"

namespace {

Answer Json(int status, const std::string& body)
{
    Answer a;
    a.status = status;
    a.body = body + "\n";
    return a;
}

Answer Error(int status, const std::string& why)
{
    return Json(status, "{\"error\":" + JsonText(why) + "}");
}

// Takes lower case only, the form Sha256Hex writes. An empty text passes, so the caller checks the
// length as well.
bool IsHex(const std::string& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string GameJson(const StoredGame& g, long long rank)
{
    return "{\"rank\":" + std::to_string(rank) + ",\"id\":" + JsonText(g.id) + ",\"name\":" + JsonText(g.entry.name) +
           ",\"layers\":" + std::to_string(g.entry.layers) + ",\"pieces\":" + std::to_string(g.entry.pieces) +
           ",\"level\":" + std::to_string(g.entry.level) + ",\"millis\":" + std::to_string(g.entry.millis) +
           ",\"when\":" + JsonText(UtcText(g.entry.when)) + "}";
}

// A configuration as the address has it: spaces as %20.
std::string UrlText(const std::string& text)
{
    // The '*' of a repeated kind is escaped too: "1*2" becomes "1%2A2". The bytes are read as
    // unsigned so that one above 0x7f still gives two hex digits.
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Minutes are not folded into hours: 123456 ms is 123 s and gives "2:03", an hour gives "60:00".
std::string ClockOf(long long millis)
{
    long long seconds = millis / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Both kinds of quote are replaced, so the result also fits inside a quoted attribute. Control and
// non-ASCII bytes become '?', newlines included.
std::string HtmlText(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c < 0x20 || c >= 0x7f ? '?' : static_cast<char>(c);
        }
    }
    return out;
}

std::string Sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; i++) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Tests a name by putting it into a score file of one game and reading that back. A newline is
// refused first because it would add lines of its own to that file.
std::string TableTitle(const std::string& table)
{
    if (table.size() > kMaxQueryValue || table.find('\n') != std::string::npos)
        return "";
    // A kind dealt m times is "k*m": bounded here, as the reading makes m of them.
    for (size_t star = table.find('*'); star != std::string::npos; star = table.find('*', star + 1))
        if (table.find_first_not_of("0123456789", star + 1) > star + 5)
            return "";
    ParsedScores p = ParseScores("vierfall scores 1\n" + table + " 0 0 0 0 1970-01-01T00:00:00Z ?\n");
    // The key must write itself back as the very same text, so each configuration has one
    // spelling: "1,1" is refused where KeyText writes "1*2". The empty title is what callers take
    // for "no such table".
    if (p.state != ScoreState::kGood || p.entries.size() != 1 || KeyText(p.entries[0].key) != table)
        return "";
    return KeyTitle(p.entries[0].key);
}

// The checks run from cheap to dear: the name, the size, and only then the replay. The entry comes
// from the verdict, so the sender chooses nothing but the name.
Submission ReadSubmission(const std::string& name, bool hasName, const std::string& body)
{
    Submission s;
    if (!hasName || name.empty() || name.size() > kMaxName || CleanName(name) != name) {
        s.answer = Error(400, "a name is 1 to " + std::to_string(kMaxName) +
                                  " characters from ! to ~ (no spaces), given as ?name=");
        return s;
    }
    if (body.size() > kMaxSubmission) {
        s.answer = Error(413, "a replay sent is at most 1 MiB");
        return s;
    }
    Verdict v = VerifyReplay(body);
    if (!v.ok) {
        s.answer = Error(422, v.reason);
        return s;
    }
    s.ok = true;
    // The id depends on the replay's bytes alone, not on the name, so the same replay under
    // another name is still the same game.
    s.game.id = Sha256Hex(body);
    s.game.entry = v.entry;
    s.game.entry.name = name;
    s.game.table = KeyText(v.entry.key);
    s.game.replay = body;
    return s;
}

Answer PostGame(Store& store, const std::string& name, bool hasName, const std::string& body, long long now)
{
    Submission s = ReadSubmission(name, hasName, body);
    if (!s.ok)
        return s.answer;
    // The time of receipt replaces whatever the verdict's entry held, and it must be set before
    // Add, which stores it.
    s.game.entry.when = now;
    bool fresh = false;
    std::string problem;
    if (!store.Add(s.game, &fresh, &problem))
        return Error(503, "the game could not be kept: the store does not answer");
    // The rank is asked for by id after Add, so for a replay sent before it is the rank of the
    // game already kept.
    long long rank = store.Rank(s.game.id);
    // The same replay sent again is the game kept before, under the name it came with.
    return Json(201, "{\"id\":" + JsonText(s.game.id) + ",\"table\":" + JsonText(s.game.table) +
                         ",\"title\":" + JsonText(KeyTitle(s.game.entry.key)) + ",\"rank\":" + std::to_string(rank) +
                         ",\"new\":" + (fresh ? "true" : "false") + ",\"layers\":" +
                         std::to_string(s.game.entry.layers) + ",\"pieces\":" + std::to_string(s.game.entry.pieces) +
                         ",\"level\":" + std::to_string(s.game.entry.level) +
                         ",\"millis\":" + std::to_string(s.game.entry.millis) + "}");
}

Answer GetTables(Store& store)
{
    std::string body = "{\"tables\":[";
    bool first = true;
    for (const TableCount& t : store.Tables()) {
        body += std::string(first ? "" : ",") + "{\"configuration\":" + JsonText(t.table) +
                ",\"title\":" + JsonText(TableTitle(t.table)) + ",\"games\":" + std::to_string(t.games) +
                ",\"path\":" + JsonText("/api/tables/" + UrlText(t.table)) + "}";
        first = false;
    }
    return Json(200, body + "]}");
}

// A well-formed configuration with no games is not an error: it answers 200 with an empty list.
// Only a text that TableTitle refuses gives 404.
Answer GetTable(Store& store, const std::string& configuration, const std::string& top, bool hasTop)
{
    std::string title = TableTitle(configuration);
    if (title.empty())
        return Error(404, "no such configuration: a table is named as /api/tables lists it");
    int n = kDefaultTop;
    if (hasTop) {
        // At most three digits and no sign, so std::stoi below can neither throw nor overflow.
        // "007" passes as 7; "000" and "101" fail the range check after it.
        if (top.empty() || top.size() > 3 || !std::all_of(top.begin(), top.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Error(400, "top is a number from 1 to " + std::to_string(kMaxTop));
        n = std::stoi(top);
        if (n < 1 || n > kMaxTop)
            return Error(400, "top is a number from 1 to " + std::to_string(kMaxTop));
    }
    std::string body = "{\"configuration\":" + JsonText(configuration) + ",\"title\":" + JsonText(title) + ",\"games\":[";
    std::vector<StoredGame> games = store.Top(configuration, n);
    for (size_t i = 0; i < games.size(); i++)
        body += (i ? "," : "") + GameJson(games[i], static_cast<long long>(i) + 1);
    return Json(200, body + "]}");
}

Answer GetReplay(Store& store, const std::string& file)
{
    const std::string ext = ".replay";
    std::string id = file.size() > ext.size() ? file.substr(0, file.size() - ext.size()) : "";
    // The order matters: an id of 64 characters proves that file is longer than 64, and compare
    // would throw if it started past the end.
    if (id.size() != 64 || file.compare(64, std::string::npos, ext) != 0 || !IsHex(id))
        return Error(404, "no such game: a game is /api/games/<its id>.replay");
    Answer a;
    if (!store.Replay(id, &a.body))
        return Error(404, "no such game");
    a.type = "text/plain; charset=us-ascii";
    return a;
}

// Builds the whole page in one string, with one query for the list of tables and another for the
// top games of each, so its cost grows with the number of tables.
Answer GetPage(Store& store, const std::string& webPath)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Vierfall: the best games</title><style>"
        "body{font-family:sans-serif;margin:2em;background:#111;color:#eee}a{color:#8cf}"
        "table{border-collapse:collapse;margin-bottom:2em}td,th{padding:.2em .8em;text-align:right}"
        "td:last-child,th:last-child{text-align:left}</style></head><body>\n<h1>Vierfall: the best games</h1>\n";
    if (!webPath.empty())
        html += "<p><a href=\"" + HtmlText(webPath) + "\">Play in the browser</a></p>\n";
    std::vector<TableCount> tables = store.Tables();
    if (tables.empty())
        html += "<p>No games kept yet.</p>\n";
    for (const TableCount& t : tables) {
        html += "<h2>" + HtmlText(TableTitle(t.table)) + "</h2>\n<p>" + std::to_string(t.games) +
                (t.games == 1 ? " game" : " games") + "</p>\n<table><tr><th>Rank</th><th>Layers</th><th>Level</th>"
                "<th>Pieces</th><th>Time</th><th>Date</th><th>Name</th></tr>\n";
        std::vector<StoredGame> games = store.Top(t.table, kDefaultTop);
        for (size_t i = 0; i < games.size(); i++) {
            const StoredGame& g = games[i];
            std::string replay = "/api/games/" + g.id + ".replay";
            std::string name = HtmlText(g.entry.name);
            // The link is escaped as a whole for the attribute. The name inside it was escaped
            // above and must not be escaped twice.
            if (!webPath.empty())
                name = "<a href=\"" + HtmlText(webPath + "?replay=" + replay) + "\">" + name + "</a>";
            html += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + std::to_string(g.entry.layers) + "</td><td>" +
                    std::to_string(g.entry.level) + "</td><td>" + std::to_string(g.entry.pieces) + "</td><td>" +
                    ClockOf(g.entry.millis) + "</td><td>" + UtcText(g.entry.when) + "</td><td>" + name +
                    " (<a href=\"" + replay + "\">replay</a>)</td></tr>\n";
        }
        html += "</table>\n";
    }
    Answer a;
    a.type = "text/html; charset=utf-8";
    a.body = html + "</body></html>\n";
    return a;
}

// A new address starts with a full bucket, each request takes one token, and tokens come back at
// rate / 60 a second. At a rate of 30, 30 requests pass at once, and after that one more every 2
// seconds.
bool RateLimit::Allow(const std::string& address, double now)
{
    // A rate of zero or less switches the limit off, and no address is recorded.
    if (rate <= 0)
        return true;
    std::lock_guard<std::mutex> hold(lock);
    const size_t kMaxAddresses = 100000;
    // The sweep walks the whole map, so it runs only once the map has reached its bound, not on
    // each request.
    if (buckets.size() >= kMaxAddresses) {
        // Those that have filled up again are as good as new: forget them.
        for (auto it = buckets.begin(); it != buckets.end();)
            it = it->second.first + (now - it->second.second) * rate / 60 >= rate ? buckets.erase(it) : std::next(it);
        if (buckets.size() >= kMaxAddresses)
            buckets.clear();
    }
    auto found = buckets.find(address);
    if (found == buckets.end())
        found = buckets.emplace(address, std::make_pair(rate, now)).first;
    std::pair<double, double>& b = found->second;
    // What has come back since the last request is added, up to rate. A refused request stores
    // this too, so asking early loses no part of a token: 0.5 left and 1 second at a rate of 30
    // make the full 1.
    b.first = std::min(rate, b.first + (now - b.second) * rate / 60);
    b.second = now;
    if (b.first < 1)
        return false;
    b.first -= 1;
    return true;
}
