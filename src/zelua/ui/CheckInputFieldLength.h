#pragma once
// A weighted length limit for an input field: narrow characters weigh 1, wide ones 2, and the text is
// cut back to the longest prefix that fits whenever it changes. Characters are UTF-16 units.
#include <string>

#include "vanto/core/Object.h"

namespace vanto::ui {
class InputField;
}

namespace App::UI {

enum class SplitType { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };

class CheckInputFieldLength : public vanto::Behaviour {
public:
    vanto::ui::InputField* input = nullptr;
    int nCharacterLimit = 10;
    SplitType m_SplitType = SplitType::GB;

    void Start() override;
    void Check();
    // The longest fitting prefix of the field's text under that weighting; "" for another value.
    std::string GetSplitName(SplitType checkType);
    std::string GetSplitName(int checkType) { return GetSplitName(static_cast<SplitType>(checkType)); }
    std::string SplitNameByASCII(const std::string& temp);
    // The platform's default text encoding is UTF-8 here: every character outside ASCII weighs 2.
    std::string SplitNameByGB(const std::string& temp);
    std::string SplitNameByUnicode(const std::string& temp);
    // Also logs each character's UTF-8 bytes in base 2 and its byte count.
    std::string SplitNameByUTF8(const std::string& temp);

protected:
    // The field is found again when the copy starts.
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<CheckInputFieldLength>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;

private:
    vanto::Handle<vanto::ui::InputField> inputHandle_;
};

}  // namespace App::UI
