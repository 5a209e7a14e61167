/*
 * Ties every server type to the names, host group, endpoint and switches that a build of that type
 * uses. The enumerator is the key, kServerTypes holds one row for each in the same order, and
 * detail::Row expands a row's flag bits into the four booleans of ServerTypeInfo. Callers go
 * through ServerTypes, which is given kUnknownServerType for values outside the table. Everything
 * is constexpr, so there is no set-up step and no state to guard.
 */
#pragma once
// The server type of a build and the per-type table every deployment choice is derived from.
#include <cstdint>

#include "vanto/base/EnumTable.h"

namespace NSGameConfig {

// The numbers are explicit and have gaps because the value may arrive as a plain integer, so keep
// existing ones when adding a member. A new member also needs its own row in kServerTypes, since
// the lookups work on that table and not on the enum. Neighbouring numbers do not imply equal
// settings.
enum class ServerType : std::int32_t {
    nStabilize = 1,
    nOnline = 2,
    nStabilizeNoSDK = 3,
    nOnlineNoSDK = 4,
    nStabilize121 = 5,
    // Shares host group 2 with nOnlineVomuHw and nOnlineVomuHw2 but carries no flags, so useInHw
    // stays false here.
    nOnlineHwNoSDK = 6,
    nStabilizeV2 = 7,
    // The one type on endpoint B. Its update name, package token and host group equal those of
    // nStabilize, so only the endpoint and the member name tell the two apart.
    nOfficial = 100,
    nStabilizeVomu = 300,
    nOnlineVomu = 400,
    nOnlineVomuAdvance = 401,
    nOnlineVomuMiniTest = 402,
    // Uses host group 4 and endpoint C together with nOnlineVomuFaXingQuDao and nYunTestVomuQuDao;
    // of these three, only nYunTestVomuQuDao keeps image download on.
    nStabilizeVomuFaXingQuDao = 500,
    // Unlike nStabilizeVomuFaXingQuDao it uses host group 1, endpoint A and no flags.
    nStabilizeVomuFaXingQuDaoAdvance = 501,
    nStabilizeVomuFXQDMiniTest = 502,
    nStabilizeVomuFaXingTamb = 503,
    nStabilizeVomuFaXingTapTap = 504,
    nOnlineVomuTapTap = 505,
    nOnlineVomuFaXingQuDao = 600,
    nYunTestVomuQuDao = 700,
    nQXYanFaSDK = 800,
    nChangeResource = 900,
    // Filed under the update name "Stabilize", like nStabilize, but with its own package token and
    // its own member name as hashing key. Its row still has a host group and an endpoint.
    CloseHotUpdate = 999,
    nQuDaoPingCe = 1000,
    nChangeResourceLogo = 1100,
    nOnlineVomuMix = 1200,
    // Shares host group 9 with nStabilizeVomuD4, whereas nOnlineVomuD4 and nOnlineVomuD4Advance
    // use group 1.
    nOnlineVomuD4Mix = 1201,
    nOnlineVomuHw = 1300,
    nOnlineVomuHw2 = 1301,
    nOnlineVomuEnglish = 1302,
    nOnlineVomuEnglish2 = 1303,
    // Sits among types that set kInHw but does not set it itself; it adds kChangeHash instead and
    // has host group 11 to itself.
    nOnlineVomuRussian = 1304,
    nOnlineVomuEnglish3 = 1305,
    nOnlineVomuEnglish4 = 1306,
    // Shares host group 12 with nOnlineEnglish but has none of that type's flags.
    nEnglishPingCe = 1400,
    nStabilizeVomuD2 = 2000,
    nOnlineVomuD2 = 2001,
    nStabilizeVomuD4 = 3000,
    nOnlineVomuD4 = 3001,
    nOnlineVomuD4Advance = 3002,
    nStabilizeVomuD4Ruvo = 4000,
    nOnlineVomuD4Ruvo = 4001,
    nOnlineWeChatVomu = 5000,
    // The only row that combines kInHw with kChangeHash. Image download stays on, as
    // kNoDownLoadImage is not set.
    nOnlineEnglish = 6000,
    nOnlineVomuWebGLApk = 7000,
    nOnlineBraltZhiBo = 8000,
    // This type and the three after it have the same host group 17, endpoint and flags, and differ
    // only in number and texts. A change meant for the whole group has to be made in four rows.
    nOnlinePelor = 9000,
    nOnlinePelor2 = 9001,
    nOnlineDrisk = 9100,
    nOnlinePelor005 = 9200,
};

// The three hot-update endpoints; their "host:port" texts are build settings.
enum class HotUpdateEndpoint : std::uint8_t { A, B, C };

// An aggregate filled by position in detail::Row, so the order of the fields is part of the
// contract between the two. The texts point to string literals and need no freeing.
struct ServerTypeInfo {
    // For an unknown value this reads nStabilize, so it need not equal the number that was looked
    // up.
    ServerType type;
    // Null in kUnknownServerType, so test it before building a string. As it is a hashing key,
    // renaming a member here changes the bundle names derived from it.
    const char* name;              // the member name, also the hashing key of bundle names
    // Not unique: nStabilize, nOfficial, CloseHotUpdate and the unknown row share "Stabilize", so
    // it cannot be mapped back to one type.
    const char* channeUpdateName;  // the name the update service files this build under
    // Follows no fixed rule from the member name, for example "Stabilize_SDK" for nStabilizeVomu,
    // so it has to be written out for each row.
    const char* buildApkName;      // package-name token of the channel family
    int updateHostGroup;           // 1..17, resolved through the build settings
    HotUpdateEndpoint endpoint;
    bool useInHw;
    bool hideTipLow;
    // True unless the row sets kNoDownLoadImage; the other three switches are false unless their
    // flag is set.
    bool useDownLoadImage;
    bool useChangeHash;
};

namespace detail {
// Single bits, so a row can combine them with "|": kInHw | kHideTipLow is 3. The image flag is the
// negative one, which lets a row without flags keep image download on.
inline constexpr unsigned kInHw = 1, kHideTipLow = 2, kNoDownLoadImage = 4, kChangeHash = 8;
constexpr ServerTypeInfo Row(ServerType t, const char* name, const char* update, const char* apk, int host,
                             HotUpdateEndpoint ep, unsigned flags = 0) {
    // Flags 14 (2 + 4 + 8), as in the nOnlinePelor row, give useInHw false, hideTipLow true,
    // useDownLoadImage false and useChangeHash true. Keep this order equal to the field order: the
    // four booleans are adjacent, so a swap would still compile.
    return {t,
            name,
            update,
            apk,
            host,
            ep,
            (flags & kInHw) != 0,
            (flags & kHideTipLow) != 0,
            (flags & kNoDownLoadImage) == 0,
            (flags & kChangeHash) != 0};
}
}  // namespace detail

// clang-format off
inline constexpr ServerTypeInfo kServerTypes[] = {
    // member, update-service name, package token, host group, endpoint, flags
    detail::Row(ServerType::nStabilize, "nStabilize", "Stabilize", "Stabilize", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnline, "nOnline", "Online", "Online", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeNoSDK, "nStabilizeNoSDK", "StabilizeNoSDK", "Stabilize_NoSDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineNoSDK, "nOnlineNoSDK", "OnlineNoSDK", "OnlineNoSDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilize121, "nStabilize121", "Stabilize121", "Stabilize121", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineHwNoSDK, "nOnlineHwNoSDK", "OnlineHwNoSDK", "OnlineHw_NoSDK", 2, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeV2, "nStabilizeV2", "StabilizeV2", "StabilizeV2_NoSDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOfficial, "nOfficial", "Stabilize", "Stabilize", 1, HotUpdateEndpoint::B),
    detail::Row(ServerType::nStabilizeVomu, "nStabilizeVomu", "StabilizeVomu", "Stabilize_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomu, "nOnlineVomu", "OnlineVomu", "Online_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuAdvance, "nOnlineVomuAdvance", "OnlineVomuAdvance", "OnlineVomuAdvance_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuMiniTest, "nOnlineVomuMiniTest", "OnlineVomuMiniTest", "OnlineVomuMiniTest_SDK", 3, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuFaXingQuDao, "nStabilizeVomuFaXingQuDao", "StabilizeVomuFaXingQuDao", "StabilizeFaXingQuDao_SDK", 4, HotUpdateEndpoint::C, detail::kNoDownLoadImage),
    detail::Row(ServerType::nStabilizeVomuFaXingQuDaoAdvance, "nStabilizeVomuFaXingQuDaoAdvance", "StabilizeVomuFaXingQuDaoAdvance", "StabilizeVomuFaXingQuDaoAdvance_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuFXQDMiniTest, "nStabilizeVomuFXQDMiniTest", "StabilizeVomuFXQDMiniTest", "StabilizeVomuFXQDMiniTest_SDK", 5, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuFaXingTamb, "nStabilizeVomuFaXingTamb", "StabilizeVomuFaXingTamb", "StabilizeVomuFaXingTamb_SDK", 6, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuFaXingTapTap, "nStabilizeVomuFaXingTapTap", "StabilizeVomuFaXingTapTap", "StabilizeVomuFaXingTapTap_SDK", 7, HotUpdateEndpoint::C),
    detail::Row(ServerType::nOnlineVomuTapTap, "nOnlineVomuTapTap", "OnlineVomuTapTap", "OnlineVomuTapTap_SDK", 8, HotUpdateEndpoint::C),
    detail::Row(ServerType::nOnlineVomuFaXingQuDao, "nOnlineVomuFaXingQuDao", "OnlineVomuFaXingQuDao", "OnlineFaXingQuDao_SDK", 4, HotUpdateEndpoint::C, detail::kNoDownLoadImage),
    detail::Row(ServerType::nYunTestVomuQuDao, "nYunTestVomuQuDao", "YunTestVomuQuDao", "YunTestQuDao_SDK", 4, HotUpdateEndpoint::C),
    detail::Row(ServerType::nQXYanFaSDK, "nQXYanFaSDK", "QXYanFaSDK", "QXYanFa_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nChangeResource, "nChangeResource", "ChangeResource", "ChangeResource_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::CloseHotUpdate, "CloseHotUpdate", "Stabilize", "CloseHotUpdate_NOSDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nQuDaoPingCe, "nQuDaoPingCe", "QuDaoPingCe", "QuDaoPingCe_NOSDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nChangeResourceLogo, "nChangeResourceLogo", "ChangeResourceLogo", "ChangeResourceLogo_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuMix, "nOnlineVomuMix", "OnlineVomuMix", "OnlineVomuMix_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuD4Mix, "nOnlineVomuD4Mix", "OnlineVomuD4Mix", "OnlineVomuD4Mix_SDK", 9, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuHw, "nOnlineVomuHw", "OnlineVomuHw", "OnlineVomuHw_SDK", 2, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nOnlineVomuHw2, "nOnlineVomuHw2", "OnlineVomuHw2", "OnlineVomuHw2_SDK", 2, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nOnlineVomuEnglish, "nOnlineVomuEnglish", "OnlineVomuEnglish", "OnlineVomuEnglish_SDK", 10, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nOnlineVomuEnglish2, "nOnlineVomuEnglish2", "OnlineVomuEnglish2", "OnlineVomuEnglish2_SDK", 10, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nOnlineVomuRussian, "nOnlineVomuRussian", "OnlineVomuRussian", "OnlineVomuRussian_SDK", 11, HotUpdateEndpoint::A, detail::kHideTipLow | detail::kChangeHash),
    detail::Row(ServerType::nOnlineVomuEnglish3, "nOnlineVomuEnglish3", "OnlineVomuEnglish3", "OnlineVomuEnglish3_SDK", 10, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nOnlineVomuEnglish4, "nOnlineVomuEnglish4", "OnlineVomuEnglish4", "OnlineVomuEnglish4_SDK", 10, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow),
    detail::Row(ServerType::nEnglishPingCe, "nEnglishPingCe", "EnglishPingCe", "EnglishPingCe_NOSDK", 12, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuD2, "nStabilizeVomuD2", "StabilizeVomuD2", "StabilizeVomuD2_SDK", 13, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuD2, "nOnlineVomuD2", "OnlineVomuD2", "OnlineVomuD2_SDK", 13, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuD4, "nStabilizeVomuD4", "StabilizeVomuD4", "StabilizeVomuD4_SDK", 9, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuD4, "nOnlineVomuD4", "OnlineVomuD4", "OnlineVomuD4_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuD4Advance, "nOnlineVomuD4Advance", "OnlineVomuD4Advance", "OnlineVomuD4Advance_SDK", 1, HotUpdateEndpoint::A),
    detail::Row(ServerType::nStabilizeVomuD4Ruvo, "nStabilizeVomuD4Ruvo", "StabilizeVomuD4Ruvo", "StabilizeVomuD4Ruvo_SDK", 14, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineVomuD4Ruvo, "nOnlineVomuD4Ruvo", "OnlineVomuD4Ruvo", "OnlineVomuD4Ruvo_SDK", 14, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineWeChatVomu, "nOnlineWeChatVomu", "OnlineWeChatVomu", "OnlineWeChatVomu_SDK", 1, HotUpdateEndpoint::A, detail::kNoDownLoadImage),
    detail::Row(ServerType::nOnlineEnglish, "nOnlineEnglish", "OnlineEnglish", "OnlineEnglish_SDK", 12, HotUpdateEndpoint::A, detail::kInHw | detail::kHideTipLow | detail::kChangeHash),
    detail::Row(ServerType::nOnlineVomuWebGLApk, "nOnlineVomuWebGLApk", "OnlineVomuWebGLApk", "OnlineVomuWebGLApk_SDK", 15, HotUpdateEndpoint::A),
    detail::Row(ServerType::nOnlineBraltZhiBo, "nOnlineBraltZhiBo", "OnlineBraltZhiBo", "OnlineBraltZhiBo_SDK", 16, HotUpdateEndpoint::A, detail::kChangeHash),
    detail::Row(ServerType::nOnlinePelor, "nOnlinePelor", "OnlinePelor", "OnlinePelor_SDK", 17, HotUpdateEndpoint::A, detail::kHideTipLow | detail::kNoDownLoadImage | detail::kChangeHash),
    detail::Row(ServerType::nOnlinePelor2, "nOnlinePelor2", "OnlinePelor2", "OnlinePelor2_SDK", 17, HotUpdateEndpoint::A, detail::kHideTipLow | detail::kNoDownLoadImage | detail::kChangeHash),
    detail::Row(ServerType::nOnlineDrisk, "nOnlineDrisk", "OnlineDrisk", "OnlineDrisk_SDK", 17, HotUpdateEndpoint::A, detail::kHideTipLow | detail::kNoDownLoadImage | detail::kChangeHash),
    detail::Row(ServerType::nOnlinePelor005, "nOnlinePelor005", "OnlinePelor005", "OnlinePelor005_SDK", 17, HotUpdateEndpoint::A, detail::kHideTipLow | detail::kNoDownLoadImage | detail::kChangeHash),
};
// clang-format on

// A value that is no member (a script can set any integer) behaves like nStabilize, under no name.
inline constexpr ServerTypeInfo kUnknownServerType =
    detail::Row(ServerType::nStabilize, nullptr, "Stabilize", "Stabilize", 1, HotUpdateEndpoint::A);

// Find/InfoOf/All/Name/Text/Parse over the table.
using ServerTypes = vanto::EnumTable<ServerTypeInfo, kServerTypes, kUnknownServerType>;

const char* HotUpdateEndpointName(HotUpdateEndpoint e);

}  // namespace NSGameConfig
