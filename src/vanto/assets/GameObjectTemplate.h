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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/assets/ComponentRegistry.h"
#include "vanto/assets/TemplateContext.h"
#include "vanto/assets/TemplateFields.h"
#include "vanto/base/Result.h"

namespace vanto {

class GameObjectTemplate : public Asset {
  public:
    // Fails for text that is not a template (bad JSON, a root that is not an object, a child or
    // component of the wrong shape).
    static Result<std::shared_ptr<GameObjectTemplate>> Parse(std::string name, std::string_view json);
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
    // written order, so the same source gives the same bytes. Fails when invalid.
    static Result<std::vector<uint8_t>> Canonicalize(std::string_view json);

    struct Doc;
    explicit GameObjectTemplate(std::string name, std::unique_ptr<Doc> doc);

  protected:
    void ReleaseData() override;

  private:
    std::unique_ptr<Doc> doc_;
};

}  // namespace vanto
