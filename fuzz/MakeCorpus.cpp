// Writes the seed corpora of the format fuzz targets with the project's own tools: the packer builds and
// publishes the pack fixture, the stores and encoders write the other files.
//   make_fuzz_corpus <source dir> <fuzz dir>
#include <zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Pack.h"
#include "serve/Serve.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/prefs/StoredPreferences.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/crypto/AESTool.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using zelua::crypto::AESTool;

namespace {

// Throws when the file can't be opened, so a missing input ends the run through the catch in main;
// an empty file is accepted and gives an empty vector.
Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the whole folder chain first, so a corpus folder need not exist beforehand. A seed of
// the same name is overwritten, while other files in the folder stay, including seeds that an
// earlier run wrote under another name.
void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Copies by the string's length and not up to a terminator, so embedded zero bytes survive, as the
// four-byte text in the data file seed needs.
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads n bytes at the given position, lowest byte first, by shifting in the highest byte first:
// 10 02 00 00 in hex gives 0x210, which is 528. The checked at() throws on a file that is too
// short instead of reading past its end; n may be 8 at most.
uint64_t Le(const Bytes& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
    return v;
}

// The stored bytes of one asset of a plain bundle file.
Bytes AssetBytes(const Bytes& file, const std::string& assetPath) {
    // Opening the bundle first refuses bytes that are still scrambled or damaged before the
    // offsets below are used on them.
    auto bundle = vanto::AssetBundle::LoadFromMemory(file).value_or(nullptr);
    if (!bundle) throw std::runtime_error("not a bundle: " + assetPath);
    // Table offsets count from the data area, not from the start of the file. That area begins
    // after the fixed header plus the 32-bit length stored at byte 12, so both are added to each
    // entry's offset.
    const uint64_t dataStart = vanto::kBundleHeaderSize + Le(file, 12, 4);
    for (const auto& e : bundle->table())
        if (e.path == assetPath)
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(dataStart + e.offset),
                         file.begin() + static_cast<std::ptrdiff_t>(dataStart + e.offset + e.size));
    // A missing asset stops the run, so no empty seed is written in its place.
    throw std::runtime_error("no asset " + assetPath);
}

// Builds the archive as a real file in the scratch folder and reads it back. Entry names are
// stored as given, so names with ".." reach the seed unchanged.
Bytes Zip(const std::vector<std::pair<std::string, std::string>>& entries, const fs::path& scratch) {
    const std::string path = (scratch / "seed.zip").string();
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, content] : entries) {
        // A trailing slash marks a folder entry, whose content is ignored. Names must not be
        // empty, because back() is undefined on an empty string.
        if (name.back() == '/') {
            zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The last argument of zip_source_buffer hands this buffer to libzip, which releases it
        // with free, so it has to come from malloc and must not be freed here. The extra byte
        // keeps the request above zero for empty content.
        void* copy = std::malloc(content.size() + 1);
        std::memcpy(copy, content.data(), content.size());
        zip_file_add(z, name.c_str(), zip_source_buffer(z, copy, content.size(), 1), ZIP_FL_ENC_UTF_8);
    }
    // libzip writes the archive only on close, so the file can't be read before this call.
    zip_close(z);
    return Read(path);
}

// compressBound gives the worst-case size, compress then sets n to the length really used, and the
// resize cuts off the unused tail.
Bytes Zlib(const Bytes& raw) {
    uLongf n = compressBound(raw.size());
    Bytes out(n);
    compress(out.data(), &n, raw.data(), raw.size());
    out.resize(n);
    return out;
}

