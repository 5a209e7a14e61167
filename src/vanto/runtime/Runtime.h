#pragma once
// An engine with the services the framework expects: web transfers and stored preferences.
#include <memory>
#include <string>

#include "vanto/core/Engine.h"

namespace vanto {

class WebService;
class PrefsStore;

struct RuntimeOptions {
    std::unique_ptr<Clock> clock;  // default: virtual time
    std::string firstScene = "Main";
    // Stored preferences file; empty: "prefs.json" in the writable data directory.
    std::string prefsFile;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Engine& engine() { return *engine_; }
    WebService& web() { return *web_; }
    PrefsStore& prefs() { return *prefs_; }

private:
    std::unique_ptr<WebService> web_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace vanto
