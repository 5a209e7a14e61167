#pragma once
// Names of the version and list files a build carries, and the version rule.
#include <cstdint>
#include <string_view>

namespace zelua::config {

class BuildUtils {
  public:
    BuildUtils() = delete;

    static constexpr const char* AssetBundlesName = "AssetBundles";
    static constexpr const char* ChannelNameFileName = "channel_name.bytes";
    static constexpr const char* AppVersionFileName = "app_version.bytes";
    static constexpr const char* ResVersionFileName = "res_version.bytes";
    static constexpr const char* NoticeVersionFileName = "notice_version.bytes";
    static constexpr const char* AssetBundlesSizeFileName = "assetbundls_size.bytes";
    static constexpr const char* UpdateNoticeFileName = "update_notice.bytes";

    // How much newer `targetVersion` is than `sourceVersion` ("major.minor.patch"): 3, 2 or 1 for the
    // highest component in which the target is ahead, else 0; with `bMustUpdate` any difference in which
    // the target is behind counts as 1. Unreadable versions are logged and give 0.
    static std::int32_t CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion,
                                          bool bMustUpdate);
    // Whether the text reads as a version for CheckIsNewVersion: three or more dotted parts, the first
    // three whole numbers.
    static bool IsVersion(std::string_view version);
};

}  // namespace zelua::config
