/*
 * Creates an empty folder named after the process id and a counter, and deletes it on destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>

namespace zelua_test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("zelua-test-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    // An earlier process with the same id may have left this folder behind.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    fs::remove_all(path_, ec);
}

}  // namespace zelua_test
