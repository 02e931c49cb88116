#include "Online.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#ifndef VIERFALL_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Http.h"
#endif

#include "Asserts.h"
#include "Files.h"
#include "Json.h"
#include "Main.h"
#include "Recorder.h"
#include "ReplayText.h"
#include "Scores.h"
#include "Stats.h"

namespace {

std::string address;
std::string name;
bool agreed = false;
std::string lastQueued;  // the text of the last game kept for sending, sent once

const size_t kMaxSent = 1024 * 1024;  // the largest replay a server takes
const int kTop = 10;
const char kExt[] = ".replay";

std::string UrlText(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A server's words, made fit for one line of the game's own.
std::string Quoted(const std::string& text)
{
    std::string t = Printable(text.substr(0, 200));
    return text.size() > 200 ? t + "..." : t;
}

std::string Hash(const std::string& text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// A finished game of -PLAY, dealt from its seed: what a server can check.
bool Sendable(const std::string& text)
{
    if (text.size() > kMaxSent)
        return false;
    ReplayRead r = ParseReplay(text);
    if (!r.ok || r.replay.version != 2 || r.replay.events.empty() || r.replay.events.back().kind != EventKind::kEnd)
        return false;
    // As the table of the best games: a game in which a piece was laid down (each
    // landing deals the next piece).
    int deals = 0;
    for (const ReplayEvent& e : r.replay.events)
        deals += e.kind == EventKind::kDeal ? 1 : 0;
    return deals >= 2;
}

// Set as the process ends: the game then sent is given a moment to go.
bool exiting = false;

// The replay written into the outbox; "" or why it could not be.
std::string Keep(const std::string& replay);

// ---- the worker and what it tells the game's thread

struct Shared {
#ifndef VIERFALL_NO_THREADS
    std::mutex lock;
    std::condition_variable wake;
#endif
    bool started = false;
    bool sendRound = false;          // the outbox is to be sent
    std::vector<std::string> asked;  // tables to fetch
    int busy = 0;                    // jobs given and not yet answered
    std::vector<std::string> notices;   // lines for standard output
    std::vector<std::string> warnings;  // ***Warning: lines
    std::map<std::string, OnlineTable> tables;
    bool changed = false;            // something to draw again
    std::string address, name, outbox;
};

// Never freed: the worker may still be inside a request when the game exits.
Shared& State()
{
    static Shared* shared = new Shared;
    return *shared;
}

bool polling = false;

void Poll(int)
{
    Shared& s = State();
    std::vector<std::string> notices, warnings;
    bool changed = false, busy = false;
    {
#ifndef VIERFALL_NO_THREADS
        std::lock_guard<std::mutex> hold(s.lock);
#endif
        notices.swap(s.notices);
        warnings.swap(s.warnings);
        changed = s.changed;
        s.changed = false;
        busy = s.busy > 0;
    }
    for (const std::string& n : notices)
        std::cout << n << std::endl;
    for (const std::string& w : warnings)
        Warn(0, w.c_str());
    if (changed)
        glutPostRedisplay();
    polling = busy;
    if (busy)
        glutTimerFunc(100, Poll, 0);
}

void StartPolling()
{
    if (polling)
        return;
    polling = true;
    glutTimerFunc(100, Poll, 0);
}

#ifndef VIERFALL_NO_THREADS

const size_t kMaxAnswer = 256 * 1024;  // the most of an answer read

std::vector<std::string> Waiting(const std::string& outbox)
{
    std::vector<std::string> names = PlainFilesIn(outbox, kExt);
    std::sort(names.begin(), names.end());  // the oldest first: their names start with the time
    return names;
}

// One round: every game in the outbox, the oldest first, until the server cannot be
// reached. Called without the lock.
void SendRound(const std::string& to, const std::string& who, const std::string& outbox)
{
    Shared& s = State();
    for (const std::string& file : Waiting(outbox)) {
        std::string path = outbox + "/" + file;
        TextFile f = ReadTextFile(path, kMaxSent);
        if (f.what == TextFile::kAbsent)
            continue;  // sent by another game meanwhile
        if (f.what != TextFile::kRead || !Sendable(f.text)) {
            RemoveFile(path);
            RemoveFile(path + ".lock");
            std::lock_guard<std::mutex> hold(s.lock);
            s.warnings.push_back("the outbox's " + file + " is no game to send: it is removed");
            continue;
        }
        HttpAnswer a = HttpPost(to, GamePath(who), f.text);
        std::lock_guard<std::mutex> hold(s.lock);
        if (!a.reached || a.status >= 500 || a.status == 429 || a.status == 408) {
            std::string why = a.reached ? "it answered " + std::to_string(a.status) : a.problem;
            s.warnings.push_back("the game could not be sent to " + to + " (" + why + "): it waits in " + outbox +
                                 " and goes with the next");
            return;
        }
        RemoveFile(path);
        RemoveFile(path + ".lock");
        std::string notice = SentNotice(to, a.status, a.body.substr(0, kMaxAnswer));
        (a.status == 201 ? s.notices : s.warnings).push_back(notice);
    }
}

void Fetch(const std::string& from, const std::string& key)
{
    HttpAnswer a = HttpGet(from, TablePath(key));
    OnlineTable table;
    if (!a.reached) {
        table.state = OnlineTable::kNotReachable;
        table.why = from + " is not reachable: " + a.problem + ".";
    } else if (a.status == 404) {
        table.state = OnlineTable::kReady;  // no game of this table yet
    } else if (a.status != 200 || a.body.size() > kMaxAnswer || !ReadTable(a.body, table)) {
        table = OnlineTable{};
        table.state = OnlineTable::kNotReachable;
        table.why = from + " gave no table (it answered " + std::to_string(a.status) + ").";
    }
    Shared& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.tables[key] = table;
    s.changed = true;
}

void Work()
{
    Shared& s = State();
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        s.wake.wait(hold, [&] { return s.sendRound || !s.asked.empty(); });
        std::string to = s.address, who = s.name, outbox = s.outbox;
        if (s.sendRound) {
            s.sendRound = false;
            hold.unlock();
            SendRound(to, who, outbox);
            hold.lock();
        } else {
            std::string key = s.asked.front();
            s.asked.erase(s.asked.begin());
            hold.unlock();
            Fetch(to, key);
            hold.lock();
        }
        s.busy--;
        s.wake.notify_all();
    }
}

// As the process ends: the worker is given a moment to finish what it sends, so
// that the process's end never meets it half way; one that waits for a server that
// does not answer is left to it (its game stays in the outbox).
void LetWorkerFinish()
{
    Shared& s = State();
    std::unique_lock<std::mutex> hold(s.lock);
    s.wake.wait_for(hold, std::chrono::seconds(2), [&] { return s.busy == 0; });
}

// Hands the worker a job (started the first time).
void Give(bool send, const std::string& key)
{
    Shared& s = State();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.address = address;
        s.name = name;
        s.outbox = OutboxFolder();
        if (send)
            s.sendRound = true;
        else
            s.asked.push_back(key);
        s.busy++;
        if (!s.started) {
            s.started = true;
            std::thread(Work).detach();
        }
    }
    s.wake.notify_all();
    StartPolling();
}

#else

void LetWorkerFinish() {}

// The page has no threads: its client is not built, and nothing is sent.
void Give(bool, const std::string& key)
{
    if (key.empty())
        return;
    OnlineTable table;
    table.state = OnlineTable::kNotReachable;
    table.why = "The page does not reach a server.";
    State().tables[key] = table;
    State().changed = true;
    StartPolling();
}

#endif

// ---- the handlers

// After the closing line of a game: the recorder has written its end.
void Closing()
{
    const std::string& text = RecordedText();
    if (text == lastQueued || !Sendable(text))
        return;
    lastQueued = text;
    std::string problem = SendGame(text);
    if (!problem.empty())
        Warn(0, ("this game is not sent to " + address + ": " + problem).c_str());
    else if (exiting)
        LetWorkerFinish();  // what is not sent by then goes at the next start
}

// EndGame: the process ends after the closing line.
void Ending()
{
    exiting = true;
}

// Games that waited from before go now.
void Start()
{
    std::string outbox = OutboxFolder();
    if (!outbox.empty() && !PlainFilesIn(outbox, kExt).empty())
        Give(true, "");
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "online";
    c.on = OnlineSends;
    c.start = Start;
    c.ending = Ending;
    c.closing = Closing;
    return c;
}

}  // namespace

