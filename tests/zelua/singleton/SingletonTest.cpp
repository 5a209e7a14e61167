/*
 * Checks three ways of keeping a single instance of a class: a component that is found in the
 * scene or created on first access, a plain object, and an object that another thread may ask for.
 * The sample types count their lifecycle calls in static counters, and the tests compare those
 * counts with the instances they receive. The counters outlive a test, so each one that is read is
 * reset beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/EngineFixture.h"
#include "zelua/singleton/MonoSingleton.h"
#include "zelua/singleton/Singleton.h"
#include "zelua/singleton/SingletonObject.h"

namespace sample {

// The counters are static so that they cover all instances and can still be read after an instance
// has been destroyed.
struct Manager : zelua::singleton::MonoSingleton<Manager> {
    static inline int inits = 0;
    static inline int disposes = 0;
    void Init() override { ++inits; }
    void Dispose() override { ++disposes; }
};

// Needs no hooks of its own; it serves as a second manager class to show that Boot is shared.
struct Other : zelua::singleton::MonoSingleton<Other> {};

struct Plain : zelua::singleton::Singleton<Plain> {
    static inline int inits = 0;
    static inline int disposes = 0;
    void Init() override { ++inits; }
    void Dispose() override { ++disposes; }
};

struct Spawned : zelua::singleton::SingletonObject<Spawned> {
    static inline int spawns = 0;
    void Spawn() override { ++spawns; }
};

}  // namespace sample

namespace {

using sample::Manager;

class SingletonTest : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Manager::inits = Manager::disposes = 0;
    }
};

TEST_F(SingletonTest, FirstAccessCreatesBootAndANamedChild) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Manager::inits, 1);
    // The object is named after the class without its namespace.
    EXPECT_EQ(m->gameObject()->name(), "Manager");
    auto* boot = vanto::GameObject::Find("Boot");
    ASSERT_NE(boot, nullptr);
    // Boot is persistent, and the managers are its children.
    EXPECT_TRUE(boot->persistent());
    EXPECT_EQ(m->transform()->parent(), boot->transform());
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(Manager::inits, 1);

    // A second manager class goes under the same Boot.
    auto* o = sample::Other::Instance();
    EXPECT_EQ(o->transform()->parent(), boot->transform());
    int boots = 0;
    // The comparison adds 1 for each object named Boot, so the sum is their number.
    for (auto* go : engine().AllObjects()) boots += go->name() == "Boot";
    EXPECT_EQ(boots, 1);

    // Managers survive a scene load.
    engine().LoadScene("Other");
    Frames(1);
    EXPECT_EQ(Manager::Instance(), m);
}

TEST_F(SingletonTest, AComponentPlacedInTheSceneIsFoundAndASecondOneDoesNotReplaceIt) {
    auto* placed = vanto::GameObject::Create("Placed")->AddComponent<Manager>();
    // Init has already run when the component is added, before anyone asks for the instance.
    EXPECT_EQ(Manager::inits, 1);
    EXPECT_EQ(Manager::Instance(), placed);
    // The placed component was adopted, so no Boot object had to be made.
    EXPECT_EQ(vanto::GameObject::Find("Boot"), nullptr);
    auto* second = vanto::GameObject::Create("Second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::inits, 2);  // still initialised and persistent
    EXPECT_TRUE(second->gameObject()->persistent());
    EXPECT_EQ(Manager::Instance(), placed);
}

TEST_F(SingletonTest, DestroySelfDisposesFirstAndTheNextAccessMakesAFreshInstance) {
    Manager* m = Manager::Instance();
    // The handle is taken before the destruction, because it can still be asked afterwards whether
    // the object exists. The raw pointer m is only compared from then on, never followed.
    vanto::Handle<vanto::GameObject> object(m->gameObject());
    m->DestroySelf();
    // Dispose runs within DestroySelf itself, without waiting for a frame.
    EXPECT_EQ(Manager::disposes, 1);
    Manager* fresh = Manager::Instance();  // same frame: the old one is on its way out
    EXPECT_NE(fresh, m);
    EXPECT_EQ(Manager::inits, 2);
    Frames(1);
    EXPECT_FALSE(object);
    // The old object is gone now, and its end has not cleared the new instance.
    EXPECT_EQ(Manager::Instance(), fresh);
}

TEST_F(SingletonTest, PlainSingletonReleaseDropsWithoutDispose) {
    sample::Plain::Release();  // unset: nothing happens
    // The counters are reset after the first Release, so they cover only what follows.
    sample::Plain::inits = sample::Plain::disposes = 0;
    auto* a = sample::Plain::instance();
    EXPECT_EQ(sample::Plain::instance(), a);
    EXPECT_EQ(sample::Plain::inits, 1);
    sample::Plain::Release();
    EXPECT_EQ(sample::Plain::disposes, 0);
    sample::Plain::instance();
    EXPECT_EQ(sample::Plain::inits, 2);
    // The instance is held statically, so it is dropped here to leave nothing for later tests.
    sample::Plain::Release();
}

TEST_F(SingletonTest, SingletonObjectRequestedFromAnotherThreadIsCreatedOnTheMainThread) {
    sample::Spawned::spawns = 0;
    // The worker writes this pointer while the main thread polls it, hence the atomic.
    std::atomic<sample::Spawned*> fromWorker{nullptr};
    std::thread worker([&] { fromWorker = sample::Spawned::Ins(); });
    // The worker waits until a frame runs the creation.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames have to run here before the join: the worker is blocked until one creates its object,
    // so joining first would leave both threads waiting for each other.
    while (!fromWorker && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::yield();
    }
    worker.join();
    sample::Spawned* got = fromWorker;
    ASSERT_NE(got, nullptr) << "no frame created the object the worker asked for";
    EXPECT_EQ(sample::Spawned::spawns, 1);
    // On the main thread the existing object is returned without another spawn.
    EXPECT_EQ(sample::Spawned::Ins(), got);
    EXPECT_EQ(got->gameObject()->name(), "Spawned");
    EXPECT_TRUE(got->gameObject()->persistent());
}

}  // namespace
