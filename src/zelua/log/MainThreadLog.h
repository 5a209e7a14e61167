#pragma once
// Log lines handed from any thread to the main thread.
#include <string>
#include <vector>

namespace zelua::log {

enum class LOG_TYPE { LOG = 0, LOG_ERR = 1 };

struct log_info {
    LOG_TYPE type;
    std::string msg;
};

class MainThreadLog {
public:
    // Any thread. The line is written on the main thread at the start of the next frame at the
    // latest, whether or not log capture runs.
    static void Enqueue(LOG_TYPE type, std::string msg);
    // Main thread: writes every queued line in order.
    static void Drain();
    static void Clear();
    static size_t PendingCount();
};

}  // namespace zelua::log
