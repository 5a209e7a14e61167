#pragma once
// The two iOS SDK front ends.
#include "zelua/channel/IOSSDKManager.h"
#include "zelua/channel/IOSVomuSDKManager.h"
