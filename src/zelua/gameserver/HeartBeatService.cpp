/*
 * Runs a timer thread that measures, once per interval, the time since the last resetTimeout() and
 * then either sends a heartbeat or tells the Protocol that the connection is lost. The timer waits
 * on a condition variable, so stop() ends the wait at once.
 */
#include "zelua/gameserver/HeartBeatService.h"

#include <chrono>

#include "zelua/gameserver/GameServerClock.h"
#include "zelua/gameserver/GameServerLog.h"
#include "zelua/gameserver/Protocol.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::gameserver {

HeartBeatService::HeartBeatService(int64_t interval, Protocol* protocol)
    : interval(interval), protocol(protocol) {
    gameserver_log::Info(
        Logger::FormatText("trw;HeartBeatService;interval={0:G}", {static_cast<double>(interval) / 1000}));
}

HeartBeatService::~HeartBeatService() {
    stop();
    if (timer.joinable()) {
        if (timer.get_id() == std::this_thread::get_id())
            timer.detach();
        else
            timer.join();
    }
}

void HeartBeatService::start() {
    // The thread stays joinable after stop(), so a stopped service does not start again.
    if (interval < 1000 || timer.joinable()) return;
    timeout = 0;
    lastTime = GameServerClock::NowMs();
    timerRunning = true;
    timer = std::thread([this] { run(); });
}

void HeartBeatService::resetTimeout() {
    timeout = 0;
    lastTime = GameServerClock::NowMs();
}

void HeartBeatService::stop() {
    {
        // Set under the mutex, so the timer cannot miss the wake between testing the flag and
        // going to sleep.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    timerRunning = false;
    wake.notify_all();
}

void HeartBeatService::run() {
    std::unique_lock lock(mutex);
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    while (!stopping) {
        if (wake.wait_until(lock, next, [this] { return stopping; })) break;
        // Counted from the previous deadline, so the time spent in tick() does not add up as
        // drift.
        next += std::chrono::milliseconds(interval);
        // Unlocked during the tick, since a stop() reached from inside it takes the same mutex.
        lock.unlock();
        tick();
        lock.lock();
    }
}

void HeartBeatService::tick() {
    // With an interval of 5000 the limit is 15000: a silence of exactly 15000 still sends, 15001
    // disconnects.
    timeout = GameServerClock::NowMs() - lastTime;
    // A server that announced its interval and then misses several in a row is gone; waiting the full
    // limit would leave the game sending into a dead connection for minutes.
    if (timeout > silenceLimit())
        protocol->onDisconnect();
    else
        protocol->sendHeartbeat();
}

}  // namespace zelua::gameserver
