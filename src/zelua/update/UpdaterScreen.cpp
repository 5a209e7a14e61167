// The launch screen's widgets, texts and pictures.
#include "zelua/update/UpdaterScreen.h"

#include <nlohmann/json.hpp>

#include "vanto/base/JsonText.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/GameConfig.h"
#include "zelua/net/LoadUtils.h"

namespace zelua::update {

using AssetBundles::AssetBundleUtility;
using NSGameConfig::GameConfig;

namespace {

template <class T>
T* ComponentAt(const UpdaterScreen& screen, const std::string& path) {
    vanto::Transform* t = screen.FindTransformByPath(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Changes only the alpha and writes the colour back whole, so the tint set in the template stays.
void SetAlpha(vanto::ui::Image* image, float alpha) {
    if (!image) return;
    vanto::Color c = image->color();
    c.a = alpha;
    image->set_color(c);
}

}  // namespace

void UpdaterScreen::Attach(vanto::Behaviour* owner) {
    // Has to be set before the lookups below: FindTransformByPath searches under this owner and
    // returns null without one.
    owner_ = owner;
    if (vanto::Transform* t = FindTransformByPath(sRootPath)) m_Root = t->gameObject();
    m_oVersionNumber = ComponentAt<vanto::ui::Text>(*this, sVersionNumberPath);
    m_oUpdateNum = ComponentAt<vanto::ui::Text>(*this, sUpdateNumPath);
    m_oUpdateTip = ComponentAt<vanto::ui::Text>(*this, sUpdateTipPath);
    m_oSlider = ComponentAt<vanto::ui::Slider>(*this, sSliderPath);
    if (auto* s = m_oSlider.get()) s->set_value(0);
    m_oBg = ComponentAt<vanto::ui::Image>(*this, sBgPath);
    m_Logo = ComponentAt<vanto::ui::Image>(*this, sLogoPath);
    m_oSliderBg = ComponentAt<vanto::ui::Image>(*this, sSliderBgPath);
    m_oSliderFill = ComponentAt<vanto::ui::Image>(*this, sSliderFillPath);
    m_Tip2 = ComponentAt<vanto::ui::Text>(*this, sTip2Path);
    if (vanto::Transform* t = FindTransformByPath(sLowPath)) m_Low = t->gameObject();

    if (auto* low = m_Low.get()) low->SetActive(!GameConfig::bHideTipLow());
    // Needs the image handles found above; run earlier, it would have no widgets to hide or fill.
    if (GameConfig::bUseDownLoadImage()) SetImage();

    // The screen lives inside its owner: while the owner does, so does the screen.
    App::UI::LoadUtils::LoadFileMustCallBack(
        AssetBundleUtility::GetStreamingAssetsFilePath("Tip.json", true,
                                                       AssetBundles::AssetBundleConfig::AssetDontAB),
        "", true,
        [owner = owner_, this](const std::string& text) {
            // The owner is tested before anything touches `this`, because the answer may come
            // after both are gone.
            if (!owner.get() || text.empty()) return;
            // With exceptions switched off, malformed text gives a discarded value that is not an
            // object, so the tip keeps its template text.
            const auto json = nlohmann::json::parse(text, nullptr, false);
            if (json.is_object() && json.contains("CopyRight"))
                SetTip2(vanto::text::JsonValueAsText(json["CopyRight"]));
        },
        nullptr, nullptr, nullptr);

    texts_.Load();
    // A missing node inherits the text of the last node found before it.
    vanto::ui::Text* last = nullptr;
    for (int id = 1; id <= nMaxId; ++id) {
        if (auto* t = ComponentAt<vanto::ui::Text>(*this, sLanguagePath + std::to_string(id))) last = t;
        // With only nodes 1 and 3 present, id 2 takes the text of 1, and ids 4 to 12 take that of
        // 3. Ids before the first node found get no entry at all.
        if (last) tLanguage[id] = last->text();
    }
}

// The pointers are resolved from the handles at the moment of the call and do not follow a
// widget's life afterwards, so take a new set rather than keep one.
UpdaterScreen::Widgets UpdaterScreen::widgets() const {
    return {.root = m_Root.get(),
            .low = m_Low.get(),
            .versionNumber = m_oVersionNumber.get(),
            .updateNum = m_oUpdateNum.get(),
            .updateTip = m_oUpdateTip.get(),
            .tip2 = m_Tip2.get(),
            .slider = m_oSlider.get(),
            .bg = m_oBg.get(),
            .logo = m_Logo.get(),
            .sliderBg = m_oSliderBg.get(),
            .sliderFill = m_oSliderFill.get()};
}

// Null covers an owner that is gone, an owner without a transform and a path that leads nowhere;
// callers need not tell them apart.
vanto::Transform* UpdaterScreen::FindTransformByPath(const std::string& sPath) const {
    vanto::Behaviour* owner = owner_.get();
    return owner && owner->transform() ? owner->transform()->Find(sPath) : nullptr;
}

// Like the setters below, this resolves its handle on each call, so a widget the template lacks
// turns the call into a no-op.
void UpdaterScreen::SetRootActive(bool bActive) {
    if (auto* root = m_Root.get()) root->SetActive(bActive);
}

void UpdaterScreen::SetVersionNumber(const std::string& sVersionNumber) {
    if (auto* t = m_oVersionNumber.get()) t->set_text(sVersionNumber);
}

void UpdaterScreen::SetUpdateTip(const std::string& sTip) {
    if (auto* t = m_oUpdateTip.get()) t->set_text(sTip);
}

void UpdaterScreen::SetUpdateNum(const std::string& sNum) {
    if (auto* t = m_oUpdateNum.get()) t->set_text(sNum);
}

// Takes a fraction of the slider's range, 0 to 1, not a percentage.
void UpdaterScreen::SetSliderNormalizedValue(float nValue) {
    if (auto* s = m_oSlider.get()) s->set_normalizedValue(nValue);
}

void UpdaterScreen::ShowSlider() {
    if (auto* s = m_oSlider.get()) s->gameObject()->SetActive(true);
}

void UpdaterScreen::SetTip2(const std::string& sVer) {
    if (auto* t = m_Tip2.get()) t->set_text(sVer);
}

// The fallback is the text captured in Attach, so later changes to the template's nodes do not
// show here. An id without an entry, such as 13, falls back to an empty string.
std::string UpdaterScreen::GetLanguageText(int nId) const {
    auto it = tLanguage.find(nId);
    return texts_.Get(LaunchTextKeys::kUpdaterText + nId, it == tLanguage.end() ? std::string() : it->second);
}

void UpdaterScreen::SetImage() {
    struct Picture {
        const char* file;
        vanto::Handle<vanto::ui::Image> image;
    };
    const Picture pictures[] = {{"LoadingBg.jpg", m_oBg},
                                {"logo.png", m_Logo},
                                {"di_denglu_01.png", m_oSliderBg},
                                {"di_denglu_02.png", m_oSliderFill}};
    // All four turn transparent before the first request, so the template's own pictures do not
    // show while the replacements load.
    for (const Picture& p : pictures) SetAlpha(p.image.get(), 0);
    for (const Picture& p : pictures) {
        // The callback gets its own copy of the handle, since the array `p` refers to is gone once
        // this method returns.
        auto image = p.image;
        App::UI::LoadUtils::GetNetResource(
            AssetBundleUtility::GetStreamingAssetsFilePath(p.file, true,
                                                           AssetBundles::AssetBundleConfig::AssetDontAB),
            App::UI::ResType::Sprite, std::string(), [image](std::shared_ptr<vanto::Object> obj) {
                vanto::ui::Image* widget = image.get();
                if (!widget) return;
                // A null or an object of another type fails the cast and leaves the template's
                // sprite in place.
                if (auto sprite = std::dynamic_pointer_cast<vanto::Sprite>(obj)) widget->set_sprite(sprite);
                // Runs whether or not a sprite came, so a failed load shows the template's picture
                // instead of leaving the widget invisible. The alpha becomes 1 whatever it was
                // before the hiding.
                SetAlpha(widget, 1);
            });
    }
}

void UpdaterScreen::onAIHelp() {
    App::GameSDKTool::V2URAVozavur::instance()->OnAIHelp();
}

}  // namespace zelua::update
