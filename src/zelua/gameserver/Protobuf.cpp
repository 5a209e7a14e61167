/*
 * Passes each call to the encoder or the decoder, which hold the compiled schemas, and keeps the
 * JSON-heavy codec headers out of Protobuf.h.
 */
#include "zelua/gameserver/Protobuf.h"

#include "zelua/gameserver/MsgDecoder.h"
#include "zelua/gameserver/MsgEncoder.h"

namespace zelua::gameserver {

Protobuf::Protobuf(const nlohmann::ordered_json& encodeProtos, const nlohmann::ordered_json& decodeProtos)
    : encoder(std::make_unique<MsgEncoder>(encodeProtos)),
      decoder(std::make_unique<MsgDecoder>(decodeProtos)) {}

// Defined here because unique_ptr needs the complete codec types to delete them, and the header
// only declares them.
Protobuf::~Protobuf() = default;
// A moved-from object has null codecs: it may be destroyed or assigned to, but its other methods
// would dereference null.
Protobuf::Protobuf(Protobuf&&) noexcept = default;
Protobuf& Protobuf::operator=(Protobuf&&) noexcept = default;

std::optional<Protobuf::Bytes> Protobuf::encode(std::string_view route,
                                                const nlohmann::ordered_json& msg) const {
    return encoder->encode(route, msg);
}

std::optional<Protobuf::Bytes> Protobuf::encodeText(std::string_view route, std::string_view text) const {
    return encoder->encodeText(route, text);
}

// Not const, unlike the encoding calls, because the decoder keeps its cursor and output text as
// members.
vanto::Result<std::string> Protobuf::decodeText(std::string_view route, std::span<const uint8_t> bytes) {
    return decoder->decodeText(route, bytes);
}

bool Protobuf::encodeProtoNames(std::string_view route, std::string_view field) const {
    return encoder->namesField(route, field);
}

vanto::Result<nlohmann::ordered_json> Protobuf::decode(std::string_view route,
                                                       std::span<const uint8_t> bytes) {
    return decoder->decode(route, bytes);
}

bool Protobuf::hasEncodeProto(std::string_view route) const {
    return encoder->hasProto(route);
}
bool Protobuf::hasDecodeProto(std::string_view route) const {
    return decoder->hasProto(route);
}

}  // namespace zelua::gameserver
