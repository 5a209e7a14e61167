#pragma once
// Script-visible SDK classes that have no behaviour of their own.
#include "vanto/core/Object.h"
#include "zelua/singleton/Singleton.h"

namespace App::GameSDKTool {

class LightGameSDKManager : public zelua::singleton::Singleton<LightGameSDKManager> {};

}  // namespace App::GameSDKTool

namespace App::Mobsdk {

class OpenADSDKHandler : public vanto::Behaviour {};

}  // namespace App::Mobsdk
