/*
 * Runs one search job at a time, on a worker thread or, where there is none, in the caller of Ask.
 * Ask leaves the job under the lock and wakes Loop, which takes it, searches with the lock
 * released and stores an answer that Take or Wait hands out once. The flags, job and answer are
 * shared under that lock; stop is atomic because the search is given it while the lock is free.
 */
#include "SearchWorker.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

void AnswerJob(std::unique_ptr<Autoplayer>& player, const SearchJob& job, const SearchLimits& limits, SearchAnswer& out)
{
    auto begin = std::chrono::steady_clock::now();
    out = SearchAnswer();
    out.serial = job.serial;
    // The one place where the search meets a failed allocation: the autoplayer may be
    // left half-built, so it is dropped and made anew for the next job.
    try {
        if (!player || !std::equal(job.dim, job.dim + 4, player->Size()))
            player.reset(new Autoplayer(job.dim));
        player->SetLimits(limits);
        player->SetLookahead(1);
        // found stays 0 from the reset above unless there is a pile, SetGrid accepts it and Choose
        // returns 1.
        if (job.pile && player->SetGrid(*job.pile))
            out.found = player->Choose(job.piece, job.hasNext ? &job.next : nullptr, out.plan) == 1;
    } catch (const std::bad_alloc&) {
        player.reset();
        out.found = 0;
        out.plan = Plan();
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    out.millis = took.count();
}

SearchWorker::SearchWorker(int millis, size_t bytes) : millis(millis), bytes(bytes)
{
#ifndef VIERFALL_NO_THREADS
    try {
        thread = std::thread(&SearchWorker::Loop, this);
        threaded = true;
    } catch (const std::system_error&) {
        threaded = false;  // no thread to be had: Ask answers in the caller
    }
#endif
}

SearchWorker::~SearchWorker()
{
    Stop();
}

void SearchWorker::Ask(SearchJob next)
{
    std::unique_lock<std::mutex> hold(lock);
    if (quit)
        return;
    // An answer not yet taken belongs to an older question from here on.
    ready = false;
    if (!threaded) {
        hold.unlock();
        SearchLimits limits;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        limits.bytes = bytes;
        SearchAnswer a;
        AnswerJob(player, next, limits, a);
        hold.lock();
        answer = std::move(a);
        ready = true;
        return;
    }
    job = std::move(next);
    pending = true;
    // Set under the lock, as Loop clears it under the lock while taking a job, so that clearing
    // cannot wipe out a stop meant for the search already begun.
    stop.store(1);
    wake.notify_one();
}

int SearchWorker::Take(SearchAnswer& out)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!ready)
        return 0;
    out = std::move(answer);
    ready = false;
    return 1;
}

int SearchWorker::Wait(SearchAnswer& out, int ms)
{
    std::unique_lock<std::mutex> hold(lock);
    // Stop ends the wait too, so ready decides below: an answer stored before the stop is still
    // handed out.
    answered.wait_for(hold, std::chrono::milliseconds(ms), [this] { return ready || quit; });
    if (!ready)
        return 0;
    out = std::move(answer);
    ready = false;
    return 1;
}

int SearchWorker::Busy()
{
    std::lock_guard<std::mutex> hold(lock);
    return pending || running;
}

int SearchWorker::Searching()
{
    std::lock_guard<std::mutex> hold(lock);
    return running;
}

void SearchWorker::Stop()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        quit = true;
        pending = false;
        stop.store(1);
    }
    wake.notify_all();
    answered.notify_all();
#ifndef VIERFALL_NO_THREADS
    // A second call finds the thread already joined; joining again would throw.
    if (thread.joinable())
        thread.join();
#endif
}

void SearchWorker::Loop()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        wake.wait(hold, [this] { return quit || pending; });
        if (quit)
            return;
        SearchJob mine = std::move(job);
        pending = false;
        running = true;
        stop.store(0);
        hold.unlock();
        SearchLimits limits;
        limits.stop = &stop;
        // Counted from the job's start, not from Ask: with millis 200, a job that waited 50 ms
        // still gets its 200.
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        limits.bytes = bytes;
        SearchAnswer a;
        AnswerJob(player, mine, limits, a);
        hold.lock();
        running = false;
        // pending set again means a newer question came during the search: this answer is dropped
        // and the next wait returns at once.
        if (!pending && !quit) {
            answer = std::move(a);
            ready = true;
            answered.notify_all();
        }
    }
}
