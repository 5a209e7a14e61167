#pragma once
// The one web client of the error reports: posts a text to the report address and says when done.
#include <optional>
#include <string>

namespace zelua::log {

class ReportUpload {
public:
    // The report address (URLSetting.REPORT_ERROR_URL); null until the update flow fills it.
    static const std::optional<std::string>& ReportUrl();
    static void SetReportUrl(std::optional<std::string> url);
    static bool HasReportUrl();
    static void SetCompletionHandler(void (*handler)());
    // Starts an asynchronous POST of `body` to the report address; the completion handler runs on the
    // main thread when it ends, whatever the outcome.
    static void UploadString(const std::string& body);
    static bool InFlight();
    static void Cancel();
    static std::string UsedHeapText();
};

}  // namespace zelua::log
