#pragma once
// What a component factory gets besides its fields while a template is instantiated.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"

namespace vanto {

class Sprite;
class TemplateFields;

// Package path → asset of that type, or null. The framework supplies it (bundle manager look-up).
using AssetResolver = std::function<std::shared_ptr<Asset>(const std::string& packagePath, AssetType type)>;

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

}  // namespace vanto
