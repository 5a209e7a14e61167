/*
 * Gives scripts the weighted length limiter, its settings and each of its splitting methods. The
 * enum of weightings goes into the registry first, then the class that has a field of that type,
 * then its component factory.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/InputField.h"
#include "zelua/ui/CheckInputFieldLength.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

void BindCheckInputFieldLength(vanto::script::Registry& reg) {
    using namespace App::UI;
    reg.Enum<SplitType>("App.UI.SplitType")
        .Value("ASCII", SplitType::ASCII)
        .Value("GB", SplitType::GB)
        .Value("Unicode", SplitType::Unicode)
        .Value("UTF8", SplitType::UTF8);
    using C = CheckInputFieldLength;
    // GetSplitName is overloaded, so a plain member pointer would be ambiguous; the lambda picks
    // the int version, which casts to SplitType. A script passing 2 gets the GB weighting, and 5
    // matches no enumerator and yields an empty string.
    reg.Class<C, vanto::Behaviour>("App.UI.CheckInputFieldLength")
        .Property(
            "input", [](Self<const C> c) { return c->input; },
            [](Self<C> c, vanto::ui::InputField* f) { c->input = f; })
        .Field("nCharacterLimit", &C::nCharacterLimit)
        .Field("m_SplitType", &C::m_SplitType)
        .Method("Start", [](Self<C> c) { c->Start(); })
        .Method("Check", &C::Check)
        .Method("GetSplitName", [](Self<C> c, int t) { return c->GetSplitName(t); }, {"checkType"})
        .Method("SplitNameByASCII", &C::SplitNameByASCII, {"temp"})
        .Method("SplitNameByGB", &C::SplitNameByGB, {"temp"})
        .Method("SplitNameByUnicode", &C::SplitNameByUnicode, {"temp"})
        .Method("SplitNameByUTF8", &C::SplitNameByUTF8, {"temp"});
    AddComponentFactory<C>();
}

}  // namespace zelua::ui
