/*
 * Declares the channel classes by expanding two lists of rows, so the differences between classes
 * are data and the code exists once. A declaring macro turns each row into a final subclass of
 * BaseChannel and pulls in the members shared by both kinds. The list macros stay defined
 * afterwards, because the factory table behind CreateChannelOfClass expands the same rows; adding
 * a row therefore declares a class and makes it creatable by name. Calls from ChannelManager
 * arrive through the BaseChannel interface, and the overrides pass the real work to helpers such
 * as StartDownload and WriteInitLine.
 */
#pragma once
// The channel family: one class per publishing channel. They share all behaviour and differ only in
// the start-up line's "trw;" prefix, their two flags, their settings and, for six classes, a show id
// that selects the package name and the bundle identifier.
#include <cstdint>
#include <memory>
#include <string_view>

#include "zelua/channel/BaseChannel.h"

namespace GameChannel {

// class, start-up line led by "trw;", IsInternalChannel, IsGooglePlay
#define GAMECHANNEL_PLAIN_CHANNELS(X)                              \
    X(ChangeResourceChannel, false, false, false)                  \
    X(CloseHotUpdateChannel, true, false, false)                   \
    X(EnglishPingCeChannel, false, false, true)                    \
    X(OfficialChannel, true, false, false)                         \
    X(OnlineChannel, true, false, false)                           \
    X(OnlineEnglishChannel, false, false, true)                    \
    X(OnlineHwNoSDKChannel, true, false, false)                    \
    X(OnlineNoSDKChannel, true, false, false)                      \
    X(OnlineVomuAdvanceChannel, false, false, false)               \
    X(OnlineVomuChannel, false, false, false)                      \
    X(OnlineVomuD2Channel, false, false, false)                    \
    X(OnlineVomuD4AdvanceChannel, false, false, false)             \
    X(OnlineVomuD4Channel, false, false, false)                    \
    X(OnlineVomuD4MixChannel, false, false, false)                 \
    X(OnlineVomuD4RuvoChannel, false, false, false)                \
    X(OnlineVomuEnglish2Channel, false, false, true)               \
    X(OnlineVomuEnglish3Channel, false, false, true)               \
    X(OnlineVomuEnglish4Channel, false, false, true)               \
    X(OnlineVomuEnglishChannel, false, false, true)                \
    X(OnlineVomuFaXingQuDaoChannel, false, false, false)           \
    X(OnlineVomuHw2Channel, false, false, false)                   \
    X(OnlineVomuHwChannel, false, false, false)                    \
    X(OnlineVomuMiniTestChannel, false, false, false)              \
    X(OnlineVomuMixChannel, false, false, false)                   \
    X(OnlineVomuRussianChannel, false, false, false)               \
    X(OnlineVomuTapTapChannel, false, false, true)                 \
    X(OnlineVomuWebGLApkChannel, false, false, false)              \
    X(OnlineWeChatVomuChannel, false, false, false)                \
    X(QuDaoPingCeChannel, true, false, false)                      \
    X(QXYanFaChannel, true, false, false)                          \
    X(Stabilize121Channel, false, false, false)                    \
    X(StabilizeChannel, true, false, false)                        \
    X(StabilizeNoSDKChannel, true, false, false)                   \
    X(StabilizeV2Channel, false, false, false)                     \
    X(StabilizeVomuChannel, false, false, false)                   \
    X(StabilizeVomuD2Channel, false, false, false)                 \
    X(StabilizeVomuD4Channel, false, false, false)                 \
    X(StabilizeVomuD4RuvoChannel, false, false, false)             \
    X(StabilizeVomuFaXingQuDaoAdvanceChannel, false, false, false) \
    X(StabilizeVomuFaXingQuDaoChannel, false, false, false)        \
    X(StabilizeVomuFaXingTambChannel, false, false, false)         \
    X(StabilizeVomuFaXingTapTapChannel, false, false, false)       \
    X(StabilizeVomuFXQDMiniTestChannel, false, false, false)       \
    X(TestChannel, true, true, false)                              \
    X(YunTestVomuFaXingQuDaoChannel, false, false, false)

// class, package-name pattern, bundle identifier rule (none is internal, Google Play or "trw;"-led)
#define GAMECHANNEL_SHOWID_CHANNELS(X)                                     \
    X(OnlineBraltZhiBoChannel, "OnlineBraltZhiBo{0}_SDK", AppendUnlessOne) \
    X(OnlineDriskChannel, "OnlineDrisk{0}_SDK", AlternateUnlessOne)        \
    X(OnlinePelor005Channel, "OnlinePelor005_SDK{0}", AlwaysAppend)        \
    X(OnlinePelor2Channel, "OnlinePelorNew{0}_SDK", AlwaysAppend)          \
    X(OnlinePelorChannel, "OnlinePelor{0}_SDK", AlwaysAppend)              \
    X(PelorTest005Channel, "PelorTest005_NoSDK{0}", AlwaysAppend)

// Members that read the same in both kinds of class. Download and install go to the shared
// starters, while Login, Logout and Pay are empty, so calling them on a channel of this family has
// no effect. ClassName uses the # operator, which turns the class token into text: TestChannel
// yields "TestChannel", the same spelling the factory table is searched by. GetBundleID is left
// out because plain classes read it from the settings and show-id classes compute it.
#define GAMECHANNEL_COMMON_MEMBERS(Name)              \
    void DownloadGame(const SdkArgs& list) override { \
        StartDownload(list);                          \
    }                                                 \
    void InstallApk() override {                      \
        StartInstall();                               \
    }                                                 \
    void Login() override {}                          \
    void Logout() override {}                         \
    void Pay(const SdkArgs&) override {}              \
    std::string GetProductName() override {           \
        return Settings().productName;                \
    }                                                 \
    const char* ClassName() const override {          \
        return #Name;                                 \
    }

// The three flags are pasted into the bodies as constants, so they are fixed for a class and no
// setting can change them. The row X(TestChannel, true, true, false) gives a class whose Init
// calls WriteInitLine(true), whose IsInternalChannel returns true and whose IsGooglePlay returns
// false; it is the only row marked internal. The order of the flags matters: all are bool, so
// swapped values would still compile.
#define GAMECHANNEL_DECLARE_PLAIN(Name, Trw, Internal, GooglePlay)         \
    class Name final : public BaseChannel {                                \
      public:                                                              \
        void Init() override { WriteInitLine(Trw); }                       \
        std::string GetBundleID() override { return Settings().bundleId; } \
        bool IsInternalChannel() override { return Internal; }             \
        bool IsGooglePlay() override { return GooglePlay; }                \
        GAMECHANNEL_COMMON_MEMBERS(Name)                                   \
    };

// The show id is set at construction, 1 by default, and both names are worked out from it on each
// call, so a change to the public nShowId shows in the next result. Rule is a bare enumerator in
// the list and is completed here: AlwaysAppend becomes ShowIdBundle::AlwaysAppend. The two flag
// queries are not overridden, so these classes take the answers of BaseChannel. The explicit
// constructor keeps a plain number from converting to a channel.
#define GAMECHANNEL_DECLARE_SHOWID(Name, Pattern, Rule)                                            \
    class Name final : public BaseChannel {                                                        \
      public:                                                                                      \
        explicit Name(std::int32_t showId = 1) : nShowId(showId) {}                                \
        void Init() override { WriteInitLine(false); }                                             \
        std::string GetBundleID() override { return ShowIdBundleID(ShowIdBundle::Rule, nShowId); } \
        std::string GetBuildApkName() override { return ShowIdApkName(Pattern, nShowId); }         \
        GAMECHANNEL_COMMON_MEMBERS(Name)                                                           \
        std::int32_t nShowId;                                                                      \
    };

// The rows carry no separators, so a declaring macro has to end in its own semicolon, just as the
// table macros end in a comma. Both expansions must come before the helper macros are undefined,
// since the nested member macro is expanded only here.
GAMECHANNEL_PLAIN_CHANNELS(GAMECHANNEL_DECLARE_PLAIN)
GAMECHANNEL_SHOWID_CHANNELS(GAMECHANNEL_DECLARE_SHOWID)

#undef GAMECHANNEL_DECLARE_PLAIN
#undef GAMECHANNEL_DECLARE_SHOWID
#undef GAMECHANNEL_COMMON_MEMBERS

// A new channel of the named class (show-id classes get `showId`); null for a name that is no class.
std::shared_ptr<BaseChannel> CreateChannelOfClass(std::string_view className, std::int32_t showId);
// Number of channel classes of the family.
int ChannelClassCount();

}  // namespace GameChannel
