#pragma once
// What `zelua-player --lua-annotations DIR` writes for script authors: the annotation files of every
// bound type, the hooks the framework calls on a game's modules, the built-in "cjson" module, and a
// ".luarc.json" that points the Lua language server at them.
#include <map>
#include <string>

namespace zelua::lua {

// File name → text. `directory` is where the files go; the language-server settings name it.
std::map<std::string, std::string> ScriptAuthorFiles(const std::string& directory);

}  // namespace zelua::lua
