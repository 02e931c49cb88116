#pragma once

#include <string>
#include <vector>

// The online table of the best games: under -PLAY, with a server's address in the
// settings (online = <address>) and the player's yes, each game's replay is sent to
// that server (vierfall-server) when the game ends, under the player's name from the
// settings, never the login. The network is a thread's of its own: no frame ever
// waits for it. A game that cannot be sent waits in the outbox (the data folder's
// outbox/) and goes with the next. Best games asks the server for its top 10.

// The settings in force: the server's address ("" for none), the name, and whether
// the player said yes to sending.
void UseOnline(const std::string& address, const std::string& name, bool agreed);
// An address is set (whatever the player answered).
bool OnlineSet();
const std::string& OnlineAddress();
// Games are sent: under -PLAY, an address, a name and the player's yes.
bool OnlineSends();

// One game of the server's table.
struct OnlineRow {
    long long rank = 0;
    std::string name;
    long long layers = 0, level = 0, pieces = 0, millis = 0;
    std::string when;  // as the server writes it
};
struct OnlineTable {
    enum State { kNone, kAsking, kReady, kNotReachable } state = kNone;
    std::vector<OnlineRow> rows;
    std::string why;  // kNotReachable: in words
};
// The top 10 of table key (the table of the best games' KeyText) asked of the server,
// without waiting: the window is drawn again when the answer comes.
void AskOnlineTable(const std::string& key);
// What has come of that so far.
OnlineTable OnlineTableOf(const std::string& key);

// The folder of the games still to send: the data folder's outbox/, "" when there is
// no data folder.
std::string OutboxFolder();
// The replay text is kept in the outbox; the worker sends it and everything else
// waiting there. "" or why it could not be kept.
std::string SendGame(const std::string& replay);

// The table's rows as the page of Best games shows them, and its notes.
std::vector<std::string> OnlineRows(const OnlineTable& table);

// The server's words for the tests: the path and the query of a game sent, and the
// answers read.
std::string GamePath(const std::string& name);
std::string TablePath(const std::string& key);
// 201's answer: "" or the notice ("Sent to A: 3rd in its table"); else the warning.
std::string SentNotice(const std::string& address, int status, const std::string& body);
bool ReadTable(const std::string& body, OnlineTable& table);

// The worker has jobs not yet answered (for the tests, which wait for it).
bool OnlineWorking();

// Back to the start, for the tests.
void ClearOnline();