// The unsigned cast keeps the two's complement bits, so -2 becomes FE FF FF FF and 300 becomes 2C
// 01 00 00.
Bytes Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_corpus <source dir> <fuzz dir>\n";
        return 2;
    }
    const fs::path src = argv[1], fuzz = argv[2];
    // The process id keeps parallel runs apart, and the removal below clears what an earlier
    // process with the same id may have left.
    const fs::path scratch = fs::temp_directory_path() / ("make-fuzz-corpus-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path fixture = src / "tests/fixtures/pack-basic";
    const fs::path settingsFile = src / "samples/settings/zelua_settings.json";
    const auto settings = zelua::config::BuildSettings::LoadFile(settingsFile.string()).value();
    try {
        // A plain build (OnlineVomu) and its published server tree.
        const std::string build = (scratch / "build").string(), server = (scratch / "server").string();
        const auto result = zelua::pack::Build({(fixture / "AssetsPackage").string(), build, "OnlineVomu",
                                                (fixture / "rules.json").string(), settingsFile.string()});
        // Has to follow Build, since it publishes from that output folder; the size list and URL
        // list seeds below come from the server tree it writes.
        zelua::pack::Publish({build, server, "OnlineVomu", "1.0.0", "1.0.3", "http://127.0.0.1:8080/"});

        // XOR with the same key byte undoes itself, so one pass restores a scrambled file. The
        // flag matters: a pass over an unscrambled file would scramble it.
        auto plainFile = [&](const zelua::pack::BuiltBundle& b) {
            Bytes bytes = Read(fs::path(build) / b.storedName);
            if (result.scrambled) AESTool::XorInPlace(bytes, settings.CipherKeyByte());
            return bytes;
        };
        // Bundles are picked by logical name and an unmatched name writes nothing, so renaming one
        // in the fixture means changing it here too.
        for (const auto& b : result.bundles) {
            const Bytes bytes = plainFile(b);
            if (b.logicalName == "ui/main.assetbundle") Put(fuzz / "assets/corpus/fuzz_bundle", "template_bundle", bytes);
            if (b.logicalName == "config.assetbundle") Put(fuzz / "assets/corpus/fuzz_bundle", "text_bundle", bytes);
            if (b.logicalName == "assetsmap_bytes.assetbundle")
                Put(fuzz / "assets/corpus/fuzz_path_map", "AssetsMap.bytes",
                    AssetBytes(bytes, "Assets/AssetsPackage/AssetsMap.bytes"));
            if (b.logicalName == "ui/common.assetbundle") {
                // A stored name and the scrambled file, as the loader receives them.
                Bytes scrambled = bytes;
                // The bytes are plain at this point whatever form the build stored, so this pass
                // always yields the scrambled form.
                AESTool::XorInPlace(scrambled, settings.CipherKeyByte());
                Put(fuzz / "launch/corpus/fuzz_decrypt_name", "scrambled",
                    Cat({Bytes{5}, Of(b.logicalName + "\n"), scrambled}));
                // The same layout with an unscrambled file: the target takes the first byte modulo
                // 40 as the server type, so 29 stays 29, then reads the name up to the line feed.
                Put(fuzz / "launch/corpus/fuzz_decrypt_name", "plain_manifest_name",
                    Cat({Bytes{29}, Of(b.logicalName + ".manifest\n"), bytes}));
            }
        }
        // Read directly, without plainFile, so this relies on the build storing the manifest
        // bundle unscrambled; otherwise AssetBytes would throw.
        const Bytes manifestBundle = Read(fs::path(build) / "AssetBundles");
        Put(fuzz / "assets/corpus/fuzz_manifest", "manifest", AssetBytes(manifestBundle, vanto::kManifestAssetName));
        Put(fuzz / "update/corpus/fuzz_size_list", "assetbundls_size.bytes",
            Read(fs::path(server) / "AssetBundles/assetbundls_size.bytes"));
        Put(fuzz / "update/corpus/fuzz_url_list", "GameUpdateConf.json",
            Read(fs::path(server) / "NewCorvix/GameUpdateConf.json"));

        // The whitelist answers of the development server.
        const fs::path whitelist = scratch / "whitelist.txt";
        // The temporary stream closes at the end of this statement, so the line is on disk before
        // WhitelistAnswer reads the file.
        std::ofstream(whitelist) << "device-1 # a tester\n";
        Put(fuzz / "update/corpus/fuzz_whitelist", "listed", Of(zelua::serve::WhitelistAnswer(whitelist.string(), "device-1")));
        Put(fuzz / "update/corpus/fuzz_whitelist", "not_listed", Of(zelua::serve::WhitelistAnswer(whitelist.string(), "other")));

        // Object templates in the packer's form.
        for (const char* prefab : {"UI/Main/Main.prefab", "UI/Common/Frame.prefab"}) {
            const Bytes text = Read(fixture / "AssetsPackage" / prefab);
            auto canonical = vanto::GameObjectTemplate::Canonicalize(
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
            if (!canonical) throw std::runtime_error(std::string("not a template: ") + prefab);
            // The seed is named after the file's stem, giving Main and Frame; two prefabs with
            // equal stems would overwrite each other.
            Put(fuzz / "assets/corpus/fuzz_object_template", fs::path(prefab).stem().string(), *canonical);
        }

        Put(fuzz / "launch/corpus/fuzz_settings", "zelua_settings.json", Read(settingsFile));
        Put(fuzz / "i18n/corpus/fuzz_language", "Language.json", Read(fixture / "AssetsPackage/Config/Language.json"));

        // Stored preferences as the store saves them.
        {
            const fs::path file = scratch / "prefs.json";
            vanto::PrefsStore store(file.string());
            store.SetString("name", "旅人");
            store.SetInt("level", -3);
            store.SetFloat("volume", 0.5f);
            // The seed is the saved file itself, so Save has to come before the Read below.
            store.Save();
            Put(fuzz / "prefs/corpus/fuzz_prefs", "prefs.json", Read(file));
        }

        // A cached archive: a wrapper folder, a nested file and two entries that climb out.
        Put(fuzz / "net/corpus/fuzz_decompress", "pack.zip",
            Zip({{"pack/", ""}, {"pack/a.txt", "A"}, {"pack/sub/b.txt", "B"}, {"../evil.txt", "E"},
                 {"pack/../../evil2.txt", "E"}},
                scratch));
        // A data file: plan byte (number, bool, string, number), then the zlib stream.
        Put(fuzz / "net/corpus/fuzz_read_bytes", "values",
            Cat({Bytes{0x24}, Zlib(Cat({Le32(-2), Bytes{1}, Le32(4), Of(std::string("h\0i\0", 4)), Le32(300)}))}));
    } catch (const std::exception& e) {
        // Seeds written before the failure stay in the fuzz folder; only the scratch folder is
        // removed.
        std::cerr << "make_fuzz_corpus: " << e.what() << "\n";
        fs::remove_all(scratch);
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
