/*
 * Builds a table of names and factories from the header's class lists and searches it to create a
 * channel by class name.
 */
#include "zelua/channel/Channels.h"

#include <iterator>

namespace GameChannel {

namespace {

struct ClassEntry {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    std::shared_ptr<BaseChannel> (*create)(std::int32_t showId);
};

// Plain classes have no show id, so their factory ignores the argument.
#define GAMECHANNEL_PLAIN_ENTRY(Name, Trw, Internal, GooglePlay) \
    {#Name, [](std::int32_t) -> std::shared_ptr<BaseChannel> { return std::make_shared<Name>(); }},
#define GAMECHANNEL_SHOWID_ENTRY(Name, Pattern, Rule) \
    {#Name, [](std::int32_t id) -> std::shared_ptr<BaseChannel> { return std::make_shared<Name>(id); }},

const ClassEntry kClasses[] = {GAMECHANNEL_PLAIN_CHANNELS(GAMECHANNEL_PLAIN_ENTRY)
                                   GAMECHANNEL_SHOWID_CHANNELS(GAMECHANNEL_SHOWID_ENTRY)};

#undef GAMECHANNEL_PLAIN_ENTRY
#undef GAMECHANNEL_SHOWID_ENTRY

}  // namespace

std::shared_ptr<BaseChannel> CreateChannelOfClass(std::string_view className, std::int32_t showId) {
    // The match is exact, including case.
    for (const auto& c : kClasses)
        if (className == c.name) return c.create(showId);
    return nullptr;
}

int ChannelClassCount() {
    return static_cast<int>(std::size(kClasses));
}

}  // namespace GameChannel
