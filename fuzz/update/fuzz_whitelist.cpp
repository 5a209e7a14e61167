// The whitelist answer of the hot-update host: any body says listed or not, and any JSON value under
// "nCanHotupdate" is read in its text form.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "zelua/launch/DataUtils.h"
#include "zelua/update/AssetbundleUpdater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    const std::string body = DataUtils::BytesToString({data, size});
    AssetbundleUpdater::ReadWhitelistAnswer(body).whitelisted();
    // The body as the value of the key. (A NUL ends the text for the reader, so a body holding one may
    // close the object early.)
    const auto wrapped = AssetbundleUpdater::ReadWhitelistAnswer(R"({"nCanHotupdate":)" + body + "}");
    if (!wrapped.value && body.find('\0') == std::string::npos && nlohmann::json::accept(body))
        __builtin_trap();
    return 0;
}
