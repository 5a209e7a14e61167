#pragma once
// Lua values and functions as the dynamic arguments of the relay and of script-made listeners.
#include "zelua/lua/ScriptFunction.h"
#include "zelua/lua/ScriptValue.h"
