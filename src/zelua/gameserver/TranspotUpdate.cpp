#include "zelua/gameserver/TranspotUpdate.h"

#include <exception>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "zelua/gameserver/GameServerLog.h"

namespace zelua::gameserver {

void TranspotCore::Destroy() {
    TranspotState s = m_eStat;
    while (s != TranspotState::CLOSE && !m_eStat.compare_exchange_weak(s, TranspotState::DESTORY)) {
    }
}

void TranspotCore::Close() {
    gameserver_log::Info("trw;TranspotUpdate;Close;断开");
    m_eStat = TranspotState::CLOSE;
}

void TranspotCore::setUpdate(std::function<void()> fn) {
    std::lock_guard g(lock);
    m_cUpdate = std::move(fn);
}

void TranspotCore::setConectState(std::function<void()> fn) {
    std::lock_guard g(lock);
    m_cConectState = std::move(fn);
}

void TranspotCore::setOnDisconnect(std::shared_ptr<EventManager::CallbackList> handlers) {
    std::lock_guard g(lock);
    m_cOnDisconnect = std::move(handlers);
}

void TranspotCore::detach() {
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

bool TranspotCore::Step() {
    std::function<void()> update, conectState;
    {
        std::lock_guard g(lock);
        update = m_cUpdate;
        conectState = m_cConectState;
    }
    switch (m_eStat.load()) {
        case TranspotState::START:
        case TranspotState::RUNING:
            guarded(update);
            guarded(conectState);
            return true;
        case TranspotState::CLOSE: {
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
            m_eStat = TranspotState::DESTORY;
            return true;
        }
        case TranspotState::DESTORY:
            m_eStat = TranspotState::NONE;
            return false;
        case TranspotState::NONE:
            return true;
    }
    return true;
}

std::shared_ptr<TranspotCore> TranspotUpdate::Init() {
    vanto::GameObject* go = vanto::GameObject::Create("Socket");
    vanto::Object::DontDestroyOnLoad(go);
    return go->AddComponent<TranspotUpdate>()->core();
}

void TranspotUpdate::FixedUpdate() {
    Pump();
}

void TranspotUpdate::Update() {
    if (m_nPumpedFrame != vanto::Time::frameCount()) Pump();
}

void TranspotUpdate::Pump() {
    m_nPumpedFrame = vanto::Time::frameCount();
    if (!m_core->Step()) vanto::Object::Destroy(gameObject());
}

}  // namespace zelua::gameserver
