#pragma once
// Timed scopes for a frame profile. Nothing is recorded until a recorder is installed; a scope then
// costs two clock reads. Scopes are recorded from the main thread only.
#include <chrono>

namespace vanto::trace {

class Recorder {
public:
    virtual ~Recorder() = default;
    // One finished scope: `name` and `category` are string literals; times in microseconds since the
    // recorder's own start.
    virtual void Complete(const char* name, const char* category, double startUs, double durationUs) = 0;
    // Microseconds since the recorder's start.
    virtual double NowUs() const = 0;
};

// The installed recorder, or null. The caller keeps it alive while it is installed.
Recorder* Current();
void Install(Recorder* recorder);

class Scope {
public:
    Scope(const char* name, const char* category) : recorder_(Current()) {
        if (recorder_) {
            name_ = name;
            category_ = category;
            start_ = recorder_->NowUs();
        }
    }
    ~Scope() {
        if (recorder_) recorder_->Complete(name_, category_, start_, recorder_->NowUs() - start_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Recorder* recorder_;
    const char* name_ = nullptr;
    const char* category_ = nullptr;
    double start_ = 0;
};

}  // namespace vanto::trace
