/*
 * Keeps games in one SQLite file through a single connection shared by all threads. Writers queue
 * in Add, and one of them commits the whole queue as a transaction while the others wait; readers
 * run one statement at a time. Two mutexes split the work: queueLock guards the queue and the
 * writing flag, lock guards the connection. The queue's lock is released before the connection's
 * is taken, so games can keep queueing during a slow commit.
 */
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Store.h"

namespace {

// Run in order each time the store is opened, so every line must be harmless on a database that
// exists already. The index has the same order as the ranking in Top, which lets SQLite read the
// best games without sorting the table.
const char* const kSchema[] = {
    "PRAGMA journal_mode=WAL",
    // Committed means on the disk: a game answered 201 outlives the server and the machine.
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS games (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, tbl TEXT NOT NULL,"
    " name TEXT NOT NULL, layers INTEGER NOT NULL, pieces INTEGER NOT NULL, level INTEGER NOT NULL,"
    " millis INTEGER NOT NULL, received INTEGER NOT NULL, replay TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS games_rank ON games (tbl, layers DESC, pieces DESC, received, seq)",
};

// One statement, its values bound in order, finalized when it goes.
class Statement {
public:
    // A failed prepare is remembered in ok and leaves s null: binds then do nothing, Step gives
    // SQLITE_ERROR, and finalizing null is harmless. Callers therefore need to check Step alone.
    Statement(sqlite3* db, const char* sql) { ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Bind(const std::string& text)
    {
        // SQLite counts parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
        // SQLite copy the text, so the string need not outlive the call.
        ok = ok && sqlite3_bind_text(s, ++at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& Bind(long long value)
    {
        ok = ok && sqlite3_bind_int64(s, ++at, value) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return ok ? sqlite3_step(s) : SQLITE_ERROR; }
    long long Int(int column) { return sqlite3_column_int64(s, column); }
    std::string Text(int column)
    {
        // The text is fetched before its length, since the fetch may convert the value and change
        // the byte count. NULL becomes an empty string.
        const unsigned char* t = sqlite3_column_text(s, column);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                 : std::string();
    }

private:
    sqlite3_stmt* s = nullptr;
    int at = 0;
    bool ok = false;
};

class SqliteStore : public Store {
public:
    explicit SqliteStore(sqlite3* opened) : db(opened) {}
    ~SqliteStore() override { sqlite3_close(db); }

    // Games sent at once are committed together: the first to come writes every game
    // waiting then in one transaction, one sync to the disk for all of them, and each
    // is answered once that transaction is committed.
    bool Add(const StoredGame& g, bool* fresh, std::string* error) override
    {
        // Lives on this thread's stack while the queue and the batch point to it. That holds
        // because the loop below does not leave until done is set, after the writer's last use of
        // it.
        Pending me;
        me.game = &g;
        std::unique_lock<std::mutex> waiting(queueLock);
        queue.push_back(&me);
        while (!me.done) {
            // Someone else is writing: sleep, then look again. On waking, this game is either done
            // or still queued, and then this thread may become the next writer. If B and C arrive
            // while A commits, whichever wakes first writes both.
            if (writing) {
                committed.wait(waiting);
                continue;
            }
            writing = true;
            std::vector<Pending*> batch;
            // Takes the whole queue, this thread's own game included, and leaves an empty one for
            // those who come during the write.
            batch.swap(queue);
            waiting.unlock();
            Write(batch);
            waiting.lock();
            writing = false;
            // Set under queueLock, which the waiters hold when they test it, so no wake-up is
            // lost.
            for (Pending* p : batch)
                p->done = true;
            committed.notify_all();
        }
        *fresh = me.fresh;
        *error = me.error;
        return me.ok;
    }

    long long Rank(const std::string& id) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // One more than the number of games that beat this one, by the same order as Top. With two
        // better games the answer is 3. An unknown id gives no row at all, and so 0. As seq is
        // unique, no two games share a place.
        Statement s(db,
                    "SELECT 1 + (SELECT COUNT(*) FROM games o WHERE o.tbl = g.tbl AND (o.layers > g.layers OR"
                    " (o.layers = g.layers AND (o.pieces > g.pieces OR (o.pieces = g.pieces AND"
                    " (o.received < g.received OR (o.received = g.received AND o.seq < g.seq)))))))"
                    " FROM games g WHERE g.id = ?");
        s.Bind(id);
        return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
    }

    std::vector<TableCount> Tables() override
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<TableCount> out;
        Statement s(db, "SELECT tbl, COUNT(*) FROM games GROUP BY tbl ORDER BY COUNT(*) DESC, tbl");
        while (s.Step() == SQLITE_ROW)
            out.push_back({s.Text(0), s.Int(1)});
        return out;
    }

    std::vector<StoredGame> Top(const std::string& table, int n) override
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<StoredGame> out;
        Statement s(db,
                    "SELECT id, name, layers, pieces, level, millis, received FROM games WHERE tbl = ?"
                    " ORDER BY layers DESC, pieces DESC, received, seq LIMIT ?");
        // SQLite takes a negative LIMIT as no limit, so n should be zero or more.
        s.Bind(table).Bind(static_cast<long long>(n));
        while (s.Step() == SQLITE_ROW) {
            StoredGame g;
            g.id = s.Text(0);
            g.table = table;
            g.entry.name = s.Text(1);
            g.entry.layers = static_cast<int>(s.Int(2));
            g.entry.pieces = static_cast<int>(s.Int(3));
            g.entry.level = static_cast<int>(s.Int(4));
            g.entry.millis = s.Int(5);
            g.entry.when = s.Int(6);
            out.push_back(g);
        }
        return out;
    }

    bool Replay(const std::string& id, std::string* text) override
    {
        std::lock_guard<std::mutex> hold(lock);
        Statement s(db, "SELECT replay FROM games WHERE id = ?");
        s.Bind(id);
        if (s.Step() != SQLITE_ROW)
            return false;
        *text = s.Text(0);
        return true;
    }

    bool Alive() override
    {
        std::lock_guard<std::mutex> hold(lock);
        Statement s(db, "SELECT COUNT(*) FROM games");
        return s.Step() == SQLITE_ROW;
    }

private:
    // One caller's game and its outcome. The writer fills in the results without queueLock, and
    // the owner reads them only after done is set under it.
    struct Pending {
        const StoredGame* game = nullptr;
        bool done = false;
        bool ok = false;
        bool fresh = false;
        std::string error;
    };

    bool Exec(const char* sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // One transaction for the batch: every game in it, or none.
    void Write(const std::vector<Pending*>& batch)
    {
        // Held for the whole transaction, so a reader on this same connection cannot see games
        // that may yet be rolled back.
        std::lock_guard<std::mutex> hold(lock);
        // IMMEDIATE takes the write lock at the start, so a wait for another process happens here
        // and not halfway through the batch.
        bool ok = Exec("BEGIN IMMEDIATE");
        for (Pending* p : batch) {
            if (!ok)
                break;
            const StoredGame& g = *p->game;
            Statement s(db,
                        "INSERT INTO games (id, tbl, name, layers, pieces, level, millis, received, replay)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");
            s.Bind(g.id).Bind(g.table).Bind(g.entry.name).Bind(g.entry.layers).Bind(g.entry.pieces);
            s.Bind(g.entry.level).Bind(g.entry.millis).Bind(g.entry.when).Bind(g.replay);
            ok = s.Step() == SQLITE_DONE;
            // A conflict on id inserts nothing and changes 0 rows, yet the step still succeeds. Of
            // two equal games in one batch, the first is fresh and the second is not.
            p->fresh = ok && sqlite3_changes(db) == 1;
        }
        ok = ok && Exec("COMMIT");
        // Read before the ROLLBACK, which would replace the connection's last error message.
        std::string why = ok ? "" : sqlite3_errmsg(db);
        if (!ok)
            Exec("ROLLBACK");
        // The batch shares one outcome: if one insert or the commit fails, each waiting caller
        // gets the same reason.
        for (Pending* p : batch) {
            p->ok = ok;
            p->error = why;
        }
    }

    sqlite3* db;
    std::mutex lock;  // one connection, one statement at a time
    std::mutex queueLock;
    std::condition_variable committed;
    std::vector<Pending*> queue;  // games waiting for the next transaction
    bool writing = false;         // a transaction is being written
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& dir, std::string* error)
{
    std::string path = dir + "/games.sqlite";
    sqlite3* db = nullptr;
    // SQLite usually hands back a connection even when opening fails. It holds the error message
    // and must still be closed, and closing null does nothing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5000 ms for another process's lock before a statement fails as busy. Set before
    // the schema runs, since that may have to wait too.
    sqlite3_busy_timeout(db, 5000);
    for (const char* sql : kSchema) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            *error = path + ": " + (message ? message : "cannot be set up");
            // The message is SQLite's own allocation and needs sqlite3_free, after its text has
            // been copied into *error.
            sqlite3_free(message);
            sqlite3_close(db);
            return nullptr;
        }
    }
    return std::unique_ptr<Store>(new SqliteStore(db));
}
