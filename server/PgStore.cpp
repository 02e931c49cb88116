/*
 * Keeps the games in one PostgreSQL table, through libpq. OpenPostgresStore opens the connections,
 * makes the table on the first and hands them all to a PgStore. Each method there runs one
 * statement through Query, which borrows a connection, waiting if none is free, and gives it back
 * before the result is read. Methods can therefore run on several threads at once, as many at a
 * time as there are connections. Rank and Top spell out the same order in SQL and must change
 * together, along with the index.
 */
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Store.h"

namespace {

// Adding relies on the UNIQUE id to notice a replay sent twice, and seq settles games that tie in
// everything else. These are two statements in one string, which PQexec takes but PQexecParams
// does not. IF NOT EXISTS lets every start run them again, but leaves an existing table as it is,
// so a new column here does not reach it.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS games (seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE, tbl TEXT NOT NULL,"
    " name TEXT NOT NULL, layers INTEGER NOT NULL, pieces INTEGER NOT NULL, level INTEGER NOT NULL,"
    " millis BIGINT NOT NULL, received BIGINT NOT NULL, replay TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS games_rank ON games (tbl, layers DESC, pieces DESC, received, seq)";

// A query's result, cleared when it goes.
class Result {
public:
    // Takes over r, which must not be cleared elsewhere. Copies are forbidden because both would
    // clear it.
    explicit Result(PGresult* r) : res(r) {}
    ~Result() { PQclear(res); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool Ok() const
    {
        // A null result counts as a fatal error in libpq, so it is simply not Ok.
        ExecStatusType s = PQresultStatus(res);
        return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
    }
    int Rows() const { return PQntuples(res); }
    std::string Text(int row, int column) const
    {
        return std::string(PQgetvalue(res, row, column), static_cast<size_t>(PQgetlength(res, row, column)));
    }
    // Throws on text that is not a number, a NULL's empty text included. The columns read with it
    // are counts or NOT NULL.
    long long Int(int row, int column) const { return std::stoll(Text(row, column)); }
    std::string Error() const { return PQresultErrorMessage(res); }
    // The rows an INSERT or UPDATE changed.
    std::string Changed() const { return PQcmdTuples(res); }

private:
    PGresult* res;
};

class PgStore : public Store {
public:
    // Both lists start out the same: free shrinks and grows as connections are lent, while all
    // stays whole for the destructor. No query may be running when the store is destroyed.
    explicit PgStore(std::vector<PGconn*> opened) : free(opened), all(opened) {}
    ~PgStore() override
    {
        for (PGconn* c : all)
            PQfinish(c);
    }

    bool Add(const StoredGame& g, bool* fresh, std::string* error) override
    {
        std::vector<std::string> v = {g.id,
                                      g.table,
                                      g.entry.name,
                                      std::to_string(g.entry.layers),
                                      std::to_string(g.entry.pieces),
                                      std::to_string(g.entry.level),
                                      std::to_string(g.entry.millis),
                                      std::to_string(g.entry.when),
                                      g.replay};
        // For an id already kept, DO NOTHING leaves the first row as it was, name and time
        // included. The statement still succeeds but changes "0" rows, so fresh is false and Add
        // returns true.
        Result r(Query("INSERT INTO games (id, tbl, name, layers, pieces, level, millis, received, replay)"
                       " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (id) DO NOTHING",
                       v));
        if (!r.Ok()) {
            *error = r.Error();
            return false;
        }
        *fresh = r.Changed() == "1";
        return true;
    }

    long long Rank(const std::string& id) override
    {
        // One more than the number of games ahead in the same table. As seq differs in every row,
        // no two games share a rank. An unknown id gives no row and so 0, as does a failed query.
        Result r(Query("SELECT 1 + (SELECT COUNT(*) FROM games o WHERE o.tbl = g.tbl AND (o.layers > g.layers OR"
                       " (o.layers = g.layers AND (o.pieces > g.pieces OR (o.pieces = g.pieces AND"
                       " (o.received < g.received OR (o.received = g.received AND o.seq < g.seq)))))))"
                       " FROM games g WHERE g.id = $1",
                       {id}));
        return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
    }

    std::vector<TableCount> Tables() override
    {
        std::vector<TableCount> out;
        Result r(Query("SELECT tbl, COUNT(*) FROM games GROUP BY tbl ORDER BY COUNT(*) DESC, tbl", {}));
        // A failed query gives an empty list, which the caller cannot tell from a store without
        // games.
        for (int i = 0; r.Ok() && i < r.Rows(); i++)
            out.push_back({r.Text(i, 0), r.Int(i, 1)});
        return out;
    }

