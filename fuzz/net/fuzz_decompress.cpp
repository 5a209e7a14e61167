// The zip extraction of LoadUtils.Decompress: any cached archive unpacks or is refused, and no entry
// lands outside the target folder (the folders around it stay as they were).
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "zelua/config/PathTools.h"
#include "zelua/net/LoadUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // The target folder sits three levels below a fence folder; nothing may appear anywhere in the fence
    // but the target folder itself. The fence is rebuilt only after an input changed it: most inputs
    // extract nothing, and rebuilding it each time cost more than the extraction.
    static const fs::path fence = zfuzz::Scratch() / "fence";  // first: it sets the application's folders
    static const std::string url = "http://cdn.example.com/files/pack.zip";
    static const std::string archive = App::UI::PathTools::GetSavePath(url, std::nullopt);
    static const fs::path out = fence / "a" / "b" / "out";
    static bool dirty = true;
    if (dirty) {
        fs::remove_all(fence);
        fs::create_directories(out);
    }
    zfuzz::WriteBytes(archive, data, size);
    App::UI::LoadUtils::Decompress(url, out.string());
    int folders = 0;
    dirty = false;
    for (auto it = fs::recursive_directory_iterator(fence); it != fs::recursive_directory_iterator(); ++it) {
        // The walk does not follow links, so its paths are lexically below the fence; a link is refused
        // outright, since extraction only ever writes plain files and folders.
        if (it->is_symlink()) __builtin_trap();
        const std::string r = it->path().lexically_relative(fence).generic_string();
        if (r == "a" || r == "a/b" || r == "a/b/out") {
            ++folders;
            continue;
        }
        if (r.rfind("a/b/out/", 0) != 0) __builtin_trap();  // written outside its folder
        dirty = true;
    }
    if (folders != 3) dirty = true;
    return 0;
}
