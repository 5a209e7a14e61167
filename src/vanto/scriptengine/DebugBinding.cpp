/*
 * Opens the engine log to scripts through static functions, one for each kind of message, and
 * names the log types. A writable logEnabled property lets scripts read and switch the logging
 * flag.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Debug.h"
#include "vanto/core/LogType.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindDebug(Registry& reg) {
    reg.Enum<LogType>("VantoEngine.LogType")
        .Value("Error", LogType::Error)
        .Value("Assert", LogType::Assert)
        .Value("Warning", LogType::Warning)
        .Value("Log", LogType::Log)
        .Value("Exception", LogType::Exception);
    // The lambdas fix each call to a single string and return nothing. LogException therefore
    // takes the message text, not an exception object, and a script has to format its values into
    // one string first.
    reg.Class<Debug>("VantoEngine.Debug")
        .StaticFunction("Log", [](const std::string& m) { Debug::Log(m); }, {"message"})
        .StaticFunction("LogWarning", [](const std::string& m) { Debug::LogWarning(m); }, {"message"})
        .StaticFunction("LogError", [](const std::string& m) { Debug::LogError(m); }, {"message"})
        .StaticFunction("LogException", [](const std::string& m) { Debug::LogException(m); }, {"message"})
        .StaticFunction("LogAssertion", [](const std::string& m) { Debug::LogAssertion(m); }, {"message"})
        .StaticProperty("logEnabled", &Debug::logEnabled, &Debug::set_logEnabled);
}

}  // namespace vanto::scriptengine
