/*
 * Supplies the schemas, route codes and sample message from which the targets and the seed
 * generator build their encoders and decoders. Each function builds its JSON value on the first
 * call and then returns a reference to that same constant object. Protos places MoveSchema under
 * its route and adds the Shared type that one of its fields names, while Dict gives the route a
 * code. SampleMove has to keep fitting MoveSchema, since the seeds are encoded from it.
 */
#pragma once
// The schemas and route dictionary the game-server fuzz targets and their seed generator share.
#include <nlohmann/json.hpp>

namespace gsfuzz {

inline const nlohmann::ordered_json& MoveSchema() {
    // "__tags" is the reverse of the field tags, so both change together. Point names itself in
    // "next", which allows nested values of varying depth.
    static const auto s = nlohmann::ordered_json::parse(R"({
      "x": {"option": "required", "type": "float", "tag": 1},
      "d": {"option": "optional", "type": "double", "tag": 2},
      "name": {"option": "optional", "type": "string", "tag": 3},
      "ids": {"option": "repeated", "type": "uInt32", "tag": 4},
      "path": {"option": "repeated", "type": "Point", "tag": 5},
      "big": {"option": "optional", "type": "uInt64", "tag": 6},
      "shared": {"option": "optional", "type": "Shared", "tag": 7},
      "__messages": {"Point": {"x": {"option": "required", "type": "sInt32", "tag": 1},
                               "y": {"option": "required", "type": "int32", "tag": 2},
                               "next": {"option": "optional", "type": "Point", "tag": 3},
                               "__messages": {}, "__tags": {"1": "x", "2": "y", "3": "next"}}},
      "__tags": {"1": "x", "2": "d", "3": "name", "4": "ids", "5": "path", "6": "big", "7": "shared"}})");
    return s;
}

inline const nlohmann::ordered_json& Protos() {
    static const auto p = [] {
        nlohmann::ordered_json j;
        j["area.move"] = MoveSchema();
        j["message Shared"] = nlohmann::ordered_json::parse(
            R"({"v": {"option": "repeated", "type": "float", "tag": 1}, "__messages": {}, "__tags": {"1": "v"}})");
        return j;
    }();
    return p;
}

inline const nlohmann::ordered_json& Dict() {
    static const auto d = nlohmann::ordered_json::parse(R"({"area.move": 7, "chat.push": 8})");
    return d;
}

inline const nlohmann::ordered_json& SampleMove() {
    static const auto m = nlohmann::ordered_json::parse(
        R"({"x": 1.5, "d": -2.25, "name": "名字", "ids": [1, 300, 70000], "big": 5,
            "path": [{"x": -1, "y": 2, "next": {"x": 3, "y": -4}}], "shared": {"v": [0.5, 2]}})");
    return m;
}

}  // namespace gsfuzz
