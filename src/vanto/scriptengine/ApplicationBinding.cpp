/*
 * Gives scripts application-wide state and a quit call as static members of one class, so no
 * instance is needed. The enumerations are registered first, then the class. Properties are
 * read-only except targetFrameRate, the one entry that passes a setter next to its getter.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Application.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindApplication(Registry& reg) {
    // The strings are the names scripts use and are matched to the C++ enumerators by hand, so a
    // new enumerator needs its own Value line here to be reachable by name.
    reg.Enum<RuntimePlatform>("VantoEngine.RuntimePlatform")
        .Value("OSXEditor", RuntimePlatform::OSXEditor)
        .Value("OSXPlayer", RuntimePlatform::OSXPlayer)
        .Value("WindowsPlayer", RuntimePlatform::WindowsPlayer)
        .Value("WindowsEditor", RuntimePlatform::WindowsEditor)
        .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
        .Value("Android", RuntimePlatform::Android)
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer)
        .Value("LinuxEditor", RuntimePlatform::LinuxEditor);
    reg.Enum<NetworkReachability>("VantoEngine.NetworkReachability")
        .Value("NotReachable", NetworkReachability::NotReachable)
        .Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork)
        .Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);

    // Wraps a getter that returns a string reference in a lambda whose deduced return type is a
    // plain std::string, so the binding receives a copy instead of a reference into Application.
    // The getter pointer is captured by value, so the lambda stays valid after this helper
    // returns.
    auto path = [](const std::string& (*get)()) { return [get] { return get(); }; };
    // Quit takes an optional exit code: leaving it out passes 0, while Quit(3) passes 3.
    reg.Class<Application>("VantoEngine.Application")
        .StaticFunction("Quit", [](std::optional<int> code) { Application::Quit(code.value_or(0)); },
                        {"exitCode"})
        .StaticProperty("writablePath", path(&Application::writablePath))
        .StaticProperty("packagedPath", path(&Application::packagedPath))
        .StaticProperty("dataPath", path(&Application::dataPath))
        .StaticProperty("cachePath", path(&Application::cachePath))
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isBatchMode", &Application::isBatchMode)
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("version", &Application::version)
        .StaticProperty("identifier", &Application::identifier)
        .StaticProperty("productName", &Application::productName)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::set_targetFrameRate)
        .StaticProperty("internetReachability", &Application::internetReachability)
        .StaticProperty("isFocused", &Application::isFocused);
}

}  // namespace vanto::scriptengine
