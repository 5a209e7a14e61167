// The bridge against hand-written Lua C API code doing the same work, in the same run. Each pair runs
// the same Lua loop (or C++ loop); the "ratio" counter of a bridge case is its time over the raw case's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "vanto/script/Bind.h"

using namespace vanto::script;

namespace {

constexpr int kLoop = 1000;  // calls per Lua chunk run

struct Point {
    double x = 1, y = 2;
    static double Add(double a, double b) { return a + b; }
    double Dot(double k) const { return x * k + y; }
    double get_x() const { return x; }
};
Point gPoint;
// The same method on a class without properties.
struct Mover {
    double x = 1, y = 2;
    double Dot(double k) const { return x * k + y; }
};
Mover gMover;

void Bind(Registry& reg) {
    reg.Class<Point>("Bench.Point")
        .StaticFunction("Add", &Point::Add)
        .Method("Dot", &Point::Dot)
        .Property("x", &Point::get_x);
    reg.Class<Mover>("Bench.Mover").Method("Dot", &Mover::Dot);
}

void BindOnce() { Registry::Instance().Include(&Bind); }

// ---- the raw equivalents, written as one would by hand, each in the form that is fastest for its case:
// the self check of luaL_checkudata; methods from the method table as __index or, for a class with
// properties, from an __index function that looks in the method table first; property reads from an
// __index function that compares property names first ----
int RawAdd(lua_State* L) {
    lua_pushnumber(L, Point::Add(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
    return 1;
}
template <class T, const char* Meta>
T* RawSelf(lua_State* L) {
    return *static_cast<T**>(luaL_checkudata(L, 1, Meta));
}
template <class T, const char* Meta>
int RawDot(lua_State* L) {
    lua_pushnumber(L, RawSelf<T, Meta>(L)->Dot(luaL_checknumber(L, 2)));
    return 1;
}
constexpr char kRawPoint[] = "RawPoint", kRawPointM[] = "RawPointM", kRawMover[] = "RawMover";
int RawIndexPropertiesFirst(lua_State* L) {
    Point* p = RawSelf<Point, kRawPoint>(L);
    const char* k = luaL_checkstring(L, 2);
    if (k[0] == 'x' && !k[1]) {
        lua_pushnumber(L, p->get_x());
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}
int RawIndexMethodsFirst(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    Point* p = RawSelf<Point, kRawPointM>(L);
    const char* k = luaL_checkstring(L, 2);
    if (k[0] == 'x' && !k[1]) {
        lua_pushnumber(L, p->get_x());
        return 1;
    }
    return 0;
}
// A global userdata for `object` with the metatable `meta`, whose __index is `index` over the method
// table (or the method table itself).
void NewRaw(lua_State* L, void* object, const char* meta, lua_CFunction dot, lua_CFunction index,
            const char* global) {
    luaL_newmetatable(L, meta);
    lua_newtable(L);
    lua_pushcfunction(L, dot);
    lua_setfield(L, -2, "Dot");
    if (index) lua_pushcclosure(L, index, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    *static_cast<void**>(lua_newuserdatauv(L, sizeof(void*), 0)) = object;
    luaL_setmetatable(L, meta);
    lua_setglobal(L, global);
}
void InstallRaw(lua_State* L) {
    NewRaw(L, &gPoint, kRawPoint, RawDot<Point, kRawPoint>, RawIndexPropertiesFirst, "rawPoint");
    NewRaw(L, &gPoint, kRawPointM, RawDot<Point, kRawPointM>, RawIndexMethodsFirst, "rawPointM");
    NewRaw(L, &gMover, kRawMover, RawDot<Mover, kRawMover>, nullptr, "rawMover");
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "Point");
    lua_setglobal(L, "Raw");
}

struct Fixture {
    LuaState lua;
    Fixture() {
        BindOnce();
        lua.InstallBindings();
        InstallRaw(lua.L());
        Push(lua.L(), &gPoint);
        lua_setglobal(lua.L(), "point");
        Push(lua.L(), &gMover);
        lua_setglobal(lua.L(), "mover");
        lua.DoString("function Update(dt, udt) acc = (acc or 0) + dt end");
    }
    // A compiled loop, run by lua_pcall each iteration.
    int Compile(const std::string& body) {
        std::string code = "local s = 0 for i = 1, " + std::to_string(kLoop) + " do " + body + " end return s";
        luaL_loadstring(lua.L(), code.c_str());
        return luaL_ref(lua.L(), LUA_REGISTRYINDEX);
    }
    void Run(int ref) {
        lua_rawgeti(lua.L(), LUA_REGISTRYINDEX, ref);
        lua_pcall(lua.L(), 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(lua.L(), -1));
        lua_pop(lua.L(), 1);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// Seconds for `n` runs of `body`.
template <class Body>
double Seconds(Body& body, int n) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The table times the case itself; a bridge case's "ratio" counter is its time over the raw case's,
// the median of rounds that run the two alternately, so a load on the shared machine weighs on both
// alike.
template <class Raw, class Bridge>
void Pair(benchmark::State& state, bool raw, Raw rawBody, Bridge bridgeBody) {
    if (raw) {
        for (auto _ : state) rawBody();
        return;
    }
    for (auto _ : state) bridgeBody();
    int n = std::max(1, static_cast<int>(0.002 / std::max(1e-9, Seconds(rawBody, 10) / 10)));  // ~2 ms
    std::vector<double> ratios;
    for (int round = 0; round < 21; ++round) {
        double r = Seconds(rawBody, n);
        ratios.push_back(Seconds(bridgeBody, n) / r);
    }
    std::nth_element(ratios.begin(), ratios.begin() + 10, ratios.end());
    state.counters["ratio"] = ratios[10];
}

void LuaLoop(benchmark::State& state, bool raw, const char* rawBody, const char* bridgeBody) {
    int rawRef = F().Compile(rawBody), bridgeRef = F().Compile(bridgeBody);
    Pair(state, raw, [&] { F().Run(rawRef); }, [&] { F().Run(bridgeRef); });
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void Hook(benchmark::State& state, bool raw) {
    lua_State* L = F().lua.L();
    lua_getglobal(L, "Update");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    auto traceback = [](lua_State* S) {
        luaL_traceback(S, S, lua_tostring(S, 1), 1);
        return 1;
    };
    auto update = GetFunction<void(float, float)>(F().lua, "Update");
    Pair(
        state, raw,
        [&] {
            int top = lua_gettop(L);
            lua_pushcfunction(L, traceback);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnumber(L, 0.016f);
            lua_pushnumber(L, 0.016f);
            if (lua_pcall(L, 2, 0, top + 1) != LUA_OK) std::abort();
            lua_settop(L, top);
        },
        [&] { update(0.016f, 0.016f); });
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

const char* const kStatic[] = {"local P = Raw.Point s = P.Add(s, 1)", "local P = Bench.Point s = P.Add(s, 1)"};
const char* const kMethod[] = {"s = s + rawMover:Dot(i)", "s = s + mover:Dot(i)"};
const char* const kMethodWithProperties[] = {"s = s + rawPointM:Dot(i)", "s = s + point:Dot(i)"};
const char* const kProperty[] = {"s = s + rawPoint.x", "s = s + point.x"};

void BM_Hook_Raw(benchmark::State& s) { Hook(s, true); }
void BM_Hook_Bridge(benchmark::State& s) { Hook(s, false); }
void BM_Static_Raw(benchmark::State& s) { LuaLoop(s, true, kStatic[0], kStatic[1]); }
void BM_Static_Bridge(benchmark::State& s) { LuaLoop(s, false, kStatic[0], kStatic[1]); }
void BM_Method_Raw(benchmark::State& s) { LuaLoop(s, true, kMethod[0], kMethod[1]); }
void BM_Method_Bridge(benchmark::State& s) { LuaLoop(s, false, kMethod[0], kMethod[1]); }
void BM_MethodWithProperties_Raw(benchmark::State& s) {
    LuaLoop(s, true, kMethodWithProperties[0], kMethodWithProperties[1]);
}
void BM_MethodWithProperties_Bridge(benchmark::State& s) {
    LuaLoop(s, false, kMethodWithProperties[0], kMethodWithProperties[1]);
}
void BM_Property_Raw(benchmark::State& s) { LuaLoop(s, true, kProperty[0], kProperty[1]); }
void BM_Property_Bridge(benchmark::State& s) { LuaLoop(s, false, kProperty[0], kProperty[1]); }

}  // namespace

BENCHMARK(BM_Hook_Raw);
BENCHMARK(BM_Hook_Bridge);
BENCHMARK(BM_Static_Raw);
BENCHMARK(BM_Static_Bridge);
BENCHMARK(BM_Method_Raw);
BENCHMARK(BM_Method_Bridge);
BENCHMARK(BM_MethodWithProperties_Raw);
BENCHMARK(BM_MethodWithProperties_Bridge);
BENCHMARK(BM_Property_Raw);
BENCHMARK(BM_Property_Bridge);
