#pragma once

#include <string>

// The one unit that speaks HTTP (cpp-httplib's client), for the online table's worker
// thread: every call waits for its answer, bounded by its time-outs, so it is never
// made on the game's own thread.
struct HttpAnswer {
    bool reached = false;  // an answer came (of any status)
    int status = 0;
    std::string body;
    std::string problem;   // not reached: why, in words ("nothing answers there")
};

// address: "http://host:port" or "https://host" (a bare "host:port" is http).
HttpAnswer HttpPost(const std::string& address, const std::string& path, const std::string& body);
HttpAnswer HttpGet(const std::string& address, const std::string& path);
