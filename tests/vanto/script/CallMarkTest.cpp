// While C++ has entered a Lua machine it counts as running, and the scene objects made meanwhile carry
// the machine's mark (not those made in a framework scope), so that the engine can destroy exactly them.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/core/Engine.h"
#include "vanto/script/Bind.h"

using namespace vanto::script;

namespace {

// The members are static because the script binding and the test body share them without an
// instance; handles made from either side land in the same list.
struct Maker {
    static inline std::vector<vanto::Handle<vanto::GameObject>> made;
    // A given parent must already exist under that name, since the result of Find is dereferenced
    // unchecked. Without one the object stays a root.
    static void Make(const std::string& name, std::optional<std::string> parent) {
        vanto::GameObject* go = vanto::GameObject::Create(name);
        if (parent) go->transform()->SetParent(vanto::GameObject::Find(*parent)->transform());
        made.emplace_back(go);
    }
    static void MakeShared(const std::string& name) {
        // Stays in scope until the function returns, so it covers Create even when a running
        // script makes the call; the object then carries mark 0.
        vanto::ObjectCreator::Framework framework;
        made.emplace_back(vanto::GameObject::Create(name));
    }
    // Calls back into the script, then makes an object of its own.
    static void AroundCallback(const std::function<void()>& fn, const std::string& after) {
        // Runs first, so the nested entry into Lua has already returned when the next object is
        // made. That object must still get the mark of the outer call.
        fn();
        Make(after, std::nullopt);
    }
    static bool Running() { return LuaState::From(current)->running(); }
    static inline lua_State* current = nullptr;
};

void Bind(Registry& reg) {
    reg.Class<Maker>("Test.Maker")
        .StaticFunction("Make", &Maker::Make)
        .StaticFunction("MakeShared", &Maker::MakeShared)
        .StaticFunction("AroundCallback", &Maker::AroundCallback)
        .StaticFunction("Running", &Maker::Running);
}

class CallMarkTest : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Registry::Instance().Include(&Bind);
        Maker::made.clear();
    }
    // Returns the mark of the first handle with this name, so names must be unique within a test.
    // The -1 for no match stays distinct from 0, the mark of framework objects.
    int MarkOf(const std::string& name) {
        for (auto& h : Maker::made)
            if (h && h->name() == name) return h->creator();
        return -1;
    }
    bool Alive(const std::string& name) { return vanto::GameObject::Find(name) != nullptr; }
};

TEST_F(CallMarkTest, ObjectsMadeWhileAMachineRunsAreItsOwnAndGoWithIt) {
    LuaState a, b;
    // Equal or zero ids would let the mark comparisons below pass without proving anything.
    ASSERT_NE(a.creatorId(), b.creatorId());
    ASSERT_NE(a.creatorId(), 0);
    // Made before the script runs, because UnderFramework looks it up as its parent.
    Maker::Make("Framework", std::nullopt);
    Maker::current = a.L();
    EXPECT_FALSE(a.running());
    a.DoString(R"(
        Test.Maker.Make("A1")
        Test.Maker.Make("UnderFramework", "Framework")
        Test.Maker.Make("A1Child", "A1")
        Test.Maker.MakeShared("Shared")
        Test.Maker.AroundCallback(function()
            RunningInside = Test.Maker.Running()
            Test.Maker.Make("InCallback")
        end, "AfterCallback")
        local co = coroutine.wrap(function() Test.Maker.Make("InCoroutine") end)
        co()
    )");
    EXPECT_FALSE(a.running());
    lua_getglobal(a.L(), "RunningInside");
    EXPECT_TRUE(lua_toboolean(a.L(), -1));
    lua_pop(a.L(), 1);
    b.DoString("Test.Maker.Make('B1')");
    Maker::Make("AfterBoth", std::nullopt);

    const int ma = a.creatorId();
    // Marks are read before the destruction below, as MarkOf needs handles that still hold.
    for (const char* name : {"A1", "UnderFramework", "A1Child", "InCallback", "AfterCallback", "InCoroutine"})
        EXPECT_EQ(MarkOf(name), ma) << name;
    EXPECT_EQ(MarkOf("B1"), b.creatorId());
    for (const char* name : {"Framework", "Shared", "AfterBoth"}) EXPECT_EQ(MarkOf(name), 0) << name;

    // A1 (with its child) and the five others are trees of their own; the framework's object stays.
    EXPECT_EQ(engine().DestroyObjectsMadeBy(ma), 5);
    for (const char* name : {"A1", "UnderFramework", "A1Child", "InCallback", "AfterCallback", "InCoroutine"})
        EXPECT_FALSE(Alive(name)) << name;
    for (const char* name : {"Framework", "Shared", "AfterBoth", "B1"}) EXPECT_TRUE(Alive(name)) << name;
    // UnderFramework was its only child, so destroying that one must also detach it from the
    // surviving parent.
    EXPECT_EQ(vanto::GameObject::Find("Framework")->transform()->childCount(), 0);
    // Three living objects carry mark 0, yet asking for 0 destroys none.
    EXPECT_EQ(engine().DestroyObjectsMadeBy(0), 0);
}

}  // namespace
