#pragma once
// Object templates (prefabs): a JSON tree of scene objects that Instantiate() builds.
//
//   {
//     "name": "Dialog", "active": true,
//     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//              "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},     // a UI rectangle, or
//     "transform": {"position": [0, 0, 0], "scale": [1, 1, 1], "euler": [0, 0, 0]},
//     "components": [{"type": "Image", "sprite": {"$ref": "UI/Common/bg.png"}, "color": [1, 1, 1, 0.5]}],
//     "children": [ ...objects of the same form... ]
//   }
//
// "rect" may also give "offsetMin"/"offsetMax" (applied after the anchors). An object with neither
// "rect" nor "transform" gets a UI rectangle when its parent has one. A reference to another asset is
// an object {"$ref": "<package path>"}. Each component's "type" picks a factory from the
// ComponentRegistry; modules register theirs by type name.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/core/Math.h"

namespace vanto {

class Sprite;

// Package path → asset of that type, or null. The framework supplies it (bundle manager look-up).
using AssetResolver = std::function<std::shared_ptr<Asset>(const std::string& packagePath, AssetType type)>;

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

struct TemplateContext {
    std::string templateName;
    AssetResolver resolve;
    // Runs `fn` once every component of the tree is in place: components are added parents first, so
    // a factory that links to a component below its object does it from here.
    void AfterAll(std::function<void()> fn) const;
    std::vector<std::function<void()>>* afterAll = nullptr;
    // The referenced sprite, or null; a reference that does not resolve is a warning in the log.
    std::shared_ptr<Sprite> ResolveSprite(const TemplateFields& fields, std::string_view key) const;
    std::shared_ptr<Asset> Resolve(const std::string& packagePath, AssetType type) const;
};

// Adds and fills one component on `go` from its template fields.
using ComponentFactory =
    std::function<void(GameObject& go, const TemplateFields& fields, const TemplateContext& context)>;

class ComponentRegistry {
  public:
    // Replaces a factory of the same name.
    static void Register(std::string typeName, ComponentFactory factory);
    static void Unregister(std::string_view typeName);
    static bool Has(std::string_view typeName);
    static const ComponentFactory* Find(std::string_view typeName);
    // Every registered type name, in name order.
    static std::vector<std::string> Names();
};

class GameObjectTemplate : public Asset {
  public:
    // Null with `error` set for text that is not a template (bad JSON, a root that is not an object,
    // a child or component of the wrong shape).
    static std::shared_ptr<GameObjectTemplate> Parse(std::string name, std::string_view json,
                                                     std::string* error = nullptr);
    ~GameObjectTemplate() override;

    // Builds the tree (under `parent` when given), in the active scene. Components are added after
    // the whole tree exists (so factories can find other objects by path) and before the root takes
    // its active flag, so their Awake sees their fields. An unknown component type is a warning and
    // is skipped. Uses the default resolver unless one is given. Null for a destroyed template.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Transform* parent, const AssetResolver& resolver) const;

    // Every {"$ref": path} of the template, in document order, without repeats (for dependencies).
    std::vector<std::string> References() const;
    std::string rootName() const;

    static void SetDefaultResolver(AssetResolver resolver);
    static const AssetResolver& DefaultResolver();

    // The packer's form of a template: validated and re-serialised compactly with members in their
    // written order, so the same source gives the same bytes. nullopt with `error` when invalid.
    static std::optional<std::vector<uint8_t>> Canonicalize(std::string_view json,
                                                            std::string* error = nullptr);

    struct Doc;
    explicit GameObjectTemplate(std::string name, std::unique_ptr<Doc> doc);

  protected:
    void ReleaseData() override;

  private:
    std::unique_ptr<Doc> doc_;
};

}  // namespace vanto
