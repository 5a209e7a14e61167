// Schema decoding: any body decodes to an object or fails with DecodeError, never reading out of bounds.
#include <cstdint>

#include "FuzzSchemas.h"
#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/MsgDecoder.h"
#include "zelua/gameserver/MsgEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MsgDecoder decoder(gsfuzz::Protos());
    static MsgEncoder encoder(gsfuzz::Protos());
    try {
        auto msg = decoder.decode("area.move", std::span(data, size));
        // Whatever decodes can be encoded again when it passes the check.
        if (msg && encoder.checkMsg("area.move", *msg)) encoder.encode("area.move", *msg);
    } catch (const DecodeError&) {
    }
    return 0;
}
