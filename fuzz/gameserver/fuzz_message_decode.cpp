// Message decoding: any data-package body is a message, a message to drop, or a failure.
#include <cstdint>

#include "FuzzSchemas.h"
#include "zelua/gameserver/Message.h"
#include "zelua/gameserver/MessageProtocol.h"

using namespace zelua::gameserver;

namespace {

struct Setup {
    MessageProtocol mp{gsfuzz::Dict(), gsfuzz::Protos(), gsfuzz::Protos()};
    decltype(MessageProtocol::reqMap) pending;
    Setup() {
        // Requests 1 and 2 await their responses, one of them on a schema route.
        mp.encode("area.move", 1, gsfuzz::SampleMove());
        mp.encode("gate.echo", 2, nlohmann::ordered_json::object());
        pending = mp.reqMap;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Building the protocol copies both schema sets; decoding changes only the awaited requests, so
    // every input starts from the same state without paying for that again.
    static Setup setup;
    setup.mp.reqMap = setup.pending;
    (void)setup.mp.decode(std::span(data, size));
    return 0;
}
