/*
 * Lets Lua scripts create and read language rows under the name LanguageUtil.LanguageInfo. New has
 * three forms: an empty row, a row from a JSON array text and a row from a Lua table. The table
 * form goes through a private wrapper type whose Conv specialization checks the argument and
 * copies its fields; the New overload then moves the finished row into a shared object.
 */
#include "zelua/i18n/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/i18n/LanguageManager.h"

namespace zelua::i18n {
namespace {
// A row given as a Lua table: { id = 7, text1 = {"A", "B"}, text3 = {"C"} }.
struct LuaTableRow {
    // The wrapper gives the table form a Conv specialization of its own, apart from the conversion
    // of LanguageInfo objects.
    LanguageUtil::LanguageInfo info;
};
}  // namespace
}  // namespace zelua::i18n

namespace vanto::script {
template <>
struct IsSpecialClass<zelua::i18n::LuaTableRow> : std::true_type {};
template <>
struct Conv<zelua::i18n::LuaTableRow> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static zelua::i18n::LuaTableRow Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) detail::ThrowExpected(L, i, "table");
        // The pushes below would shift a negative index, so it is made absolute before the first
        // of them.
        i = lua_absindex(L, i);
        zelua::i18n::LuaTableRow row;
        lua_getfield(L, i, "id");
        try {
            row.info.id = Conv<int32_t>::Get(L, -1);
        } catch (const ArgError& e) {
            // The value is popped on this path too, so the error leaves the Lua stack as it was
            // found.
            lua_pop(L, 1);
            throw ArgError{i, "field 'id': " + e.message};
        }
        lua_pop(L, 1);
        for (int slot = 1; slot <= 4; ++slot) {
            std::string field = "text" + std::to_string(slot);
            // A field that is missing or no table leaves its slot at "" with an empty list. With
            // text1 = {"A", "B"} alone, text1 becomes "A", tListText1 holds both entries and slots
            // 2 to 4 stay empty.
            if (lua_getfield(L, i, field.c_str()) == LUA_TTABLE) {
                // The sequence in index order; entry 1 is the slot's text.
                lua_Unsigned n = lua_rawlen(L, -1);
                for (lua_Unsigned k = 1; k <= n; ++k) {
                    lua_rawgeti(L, -1, static_cast<lua_Integer>(k));
                    size_t len = 0;
                    // A number is taken as its string, so 5 gives "5". Any other type, nil
                    // included, becomes "" but still takes its place, which keeps list positions
                    // in step with the Lua indexes.
                    const char* s = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                                        ? lua_tolstring(L, -1, &len)
                                        : nullptr;
                    std::string text = s ? std::string(s, len) : std::string();
                    if (k == 1) row.info.Text(slot) = text;
                    row.info.ListText(slot).push_back(std::move(text));
                    lua_pop(L, 1);
                }
            }
            // Pops the field whatever its type was, so the next slot starts at the same stack
            // height.
            lua_pop(L, 1);
        }
        return row;
    }
    static std::string Name() { return "table"; }
};
}  // namespace vanto::script

namespace zelua::i18n {

void BindLanguageInfo(vanto::script::Registry& reg) {
    using namespace LanguageUtil;
    reg.Class<LanguageInfo>("LanguageUtil.LanguageInfo")
        .StaticFunction("New", [] { return std::make_shared<LanguageInfo>(); })
        .StaticFunction("New",
                        [](const std::string& rowJson) {
                            return std::make_shared<LanguageInfo>(LanguageInfo::FromJsonArrayText(rowJson));
                        },
                        {"rowJson"})
        .StaticFunction(
            "New",
            [](zelua::i18n::LuaTableRow row) { return std::make_shared<LanguageInfo>(std::move(row.info)); },
            {"row"})
        .Field("id", &LanguageInfo::id)
        .Field("text1", &LanguageInfo::text1)
        .Field("text2", &LanguageInfo::text2)
        .Field("text3", &LanguageInfo::text3)
        .Field("text4", &LanguageInfo::text4)
        .Field("tListText1", &LanguageInfo::tListText1)
        .Field("tListText2", &LanguageInfo::tListText2)
        .Field("tListText3", &LanguageInfo::tListText3)
        .Field("tListText4", &LanguageInfo::tListText4)
        .Method("TextFor", &LanguageInfo::TextFor, {"language"});
}

}  // namespace zelua::i18n
