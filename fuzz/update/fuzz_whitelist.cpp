// The whitelist answer of the hot-update host: any body says listed or not, and reads the value of
// "nCanHotupdate" in the text form the URL list gives its values.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "zelua/launch/DataUtils.h"
#include "zelua/update/AssetbundleUpdater.h"

namespace {

using Updater = AssetbundleUpdater;

// The answer agrees with the URL list reading of the same body.
Updater::WhitelistAnswer CheckAnswer(const std::string& body) {
    const Updater::WhitelistAnswer answer = Updater::ReadWhitelistAnswer(body);
    if (answer.whitelisted != (answer.value == "1")) __builtin_trap();
    const std::optional<Updater::UrlList> list = Updater::ParseUrlList(body);
    std::optional<std::string> expected;
    if (list) {
        if (auto it = list->texts.find("nCanHotupdate"); it != list->texts.end()) expected = it->second;
    }
    if (answer.value != expected) __builtin_trap();
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    const std::string body = DataUtils::BytesToString({data, size});
    CheckAnswer(body);
    // The body as the value of the key: any JSON value is read. (A NUL ends the text for the reader, so
    // a body holding one may close the object early.)
    const Updater::WhitelistAnswer wrapped = CheckAnswer(R"({"nCanHotupdate":)" + body + "}");
    if (!wrapped.value && body.find('\0') == std::string::npos && nlohmann::json::accept(body))
        __builtin_trap();
    return 0;
}
