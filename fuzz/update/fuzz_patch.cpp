// The patch reader: any body, applied to a known base, gives a bounded output or a refusal that leaves
// no file behind.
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

constexpr std::uint64_t kLimit = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = zfuzz::Scratch();
    const auto patch = dir / "patch", out = dir / "out";
    zfuzz::WriteBytes(patch, data, size);
    const zelua::update::Rebuilt r = zelua::update::ApplyPatch(Base(), patch.string(), out.string(), kLimit);
    std::error_code ec;
    if (r.ok() ? (r.size > kLimit || std::filesystem::file_size(out, ec) != r.size) : std::filesystem::exists(out))
        std::abort();
    return 0;
}
