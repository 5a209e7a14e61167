#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/Math.h"

namespace vanto {

// Read access to one component's fields without exposing the JSON library.
class TemplateFields {
  public:
    explicit TemplateFields(const void* json) : json_(json) {}
    std::string typeName() const;
    bool Has(std::string_view key) const;
    std::string GetString(std::string_view key, std::string def = {}) const;
    float GetFloat(std::string_view key, float def = 0) const;
    int GetInt(std::string_view key, int def = 0) const;
    bool GetBool(std::string_view key, bool def = false) const;
    // Arrays of numbers: [x, y], [x, y, z], [x, y, z, w], [r, g, b] or [r, g, b, a].
    Vector2 GetVector2(std::string_view key, Vector2 def = {}) const;
    Vector3 GetVector3(std::string_view key, Vector3 def = {}) const;
    Vector4 GetVector4(std::string_view key, Vector4 def = {}) const;
    Color GetColor(std::string_view key, Color def = Color::white()) const;
    std::vector<std::string> GetStringArray(std::string_view key) const;
    // The package path of a {"$ref": path} field.
    std::optional<std::string> GetReference(std::string_view key) const;
    std::string Dump() const;

  private:
    const void* json_;  // nlohmann::ordered_json
};

}  // namespace vanto
