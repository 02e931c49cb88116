// vierfall-server: the online tables of the best games. Each game sent in is played
// again on the game's own model and kept only when it is true; see the README's
// "Online tables" for the options, the API and what the game sends.

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "Api.h"
#include "Files.h"
#include "Store.h"
#include "Verify.h"

namespace {

// An option not given keeps the default here. An empty db selects SQLite, an empty data is filled
// in by main, and an empty web leaves /play/ unserved.
struct Config {
    std::string data;
    std::string db;
    std::string listen = "127.0.0.1";
    int port = 8462;
    int threads = 8;
    double rate = 30;  // games sent a minute from one address
    std::string origin = "*";
    std::string web;
};

const char kUsage[] =
    "Usage: vierfall-server [option ...]\n"
    "  --data DIR       keep the games in DIR/games.sqlite (default: the game's data folder's vierfall-server)\n"
    "  --db URL         keep them in PostgreSQL instead: postgresql://user@host/database\n"
    "  --listen ADDR    the address to listen on (default 127.0.0.1; 0.0.0.0 for every one)\n"
    "  --port N         the port (default 8462; 0: a free one, said on standard output)\n"
    "  --threads N      the requests served at once (default 8)\n"
    "  --rate N         games taken a minute from one address, 0 for no limit (default 30)\n"
    "  --origin ORIGIN  the pages allowed to call the API from a browser (default *)\n"
    "  --web DIR        the game's page (make web's folder), served at /play/\n"
    "vierfall-server --verify FILE ...: plays each replay again as the server would, says\n"
    "  what it finds and how long it took; status 0 when every one is a true game\n";

// Only ever lowers *ok, so one failure survives later calls. Empty text, trailing characters
// ("80x") and values out of range all fail. A number too large for long is clamped by strtol, and
// the range check then refuses it. The value returned means nothing once *ok is false.
int Number(const char* text, int min, int max, bool* ok)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < min || v > max)
        *ok = false;
    return static_cast<int>(v);
}

// Takes the options in pairs of name and value and stops at the first mistake, printing the usage
// to standard error. --help is looked for before the value is required, so it works as the last
// argument, and it ends the process with status 0.
bool ReadConfig(int argc, char** argv, Config& c)
{
    bool ok = true;
    for (int i = 1; i < argc && ok; i++) {
        std::string o = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (o == "--help" || o == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (!value) {
            ok = false;
            break;
        }
        i++;
        if (o == "--data")
            c.data = value;
        else if (o == "--db")
            c.db = value;
        else if (o == "--listen")
            c.listen = value;
        else if (o == "--port")
            c.port = Number(value, 0, 65535, &ok);
        else if (o == "--threads")
            c.threads = Number(value, 1, 1024, &ok);
        else if (o == "--rate")
            c.rate = Number(value, 0, 1000000, &ok);
        else if (o == "--origin")
            c.origin = value;
        else if (o == "--web")
            c.web = value;
        else
            ok = false;
    }
    if (!ok)
        std::cerr << kUsage;
    return ok;
}

// The steady clock does not jump when the system's time is set, so the rate limits measure real
// elapsed time. The value has no meaning as a date.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A request as the log has it: nothing of it unescaped, nothing long.
std::string Logged(const std::string& text)
{
    // The cut comes before Printable, so a huge path costs no more than its first 200 bytes.
    return Printable(text.substr(0, 200));
}

// A signal handler is given nothing but the signal's number, so the server to stop has to be
// reachable from here. It is null until main has bound the port.
httplib::Server* running = nullptr;

extern "C" void Stop(int)
{
    if (running)
        running->stop();
}

}  // namespace

// --verify: each file's verdict, its figures and the time the verification took.
int VerifyFiles(int argc, char** argv)
{
    // A bad file is counted and the loop goes on, so each file named gets its line of output; a
    // single bad one is enough for status 1.
    int bad = 0;
    for (int i = 2; i < argc; i++) {
        TextFile file = ReadTextFile(argv[i], kMaxSubmission);
        std::string text = file.text;
        // Empty means the file was read. An absent file gets fixed words, and any other outcome
        // brings its own description.
        std::string problem = file.what == TextFile::kRead ? "" : file.what == TextFile::kAbsent ? "no such file" : file.problem;
        if (problem.empty() && text.size() > kMaxSubmission)
            problem = "larger than a replay sent may be (1 MiB)";
        if (!problem.empty()) {
            std::cout << Logged(argv[i]) << ": " << problem << std::endl;
            bad++;
            continue;
        }
        // The clock starts after the file is read, so the figure printed is the verification
        // alone, without the disk.
        auto start = std::chrono::steady_clock::now();
        Verdict v = VerifyReplay(text);
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (v.ok)
            std::cout << Logged(argv[i]) << ": a true game of " << KeyText(v.entry.key) << ": " << v.entry.layers
                      << " layers, " << v.entry.pieces << " pieces, level " << v.entry.level << ", " << v.entry.millis
                      << " ms; " << v.events << " events in " << static_cast<long long>(us) << " us" << std::endl;
        else
            std::cout << Logged(argv[i]) << ": " << v.reason << std::endl;
        bad += v.ok ? 0 : 1;
    }
    return bad ? 1 : 0;
}

