/*
 * Starts the web service and the preferences store, makes each one current, and then builds the
 * engine, with a small engine service that passes the web phase on to the web service. Teardown
 * runs in the reverse order.
 */
#include "vanto/runtime/Runtime.h"

#include "vanto/audio/AudioClip.h"
#include "vanto/base/Path.h"
#include "vanto/core/Application.h"
#include "vanto/prefs/StoredPreferences.h"
#include "vanto/web/WebService.h"

namespace vanto {

namespace {

class WebPhase : public EngineService {
public:
    explicit WebPhase(WebService* web) : web_(web) {}
    void OnWebPhase() override { web_->DeliverCompletions(); }

private:
    WebService* web_;
};

}  // namespace

Runtime::Runtime(RuntimeOptions options) {
    RegisterAudioClipAssets();
    web_ = std::make_unique<WebService>();
    WebService::SetCurrent(web_.get());
    std::string prefsFile = options.prefsFile;
    if (prefsFile.empty())
        prefsFile = path::Combine(Application::writablePath(), std::string(PrefsStore::kDefaultFileName));
    prefs_ = std::make_unique<PrefsStore>(prefsFile);
    PrefsStore::SetCurrent(prefs_.get());
    EngineOptions eo;
    eo.clock = std::move(options.clock);
    eo.firstScene = std::move(options.firstScene);
    engine_ = std::make_unique<Engine>(std::move(eo));
    // The phase holds a plain pointer, so web_ must outlive the engine.
    engine_->AddService(std::make_shared<WebPhase>(web_.get()));
}

Runtime::~Runtime() {
    engine_.reset();
    // Cleared only while it is still ours: another Runtime may have made its own store current
    // since.
    if (PrefsStore::Current() == prefs_.get()) PrefsStore::SetCurrent(nullptr);
    prefs_.reset();
    if (WebService::Current() == web_.get()) WebService::SetCurrent(nullptr);
    web_.reset();
}

}  // namespace vanto
