/*
 * Puts the static buffer-writing helpers in the script registry, keeping their C++ names. The
 * class is no component and holds no state, so no component factory is registered after it.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/ui/BinaryWriterExtentions.h"

namespace zelua::ui {

void BindBinaryWriterExtentions(vanto::script::Registry& reg) {
    using B = BinaryWriterExtentions;
    // The strings in braces name each function's parameters in declaration order, so they must
    // follow any change to the signatures.
    reg.Class<B>("BinaryWriterExtentions")
        .StaticFunction("WriteInt16", &B::WriteInt16, {"writer", "v"})
        .StaticFunction("WriteInt32", &B::WriteInt32, {"writer", "v"})
        .StaticFunction("WriteInt64", &B::WriteInt64, {"writer", "v"})
        .StaticFunction("WriteFloat", &B::WriteFloat, {"writer", "v"})
        .StaticFunction("WriteInt16BE", &B::WriteInt16BE, {"writer", "v"})
        .StaticFunction("WriteInt32BE", &B::WriteInt32BE, {"writer", "v"})
        .StaticFunction("WriteString", &B::WriteString, {"writer", "value"})
        .StaticFunction("WriteBytesWithLength", &B::WriteBytesWithLength, {"writer", "bytes"});
}

}  // namespace zelua::ui
