// The whitelist answer of the hot-update host: any body says listed or not, and any JSON value under
// "nCanHotupdate" is read in its text form.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "zelua/config/DataUtils.h"
#include "zelua/update/UpdateLists.h"

using zelua::config::DataUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    const std::string body = DataUtils::BytesToString({data, size});
    zelua::update::ReadWhitelistAnswer(body).whitelisted();
    // The body as the value of the key. (A NUL ends the text for the reader, so a body holding one may
    // close the object early; a byte-order mark is allowed only at the start of a text, so one opening
    // the body is left out of the value.)
    std::string value = body;
    if (value.rfind("\xEF\xBB\xBF", 0) == 0) value.erase(0, 3);
    const auto wrapped = zelua::update::ReadWhitelistAnswer(R"({"nCanHotupdate":)" + value + "}");
    if (!wrapped.value && value.find('\0') == std::string::npos && nlohmann::json::accept(value))
        __builtin_trap();
    return 0;
}
