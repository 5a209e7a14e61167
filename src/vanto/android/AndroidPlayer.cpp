/*
 * Keeps the process-wide current activity behind one mutex; the getter hands out a shared owner,
 * which stays valid after another thread replaces the activity.
 */
#include "vanto/android/AndroidPlayer.h"

#include <mutex>

#include "vanto/android/Activity.h"

namespace vanto::android {

namespace {

std::mutex g_mutex;
std::shared_ptr<Activity> g_activity;

}  // namespace

std::shared_ptr<Activity> AndroidPlayer::currentActivity() {
    std::lock_guard lock(g_mutex);
    return g_activity;
}

void AndroidPlayer::set_currentActivity(std::shared_ptr<Activity> activity) {
    std::lock_guard lock(g_mutex);
    g_activity = std::move(activity);
}

}  // namespace vanto::android
