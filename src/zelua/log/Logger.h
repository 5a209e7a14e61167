#pragma once
// The framework's logging facade: every log line goes through here with its severity prefix.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/base/Text.h"

namespace zelua::log {

class Logger {
public:
    // When false, every write operation does nothing.
    static inline std::atomic<bool> blogEnabled{true};

    // `s` is a composite format ("{0}"); without arguments it is written unchanged.
    template <class... A>
    static void Log(std::string_view s, const A&... p) {
        if (blogEnabled) WriteLog(s, {vanto::text::FormatArg(p)...});
    }
    template <class... A>
    static void LogError(std::string_view s, const A&... p) {
        if (blogEnabled) WriteError(s, {vanto::text::FormatArg(p)...});
    }
    template <class... A>
    static void LogWarning(std::string_view s, const A&... p) {
        if (blogEnabled) WriteWarning(s, {vanto::text::FormatArg(p)...});
    }
    template <class... A>
    static void LogLuaError(std::string_view s, const A&... p) {
        if (blogEnabled) WriteLuaError(s, {vanto::text::FormatArg(p)...});
    }
    template <class... A>
    static void Assert(bool condition, std::string_view s, const A&... p) {
        if (blogEnabled && !condition) WriteAssert(s, {vanto::text::FormatArg(p)...});
    }
    // Queues the line for the main thread; safe from any thread.
    template <class... A>
    static void LogToMainThread(std::string_view s, const A&... p) {
        if (blogEnabled) QueueToMainThread(false, s, {vanto::text::FormatArg(p)...});
    }
    template <class... A>
    static void LogErrorToMainThread(std::string_view s, const A&... p) {
        if (blogEnabled) QueueToMainThread(true, s, {vanto::text::FormatArg(p)...});
    }
    // The object's text form, no prefix.
    static void LogObject(const vanto::text::FormatArg& o);

    // The timing log of the launch, the bundle manager and the update flow (scripts call it as
    // GameLaunch.LogTakeTime). Logs "trw;LogTakeTime;Tag={0};Milliseconds={1}" with the milliseconds
    // since the previous mark, makes now the new mark, and returns those milliseconds.
    static double LogTakeTime(const std::string& Tag);
    // Sets the mark to now (the launch does this right before its first timed step).
    static void ResetTakeTime();

    // Error reports.
    static void AddError(const std::string& errorStr);
    static void CheckReportError();
    static void DealWithReportError();
    static void SendToHttpSvr(const std::string& postData);
    static void OnUploadStringCompleted();
    static std::string useMemory();

    // Report context; the framework sets some of them but never puts them into reports.
    static inline std::string clientVerstion;
    static inline std::string platChannel;
    static inline std::string loginUid;
    static inline std::string localIP;
    static inline std::string platName;
    static inline std::string sceneName = "Launch";
    static inline std::string DEBUG_BUILD_VER = "zelua-dev";

    // Report state, readable for diagnostics and tests.
    static const std::vector<std::string>& errorList();
    static bool canTakeError();
    static int counter();
    // Back to the state of a fresh process (report list, counter, in-flight flag).
    static void ResetReportState();

    static std::string FormatText(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);

private:
    static void WriteLog(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);
    static void WriteError(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);
    static void WriteWarning(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);
    static void WriteLuaError(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);
    static void WriteAssert(std::string_view s, std::initializer_list<vanto::text::FormatArg> p);
    static void QueueToMainThread(bool error, std::string_view s, std::initializer_list<vanto::text::FormatArg> p);

    // Elapsed times come from a steady clock, so a change of the wall clock cannot make them negative.
    static inline std::chrono::steady_clock::time_point m_StartTime = std::chrono::steady_clock::now();
};

}  // namespace zelua::log
