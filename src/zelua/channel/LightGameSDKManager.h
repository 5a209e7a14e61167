#pragma once
// Script-visible; it has no behaviour of its own.
#include "zelua/singleton/Singleton.h"

namespace App::GameSDKTool {

class LightGameSDKManager : public zelua::singleton::Singleton<LightGameSDKManager> {};

}  // namespace App::GameSDKTool
