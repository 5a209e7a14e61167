#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Message.h"
#include "zelua/gameserver/MessageProtocol.h"
#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/RSAKeyPair.h"
#include "zelua/gameserver/SHA256WithRSAHelper.h"
#include "zelua/gameserver/TestBytes.h"

using namespace zelua::gameserver;

using json = nlohmann::ordered_json;
using gstest::Bytes;
using gstest::Hex;

namespace {

// What a server message decodes to (nothing for one to drop); a decoding failure fails the test.
std::optional<Message> Decoded(vanto::Result<std::optional<Message>> r) {
    EXPECT_TRUE(r.ok()) << r.reason();
    return r.ok() ? std::move(r).value() : std::nullopt;
}

// Stands for an empty route dictionary, an empty schema set and the body "{}", which is the bytes
// 7B 7D.
const json kEmpty = json::object();

// Gives the bytes as they go on the wire: a four-byte package head, then the encoded message.
std::vector<uint8_t> dataPackage(MessageProtocol& mp, const std::string& route, uint32_t id,
                                 const json& msg) {
    return PackageProtocol::encode(PackageType::PKG_DATA, mp.encode(route, id, msg));
}

TEST(MessageProtocol, ClientMessagesAreByteExact) {
    MessageProtocol plain(kEmpty, kEmpty, kEmpty);
    // The dictionary replaces the route text "a.b" by the number 7, sent as the two bytes 00 07.
    MessageProtocol coded(json{{"a.b", 7}}, kEmpty, kEmpty);
    MessageProtocol rotated(kEmpty, kEmpty, kEmpty, true);
    // The first row reads: type 04, three-byte big-endian length 8, flag 00, id 01, route length
    // 03, "a.b", "{}". The lowest flag bit marks a route sent as a number, and the bits above it
    // hold the message type. Id 0 makes a message that expects no answer, so the flag becomes 02
    // or 03 and no id is written. Id 300 is a varint: 300 = 2*128 + 44, which gives AC 02.
    struct {
        MessageProtocol& mp;
        uint32_t id;
        const char* package;
    } cases[] = {
        {plain, 1, "04 00 00 08 00 01 03 61 2E 62 7B 7D"},
        {coded, 1, "04 00 00 06 01 01 00 07 7B 7D"},
        {coded, 0, "04 00 00 05 03 00 07 7B 7D"},
        {plain, 300, "04 00 00 09 00 AC 02 03 61 2E 62 7B 7D"},
        {plain, 0, "04 00 00 07 02 03 61 2E 62 7B 7D"},
        {rotated, 1, "04 00 00 0A 00 01 03 61 2E 62 3D 65 33 30"},  // body text "=e30"
    };
    for (auto& c : cases) EXPECT_EQ(dataPackage(c.mp, "a.b", c.id, kEmpty), Hex(c.package)) << c.package;
    EXPECT_EQ(PackageProtocol::encode(PackageType::PKG_HANDSHAKE_ACK), Hex("02 00 00 00"));
    EXPECT_EQ(PackageProtocol::encode(PackageType::PKG_HEARTBEAT), Hex("03 00 00 00"));
}

// The route length is a single byte, so 255 is the longest route that can be sent.
TEST(MessageProtocol, RouteLengthLimit) {
    MessageProtocol mp(kEmpty, kEmpty, kEmpty);
    auto bytes = mp.encode(std::string(255, 'r'), 5, kEmpty);
    // Id 5 takes one byte, which puts the route length at index 2, after the flag and the id.
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes.size(), 1 + 1 + 1 + 255 + 2u);
    try {
        mp.encode(std::string(256, 'r'), 6, kEmpty);
        FAIL() << "a 256-byte route was encoded";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "Route is too long!");
    }
    EXPECT_TRUE(mp.reqMap.contains(5));
    // The refused message must leave no entry behind, or reqMap would hold a request that was
    // never sent.
    EXPECT_FALSE(mp.reqMap.contains(6));
}

TEST(MessageProtocol, SchemaBodiesBothWays) {
    json schema = json::parse(R"({"r.q": {"n": {"option": "required", "type": "uInt32", "tag": 1},
                                          "__messages": {}, "__tags": {"1": "n"}}})");
    auto mp = MessageProtocol::fromHandshakeSys(
        json{{"dict", {{"r.q", 258}}}, {"protos", {{"server", schema}, {"client", schema}}}}, true);
    // Schema bodies are binary even with the rotated Base64 form on.
    EXPECT_EQ(mp.encode("r.q", 2, json{{"n", 300}}), Hex("01 02 01 02 08 AC 02"));
    EXPECT_THROW(mp.encode("r.q", 3, kEmpty), std::invalid_argument);  // fails its check: nothing recorded
    EXPECT_FALSE(mp.reqMap.contains(3));

    auto response = Decoded(mp.decode(Hex("04 02 08 2A")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->route, "r.q");
    EXPECT_EQ(response->data, R"({"n":42})");
    auto push = Decoded(mp.decode(Hex("07 01 02 08 01")));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->type, MessageType::MSG_PUSH);
    EXPECT_EQ(push->route, "r.q");
    EXPECT_EQ(push->data, R"({"n":1})");
}

