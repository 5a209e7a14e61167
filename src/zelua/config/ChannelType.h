/*
 * Maps a build's channel number to the data needed to set that channel up, as a table fixed at
 * compile time. Each enum member has one row in kChannelTypes, written through detail::Row, and
 * ChannelTypes offers the lookups over those rows, with kUnknownChannelType as the row for values
 * outside the enum. Server type, channel class and show id are stored side by side because none
 * can be derived from another: several channels share a class or a server type. A new channel
 * needs both an enum member and a row.
 */
#pragma once
// The publishing channel of a build and, per channel, the server type it selects, the channel class
// that serves it and its switch partner.
#include <cstdint>
#include <optional>

#include "zelua/config/ServerType.h"

namespace GameChannel {

// The numbers are written out and run from 0 to 54 without gaps, and the table lists its rows in
// the same order. The fixed 32-bit underlying type lets any such integer be cast to the enum,
// member or not, which is why the fallback row exists. Append new members at the end so that
// existing numbers keep their meaning.
enum class ChannelType : std::int32_t {
    // Also the type carried by the fallback row, so a row whose type is Test does not by itself
    // prove that the value looked up was 0.
    Test = 0,
    Online = 1,
    Stabilize = 2,
    Official = 3,
    StabilizeVomu = 4,
    // Switch partner of OnlineVomuAdvance (26). Partner links are stored on both rows, so a change
    // to one side has to be made on the other as well.
    OnlineVomu = 5,
    StabilizeNoSDK = 6,
    OnlineNoSDK = 7,
    CloseHotUpdate = 8,
    QXYanFaSDK = 9,
    // Paired with StabilizeVomuFaXingQuDaoAdvance (28) for switching.
    StabilizeVomuFaXingQuDao = 10,
    OnlineVomuFaXingQuDao = 11,
    // Its class is YunTestVomuFaXingQuDaoChannel, so a class name cannot be built by adding
    // "Channel" to the member name.
    YunTestVomuQuDao = 12,
    QuDaoPingCe = 13,
    ChangeResources = 14,
    // Served by the same ChangeResourceChannel class as ChangeResources; the two differ in the
    // server type they select.
    ChangeResourcesLogo = 15,
    OnlineVomuMix = 16,
    StabilizeVomuD2 = 17,
    OnlineVomuD2 = 18,
    StabilizeVomuD4 = 19,
    // Paired with OnlineVomuD4Advance (27) for switching.
    OnlineVomuD4 = 20,
    StabilizeVomuD4Ruvo = 21,
    OnlineVomuD4Ruvo = 22,
    OnlineVomuD4Mix = 23,
    OnlineVomuHw = 24,
    OnlineVomuHw2 = 25,
    OnlineVomuAdvance = 26,
    OnlineVomuD4Advance = 27,
    StabilizeVomuFaXingQuDaoAdvance = 28,
    OnlineWeChatVomu = 29,
    Stabilize121 = 30,
    OnlineVomuMiniTest = 31,
    StabilizeVomuFXQDMiniTest = 32,
    StabilizeVomuFaXingTamb = 33,
    OnlineHwNoSDK = 34,
    StabilizeV2 = 35,
    StabilizeVomuFaXingTapTap = 36,
    OnlineVomuEnglish = 37,
    OnlineVomuEnglish2 = 38,
    OnlineVomuRussian = 39,
    OnlineVomuTapTap = 40,
    OnlineVomuEnglish3 = 41,
    OnlineVomuEnglish4 = 42,
    EnglishPingCe = 43,
    OnlineEnglish = 44,
    OnlineVomuWebGLApk = 45,
    OnlinePelor = 46,
    OnlinePelor2 = 47,
    // Uses TestChannel and sets no server type, just like Test; only the member and its name tell
    // the two rows apart.
    PelorTest = 48,
    // The three OnlineBraltZhiBo members share one server type and one class; the show ids 1, 2
    // and 3 are what separates them, so neither the class nor the server type leads back to a
    // single channel.
    OnlineBraltZhiBo = 49,
    OnlineBraltZhiBo2 = 50,
    OnlineBraltZhiBo3 = 51,
    // Its row passes show id 1, the value for which the settings' alternative bundle identifier is
    // not used.
    OnlineDrisk = 52,
    OnlinePelor005 = 53,
    // Selects the server type of OnlinePelor005 but has a class of its own, the reverse of the
    // channels that share a class and differ in server type.
    PelorTest005 = 54,
};

// One table row. It is a plain aggregate of literals, enum values and optionals, which lets the
// whole table be constexpr; the text pointers refer to string literals and need no owner.
struct ChannelTypeInfo {
    ChannelType type;
    // Check for null before building a string from it. It is also the field that separates the
    // fallback row from the real Test row, since both have type Test and class TestChannel.
    const char* name;                                    // member name; null only in the fallback row
    // Empty for Test, PelorTest and the fallback row. An empty value means the current server type
    // stays as it is, so don't replace it with a default when reading.
    std::optional<NSGameConfig::ServerType> serverType;  // set when the channel is created; none: unchanged
    // Not unique across rows: TestChannel, ChangeResourceChannel and OnlineBraltZhiBoChannel each
    // serve more than one channel. Settings looked up by this class name are therefore common to
    // those channels.
    const char* channelClass;                            // class the channel factory creates
    // Rows that take a show id start at 1, which leaves 0 free to mean that the class has none.
    int showId;                          // constructor argument of show-id classes, 0 for others
    // Holds the partner's enum value, not a row, so reaching the partner's class or server type
    // takes a second lookup.
    std::optional<ChannelType> partner;  // switch partner, none for most channels
};

namespace detail {
using ST = NSGameConfig::ServerType;
using CT = ChannelType;
// The defaults keep ordinary rows to four arguments. A row with a partner but no show id must
// still write the 0, as OnlineVomu does, because the partner comes last.
constexpr ChannelTypeInfo Row(CT t, const char* name, std::optional<ST> st, const char* cls, int showId = 0,
                              std::optional<CT> partner = std::nullopt) {
    // Filled by position, so this list must follow the field order of ChannelTypeInfo. Swapping
    // name and channelClass there would still compile, as both are const char*, and would mix up
    // the two texts in every row.
    return {t, name, st, cls, showId, partner};
}
}  // namespace detail

// clang-format off
inline constexpr ChannelTypeInfo kChannelTypes[] = {
    detail::Row(detail::CT::Test, "Test", std::nullopt, "TestChannel"),
    detail::Row(detail::CT::Online, "Online", detail::ST::nOnline, "OnlineChannel"),
    detail::Row(detail::CT::Stabilize, "Stabilize", detail::ST::nStabilize, "StabilizeChannel"),
    detail::Row(detail::CT::Official, "Official", detail::ST::nOfficial, "OfficialChannel"),
    detail::Row(detail::CT::StabilizeVomu, "StabilizeVomu", detail::ST::nStabilizeVomu, "StabilizeVomuChannel"),
    detail::Row(detail::CT::OnlineVomu, "OnlineVomu", detail::ST::nOnlineVomu, "OnlineVomuChannel", 0, detail::CT::OnlineVomuAdvance),
    detail::Row(detail::CT::StabilizeNoSDK, "StabilizeNoSDK", detail::ST::nStabilizeNoSDK, "StabilizeNoSDKChannel"),
    detail::Row(detail::CT::OnlineNoSDK, "OnlineNoSDK", detail::ST::nOnlineNoSDK, "OnlineNoSDKChannel"),
    detail::Row(detail::CT::CloseHotUpdate, "CloseHotUpdate", detail::ST::CloseHotUpdate, "CloseHotUpdateChannel"),
    detail::Row(detail::CT::QXYanFaSDK, "QXYanFaSDK", detail::ST::nQXYanFaSDK, "QXYanFaChannel"),
    detail::Row(detail::CT::StabilizeVomuFaXingQuDao, "StabilizeVomuFaXingQuDao", detail::ST::nStabilizeVomuFaXingQuDao, "StabilizeVomuFaXingQuDaoChannel", 0, detail::CT::StabilizeVomuFaXingQuDaoAdvance),
    detail::Row(detail::CT::OnlineVomuFaXingQuDao, "OnlineVomuFaXingQuDao", detail::ST::nOnlineVomuFaXingQuDao, "OnlineVomuFaXingQuDaoChannel"),
    detail::Row(detail::CT::YunTestVomuQuDao, "YunTestVomuQuDao", detail::ST::nYunTestVomuQuDao, "YunTestVomuFaXingQuDaoChannel"),
    detail::Row(detail::CT::QuDaoPingCe, "QuDaoPingCe", detail::ST::nQuDaoPingCe, "QuDaoPingCeChannel"),
    detail::Row(detail::CT::ChangeResources, "ChangeResources", detail::ST::nChangeResource, "ChangeResourceChannel"),
    detail::Row(detail::CT::ChangeResourcesLogo, "ChangeResourcesLogo", detail::ST::nChangeResourceLogo, "ChangeResourceChannel"),
    detail::Row(detail::CT::OnlineVomuMix, "OnlineVomuMix", detail::ST::nOnlineVomuMix, "OnlineVomuMixChannel"),
    detail::Row(detail::CT::StabilizeVomuD2, "StabilizeVomuD2", detail::ST::nStabilizeVomuD2, "StabilizeVomuD2Channel"),
    detail::Row(detail::CT::OnlineVomuD2, "OnlineVomuD2", detail::ST::nOnlineVomuD2, "OnlineVomuD2Channel"),
    detail::Row(detail::CT::StabilizeVomuD4, "StabilizeVomuD4", detail::ST::nStabilizeVomuD4, "StabilizeVomuD4Channel"),
    detail::Row(detail::CT::OnlineVomuD4, "OnlineVomuD4", detail::ST::nOnlineVomuD4, "OnlineVomuD4Channel", 0, detail::CT::OnlineVomuD4Advance),
    detail::Row(detail::CT::StabilizeVomuD4Ruvo, "StabilizeVomuD4Ruvo", detail::ST::nStabilizeVomuD4Ruvo, "StabilizeVomuD4RuvoChannel"),
    detail::Row(detail::CT::OnlineVomuD4Ruvo, "OnlineVomuD4Ruvo", detail::ST::nOnlineVomuD4Ruvo, "OnlineVomuD4RuvoChannel"),
    detail::Row(detail::CT::OnlineVomuD4Mix, "OnlineVomuD4Mix", detail::ST::nOnlineVomuD4Mix, "OnlineVomuD4MixChannel"),
    detail::Row(detail::CT::OnlineVomuHw, "OnlineVomuHw", detail::ST::nOnlineVomuHw, "OnlineVomuHwChannel"),
    detail::Row(detail::CT::OnlineVomuHw2, "OnlineVomuHw2", detail::ST::nOnlineVomuHw2, "OnlineVomuHw2Channel"),
    detail::Row(detail::CT::OnlineVomuAdvance, "OnlineVomuAdvance", detail::ST::nOnlineVomuAdvance, "OnlineVomuAdvanceChannel", 0, detail::CT::OnlineVomu),
    detail::Row(detail::CT::OnlineVomuD4Advance, "OnlineVomuD4Advance", detail::ST::nOnlineVomuD4Advance, "OnlineVomuD4AdvanceChannel", 0, detail::CT::OnlineVomuD4),
    detail::Row(detail::CT::StabilizeVomuFaXingQuDaoAdvance, "StabilizeVomuFaXingQuDaoAdvance", detail::ST::nStabilizeVomuFaXingQuDaoAdvance, "StabilizeVomuFaXingQuDaoAdvanceChannel", 0, detail::CT::StabilizeVomuFaXingQuDao),
    detail::Row(detail::CT::OnlineWeChatVomu, "OnlineWeChatVomu", detail::ST::nOnlineWeChatVomu, "OnlineWeChatVomuChannel"),
    detail::Row(detail::CT::Stabilize121, "Stabilize121", detail::ST::nStabilize121, "Stabilize121Channel"),
    detail::Row(detail::CT::OnlineVomuMiniTest, "OnlineVomuMiniTest", detail::ST::nOnlineVomuMiniTest, "OnlineVomuMiniTestChannel"),
    detail::Row(detail::CT::StabilizeVomuFXQDMiniTest, "StabilizeVomuFXQDMiniTest", detail::ST::nStabilizeVomuFXQDMiniTest, "StabilizeVomuFXQDMiniTestChannel"),
    detail::Row(detail::CT::StabilizeVomuFaXingTamb, "StabilizeVomuFaXingTamb", detail::ST::nStabilizeVomuFaXingTamb, "StabilizeVomuFaXingTambChannel"),
    detail::Row(detail::CT::OnlineHwNoSDK, "OnlineHwNoSDK", detail::ST::nOnlineHwNoSDK, "OnlineHwNoSDKChannel"),
    detail::Row(detail::CT::StabilizeV2, "StabilizeV2", detail::ST::nStabilizeV2, "StabilizeV2Channel"),
    detail::Row(detail::CT::StabilizeVomuFaXingTapTap, "StabilizeVomuFaXingTapTap", detail::ST::nStabilizeVomuFaXingTapTap, "StabilizeVomuFaXingTapTapChannel"),
    detail::Row(detail::CT::OnlineVomuEnglish, "OnlineVomuEnglish", detail::ST::nOnlineVomuEnglish, "OnlineVomuEnglishChannel"),
    detail::Row(detail::CT::OnlineVomuEnglish2, "OnlineVomuEnglish2", detail::ST::nOnlineVomuEnglish2, "OnlineVomuEnglish2Channel"),
    detail::Row(detail::CT::OnlineVomuRussian, "OnlineVomuRussian", detail::ST::nOnlineVomuRussian, "OnlineVomuRussianChannel"),
    detail::Row(detail::CT::OnlineVomuTapTap, "OnlineVomuTapTap", detail::ST::nOnlineVomuTapTap, "OnlineVomuTapTapChannel"),
    detail::Row(detail::CT::OnlineVomuEnglish3, "OnlineVomuEnglish3", detail::ST::nOnlineVomuEnglish3, "OnlineVomuEnglish3Channel"),
    detail::Row(detail::CT::OnlineVomuEnglish4, "OnlineVomuEnglish4", detail::ST::nOnlineVomuEnglish4, "OnlineVomuEnglish4Channel"),
    detail::Row(detail::CT::EnglishPingCe, "EnglishPingCe", detail::ST::nEnglishPingCe, "EnglishPingCeChannel"),
    detail::Row(detail::CT::OnlineEnglish, "OnlineEnglish", detail::ST::nOnlineEnglish, "OnlineEnglishChannel"),
    detail::Row(detail::CT::OnlineVomuWebGLApk, "OnlineVomuWebGLApk", detail::ST::nOnlineVomuWebGLApk, "OnlineVomuWebGLApkChannel"),
    detail::Row(detail::CT::OnlinePelor, "OnlinePelor", detail::ST::nOnlinePelor, "OnlinePelorChannel", 1),
    detail::Row(detail::CT::OnlinePelor2, "OnlinePelor2", detail::ST::nOnlinePelor2, "OnlinePelor2Channel", 1),
    detail::Row(detail::CT::PelorTest, "PelorTest", std::nullopt, "TestChannel"),
    detail::Row(detail::CT::OnlineBraltZhiBo, "OnlineBraltZhiBo", detail::ST::nOnlineBraltZhiBo, "OnlineBraltZhiBoChannel", 1),
    detail::Row(detail::CT::OnlineBraltZhiBo2, "OnlineBraltZhiBo2", detail::ST::nOnlineBraltZhiBo, "OnlineBraltZhiBoChannel", 2),
    detail::Row(detail::CT::OnlineBraltZhiBo3, "OnlineBraltZhiBo3", detail::ST::nOnlineBraltZhiBo, "OnlineBraltZhiBoChannel", 3),
    detail::Row(detail::CT::OnlineDrisk, "OnlineDrisk", detail::ST::nOnlineDrisk, "OnlineDriskChannel", 1),
    detail::Row(detail::CT::OnlinePelor005, "OnlinePelor005", detail::ST::nOnlinePelor005, "OnlinePelor005Channel", 1),
    detail::Row(detail::CT::PelorTest005, "PelorTest005", detail::ST::nOnlinePelor005, "PelorTest005Channel", 1),
};
// clang-format on

// A value that is no member gets a test channel and leaves the server type alone.
inline constexpr ChannelTypeInfo kUnknownChannelType =
    detail::Row(detail::CT::Test, nullptr, std::nullopt, "TestChannel");

// Find/InfoOf/All/Name/Text/Parse over the table.
using ChannelTypes = vanto::EnumTable<ChannelTypeInfo, kChannelTypes, kUnknownChannelType>;

}  // namespace GameChannel
