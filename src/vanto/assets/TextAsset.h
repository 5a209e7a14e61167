#pragma once
// A text asset: bytes kept as packed, readable as text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"

namespace vanto {

class TextAsset : public Asset {
  public:
    TextAsset(std::string name, std::vector<uint8_t> bytes)
        : Asset(std::move(name), AssetType::Text), bytes_(std::move(bytes)) {}
    static std::shared_ptr<TextAsset> Create(std::string name, std::string_view text);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The bytes as they stand (UTF-8 is not checked).
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

  protected:
    void ReleaseData() override { std::vector<uint8_t>().swap(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace vanto
