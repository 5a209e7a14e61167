// A stream buffer and its stream, reader and writer.
#include "zelua/gameserver/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/gameserver/StreamBuffer.h"

namespace zelua::gameserver {

using vanto::script::Self;

void BindMemoryStream(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using MS = StreamBuffer::MemoryStream;
    reg.Class<MS>("CustomDataStruct.StreamBuffer.MemoryStream")
        .Property("Position", &MS::Position, &MS::SetPosition)
        .Property("Length", &MS::Length)
        .Property("CanWrite", &MS::CanWrite);
}

void BindBinaryReader(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using BR = StreamBuffer::BinaryReader;
    reg.Class<BR>("CustomDataStruct.StreamBuffer.BinaryReader")
        .Method("ReadByte", &BR::ReadByte)
        .Method("ReadBoolean", &BR::ReadBoolean)
        .Method("ReadInt16", &BR::ReadInt16)
        .Method("ReadUInt16", &BR::ReadUInt16)
        .Method("ReadInt32", &BR::ReadInt32)
        .Method("ReadUInt32", &BR::ReadUInt32)
        .Method("ReadInt64", &BR::ReadInt64)
        .Method("ReadUInt64", &BR::ReadUInt64)
        .Method("ReadSingle", &BR::ReadSingle)
        .Method("ReadDouble", &BR::ReadDouble)
        .Method("ReadBytes", &BR::ReadBytes, {"count"})
        .Method("ReadString", &BR::ReadString);
}

void BindBinaryWriter(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using BW = StreamBuffer::BinaryWriter;
    // Lua has one integer type: `Write` takes booleans, integers (as 32-bit), other numbers (as 64-bit
    // floats), text and byte arrays; the typed writers pick the width.
    reg.Class<BW>("CustomDataStruct.StreamBuffer.BinaryWriter")
        .Method("Write", [](Self<BW> w, bool v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, int32_t v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, double v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, const std::string& v) { w->Write(std::string_view(v)); }, {"value"})
        .Method("Write", [](Self<BW> w, const ByteArray& v) { w->Write(std::span<const uint8_t>(v)); },
                {"value"})
        .Method("WriteByte", [](Self<BW> w, uint8_t v) { w->Write(v); }, {"value"})
        .Method("WriteBoolean", [](Self<BW> w, bool v) { w->Write(v); }, {"value"})
        .Method("WriteInt16", [](Self<BW> w, int16_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt16", [](Self<BW> w, uint16_t v) { w->Write(v); }, {"value"})
        .Method("WriteInt32", [](Self<BW> w, int32_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt32", [](Self<BW> w, uint32_t v) { w->Write(v); }, {"value"})
        .Method("WriteInt64", [](Self<BW> w, int64_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt64", [](Self<BW> w, uint64_t v) { w->Write(v); }, {"value"})
        .Method("WriteSingle", [](Self<BW> w, float v) { w->Write(v); }, {"value"})
        .Method("WriteDouble", [](Self<BW> w, double v) { w->Write(v); }, {"value"})
        .Method("WriteString", [](Self<BW> w, const std::string& v) { w->Write(std::string_view(v)); },
                {"value"})
        .Method("WriteBytes", [](Self<BW> w, const ByteArray& v) { w->Write(std::span<const uint8_t>(v)); },
                {"bytes"});
}

void BindStreamBuffer(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using S = StreamBuffer;
    using MS = S::MemoryStream;
    using BR = S::BinaryReader;
    using BW = S::BinaryWriter;
    // The stream, reader and writer keep their buffer alive while a script holds them.
    reg.Class<S>("CustomDataStruct.StreamBuffer")
        .Constructor<int32_t, bool, bool>({"bufferSize", "canWrite", "canRead"})
        .Method("SetOperate", &S::SetOperate, {"canWrite", "canRead"})
        .Property("size", &S::size)
        .Property("memStream", [](std::shared_ptr<S> s) { return std::shared_ptr<MS>(s, &s->memStream()); })
        .Property("binaryReader",
                  [](std::shared_ptr<S> s) { return std::shared_ptr<BR>(s, &s->binaryReader()); })
        .Property("binaryWriter",
                  [](std::shared_ptr<S> s) { return std::shared_ptr<BW>(s, &s->binaryWriter()); })
        .Field("canWrite", &S::canWrite)
        .Field("canRead", &S::canRead)
        .Method("CopyFrom",
                [](Self<S> s, const ByteArray& src, int32_t srcOffset, int32_t dstOffset, int32_t length) {
                    s->CopyFrom(src, srcOffset, dstOffset, length);
                },
                {"src", "srcOffset", "dstOffset", "length"})
        .Method("CopyTo",
                [](Self<const S> s, ByteArray& dst, int32_t srcOffset, int32_t dstOffset, int32_t length) {
                    s->CopyTo(dst, srcOffset, dstOffset, length);
                },
                {"dst", "srcOffset", "dstOffset", "length"})
        .Method("Position", [](Self<S> s) { return s->Position(); })
        .Method("SetPosition", [](Self<S> s, int32_t p) { s->SetPosition(p); }, {"offset"})
        .Method("ResetStream", &S::ResetStream)
        .Method("ClearBuffer", &S::ClearBuffer)
        .Method("GetBuffer", [](Self<const S> s) { return s->GetBuffer(); })
        .Method("ToArray", [](Self<const S> s) { return s->ToArray(); })
        .Method("ToArray",
                [](Self<const S> s, int32_t start, int32_t length) { return s->ToArray(start, length); },
                {"start", "length"})
        .Method("Dispose", &S::Dispose);
}

}  // namespace zelua::gameserver
