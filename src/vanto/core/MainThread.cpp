/*
 * Carries work from any thread to the main one through a single process-wide queue. Posting
 * appends under a lock, and the taker receives the whole batch in posting order.
 */
#include "vanto/core/MainThread.h"

#include <mutex>
#include <thread>

#include "vanto/core/Engine.h"

namespace vanto {

namespace {

// Until Adopt runs, this default id matches no running thread, so IsMainThread is false
// everywhere.
std::thread::id g_mainThread;

struct TaskQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
};

TaskQueue& Queue() {
    static TaskQueue* q = new TaskQueue();  // outlives every engine: threads may post during exit
    return *q;
}

}  // namespace

void MainThread::Post(std::function<void()> task) {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

void MainThread::SendMessage(std::string objectName, std::string methodName, std::string text) {
    Post([o = std::move(objectName), m = std::move(methodName), t = std::move(text)] {
        // The engine is looked up when the task runs, not when it is posted; with none running,
        // the message is dropped.
        if (auto* e = Engine::Current()) e->DeliverMessage(o, m, t);
    });
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

void MainThread::Adopt() { g_mainThread = std::this_thread::get_id(); }

std::optional<std::deque<std::function<void()>>> MainThread::TakePosted() {
    std::optional<std::deque<std::function<void()>>> tasks;
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    // Swapping empties the queue in one step, so tasks can run without the lock and post again.
    if (!q.tasks.empty()) tasks.emplace().swap(q.tasks);
    return tasks;
}

void MainThread::DropPosted() {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    q.tasks.clear();
}

}  // namespace vanto
