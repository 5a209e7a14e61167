// The resource cipher and hashed bundle names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vanto/core/Log.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/crypto/AESTool.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using NSGameConfig::GameConfig;
using NSGameConfig::ServerType;
using zelua::config::BuildSettings;
using zelua::crypto::AESTool;

// The byte must not be zero: XOR with zero changes nothing, so the scrambled data in these tests
// would equal the plain data.
constexpr std::uint8_t kKey = 0x5a;

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class CipherTest : public ::testing::Test {
  protected:
    // Settings and GameConfig are static, so each test starts from a known state. Two server types
    // get a name suffix here; the tests with hashed names use those two, and nOnlineVomu is left
    // without one.
    void SetUp() override {
        BuildSettings s;
        s.set_CipherKeyByte(kKey);
        s.set_NameSuffix(ServerType::nOnlineEnglish, "_e1n2g3l4h");
        s.set_NameSuffix(ServerType::nOnlinePelor, "_p0e1l2o3r");
        BuildSettings::SetCurrent(s);
        GameConfig::Reset();
    }
    void TearDown() override {
        GameConfig::Reset();
        BuildSettings::SetCurrent(BuildSettings());
    }
};

// Eight letters plus the seven bytes of the common head give the length 15.
TEST_F(CipherTest, HeadsAreFixed) {
    EXPECT_EQ(AESTool::GetAesHead(), "ZAPHIRON");
    EXPECT_EQ(AESTool::GetCommonHead().size(), 7u);
    EXPECT_EQ(AESTool::GetEncryptHead(), "ZAPHIRON" + AESTool::GetCommonHead());
    EXPECT_EQ(AESTool::GetEncryptHeadLength(), 15);
    EXPECT_EQ(AESTool::GetKey(), kKey);
}

TEST_F(CipherTest, DeCryByteUnscramblesOnlyWhatIsScrambled) {
    // The length 11 takes in the literal's closing NUL after its ten characters, so the plain data
    // is 18 bytes: 7 of signature and 11 of body.
    const Bytes plain = ToBytes(AESTool::GetCommonHead() + std::string("\x01\x02payload\xff", 11));
    Bytes scrambled = plain;
    for (auto& b : scrambled) b ^= kKey;

    struct Case {
        const char* what;
        Bytes in;
        Bytes out;
    };
    // The choice rests on the first seven bytes. A shorter buffer cannot hold the signature and
    // stays as it is; from seven bytes on, data without the signature is XORed, so seven zero
    // bytes become seven times 0x5a.
    const Case cases[] = {
        {"plain bundle unchanged", plain, plain},
        {"scrambled bundle becomes plain", scrambled, plain},
        {"six bytes unchanged", Bytes{1, 2, 3, 4, 5, 6}, Bytes{1, 2, 3, 4, 5, 6}},
        {"seven non-signature bytes decoded", Bytes(7, 0x00), Bytes(7, kKey)},
        {"empty unchanged", Bytes{}, Bytes{}},
    };
    for (const auto& c : cases) {
        Bytes data = c.in;
        // Decoding happens in place and the returned reference is the argument itself, hence the
        // comparison of addresses as well as contents.
        Bytes& result = AESTool::DeCryByte(data);
        EXPECT_EQ(&result, &data) << c.what;
        EXPECT_EQ(data, c.out) << c.what;
    }
}

