// Update classes for scripts: the manifest comparison and the notice dialog.
#include "zelua/update/Bindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Object.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/Manifest.h"
#include "zelua/singleton/SingletonBindings.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

namespace zelua::update {

using vanto::script::Self;

namespace {

// Script names are given as strings, apart from the C++ names, so a C++ rename leaves scripts
// working while a changed string, odd spelling included, breaks them. Plain member pointers serve
// where the C++ signature suits scripts as it is; lambdas adapt the rest.
void BindManifest(vanto::script::Registry& reg) {
    using AssetBundles::Manifest;
    // AssetbundleName is the one property here with a setter. SaveBytes receives its own vector
    // and moves it on, so the bytes are not copied a second time.
    reg.Class<Manifest>("AssetBundles.Manifest")
        .Constructor<>()
        .StaticProperty("assetName", [] { return std::string(Manifest::assetName); })
        .Property("assetbundleManifest", [](Self<const Manifest> m) { return m->assetbundleManifest(); })
        .Property(
            "AssetbundleName", [](Self<const Manifest> m) { return m->AssetbundleName(); },
            [](Self<Manifest> m, const std::string& n) { m->set_AssetbundleName(n); })
        .Property("Length", &Manifest::Length)
        .Method("LoadFromAssetbundle", &Manifest::LoadFromAssetbundle, {"assetbundle"})
        .Method("SaveBytes", [](Self<Manifest> m, std::vector<uint8_t> b) { m->SaveBytes(std::move(b)); },
                {"bytes"})
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce)
        // Hashes cross as their 32 lower-case hexadecimal digits.
        .Method(
            "GetAssetBundleHash",
            [](Self<const Manifest> m, const std::string& n) { return m->GetAssetBundleHash(n).ToString(); },
            {"name"})
        .Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames)
        .Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant)
        .Method("GetAllDependencies", &Manifest::GetAllDependencies, {"name"})
        .Method("GetDirectDependencies", &Manifest::GetDirectDependencies, {"name"})
        .Method("CompareTo", &Manifest::CompareTo, {"otherManifest"});
}

// Scripts get the Show calls and the state to poll, but not WaitForResponse: a script learns the
// answer from its callback, or from isDone followed by LastClickIndex.
void BindNoticeTip(vanto::script::Registry& reg) {
    // Kept in a named variable because the singleton helper takes the class binding and returns it
    // for the chain that follows.
    auto b = reg.Class<NoticeTip, vanto::Behaviour>("NoticeTip");
    // LastClickIndex is -1 while a prompt waits, then 0 for the first button or 1 for the second.
    // It is also 0 in a fresh process, so it and isDone mean something only after a Show call.
    zelua::singleton::BindMonoSingleton(b)
        .Property("UIGameObject", &NoticeTip::UIGameObject, &NoticeTip::set_UIGameObject)
        .Method("ShowOneButtonTip", &NoticeTip::ShowOneButtonTip, {"title", "content", "btnText", "callback"})
        .Method("ShowTwoButtonTip", &NoticeTip::ShowTwoButtonTip,
                {"title", "content", "btnText1", "btnText2", "callback1", "callback2"})
        .Method("HideTip", &NoticeTip::HideTip)
        .Property("IsShowing", &NoticeTip::IsShowing)
        .StaticProperty("LastClickIndex", &NoticeTip::LastClickIndex)
        .Property("progress", &NoticeTip::progress)
        .Property("isDone", &NoticeTip::isDone);
}

}  // namespace

// The updater's methods are lambdas rather than member pointers because the operations belong to
// the object behind screen(), not to the component. Each one forwards a single call, so a new
// screen operation needs its own lambda here before scripts can reach it.
void RegisterBindings(vanto::script::Registry& reg) {
    BindManifest(reg);
    BindNoticeTip(reg);
    // The updater screen's operations; the update flow itself is not driven from scripts.
    reg.Class<AssetbundleUpdater, vanto::Behaviour>("AssetbundleUpdater")
        .Method("SetRootActive",
                [](Self<AssetbundleUpdater> u, bool bActive) { u->screen().SetRootActive(bActive); },
                {"bActive"})
        .Method("SetVersionNumber",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetVersionNumber(s); },
                {"sVersionNumber"})
        .Method("SetUpdateTip",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetUpdateTip(s); },
                {"sTip"})
        .Method("SetUpdateNum",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetUpdateNum(s); },
                {"sNum"})
        .Method("SetSliderNormalizedValue",
                [](Self<AssetbundleUpdater> u, float v) { u->screen().SetSliderNormalizedValue(v); },
                {"nValue"})
        .Method("SetTip2", [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetTip2(s); },
                {"sVer"})
        .Method("GetLanguageText",
                [](Self<const AssetbundleUpdater> u, int id) { return u->screen().GetLanguageText(id); },
                {"nId"})
        .Method("SetImage", [](Self<AssetbundleUpdater> u) { u->screen().SetImage(); })
        .Method("onAIHelp", [](Self<AssetbundleUpdater> u) { u->screen().onAIHelp(); });
}

}  // namespace zelua::update
