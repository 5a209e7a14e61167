/*
 * Holds a JSON node tree for a dialog with a title, a content area and two buttons, each button
 * carrying its label as a child node.
 */
#pragma once
// The smallest notice-dialog template with every node the notice dialog looks up.
namespace zelua_test {

// Being inline, the constant is one shared definition for the source files that include it.
inline constexpr const char* kNoticeDialogTemplate = R"({"name": "NoticeTip", "children": [
  {"name": "_Root", "children": [
    {"name": "_Text_Title", "components": [{"type": "Text"}]},
    {"name": "_Content", "children": [
      {"name": "_Text_Content", "components": [{"type": "Text"}]},
      {"name": "_PitchOn"}]},
    {"name": "_GroupButton", "children": [
      {"name": "_Button_Select1", "components": [{"type": "Button"}],
       "children": [{"name": "_Text_Select1", "components": [{"type": "Text"}]}]},
      {"name": "_Button_Select2", "components": [{"type": "Button"}],
       "children": [{"name": "_Text_Select2", "components": [{"type": "Text"}]}]}]}]}]})";

}  // namespace zelua_test
