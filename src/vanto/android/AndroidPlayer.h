#pragma once
#include <memory>

namespace vanto::android {

class Activity;

// The engine's Android player: holds the current activity. Thread-safe.
class AndroidPlayer {
  public:
    // Null when there is none (the desktop default).
    static std::shared_ptr<Activity> currentActivity();
    static void set_currentActivity(std::shared_ptr<Activity> activity);
};

}  // namespace vanto::android
