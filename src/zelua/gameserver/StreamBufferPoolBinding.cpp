/*
 * Makes the stream and byte-array pools callable from scripts as
 * CustomDataStruct.StreamBufferPool. Calls go straight to the pool's static functions, so scripts
 * and native code share the same pools.
 */
#include "zelua/gameserver/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/gameserver/StreamBufferPool.h"

namespace zelua::gameserver {

// GetBuffer is overloaded, so its address alone would be ambiguous; each lambda fixes one overload
// by its parameter list. RecycleBuffer takes its array by value and moves it on, because the
// pool's function accepts only an rvalue.
void BindStreamBufferPool(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using S = StreamBuffer;
    using P = StreamBufferPool;
    reg.Class<P>("CustomDataStruct.StreamBufferPool")
        .StaticProperty("BUFFER_POOL_SIZE", [] { return P::BUFFER_POOL_SIZE; })
        .StaticFunction("GetStream", &P::GetStream, {"expectedSize", "canWrite", "canRead"})
        .StaticFunction("GetBuffer", [](int32_t size) { return P::GetBuffer(size); }, {"expectedSize"})
        .StaticFunction("GetBuffer", [](const S& s) { return P::GetBuffer(s); }, {"streamBuffer"})
        .StaticFunction(
            "GetBuffer",
            [](const S& s, int32_t start, int32_t length) { return P::GetBuffer(s, start, length); },
            {"streamBuffer", "start", "length"})
        .StaticFunction("DeepCopy", [](const ByteArray& b) { return P::DeepCopy(b); }, {"bytes"})
        .StaticFunction("RecycleStream", &P::RecycleStream, {"stream"})
        .StaticFunction("RecycleBuffer", [](ByteArray b) { P::RecycleBuffer(std::move(b)); }, {"buffer"})
        .StaticProperty("streamCount", &P::streamCount)
        .StaticProperty("bufferCount", &P::bufferCount);
}

}  // namespace zelua::gameserver
