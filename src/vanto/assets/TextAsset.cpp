/*
 * Creates a text asset by copying the characters into bytes, without adding a terminator.
 */
#include "vanto/assets/TextAsset.h"

namespace vanto {

std::shared_ptr<TextAsset> TextAsset::Create(std::string name, std::string_view text) {
    return std::make_shared<TextAsset>(std::move(name), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vanto
