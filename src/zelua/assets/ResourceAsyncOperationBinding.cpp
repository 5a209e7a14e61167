// Step routines cannot cross into Lua, so scripts poll a loader's isDone (or its progress) each frame.
#include "zelua/assets/ClassBindings.h"

#include "vanto/core/Routine.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

namespace {

// A script's poll is its wait: what can finish at once does, as for a routine that awaits, so a local
// load is done in the frame it was asked for.
bool DoneNow(const ResourceAsyncOperation& o) {
    if (!o.IsDone() && vanto::FrameTimeLeft() > 0) o.AdvanceNow();
    return o.IsDone();
}

// The waitable members every loader and requester shows.
template <class T>
vanto::script::ClassBuilder<T> BindOperation(vanto::script::ClassBuilder<T> b) {
    return b.Property("isDone", [](Self<const T> o) { return DoneNow(*o); })
        .Property("progress", [](Self<const T> o) { return o->Progress(); })
        .Method("IsDone", [](Self<const T> o) { return DoneNow(*o); })
        .Method("Progress", [](Self<const T> o) { return o->Progress(); })
        .Method("MoveNext", [](Self<const T> o) { return !DoneNow(*o); })
        .Method("Dispose", [](Self<T> o) { o->Dispose(); });
}

}  // namespace

void BindResourceAsyncOperation(vanto::script::Registry& reg) {
    BindOperation(reg.Class<ResourceAsyncOperation>("AssetBundles.ResourceAsyncOperation"));
}

}  // namespace zelua::assets