    std::vector<StoredGame> Top(const std::string& table, int n) override
    {
        std::vector<StoredGame> out;
        // The order of Rank, written as a sort, so the first row has rank 1. The replay's text is
        // left out of the games returned.
        Result r(Query("SELECT id, name, layers, pieces, level, millis, received FROM games WHERE tbl = $1"
                       " ORDER BY layers DESC, pieces DESC, received, seq LIMIT $2",
                       {table, std::to_string(n)}));
        for (int i = 0; r.Ok() && i < r.Rows(); i++) {
            StoredGame g;
            g.id = r.Text(i, 0);
            g.table = table;
            g.entry.name = r.Text(i, 1);
            g.entry.layers = static_cast<int>(r.Int(i, 2));
            g.entry.pieces = static_cast<int>(r.Int(i, 3));
            g.entry.level = static_cast<int>(r.Int(i, 4));
            g.entry.millis = r.Int(i, 5);
            g.entry.when = r.Int(i, 6);
            out.push_back(g);
        }
        return out;
    }

    bool Replay(const std::string& id, std::string* text) override
    {
        Result r(Query("SELECT replay FROM games WHERE id = $1", {id}));
        // No such game and a failed query both return false and leave text untouched.
        if (!r.Ok() || r.Rows() != 1)
            return false;
        *text = r.Text(0, 0);
        return true;
    }

    bool Alive() override
    {
        Result r(Query("SELECT 1", {}));
        return r.Ok();
    }

private:
    // One query on a connection of the pool, its values bound as text; a connection
    // that has gone is made again once.
    PGresult* Query(const char* sql, const std::vector<std::string>& values)
    {
        PGconn* c = Take();
        std::vector<const char*> params;
        // These pointers lead into values, which must stay unchanged until the call returns.
        for (const std::string& v : values)
            params.push_back(v.c_str());
        PGresult* r = nullptr;
        // A second try comes only when the connection is lost: PQreset opens it again and the
        // statement is repeated. An error on a live connection, such as a bad statement, is
        // returned at once. Repeating the INSERT cannot store a game twice, since its id is
        // unique.
        for (int attempt = 0; attempt < 2; attempt++) {
            PQclear(r);
            r = PQexecParams(c, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
            if (PQstatus(c) == CONNECTION_OK)
                break;
            PQreset(c);
        }
        // A PGresult does not depend on its connection, so another thread may use c while the
        // caller still reads r.
        Give(c);
        return r;
    }
    PGconn* Take()
    {
        std::unique_lock<std::mutex> hold(lock);
        // Waits without a time limit. The condition is tested again on each waking, since another
        // thread may have taken the connection first.
        ready.wait(hold, [this] { return !free.empty(); });
        PGconn* c = free.back();
        free.pop_back();
        return c;
    }
    void Give(PGconn* c)
    {
        {
            // The inner block releases the lock before notify_one, so the thread it wakes does not
            // run straight into it.
            std::lock_guard<std::mutex> hold(lock);
            free.push_back(c);
        }
        ready.notify_one();
    }

    std::mutex lock;
    std::condition_variable ready;
    std::vector<PGconn*> free;
    std::vector<PGconn*> all;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, std::string* error)
{
    // Until the store is built, these connections belong to this function, and fail closes every
    // one of them. At least one must be asked for, as opened[0] makes the table.
    std::vector<PGconn*> opened;
    auto fail = [&](const std::string& why) {
        *error = why;
        for (PGconn* c : opened)
            PQfinish(c);
        return std::unique_ptr<Store>();
    };
    for (int i = 0; i < connections; i++) {
        PGconn* c = PQconnectdb(url.c_str());
        // Added before its status is checked, because libpq wants even a failed connection
        // finished, and fail does that. The message is copied into a string before then.
        opened.push_back(c);
        if (PQstatus(c) != CONNECTION_OK)
            return fail(std::string("the database cannot be reached: ") + PQerrorMessage(c));
    }
    Result r(PQexec(opened[0], kSchema));
    if (!r.Ok())
        return fail("the database's table cannot be made: " + r.Error());
    // From here the PgStore owns the connections and its destructor closes them.
    return std::unique_ptr<Store>(new PgStore(opened));
}
