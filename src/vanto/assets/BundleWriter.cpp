/*
 * Collects assets in a map sorted by path and serialises them as one bundle: a header, a table of
 * paths, types, offsets and sizes, then the contents. Contents sit in memory or, for file sources,
 * are read from disk only while writing. Write does the layout and pushes pieces into a sink;
 * ToBytes and WriteFile wrap it, one growing a vector, the other filling a temporary file that is
 * renamed at the end.
 */
#include "vanto/assets/BundleWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "vanto/assets/AssetBundle.h"
#include "vanto/core/Log.h"

namespace vanto {

namespace {

// Integers are stored low byte first whatever the machine's own order: 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A file source read in pieces of `buffer`'s size, checked to keep the length it was added with.
Status StreamFile(const std::string& file, uint64_t size, const std::function<void(std::span<const uint8_t>)>& sink,
                  std::vector<uint8_t>& buffer) {
    // A `size` of 0 skips the loop but still meets the end check. `buffer` must not be empty, or
    // the loop would never advance.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot read \"" + file + "\"");
    uint64_t left = size;
    while (left > 0) {
        const size_t want = size_t(std::min<uint64_t>(left, buffer.size()));
        in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(want));
        if (size_t(in.gcount()) != want) return Fail("\"" + file + "\" got shorter while it was read");
        sink(std::span(buffer.data(), want));
        left -= want;
    }
    // The table has already gone out with the promised length, so extra bytes are a failure too.
    // Reading exactly `size` bytes does not touch the end of the file, hence the peek.
    if (in.peek() != std::char_traits<char>::eof()) return Fail("\"" + file + "\" got longer while it was read");
    return {};
}

}  // namespace

void BundleWriter::Add(std::string path, AssetType type, std::vector<uint8_t> bytes) {
    if (path.empty()) throw std::invalid_argument("bundle asset path is empty");
    // The table stores the path length in 16 bits.
    if (path.size() > 0xFFFF)
        throw std::invalid_argument("bundle asset path too long: " + path.substr(0, 64));
    if (assets_.count(path)) throw std::invalid_argument("bundle asset added twice: " + path);
    assets_.emplace(std::move(path), Item{type, std::move(bytes)});
}

void BundleWriter::AddText(std::string path, std::string_view text) {
    Add(std::move(path), AssetType::Text, std::vector<uint8_t>(text.begin(), text.end()));
}

void BundleWriter::AddFile(std::string path, AssetType type, std::string file, uint64_t size) {
    // An empty file name is what marks an asset as held in memory, so it cannot name a source.
    if (file.empty()) throw std::invalid_argument("bundle asset file name is empty");
    Add(path, type, {});
    Item& item = assets_.at(path);
    item.file = std::move(file);
    item.size = size;
}

Status BundleWriter::Write(const std::function<void(std::span<const uint8_t>)>& sink) const {
    std::vector<uint8_t> table;
    uint64_t offset = 0;
    // Offsets count from the start of the contents, and both passes walk the same sorted map, so
    // they match the order of the bytes. Assets "a" of 3 bytes and "b" of 5 get offsets 0 and 3,
    // and `offset` ends at 8, the total put in the header.
    for (auto& [path, item] : assets_) {
        const uint64_t size = item.file.empty() ? item.bytes.size() : item.size;
        PutU16(table, uint16_t(path.size()));
        table.insert(table.end(), path.begin(), path.end());
        table.push_back(uint8_t(item.type));
        PutU64(table, offset);
        PutU64(table, size);
        offset += size;
    }
    if (table.size() > 0xFFFFFFFFull) throw std::length_error("bundle asset table too large");
    std::vector<uint8_t> head;
    head.insert(head.end(), kPlainBundleSignature, kPlainBundleSignature + kPlainBundleSignatureLength);
    head.push_back(kBundleFormatVersion);
    PutU32(head, uint32_t(assets_.size()));
    PutU32(head, uint32_t(table.size()));
    PutU32(head, BundleTableCrc(table));
    PutU64(head, offset);
    sink(head);
    for (size_t at = 0; at < table.size(); at += kWriteChunk)
        sink(std::span(table).subspan(at, std::min(kWriteChunk, table.size() - at)));
    std::vector<uint8_t> buffer;
    for (auto& [path, item] : assets_) {
        if (item.file.empty()) {
            for (size_t at = 0; at < item.bytes.size(); at += kWriteChunk)
                sink(std::span(item.bytes).subspan(at, std::min(kWriteChunk, item.bytes.size() - at)));
            continue;
        }
        buffer.resize(kWriteChunk);
        // Pieces already sent stay with the sink, so after a failure its output is incomplete and
        // must be dropped.
        if (Status streamed = StreamFile(item.file, item.size, sink, buffer); !streamed) return streamed;
    }
    return {};
}

std::vector<uint8_t> BundleWriter::ToBytes() const {
    std::vector<uint8_t> out;
    Status written = Write([&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    if (!written) throw std::runtime_error(written.reason());
    return out;
}

Status BundleWriter::WriteFile(const std::string& path) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        // Streamed, so that a bundle of large file sources is never held whole.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        Status written = Write([&](std::span<const uint8_t> piece) {
            f.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size()));
        });
        // Pushes buffered bytes out first, so that a full disk shows in the check below.
        f.flush();
        if (!f || !written) {
            const std::string why = "cannot write " + tmp + (written ? "" : ": " + written.reason());
            Debug::LogError("BundleWriter: " + why);
            f.close();
            fs::remove(tmp, ec);
            return Fail(why);
        }
    }
    // The block above has closed the stream by now; some platforms refuse to rename an open file.
    fs::rename(tmp, target, ec);
    if (ec) {
        // Built before the removal, which overwrites `ec`.
        const std::string why = "cannot rename " + tmp + " to " + path + ": " + ec.message();
        Debug::LogError("BundleWriter: " + why);
        fs::remove(tmp, ec);
        return Fail(why);
    }
    return {};
}

}  // namespace vanto
