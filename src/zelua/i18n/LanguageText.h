#pragma once
// The component that puts a language text into the UI text beside it; its key comes from the object
// template ("nKey") or from the scripts, which call Localize when the language changes.
#include <cstdint>

#include "vanto/core/Object.h"

namespace LanguageUtil {

class LanguageText : public vanto::Behaviour {
public:
    int32_t nKey = 0;

    // Sets the text of the UI text on the same object to the key's text; nothing for key 0.
    void Localize();
    // Localize, and whether the text changed by it; false (and nothing touched) for key 0.
    bool CheckHasLocalize();

    // The template type "LanguageText" with its field "nKey".
    static void RegisterTemplateFactory();

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<LanguageText>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override {
        Behaviour::CopyFrom(original, map);
        vanto::CopyMembers(*this, original, &LanguageText::nKey);
    }
};

}  // namespace LanguageUtil