extern const Capability onlineCapability = MakeCapability();

void UseOnline(const std::string& a, const std::string& n, bool yes)
{
    address = a;
    name = n;
    agreed = yes;
}

bool OnlineSet()
{
    return !address.empty();
}

const std::string& OnlineAddress()
{
    return address;
}

bool OnlineSends()
{
#ifdef VIERFALL_NO_THREADS
    return false;  // without a thread of its own the network would hold the frames
#else
    return PLAY && !LEARN && !address.empty() && !name.empty() && agreed;
#endif
}

void AskOnlineTable(const std::string& key)
{
    if (!OnlineSet())
        return;
    {
        Shared& s = State();
#ifndef VIERFALL_NO_THREADS
        std::lock_guard<std::mutex> hold(s.lock);
#endif
        OnlineTable& t = s.tables[key];
        t.state = OnlineTable::kAsking;
        t.rows.clear();
    }
    Give(false, key);
}

OnlineTable OnlineTableOf(const std::string& key)
{
    Shared& s = State();
#ifndef VIERFALL_NO_THREADS
    std::lock_guard<std::mutex> hold(s.lock);
#endif
    auto it = s.tables.find(key);
    return it == s.tables.end() ? OnlineTable{} : it->second;
}

std::string OutboxFolder()
{
    std::string data = DataFolder();
    return data.empty() ? "" : data + "/outbox";
}

