#include "zelua/net/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/net/ReadBytes.h"

namespace zelua::net {

void BindReadBytes(vanto::script::Registry& reg) {
    reg.Class<ReadBytes>("ReadBytes")
        .StaticFunction("OpenBytePath", &ReadBytes::OpenBytePath, {"sBytePath"})
        .StaticFunction("ReadNumber", &ReadBytes::ReadNumber)
        .StaticFunction("ReadBool", &ReadBytes::ReadBool)
        .StaticFunction("ReadString", &ReadBytes::ReadString);
}

}  // namespace zelua::net
