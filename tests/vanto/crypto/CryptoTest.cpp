/*
 * Checks digests, Base64 and AES-CBC against fixed vectors, then against input that must be
 * refused. FromHex turns the hex vectors into bytes and HexLower turns results back into text for
 * comparison. Refusal takes two forms that callers must tell apart: a wrong key or IV size throws
 * std::invalid_argument, while malformed Base64 or a cipher text of broken length gives an empty
 * optional. The tests share the key, IV and text constants without changing them, so their order
 * does not matter.
 */
#include "vanto/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "vanto/base/Text.h"

namespace vc = vanto::crypto;

namespace {

// Takes two digits per byte, so "0aff" gives 0x0a, 0xff. An odd last digit is dropped without
// notice, and std::stoi throws if a pair does not start with a hex digit.
vc::Bytes FromHex(std::string_view hex) {
    vc::Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256).
const auto kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");
// 128 hex digits make 64 bytes, which is four whole AES blocks, so padding plays no part in this
// vector.
constexpr std::string_view kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr std::string_view kNistCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

}  // namespace

TEST(Digest, KnownVectors) {
    struct Case {
        std::string_view in, md5, sha256;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
         "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vc::Md5Hex(c.in), c.md5) << c.in;
        // The raw digest is compared as bytes, so a fault in the hex formatting of Md5Hex cannot
        // hide one in Md5 itself.
        EXPECT_EQ(vc::Md5(vc::AsBytes(c.in)), FromHex(c.md5)) << c.in;
        EXPECT_EQ(vanto::text::HexLower(vc::Sha256(vc::AsBytes(c.in))), c.sha256) << c.in;
    }
}

TEST(Base64, EncodesAndDecodesKnownVectors) {
    struct Case {
        vc::Bytes bytes;
        std::string_view text;
    };
    auto s = [](std::string_view t) { return vc::Bytes(t.begin(), t.end()); };
    // One leftover byte gives two characters and "==", two leftover bytes give three and "=". The
    // bytes fb ff bf split into the 6-bit values 62, 63, 62, 63, which covers both symbols of the
    // alphabet.
    const Case cases[] = {
        {s(""), ""},
        {s("f"), "Zg=="},
        {s("fo"), "Zm8="},
        {s("foo"), "Zm9v"},
        {s("foob"), "Zm9vYg=="},
        {s("fooba"), "Zm9vYmE="},
        {s("foobar"), "Zm9vYmFy"},
        {{0xfb, 0xff, 0xbf}, "+/+/"},
        {{0x00, 0x00}, "AAA="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vc::Base64Encode(c.bytes), c.text);
        auto back = vc::Base64Decode(c.text);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, c.bytes) << c.text;
    }
}

TEST(Base64, RejectsMalformedText) {
    // Covers lengths that are not a multiple of four, padding before the end or in excess,
    // whitespace, and the '-' and '_' of the URL alphabet.
    for (std::string_view bad : {"Zg=", "Zm9", "Z", "Zg==Zg==", "Z===", "====", "=Zg=", "Zm9v\n", " Zm9v",
                                 "Zm-v", "Zm_v", "Zm9v Zg=="}) {
        EXPECT_FALSE(vc::Base64Decode(bad).has_value()) << '"' << bad << '"';
    }
    // An embedded NUL is a character like any other, not an end of text.
    EXPECT_FALSE(vc::Base64Decode(std::string_view("Zm\0v", 4)).has_value());
}

TEST(AesCbc, MatchesNistVectorBothWays) {
    auto plain = FromHex(kNistPlain);
    auto cipher = vc::AesCbcEncryptZeroPadding(kNistKey, kNistIv, plain);
    EXPECT_EQ(vanto::text::HexLower(cipher), kNistCipher);  // whole blocks: nothing is added
    auto back = vc::AesCbcDecryptZeroPadding(kNistKey, kNistIv, cipher);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plain);
}

TEST(AesCbc, ZeroPadsAPartialBlockAndKeepsThePaddingOnDecrypt) {
    // First NIST block plus 5 bytes: the tail is filled with zeros (reference: openssl enc -nopad).
    auto plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e");
    auto cipher = vc::AesCbcEncryptZeroPadding(kNistKey, kNistIv, plain);
    EXPECT_EQ(vanto::text::HexLower(cipher),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd64a1ccebf78a7c3c3eb4fef245e558203");
    auto back = vc::AesCbcDecryptZeroPadding(kNistKey, kNistIv, cipher);
    ASSERT_TRUE(back.has_value());
    auto padded = plain;
    // 21 bytes grow to 32, so the caller gets 11 extra zeros back and has to know the real length
    // itself.
    padded.resize(32, 0);
    EXPECT_EQ(*back, padded);

    EXPECT_TRUE(vc::AesCbcEncryptZeroPadding(kNistKey, kNistIv, {}).empty());
}

TEST(AesCbc, SizesOfKeyIvAndCipherText) {
    const vc::Bytes block(16, 0x42);
    for (size_t keySize : {16u, 24u, 32u}) {
        vc::Bytes key(keySize, 7);
        auto cipher = vc::AesCbcEncryptZeroPadding(key, kNistIv, block);
        EXPECT_EQ(cipher.size(), 16u);
        // Comparing the optional with the block also fails when the optional is empty.
        EXPECT_EQ(vc::AesCbcDecryptZeroPadding(key, kNistIv, cipher), block) << keySize;
    }
    for (size_t keySize : {0u, 15u, 31u, 33u})
        EXPECT_THROW(vc::AesCbcEncryptZeroPadding(vc::Bytes(keySize, 1), kNistIv, block),
                     std::invalid_argument);
    // The cipher text is one whole block here, so the 15-byte IV is the sole reason to throw.
    EXPECT_THROW(vc::AesCbcDecryptZeroPadding(kNistKey, vc::Bytes(15, 0), block), std::invalid_argument);

    auto cipher = vc::AesCbcEncryptZeroPadding(kNistKey, kNistIv, vc::Bytes(32, 1));
    // Cuts that do not fall on a 16-byte boundary are reported through the result, not by an
    // exception.
    for (size_t n : {1u, 15u, 17u, 31u}) {
        EXPECT_FALSE(
            vc::AesCbcDecryptZeroPadding(kNistKey, kNistIv, vc::ByteView(cipher).first(n)).has_value())
            << n;
    }
}
