/*
 * Reads, writes, copies and gzips files for the commands, and opens manifest bundles. Writes go to
 * a temporary file in the target's own folder, so that the closing rename stays within one file
 * system. Errors from creating folders are ignored, since the open or rename that follows fails
 * and reports the trouble.
 */
#include "pack/Files.h"

#include <zlib.h>

#include <fstream>

#include <unistd.h>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"

namespace zelua::pack {

namespace fs = std::filesystem;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read \"" + path.string() + "\"");
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write \"" + path.string() + "\"");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail("cannot write \"" + path.string() + "\"");
    }
    fs::rename(tmp, path, ec);
    if (ec) Fail("cannot write \"" + path.string() + "\": " + ec.message());
}

Bytes Gzip(std::span<const std::uint8_t> bytes) {
    z_stream z{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("cannot start gzip compression");
    // Asked after deflateInit2, deflateBound counts the gzip wrapper too, so a single Z_FINISH
    // call has room to end the stream.
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // The size is read before deflateEnd, and the result judged after it, so that zlib's state is
    // freed on failure as well.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) Fail("gzip compression failed");
    return out;
}

void WriteBytesWithGzip(const fs::path& path, std::span<const std::uint8_t> bytes) {
    WriteBytes(path, bytes);
    WriteBytes(path.string() + ".gz", Gzip(bytes));
}

void WriteText(const fs::path& path, std::string_view text) {
    WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Only picks a name and makes the folder; the caller creates the file. The process id tells runs
// apart and the counter files of one run, as in ".zelua-pack-4321-2.tmp".
PendingFile::PendingFile(const fs::path& folder) {
    static int counter = 0;
    std::error_code ec;
    fs::create_directories(folder, ec);
    path_ = folder / (".zelua-pack-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
}

// An empty path means the file was renamed or handed to another PendingFile. The error code keeps
// the destructor from throwing.
PendingFile::~PendingFile() {
    std::error_code ec;
    if (!path_.empty()) fs::remove(path_, ec);
}

void PendingFile::MoveTo(const fs::path& target) {
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::rename(path_, target, ec);
    if (ec) Fail("cannot write \"" + target.string() + "\": " + ec.message());
    // Cleared only after the rename worked, so a failed move still has its temporary file removed.
    path_.clear();
}

void CopyFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) Fail("cannot read \"" + from.string() + "\"");
    // A bare name such as "a.bin" has no parent, and its temporary file goes to the current
    // folder.
    PendingFile tmp(to.has_parent_path() ? to.parent_path() : fs::path("."));
    {
        std::ofstream out(tmp.path(), std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write \"" + to.string() + "\"");
        std::vector<char> buffer(vanto::BundleWriter::kWriteChunk);
        // The last, short read sets the fail state and ends the loop, but its gcount() bytes are
        // still written in that pass. Reaching the end is no error, hence the separate test of
        // bad().
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            out.write(buffer.data(), in.gcount());
        }
        if (in.bad()) Fail("cannot read \"" + from.string() + "\"");
        out.close();
        if (!out) Fail("cannot write \"" + to.string() + "\"");
    }
    tmp.MoveTo(to);
}

std::shared_ptr<vanto::AssetBundleManifest> ReadManifest(const fs::path& file) {
    auto opened = vanto::AssetBundle::LoadFromFile(file.string());
    if (!opened) Fail("\"" + file.string() + "\" is not a manifest bundle: " + opened.reason());
    auto bundle = std::move(*opened);
    auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
        bundle->LoadAsset(vanto::kManifestAssetName, vanto::AssetType::Manifest));
    // Unloaded before the null test, so that a bundle without a manifest is released too. An asset
    // of another type becomes null in the cast.
    bundle->Unload(false);
    if (!manifest) Fail("\"" + file.string() + "\" holds no build manifest");
    return manifest;
}

}  // namespace zelua::pack
