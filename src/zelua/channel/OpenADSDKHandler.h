#pragma once
// Script-visible; it has no behaviour of its own.
#include "vanto/core/Object.h"

namespace App::Mobsdk {

class OpenADSDKHandler : public vanto::Behaviour {};

}  // namespace App::Mobsdk
