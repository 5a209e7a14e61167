// Logging for scripts.
#include "zelua/log/Bindings.h"

#include "zelua/log/LoggerHelper.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::log {

// Makes the logger component and its severity enum available to scripts. The enum is registered
// ahead of the class because LogToMainThread takes it as a parameter.
void RegisterBindings(vanto::script::Registry& reg) {
    reg.Enum<LOG_TYPE>("LoggerHelper.LOG_TYPE")
        .Value("LOG", LOG_TYPE::LOG)
        .Value("LOG_ERR", LOG_TYPE::LOG_ERR);
    auto c = reg.Class<LoggerHelper, vanto::Behaviour>("LoggerHelper");
    // The lambda below pins LogToMainThread to two arguments, a severity and a finished text.
    zelua::singleton::BindMonoSingleton(c)
        .Method("LogHandler", &LoggerHelper::LogHandler, {"condition", "stackTrace", "type"})
        .Method("CheckReport", &LoggerHelper::CheckReport)
        .StaticFunction("LogToMainThread",
                        [](LOG_TYPE t, const std::string& msg) { LoggerHelper::LogToMainThread(t, msg); },
                        {"type", "msg"});
}

}  // namespace zelua::log
