#pragma once
// --profile FILE: every traced scope of every frame (engine phases, the scripts' hooks, the bundle
// manager's passes, web completions, full garbage collections) written as Trace Event JSON, which
// Perfetto (ui.perfetto.dev) and the browsers' trace viewers (chrome://tracing) open.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "vanto/base/Trace.h"

namespace zelua::player {

class ProfileWriter : public vanto::trace::Recorder {
public:
    // Opens the file and installs itself; `ok()` is false when the file cannot be written.
    explicit ProfileWriter(const std::string& path);
    // Uninstalls itself and closes the document.
    ~ProfileWriter() override;
    bool ok() const { return out_ != nullptr; }

    void Complete(const char* name, const char* category, double startUs, double durationUs) override;
    double NowUs() const override;

private:
    std::FILE* out_ = nullptr;
    std::mutex mutex_;
    bool first_ = true;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace zelua::player
