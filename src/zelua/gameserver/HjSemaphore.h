#pragma once
// A counting semaphore for the packet connection's send thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zelua::gameserver::Networks {

class HjSemaphore {
  public:
    // Takes `count` units, waiting while fewer are available.
    void WaitResource(int32_t count = 1) {
        std::unique_lock lock(mResourceObj);
        mWake.wait(lock, [&] { return mResource >= count; });
        mResource -= count;
    }
    void ProduceResrouce(int32_t count = 1) {
        {
            std::lock_guard lock(mResourceObj);
            mResource += count;
        }
        mWake.notify_one();
    }

  private:
    int32_t mResource = 0;
    std::mutex mResourceObj;
    std::condition_variable mWake;
};

}  // namespace zelua::gameserver::Networks