std::string SendGame(const std::string& replay)
{
    std::string problem = Keep(replay);
    if (problem.empty())
        Give(true, "");
    return problem;
}

namespace {

std::string Keep(const std::string& replay)
{
    std::string outbox = OutboxFolder();
    if (outbox.empty())
        return "there is no data folder to keep it in";
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%013lld", ms);
    return WriteTextFile(outbox + "/" + stamp + "-" + Hash(replay) + kExt, replay);
}

}  // namespace

std::vector<std::string> OnlineRows(const OnlineTable& table)
{
    std::vector<std::string> rows;
    for (const OnlineRow& r : table.rows)
        rows.push_back(std::to_string(r.rank) + "\t" + std::to_string(r.layers) + "\t" + std::to_string(r.level) +
                       "\t" + std::to_string(r.pieces) + "\t" + ClockText(static_cast<long>(r.millis)) + "\t" +
                       r.when + "\t" + r.name);
    return rows;
}

std::string GamePath(const std::string& who)
{
    return "/api/games?name=" + UrlText(who);
}

std::string TablePath(const std::string& key)
{
    return "/api/tables/" + UrlText(key) + "?top=" + std::to_string(kTop);
}

std::string SentNotice(const std::string& to, int status, const std::string& body)
{
    JsonValue v;
    bool json = ReadJson(body, v) && v.kind == JsonValue::kObject;
    if (status == 201) {
        long long rank = json ? v.Whole("rank", 1, 999999999, 0) : 0;
        return "Sent to " + to + (rank > 0 ? ": " + Ordinal(static_cast<int>(rank)) + " in its table" : "");
    }
    std::string why = json ? v.Text("error") : "";
    return to + " refused the game (" + std::to_string(status) + (why.empty() ? "" : ": " + Quoted(why)) + ")";
}

bool ReadTable(const std::string& body, OnlineTable& table)
{
    JsonValue v;
    if (!ReadJson(body, v) || v.kind != JsonValue::kObject || v["games"].kind != JsonValue::kArray)
        return false;
    table.rows.clear();
    for (const JsonValue& g : v["games"].items) {
        if (g.kind != JsonValue::kObject || table.rows.size() >= static_cast<size_t>(kTop))
            continue;
        OnlineRow r;
        r.rank = g.Whole("rank", 1, 999999999, 0);
        if (r.rank == 0)
            continue;
        r.name = Printable(g.Text("name").substr(0, 32));
        r.layers = g.Whole("layers", 0, 999999999, 0);
        r.level = g.Whole("level", 0, 999999999, 0);
        r.pieces = g.Whole("pieces", 0, 999999999, 0);
        r.millis = g.Whole("millis", 0, 99999999999LL, 0);
        r.when = Printable(g.Text("when").substr(0, 20));
        table.rows.push_back(r);
    }
    table.state = OnlineTable::kReady;
    return true;
}

bool OnlineWorking()
{
    Shared& s = State();
#ifndef VIERFALL_NO_THREADS
    std::lock_guard<std::mutex> hold(s.lock);
#endif
    return s.busy > 0;
}

void ClearOnline()
{
    address.clear();
    name.clear();
    agreed = false;
    lastQueued.clear();
}