// encodeText must give the same bytes as parsing the text and calling encode, with or without a
// digest to add.
TEST(MessageProtocol, MessagesFromTextAsFromTheParsedObject) {
    json schema = json::parse(R"({"n": {"option": "required", "type": "uInt32", "tag": 1},
                                  "__messages": {}, "__tags": {"1": "n"}})");
    json withDigest = schema;
    // Adding this field to a copy of the schema gives one route that knows the digest and one that
    // does not.
    withDigest["__crypto__"] = json::parse(R"({"option": "optional", "type": "string", "tag": 2})");
    json protos = {{"r.q", schema}, {"r.d", withDigest}};
    MessageProtocol mp(json{{"r.q", 258}}, kEmpty, protos);
    const std::string digest = "ab";
    struct {
        const char* route;
        const char* text;
        const std::string* digest;
    } cases[] = {
        {"r.q", R"({"n":300})", nullptr},
        {"r.q", R"({"n":300})", &digest},      // the schema drops the digest member
        {"r.d", R"({"n":1})", &digest},        // this one encodes it
        {"a.b", R"({"x":[1,"y"]})", nullptr},  // JSON body
        {"a.b", R"({"x":1})", &digest},
    };
    for (auto& c : cases) {
        json msg = json::parse(c.text);
        // ordered_json keeps insertion order, so the digest becomes the last member. In a JSON
        // body that position is part of the bytes compared.
        if (c.digest) msg["__crypto__"] = *c.digest;
        EXPECT_EQ(mp.encodeText(c.route, 9, c.text, c.digest), mp.encode(c.route, 9, msg)) << c.route << c.text;
    }
    EXPECT_EQ(mp.encodeText("r.q", 2, R"({"n":300})"), Hex("01 02 01 02 08 AC 02"));

    // Text that is not an object is reported before anything else, and nothing is recorded.
    for (const char* route : {"r.q", "a.b"}) {
        // With the 256-byte route two errors are possible. Only std::invalid_argument is caught,
        // so a length error raised first would fail the test.
        for (std::string r : {std::string(route), std::string(256, 'r')}) {
            try {
                mp.encodeText(r, 11, "[1]");
                FAIL() << "encoded " << r;
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Not a JSON object: [1]");
            }
        }
    }
    EXPECT_THROW(mp.encodeText(std::string(256, 'r'), 11, "{}"), std::length_error);
    EXPECT_THROW(mp.encodeText("r.q", 11, "{}"), std::invalid_argument);  // fails its check
    // Id 11 was used in every failed call above, so this one check covers them all.
    EXPECT_FALSE(mp.reqMap.contains(11));
}

TEST(MessageProtocol, ServerMessagesDecodeOrDrop) {
    MessageProtocol mp(json{{"on.chat", 9}}, kEmpty, kEmpty);
    mp.encode("a.b", 300, kEmpty);

    auto first = Decoded(mp.decode(Hex("04 AC 02 7B 22 6F 6B 22 3A 31 7D")));  // response 300 {"ok":1}
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, MessageType::MSG_RESPONSE);
    EXPECT_EQ(first->id, 300u);
    EXPECT_EQ(first->route, "a.b");
    EXPECT_EQ(first->data, R"({"ok":1})");
    EXPECT_FALSE(Decoded(mp.decode(Hex("04 AC 02 7B 7D"))));  // answered already

    auto push = Decoded(mp.decode(Bytes("\x06\x04pu.s{\"x\":[1]}")));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->id, 0u);
    EXPECT_EQ(push->route, "pu.s");
    EXPECT_EQ(push->data, R"({"x":[1]})");
    auto coded = Decoded(mp.decode(Hex("07 00 09 7B 7D")));
    ASSERT_TRUE(coded);
    EXPECT_EQ(coded->route, "on.chat");

    for (const char* dropped :
         {"04 00 7B 7D", "04 05 7B 7D", "07 00 08 7B 7D", "00 01 03 61 2E 62 7B 7D", "02 03 61 2E 62 7B 7D"})
        EXPECT_FALSE(Decoded(mp.decode(Hex(dropped)))) << dropped;
    for (const char* malformed :
         {"", "04", "04 AC", "07 00", "06", "06 05 61 62", "06 01 61 5B 5D", "06 01 61 7B", "06 01 61"})
        EXPECT_FALSE(mp.decode(Hex(malformed)).ok()) << malformed;
}

