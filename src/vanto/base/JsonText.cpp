/*
 * Gives a JSON value's text by switching on its stored type, with one template serving both the
 * ordered and the plain nlohmann type.
 */
#include "vanto/base/JsonText.h"

#include "vanto/base/Text.h"

namespace vanto::text {

namespace {

template <class J>
std::string AsText(const J& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::string:
            return v.template get_ref<const typename J::string_t&>();
        case nlohmann::json::value_t::number_integer:
            return ToText(v.template get<int64_t>());
        // Unsigned numbers are a stored type of their own, so values above the int64_t range keep
        // their full magnitude.
        case nlohmann::json::value_t::number_unsigned:
            return ToText(v.template get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return ToText(v.template get<double>());
        case nlohmann::json::value_t::boolean:
            return ToText(v.template get<bool>());
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object:
            // The replace handler writes U+FFFD for invalid UTF-8, where the default strict one
            // would throw.
            return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        default:
            return {};
    }
}

}  // namespace

std::string JsonValueAsText(const nlohmann::ordered_json& v) {
    return AsText(v);
}
std::string JsonValueAsText(const nlohmann::json& v) {
    return AsText(v);
}

}  // namespace vanto::text
