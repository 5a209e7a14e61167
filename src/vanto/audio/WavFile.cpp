/*
 * Writes 16-bit PCM WAV files piece by piece and reads them back whole. The writer puts down a
 * header first, appends samples, and goes back to fill in the two size fields on opening, on Flush
 * and on Close. A failed sample write is remembered and reported by Close. The reader walks the
 * file's chunks and returns at the first data chunk that follows a format chunk.
 */
#include "vanto/audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vanto::audio {

namespace {

// Shifting the bytes out gives little-endian order whatever the machine's own order is.
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header; samples start right
// after.
constexpr size_t kHeaderSize = 44;

}  // namespace

Result<std::unique_ptr<WavWriter>> WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return Fail("cannot write the mix to " + path + ": " + std::strerror(errno));
    uint8_t h[kHeaderSize] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint16_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 176400. The next field is the size of one frame,
    // 4 bytes for stereo.
    Put32(h + 28, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(h + 32, static_cast<uint16_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    std::fwrite(h, 1, kHeaderSize, f);
    std::unique_ptr<WavWriter> w(new WavWriter(f, path, channels));
    // Fills in the sizes for zero frames, so the header is already consistent before any sound is
    // written.
    w->PatchSizes();
    return w;
}

// The result is dropped here; a caller that wants to know about write errors has to call Close
// itself.
WavWriter::~WavWriter() { (void)Close(); }

void WavWriter::Write(const int16_t* samples, size_t frames) {
    if (!file_ || frames == 0) return;
    // The file is little-endian, as is every machine this runs on.
    size_t n = frames * static_cast<size_t>(channels_);
    if (std::fwrite(samples, sizeof(int16_t), n, file_) != n) failed_ = true;
    frames_ += frames;
}

void WavWriter::PatchSizes() {
    uint64_t data = frames_ * static_cast<uint64_t>(channels_) * 2;
    uint8_t riff[4], size[4];
    // The RIFF size leaves out its own first 8 bytes: 100 stereo frames are 400 bytes of data and
    // a size of 436. Sizes too big for 32 bits stay at the maximum instead of wrapping around.
    Put32(riff, static_cast<uint32_t>(std::min<uint64_t>(data + kHeaderSize - 8, UINT32_MAX)));
    Put32(size, static_cast<uint32_t>(std::min<uint64_t>(data, UINT32_MAX)));
    long at = std::ftell(file_);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(riff, 1, 4, file_);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    // Back to where writing stopped, or the next samples would overwrite the start of the file.
    std::fseek(file_, at, SEEK_SET);
}

void WavWriter::Flush() {
    if (!file_) return;
    // With the sizes brought up to date, the file can be read up to this point while writing goes
    // on.
    PatchSizes();
    if (std::fflush(file_) != 0) failed_ = true;
}

Status WavWriter::Close() {
    if (!file_) return {};
    Flush();
    // fclose comes first in the condition so that the file is closed even after an earlier
    // failure.
    bool ok = std::fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    if (!ok) return Fail("the mix file " + path_ + " could not be written completely");
    return {};
}

Result<WavData> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return Fail(path + " is not a WAV file");
    }
    WavData w;
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Get32(b.data() + at + 4);
        const uint8_t* body = b.data() + at + 8;
        // Limits the chunk to the bytes really there, so a cut-off data chunk still yields the
        // samples it has.
        size_t avail = std::min<size_t>(size, b.size() - at - 8);
        // The fields read below reach up to byte 16 of the chunk; a shorter format chunk is passed
        // over.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && avail >= 16) {
            if (Get16(body) != 1 || Get16(body + 14) != 16) {
                return Fail(path + " is not 16-bit PCM");
            }
            w.channels = Get16(body + 2);
            w.sampleRate = static_cast<int>(Get32(body + 4));
            format = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && format) {
            // An odd last byte is dropped, as it is only half a sample.
            w.samples.resize(avail / 2);
            std::memcpy(w.samples.data(), body, w.samples.size() * 2);
            return w;
        }
        at += 8 + size + (size & 1);
    }
    return Fail(path + " has no PCM data");
}

}  // namespace vanto::audio
