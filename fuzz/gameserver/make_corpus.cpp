// Writes the seed corpora of the game-server fuzz targets with the project's own encoders:
// make_gameserver_corpus <fuzz/gameserver/corpus>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSchemas.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/MessageProtocol.h"
#include "zelua/gameserver/MsgEncoder.h"
#include "zelua/gameserver/PackageProtocol.h"

using namespace zelua::gameserver;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

static void put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

static Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

static Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    fs::path root = argv[1];
    MsgEncoder encoder(gsfuzz::Protos());
    Bytes move = *encoder.encode("area.move", gsfuzz::SampleMove());

    // Schema bodies.
    put(root / "fuzz_schema_decode", "move", move);
    put(root / "fuzz_schema_decode", "packed",
        *encoder.encode("area.move", nlohmann::ordered_json::parse(R"({"x":0,"ids":[1,2,3]})")));

    // Message texts: the sample, one that fails its check, one with a value that does not fit, one
    // that is no JSON object.
    put(root / "fuzz_schema_encode", "move", text(gsfuzz::SampleMove().dump()));
    put(root / "fuzz_schema_encode", "unchecked", text(R"({"path":[{"x":1}],"zz":[1,{"a":null}]})"));
    put(root / "fuzz_schema_encode", "bad_value", text(R"({"x":"1.5","ids":[1,-2]})"));
    put(root / "fuzz_schema_encode", "not_an_object", text(R"([{"x":1}])"));

    // Server messages: a response to request 1 (schema) and 2 (JSON), pushes by code and by name.
    Bytes resp1{0x04}, resp2{0x04};
    Encoder::encodeUInt32(1, resp1);
    Encoder::encodeUInt32(2, resp2);
    put(root / "fuzz_message_decode", "response_schema", cat({resp1, move}));
    put(root / "fuzz_message_decode", "response_json", cat({resp2, text(R"({"ok":true})")}));
    put(root / "fuzz_message_decode", "push_code", cat({Bytes{0x07, 0x00, 0x08}, text(R"({"t":"hi"})")}));
    put(root / "fuzz_message_decode", "push_route", cat({Bytes{0x06, 0x09}, text("area.move"), move}));

    // Package streams: data, heartbeat, handshake, kick back to back (first byte: receive size).
    Bytes stream = cat({Bytes{0x05}, PackageProtocol::encode(PackageType::PKG_DATA, cat({resp2, text("{}")})),
                        PackageProtocol::encode(PackageType::PKG_HEARTBEAT),
                        PackageProtocol::encode(PackageType::PKG_HANDSHAKE, text(R"({"code":200,"sys":{}})")),
                        PackageProtocol::encode(PackageType::PKG_KICK)});
    put(root / "fuzz_package_assembly", "stream", stream);
    put(root / "fuzz_package_assembly", "heartbeat_at_end",
        cat({Bytes{0x03}, PackageProtocol::encode(PackageType::PKG_HEARTBEAT)}));
    // A body past what is allocated at its head, then a head claiming the largest body.
    put(root / "fuzz_package_assembly", "grows_past_head",
        cat({Bytes{0x10}, PackageProtocol::encode(PackageType::PKG_DATA, Bytes(5000, 'x')),
             Bytes{0x04, 0xFF, 0xFF, 0xFF, 'y'}}));

    // Packet streams (first bytes: buffer size, receive size): two packets, an empty one, an overflow.
    put(root / "fuzz_packet_cut", "two", Bytes{28, 5, 3, 0, 0, 0, 'A', 'B', 'C', 1, 0, 0, 0, 'D'});
    put(root / "fuzz_packet_cut", "empty_then_one", Bytes{12, 3, 0, 0, 0, 0, 1, 0, 0, 0, 'E'});
    put(root / "fuzz_packet_cut", "too_long",
        Bytes{12, 7, 20, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    return 0;
}