TEST_F(CipherTest, UseEncryptYHTwiceRestoresEveryLength) {
    // Lengths around the block sizes of the bulk loop.
    for (size_t n : {0u, 1u, 31u, 127u, 128u, 129u, 1000u}) {
        Bytes data(n);
        // The pattern runs 3, 10, 17 up to 255 at index 36 and then wraps to 6. Neighbouring bytes
        // differ, so a skipped or shifted byte shows up.
        for (size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Bytes original = data;
        AESTool::UseEncryptYH(data);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(data[i], original[i] ^ kKey) << n << " at " << i;
        AESTool::UseEncryptYH(data);
        EXPECT_EQ(data, original) << n;
    }
    Bytes untouched{1, 2, 3};
    // Unlike UseEncryptYH, this call leaves the buffer unchanged.
    AESTool::EncyptYH(untouched);
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

// No suffix is set for this server type, so both directions return their input, the empty name
// included, and nothing enters the cache.
TEST_F(CipherTest, NonHashingServerTypeKeepsEveryName) {
    GameConfig::m_eServerType = ServerType::nOnlineVomu;
    for (const char* name :
         {"lua.assetbundle", "lua.assetbundle.manifest", "AssetBundles", "ui/common", ""}) {
        EXPECT_EQ(GameConfig::GetDecryptAssetBundleName(name), name);
        EXPECT_EQ(GameConfig::GetEncryptAssetBundleName(name), name);
    }
    EXPECT_TRUE(GameConfig::AssetNameMD5Hash.empty());
}

TEST_F(CipherTest, HashedNamesForAHashingServerType) {
    GameConfig::m_eServerType = ServerType::nOnlineEnglish;
    const std::string digits =
        "010aea873342c2ad9caf42ebbd9ada76";  // md5("assets/assetspackage/lua_nOnlineEnglish")
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName("lua.assetbundle"), digits + "_e1n2g3l4h.assetbundle");
    // One lookup leaves exactly one entry, so the loop below can plant its value without knowing
    // the entry's key.
    EXPECT_EQ(GameConfig::AssetNameMD5Hash.size(), 1u);

    // Served from the cache: a planted value comes back.
    for (auto& [key, value] : GameConfig::AssetNameMD5Hash) value = "cached.assetbundle";
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName("lua.assetbundle"), "cached.assetbundle");

    // The manifest file shares the base but keeps its own ending, even after the bundle was cached.
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName("lua.assetbundle.manifest"),
              digits + "_e1n2g3l4h.assetbundle.manifest");

    // A name without the ending is hashed as it stands and gets ".assetbundle".
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName("lua"),
              "79a450fea065229657f0dbe5e3a7ea34_e1n2g3l4h.assetbundle");
}

TEST_F(CipherTest, NamesThatAreNeverHashed) {
    GameConfig::m_eServerType = ServerType::nOnlinePelor;
    // This has the shape that hashing produces: 32 hex digits, the server type's suffix and the
    // ending. Recognising it keeps a second pass from hashing a name twice.
    const std::string suffixed = "0123456789abcdef0123456789abcdef_p0e1l2o3r.assetbundle";
    for (const std::string& name : {std::string("AssetBundles"), std::string("assetsmap_bytes.assetbundle"),
                                    std::string("variantsmap_bytes.assetbundle"), suffixed}) {
        EXPECT_EQ(GameConfig::GetDecryptAssetBundleName(name), name);
    }
    // Hash-suffixed path maps are left alone only when hash suffixes are on.
    const std::string hashedMap = "assetsmap_bytes_0123456789abcdef0123456789abcdef.assetbundle";
    EXPECT_NE(GameConfig::GetDecryptAssetBundleName(hashedMap), hashedMap);
    GameConfig::set_bUseAppendHashToAssetBundleName(true);
    // The same string was hashed a moment ago with the switch off, so this also shows that the
    // switch outranks any name remembered from that call.
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName(hashedMap), hashedMap);
    EXPECT_EQ(GameConfig::GetDecryptAssetBundleName("ui/common.assetbundle"),
              "587ada3643afd0674be4acb75ebd99e4_p0e1l2o3r.assetbundle");
}

TEST_F(CipherTest, EncryptNameIsRecordedAndLogged) {
    vanto::LogCapture log;
    GameConfig::m_eServerType = ServerType::nOnlineEnglish;
    const std::string hash =
        "3f796c028944084a2bac8a6d8eee5c26";  // md5("ui/common_assetbundle_nOnlineEnglish")
    // The name is lower-cased and its dot becomes an underscore, giving "ui/common_assetbundle".
    // The server type is then appended, the MD5 taken and the suffix added, with no ending after
    // it.
    EXPECT_EQ(GameConfig::GetEncryptAssetBundleName("UI/Common.assetbundle"), hash + "_e1n2g3l4h");
    // The map leads from the hashed name back to the readable one, which the digest alone could
    // not give.
    EXPECT_EQ(GameConfig::ABHashMap.at(hash + "_e1n2g3l4h"), "ui/common_assetbundle");
    EXPECT_TRUE(log.Contains("sAssetPath:ui/common_assetbundle-------:" + hash));
    EXPECT_EQ(GameConfig::GetEncryptAssetBundleName("AssetBundles"), "AssetBundles");
    // A name that already carries digest and suffix passes through, so encrypting twice equals
    // encrypting once.
    EXPECT_EQ(GameConfig::GetEncryptAssetBundleName(hash + "_e1n2g3l4h"), hash + "_e1n2g3l4h");
}

}  // namespace
