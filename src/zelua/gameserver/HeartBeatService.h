#pragma once
// Heartbeats of the game-server client: a timer thread sends one per interval and ends the connection
// after a few intervals without a processed heartbeat or data package (never later than nTimeout ms).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zelua::gameserver {

class Protocol;

class HeartBeatService {
  public:
    static constexpr int64_t nTimeout = 300000;
    // Heartbeat intervals of silence after which the connection counts as lost.
    static constexpr int64_t kMissedIntervals = 3;
    // The silence that ends the connection for this interval.
    int64_t silenceLimit() const { return std::min(nTimeout, kMissedIntervals * interval); }

    // `interval` in milliseconds. Logs the interval in seconds.
    HeartBeatService(int64_t interval, Protocol* protocol);
    // Stops and joins the timer thread.
    ~HeartBeatService();

    // Only for an interval of 1000 ms or more.
    void start();
    // Main thread, when a heartbeat or data package is processed.
    void resetTimeout();
    // Safe from any thread, the timer thread included.
    void stop();

    bool running() const { return timerRunning; }
    const int64_t interval;
    std::atomic<int64_t> timeout{0};
    std::atomic<int64_t> lastTime{0};

  private:
    void run();
    void tick();

    Protocol* protocol;
    std::thread timer;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> timerRunning{false};
};

}  // namespace zelua::gameserver
