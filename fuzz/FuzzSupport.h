#pragma once
// Shared set-up of the fuzz targets: one scratch folder per process (the application's writable and
// packaged directories point into it) and a quiet engine log, so a run measures parsing, not printing.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "vanto/core/Application.h"
#include "vanto/core/Log.h"

namespace zfuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zelua-fuzz-" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d / "persistent");
        std::filesystem::create_directories(d / "streaming");
        vanto::Application::set_writablePath((d / "persistent").string());
        vanto::Application::set_packagedPath((d / "streaming").string());
        vanto::Application::set_dataPath((d / "data").string());
        vanto::Application::set_cachePath((d / "cache").string());
        vanto::Debug::set_logEnabled(false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return d;
    }();
    return dir;
}

inline void WriteBytes(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zfuzz
