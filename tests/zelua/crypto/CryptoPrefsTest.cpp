/*
 * Checks the encrypted layer over the stored preferences, from single values to the saved file. A
 * key name is stored as its MD5 hex; a value becomes text, is filled with zero bytes to whole
 * 16-byte blocks, encrypted with AES-256 in CBC mode and kept as Base64. Reading runs the same way
 * back, and numbers are parsed from the text. The cipher settings and the current store are
 * global, so a test that switches them has to restore them. To plant or inspect raw data the tests
 * go to StoredPreferences under the hashed name.
 */
#include "zelua/crypto/CryptoPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Files.h"
#include "vanto/base/Text.h"
#include "vanto/core/Log.h"
#include "vanto/crypto/Crypto.h"
#include "vanto/prefs/StoredPreferences.h"

namespace fs = std::filesystem;
using App::Crypto::CryptoPrefs;
using vanto::LogCapture;
using vanto::LogType;
using vanto::StoredPreferences;

namespace {

// Test settings only; a build gets its own through the settings loader.
constexpr const char* kKey = "Zx7Qp2Lm9Rt4Vw8Ka1Bc3De5Fg6Hj0Nk";
constexpr const char* kIv = "MDEyMzQ1Njc4OWFiY2RlZg==";  // "0123456789abcdef"

class CryptoPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CryptoPrefs::Configure(kKey, kIv);
        StoredPreferences::DeleteAll();
    }
    void TearDown() override {
        StoredPreferences::DeleteAll();
        // Some tests switch to another key, so the usual settings are put back whatever the test
        // did.
        CryptoPrefs::Configure(kKey, kIv);
    }
    // What is stored in the engine's preferences for a logical key.
    static std::string Stored(const std::string& key) {
        // Bypasses decryption and gives the Base64 text as it was stored.
        return StoredPreferences::GetString(CryptoPrefs::GetHash(key));
    }
};

TEST_F(CryptoPrefsTest, StringsRoundTripAndTheirCipherTextHasWholeBlocks) {
    struct Case {
        std::string value;
        size_t base64Length;
    };
    // Base64 turns each started group of 3 bytes into 4 characters. One block of 16 bytes gives
    // 24, two blocks give 44, and 100 bytes are filled up to 112 and give 152. An empty text has
    // no block at all.
    const Case cases[] = {
        {"", 0},
        {"1", 24},
        {"0123456789abcdef", 24},   // exactly one block: nothing added
        {"0123456789abcdefg", 44},  // one byte more: two blocks
        {"语言设置", 24},           // 12 UTF-8 bytes
        {std::string(100, 'x'), 152},
    };
    for (const auto& c : cases) {
        CryptoPrefs::SetString("k", c.value);
        EXPECT_EQ(Stored("k").size(), c.base64Length) << c.value;
        // The empty text comes back as empty and not as "default": a stored empty value is not an
        // absent one.
        EXPECT_EQ(CryptoPrefs::GetString("k", "default"), c.value);
    }
}

TEST_F(CryptoPrefsTest, CipherTextMatchesAnIndependentReference) {
    // Reference: openssl enc -aes-256-cbc -nopad over the zero-filled text, key and IV as above.
    EXPECT_EQ(CryptoPrefs::Encrypt("hello"), "wFatXtijxFY2krVWbbIing==");
    // The text has 12 bytes in UTF-8, so four zero bytes fill up the block.
    EXPECT_EQ(CryptoPrefs::Encrypt("语言设置"), "ZpTjLv8V3jFhosTDHSc/hw==");
    EXPECT_EQ(CryptoPrefs::Decrypt("ZpTjLv8V3jFhosTDHSc/hw=="), "语言设置");
}

TEST_F(CryptoPrefsTest, TrailingNulsAreStripped) {
    // The length is given because the constructor would otherwise stop at the first NUL. Zero
    // bytes at the end look the same as the filling, so they are lost on reading.
    CryptoPrefs::SetString("k", std::string("ab\0\0", 4));
    EXPECT_EQ(CryptoPrefs::GetString("k", ""), "ab");
    EXPECT_EQ(CryptoPrefs::Decrypt(CryptoPrefs::Encrypt(std::string(16, '\0'))), "");
    // A NUL inside the text survives, since only the end is stripped.
    EXPECT_EQ(CryptoPrefs::Decrypt(CryptoPrefs::Encrypt(std::string("a\0b", 3))), std::string("a\0b", 3));
}

