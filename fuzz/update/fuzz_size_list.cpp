// The size list (assetbundls_size.bytes): any body gives a download size; the size prompt text of it.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "vanto/base/Text.h"
#include "zelua/update/UpdateLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    const std::string body(zfuzz::Text(data, size));
    // The bundles to fetch: the names of the body's first lines, and one it does not list.
    std::vector<std::string> need{"missing.assetbundle"};
    for (const auto& line : vanto::text::Split(body, '\n')) {
        if (need.size() > 8) break;
        need.push_back(line.substr(0, line.find(',')));
    }
    zelua::update::KBSizeToString(zelua::update::DownloadSizeOf(body, need));
    return 0;
}
