// Object templates: any text parses or is refused; a parsed template instantiates in a running engine
// (unknown components are skipped) and the tree is destroyed again.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    static vanto::Engine engine;
    auto tmpl = vanto::GameObjectTemplate::Parse("fuzz", zfuzz::Text(data, size)).value_or(nullptr);
    (void)vanto::GameObjectTemplate::Canonicalize(zfuzz::Text(data, size));
    if (!tmpl) return 0;
    tmpl->References();
    tmpl->rootName();
    if (vanto::GameObject* go = tmpl->Instantiate()) vanto::Object::DestroyImmediate(go);
    engine.RunFrame();
    return 0;
}
