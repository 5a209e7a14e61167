/*
 * Fills a table of localized rows from the language file of a cached bundle, then answers lookups
 * by key. A lookup tries the scripts' table, then this one, then the caller's fallback, so Get
 * also works before Load has run or after it found nothing.
 */
#include "zelua/update/LaunchTexts.h"

#include "vanto/assets/AssetBundle.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"

namespace zelua::update {

namespace {

const char* const kLanguageFile = "Config/Language.json";

// Null for a missing row and for an empty text alike, so that both make Get move on to its next
// source.
const std::string* TextOf(const LanguageUtil::LanguageInfo* row) {
    if (!row) return nullptr;
    const std::string& text = row->TextFor(LanguageUtil::LanguagePlayerPrefs::Language);
    return text.empty() ? nullptr : &text;
}

}  // namespace

void LaunchTexts::Load() {
    // Cleared first, so that each early return below leaves an empty table and not the rows of an
    // earlier load.
    table_.clear();
    auto* mgr = AssetBundles::AssetBundleManager::Instance();
    std::optional<std::string> bundleName, assetName;
    if (!mgr->MapAssetPath(kLanguageFile, bundleName, assetName) || !bundleName) return;
    auto bundle = mgr->GetAssetBundleCache(*bundleName);
    if (!bundle) return;
    auto file = bundle->LoadAsset<vanto::TextAsset>(
        AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(kLanguageFile), vanto::AssetType::Text);
    if (!file) return;
    if (auto rows = LanguageUtil::LanguageManager::ParseTable(file->text())) table_ = std::move(*rows);
}

std::string LaunchTexts::Get(int32_t key, const std::string& fallback) const {
    // The scripts' own table first: they may have loaded another file or switched the language.
    if (const std::string* text = TextOf(LanguageUtil::LanguageManager::GetData(key))) return *text;
    auto it = table_.find(key);
    if (const std::string* text = TextOf(it == table_.end() ? nullptr : &it->second)) return *text;
    return fallback;
}

}  // namespace zelua::update
