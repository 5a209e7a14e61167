#pragma once
// What the packet connection hands received arrays to.
#include <vector>

#include "zelua/gameserver/StreamBuffer.h"

namespace zelua::gameserver::Networks {

class IMessageQueue {
  public:
    virtual ~IMessageQueue() = default;
    virtual void Add(CustomDataStruct::ByteArray msg) = 0;
    virtual void MoveTo(std::vector<CustomDataStruct::ByteArray>& list) = 0;
    virtual bool Empty() = 0;
    virtual void Dispose() = 0;
};

}  // namespace zelua::gameserver::Networks
