#pragma once
// Drives the error reports once per second, captures error-class engine log lines, and writes the
// lines other threads hand to the main thread.
#include <string>

#include "vanto/core/Log.h"
#include "zelua/log/MainThreadLog.h"
#include "zelua/singleton/MonoSingleton.h"

namespace zelua::log {

class LoggerHelper : public zelua::singleton::MonoSingleton<LoggerHelper> {
public:
    using LOG_TYPE = zelua::log::LOG_TYPE;
    using log_info = zelua::log::log_info;

    void Init() override;
    void Dispose() override;

    void LogHandler(const std::string& condition, const std::string& stackTrace, vanto::LogType type);
    void CheckReport();
    // Any thread; also callable from scripts.
    static void LogToMainThread(LOG_TYPE type, std::string msg);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    int handlerId_ = 0;
};

}  // namespace zelua::log
