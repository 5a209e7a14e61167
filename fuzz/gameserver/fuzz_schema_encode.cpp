// Schema encoding from JSON text: any text gives what encoding its parsed object gives (the same
// bytes, nothing, or an error), or the error for text that is not a JSON object.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzSchemas.h"
#include "zelua/gameserver/MsgEncoder.h"

using namespace zelua::gameserver;

namespace {

using Result = std::pair<std::string, std::optional<std::vector<uint8_t>>>;  // (error, bytes)

template <class F>
Result outcome(F encode) {
    try {
        return {"", encode()};
    } catch (const std::invalid_argument& e) {
        return {e.what(), std::nullopt};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MsgEncoder encoder(gsfuzz::Protos());
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Result fromText = outcome([&] { return encoder.encodeText("area.move", text); });
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    Result fromObject = parsed.is_object() ? outcome([&] { return encoder.encode("area.move", parsed); })
                                           : outcome([&]() -> std::optional<std::vector<uint8_t>> {
                                                 throw std::invalid_argument(MsgEncoder::notAnObject(text));
                                             });
    if (fromText != fromObject) std::abort();
    return 0;
}
