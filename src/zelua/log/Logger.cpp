/*
 * Formats log lines, adds a severity prefix and passes them to the engine log or the main thread
 * queue, and separately gathers error texts for upload. AddError fills a list, CheckReportError
 * looks at it on every fifth count, and DealWithReportError joins the texts into one post. One
 * shared state carries the list, the counter and a flag that holds back further checks until the
 * upload's completion callback sets it again.
 */
#include "zelua/log/Logger.h"

#include <mutex>

#include "vanto/core/Log.h"
#include "zelua/log/MainThreadLog.h"
#include "zelua/log/ReportUpload.h"

namespace zelua::log {

namespace {

constexpr std::string_view kInfoPrefix = "DateTime.Now ;trw;Log= ";
constexpr std::string_view kErrorPrefix = "ERROR;qxgame;Log=";
constexpr std::string_view kLuaErrorPrefix = "ERROR;qxgame;Log= LuaException: ";

struct ReportState {
    std::vector<std::string> errorList;
    bool canTakeError = true;
    bool isInit = false;
    int counter = 0;
    std::string sb;
};

ReportState& Report() {
    // Built on first use, so a call made during static initialisation already finds it ready.
    static ReportState s;
    return s;
}

std::string Prefixed(std::string_view prefix, std::string_view body) {
    std::string line;
    line.reserve(prefix.size() + body.size());
    line.append(prefix).append(body);
    return line;
}

}  // namespace

std::string Logger::FormatText(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    if (p.size() == 0) return std::string(s);
    try {
        return vanto::text::Format(s, p);
    } catch (const vanto::text::FormatError&) {
        // A bad format string must not turn a log call into a failure of the caller.
        return std::string(s);
    }
}

void Logger::WriteLog(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    vanto::Debug::Log(Prefixed(kInfoPrefix, FormatText(s, p)));
}

void Logger::WriteError(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    vanto::Debug::LogError(Prefixed(kErrorPrefix, FormatText(s, p)));
}

void Logger::WriteWarning(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    vanto::Debug::LogWarning(Prefixed(kErrorPrefix, FormatText(s, p)));
}

void Logger::WriteLuaError(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    vanto::Debug::LogError(Prefixed(kLuaErrorPrefix, FormatText(s, p)));
}

void Logger::WriteAssert(std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    std::string body = "Assert failed! Message:\n";
    body += FormatText(s, p);
    vanto::Debug::LogError(Prefixed(kErrorPrefix, body));
}

// The text is formatted here, on the calling thread, so the queue holds a finished string and no
// references to the arguments; no prefix is added.
void Logger::QueueToMainThread(bool error, std::string_view s, std::initializer_list<vanto::text::FormatArg> p) {
    zelua::log::MainThreadLog::Enqueue(error ? zelua::log::LOG_TYPE::LOG_ERR : zelua::log::LOG_TYPE::LOG,
                                       FormatText(s, p));
}

void Logger::LogObject(const vanto::text::FormatArg& o) {
    // Tests the switch itself because this call does not pass through the header templates that do
    // so for the others.
    if (blogEnabled) vanto::Debug::Log(o.ToString());
}

void Logger::AddError(const std::string& errorStr) {
    if (errorStr.empty()) return;
    Report().errorList.push_back(errorStr);
}

void Logger::CheckReportError() {
    auto& r = Report();
    ++r.counter;
    // Calls 5, 10, 15 and so on look at the list. A send resets the counter to 0; with nothing to
    // send it climbs until 1005, the first multiple of 5 above 1000, and restarts.
    if (r.counter % 5 == 0 && r.canTakeError) {
        DealWithReportError();
        if (r.counter > 1000) r.counter = 0;
    }
}

void Logger::DealWithReportError() {
    auto& r = Report();
    if (r.errorList.empty()) return;
    // Without a report address the texts would be dropped by a post that cannot start; they wait in the
    // list until the update service has handed the address out.
    if (!zelua::log::ReportUpload::HasReportUrl()) return;
    // Cleared before the post, so a completion that arrives at once is not overwritten afterwards.
    r.canTakeError = false;
    r.counter = 0;
    r.sb.clear();
    for (auto& text : r.errorList) {
        // Two texts a and b become "a | \nb | \n", with the separator after the last one too.
        r.sb += text;
        r.sb += " | \n";
    }
    r.errorList.clear();
    SendToHttpSvr(r.sb);
}

void Logger::SendToHttpSvr(const std::string& postData) {
    auto& r = Report();
    if (postData.empty()) return;
    // The handler is registered once per state; ResetReportState clears this flag, so the next
    // send registers it again.
    if (!r.isInit) {
        zelua::log::ReportUpload::SetCompletionHandler(&Logger::OnUploadStringCompleted);
        r.isInit = true;
    }
    zelua::log::ReportUpload::UploadString(postData);
}

void Logger::OnUploadStringCompleted() { Report().canTakeError = true; }

std::string Logger::useMemory() { return zelua::log::ReportUpload::UsedHeapText(); }

const std::vector<std::string>& Logger::errorList() { return Report().errorList; }
bool Logger::canTakeError() { return Report().canTakeError; }
int Logger::counter() { return Report().counter; }

void Logger::ResetReportState() {
    // Cancelled before the state is replaced, so the upload of the old list is stopped first.
    zelua::log::ReportUpload::Cancel();
    Report() = ReportState{};
}

// Marks at 0, 120 and 150 ms report 120 and then 30. With logging switched off the line is not
// written, but the mark still moves and the time is still returned.
double Logger::LogTakeTime(const std::string& Tag) {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - m_StartTime).count();
    Log("trw;LogTakeTime;Tag={0};Milliseconds={1}", Tag, ms);
    // Uses the time taken at the top, so writing the log line counts towards the next step and no
    // time is lost between marks.
    m_StartTime = now;
    return ms;
}

void Logger::ResetTakeTime() { m_StartTime = std::chrono::steady_clock::now(); }

}  // namespace zelua::log
