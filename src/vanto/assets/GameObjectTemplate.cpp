#include "vanto/assets/GameObjectTemplate.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <map>
#include <set>

#include "vanto/assets/Texture.h"
#include "vanto/core/Log.h"

namespace vanto {

using Json = nlohmann::ordered_json;

struct GameObjectTemplate::Doc {
    Json root;
};

namespace {

const Json& J(const void* p) {
    return *static_cast<const Json*>(p);
}

const Json* Member(const void* p, std::string_view key) {
    const Json& j = J(p);
    if (!j.is_object()) return nullptr;
    auto it = j.find(std::string(key));
    return it == j.end() ? nullptr : &*it;
}

bool ReadNumbers(const Json* v, float* out, size_t minN, size_t maxN) {
    if (!v || !v->is_array() || v->size() < minN || v->size() > maxN) return false;
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number()) return false;
        out[i] = (*v)[i].get<float>();
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ValidateNode(const Json& node, const std::string& where, std::string& error) {
    if (!node.is_object()) {
        error = where + ": an object is expected";
        return false;
    }
    if (node.contains("name") && !node["name"].is_string()) {
        error = where + ": \"name\" must be a string";
        return false;
    }
    if (node.contains("active") && !node["active"].is_boolean()) {
        error = where + ": \"active\" must be true or false";
        return false;
    }
    for (const char* key : {"rect", "transform"}) {
        if (node.contains(key) && !node[key].is_object()) {
            error = where + ": \"" + key + "\" must be an object";
            return false;
        }
    }
    if (node.contains("components")) {
        const Json& comps = node["components"];
        if (!comps.is_array()) {
            error = where + ": \"components\" must be an array";
            return false;
        }
        for (size_t i = 0; i < comps.size(); ++i) {
            if (!comps[i].is_object() || !comps[i].contains("type") || !comps[i]["type"].is_string()) {
                error = where + ": component " + std::to_string(i) + " needs a \"type\" string";
                return false;
            }
        }
    }
    if (node.contains("children")) {
        const Json& kids = node["children"];
        if (!kids.is_array()) {
            error = where + ": \"children\" must be an array";
            return false;
        }
        for (size_t i = 0; i < kids.size(); ++i) {
            std::string childName =
                kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                    ? kids[i]["name"].get<std::string>()
                    : std::to_string(i);
            if (!ValidateNode(kids[i], where + "/" + childName, error)) return false;
        }
    }
    return true;
}

std::optional<Json> ParseAndValidate(std::string_view text, std::string* error) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    std::string why;
    if (doc.is_discarded()) {
        why = "not valid JSON";
    } else {
        std::string rootName = doc.is_object() && doc.contains("name") && doc["name"].is_string()
                                   ? doc["name"].get<std::string>()
                                   : std::string("root");
        if (ValidateNode(doc, rootName, why)) return doc;
    }
    if (error) *error = why;
    return std::nullopt;
}

void CollectRefs(const Json& j, std::vector<std::string>& out, std::set<std::string>& seen) {
    if (j.is_object()) {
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

std::map<std::string, ComponentFactory, std::less<>>& Registry() {
    static std::map<std::string, ComponentFactory, std::less<>> registry;
    return registry;
}

AssetResolver& DefaultResolverSlot() {
    static AssetResolver resolver;
    return resolver;
}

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

struct Built {
    GameObject* go;
    const Json* node;
};

GameObject* BuildNode(const Json& node, Transform* parent, bool isRoot, std::vector<Built>& built) {
    std::string name = node.contains("name") ? node["name"].get<std::string>() : std::string("GameObject");
    bool ui = node.contains("rect") || (!node.contains("transform") && parent && parent->isRect());
    GameObject* go = ui ? GameObject::CreateUI(name) : GameObject::Create(name);
    // The root stays inactive until every component is in, so no hook runs on a half-built tree.
    if (isRoot) go->SetActive(false);
    if (parent) go->transform()->SetParent(parent);
    if (ui && node.contains("rect")) ApplyRect(*go->rectTransform(), TemplateFields(&node["rect"]));
    if (node.contains("transform")) ApplyTransform(*go->transform(), TemplateFields(&node["transform"]));
    if (!isRoot && node.contains("active")) go->SetActive(node["active"].get<bool>());
    built.push_back({go, &node});
    if (node.contains("children"))
        for (auto& child : node["children"]) BuildNode(child, go->transform(), false, built);
    return go;
}

}  // namespace

// ---- TemplateFields ----

std::string TemplateFields::typeName() const {
    return GetString("type");
}
bool TemplateFields::Has(std::string_view key) const {
    return Member(json_, key) != nullptr;
}

std::string TemplateFields::GetString(std::string_view key, std::string def) const {
    const Json* v = Member(json_, key);
    return v && v->is_string() ? v->get<std::string>() : def;
}

float TemplateFields::GetFloat(std::string_view key, float def) const {
    const Json* v = Member(json_, key);
    return v && v->is_number() ? v->get<float>() : def;
}

int TemplateFields::GetInt(std::string_view key, int def) const {
    const Json* v = Member(json_, key);
    if (v && v->is_number_integer()) return v->get<int>();
    if (v && v->is_number()) return int(v->get<double>());
    return def;
}

bool TemplateFields::GetBool(std::string_view key, bool def) const {
    const Json* v = Member(json_, key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

Vector2 TemplateFields::GetVector2(std::string_view key, Vector2 def) const {
    float f[2] = {def.x, def.y};
    return ReadNumbers(Member(json_, key), f, 2, 2) ? Vector2{f[0], f[1]} : def;
}

Vector3 TemplateFields::GetVector3(std::string_view key, Vector3 def) const {
    float f[3] = {def.x, def.y, def.z};
    return ReadNumbers(Member(json_, key), f, 2, 3) ? Vector3{f[0], f[1], f[2]} : def;
}

Vector4 TemplateFields::GetVector4(std::string_view key, Vector4 def) const {
    float f[4] = {def.x, def.y, def.z, def.w};
    return ReadNumbers(Member(json_, key), f, 4, 4) ? Vector4{f[0], f[1], f[2], f[3]} : def;
}

Color TemplateFields::GetColor(std::string_view key, Color def) const {
    const Json* v = Member(json_, key);
    if (!v) return def;
    if (v->is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
        std::string s = v->get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return def;
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return def;
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }
    float f[4] = {def.r, def.g, def.b, 1};
    return ReadNumbers(v, f, 3, 4) ? Color{f[0], f[1], f[2], f[3]} : def;
}

std::vector<std::string> TemplateFields::GetStringArray(std::string_view key) const {
    std::vector<std::string> out;
    const Json* v = Member(json_, key);
    if (v && v->is_array())
        for (auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

std::optional<std::string> TemplateFields::GetReference(std::string_view key) const {
    const Json* v = Member(json_, key);
    if (!v || !v->is_object()) return std::nullopt;
    auto it = v->find("$ref");
    if (it == v->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string TemplateFields::Dump() const {
    return J(json_).dump();
}

// ---- TemplateContext ----

std::shared_ptr<Asset> TemplateContext::Resolve(const std::string& packagePath, AssetType type) const {
    if (!resolve) {
        Debug::LogWarning("Template " + templateName + ": no resolver for " + packagePath);
        return nullptr;
    }
    auto asset = resolve(packagePath, type);
    if (!asset || asset->IsDestroyed() || asset->type() != type) {
        Debug::LogWarning("Template " + templateName + ": cannot resolve " + AssetTypeName(type) + " " +
                          packagePath);
        return nullptr;
    }
    return asset;
}

std::shared_ptr<Sprite> TemplateContext::ResolveSprite(const TemplateFields& fields,
                                                       std::string_view key) const {
    auto ref = fields.GetReference(key);
    if (!ref) return nullptr;
    return std::dynamic_pointer_cast<Sprite>(Resolve(*ref, AssetType::Sprite));
}

// ---- ComponentRegistry ----

void ComponentRegistry::Register(std::string typeName, ComponentFactory factory) {
    Registry()[std::move(typeName)] = std::move(factory);
}

void ComponentRegistry::Unregister(std::string_view typeName) {
    if (auto it = Registry().find(typeName); it != Registry().end()) Registry().erase(it);
}

bool ComponentRegistry::Has(std::string_view typeName) {
    return Find(typeName) != nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Registry()) names.push_back(name);
    return names;
}

const ComponentFactory* ComponentRegistry::Find(std::string_view typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : &it->second;
}

// ---- GameObjectTemplate ----

GameObjectTemplate::GameObjectTemplate(std::string name, std::unique_ptr<Doc> doc)
    : Asset(std::move(name), AssetType::Template), doc_(std::move(doc)) {}

GameObjectTemplate::~GameObjectTemplate() = default;

std::shared_ptr<GameObjectTemplate> GameObjectTemplate::Parse(std::string name, std::string_view json,
                                                              std::string* error) {
    auto doc = ParseAndValidate(json, error);
    if (!doc) return nullptr;
    auto d = std::make_unique<Doc>();
    d->root = std::move(*doc);
    return std::make_shared<GameObjectTemplate>(std::move(name), std::move(d));
}

std::optional<std::vector<uint8_t>> GameObjectTemplate::Canonicalize(std::string_view json,
                                                                     std::string* error) {
    auto doc = ParseAndValidate(json, error);
    if (!doc) return std::nullopt;
    std::string text = doc->dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

void TemplateContext::AfterAll(std::function<void()> fn) const {
    if (afterAll)
        afterAll->push_back(std::move(fn));
    else
        fn();
}

GameObject* GameObjectTemplate::Instantiate(Transform* parent) const {
    return Instantiate(parent, DefaultResolverSlot());
}

GameObject* GameObjectTemplate::Instantiate(Transform* parent, const AssetResolver& resolver) const {
    if (IsDestroyed() || !doc_) {
        Debug::LogError("Template " + name() + " is destroyed; nothing to instantiate");
        return nullptr;
    }
    std::vector<Built> built;
    GameObject* root = BuildNode(doc_->root, parent, true, built);
    std::vector<std::function<void()>> afterAll;
    TemplateContext context{name(), resolver, &afterAll};
    for (auto& b : built) {
        if (!b.node->contains("components")) continue;
        for (auto& comp : (*b.node)["components"]) {
            TemplateFields fields(&comp);
            std::string type = fields.typeName();
            const ComponentFactory* factory = ComponentRegistry::Find(type);
            if (!factory) {
                Debug::LogWarning("Template " + name() + ": unknown component type " + type + " on " +
                                  b.go->name());
                continue;
            }
            try {
                (*factory)(*b.go, fields, context);
            } catch (const std::exception& ex) {
                Debug::LogError("Template " + name() + ": component " + type + " on " + b.go->name() + ": " +
                                ex.what());
            }
        }
    }
    for (auto& fn : afterAll) fn();
    bool active = doc_->root.contains("active") ? doc_->root["active"].get<bool>() : true;
    root->SetActive(active);
    return root;
}

std::vector<std::string> GameObjectTemplate::References() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    if (doc_) CollectRefs(doc_->root, out, seen);
    return out;
}

std::string GameObjectTemplate::rootName() const {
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
    doc_.reset();
}

}  // namespace vanto
