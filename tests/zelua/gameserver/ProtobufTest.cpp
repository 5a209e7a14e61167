#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/Protobuf.h"
#include "zelua/gameserver/TestBytes.h"

using json = nlohmann::ordered_json;
using gstest::Hex;

namespace {

// One route "r" whose schema covers every type; the same set serves as client and server schemas.
const json kProtos = json::parse(R"({
  "r": {
    "u":   {"option": "optional", "type": "uInt32", "tag": 1},
    "s":   {"option": "optional", "type": "sInt32", "tag": 2},
    "str": {"option": "optional", "type": "string", "tag": 3},
    "ru":  {"option": "repeated", "type": "uInt32", "tag": 4},
    "items": {"option": "repeated", "type": "Item", "tag": 5},
    "f":   {"option": "optional", "type": "float", "tag": 6},
    "d":   {"option": "optional", "type": "double", "tag": 7},
    "i":   {"option": "optional", "type": "int32", "tag": 8},
    "rd":  {"option": "repeated", "type": "double", "tag": 9},
    "shared": {"option": "optional", "type": "Shared", "tag": 10},
    "__messages": {
      "Item": {"id": {"option": "required", "type": "uInt32", "tag": 1},
               "__messages": {}, "__tags": {"1": "id"}}
    },
    "__tags": {"1": "u", "2": "s", "3": "str", "4": "ru", "5": "items", "6": "f", "7": "d", "8": "i",
               "9": "rd", "10": "shared"}
  },
  "message Shared": {"name": {"option": "required", "type": "string", "tag": 1},
                     "__messages": {}, "__tags": {"1": "name"}}
})");

struct Vector {
    const char* msg;
    const char* bytes;
    const char* decoded;  // when the decoded JSON text differs from msg
};

class ProtobufVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(ProtobufVectors, EncodesExactlyAndDecodesBack) {
    Protobuf codec(kProtos, kProtos);
    const Vector& v = GetParam();
    auto bytes = codec.encode("r", json::parse(v.msg));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Hex(v.bytes));
    auto back = codec.decode("r", *bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dump(), json::parse(v.decoded ? v.decoded : v.msg).dump());
}

INSTANTIATE_TEST_SUITE_P(
    Codec, ProtobufVectors,
    ::testing::Values(Vector{R"({"u":300})", "08 AC 02", nullptr}, Vector{R"({"s":-1})", "10 01", nullptr},
                      Vector{R"({"s":1})", "10 02", nullptr}, Vector{R"({"i":-1})", "40 01", nullptr},
                      Vector{R"({"str":"hi"})", "1A 02 68 69", nullptr},
                      Vector{R"({"ru":[1,2,3]})", "20 03 01 02 03", nullptr},
                      Vector{R"({"items":[{"id":1},{"id":2}]})", "2A 02 08 01 2A 02 08 02", nullptr},
                      Vector{R"({"f":1})", "35 00 00 80 3F", R"({"f":1.0})"},
                      Vector{R"({"f":1.1})", "35 CD CC 8C 3F", nullptr},
                      Vector{R"({"d":-2.5})", "39 00 00 00 00 00 00 04 C0", nullptr},
                      // Numbers given as text are read by their text form.
                      Vector{R"({"u":"300","d":"0.5"})", "08 AC 02 39 00 00 00 00 00 00 E0 3F",
                             R"({"u":300,"d":0.5})"},
                      // Shared "message <type>" schemas serve where "__messages" has none.
                      Vector{R"({"shared":{"name":"x"}})", "52 03 0A 01 78", nullptr},
                      // Members the schema does not name are left out; empty arrays write nothing.
                      Vector{R"({"zz":5,"u":1,"ru":[]})", "08 01", R"({"u":1})"},
                      // Packed doubles outgrow any size guessed from the JSON text ({"rd":[0,0,0,0]}: 16
                      // characters, 34 bytes encoded).
                      Vector{R"({"rd":[0,0,0,0]})",
                             "49 04 0000000000000000 0000000000000000 0000000000000000 0000000000000000",
                             R"({"rd":[0.0,0.0,0.0,0.0]})"}));

TEST(Protobuf, WithoutSchemaOrFailingTheCheckGivesNothing) {
    Protobuf codec(kProtos, kProtos);
    EXPECT_FALSE(codec.encode("other", json::object()));
    EXPECT_FALSE(codec.decode("other", Hex("08 01")));
    EXPECT_FALSE(codec.encode("r", json::parse(R"({"items":[{"id":1},{}]})")));  // required id missing
    EXPECT_FALSE(codec.encode("r", json::parse(R"({"shared":{}})")));
    EXPECT_TRUE(codec.encode("r", json::parse(R"({"shared":{"name":""}})")));
}

