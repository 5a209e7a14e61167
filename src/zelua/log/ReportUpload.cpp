/*
 * Sends one text at a time as a web POST and reports its end through a plain function pointer.
 * UploadString stores the request in the shared state, a per-engine watcher polls it each frame,
 * and Finish clears it and calls the handler.
 */
#include "zelua/log/ReportUpload.h"

#include <malloc.h>

#include <memory>

#include "vanto/core/Engine.h"
#include "vanto/web/WebRequest.h"

namespace zelua::log {

namespace {

struct UploadState {
    std::optional<std::string> url;
    void (*handler)() = nullptr;
    std::shared_ptr<vanto::WebRequest> request;
    vanto::Engine* watchedEngine = nullptr;
};

UploadState& S() {
    static UploadState s;
    return s;
}

// The request is released before the handler runs, so the handler sees InFlight() as false and can
// start the next upload.
void Finish() {
    auto& s = S();
    s.request.reset();
    if (s.handler) s.handler();
}

// Observes the request once per frame, after the web completions are delivered.
class UploadWatcher : public vanto::EngineService {
public:
    void OnWebPhase() override {
        auto& s = S();
        if (s.request && s.request->IsDone()) Finish();
    }
    // Forgetting the engine makes the next upload register a new watcher.
    void OnShutdown() override {
        auto& s = S();
        if (s.watchedEngine == vanto::Engine::Current()) s.watchedEngine = nullptr;
    }
};

}  // namespace

const std::optional<std::string>& ReportUpload::ReportUrl() { return S().url; }

void ReportUpload::SetReportUrl(std::optional<std::string> url) { S().url = std::move(url); }

bool ReportUpload::HasReportUrl() {
    const auto& url = S().url;
    return url.has_value() && !url->empty();
}

void ReportUpload::SetCompletionHandler(void (*handler)()) { S().handler = handler; }

void ReportUpload::UploadString(const std::string& body) {
    auto& s = S();
    auto url = s.url;
    vanto::Engine* engine = vanto::Engine::Current();
    // With no address or engine the handler still runs, but inside this call, before UploadString
    // returns.
    if (!url || url->empty() || !engine) {
        Finish();
        return;
    }
    if (s.watchedEngine != engine) {
        engine->AddService(std::make_shared<UploadWatcher>());
        s.watchedEngine = engine;
    }
    s.request = vanto::WebRequest::Post(*url, body, "text/plain; charset=utf-8");
    s.request->SendWebRequest();
    // A request that is done right after sending finishes here instead of waiting for the watcher.
    if (s.request->IsDone()) Finish();
}

bool ReportUpload::InFlight() { return S().request != nullptr; }

// Drops the request without calling the completion handler.
void ReportUpload::Cancel() {
    auto& s = S();
    if (s.request) s.request->Dispose();
    s.request.reset();
}

std::string ReportUpload::UsedHeapText() {
    struct mallinfo2 info = mallinfo2();
    return std::to_string(info.uordblks) + " mb";
}

}  // namespace zelua::log
