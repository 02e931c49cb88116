// The online tables' server under load: 50 clients on the loopback each send 20
// recorded games (each client's copy of a game is a replay of its own, its -RECORD
// path changed), once with SQLite and once with PostgreSQL; the games verified and
// kept a second, the 50th and 99th percentile of the answer time, and the processor
// time of one verification per 1,000 events. Prints Markdown rows.
//   bench_server SERVER GAMES_FOLDER

#include <dirent.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixtures.h"
#include "ServerProcess.h"
#include "Verify.h"

namespace {

const int kClients = 50;

// Processor time used so far by this process, summed over its threads. Time spent waiting doesn't
// count, unlike on the steady clock that Run measures with.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The result that Run hands to Rows. A Load left at its defaults has ok false, which Rows prints
// as not measured.
struct Load {
    bool ok = false;
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    int refused = 0;
};

// Starts one server, lets kClients threads post the whole list of games side by side, and boils
// their times down to a Load. It needs at least one game, since the percentiles index into the
// list of times; main makes sure of 20.
Load Run(const std::string& server, const std::vector<std::string>& args, const std::vector<std::string>& games,
         const std::string& log)
{
    Load out;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--rate", "0", "--threads", "16"});
    ServerProcess s(server, all, log);
    if (!s.port) {
        std::cerr << "bench_server: the server did not start: " << FileText(log) << std::endl;
        return out;
    }
    // Guards times. A client gathers its times in a vector of its own and takes the lock once at
    // the end, so waiting for it never enters an answer time.
    std::mutex lock;
    std::vector<double> times;
    std::atomic<int> refused{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; k++)
        clients.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", s.port);
            c.set_read_timeout(60);
            std::vector<double> mine;
            for (size_t g = 0; g < games.size(); g++) {
                // Client 3 sends its game 7 as client3-7.replay, so no two posts of a run carry
                // the same name. The copy is made before t0 and stays out of the answer time.
                std::string replay = Renamed(games[g], "client" + std::to_string(k) + "-" + std::to_string(g) + ".replay");
                auto t0 = std::chrono::steady_clock::now();
                httplib::Result r = c.Post("/api/games?name=bench", replay, "text/plain");
                mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                // r is empty when no answer came, so it is tested before its status is read. The
                // time of such a post is already in mine and counts in the percentiles.
                if (!r || r->status != 201)
                    refused++;
            }
            std::lock_guard<std::mutex> hold(lock);
            times.insert(times.end(), mine.begin(), mine.end());
        });
    for (std::thread& t : clients)
        t.join();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(times.begin(), times.end());
    out.ok = true;
    out.refused = refused;
    // times has one entry a post, refused or not: 50 clients with 20 games make 1,000. With 10
    // refused in 5 seconds this gives 990 / 5 = 198.
    out.perSecond = static_cast<double>(times.size() - static_cast<size_t>(out.refused)) / wall;
    out.p50 = times[times.size() / 2];
    // Of 1,000 sorted times the median is the one at index 500 and this one is at index 990.
    out.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    return out;
}

void Rows(const char* store, const Load& l)
{
    if (!l.ok) {
        std::printf("| Server, %s: not measured (see above) | |\n", store);
        return;
    }
    std::printf("| Server, %s: games verified and kept a second (%d clients x 20 games, loopback) | %.0f |\n", store,
                kClients, l.perSecond);
    std::printf("| Server, %s: answer time, 50th / 99th percentile | %.1f ms / %.1f ms |\n", store, l.p50, l.p99);
    if (l.refused)
        std::printf("| Server, %s: games not answered 201 | %d |\n", store, l.refused);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bench_server SERVER GAMES_FOLDER" << std::endl;
        return 2;
    }
    std::vector<std::string> games;
    std::vector<std::string> names;
    // A folder that can't be opened leaves names empty, which ends in the message about 20 games
    // below.
    if (DIR* d = opendir(argv[2])) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".replay") != std::string::npos)
                names.push_back(std::string(argv[2]) + "/" + e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting makes the choice of the first 20 true games repeatable.
    std::sort(names.begin(), names.end());
    long long events = 0;
    for (const std::string& n : names) {
        std::string text = FileText(n);
        Verdict v = VerifyReplay(text);
        if (!v.ok) {
            std::cerr << "bench_server: " << n << " is not a true game: " << v.reason << std::endl;
            continue;
        }
        games.push_back(text);
        events += v.events;
        if (games.size() == 20)
            break;
    }
    if (games.size() < 20) {
        std::cerr << "bench_server: 20 recorded games wanted in " << argv[2] << ", " << games.size() << " found"
                  << std::endl;
        return 1;
    }

    // One verification, the model's work alone, repeated for a second or more.
    int rounds = 0;
    double cpu0 = CpuSeconds();
    // Only whole passes are made, so the work done is exactly events * rounds.
    do {
        for (const std::string& g : games)
            VerifyReplay(g);
        rounds++;
    } while (CpuSeconds() - cpu0 < 1.0);
    // Seconds to milliseconds, then per event, then per 1,000 events: 1.2 s over 3 rounds of
    // 20,000 events is 1,200 / 60,000 * 1,000 = 20 ms.
    double perThousand = (CpuSeconds() - cpu0) * 1000.0 / (static_cast<double>(events) * rounds) * 1000.0;

    TempFolder folder;
    Load sqlite = Run(argv[1], {"--data", folder.path + "/data"}, games, folder.path + "/sqlite.log");
    // Keeps ok false when there is no cluster, so the PostgreSQL row still appears, as not
    // measured. The exit status depends on SQLite alone.
    Load postgres;
    {
        PostgresCluster cluster(folder.path);
        if (cluster.Url().empty())
            std::cerr << "bench_server: no PostgreSQL: " << cluster.why << std::endl;
        else
            postgres = Run(argv[1], {"--db", cluster.Url()}, games, folder.path + "/postgres.log");
    }

    std::printf("| Measurement | Value |\n|---|---|\n");
    Rows("SQLite", sqlite);
    Rows("PostgreSQL", postgres);
    std::printf("| Verification of a game sent in: processor time per 1,000 events (%lld events in %zu games) | %.2f ms |\n",
                events, games.size(), perThousand);
    return sqlite.ok ? 0 : 1;
}
