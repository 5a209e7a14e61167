// The zip extraction of LoadUtils.Decompress: any cached archive unpacks or is refused, and no entry
// lands outside the target folder (the folders around it stay as they were).
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "zelua/launch/PathTools.h"
#include "zelua/net/LoadUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string url = "http://cdn.example.com/files/pack.zip";
    // The target folder sits three levels below a fence folder; nothing may appear anywhere in the fence
    // but the target folder itself.
    const fs::path fence = zfuzz::Scratch() / "fence";
    const fs::path out = fence / "a" / "b" / "out";
    fs::remove_all(fence);
    fs::create_directories(out);
    zfuzz::WriteBytes(App::UI::PathTools::GetSavePath(url, std::nullopt), data, size);
    App::UI::LoadUtils::Decompress(url, out.string());
    for (auto it = fs::recursive_directory_iterator(fence); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), fence);
        const std::string r = rel.generic_string();
        if (r == "a" || r == "a/b" || r == "a/b/out" || r.rfind("a/b/out/", 0) == 0) continue;
        __builtin_trap();  // written outside its folder
    }
    return 0;
}
