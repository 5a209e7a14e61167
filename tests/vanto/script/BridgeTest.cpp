/*
 * Binds a set of small C++ types into the script registry and uses them from Lua chunks, to check
 * how calls, values, errors and object lifetimes cross between the two sides. Bind describes the
 * types to the one Registry of the process, and each test then works in a LuaState of its own.
 * Eval and ErrorOf turn a chunk into its result or its error as text, which the tests compare.
 * Counter's static members outlive a test, so the tests that depend on them reset them. Tests with
 * scene objects use a second fixture that has a running engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"
#include "vanto/core/Debug.h"
#include "vanto/script/Bind.h"
#include "vanto/script/MathBindings.h"

using namespace vanto::script;

namespace App::UI {
struct PathTools {
    // Returns the part from the last dot on, with the dot, or an empty text if there is none:
    // "a/b.unity3d" gives ".unity3d". The search covers the whole path, so a dot in a folder name
    // counts too.
    static std::string GetSuffix(const std::string& url) {
        auto dot = url.rfind('.');
        return dot == std::string::npos ? "" : url.substr(dot);
    }
};
}  // namespace App::UI

namespace {

// The gap between the values lets a test tell the value 5 from a position in the list.
enum class Kind { A = 1, B = 5 };

// Counts live instances, to see that a throwing thunk destroys what it made.
struct Tracker {
    static inline int live = 0;
    Tracker() { ++live; }
    ~Tracker() { --live; }
};

// The main bound type. Its members cover the signatures the binder has to handle, and most return
// something that shows which one was called and with what.
struct Counter {
    int value = 0;
    // Being const, it has to appear in Lua as a read-only property.
    const int id = 7;
    vanto::Event<int> Changed;
    explicit Counter(int start) : value(start) {}
    // The event is raised after the change, so handlers receive the new value and not the step.
    int Add(int d) {
        value += d;
        Changed.Invoke(value);
        return value;
    }
    // Adds the length of the text, so the result shows which overload ran: "abc" adds 3.
    int Add(const std::string& digits) { return Add(static_cast<int>(digits.size())); }
    int value_get() const { return value; }
    void value_set(int v) { value = v; }

    // Each Pick names its own parameter types, so the returned text tells which overload was
    // chosen.
    static std::string Pick(int) { return "int"; }
    static std::string Pick(double) { return "number"; }
    static std::string Pick(const std::string&) { return "string"; }
    static std::string Pick(int, int) { return "two"; }
    static int TakeInt(int v) { return v; }
    static Kind Next(Kind k) { return k == Kind::A ? Kind::B : Kind::A; }

    static inline bool hot = false;
    // Counts setter calls, to see that one assignment in a script is one call.
    static inline int hotSets = 0;
    static bool Hot() { return hot; }
    static void SetHot(bool v) {
        hot = v;
        ++hotSets;
    }
    // out parameters come back after the result
    static bool MapAssetPath(const std::string& path, std::string& bundle, std::string& asset) {
        if (path.empty()) return false;
        bundle = "b:" + path;
        asset = "a:" + path;
        return true;
    }
    // Changes its argument and returns it as well, so Lua receives two results: 21 gives 42 and
    // 42.
    static int Twice(int& v) { return v *= 2; }
    // Passes "no value" in both directions: nil comes in as an empty optional, and an empty
    // optional goes out as nil.
    static std::optional<std::string> Lookup(const std::optional<std::string>& key) {
        if (!key) return "was nil";
        if (*key == "none") return std::nullopt;
        return "v:" + *key;
    }
    static void Scramble(std::vector<uint8_t>& data) {
        for (auto& b : data) b ^= 0x5a;
    }
    static size_t Size(const std::vector<uint8_t>& data) { return data.size(); }
    // Hands back the pointer it was given, so a test can check that the script sees the same
    // object again.
    static std::shared_ptr<std::vector<uint8_t>> Same(std::shared_ptr<std::vector<uint8_t>> b) { return b; }
    static std::vector<int> Doubled(const std::vector<int>& v) {
        std::vector<int> out;
        for (int x : v) out.push_back(2 * x);
        return out;
    }
    static std::map<std::string, int> Lengths(const std::vector<std::string>& v) {
        std::map<std::string, int> out;
        for (auto& s : v) out[s] = static_cast<int>(s.size());
        return out;
    }
    // The argument, the tracker and the vector are all alive at the throw. A Lua error raised by
    // longjmp would skip their destructors, so the exception has to be caught and the objects
    // destroyed before the error is passed to Lua.
    static void Explode(std::string text) {
        Tracker t;
        std::vector<std::string> lots(16, text);
        throw std::runtime_error("exploded with " + text);
    }
    // Keeps a script function beyond the call that passed it, and even beyond the LuaState it came
    // from.
    static inline std::function<int(int)> stored;
    static void Store(std::function<int(int)> f) { stored = std::move(f); }
    static std::string TypeName(TypeRef t) { return t ? t->name : "nil"; }
    static TypeRef ListOf(TypeRef t) { return MakeListType(t); }
    static vanto::Vector3 Scale(const vanto::Vector3& v, float k) { return v * k; }
};

// Methods only: its objects find their methods without an __index call.
struct Adder {
    int Plus(int v) const { return v + 1; }
};

// Starts at 100, so a result of 101 after Add(1) shows that the inherited method worked on this
// object.
struct SpecialCounter : Counter {
    SpecialCounter() : Counter(100) {}
    std::string Special() const { return "special"; }
};

class Probe : public vanto::Behaviour {
public:
    // Goes through the game object, so a call on a destroyed probe has to be refused before it
    // gets here.
    std::string Ping() const { return "pong:" + gameObject()->name(); }
};

// Takes the object as a plain argument, which lets a destroyed one through to be tested; as the
// self of a method it would be refused.
bool IsNullObject(const vanto::Object* o) { return vanto::Object::IsNull(o); }

// An engine object that is no scene object, like an asset.
class Thing : public vanto::Object {
public:
    Thing() : Object("thing") {}

protected:
    void DestroyNow() override { destroyed_ = true; }
};

void Bind(Registry& reg) {
    BindMathTypes(reg);
    reg.Class<App::UI::PathTools>("App.UI.PathTools").StaticFunction("GetSuffix", &App::UI::PathTools::GetSuffix);
    reg.Enum<Kind>("Test.Kind").Value("A", Kind::A).Value("B", Kind::B);
    // Registering a name again adds an overload, and the casts select one C++ signature from an
    // overloaded name. "value" and "raw" reach the same int, once through accessors and once
    // directly. A static property given only a getter is read-only.
    reg.Class<Counter>("Test.Counter")
        .Constructor<int>({"start"})
        .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
        .Method("Add", static_cast<int (Counter::*)(const std::string&)>(&Counter::Add))
        .Property("value", &Counter::value_get, &Counter::value_set)
        .Field("raw", &Counter::value)
        .Field("id", &Counter::id)
        .Event("Changed", &Counter::Changed)
        .StaticFunction("Pick", static_cast<std::string (*)(int)>(&Counter::Pick))
        .StaticFunction("Pick", static_cast<std::string (*)(double)>(&Counter::Pick))
        .StaticFunction("Pick", static_cast<std::string (*)(const std::string&)>(&Counter::Pick))
        .StaticFunction("Pick", static_cast<std::string (*)(int, int)>(&Counter::Pick))
        .StaticFunction("TakeInt", &Counter::TakeInt)
        .StaticFunction("Next", &Counter::Next)
        .StaticProperty("m_bHotUpdate", &Counter::Hot, &Counter::SetHot)
        .StaticProperty("readOnly", [] { return 3; })
        .StaticFunction("MapAssetPath", &Counter::MapAssetPath, {"assetPath", "assetbundleName", "assetName"})
        .StaticFunction("Twice", &Counter::Twice)
        .StaticFunction("Lookup", &Counter::Lookup)
        .StaticFunction("Scramble", &Counter::Scramble)
        .StaticFunction("Size", &Counter::Size)
        .StaticFunction("Same", &Counter::Same)
        .StaticFunction("Doubled", &Counter::Doubled)
        .StaticFunction("Lengths", &Counter::Lengths)
        .StaticFunction("Explode", &Counter::Explode)
        .StaticFunction("Store", &Counter::Store)
        .StaticFunction("TypeName", &Counter::TypeName)
        .StaticFunction("ListOf", &Counter::ListOf)
        .StaticFunction("Scale", &Counter::Scale);
    reg.Class<Adder>("Test.Adder").Constructor<>().Method("Plus", &Adder::Plus);
    // The second template argument names the base whose members are inherited.
    reg.Class<SpecialCounter, Counter>("Test.SpecialCounter").Constructor<>().Method("Special", &SpecialCounter::Special);
    reg.Class<vanto::Object>("VantoEngine.Object").Property("name", [](Self<vanto::Object> o) { return o->name(); });
    reg.Class<vanto::Component, vanto::Object>("VantoEngine.Component");
    reg.Class<vanto::Behaviour, vanto::Component>("VantoEngine.Behaviour");
    reg.Class<Probe, vanto::Behaviour>("Test.Probe").Method("Ping", &Probe::Ping);
    reg.Class<vanto::GameObject, vanto::Object>("VantoEngine.GameObject");
    // Names the same type a second time: this adds IsNull to the existing binding, and the "name"
    // property registered above stays usable.
    reg.Class<vanto::Object>("VantoEngine.Object").StaticFunction("IsNull", &IsNullObject);
    reg.Class<Thing, vanto::Object>("Test.Thing");
}

// Called again for each test on the one shared registry, so it relies on Include to cope with
// being given the same function repeatedly.
void BindOnce() { Registry::Instance().Include(&Bind); }

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindOnce();
        lua = std::make_unique<LuaState>();
    }
    // Runs a chunk that returns one value and gives it as text (tostring).
    std::string Eval(const std::string& code) {
        lua_State* L = lua->L();
        int top = lua_gettop(L);
        // The code becomes the body of a function whose first result goes through tostring, so it
        // needs its own return, and nil or a boolean arrives as text as well.
        int n = lua->DoStringResults("return tostring((function() " + code + " end)())");
        // The text is copied before the stack is cut back, because Lua's pointer is only good
        // while the value is still there.
        std::string out = n > 0 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_settop(L, top);
        return out;
    }
    // The error a chunk raises ("" if none).
    std::string ErrorOf(const std::string& code) {
        try {
            lua->DoString(code);
        } catch (const LuaError& e) {
            return e.message();
        }
        return "";
    }
    vanto::LogCapture log;
    // Declared after the log and therefore destroyed before it, so what is logged while the
    // machine closes is still captured.
    std::unique_ptr<LuaState> lua;
};

TEST_F(BridgeTest, FullNamesStaticCallsAndOverloads) {
    EXPECT_EQ(Eval("return App.UI.PathTools.GetSuffix('a/b.unity3d')"), ".unity3d");
    // 2.0 has an exact integer value and goes to the int overload; 2.5 has none and goes to the
    // double one.
    struct Case {
        const char* call;
        const char* want;
    } cases[] = {{"Test.Counter.Pick(1)", "int"},       {"Test.Counter.Pick(2.0)", "int"},
                 {"Test.Counter.Pick(2.5)", "number"},  {"Test.Counter.Pick('x')", "string"},
                 {"Test.Counter.Pick(1, 2)", "two"}};
    for (auto& c : cases) EXPECT_EQ(Eval(std::string("return ") + c.call), c.want) << c.call;
    EXPECT_NE(ErrorOf("Test.Counter.Pick({})").find("no overload of 'Test.Counter.Pick' takes (table)"),
              std::string::npos);
    // Instance overloads, constructor (both spellings) and inherited members.
    EXPECT_EQ(Eval("local c = Test.Counter.New(1); c:Add(2); return c:Add('abc')"), "6");
    EXPECT_EQ(Eval("local c = Test.Counter(10); return c:Add(1)"), "11");
    // The parts are "special", 100 + 1 = 101 and 4. The static function is found through the
    // derived type's name as well.
    EXPECT_EQ(Eval("local s = Test.SpecialCounter(); return s:Special() .. s:Add(1) .. Test.SpecialCounter.TakeInt(4)"),
              "special1014");
}

TEST_F(BridgeTest, IntegerArgumentsFollowTheIntegerRule) {
    EXPECT_EQ(Eval("return Test.Counter.TakeInt(3)"), "3");
    // A float with an exact integer value is accepted and arrives as a true integer.
    EXPECT_EQ(Eval("return math.type(Test.Counter.TakeInt(3.0))"), "integer");
    // The text '3' is refused although Lua's own arithmetic would convert it. 2^40 is a float with
    // an exact integer value, so it passes the test that 3.5 fails and is stopped only by the
    // range of int.
    struct Case {
        const char* arg;
        const char* why;
    } bad[] = {{"3.5", "number has no integer representation"},
               {"'3'", "integer expected, got string"},
               {"nil", "integer expected, got nil"},
               {"2^40", "integer out of range"}};
    for (auto& c : bad) {
        std::string err = ErrorOf(std::string("Test.Counter.TakeInt(") + c.arg + ")");
        EXPECT_NE(err.find(std::string("bad argument #1 to 'Test.Counter.TakeInt' (") + c.why + ")"), std::string::npos)
            << err;
        EXPECT_EQ(err.rfind("[string \"chunk\"]:1:", 0), 0u) << err;  // located at the script's call
    }
}

TEST_F(BridgeTest, ObjectsWithAndWithoutPropertiesReadTheirMembers) {
    EXPECT_EQ(Eval("local a = Test.Adder(); return a:Plus(2) .. tostring(a.nope) .. tostring(a.Plus == a.Plus)"),
              "3niltrue");
    // Reading an unknown member gives nil, but writing one raises an error, so a misspelt
    // assignment does not go unnoticed.
    EXPECT_NE(ErrorOf("Test.Adder().nope = 3").find("cannot set unknown member 'nope' of Test.Adder"),
              std::string::npos);
    // Called with a dot, a method takes whatever comes first as its self, so the type is checked
    // before the C++ method runs.
    EXPECT_NE(ErrorOf("local a = Test.Adder(); a.Plus(Test.Counter(1), 1)").find("bad self"), std::string::npos);
    // Add(1) is evaluated before the property is read, so both give 5.
    EXPECT_EQ(Eval("local c = Test.Counter(4); return c:Add(1) .. c.value .. tostring(c.nope)"), "55nil");
}

TEST_F(BridgeTest, PropertiesFieldsAndStaticProperties) {
    // "value" and "raw" are the same int, so the sum is 9 + 9 + 7 = 25.
    EXPECT_EQ(Eval("local c = Test.Counter(4); c.value = 9; return c.value + c.raw + c.id"), "25");
    EXPECT_NE(ErrorOf("Test.Counter(1).id = 3").find("cannot set read-only property 'id' of Test.Counter"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Test.Counter(1).nope = 3").find("cannot set unknown member 'nope'"), std::string::npos);
    EXPECT_EQ(Eval("return tostring(Test.Counter(1).nope)"), "nil");

    // Static state left by another test would spoil the exact values expected below.
    Counter::hot = false;
    Counter::hotSets = 0;
    EXPECT_EQ(Eval("local before = Test.Counter.m_bHotUpdate; Test.Counter.m_bHotUpdate = true; "
                   "return tostring(before) .. tostring(Test.Counter.m_bHotUpdate)"),
              "falsetrue");
    EXPECT_TRUE(Counter::hot);
    EXPECT_EQ(Counter::hotSets, 1);
    EXPECT_NE(ErrorOf("Test.Counter.readOnly = 1").find("read-only property 'readOnly'"), std::string::npos);
    // Value types cross by value: changing a copy leaves the source alone.
    EXPECT_EQ(Eval("local v = VantoEngine.Vector3(1, 2, 3); local w = Test.Counter.Scale(v, 2); w.x = 100; "
                   "return v.x + w.y + w.z"),
              "11.0");
    // The missing third component counts as 0, and equality compares the contents, not the
    // identity, of the two objects.
    EXPECT_EQ(Eval("return VantoEngine.Vector3(1, 2) == VantoEngine.Vector3(1, 2, 0)"), "true");
}

TEST_F(BridgeTest, EnumsOutRefOptionalAndSequences) {
    EXPECT_EQ(Eval("return Test.Kind.B"), "5");
    EXPECT_EQ(Eval("return Test.Counter.Next(Test.Kind.A)"), "5");
    // The script passes only the input; the out parameters follow the function's own result in
    // declaration order.
    EXPECT_EQ(Eval("local ok, ab, asset = Test.Counter.MapAssetPath('x'); return tostring(ok)..ab..asset"),
              "trueb:xa:x");
    // After a failed call the outputs are empty strings, not nil; joining nil would raise an
    // error.
    EXPECT_EQ(Eval("local ok, ab, asset = Test.Counter.MapAssetPath(''); return tostring(ok)..ab..asset"), "false");
    EXPECT_EQ(Eval("local r, v = Test.Counter.Twice(21); return r + v"), "84");
    EXPECT_EQ(Eval("return Test.Counter.Lookup('k')"), "v:k");
    EXPECT_EQ(Eval("return Test.Counter.Lookup(nil)"), "was nil");
    EXPECT_EQ(Eval("return Test.Counter.Lookup('none') == nil"), "true");
    // The length 3 joined with the last element, 2 * 3 = 6, gives "36".
    EXPECT_EQ(Eval("local t = Test.Counter.Doubled({1, 2, 3}); return #t .. t[3]"), "36");
    EXPECT_EQ(Eval("return Test.Counter.Lengths({'ab', 'cde'}).cde"), "3");
    // The message counts elements from 1, as Lua does.
    EXPECT_NE(ErrorOf("Test.Counter.Doubled({1, 'x'})").find("element 2: integer expected, got string"),
              std::string::npos);
}

TEST_F(BridgeTest, ByteArraysAreMutableAndAcceptStrings) {
    // In place on a byte array (same object comes back), copied from a string.
    EXPECT_EQ(Eval("local b = System.ByteArray.New('AB'); local r = Test.Counter.Scramble(b); "
                   "return tostring(rawequal(r, b)) .. b[1] .. ',' .. b[2] .. ',' .. #b"),
              "true27,24,2");
    // Lua strings cannot be changed, so the function works on a copy and the result is that copy
    // as a byte array. 'A' is 0x41, and 0x41 xor 0x5a is 27; 'B' gives 24 the same way.
    EXPECT_EQ(Eval("local r = Test.Counter.Scramble('AB'); return r:ToLuaString() == '\\27\\24'"), "true");
    EXPECT_EQ(Eval("return Test.Counter.Size('hello') + Test.Counter.Size(System.ByteArray.New(3))"), "8");
    EXPECT_EQ(Eval("local b = System.ByteArray.New(2); b[2] = 255; return Test.Counter.Same(b) == b and b[2]"), "255");
    // Indexes run from 1 to the length, so 3 is the first one beyond an array of two.
    EXPECT_NE(ErrorOf("local b = System.ByteArray.New(2); b[3] = 1").find("out of range"), std::string::npos);
    EXPECT_NE(ErrorOf("local b = System.ByteArray.New(2); b[1] = 256").find("0 to 255"), std::string::npos);
    EXPECT_NE(ErrorOf("Test.Counter.Size(5)").find("System.ByteArray expected, got number"), std::string::npos);
}

TEST_F(BridgeTest, TypeObjects) {
    EXPECT_EQ(Eval("return Test.Counter.TypeName(Test.Counter)"), "Test.Counter");
    EXPECT_EQ(Eval("return Test.Counter.TypeName(System.Int32)"), "System.Int32");
    EXPECT_EQ(Eval("return Test.Counter.TypeName(Test.Kind)"), "Test.Kind");
    EXPECT_EQ(Eval("return Test.Counter.TypeName(System.ByteArray)"), "System.Byte[]");
    EXPECT_EQ(Eval("local l = Test.Counter.ListOf(System.String); return Test.Counter.TypeName(l) .. '|' .. l.Name"),
              "System.Collections.Generic.List<System.String>|List<System.String>");
    // Building the same list type twice gives equal type objects, so scripts can compare them.
    EXPECT_EQ(Eval("return Test.Counter.ListOf(Test.Counter) == Test.Counter.ListOf(Test.Counter)"), "true");
    EXPECT_NE(ErrorOf("Test.Counter.TypeName(5)").find("type expected, got number"), std::string::npos);
}

TEST_F(BridgeTest, ErrorsCarryTracebacksAndExceptionsBecomeLuaErrors) {
    // The functions are globals and stay defined, so "outer" can be called again further down.
    lua->DoString("function inner() error('boom') end\nfunction outer() inner() end");
    try {
        Call(*lua, "outer");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.message(), "[string \"chunk\"]:1: boom");
        EXPECT_EQ(e.traceback().rfind("stack traceback:", 0), 0u);
        EXPECT_NE(e.traceback().find("in function 'inner'"), std::string::npos) << e.traceback();
        EXPECT_NE(e.traceback().find("in function 'outer'"), std::string::npos) << e.traceback();
    }
    // A C++ exception: a Lua error the script can catch, with every C++ object of the call destroyed.
    EXPECT_EQ(Eval("local ok, e = pcall(Test.Counter.Explode, string.rep('x', 100)); return e"),
              "exploded with " + std::string(100, 'x'));
    EXPECT_EQ(Tracker::live, 0);
    // Called from a script line, the message begins with that line. Above, pcall called the
    // function directly, so there was no script position to add.
    EXPECT_NE(ErrorOf("Test.Counter.Explode('z')").find("[string \"chunk\"]:1: exploded with z"), std::string::npos);
    EXPECT_EQ(Tracker::live, 0);
    // Calls from C++ leave the stack as they found it.
    int top = lua_gettop(lua->L());
    // One chunk fails while it is compiled and the next call fails while it runs; both ways out
    // must restore the stack.
    EXPECT_THROW(lua->DoString("syntax error here"), LuaError);
    EXPECT_THROW(Call(*lua, "outer"), LuaError);
    EXPECT_EQ(lua_gettop(lua->L()), top);
    EXPECT_NE(ErrorOf("local s = Test.SpecialCounter(); s.Special(5)")
                  .find("calling 'Test.SpecialCounter.Special' on bad self (Test.SpecialCounter expected, got number)"),
              std::string::npos);
}

TEST_F(BridgeTest, CallbacksBothWaysAndAfterDispose) {
    lua->DoString("function Update(dt, udt) total = (total or 0) + dt + udt end");
    auto update = GetFunction<void(float, float)>(*lua, "Update");
    ASSERT_TRUE(update);
    update(0.5f, 0.25f);
    update(1.0f, 1.0f);
    // The two calls add 0.75 and 2.0.
    EXPECT_EQ(Eval("return total"), "2.75");
    // A global that does not exist gives an empty function that tests false, not an error.
    EXPECT_FALSE(GetFunction<void()>(*lua, "LateUpdate"));

    lua->DoString("Test.Counter.Store(function(x) return x * 3 end)");
    ASSERT_TRUE(Counter::stored);
    EXPECT_EQ(Counter::stored(5), 15);
    lua->DoString("Test.Counter.Store(function(x) return 'no' end)");
    EXPECT_THROW(Counter::stored(1), LuaError);  // a result of the wrong type

    // Stored again so that a valid callback is still held when the machine is closed.
    lua->DoString("Test.Counter.Store(function(x) return x end)");
    lua->Dispose();
    EXPECT_EQ(Counter::stored(5), 0);  // a no-op with a default result
    update(1, 1);
    update(1, 1);
    // `update` was called twice but warned once; the other warning belongs to `stored`.
    EXPECT_EQ(log.Count("after its Lua machine was disposed"), 2);  // once per callback
    Counter::stored = nullptr;  // releasing after dispose touches nothing
}

TEST_F(BridgeTest, EventsAddAndRemoveScriptHandlers) {
    lua->DoString("c = Test.Counter(0); seen = {}\n"
                  "function h(v) seen[#seen + 1] = v end\n"
                  "c.Changed:Add(h); c:Add(2)\n"
                  "removed = c.Changed:Remove(h); c:Add(3)\n"
                  "again = c.Changed:Remove(h)");
    // The first Add reports 2. Remove has to recognise h as the function given to Add, so the
    // second Add adds nothing to `seen`, and removing h again returns false.
    EXPECT_EQ(Eval("return #seen .. ':' .. seen[1] .. tostring(removed) .. tostring(again)"), "1:2truefalse");
}

TEST_F(BridgeTest, CjsonAndModuleLoaders) {
    EXPECT_EQ(Eval("local cjson = require('cjson'); return cjson.encode(cjson.decode('[1,\"a\"]'))"), "[1,\"a\"]");
    int asked = 0;
    // The loader gets the name by reference and may rewrite it. The rewritten name becomes the
    // chunk name in errors, while a failed require still reports the name the script asked for.
    lua->AddModuleLoader([&](std::string& name) -> std::optional<std::string> {
        ++asked;
        for (auto& ch : name)
            if (ch == '.') ch = '/';
        name += ".lua";
        if (name == "App/Good.lua") return std::string("return { answer = 42 }");
        if (name == "App/Bad.lua") return std::string("local x = \nerror('bad module')");
        return std::nullopt;
    });
    EXPECT_EQ(Eval("return require('App.Good').answer"), "42");
    std::string err = ErrorOf("require('App.Bad')");
    EXPECT_NE(err.find("App/Bad.lua:2: bad module"), std::string::npos) << err;  // the rewritten chunk name
    // Reset so that the count covers the failing require alone, which asks the loader once.
    asked = 0;
    err = ErrorOf("require('App.Missing')");
    EXPECT_NE(err.find("no custom loader entry for 'App.Missing'"), std::string::npos) << err;
    EXPECT_EQ(asked, 1);

    lua->AddBuiltin("cjson", [](LuaState& s) {
        vanto::Debug::Log("opening cjson");
        return s.OpenCjson();
    });
    // require keeps loaded modules in package.loaded, so the entry is cleared to make it call the
    // new opener.
    lua->DoString("package.loaded.cjson = nil; local c = require('cjson'); assert(c.encode)");
    EXPECT_EQ(log.Count("opening cjson"), 1);
}

// Numbers written without a fraction or an exponent decode as integers; the others stay floats.
TEST_F(BridgeTest, CjsonDecodesIntegerLiteralsAsIntegers) {
    // Leaves cjson as a global for the chunks below. The return is there because Eval needs a
    // value to turn into text.
    Eval("cjson = require('cjson') return 0");
    // 4e2 is a whole number but is written with an exponent, so it stays a float. 9007199254740993
    // is 2^53 + 1, which a double cannot hold, so getting every digit back proves that it did not
    // pass through one.
    struct Case {
        const char* json;
        const char* expr;  // over the decoded value `v`
        const char* want;
    } cases[] = {
        {R"({"price": 20, "ratio": 0.5})", "math.type(v.price) .. ' ' .. tostring(v.price) .. ' ' .. v.ratio",
         "integer 20 0.5"},
        {R"({"id": 13})", "'owned.' .. v.id", "owned.13"},
        {R"([1, 2.0, -3, 4e2, 5E-1, -0, 9007199254740993])",
         "table.concat({math.type(v[1]), math.type(v[2]), tostring(v[3]), math.type(v[4]), tostring(v[5]),"
         " math.type(v[6]), tostring(v[7])}, ' ')",
         "integer float -3 float 0.5 integer 9007199254740993"},
        {"[123456789012345678901234]", "math.type(v[1])", "float"},  // beyond the integers
        {"42", "math.type(v) .. tostring(v)", "integer42"},
        {"4.0", "math.type(v)", "float"},
        // Keys with escapes and nesting are followed to their numbers.
        {R"({"a\"b": {"c\u00e9": [ {"n" : 7 } ]}, "s": "1", "t": true, "z": null})",
         "math.type(v['a\"b']['c\\u{e9}'][1].n) .. ' ' .. type(v.s) .. tostring(v.t) .. tostring(v.z == cjson.null)",
         "integer stringtruetrue"},
        {R"({"d": 1, "d": 2.5})", "tostring(v.d)", "2.5"},  // the last duplicate, as decode keeps it
    };
    for (const auto& c : cases) {
        lua_State* L = lua->L();
        // The text is handed over as a global instead of being put into the chunk, so its quotes
        // and backslashes need no Lua escaping.
        lua_pushstring(L, c.json);
        lua_setglobal(L, "text");
        EXPECT_EQ(Eval(std::string("local v = cjson.decode(text) return ") + c.expr), c.want) << c.json;
    }
    // An instance made by cjson.new decodes the same way; bad text is still decode's own error.
    EXPECT_EQ(Eval("return math.type(cjson.new().decode('[5]')[1])"), "integer");
    EXPECT_NE(ErrorOf("cjson.decode('{\"a\": }')").find("Expected value but found"), std::string::npos);
}

TEST_F(BridgeTest, ListsEveryBoundTypeAndDescribesMembers) {
    auto names = Registry::Instance().TypeNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* n : {"App.UI.PathTools", "Test.Counter", "Test.Kind", "VantoEngine.Vector3"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // An out parameter is listed twice, as a marked parameter and as a further return value after
    // the function's own.
    std::string ann = Registry::Instance().LuaAnnotations();
    EXPECT_NE(ann.find("---@param assetPath string\n---@param assetbundleName string out/ref\n"
                       "---@param assetName string out/ref\n---@return boolean\n---@return string\n"
                       "---@return string\nfunction Test.Counter.MapAssetPath(assetPath, assetbundleName, assetName) end"),
              std::string::npos);
    EXPECT_NE(ann.find("---@class Test.SpecialCounter : Test.Counter"), std::string::npos);
    // Without names given at binding, parameters are numbered. Instance methods are written with a
    // colon and static functions with a dot.
    EXPECT_NE(ann.find("function Test.Counter:Add(arg1) end"), std::string::npos);
}

// Supplies the running engine that scene objects need. The tests make their own local LuaState,
// which is closed before the fixture is torn down.
class BridgeEngineTest : public zelua_test::EngineTest {};

TEST_F(BridgeEngineTest, DestroyedEngineObjectsReadAsNull) {
    BindOnce();
    LuaState lua;
    auto* go = vanto::GameObject::Create("hero");
    auto* probe = go->AddComponent<Probe>();
    lua_State* L = lua.L();
    Push(L, probe);
    lua_setglobal(L, "p");
    Push(L, static_cast<vanto::Component*>(probe));  // pushed as its own bound type
    lua_setglobal(L, "asComponent");
    // The object was pushed under two C++ types, yet Lua has to see both values as equal.
    lua.DoString("r1 = p:Ping(); n1 = VantoEngine.Object.IsNull(p); same = (p == asComponent); nm = asComponent.name");
    vanto::Object::DestroyImmediate(go);
    // IsNull and tostring accept a destroyed object, but a method call raises an error, so only
    // that one is wrapped in pcall.
    lua.DoString("n2 = VantoEngine.Object.IsNull(p); ok, err = pcall(function() return p:Ping() end); s = tostring(p)");
    auto global = [&](const char* name) {
        lua_getglobal(L, name);
        std::string v = luaL_tolstring(L, -1, nullptr);
        // luaL_tolstring pushes its text on top of the value, so two entries have to be removed.
        lua_pop(L, 2);
        return v;
    };
    EXPECT_EQ(global("r1"), "pong:hero");
    EXPECT_EQ(global("n1"), "false");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(global("nm"), "hero");
    EXPECT_EQ(global("n2"), "true");
    EXPECT_EQ(global("ok"), "false");
    EXPECT_NE(global("err").find("calling 'Test.Probe.Ping' on bad self (Test.Probe is destroyed)"), std::string::npos);
    EXPECT_EQ(global("s"), "null");
}

// A script is one of the holders of an asset-like object it keeps, so it stays alive until the script
// lets go; a scene object belongs to the engine, and a script's reference does not keep a destroyed one.
TEST_F(BridgeEngineTest, ScriptsHoldAssetsButNotDestroyedSceneObjects) {
    BindOnce();
    LuaState lua;
    lua_State* L = lua.L();
    auto thing = std::make_shared<Thing>();
    std::weak_ptr<Thing> thingAlive = thing;
    // Pushed as a shared pointer, so the script becomes an owner; the component further down is
    // pushed as a raw pointer.
    Push(L, std::shared_ptr<vanto::Object>(thing));
    lua_setglobal(L, "t");
    // Drops the test's own reference, which leaves the script as the only holder.
    thing.reset();
    lua.DoString("collectgarbage('collect')");
    EXPECT_FALSE(thingAlive.expired()) << "the script still holds it";
    lua.DoString("t = nil collectgarbage('collect')");
    EXPECT_TRUE(thingAlive.expired()) << "released with the script's last reference";

    auto* go = vanto::GameObject::Create("hero");
    // A weak pointer watches the component without keeping it alive, which would spoil the check.
    std::weak_ptr<vanto::Object> probeAlive = go->AddComponent<Probe>()->weak_from_this();
    Push(L, go->GetComponent<Probe>());
    lua_setglobal(L, "p");
    vanto::Object::Destroy(go);
    // Destroy takes effect at the end of a frame, so frames have to run before the check.
    Frames(2);
    EXPECT_TRUE(probeAlive.expired()) << "a destroyed component is freed although a script refers to it";
    // The result stays on the stack, where the next line reads it.
    EXPECT_EQ(lua.DoStringResults("return VantoEngine.Object.IsNull(p)"), 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
}

}  // namespace
