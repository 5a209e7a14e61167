// The bundle file: round trip, header-only opening, determinism, refusal of damaged files, assets by
// type, unloading and the asynchronous forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Log.h"

namespace {

using namespace vanto;
using zelua_test::TempDir;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

using zelua_test::ReadBytes;

// Three assets of different kinds, the big one large enough that reading it would show.
BundleWriter SampleWriter() {
    BundleWriter w;
    // The assets are deliberately not added in path order, so a test that finds them sorted knows
    // the writer or the bundle did it.
    w.AddText("Assets/AssetsPackage/Lua/Main.lua.bytes", "print('hi')");
    w.Add("Assets/AssetsPackage/UI/Dialog.prefab", AssetType::Template, Bytes(R"({"name":"Dialog"})"));
    w.Add("Assets/AssetsPackage/Data/big.bytes", AssetType::Text, std::vector<uint8_t>(100000, 'x'));
    return w;
}

TEST(BundleFile, OpensHeaderOnlyAndReadsAssetsOnDemand) {
    TempDir dir;
    std::string path = dir / "ui.assetbundle";
    ASSERT_TRUE(SampleWriter().WriteFile(path));
    // Taken from the file system, as an independent measure for the size that the bundle reports
    // about itself.
    const uint64_t fileSize = std::filesystem::file_size(path);

    auto bundle = AssetBundle::LoadFromFile(path).value_or(nullptr);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->sourceSize(), fileSize);
    // Opening read the header and the table, none of the 100 kB of data.
    const uint64_t afterOpen = bundle->bytesRead();
    // The limit lies far below the 100000 bytes of the big asset, so reading any large part of the
    // data while opening would break it, while small changes in the header or the table would not.
    EXPECT_LT(afterOpen, 200u);
    // The names come back sorted by path, Data before Lua before UI, although they were added as
    // Lua, UI, Data.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"Assets/AssetsPackage/Data/big.bytes",
                                        "Assets/AssetsPackage/Lua/Main.lua.bytes",
                                        "Assets/AssetsPackage/UI/Dialog.prefab"}));

    // The script text is 11 bytes long, which is the exact amount by which the read counter may
    // grow below. The result is kept in a variable because the repeated load can return the same
    // object only while someone holds it.
    auto lua = bundle->LoadAsset<TextAsset>("Assets/AssetsPackage/Lua/Main.lua.bytes", AssetType::Text);
    ASSERT_TRUE(lua);
    EXPECT_EQ(lua->text(), "print('hi')");
    EXPECT_EQ(lua->name(), "Assets/AssetsPackage/Lua/Main.lua.bytes");
    // Only that asset's bytes were read.
    EXPECT_EQ(bundle->bytesRead(), afterOpen + 11);
    // A second load while it lives is the same object and reads nothing.
    EXPECT_EQ(bundle->LoadAsset("Assets/AssetsPackage/Lua/Main.lua.bytes"), lua);
    EXPECT_EQ(bundle->bytesRead(), afterOpen + 11);

    // The last byte is checked along with the size, so a buffer of the right length that was not
    // filled to its end would be noticed.
    auto big = bundle->LoadAsset<TextAsset>("Assets/AssetsPackage/Data/big.bytes", AssetType::Text);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->bytes().size(), 100000u);
    EXPECT_EQ(big->bytes().back(), 'x');
}

TEST(BundleFile, MemoryBundleReadsLikeAFile) {
    // The bytes are handed over without any file, and the asset must still be found and decoded in
    // the same way.
    auto bundle = AssetBundle::LoadFromMemory(SampleWriter().ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);
    auto tpl =
        bundle->LoadAsset<GameObjectTemplate>("Assets/AssetsPackage/UI/Dialog.prefab", AssetType::Template);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->rootName(), "Dialog");
}

// The two writers receive the same three assets in opposite order and must produce equal bytes, so
// the result depends on the content and not on how a build happened to list its files.
TEST(BundleFile, OutputIsDeterministicWhateverTheAddingOrder) {
    BundleWriter a, b;
    a.AddText("b.txt", "2");
    a.AddText("a.txt", "1");
    a.Add("c.prefab", AssetType::Template, Bytes("{}"));
    b.Add("c.prefab", AssetType::Template, Bytes("{}"));
    b.AddText("a.txt", "1");
    b.AddText("b.txt", "2");
    EXPECT_EQ(a.ToBytes(), b.ToBytes());

    TempDir dir;
    // Writing twice from one writer also shows that a write leaves the writer unchanged and brings
    // nothing into the file that differs from run to run.
    ASSERT_TRUE(a.WriteFile(dir / "one"));
    ASSERT_TRUE(a.WriteFile(dir / "two"));
    EXPECT_EQ(ReadBytes(dir / "one"), ReadBytes(dir / "two"));
    EXPECT_TRUE(HasPlainBundleSignature(ReadBytes(dir / "one")));
}

