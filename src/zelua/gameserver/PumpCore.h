#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "zelua/gameserver/EventManager.h"

namespace zelua::gameserver {

// Names as the scripts' side spells them; RUNING behaves like START.
enum class PumpState : int32_t { NONE = 0, START = 1, RUNING = 2, CLOSE = 3, DESTORY = 4 };

// What the client and its threads share with the component. The state is set from socket and timer
// threads; the actions are bound and run on the main thread.
struct PumpCore {
    PumpState state() const { return m_eStat; }
    void set_state(PumpState s) { m_eStat = s; }
    // Any state but CLOSE becomes DESTORY; a CLOSE still delivers the loss first.
    void Destroy();
    // Logs and enters CLOSE; safe from any thread.
    void Close();
    void setUpdate(std::function<void()> fn);
    void setConectState(std::function<void()> fn);
    void setOnDisconnect(std::shared_ptr<EventManager::CallbackList> handlers);
    // The client is going away: its pumps must not run any more.
    void detach();

    // One fixed-rate update (main thread).
    bool Step();  // false once the scene object is to be destroyed

  private:
    std::atomic<PumpState> m_eStat{PumpState::NONE};
    std::mutex lock;
    std::function<void()> m_cUpdate;
    std::function<void()> m_cConectState;
    std::shared_ptr<EventManager::CallbackList> m_cOnDisconnect;
};

}  // namespace zelua::gameserver
