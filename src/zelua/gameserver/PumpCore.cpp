#include "zelua/gameserver/PumpCore.h"

#include <exception>

#include "vanto/core/Log.h"
#include "zelua/gameserver/GameServerLog.h"

namespace zelua::gameserver {

void PumpCore::Destroy() {
    PumpState s = m_eStat;
    while (s != PumpState::CLOSE && !m_eStat.compare_exchange_weak(s, PumpState::DESTORY)) {
    }
}

void PumpCore::Close() {
    gameserver_log::Info("trw;TranspotUpdate;Close;断开");
    m_eStat = PumpState::CLOSE;
}

void PumpCore::setUpdate(std::function<void()> fn) {
    std::lock_guard g(lock);
    m_cUpdate = std::move(fn);
}

void PumpCore::setConectState(std::function<void()> fn) {
    std::lock_guard g(lock);
    m_cConectState = std::move(fn);
}

void PumpCore::setOnDisconnect(std::shared_ptr<EventManager::CallbackList> handlers) {
    std::lock_guard g(lock);
    m_cOnDisconnect = std::move(handlers);
}

void PumpCore::detach() {
    std::lock_guard g(lock);
    m_cUpdate = nullptr;
    m_cConectState = nullptr;
}

namespace {

void guarded(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        vanto::Debug::LogException(e);
    }
}

}  // namespace

bool PumpCore::Step() {
    std::function<void()> update, conectState;
    {
        std::lock_guard g(lock);
        update = m_cUpdate;
        conectState = m_cConectState;
    }
    switch (m_eStat.load()) {
        case PumpState::START:
        case PumpState::RUNING:
            guarded(update);
            guarded(conectState);
            return true;
        case PumpState::CLOSE: {
            guarded(conectState);
            std::shared_ptr<EventManager::CallbackList> handlers;
            {
                std::lock_guard g(lock);
                handlers = std::move(m_cOnDisconnect);
            }
            if (handlers) {
                for (size_t i = 0; i < handlers->size(); ++i) {
                    auto cb = (*handlers)[i];
                    if (cb) guarded([&] { cb(std::nullopt); });
                }
            }
            m_eStat = PumpState::DESTORY;
            return true;
        }
        case PumpState::DESTORY:
            m_eStat = PumpState::NONE;
            return false;
        case PumpState::NONE:
            return true;
    }
    return true;
}

}  // namespace zelua::gameserver
