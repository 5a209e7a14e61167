#pragma once
// The launch screen as the updater drives it: the widgets found under the component's scene object, the
// operations that write to them (also callable by the game's scripts) and the updater texts of the
// screen template.
#include <map>
#include <string>

#include "vanto/core/Object.h"
#include "zelua/update/LaunchTexts.h"

namespace vanto {
class GameObject;
namespace ui {
class Text;
class Image;
class Slider;
}  // namespace ui
}  // namespace vanto

namespace zelua::update {

class UpdaterScreen {
  public:
    // Node paths below the component's scene object.
    static inline const std::string sRootPath = "_Root";
    static inline const std::string sVersionNumberPath = "_Root/_Top/_Text_VersionNumber";
    static inline const std::string sUpdateNumPath = "_Root/_Text_UpdateNum";
    static inline const std::string sUpdateTipPath = "_Root/_Text_UpdateTip";
    static inline const std::string sSliderPath = "_Root/_Slider_UpdatePro";
    static inline const std::string sBgPath = "Bg";
    static inline const std::string sLogoPath = "_Root/Image_Logo";
    static inline const std::string sSliderBgPath = "_Root/_Slider_UpdatePro/Background";
    static inline const std::string sSliderFillPath = "_Root/_Slider_UpdatePro/Fill Area/Fill";
    static inline const std::string sTip2Path = "_Root/Low/Text_Tip2";
    static inline const std::string sLowPath = "_Root/Low";
    static inline const std::string sAIHelpPath = "_Root/AIHelp/_Button_CustomerService";
    static inline const std::string sLanguagePath = "_Root/Language/Language";
    static constexpr int nMaxId = 12;

    // The widgets as found; null where the template has no such node.
    struct Widgets {
        vanto::GameObject* root = nullptr;
        vanto::GameObject* low = nullptr;
        vanto::ui::Text* versionNumber = nullptr;
        vanto::ui::Text* updateNum = nullptr;
        vanto::ui::Text* updateTip = nullptr;
        vanto::ui::Text* tip2 = nullptr;
        vanto::ui::Slider* slider = nullptr;
        vanto::ui::Image* bg = nullptr;
        vanto::ui::Image* logo = nullptr;
        vanto::ui::Image* sliderBg = nullptr;
        vanto::ui::Image* sliderFill = nullptr;
    };

    // Finds the widgets and texts below `owner`'s scene object, which must outlive this screen.
    void Attach(vanto::Behaviour* owner);
    Widgets widgets() const;

    vanto::Transform* FindTransformByPath(const std::string& sPath) const;
    void SetRootActive(bool bActive);
    void SetVersionNumber(const std::string& sVersionNumber);
    void SetUpdateTip(const std::string& sTip);
    void SetUpdateNum(const std::string& sNum);
    void SetSliderNormalizedValue(float nValue);
    void ShowSlider();
    void SetTip2(const std::string& sVer);
    // The game's language table row LaunchTextKeys::kUpdaterText + nId when it has a text in the
    // current language, else the template's.
    std::string GetLanguageText(int nId) const;
    // A launch text by its key in the game's language table, or `fallback`.
    std::string LaunchText(int32_t key, const std::string& fallback) const { return texts_.Get(key, fallback); }
    void SetImage();
    void onAIHelp();

  private:
    vanto::Handle<vanto::Behaviour> owner_;
    vanto::Handle<vanto::GameObject> m_Root, m_Low;
    vanto::Handle<vanto::ui::Text> m_oVersionNumber, m_oUpdateNum, m_oUpdateTip, m_Tip2;
    vanto::Handle<vanto::ui::Slider> m_oSlider;
    vanto::Handle<vanto::ui::Image> m_oBg, m_Logo, m_oSliderBg, m_oSliderFill;
    std::map<int, std::string> tLanguage;
    LaunchTexts texts_;
};

}  // namespace zelua::update
