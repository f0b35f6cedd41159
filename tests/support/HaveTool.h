// Whether a program the tests cross-check with is installed (scripts/install-deps.sh installs
// every one of them, so a missing tool fails the test that needs it).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pixlor::test {

// True when `name` is found on the search path.
bool HaveTool(const std::string& name);

} // namespace pixlor::test

// Fails the running test when the tool is missing.
#define REQUIRE_TOOL(name)                                                                                             \
    if (!::pixlor::test::HaveTool(name))                                                                               \
        GTEST_FAIL() << name " is not installed (scripts/install-deps.sh installs it)";
