/*
 * Turns a JSON description of an object tree into live game objects. Text is parsed and checked
 * once, and the template keeps the document for repeated instantiation. Instantiate first builds
 * the whole tree of objects, then lets the registered factories add components, then runs the
 * callbacks they queued, and only then activates the root. The later steps read the document
 * without type checks of their own, so they depend on the validation done at parse time.
 */
#include "vanto/assets/GameObjectTemplate.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <set>

#include "vanto/core/Log.h"

namespace vanto {

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps members in the order they were written, which carries over to the
// canonical text and the order of references.
struct GameObjectTemplate::Doc {
    Json root;
};

namespace {

// Stops at the first problem and returns it with the path of the node, such as "root/Panel/1:
// ...". BuildNode and Instantiate read names, flags and arrays unchecked, so a new field they read
// that way needs its check here. Values inside "rect", "transform" and the components are not
// looked at.
Status ValidateNode(const Json& node, const std::string& where) {
    if (!node.is_object()) return Fail(where + ": an object is expected");
    if (node.contains("name") && !node["name"].is_string()) return Fail(where + ": \"name\" must be a string");
    if (node.contains("active") && !node["active"].is_boolean())
        return Fail(where + ": \"active\" must be true or false");
    for (const char* key : {"rect", "transform"}) {
        if (node.contains(key) && !node[key].is_object()) return Fail(where + ": \"" + key + "\" must be an object");
    }
    if (node.contains("components")) {
        const Json& comps = node["components"];
        if (!comps.is_array()) return Fail(where + ": \"components\" must be an array");
        for (size_t i = 0; i < comps.size(); ++i) {
            if (!comps[i].is_object() || !comps[i].contains("type") || !comps[i]["type"].is_string())
                return Fail(where + ": component " + std::to_string(i) + " needs a \"type\" string");
        }
    }
    if (node.contains("children")) {
        const Json& kids = node["children"];
        if (!kids.is_array()) return Fail(where + ": \"children\" must be an array");
        for (size_t i = 0; i < kids.size(); ++i) {
            // A child without a usable name goes by its index in the error path.
            std::string childName =
                kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                    ? kids[i]["name"].get<std::string>()
                    : std::to_string(i);
            if (Status child = ValidateNode(kids[i], where + "/" + childName); !child) return child;
        }
    }
    return {};
}

Result<Json> ParseAndValidate(std::string_view text) {
    // The last argument turns exceptions off: bad text comes back as a discarded value instead.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Fail("not valid JSON");
    std::string rootName = doc.is_object() && doc.contains("name") && doc["name"].is_string()
                               ? doc["name"].get<std::string>()
                               : std::string("root");
    if (Status valid = ValidateNode(doc, rootName); !valid) return Fail(valid.reason());
    return doc;
}

void CollectRefs(const Json& j, std::vector<std::string>& out, std::set<std::string>& seen) {
    if (j.is_object()) {
        // Only an object with "$ref" as its single member is a reference. With a second member
        // beside it, the object is searched like any other and its "$ref" string is not collected.
        if (j.size() == 1 && j.contains("$ref") && j["$ref"].is_string()) {
            auto path = j["$ref"].get<std::string>();
            if (seen.insert(path).second) out.push_back(path);
            return;
        }
        for (auto& [k, v] : j.items()) CollectRefs(v, out, seen);
    } else if (j.is_array()) {
        for (auto& v : j) CollectRefs(v, out, seen);
    }
}

AssetResolver& DefaultResolverSlot() {
    static AssetResolver resolver;
    return resolver;
}

// Fields that are absent keep what the new object came with. The offsets are written after the
// anchors, pivot, size and position.
void ApplyRect(RectTransform& rt, const TemplateFields& f) {
    if (f.Has("anchorMin")) rt.set_anchorMin(f.GetVector2("anchorMin"));
    if (f.Has("anchorMax")) rt.set_anchorMax(f.GetVector2("anchorMax"));
    if (f.Has("pivot")) rt.set_pivot(f.GetVector2("pivot"));
    if (f.Has("sizeDelta")) rt.set_sizeDelta(f.GetVector2("sizeDelta"));
    if (f.Has("anchoredPosition")) rt.set_anchoredPosition(f.GetVector2("anchoredPosition"));
    if (f.Has("offsetMin")) rt.set_offsetMin(f.GetVector2("offsetMin"));
    if (f.Has("offsetMax")) rt.set_offsetMax(f.GetVector2("offsetMax"));
    if (f.Has("scale")) rt.set_localScale(f.GetVector3("scale", Vector3::one()));
    if (f.Has("euler")) rt.set_localEulerAngles(f.GetVector3("euler"));
}

void ApplyTransform(Transform& t, const TemplateFields& f) {
    if (f.Has("position")) t.set_localPosition(f.GetVector3("position"));
    if (f.Has("scale")) t.set_localScale(f.GetVector3("scale", Vector3::one()));
    if (f.Has("euler")) t.set_localEulerAngles(f.GetVector3("euler"));
}

// `node` points into the template's document, so the list must not outlive it.
struct Built {
    GameObject* go;
    const Json* node;
};

// Appends each object before its children, so components are later added from the root downwards.
GameObject* BuildNode(const Json& node, Transform* parent, bool isRoot, std::vector<Built>& built) {
    std::string name = node.contains("name") ? node["name"].get<std::string>() : std::string("GameObject");
    // A node with "rect" is a UI object. Without "rect" it follows its parent, unless "transform"
    // marks it as plain: an empty node under a UI parent becomes UI, one with "transform" does
    // not.
    bool ui = node.contains("rect") || (!node.contains("transform") && parent && parent->isRect());
    GameObject* go = ui ? GameObject::CreateUI(name) : GameObject::Create(name);
    // The root stays inactive until every component is in, so no hook runs on a half-built tree.
    if (isRoot) go->SetActive(false);
    if (parent) go->transform()->SetParent(parent);
    if (ui && node.contains("rect")) ApplyRect(*go->rectTransform(), TemplateFields(&node["rect"]));
    if (node.contains("transform")) ApplyTransform(*go->transform(), TemplateFields(&node["transform"]));
    // Children take their state at once, as the inactive root holds the tree back; the root's own
    // "active" is applied at the end of Instantiate.
    if (!isRoot && node.contains("active")) go->SetActive(node["active"].get<bool>());
    built.push_back({go, &node});
    if (node.contains("children"))
        for (auto& child : node["children"]) BuildNode(child, go->transform(), false, built);
    return go;
}

}  // namespace

GameObjectTemplate::GameObjectTemplate(std::string name, std::unique_ptr<Doc> doc)
    : Asset(std::move(name), AssetType::Template), doc_(std::move(doc)) {}

// Defined here because deleting the document needs the complete Doc type.
GameObjectTemplate::~GameObjectTemplate() = default;

Result<std::shared_ptr<GameObjectTemplate>> GameObjectTemplate::Parse(std::string name, std::string_view json) {
    auto doc = ParseAndValidate(json);
    if (!doc) return Fail(doc.reason());
    auto d = std::make_unique<Doc>();
    d->root = std::move(*doc);
    return std::make_shared<GameObjectTemplate>(std::move(name), std::move(d));
}

// Dumps without added whitespace and with members in their written order, so { "name" : "A" }
// becomes {"name":"A"}. Texts that differ only in layout give the same bytes.
Result<std::vector<uint8_t>> GameObjectTemplate::Canonicalize(std::string_view json) {
    auto doc = ParseAndValidate(json);
    if (!doc) return Fail(doc.reason());
    std::string text = doc->dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

GameObject* GameObjectTemplate::Instantiate(Transform* parent) const {
    // The default resolver is looked up at each call, so a replacement applies from the next
    // instantiation on.
    return Instantiate(parent, DefaultResolverSlot());
}

GameObject* GameObjectTemplate::Instantiate(Transform* parent, const AssetResolver& resolver) const {
    if (IsDestroyed() || !doc_) {
        Debug::LogError("Template " + name() + " is destroyed; nothing to instantiate");
        return nullptr;
    }
    std::vector<Built> built;
    GameObject* root = BuildNode(doc_->root, parent, true, built);
    // Factories can queue work here through the context for when the components of the whole tree
    // are in, such as links between them.
    std::vector<std::function<void()>> afterAll;
    TemplateContext context{name(), resolver, &afterAll};
    // A second pass, so that a factory finds the complete tree, including objects that come after
    // its own.
    for (auto& b : built) {
        if (!b.node->contains("components")) continue;
        for (auto& comp : (*b.node)["components"]) {
            TemplateFields fields(&comp);
            std::string type = fields.typeName();
            const ComponentFactory* factory = ComponentRegistry::Find(type);
            // An unknown type costs only that component; the rest of the tree is still built.
            if (!factory) {
                Debug::LogWarning("Template " + name() + ": unknown component type " + type + " on " +
                                  b.go->name());
                continue;
            }
            // A factory that throws is logged and skipped in the same way, though what it had
            // already added stays on the object.
            try {
                (*factory)(*b.go, fields, context);
            } catch (const std::exception& ex) {
                Debug::LogError("Template " + name() + ": component " + type + " on " + b.go->name() + ": " +
                                ex.what());
            }
        }
    }
    // A callback must not queue another one, as growing the vector would invalidate this loop.
    for (auto& fn : afterAll) fn();
    bool active = doc_->root.contains("active") ? doc_->root["active"].get<bool>() : true;
    // Comes last, so that activation meets finished components. A root without "active" starts
    // active.
    root->SetActive(active);
    return root;
}

// Paths come in the order they are first met, without repeats. The list is empty once the document
// has been released.
std::vector<std::string> GameObjectTemplate::References() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    if (doc_) CollectRefs(doc_->root, out, seen);
    return out;
}

std::string GameObjectTemplate::rootName() const {
    // The same fallback name BuildNode gives an unnamed node.
    if (!doc_ || !doc_->root.contains("name")) return "GameObject";
    return doc_->root["name"].get<std::string>();
}

void GameObjectTemplate::SetDefaultResolver(AssetResolver resolver) {
    DefaultResolverSlot() = std::move(resolver);
}
const AssetResolver& GameObjectTemplate::DefaultResolver() {
    return DefaultResolverSlot();
}

void GameObjectTemplate::ReleaseData() {
    // Objects already instantiated stay; from here on Instantiate logs an error and returns null.
    doc_.reset();
}

}  // namespace vanto
