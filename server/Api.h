#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Store.h"

// What the server answers, without the HTTP around it (server/ServerMain.cpp puts it
// on the wire): the games sent in, the tables and the replays, and the page of the
// tables. Every value of a request is checked here before it is used.

struct Answer {
    int status = 200;
    std::string type = "application/json";
    std::string body;
};

// The largest replay taken, and the longest query value.
const size_t kMaxSubmission = 1024 * 1024;
const size_t kMaxQueryValue = 256;
const int kMaxTop = 100;
const int kDefaultTop = 10;

// A game sent in, read: its name by the table's rules, its replay played again.
// ok: game holds everything but the time it was taken; else answer says why (400 or
// 413 for the request, 422 for a replay that is not a true game).
struct Submission {
    bool ok = false;
    StoredGame game;
    Answer answer;
};
Submission ReadSubmission(const std::string& name, bool hasName, const std::string& body);

// POST /api/games?name=<name>: 201 with the game's rank in its table once it is
// committed (the same replay again: the same game, 201 with "new": false).
Answer PostGame(Store& store, const std::string& name, bool hasName, const std::string& body, long long now);
// GET /api/tables, GET /api/tables/<configuration>?top=N, GET /api/games/<id>.replay.
Answer GetTables(Store& store);
Answer GetTable(Store& store, const std::string& configuration, const std::string& top, bool hasTop);
Answer GetReplay(Store& store, const std::string& file);
// GET /: the tables as a page of HTML; each game links to the game's page at
// webPath with ?replay= its replay's address ("" for no page: no links).
Answer GetPage(Store& store, const std::string& webPath);

// The configuration's words for people ("4x4x4x10, kinds ..."), "" when table is not
// a configuration's KeyText.
std::string TableTitle(const std::string& table);
// text in JSON's quotes, and in HTML.
std::string JsonText(const std::string& text);
std::string HtmlText(const std::string& text);
// The hex SHA-256 of text.
std::string Sha256Hex(const std::string& text);

// Requests allowed per address: a bucket of perMinute that fills again in a minute;
// the addresses kept are bounded (the fullest go first).
class RateLimit {
public:
    explicit RateLimit(double perMinute) : rate(perMinute) {}
    // True when address may make a request at now (seconds); false: it waits.
    bool Allow(const std::string& address, double now);

private:
    double rate;
    std::mutex lock;
    std::map<std::string, std::pair<double, double>> buckets;  // address: tokens, last time
};
