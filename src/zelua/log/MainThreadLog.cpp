/*
 * Queues log lines under a mutex and writes them through Logger on the main thread. Enqueue posts
 * a Drain when none is pending, and Drain swaps the filled list out before writing, so producers
 * wait only for the swap.
 */
#include "zelua/log/MainThreadLog.h"

#include <mutex>

#include "vanto/core/Engine.h"
#include "zelua/log/Logger.h"

namespace zelua::log {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<log_info> logList;
    std::vector<log_info> tmpLogList;  // main thread only
    bool drainPosted = false;
};

Queue& Q() {
    static Queue* q = new Queue();  // worker threads may still log during exit
    return *q;
}

}  // namespace

void MainThreadLog::Enqueue(LOG_TYPE type, std::string msg) {
    auto& q = Q();
    bool post = false;
    {
        std::lock_guard lock(q.mutex);
        // Drain trades the two buffers and clear() keeps capacity, so this reserve runs for each
        // buffer's first use and not again.
        if (q.logList.capacity() == 0) q.logList.reserve(100);
        q.logList.push_back({type, std::move(msg)});
        // Three lines queued before a drain cause one post, not three.
        if (!q.drainPosted) {
            q.drainPosted = true;
            post = true;
        }
    }
    if (post) vanto::MainThread::Post(&MainThreadLog::Drain);
}

void MainThreadLog::Drain() {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.drainPosted = false;
        if (q.logList.empty()) return;
        q.tmpLogList.clear();
        q.tmpLogList.swap(q.logList);
    }
    // Written outside the lock so that a line logged while writing cannot deadlock.
    for (auto& info : q.tmpLogList) {
        if (info.type == LOG_TYPE::LOG_ERR)
            Logger::LogError(info.msg);
        else
            Logger::Log(info.msg);
    }
    q.tmpLogList.clear();
}

// Main thread only, since it touches tmpLogList. A Drain already posted still runs and finds
// nothing.
void MainThreadLog::Clear() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    q.logList.clear();
    q.tmpLogList.clear();
    q.drainPosted = false;
}

size_t MainThreadLog::PendingCount() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    return q.logList.size();
}

}  // namespace zelua::log