// Assets read from files while the bundle is written give the same bytes as assets held in memory,
// in pieces no larger than the write chunk; a file that changed its length is an error, not a bundle
// whose table lies.
TEST(BundleFile, FileSourcesWriteTheSameBytesInBoundedPieces) {
    namespace fs = std::filesystem;
    using zelua_test::WriteFile;
    TempDir dir;
    // Two full chunks and 77 bytes more, so this asset cannot fit into one piece and does not end
    // on a chunk boundary.
    std::string big(BundleWriter::kWriteChunk * 2 + 77, '\0');
    // The first term alone repeats every 256 bytes. The second shifts the pattern by one every
    // 2048 bytes, so pieces that were swapped or repeated are much more likely to show up in the
    // comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 + (i >> 11));
    WriteFile(dir / "big.bin", big);
    WriteFile(dir / "small.txt", "1");
    BundleWriter held, streamed;
    held.Add("big.bin", AssetType::Text, Bytes(big));
    held.AddText("small.txt", "1");
    // The size is stated when the asset is added, and the table is written from it before the
    // data. That is why a file whose length has changed by the time it is read has to be an error.
    streamed.AddFile("small.txt", AssetType::Text, dir / "small.txt", 1);
    streamed.AddFile("big.bin", AssetType::Text, dir / "big.bin", big.size());
    size_t largest = 0;
    std::vector<uint8_t> pieces;
    // The callback receives the pieces in file order. Joining them gives the whole bundle, and the
    // largest size seen shows whether the limit was kept.
    ASSERT_TRUE(streamed.Write([&](std::span<const uint8_t> p) {
        largest = std::max(largest, p.size());
        pieces.insert(pieces.end(), p.begin(), p.end());
    }));
    EXPECT_EQ(pieces, held.ToBytes());
    EXPECT_LE(largest, BundleWriter::kWriteChunk);

    for (const char* change : {"shorter", "longer"}) {
        SCOPED_TRACE(change);
        // The declared size is 1 byte, so the file becomes one byte too short in the first round
        // and one byte too long in the second. Both directions are tested because reading just the
        // declared amount would miss the longer file.
        WriteFile(dir / "small.txt", std::string(change) == "shorter" ? "" : "12");
        // The same failure is reported in two ways: ToBytes has no room for a reason in its result
        // and throws, while Write returns a failed result that carries the reason.
        EXPECT_THROW(streamed.ToBytes(), std::runtime_error);
        auto written = streamed.Write([](std::span<const uint8_t>) {});
        EXPECT_FALSE(written);
        EXPECT_NE(written.reason().find(std::string("small.txt\" got ") + change), std::string::npos) << written.reason();
    }
    fs::remove(dir / "small.txt");
    EXPECT_THROW(streamed.ToBytes(), std::runtime_error);

    // Written as a file: refused with the reason, logged, and nothing left behind.
    LogCapture log;
    // The source file is gone by now, so the write fails after it has been asked for an output
    // file.
    auto written = streamed.WriteFile(dir / "out.assetbundle");
    EXPECT_FALSE(written);
    EXPECT_NE(written.reason().find("small.txt"), std::string::npos) << written.reason();
    // The logged line repeats the returned reason, and it may appear once, so a caller need not
    // log the failure again.
    EXPECT_EQ(log.Count("BundleWriter: " + written.reason(), LogType::Error), 1);
    EXPECT_FALSE(fs::exists(dir / "out.assetbundle"));
    // The temporary name is checked as well as the final one, since a half-written file left there
    // would be just as much in the way.
    EXPECT_FALSE(fs::exists(dir / "out.assetbundle.tmp"));
}

TEST(BundleFile, WriterRefusesBadPaths) {
    BundleWriter w;
    w.AddText("a", "1");
    // A second asset under the same path is refused when it is added and does not replace the
    // first, because a lookup by path must have one answer.
    EXPECT_THROW(w.AddText("a", "2"), std::invalid_argument);
    EXPECT_THROW(w.AddText("", "2"), std::invalid_argument);
    // Paths have an upper length, and 70000 characters exceed it. The refusal comes from adding
    // the asset, before anything is written.
    EXPECT_THROW(w.AddText(std::string(70000, 'p'), "2"), std::invalid_argument);
}

