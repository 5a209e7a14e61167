/*
 * Captures engine errors and pumps two periodic jobs on the main thread. Init subscribes to the
 * engine log and starts the one-second report check, while Update drains lines queued by other
 * threads. Captured errors go straight to Logger, not through that queue.
 */
#include "zelua/log/LoggerHelper.h"

#include "vanto/core/Application.h"
#include "zelua/log/Logger.h"

namespace zelua::log {

void LoggerHelper::Init() {
    if (vanto::Application::isEditor()) return;
    handlerId_ = vanto::Debug::AddMessageHandler(
        [this](const std::string& c, const std::string& s, vanto::LogType t) { LogHandler(c, s, t); });
    InvokeRepeating([this] { CheckReport(); }, 1.0, 1.0);
}

// Lines still queued are dropped here, not written.
void LoggerHelper::Dispose() {
    zelua::log::MainThreadLog::Clear();
    Unsubscribe();
}

void LoggerHelper::OnDestroy() { Unsubscribe(); }

// Zeroing the id makes a second call harmless, so Dispose and OnDestroy can both run; the handler
// captures this and must not outlive it.
void LoggerHelper::Unsubscribe() {
    if (handlerId_) vanto::Debug::RemoveMessageHandler(handlerId_);
    handlerId_ = 0;
}

void LoggerHelper::LogHandler(const std::string& condition, const std::string& stackTrace, vanto::LogType type) {
    if (vanto::Application::isEditor()) return;
    if (type != vanto::LogType::Error && type != vanto::LogType::Assert && type != vanto::LogType::Exception) return;
    // The line written here does not come back: the engine log raises no event from inside a handler.
    Logger::LogError(condition + " \n" + stackTrace);
}

void LoggerHelper::CheckReport() { Logger::CheckReportError(); }

void LoggerHelper::LogToMainThread(LOG_TYPE type, std::string msg) {
    zelua::log::MainThreadLog::Enqueue(type, std::move(msg));
}

void LoggerHelper::Update() { zelua::log::MainThreadLog::Drain(); }

}  // namespace zelua::log
