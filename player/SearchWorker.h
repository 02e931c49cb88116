#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Autoplayer.h"

// One question for the search, all of it plain copies: the board size, the pile as
// BitBoard layers (never changed once asked: the game makes a new copy when its pile
// changes), the piece where it is and the piece dealt after it.
struct SearchJob {
    int dim[4] = {0, 0, 0, 0};
    std::shared_ptr<const std::vector<uint64_t>> pile;
    PieceCopy piece;
    int hasNext = 0;
    PieceCopy next;
    long serial = 0;  // given by the asker, handed back with the answer
};

struct SearchAnswer {
    long serial = 0;
    int found = 0;  // 1: plan holds the choice; 0: none (no place, out of memory, stopped)
    Plan plan;
    double millis = 0;  // how long the search took
};

// Answers one job with a fresh or kept autoplayer (player, made anew for another board
// size), within limits: the choice with the look ahead, as the game's autoplayer makes
// it. Memory that cannot be had gives up on the job: found 0, and player is dropped.
void AnswerJob(std::unique_ptr<Autoplayer>& player, const SearchJob& job, const SearchLimits& limits, SearchAnswer& out);

// The search on a thread of its own. The game asks and polls and never waits; a new
// question stops the search of the one before. Without threads (built with
// VIERFALL_NO_THREADS, e.g. for a browser) Ask answers at once in the caller, within
// the same time.
class SearchWorker {
public:
    // millis: the time one job may take (then the best place so far); bytes: the
    // bit sets one job may take.
    SearchWorker(int millis, size_t bytes);
    // Stops the search and joins the thread.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Replaces the job not yet begun, if any, and stops the one running.
    void Ask(SearchJob job);
    // 1 and out filled when an answer has come since the last Take (only the answer of
    // the latest job: one that a newer question overtook is dropped).
    int Take(SearchAnswer& out);
    // Waits up to millis for the answer to the latest job; 1 and out filled when it came.
    int Wait(SearchAnswer& out, int millis);
    // Stops the search and joins the thread; Ask does nothing afterwards. Idempotent.
    void Stop();
    // 1 while a job is asked and not yet answered.
    int Busy();
    // 1 while the thread is at work on a job (begun, not yet answered or stopped).
    int Searching();

private:
    void Loop();

    int millis;
    size_t bytes;
    std::unique_ptr<Autoplayer> player;  // the worker's own
    std::atomic<int> stop{0};
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable answered;
    bool quit = false;
    bool pending = false;  // job waits to begin
    bool running = false;
    bool ready = false;  // answer waits to be taken
    bool threaded = false;  // the thread runs (else Ask answers in the caller)
    SearchJob job;
    SearchAnswer answer;
#ifndef VIERFALL_NO_THREADS
    std::thread thread;
#endif
};