TEST(BundleFile, DamagedFilesAreRefusedWithAReason) {
    const auto good = SampleWriter().ToBytes();
    // Applies one change to a copy of the good bundle, so the damage of one case cannot carry over
    // into the next.
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Bytes 12 and 13 hold the low part of the table's length, low byte first: 0x34 and 0x01 would
    // give 52 + 256 = 308. Adding the header gives the offset at which the data begins.
    const size_t tableEnd = kBundleHeaderSize + (good[12] | good[13] << 8);
    // Each case is damaged in one way and names the reason that belongs to it, so a bundle refused
    // for some other cause still fails the test. Byte 7 is the format version, and raising byte 11
    // makes the asset count far too large for the file.
    const std::vector<Case> cases = {
        {"empty", {}, "no bundle signature"},
        {"text file", Bytes("hello, this is not a bundle at all"), "no bundle signature"},
        {"signature only", Bytes("VANTOAB"), "truncated header"},
        {"future version", with([](auto& b) { b[7] = 9; }), "format version 9"},
        {"cut in the table", std::vector<uint8_t>(good.begin(), good.begin() + kBundleHeaderSize + 10),
         "truncated asset table"},
        {"cut in the data", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated data"},
        {"extra bytes", with([](auto& b) { b.push_back(0); }), "after the data"},
        {"table byte flipped", with([](auto& b) { b[kBundleHeaderSize + 5] ^= 0x20; }), "checksum"},
        {"huge count", with([](auto& b) { b[11] = 0x7f; }), "does not fit"},
    };
    // Makes sure that there is data after the table. Otherwise, cutting off the last byte would
    // damage the table and test the wrong check.
    ASSERT_GT(good.size(), tableEnd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto opened = AssetBundle::LoadFromMemory(c.bytes);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.reason().find(c.reason), std::string::npos) << opened.reason();
        // The reason goes to the caller and to the log, where it must appear exactly once.
        EXPECT_EQ(log.Count(c.reason, LogType::Error), 1);
    }
    TempDir dir;
    // A missing file is reported in the same way as a damaged one, through a failed result with a
    // reason and not through an exception.
    auto missing = AssetBundle::LoadFromFile(dir / "missing.assetbundle");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.reason().find("cannot read"), std::string::npos);
}

TEST(BundleFile, AssetsAreTypedAndAbsentOnesAreNull) {
    auto bundle = AssetBundle::LoadFromMemory(SampleWriter().ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);
    const std::string prefab = "Assets/AssetsPackage/UI/Dialog.prefab";
    // The path exists but the kind differs, so the answer is null and not an object of an
    // unexpected type.
    EXPECT_FALSE(bundle->LoadAsset(prefab, AssetType::Text));
    EXPECT_FALSE(bundle->LoadAsset(prefab, AssetType::Sprite));
    // Without a type the asset is returned whatever its kind is, and the caller can ask for the
    // type afterwards.
    auto any = bundle->LoadAsset(prefab);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->type(), AssetType::Template);
    // Asking with the right type gives the same object as asking without one, as long as the first
    // result is still held.
    EXPECT_EQ(bundle->LoadAsset(prefab, AssetType::Template), any);
    EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/UI/dialog.prefab"));  // exact path only
    // The end of a path is not enough for a match; lookups take the full path.
    EXPECT_FALSE(bundle->Contains("UI/Dialog.prefab"));
    EXPECT_TRUE(bundle->Contains(prefab));
}

TEST(BundleFile, AnUndecodableAssetIsNullAndLogged) {
    BundleWriter w;
    w.Add("bad.prefab", AssetType::Template, Bytes("{not json"));
    w.Add("bad.png", AssetType::Texture, Bytes("not an image"));
    // The bundle opens without complaint although both assets are broken, because their content is
    // not decoded until they are loaded.
    auto bundle = AssetBundle::LoadFromMemory(w.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("bad.prefab"));
    EXPECT_FALSE(bundle->LoadAsset("bad.png"));
    // The log names the path and the kind of the asset, which is what someone needs to find the
    // broken source file.
    EXPECT_EQ(log.Count("cannot load bad.prefab (Template)", LogType::Error), 1);
    EXPECT_EQ(log.Count("cannot load bad.png (Texture)", LogType::Error), 1);
}

