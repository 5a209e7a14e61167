/*
 * Checks that a Registry runs a binding function once, even when it is included repeatedly or from
 * inside itself, and that each registry remembers this separately. The two run counters are shared
 * by the binding functions.
 */
#include <gtest/gtest.h>

#include "vanto/script/Bind.h"

using namespace vanto::script;

namespace {

struct Alpha {};
struct Beta {};

int alphaRuns = 0;
int betaRuns = 0;

void BindAlpha(Registry& reg) {
    ++alphaRuns;
    reg.Class<Alpha>("RegistryTest.Alpha");
}

// Pulls in Alpha and, from inside its own run, itself again.
void BindBeta(Registry& reg) {
    ++betaRuns;
    reg.Include(BindAlpha);
    // The set must count as included before its body has finished, or this call would recurse
    // without end.
    reg.Include(BindBeta);
    reg.Class<Beta>("RegistryTest.Beta");
}

TEST(RegistryTest, IncludeRunsEachBindingSetOncePerRegistry) {
    alphaRuns = betaRuns = 0;
    Registry first;
    first.Include(BindBeta);
    first.Include(BindAlpha);
    first.Include(BindBeta);
    EXPECT_EQ(alphaRuns, 1);
    EXPECT_EQ(betaRuns, 1);
    EXPECT_EQ(first.TypeNames(), (std::vector<std::string>{"RegistryTest.Alpha", "RegistryTest.Beta"}));

    Registry second;
    second.Include(BindAlpha);
    EXPECT_EQ(alphaRuns, 2);
    EXPECT_EQ(betaRuns, 1);
    EXPECT_EQ(second.TypeNames(), (std::vector<std::string>{"RegistryTest.Alpha"}));
}

}  // namespace
