#pragma once
// What the steps of the update share with the flow that runs them; the flow owns it.
#include <functional>
#include <string>

#include "vanto/core/Routine.h"

namespace zelua::update {

struct UpdateState {
    std::string clientAppVersion, serverAppVersion, clientResVersion, serverResVersion;
    // Taken when the component starts; it keeps caches from answering for the files the update fetches.
    double timeStamp = 0;
    bool startInstalled = false;  // the player chose to start with the installed resources
};

// The tip of a failed step of the update check, answered before the step goes on; `signature` marks
// a manifest whose signature is missing or wrong.
using NetworkErrorTip = std::function<vanto::Routine(std::string reason, bool signature)>;

}  // namespace zelua::update