int main(int argc, char** argv)
{
    // Recognized only as the first argument. Further on, ReadConfig would take it for an unknown
    // option and refuse it.
    if (argc > 1 && std::strcmp(argv[1], "--verify") == 0)
        return VerifyFiles(argc, argv);
    Config c;
    // Status 2 is for a command line that cannot be used, 1 for a store, page folder or port that
    // fails.
    if (!ReadConfig(argc, argv, c))
        return 2;
    std::string problem;
    std::unique_ptr<Store> store;
    if (!c.db.empty()) {
        // 13 and 11 are the lengths of the two prefixes, so compare looks at the start of the URL
        // alone.
        if (c.db.compare(0, 13, "postgresql://") != 0 && c.db.compare(0, 11, "postgres://") != 0) {
            std::cerr << "vierfall-server: --db takes a postgresql:// URL" << std::endl;
            return 2;
        }
        // As many connections are asked for as there are threads serving requests.
        store = OpenPostgresStore(c.db, c.threads, &problem);
    } else {
        // The name is made by appending to the game's folder, not by going inside it: "X" gives
        // "X-server". With no data folder known, a folder relative to the current directory is
        // used.
        if (c.data.empty()) {
            std::string data = DataFolder();
            c.data = data.empty() ? "vierfall-server" : data + "-server";
        }
        problem = MakeFolders(c.data);
        // When the folder cannot be made the store stays null with problem set, so both kinds of
        // failure reach the same exit below.
        if (problem.empty())
            store = OpenSqliteStore(c.data, &problem);
    }
    if (!store) {
        std::cerr << "vierfall-server: " << problem << std::endl;
        return 1;
    }

    httplib::Server server;
    int threads = c.threads;
    // httplib calls this when it starts listening, and owns and deletes the queue it gets.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // httplib answers a larger body with 413 itself, before PostGame is called.
    server.set_payload_max_length(kMaxSubmission);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_max_count(100);
    server.set_default_headers({{"Access-Control-Allow-Origin", c.origin},
                                {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                                {"Access-Control-Allow-Headers", "Content-Type"},
                                {"X-Content-Type-Options", "nosniff"}});
    // Posts and reads are counted apart, so looking at tables does not use up the games an address
    // may send. With the default of 30, reads get 600 a minute; a rate of 0 stays 0 for both.
    RateLimit posts(c.rate);
    RateLimit reads(c.rate * 20);
    // Runs before routing, so it also covers the page's files under /play and unknown paths.
    // Unhandled lets the request go on to its route. Every method but POST counts as a read,
    // preflight OPTIONS included.
    server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        bool post = req.method == "POST";
        if ((post ? posts : reads).Allow(req.remote_addr, Seconds()))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_header("Retry-After", "60");
        res.set_content("{\"error\":\"too many requests from this address: wait a minute\"}\n", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    auto send = [](httplib::Response& res, const Answer& a) {
        res.status = a.status;
        res.set_content(a.body, a.type.c_str());
    };
    Store& s = *store;
    // The name's presence is passed beside its value because get_param_value gives an empty string
    // for a missing parameter as well as for an empty one. The time of receipt is the server's,
    // not one the game states.
    server.Post("/api/games", [&](const httplib::Request& req, httplib::Response& res) {
        send(res, PostGame(s, req.get_param_value("name"), req.has_param("name"), req.body,
                           static_cast<long long>(std::time(nullptr))));
    });
    server.Get("/api/tables", [&](const httplib::Request&, httplib::Response& res) { send(res, GetTables(s)); });
    // The pattern takes slashes too, so everything after /api/tables/ is the table's name; the id
    // in /api/games/ below is a single path segment.
    server.Get("/api/tables/(.+)", [&](const httplib::Request& req, httplib::Response& res) {
        send(res, GetTable(s, req.matches[1], req.get_param_value("top"), req.has_param("top")));
    });
    server.Get("/api/games/([^/]+)", [&](const httplib::Request& req, httplib::Response& res) {
        send(res, GetReplay(s, req.matches[1]));
    });
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        send(res, GetPage(s, c.web.empty() ? "" : "/play/"));
    });
    // Answers a browser's preflight for any path. The default headers set above carry the
    // permissions, so no body is needed.
    server.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    if (!c.web.empty() && !server.set_mount_point("/play", c.web)) {
        std::cerr << "vierfall-server: --web " << c.web << ": not a folder" << std::endl;
        return 1;
    }
    // Called for error statuses, those of the handlers included. An answer that has a body
    // already, such as the 429 above, is left alone; a bare 404 becomes {"error":"404"}.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content("{\"error\":\"" + std::to_string(res.status) + "\"}\n", "application/json");
    });
    // The logger runs on the worker threads. The line is built before the lock is taken and
    // written whole under it, so lines do not mix.
    std::mutex logLock;
    server.set_logger([&logLock](const httplib::Request& req, const httplib::Response& res) {
        std::string line = Logged(req.remote_addr) + " " + Logged(req.method) + " " + Logged(req.path) + " " +
                           std::to_string(res.status) + "\n";
        std::lock_guard<std::mutex> hold(logLock);
        std::cout << line << std::flush;
    });

    int port = c.port;
    // Both ways of binding end in a port number or -1. The actual port is kept apart from c.port
    // because with port 0 it is known only after binding.
    if (port == 0)
        port = server.bind_to_any_port(c.listen);
    else if (!server.bind_to_port(c.listen, port))
        port = -1;
    if (port < 0) {
        std::cerr << "vierfall-server: cannot listen on " << c.listen << " port " << c.port << std::endl;
        return 1;
    }
    // Set before the handlers are installed, so a signal that reaches Stop finds the server.
    running = &server;
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // whole process; ignored, it is just a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "vierfall-server: listening on " << c.listen << ":" << port << ", games in "
              << (c.db.empty() ? c.data + "/games.sqlite" : std::string("PostgreSQL")) << std::endl;
    // Blocks here until Stop is called or listening fails. The store, the limits and the log lock
    // are main's locals, used by the handlers by reference, so main must not return earlier.
    bool served = server.listen_after_bind();
    std::cout << "vierfall-server: stopped" << std::endl;
    return served ? 0 : 1;
}