TEST(PackageProtocol, DecodeAndLimits) {
    Package p = PackageProtocol::decode(Hex("04 00 00 02 7B 7D")).value();
    EXPECT_EQ(p.type, PackageType::PKG_DATA);
    EXPECT_EQ(p.length, 2u);
    EXPECT_EQ(p.body, Bytes("{}"));
    EXPECT_EQ(PackageProtocol::decode(Hex("05 01 02 03"))->length, 0x010203u);
    EXPECT_EQ(PackageProtocol::decode(Hex("04 00 00")).reason(), "package head is incomplete");

    std::vector<uint8_t> largest(PackageProtocol::MAX_BODY_LENGTH, 0x20);
    auto framed = PackageProtocol::encode(PackageType::PKG_DATA, largest);
    EXPECT_EQ(std::vector<uint8_t>(framed.begin(), framed.begin() + 4), Hex("04 FF FF FF"));
    largest.push_back(0x20);
    EXPECT_THROW(PackageProtocol::encode(PackageType::PKG_DATA, largest), std::length_error);
}

TEST(SHA256WithRSAHelper, DigestAndRotatedBase64) {
    std::string digest = SHA256WithRSAHelper::GetHexPaddedDigestInfoForString("{}");
    // This is the PKCS #1 v1.5 layout for SHA-256: 2 + 74 + 1 + 19 + 32 = 128 bytes, or 256 hex
    // digits.
    std::string expected = "0001";
    for (int i = 0; i < 74; ++i) expected += "ff";
    expected +=
        "00"
        "3031300d060960864801650304020105000420"
        "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a";
    EXPECT_EQ(digest, expected);
    EXPECT_EQ(digest.size(), 256u);

    // The last Base64 character moves to the front. "{}" is "e30=" and becomes "=e30"; with "abc",
    // which has no padding, a letter moves: "YWJj" becomes "jYWJ".
    EXPECT_EQ(SHA256WithRSAHelper::GetChangeBase64Str("{}"), "=e30");
    EXPECT_EQ(SHA256WithRSAHelper::GetChangeBase64Str("{\"a\":1}"), "=eyJhIjoxfQ=");
    EXPECT_EQ(SHA256WithRSAHelper::GetChangeBase64Str("abc"), "jYWJ");
}

TEST(SHA256WithRSAHelper, PublicKeyTexts) {
    RSAKeyPair a, b;
    auto [n, e] = SHA256WithRSAHelper::getModulusAndExponent(a);
    // A 1024-bit modulus is 256 hex digits. The exponent is in Base64 instead: "AQAB" is 01 00 01,
    // or 65537.
    EXPECT_EQ(n.size(), 256u);
    EXPECT_EQ(n.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(e, "AQAB");
    EXPECT_NE(n, SHA256WithRSAHelper::getModulusAndExponent(b).first);  // a fresh key per connection
}

}  // namespace

#include "zelua/gameserver/HandShakeService.h"

namespace {

TEST(HandShakeService, RequestBody) {
    RSAKeyPair rsa;
    std::string n = SHA256WithRSAHelper::getModulusAndExponent(rsa).first;
    // The user object is copied with its member order kept. Flags that are false or null leave the
    // key out, while encryption adds "rsa" with the exponent before the modulus.
    struct {
        const char* user;
        bool crypto, base;
        std::string expected;
    } cases[] = {
        {R"({"bEncrypt":false,"bUseCryptBase":null,"uid":"7"})", false, false,
         R"({"sys":{"version":"0.3.0","type":"vanto-socket"},"user":{"bEncrypt":false,"bUseCryptBase":null,"uid":"7"}})"},
        {R"({"bUseCryptBase":true,"bEncrypt":true})", true, true,
         R"({"sys":{"version":"0.3.0","type":"vanto-socket","rsa":{"rsa_e":"AQAB","rsa_n":")" + n +
             R"("}},"user":{"bUseCryptBase":true,"bEncrypt":true}})"},
    };
    for (auto& c : cases) {
        // buildMsg returns the flags through this argument, so each case starts with a new one.
        HandShakeService::CryptoFlags flags;
        auto body = HandShakeService::buildMsg(json::parse(c.user), rsa, flags);
        EXPECT_EQ(body, c.expected);
        EXPECT_EQ(flags.bUseCrypto, c.crypto);
        EXPECT_EQ(flags.bUseCrypBase, c.base);
    }
    HandShakeService::CryptoFlags flags;
    // Encryption without "bUseCryptBase" is refused, and the flags keep their initial values.
    EXPECT_THROW(HandShakeService::buildMsg(json::parse(R"({"bEncrypt":true})"), rsa, flags),
                 std::invalid_argument);
    EXPECT_FALSE(flags.bUseCrypto);
}

}  // namespace
