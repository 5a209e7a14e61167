#pragma once
// Service addresses: the start-up address of the update service, and the slots the update flow fills
// from the URL list it receives (null until then).
#include <optional>
#include <string>

#include "zelua/log/ReportUpload.h"

namespace zelua::config {

class URLSetting {
  public:
    URLSetting() = delete;

    static std::string START_UP_URL();

    static const std::optional<std::string>& SERVER_RESOURCE_URL() { return serverResourceUrl_; }
    static void set_SERVER_RESOURCE_URL(std::optional<std::string> v) { serverResourceUrl_ = std::move(v); }
    static const std::optional<std::string>& APP_DOWNLOAD_URL() { return appDownloadUrl_; }
    static void set_APP_DOWNLOAD_URL(std::optional<std::string> v) { appDownloadUrl_ = std::move(v); }
    // Kept by the log's report upload, which sits below the configuration.
    static const std::optional<std::string>& REPORT_ERROR_URL() { return zelua::log::ReportUpload::ReportUrl(); }
    static void set_REPORT_ERROR_URL(std::optional<std::string> v) {
        zelua::log::ReportUpload::SetReportUrl(std::move(v));
    }
    static const std::optional<std::string>& NOTICE_URL() { return noticeUrl_; }
    static void set_NOTICE_URL(std::optional<std::string> v) { noticeUrl_ = std::move(v); }
    static const std::optional<std::string>& LOGIN_URL() { return loginUrl_; }
    static void set_LOGIN_URL(std::optional<std::string> v) { loginUrl_ = std::move(v); }
    static const std::optional<std::string>& SERVER_LIST_URL() { return serverListUrl_; }
    static void set_SERVER_LIST_URL(std::optional<std::string> v) { serverListUrl_ = std::move(v); }

    // Every slot back to null (a fresh process).
    static void Reset();

  private:
    static inline std::optional<std::string> serverResourceUrl_;
    static inline std::optional<std::string> appDownloadUrl_;
    static inline std::optional<std::string> noticeUrl_;
    static inline std::optional<std::string> loginUrl_;
    static inline std::optional<std::string> serverListUrl_;
};

}  // namespace zelua::config
