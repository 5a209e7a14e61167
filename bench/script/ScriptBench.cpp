// The bridge against hand-written Lua C API code doing the same work, in the same run. Each pair runs
// the same Lua loop (or C++ loop); the "ratio" counter of a bridge case is its time over the raw case's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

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

void BindOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Instance()
        .Class<Point>("Bench.Point")
        .StaticFunction("Add", &Point::Add)
        .Method("Dot", &Point::Dot)
        .Property("x", &Point::get_x);
}

// ---- the raw equivalents ----
int RawAdd(lua_State* L) {
    lua_pushnumber(L, Point::Add(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
    return 1;
}
Point* RawSelf(lua_State* L) { return *static_cast<Point**>(luaL_checkudata(L, 1, "RawPoint")); }
int RawDot(lua_State* L) {
    Point* p = RawSelf(L);
    lua_pushnumber(L, p->Dot(luaL_checknumber(L, 2)));
    return 1;
}
int RawIndex(lua_State* L) {
    Point* p = RawSelf(L);
    const char* k = luaL_checkstring(L, 2);
    if (k[0] == 'x' && !k[1]) {
        lua_pushnumber(L, p->get_x());
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}
void InstallRaw(lua_State* L) {
    luaL_newmetatable(L, "RawPoint");
    lua_newtable(L);
    lua_pushcfunction(L, RawDot);
    lua_setfield(L, -2, "Dot");
    lua_pushcclosure(L, RawIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "Point");
    lua_setglobal(L, "Raw");
    *static_cast<Point**>(lua_newuserdatauv(L, sizeof(Point*), 0)) = &gPoint;
    luaL_setmetatable(L, "RawPoint");
    lua_setglobal(L, "rawPoint");
}

struct Fixture {
    LuaState lua;
    Fixture() {
        BindOnce();
        lua.InstallBindings();
        InstallRaw(lua.L());
        Push(lua.L(), &gPoint);
        lua_setglobal(lua.L(), "point");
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

std::map<std::string, double>& RawTimes() {
    static std::map<std::string, double> t;
    return t;
}

// Times `body` per iteration (ns) and, for bridge cases, reports the ratio to the raw case of `pair`.
template <class Body>
void Measure(benchmark::State& state, const std::string& pair, bool raw, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(state.iterations());
    if (raw) {
        RawTimes()[pair] = ns;
    } else if (RawTimes().count(pair)) {
        state.counters["ratio"] = ns / RawTimes()[pair];
    }
}

void LuaLoop(benchmark::State& state, const char* pair, bool raw, const char* body) {
    int ref = F().Compile(body);
    Measure(state, pair, raw, [&] { F().Run(ref); });
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_Hook_Raw(benchmark::State& state) {
    lua_State* L = F().lua.L();
    lua_getglobal(L, "Update");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    auto traceback = [](lua_State* S) {
        luaL_traceback(S, S, lua_tostring(S, 1), 1);
        return 1;
    };
    Measure(state, "hook", true, [&] {
        int top = lua_gettop(L);
        lua_pushcfunction(L, traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 0.016f);
        lua_pushnumber(L, 0.016f);
        if (lua_pcall(L, 2, 0, top + 1) != LUA_OK) std::abort();
        lua_settop(L, top);
    });
}
void BM_Hook_Bridge(benchmark::State& state) {
    auto update = GetFunction<void(float, float)>(F().lua, "Update");
    Measure(state, "hook", false, [&] { update(0.016f, 0.016f); });
}
void BM_Static_Raw(benchmark::State& s) { LuaLoop(s, "static", true, "local P = Raw.Point s = P.Add(s, 1)"); }
void BM_Static_Bridge(benchmark::State& s) { LuaLoop(s, "static", false, "local P = Bench.Point s = P.Add(s, 1)"); }
void BM_Method_Raw(benchmark::State& s) { LuaLoop(s, "method", true, "s = s + rawPoint:Dot(i)"); }
void BM_Method_Bridge(benchmark::State& s) { LuaLoop(s, "method", false, "s = s + point:Dot(i)"); }
void BM_Property_Raw(benchmark::State& s) { LuaLoop(s, "property", true, "s = s + rawPoint.x"); }
void BM_Property_Bridge(benchmark::State& s) { LuaLoop(s, "property", false, "s = s + point.x"); }

}  // namespace

BENCHMARK(BM_Hook_Raw);
BENCHMARK(BM_Hook_Bridge);
BENCHMARK(BM_Static_Raw);
BENCHMARK(BM_Static_Bridge);
BENCHMARK(BM_Method_Raw);
BENCHMARK(BM_Method_Bridge);
BENCHMARK(BM_Property_Raw);
BENCHMARK(BM_Property_Bridge);
