// The build manifest: content hashes, their text form, dependencies, and the stored form through a
// bundle.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Log.h"

namespace {

using namespace vanto;

// Checks the manifest from hash parsing up to dependency queries, with names and hashes small
// enough to follow by hand. ManifestWriter produces the stored bytes, which are decoded either
// directly or after a trip through a bundle, as SampleManifest does. The order in which bundles
// are added is part of the content: it decides the order of names and of full dependency lists. H
// dereferences the parse result unchecked, so it must be given exactly 32 hex digits.
Hash128 H(const char* hex) {
    return *Hash128::Parse(hex);
}

TEST(Hash128, IsTheFirstHalfOfTheFileSha256) {
    std::string abc = "abc";  // SHA-256: ba7816bf8f01cfea414140de5dae2223 b00361a3...
    auto h = Hash128::OfBundleFile({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()});
    EXPECT_EQ(h.ToString(), "ba7816bf8f01cfea414140de5dae2223");
    // Parsing accepts upper-case digits, while ToString writes lower-case ones.
    EXPECT_EQ(Hash128::Parse("BA7816BF8F01CFEA414140DE5DAE2223"), h);
    EXPECT_TRUE(h.isValid());
    EXPECT_FALSE(Hash128{}.isValid());
    // In turn: empty, 31 digits, 33 digits, and the right length with a letter that is not
    // hexadecimal.
    for (const char* bad : {"", "ba7816bf8f01cfea414140de5dae222", "ba7816bf8f01cfea414140de5dae22233",
                            "ga7816bf8f01cfea414140de5dae2223"})
        EXPECT_FALSE(Hash128::Parse(bad)) << bad;
}

// Build order: shaders, font, common (-> shaders, font), main (-> common), loop a <-> b.
std::shared_ptr<AssetBundleManifest> SampleManifest() {
    ManifestWriter w;
    w.Add("shaders.assetbundle", H("00000000000000000000000000000001"), {});
    w.Add("font/a_ttf.assetbundle", H("00000000000000000000000000000002"), {});
    w.Add("ui/common.assetbundle", H("00000000000000000000000000000003"),
          {"shaders.assetbundle", "font/a_ttf.assetbundle"});
    w.Add("ui/main.assetbundle", H("0123456789abcdef0123456789abcdef"), {"ui/common.assetbundle"});
    w.Add("a.assetbundle", H("00000000000000000000000000000005"), {"b.assetbundle"});
    w.Add("b.assetbundle", H("00000000000000000000000000000006"), {"a.assetbundle", "gone.assetbundle"});
    BundleWriter bundle;
    bundle.Add(kManifestAssetName, AssetType::Manifest, w.ToBytes());
    auto ab = AssetBundle::LoadFromMemory(bundle.ToBytes()).value_or(nullptr);
    return ab ? ab->LoadAsset<AssetBundleManifest>(kManifestAssetName, AssetType::Manifest) : nullptr;
}

TEST(Manifest, AnswersNamesHashesAndDependencies) {
    auto m = SampleManifest();
    ASSERT_TRUE(m);
    EXPECT_EQ(
        m->GetAllAssetBundles(),
        (std::vector<std::string>{"shaders.assetbundle", "font/a_ttf.assetbundle", "ui/common.assetbundle",
                                  "ui/main.assetbundle", "a.assetbundle", "b.assetbundle"}));
    EXPECT_EQ(m->GetAssetBundleHash("ui/main.assetbundle").ToString(), "0123456789abcdef0123456789abcdef");
    // An unknown name is not an error: the hash comes back invalid and the dependency list empty,
    // so callers must test isValid.
    EXPECT_FALSE(m->GetAssetBundleHash("nope").isValid());
    // Only the name listed in the entry itself. The full query below goes on through common to
    // shaders and font.
    EXPECT_EQ(m->GetDirectDependencies("ui/main.assetbundle"),
              (std::vector<std::string>{"ui/common.assetbundle"}));
    EXPECT_TRUE(m->GetDirectDependencies("nope").empty());

    // Indirect ones included, in build order (not discovery order).
    EXPECT_EQ(
        m->GetAllDependencies("ui/main.assetbundle"),
        (std::vector<std::string>{"shaders.assetbundle", "font/a_ttf.assetbundle", "ui/common.assetbundle"}));
    EXPECT_TRUE(m->GetAllDependencies("shaders.assetbundle").empty());
    // A cycle ends; the bundle itself is not its own dependency; unlisted names come last.
    EXPECT_EQ(m->GetAllDependencies("a.assetbundle"),
              (std::vector<std::string>{"b.assetbundle", "gone.assetbundle"}));
}

TEST(Manifest, WriterReplacesARepeatedNameInPlaceAndIsDeterministic) {
    ManifestWriter a;
    a.Add("x", H("00000000000000000000000000000001"), {});
    a.Add("y", H("00000000000000000000000000000002"), {"x"});
    a.Add("x", H("00000000000000000000000000000003"), {"y"});
    // A second writer reaching the same entries by another sequence of additions writes the same bytes;
    // the build order itself is content, so adding y first gives other bytes.
    ManifestWriter b;
    b.Add("x", H("000000000000000000000000000000ff"), {"z"});
    b.Add("x", H("00000000000000000000000000000003"), {"y"});
    b.Add("y", H("00000000000000000000000000000002"), {"x"});
    EXPECT_EQ(a.ToBytes(), b.ToBytes());
    ManifestWriter reordered;
    reordered.Add("y", H("00000000000000000000000000000002"), {"x"});
    reordered.Add("x", H("00000000000000000000000000000003"), {"y"});
    EXPECT_NE(a.ToBytes(), reordered.ToBytes());
    auto m = AssetBundleManifest::Decode("m", a.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(m->GetAssetBundleHash("x").ToString(), "00000000000000000000000000000003");
}

TEST(Manifest, RefusesWhatIsNotAManifest) {
    const char* cases[] = {
        "[]",
        "{}",
        R"({"AssetBundles":[{"Hash":"00000000000000000000000000000001"}]})",
        R"({"AssetBundles":[{"Name":"a","Hash":"xyz"}]})",
        R"({"AssetBundles":[{"Name":"a","Hash":"00000000000000000000000000000001"},{"Name":"a","Hash":"00000000000000000000000000000001"}]})",
        R"({"AssetBundles":[{"Name":"a","Hash":"00000000000000000000000000000001","Dependencies":"b"}]})",
        R"({"AssetBundles":[{"Name":"a","Hash":"00000000000000000000000000000001","Dependencies":[1]}]})",
        R"({"AssetBundles":[{"Name":7,"Hash":"00000000000000000000000000000001"}]})",
        R"({"AssetBundles":{}})",
        // Damaged files: cut short, or with something after the text.
        R"({"AssetBundles":[{"Name":"a","Hash":"00000000000000000000000000000001"})",
        R"({"AssetBundles":[{"Name":"a","Hash":"00000000000000000000000000000001"}]} x)",
        // Damage in what the reader passes over.
        R"({"AssetBundles":[],"x":[1,}})",
        R"({"AssetBundles":[],"x":tru})",
        R"({"AssetBundles":[{"Name":"a","Extra":{"k":},"Hash":"00000000000000000000000000000001"}]})",
        "",
    };
    for (const char* text : cases) {
        std::string s = text;
        auto decoded = AssetBundleManifest::Decode("m", {reinterpret_cast<const uint8_t*>(s.data()), s.size()});
        EXPECT_FALSE(decoded) << text;
        EXPECT_FALSE(decoded.reason().empty()) << text;
    }
}

TEST(Manifest, ReadsEscapedNamesAndIgnoresUnknownKeys) {
    const std::string text =
        R"({"ManifestFileVersion":1,"Extra":{"x":[1,2]},"AssetBundles":[)"
        R"({"Name":"ui/caf\u00e9 \"q\".assetbundle","Hash":"0123456789ABCDEF0123456789abcdef","Dependencies":["d\\e"]},)"
        R"({"Name":"d\\e","Hash":"00000000000000000000000000000001"}]})";
    auto m = AssetBundleManifest::Decode("m", {reinterpret_cast<const uint8_t*>(text.data()), text.size()}).value_or(nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"ui/caf\xc3\xa9 \"q\".assetbundle", "d\\e"}));
    EXPECT_EQ(m->GetAssetBundleHash("ui/caf\xc3\xa9 \"q\".assetbundle").ToString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(m->GetAllDependencies("ui/caf\xc3\xa9 \"q\".assetbundle"), (std::vector<std::string>{"d\\e"}));
}

