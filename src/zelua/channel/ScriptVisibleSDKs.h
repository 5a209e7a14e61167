#pragma once
// Script-visible SDK classes that have no behaviour of their own.
#include "zelua/channel/LightGameSDKManager.h"
#include "zelua/channel/OpenADSDKHandler.h"
