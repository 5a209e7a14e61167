#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/Protobuf.h"
#include "zelua/gameserver/TestBytes.h"

using namespace zelua::gameserver;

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
    EXPECT_EQ(codec.encodeText("r", v.msg), bytes);
    auto back = codec.decodeText("r", *bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, json::parse(v.decoded ? v.decoded : v.msg).dump());
    EXPECT_EQ(codec.decode("r", *bytes)->dump(), *back);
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
    for (const char* body : malformed) EXPECT_FALSE(codec.decode("r", Hex(body)).ok()) << body;
}

// What encoding from the text gives, or the error it throws, as "bytes", "nothing" or "error: ...".
std::string Outcome(const std::function<std::optional<std::vector<uint8_t>>()>& encode) {
    try {
        auto bytes = encode();
        if (!bytes) return "nothing";
        std::string hex;
        for (uint8_t b : *bytes) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
        return hex;
    } catch (const std::invalid_argument& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(Protobuf, EncodingFromTextMatchesEncodingTheParsedObject) {
    Protobuf codec(kProtos, kProtos);
    const char* texts[] = {
        // plain messages, white space, escapes, members the schema does not name (of every kind)
        R"({"u":300,"s":-7,"str":"a\"b\u00e9","f":0.1,"d":1e300,"i":2147483647})",
        " {\n \"u\" : 1 , \"ru\" : [ 1 , 2 ] }\t",
        R"({"zz":{"a":[1,{"b":null}],"c":"x"},"z2":[true,false,null,-1.5e-3],"u":5})",
        R"({"\u0075":7,"st\u0072":"k"})",
        R"({"items":[{"id":1,"extra":[1]},{"id":4294967295}],"shared":{"name":""}})",
        // every value form a number field reads, and every form a string field writes
        R"({"u":"300","s":" -5 ","f":"1.5","d":"-0.25","i":3.0,"ru":[1.0,"2",-0]})",
        R"({"str":12,"items":[]})", R"({"str":1.5})", R"({"str":1e20})", R"({"str":true})",
        R"({"str":null})", R"({"str":{"a":1}})", R"({"str":[1,2]})",
        R"({"f":16777217,"d":9007199254740993,"u":18446744073709551615})",
        R"({"d":123456789012345678901234567890})", R"({"u":1e2})", R"({"f":1e39})",
        R"({"f":5555555555555555555555555555555851.5,"d":0.12345678901234567890123})",
        R"({"d":-9223372036854775809,"str":18446744073709551616})",
        // long output: lengths and counts that need more than one byte
        R"({"ru":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,93,94,95,96,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,122,123,124,125,126,127,128,129,130]})",
        R"({"shared":{"name":"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"}})",
        // check failures, values that do not fit, a member named twice
        R"({"items":[{"id":1},{}]})", R"({"shared":{}})", R"({"shared":5})", R"({"items":{"id":1}})",
        R"({"items":[5]})", R"({"u":-1})", R"({"u":1.5})", R"({"s":2147483648})", R"({"f":"x"})",
        R"({"d":true})", R"({"ru":5})", R"({"ru":[1,"x"]})", R"({"u":1,"u":2})", R"({"u":[1]})",
        R"({"u":"x","items":[{}]})",
        // not a JSON object
        "", "[]", "5", "{", R"({"u":1}})", R"({"u":1} {"u":2})", R"({"u":01})", R"({"u":tru})",
        R"({"zz":tru,"u":1})", R"({"zz":[1,,2]})", "{\"u\":1,}", "{\"str\":\"\x01\"}",
        "{\"str\":\"\xC3\"}", R"({"str":"\ud800"})", R"({"str":"\udc00"})", R"({"str":"\ud800\u0041"})",
    };
    for (const char* text : texts) {
        json parsed = json::parse(text, nullptr, false);
        std::string expected = parsed.is_object() ? Outcome([&] { return codec.encode("r", parsed); })
                                                  : "error: Not a JSON object: " + std::string(text);
        EXPECT_EQ(Outcome([&] { return codec.encodeText("r", text); }), expected) << text;
    }
    EXPECT_EQ(Outcome([&] { return codec.encodeText("other", "{}"); }), "nothing");
    // Nesting past the depth limit of the fast text reader, under a member the schema does not name.
    for (size_t levels : {1000u, 1030u, 3000u}) {
        const std::string text = R"({"u":3,"zz":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
        json parsed = json::parse(text);
        EXPECT_EQ(Outcome([&] { return codec.encodeText("r", text); }), Outcome([&] { return codec.encode("r", parsed); }))
            << levels;
    }

    // A required nested message is not checked further; 64-bit and unknown types write no value; a
    // number type that also names a schema is checked against it.
    json more = json::parse(R"({
      "q": {"inner": {"option": "required", "type": "Item", "tag": 1},
            "big": {"option": "optional", "type": "uInt64", "tag": 2},
            "odd": {"option": "optional", "type": "Nope", "tag": 3},
            "rbig": {"option": "repeated", "type": "sInt64", "tag": 4},
            "rodd": {"option": "repeated", "type": "Nope", "tag": 5},
            "n": {"option": "optional", "type": "uInt32", "tag": 6},
            "__messages": {"Item": {"id": {"option": "required", "type": "uInt32", "tag": 1},
                                    "__messages": {}, "__tags": {"1": "id"}},
                           "uInt32": {"__messages": {}, "__tags": {}}},
            "__tags": {}}})");
    Protobuf other(more, more);
    for (const char* text : {R"({"inner":{}})", R"({"inner":{"id":2},"big":5,"odd":{"a":1},"rbig":[1,2],"rodd":[1,{}]})",
                             R"({"inner":5})", R"({"big":1})", R"({"inner":{},"n":1})", R"({"inner":{},"rbig":[]})"}) {
        json parsed = json::parse(text);
        EXPECT_EQ(Outcome([&] { return other.encodeText("q", text); }), Outcome([&] { return other.encode("q", parsed); }))
            << text;
    }
    EXPECT_EQ(Outcome([&] { return codec.encodeText("other", "{"); }), "error: Not a JSON object: {");
}