// The manifest is read where it lies in a bundle held in memory, and from a copy for a bundle on disk:
// both read escapes and spacing alike, and neither reads past the manifest's own bytes into the asset
// stored after it (which here would complete a cut-short text).
TEST(Manifest, ReadsTheSameFromABundleInMemoryAndOnDisk) {
    const std::string hash = "00000000000000000000000000000001";
    struct Case {
        std::string text;
        std::vector<std::string> names;  // empty: refused
        std::vector<std::string> dependencies;  // of the first name
    } cases[] = {
        {R"({"AssetBundles":[{"N\u0061me":"a","Hash":")" + hash + R"("}]})", {"a"}, {}},
        {"{ \"AssetBundles\" : [ { \"Name\" : \"a\" ,\n\t\"Hash\" : \"" + hash +
             "\" , \"Dependencies\" : [ \"b\" , \"c\\/d\" ] } ] }\r\n",
         {"a"}, {"b", "c/d"}},
        {R"({"AssetBundles":[{"Name":"a\tb","Hash":")" + hash + R"(","Dependencies":["x"]}]})", {"a\tb"}, {"x"}},
        {R"({"AssetBundles":[{"Name":"a","Hash":")" + hash, {}, {}},
        {R"({"AssetBundles":[{"Name":"a","Hash":"\u0030)" + hash.substr(1) + R"("}]})", {"a"}, {}},
    };
    zelua_test::TempDir dir;
    for (const Case& c : cases) {
        BundleWriter w;
        w.Add(kManifestAssetName, AssetType::Manifest, std::vector<uint8_t>(c.text.begin(), c.text.end()));
        w.AddText("zz/after.txt", "\"}]}");
        const std::string path = dir / "m.assetbundle";
        ASSERT_TRUE(w.WriteFile(path));
        for (bool inMemory : {true, false}) {
            auto bundle = (inMemory ? AssetBundle::LoadFromMemory(w.ToBytes()) : AssetBundle::LoadFromFile(path))
                              .value_or(nullptr);
            ASSERT_TRUE(bundle);
            auto m = bundle->LoadAsset<AssetBundleManifest>(kManifestAssetName, AssetType::Manifest);
            if (c.names.empty()) {
                EXPECT_FALSE(m) << c.text << (inMemory ? " in memory" : " on disk");
                continue;
            }
            ASSERT_TRUE(m) << c.text << (inMemory ? " in memory" : " on disk");
            EXPECT_EQ(m->GetAllAssetBundles(), c.names) << c.text;
            EXPECT_EQ(m->GetAssetBundleHash(c.names[0]).ToString(), hash) << c.text;
            EXPECT_EQ(m->GetDirectDependencies(c.names[0]), c.dependencies) << c.text;
        }
    }
}

