#pragma once

// The real vierfall-server as a process of the test's (or the benchmark's) own, on
// the loopback, and a real PostgreSQL started for it in a folder of its own by an
// unprivileged user: what the server's loopback tests and its benchmark share.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs argv, its standard output and error into log; its exit status (-1 when it
// cannot be run).
inline int RunCommand(const std::vector<std::string>& argv, const std::string& log)
{
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// vierfall-server with args, on a free port of 127.0.0.1; its output in log.
class ServerProcess {
public:
    ServerProcess(const std::string& binary, std::vector<std::string> args, const std::string& logPath)
        : log(logPath)
    {
        args.insert(args.begin(), {binary, "--port", "0"});
        size_t before = FileText(log).size();
        pid = fork();
        if (pid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Its line "listening on 127.0.0.1:PORT", or its end.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const std::string mark = "listening on 127.0.0.1:";
        while (std::chrono::steady_clock::now() < deadline) {
            std::string text = FileText(log).substr(before);
            size_t at = text.find(mark);
            if (at != std::string::npos && text.find(',', at) != std::string::npos) {
                port = std::atoi(text.c_str() + at + mark.size());
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~ServerProcess() { Stop(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    // The process ended by sig and waited for.
    void Stop(int sig)
    {
        if (pid <= 0)
            return;
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
    int port = 0;  // 0: it did not start (its log says why)
    std::string log;

private:
    pid_t pid = -1;
};

// A PostgreSQL cluster of its own in dir, run by an unprivileged user (nobody when
// the test runs as root, as in CI: PostgreSQL refuses to run as root), listening only
// on a socket in dir. Url() is "" when it could not be started; why says why.
class PostgresCluster {
public:
    explicit PostgresCluster(const std::string& folder) : dir(folder + "/pg")
    {
        std::string bin;
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            std::string b = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (access((b + "/initdb").c_str(), X_OK) == 0) {
                bin = b;
                break;
            }
        }
        if (bin.empty()) {
            why = "no PostgreSQL server installed (Debian's postgresql: /usr/lib/postgresql/*/bin/initdb)";
            return;
        }
        pgctl = bin + "/pg_ctl";
        std::vector<std::string> as;
        if (geteuid() == 0) {
            struct passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                why = "running as root and there is no user nobody to run PostgreSQL";
                return;
            }
            if (chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                why = "cannot give the test's folder to nobody";
                return;
            }
            as = {"runuser", "-u", "nobody", "--"};
        }
        std::string log = folder + "/pg.log";
        std::vector<std::string> init = as;
        init.insert(init.end(), {bin + "/initdb", "-D", dir, "-A", "trust", "-U", "vierfall", "--no-sync"});
        if (RunCommand(init, log) != 0) {
            why = "initdb failed: " + FileText(log);
            return;
        }
        std::string options = "-k " + folder + " -c listen_addresses= -c port=5432 -c fsync=on";
        std::vector<std::string> start = as;
        start.insert(start.end(), {pgctl, "-D", dir, "-o", options, "-l", folder + "/postgres.log", "-w", "start"});
        if (RunCommand(start, log) != 0) {
            why = "pg_ctl start failed: " + FileText(log) + FileText(folder + "/postgres.log");
            return;
        }
        stopAs = as;
        url = "postgresql:///postgres?host=" + folder + "&port=5432&user=vierfall";
    }
    ~PostgresCluster()
    {
        if (url.empty())
            return;
        std::vector<std::string> stop = stopAs;
        stop.insert(stop.end(), {pgctl, "-D", dir, "-m", "immediate", "-w", "stop"});
        RunCommand(stop, "/dev/null");
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    const std::string& Url() const { return url; }
    std::string why;

private:
    std::string dir;
    std::string pgctl;
    std::vector<std::string> stopAs;
    std::string url;
};
