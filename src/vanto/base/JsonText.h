#pragma once
// JSON values read "as text", the way the framework's configuration readers see them.
#include <nlohmann/json.hpp>
#include <string>

namespace vanto::text {

// Strings as they are, integers in decimal, other numbers in the default double form, booleans
// "True"/"False", null as "", arrays and objects as their compact JSON text.
std::string JsonValueAsText(const nlohmann::ordered_json& v);
std::string JsonValueAsText(const nlohmann::json& v);

}  // namespace vanto::text