// Enough names for the index to wrap around and chain: every one is found with its own entry, through the
// stored form, and names that are not listed (prefixes, other case) are not.
TEST(Manifest, FindsEveryNameOfALargeManifest) {
    ManifestWriter w;
    constexpr int kCount = 5000;
    auto name = [](int i) { return "data/group" + std::to_string(i % 7) + "/item" + std::to_string(i) + ".assetbundle"; };
    auto hash = [](int i) {
        Hash128 h;
        h.bytes[0] = uint8_t(i);
        h.bytes[1] = uint8_t(i >> 8);
        h.bytes[15] = 1;
        return h;
    };
    for (int i = 0; i < kCount; ++i) w.Add(name(i), hash(i), i ? std::vector<std::string>{name(i - 1)} : std::vector<std::string>{});
    BundleWriter bundle;
    bundle.Add(kManifestAssetName, AssetType::Manifest, w.ToBytes());
    auto ab = AssetBundle::LoadFromMemory(bundle.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(ab);
    auto m = ab->LoadAsset<AssetBundleManifest>(kManifestAssetName, AssetType::Manifest);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries().size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(m->GetAssetBundleHash(name(i)), hash(i)) << name(i);
        ASSERT_TRUE(m->Contains(name(i))) << name(i);
    }
    for (const char* missing : {"data/group1/item1", "DATA/group1/item1.assetbundle", "", "data/group0/item5000.assetbundle"})
        EXPECT_FALSE(m->Contains(missing)) << missing;
    EXPECT_EQ(m->GetAllDependencies(name(3)), (std::vector<std::string>{name(0), name(1), name(2)}));
}

}  // namespace
