#pragma once
// 16-bit PCM WAV files: the mix as written for checking, and read back.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vanto/base/Result.h"

namespace vanto::audio {

class WavWriter {
public:
    static Result<std::unique_ptr<WavWriter>> Open(const std::string& path, int sampleRate, int channels);
    ~WavWriter();
    // Interleaved frames.
    void Write(const int16_t* samples, size_t frames);
    // Brings the file's sizes up to date and hands what was written to the system, so that a reader
    // sees every frame written so far.
    void Flush();
    // Flushes and closes; fails when the file could not be completed.
    Status Close();

private:
    WavWriter(std::FILE* f, std::string path, int channels) : file_(f), path_(std::move(path)), channels_(channels) {}
    void PatchSizes();
    std::FILE* file_;
    std::string path_;
    int channels_;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// A 16-bit PCM WAV file; fails for anything else.
Result<WavData> ReadWav(const std::string& path);

}  // namespace vanto::audio