TEST(Protobuf, ValuesThatDoNotParseAsTheirTypeThrow) {
    Protobuf codec(kProtos, kProtos);
    for (const char* msg : {R"({"u":-1})", R"({"u":4294967296})", R"({"u":1.5})", R"({"s":2147483648})",
                            R"({"f":"x"})", R"({"d":true})", R"({"ru":5})"})
        EXPECT_THROW(codec.encode("r", json::parse(msg)), std::invalid_argument) << msg;
    EXPECT_EQ(*codec.encode("r", json::parse(R"({"u":4294967295,"s":-2147483648})")),
              Hex("08 FF FF FF FF 0F 10 FF FF FF FF 0F"));
}

TEST(Protobuf, DecodingSkipsUnknownTagsAndRejectsMalformedBodies) {
    Protobuf codec(kProtos, kProtos);
    // Tag 15 is unknown: only its key byte is skipped, reading goes on at the next byte (08 01).
    EXPECT_EQ(codec.decode("r", Hex("78 08 01"))->dump(), R"({"u":1})");
    const char* malformed[] = {
        "08 AC",                 // truncated varint
        "08 FF FF FF FF 7F",     // varint beyond 32 bits
        "08 80 80 80 80 80 01",  // varint longer than 5 bytes
        "1A 05 68 69",           // string length past the end
        "1A FF FF FF FF 0F",     // string length near 2^32
        "2A 05 08 01",           // nested length past the end
        "2A 01 08 01",           // a nested value runs past its own length
        "35 00 00 80",           // float truncated
        "39 00 00",              // double truncated
        "20 05 01 02",           // packed count larger than the bytes left
        "08 01 08 02",           // a non-repeated field twice
    };
    for (const char* body : malformed) EXPECT_THROW(codec.decode("r", Hex(body)), DecodeError) << body;
}

TEST(Protobuf, DeeplyNestedBodyIsAnErrorNotAStackOverflow) {
    json protos = json::parse(R"({"n": {"next": {"option": "optional", "type": "N", "tag": 1},
        "__messages": {}, "__tags": {"1": "next"}},
        "message N": {"next": {"option": "optional", "type": "N", "tag": 1}, "__messages": {}, "__tags": {"1": "next"}}})");
    Protobuf codec(protos, protos);
    json msg = json::object();
    for (int i = 0; i < 20; ++i) msg = json{{"next", msg}};
    auto bytes = codec.encode("n", msg);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(codec.decode("n", *bytes)->dump(), msg.dump());
    // A well-formed body nested 100000 levels deep, built inside out (bytes reversed).
    std::vector<uint8_t> reversed;
    for (int i = 0; i < 100000; ++i) {
        std::vector<uint8_t> length;
        Encoder::encodeUInt32(static_cast<uint32_t>(reversed.size()), length);
        reversed.insert(reversed.end(), length.rbegin(), length.rend());
        reversed.push_back(0x0A);
    }
    std::vector<uint8_t> deep(reversed.rbegin(), reversed.rend());
    EXPECT_THROW(codec.decode("n", deep), DecodeError);
}

TEST(Primitives, VarintsAndZigzag) {
    struct {
        uint32_t value;
        const char* bytes;
    } varints[] = {{0, "00"},
                   {1, "01"},
                   {127, "7F"},
                   {128, "80 01"},
                   {300, "AC 02"},
                   {16384, "80 80 01"},
                   {0xFFFFFFFF, "FF FF FF FF 0F"}};
    for (auto& v : varints) {
        std::vector<uint8_t> out;
        Encoder::encodeUInt32(v.value, out);
        EXPECT_EQ(out, Hex(v.bytes)) << v.value;
        size_t offset = 0;
        EXPECT_EQ(Decoder::decodeUInt32(out, offset), v.value);
        EXPECT_EQ(offset, out.size());
    }
    struct {
        int32_t n;
        uint32_t z;
    } zigzags[] = {{0, 0}, {-1, 1}, {1, 2}, {-2, 3}, {INT32_MAX, 0xFFFFFFFE}, {INT32_MIN, 0xFFFFFFFF}};
    for (auto& z : zigzags) {
        EXPECT_EQ(Encoder::zigzag(z.n), z.z);
        EXPECT_EQ(Decoder::unzigzag(z.z), z.n);
    }
}

}  // namespace
