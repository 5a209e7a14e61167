/*
 * Turns Java-typed values and results into the type names and signature text used in messages, and
 * holds the process-wide current activity behind a mutex.
 */
#include "vanto/android/Activity.h"

#include <mutex>

namespace vanto::android {

namespace {

std::mutex g_mutex;
std::shared_ptr<Activity> g_activity;

}  // namespace

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Int:
            return "int";
        case JavaType::String:
            return "java.lang.String";
        case JavaType::Bool:
            return "boolean";
        case JavaType::IntArray:
            return "int[]";
    }
    return "?";
}

// Switches on the variant's index, so the cases must follow the order of alternatives in
// JavaValue: 0 is null and takes the default branch, 2 is the int.
JavaType JavaTypeOf(const JavaValue& value) {
    switch (value.index()) {
        case 1:
            return JavaType::String;
        case 2:
            return JavaType::Int;
        case 3:
            return JavaType::Bool;
        case 4:
            return JavaType::IntArray;
        default:
            return JavaType::String;
    }
}

// Method "add" with arguments 1 and "a" and result Int gives "int add(int, java.lang.String)".
std::string JavaSignatureText(const std::string& method, std::span<const JavaValue> args, JavaType result) {
    std::string s = JavaTypeName(result);
    s += ' ';
    s += method;
    s += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += JavaTypeName(JavaTypeOf(args[i]));
    }
    s += ')';
    return s;
}

// The caller gets its own shared reference, so the activity outlives a replacement made meanwhile.
std::shared_ptr<Activity> AndroidPlayer::currentActivity() {
    std::lock_guard lock(g_mutex);
    return g_activity;
}

void AndroidPlayer::set_currentActivity(std::shared_ptr<Activity> activity) {
    std::lock_guard lock(g_mutex);
    g_activity = std::move(activity);
}

}  // namespace vanto::android
