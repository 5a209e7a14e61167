/*
 * Checks the text form of JSON values: strings come without quotes or escapes, numbers and
 * booleans look as ToText writes them, null is empty, and arrays and objects stay compact JSON.
 */
#include <gtest/gtest.h>

#include "vanto/base/JsonText.h"

using vanto::text::JsonValueAsText;

TEST(JsonText, ValuesReadAsText) {
    auto j = nlohmann::ordered_json::parse(R"({"s":"x\"y","i":-5,"u":18446744073709551615,"f":1.5,"big":1e15,
        "whole":2.0,"t":true,"n":null,"a":[1,"b"],"o":{"k":1,"z":0}})");
    const std::pair<const char*, const char*> cases[] = {
        {"s", "x\"y"},
        {"i", "-5"},
        {"u", "18446744073709551615"},
        {"f", "1.5"},
        {"big", "1E+15"},
        {"whole", "2"},
        {"t", "True"},
        {"n", ""},
        {"a", "[1,\"b\"]"},
        {"o", "{\"k\":1,\"z\":0}"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(JsonValueAsText(j[key]), text) << key;
    // Plain json is a different type from ordered_json; both are accepted.
    EXPECT_EQ(JsonValueAsText(nlohmann::json(false)), "False");
}