TEST(BundleUnload, WithLoadedObjectsDestroysThem) {
    auto bundle = AssetBundle::LoadFromMemory(SampleWriter().ToBytes()).value_or(nullptr);
    auto held = bundle->LoadAsset("Assets/AssetsPackage/Lua/Main.lua.bytes");
    // The handle watches the object without keeping it alive. Together with the held pointer it
    // shows both sides: the object is destroyed, yet its memory stays valid for its holder.
    Handle<Asset> weak(held.get());
    ASSERT_TRUE(weak);
    bundle->Unload(true);
    EXPECT_FALSE(weak);                // the weak handle reads null
    EXPECT_TRUE(held->IsDestroyed());  // even though it is still held
    // The content is released with the destruction, so a holder finds an empty asset and not stale
    // bytes.
    EXPECT_TRUE(std::static_pointer_cast<TextAsset>(held)->bytes().empty());
    LogCapture log;
    // An unloaded bundle stays usable as an object: a load gives null and logs an error.
    EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/Lua/Main.lua.bytes"));
    EXPECT_EQ(log.Count("is unloaded", LogType::Error), 1);
}

TEST(BundleUnload, WithoutLoadedObjectsKeepsHeldAssets) {
    TempDir dir;
    ASSERT_TRUE(SampleWriter().WriteFile(dir / "b"));
    auto bundle = AssetBundle::LoadFromFile(dir / "b").value_or(nullptr);
    auto held = bundle->LoadAsset<TextAsset>("Assets/AssetsPackage/Lua/Main.lua.bytes", AssetType::Text);
    // The strong pointer returned by the load is gone at the end of this statement, so nobody owns
    // the asset when the bundle is unloaded.
    std::weak_ptr<Asset> dropped = bundle->LoadAsset("Assets/AssetsPackage/UI/Dialog.prefab");
    Handle<Asset> weak(held.get());
    bundle->Unload(false);
    EXPECT_TRUE(bundle->isUnloaded());
    ASSERT_TRUE(weak);
    // The text has to be in memory already, as the bundle can no longer read it from the file.
    EXPECT_EQ(held->text(), "print('hi')");
    EXPECT_TRUE(dropped.expired());  // nobody held it: the bundle's cache is weak
    held.reset();
    // The last owner has let go, so the asset is gone and the handle reads null without any call
    // to destroy it.
    EXPECT_FALSE(weak);
}

// The asynchronous forms finish when a frame runs, so these tests need the engine fixture that can
// run frames.
class BundleAsync : public zelua_test::EngineTest {};

TEST_F(BundleAsync, CompletesAtTheNextFrame) {
    TempDir dir;
    ASSERT_TRUE(SampleWriter().WriteFile(dir / "b"));
    auto create = AssetBundle::LoadFromFileAsync(dir / "b");
    // A failing request is started beside a good one to show that it keeps the same timing.
    auto bad = AssetBundle::LoadFromMemoryAsync(Bytes("nope"));
    // Even a small local file must not be ready at once, so callers cannot come to depend on an
    // immediate result.
    EXPECT_FALSE(create->IsDone());
    EXPECT_FALSE(create->assetBundle());
    Frames(1);
    ASSERT_TRUE(create->IsDone());
    ASSERT_TRUE(create->assetBundle());
    // Done means finished and not successful: the failed request completes too, and its missing
    // bundle is what tells the caller.
    EXPECT_TRUE(bad->IsDone());
    EXPECT_FALSE(bad->assetBundle());

    auto load =
        create->assetBundle()->LoadAssetAsync("Assets/AssetsPackage/Lua/Main.lua.bytes", AssetType::Text);
    // The path is right but the type is not, so this request should finish along with the other
    // one and deliver null.
    auto wrongType =
        create->assetBundle()->LoadAssetAsync("Assets/AssetsPackage/Lua/Main.lua.bytes", AssetType::Sprite);
    EXPECT_FALSE(load->IsDone());
    // Loading an asset takes a frame of its own, counted from the request and not from the opening
    // of the bundle.
    Frames(1);
    ASSERT_TRUE(load->IsDone());
    ASSERT_TRUE(load->asset());
    EXPECT_EQ(load->asset()->type(), AssetType::Text);
    EXPECT_TRUE(wrongType->IsDone());
    EXPECT_FALSE(wrongType->asset());
}

}  // namespace
