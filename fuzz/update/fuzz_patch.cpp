// The patch reader: any body, applied to a known base, gives exactly the size the index gives or a
// refusal that leaves no file behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zelua/update/BundleRebuild.h"

namespace {

// Matches the base the seeds were made against: "line N of the base\n" for N below 3000.
const std::vector<uint8_t>& Base() {
    static const std::vector<uint8_t> base = [] {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of the base\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }();
    return base;
}

// The size the index gives the bundle: the first two bytes of the input pick it near the base's, so
// that frames declaring it, and ones declaring another, are both reached.
std::uint64_t PlainSizeOf(const uint8_t* data, size_t size) {
    if (size < 2) return Base().size();
    return Base().size() - 0x8000 + ((static_cast<std::uint64_t>(data[0]) << 8) | data[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = zfuzz::Scratch();
    const auto patch = dir / "patch", out = dir / "out";
    const std::uint64_t plainSize = PlainSizeOf(data, size);
    if (size >= 2) data += 2, size -= 2;
    zfuzz::WriteBytes(patch, data, size);
    const zelua::update::Rebuilt r = zelua::update::ApplyPatch(Base(), patch.string(), out.string(), plainSize);
    std::error_code ec;
    // Success means exactly the size the index gave, no more and no less.
    if (r.ok() ? (r.size != plainSize || std::filesystem::file_size(out, ec) != r.size) : std::filesystem::exists(out))
        std::abort();
    return 0;
}
