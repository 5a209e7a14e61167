/*
 * Gives component factories their asset look-ups and a way to postpone work while a template is
 * built. Look-ups go through the supplied resolver, and a failure becomes a log warning and a null
 * result, so one bad reference does not stop the build.
 */
#include "vanto/assets/TemplateContext.h"

#include "vanto/assets/Sprite.h"
#include "vanto/assets/TemplateFields.h"
#include "vanto/core/Log.h"

namespace vanto {

std::shared_ptr<Asset> TemplateContext::Resolve(const std::string& packagePath, AssetType type) const {
    if (!resolve) {
        Debug::LogWarning("Template " + templateName + ": no resolver for " + packagePath);
        return nullptr;
    }
    auto asset = resolve(packagePath, type);
    // A destroyed asset or one of another type counts as unresolved, so callers get a live asset
    // of the requested type or null.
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
    // A field that holds no reference gives null without a warning; only a failed look-up is
    // logged.
    if (!ref) return nullptr;
    return std::dynamic_pointer_cast<Sprite>(Resolve(*ref, AssetType::Sprite));
}

// Without a queue, fn runs at once, before this call returns.
void TemplateContext::AfterAll(std::function<void()> fn) const {
    if (afterAll)
        afterAll->push_back(std::move(fn));
    else
        fn();
}

}  // namespace vanto