TEST(Protobuf, DecodedTextKeepsFirstAppearanceOrderAndTheLibraryNumberForms) {
    Protobuf codec(kProtos, kProtos);
    struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        // A repeated field that comes back after other fields keeps its place and gathers its values.
        {"20 01 01 08 05 20 02 02 03 2A 02 08 01 4A 00 20 01 04 2A 02 08 02",
         R"({"ru":[1,2,3,4],"u":5,"items":[{"id":1},{"id":2}],"rd":[]})"},
        {"39 00 00 00 00 00 00 00 00", R"({"d":0.0})"},
        {"39 00 00 00 00 00 00 00 80", R"({"d":-0.0})"},
        {"39 00 00 00 00 00 00 F0 7F", R"({"d":null})"},
        {"39 00 80 E0 37 79 C3 41 43", R"({"d":1e+16})"},
        {"39 00 00 00 00 00 00 30 43", R"({"d":4.503599627370496e+15})"},
        {"39 40 DE 77 83 21 12 DC 42", R"({"d":123456789012345.0})"},
        {"39 8D ED B5 A0 F7 C6 B0 3E", R"({"d":1e-06})"},
        {"39 2D 43 1C EB E2 36 1A 3F", R"({"d":0.0001})"},
        {"35 CD CC 8C 3F", R"({"f":1.1})"},
        {"35 00 00 C0 7F", R"({"f":null})"},
        // Quotes, backslashes and controls escaped, DEL and UTF-8 kept, ill-formed bytes replaced.
        {"1A 08 22 5C 0A 01 7F C3 A9 FF", "{\"str\":\"\\\"\\\\\\n\\u0001\x7F\xC3\xA9\xEF\xBF\xBD\"}"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(codec.decodeText("r", Hex(c.bytes)).value_or("(fails)"), c.text) << c.bytes;
        EXPECT_EQ(codec.decode("r", Hex(c.bytes))->dump(), json::parse(c.text).dump()) << c.bytes;
    }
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
    auto tooDeep = codec.decode("n", deep);
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_EQ(tooDeep.reason(), "message nesting is too deep");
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
