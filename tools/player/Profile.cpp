#include "player/Profile.h"

namespace zelua::player {

ProfileWriter::ProfileWriter(const std::string& path) : start_(std::chrono::steady_clock::now()) {
    out_ = std::fopen(path.c_str(), "wb");
    if (!out_) return;
    // Events are streamed as they end, so a long run costs no memory; the names below label the
    // process and thread rows in the viewers.
    std::fputs("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n"
               "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"zelua-player\"}},\n"
               "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"main\"}}",
               out_);
    first_ = false;
    vanto::trace::Install(this);
}

ProfileWriter::~ProfileWriter() {
    if (vanto::trace::Current() == this) vanto::trace::Install(nullptr);
    if (!out_) return;
    std::lock_guard lock(mutex_);
    std::fputs("\n]}\n", out_);
    std::fclose(out_);
    out_ = nullptr;
}

double ProfileWriter::NowUs() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
}

void ProfileWriter::Complete(const char* name, const char* category, double startUs, double durationUs) {
    std::lock_guard lock(mutex_);
    if (!out_) return;
    // Names and categories are the program's own literals: plain text, nothing to escape.
    std::fprintf(out_, "%s\n{\"name\":\"%s\",\"cat\":\"%s\",\"ph\":\"X\",\"pid\":1,\"tid\":1,\"ts\":%.3f,\"dur\":%.3f}",
                 first_ ? "" : ",", name, category, startUs, durationUs);
    first_ = false;
}

}  // namespace zelua::player
