#pragma once
// The time source of the game-server connection's waits (heartbeat silence). Steady milliseconds; tests
// move it forward instead of waiting minutes.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace zelua::gameserver {

class GameServerClock {
  public:
    static int64_t NowMs() {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + offset().load();
    }
    // Moves the clock forward for every reader at once; safe from any thread.
    static void Advance(int64_t ms) { offset() += ms; }
    static void Reset() { offset() = 0; }

  private:
    static std::atomic<int64_t>& offset() {
        static std::atomic<int64_t> o{0};
        return o;
    }
};

}  // namespace zelua::gameserver
