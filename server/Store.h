#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Scores.h"

// Where the server keeps its games: behind this one interface, SQLite (a file in the
// data folder, the default) or PostgreSQL (several servers sharing one database).
// Every query binds its values; none is ever written into the text of SQL.

struct StoredGame {
    std::string id;        // the replay's SHA-256, in hex: the same replay is the same game
    std::string table;     // KeyText of its configuration
    ScoreEntry entry;      // its figures; when is the second the server took it
    std::string replay;    // the replay's text
};

struct TableCount {
    std::string table;
    long long games = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // Keeps game unless a game of its id is kept already (*fresh false then); true once
    // it is committed, false with the reason in *error.
    virtual bool Add(const StoredGame& game, bool* fresh, std::string* error) = 0;
    // The place of the game of id in its table, 1 for the best; 0 when there is none.
    virtual long long Rank(const std::string& id) = 0;
    virtual std::vector<TableCount> Tables() = 0;
    // The best n games of table, best first, ranked as the game's own table ranks them
    // (more layers, then more pieces, then the earlier game); replays left out.
    virtual std::vector<StoredGame> Top(const std::string& table, int n) = 0;
    // The replay of the game of id; false when there is none.
    virtual bool Replay(const std::string& id, std::string* text) = 0;
    // The store answers (a query goes through); for the server's health.
    virtual bool Alive() = 0;
};

// The store of a data folder (SQLite, "games.sqlite" in dir) or of a PostgreSQL URL
// ("postgresql://..."); null with the reason in *error when it cannot be opened.
std::unique_ptr<Store> OpenSqliteStore(const std::string& dir, std::string* error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, std::string* error);