TEST_F(CryptoPrefsTest, KeyNamesAreMd5HexOfTheirUtf8) {
    EXPECT_EQ(CryptoPrefs::GetHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CryptoPrefs::GetHash("语言"), "295bb704f5205801d57d672780b94117");
    // A number goes through the same name hashing as a string, so the plain name does not appear
    // in the store.
    CryptoPrefs::SetInt("abc", 1);
    EXPECT_TRUE(StoredPreferences::HasKey("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(StoredPreferences::HasKey("abc"));
}

TEST_F(CryptoPrefsTest, NumbersAreStoredAsTextAndParsedBack) {
    CryptoPrefs::SetInt("R2SDKFirstAppStart", 0);
    EXPECT_EQ(CryptoPrefs::GetInt("R2SDKFirstAppStart", 1), 0);

    // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no
    // direct int literal.
    CryptoPrefs::SetInt("i", -2147483647 - 1);
    EXPECT_EQ(CryptoPrefs::GetString("i", ""), "-2147483648");
    EXPECT_EQ(CryptoPrefs::GetInt("i", 1), -2147483647 - 1);

    CryptoPrefs::SetFloat("f", 0.1f);
    EXPECT_EQ(CryptoPrefs::GetString("f", ""), "0.1");
    EXPECT_EQ(CryptoPrefs::GetFloat("f", 1), 0.1f);
    CryptoPrefs::SetFloat("f", 1e-5f);
    // The stored form has a capital E and a two-digit exponent, and it must parse back to exactly
    // the same float.
    EXPECT_EQ(CryptoPrefs::GetString("f", ""), "1E-05");
    EXPECT_EQ(CryptoPrefs::GetFloat("f", 1), 1e-5f);

    struct Case {
        std::string text;
        int32_t asInt;
        float asFloat;
    };
    // A stored text that is no valid number reads as 0, not as the default 7. "2.5" is no integer
    // and 99999999999 is beyond 32 bits, so both give 0 as int but parse as float; blanks around
    // 42 do no harm.
    const Case stored[] = {
        {"abc", 0, 0}, {" 42 ", 42, 42}, {"2.5", 0, 2.5f}, {"99999999999", 0, 99999999999.0f}, {"", 0, 0},
    };
    for (const auto& c : stored) {
        CryptoPrefs::SetString("n", c.text);
        EXPECT_EQ(CryptoPrefs::GetInt("n", 7), c.asInt) << c.text;
        EXPECT_EQ(CryptoPrefs::GetFloat("n", 7), c.asFloat) << c.text;
    }
}

TEST_F(CryptoPrefsTest, AbsentEntriesGiveTheDefault) {
    LogCapture log;
    EXPECT_EQ(CryptoPrefs::GetString("absent", "dflt"), "dflt");
    // The default is returned as it is, even when it would decrypt.
    const std::string cipherText = CryptoPrefs::Encrypt("x");
    EXPECT_EQ(CryptoPrefs::GetString("absent", cipherText), cipherText);
    EXPECT_EQ(CryptoPrefs::GetInt("absent", 1), 1);
    EXPECT_EQ(CryptoPrefs::GetInt("absent", -3), -3);
    EXPECT_EQ(CryptoPrefs::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_FALSE(CryptoPrefs::HasKey("absent"));
    // An absent entry is a normal case and must not be logged.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CryptoPrefsTest, DeleteKeyAndDeleteAll) {
    CryptoPrefs::SetString("a", "1");
    CryptoPrefs::SetString("b", "2");
    // Written past CryptoPrefs, under its plain name, to show that DeleteAll clears the whole
    // store and not just the encrypted entries.
    StoredPreferences::SetInt("written-without-crypto", 3);
    CryptoPrefs::DeleteKey("a");
    EXPECT_FALSE(CryptoPrefs::HasKey("a"));
    EXPECT_TRUE(CryptoPrefs::HasKey("b"));

    CryptoPrefs::DeleteAll();
    EXPECT_FALSE(CryptoPrefs::HasKey("b"));
    EXPECT_FALSE(StoredPreferences::HasKey("written-without-crypto"));
}

TEST_F(CryptoPrefsTest, UndecryptableStoredValueReadsAsTheDefaultWithOneWarning) {
    const std::string damaged[] = {
        "not base64!",
        "QUJD",                                                    // Base64, but 3 bytes
        "wFatXtijxFY2krVWbbIing",                                  // unpadded
        vanto::crypto::Base64Encode(std::vector<uint8_t>(17, 1)),  // 17 bytes
    };
    for (const auto& raw : damaged) {
        SCOPED_TRACE(raw);
        // Planted under the hashed name, where the reads below look for it.
        StoredPreferences::SetString(CryptoPrefs::GetHash("k"), raw);
        LogCapture log;
        EXPECT_EQ(CryptoPrefs::GetString("k", "dflt"), "dflt");
        EXPECT_EQ(CryptoPrefs::GetInt("k", 5), 5);
        EXPECT_EQ(CryptoPrefs::GetFloat("k", 1.5f), 1.5f);
        // One warning for each of the three reads, and no other line. A further read inside this
        // scope would change both counts.
        EXPECT_EQ(log.Count("CryptoPrefs;GetString", LogType::Warning), 3);
        EXPECT_EQ(log.Lines().size(), 3u);
        // Decrypt has no default to fall back on and gives an empty text. It runs after the
        // counts, so they do not depend on what it logs.
        EXPECT_EQ(CryptoPrefs::Decrypt(raw), "");
    }
}

TEST_F(CryptoPrefsTest, ValueWrittenWithAnotherKeyReadsAsWellFormedText) {
    CryptoPrefs::SetString("k", "1234567890");
    CryptoPrefs::Configure("0123456789abcdef0123456789abcdef", kIv);
    // The wrong key is not noticed, because the length is still whole blocks and the padding
    // carries no check. The result is meaningless, but it must be valid UTF-8.
    const std::string garbage = CryptoPrefs::GetString("k", "");
    EXPECT_NE(garbage, "1234567890");
    EXPECT_TRUE(vanto::text::IsValidUtf8(garbage));
    // The entry can be decrypted, so this is a failed number parse, which gives 0, and not the
    // default 5.
    EXPECT_EQ(CryptoPrefs::GetInt("k", 5), 0);
}

TEST_F(CryptoPrefsTest, WithoutUsableSettingsNothingIsStoredAndNothingSecretIsLogged) {
    CryptoPrefs::SetString("k", "kept");
    // The pairs miss the required lengths or form: "short" has 5 characters and the last key 33
    // instead of 32, and "MDEy" decodes to 3 bytes instead of 16.
    const std::pair<std::string, std::string> unusable[] = {
        {"", ""}, {"short", kIv}, {kKey, "MDEy"}, {kKey, "not base64"}, {std::string(kKey) + "x", kIv}};
    for (const auto& [key, iv] : unusable) {
        SCOPED_TRACE(key + " / " + iv);
        // Opened before Configure so that the errors it logs are counted too.
        LogCapture log;
        CryptoPrefs::Configure(key, iv);
        EXPECT_FALSE(CryptoPrefs::IsConfigured());
        CryptoPrefs::SetString("other", "x");
        EXPECT_FALSE(CryptoPrefs::HasKey("other"));
        EXPECT_EQ(CryptoPrefs::GetString("k", "dflt"), "dflt");
        EXPECT_EQ(CryptoPrefs::Encrypt("x"), "");
        // The total over all calls of this pass; adding or removing a call can change it.
        EXPECT_EQ(log.Count("CryptoPrefs", LogType::Error), 4);
        for (const auto& line : log.Texts()) {
            // Searching for an empty text succeeds at position 0 in any line, so empty settings
            // have to be skipped.
            if (!key.empty()) {
                EXPECT_EQ(line.find(key), std::string::npos) << line;
            }
            if (iv.size() > 4) {
                EXPECT_EQ(line.find(iv), std::string::npos) << line;
            }
        }
    }
    CryptoPrefs::Configure(kKey, kIv);
    // The value stored before the loop is still there and readable once the right settings are
    // back.
    EXPECT_EQ(CryptoPrefs::GetString("k", "dflt"), "kept");
}

TEST_F(CryptoPrefsTest, SaveWritesNeitherKeyNamesNorValuesInTheClear) {
    // mkdtemp replaces the six X in place, so the template has to be a writable string, and dir
    // then holds the real name.
    std::string dir = (fs::temp_directory_path() / "zelua-cryptoprefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::string path = dir + "/prefs.json";
    {
        vanto::PrefsStore store(path);
        vanto::PrefsStore::SetCurrent(&store);
        CryptoPrefs::SetString("sR2GameUpdateAIHelpUserInfo", "player-secret");
        CryptoPrefs::Save();
        // The store is a local object and is set as current by its address, so it is taken out
        // before the block destroys it.
        vanto::PrefsStore::SetCurrent(nullptr);
    }
    const std::string text = zelua_test::ReadFile(path);
    // Shows that the entry really reached the file; without this the two checks below would also
    // pass on an empty one.
    EXPECT_NE(text.find(CryptoPrefs::GetHash("sR2GameUpdateAIHelpUserInfo")), std::string::npos);
    EXPECT_EQ(text.find("sR2GameUpdateAIHelpUserInfo"), std::string::npos);
    EXPECT_EQ(text.find("player-secret"), std::string::npos);

    // A second store on the same path, so the value can come only from the file.
    vanto::PrefsStore reloaded(path);
    vanto::PrefsStore::SetCurrent(&reloaded);
    EXPECT_EQ(CryptoPrefs::GetString("sR2GameUpdateAIHelpUserInfo", ""), "player-secret");
    vanto::PrefsStore::SetCurrent(nullptr);
    fs::remove_all(dir);
}

}  // namespace
