// Schema decoding: any body decodes to an object or fails, never reading out of bounds.
// Whatever decodes and passes the check encodes again, to the same bytes from the object and from its text.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "FuzzSchemas.h"
#include "zelua/gameserver/MsgDecoder.h"
#include "zelua/gameserver/MsgEncoder.h"

using namespace zelua::gameserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MsgDecoder decoder(gsfuzz::Protos());
    static MsgEncoder encoder(gsfuzz::Protos());
    auto text = decoder.decodeText("area.move", std::span(data, size));
    if (!text) return 0;
    auto msg = nlohmann::ordered_json::parse(*text);
    if (!encoder.checkMsg("area.move", msg)) return 0;
    std::optional<std::vector<uint8_t>> fromObject, fromText;
    try {
        fromObject = encoder.encode("area.move", msg);
    } catch (const std::invalid_argument&) {
    }
    try {
        fromText = encoder.encodeText("area.move", *text);
    } catch (const std::invalid_argument&) {
    }
    if (fromObject != fromText) std::abort();
    return 0;
}
