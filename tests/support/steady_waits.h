#pragma once

// Qt's QTRY_VERIFY and QTRY_COMPARE give up after five seconds of wall time. On a loaded machine
// (the suite runs twice as many runners as cores) a sound test can be starved for longer than
// that while the answer it waits for is already on its way, and fails for the machine's load.
// Every test file sees these instead (through the tests' precompiled header): the same wait for
// the same condition, whose safety net is the one test::waitFor uses, ten seconds of the
// process's own CPU time capped at a minute of wall time. A wait that never ends still fails.
// The _WITH_TIMEOUT forms keep the limit their test gives.

#include <QTest>

#include <functional>

namespace vk::test {
// Answers at once when `reached` already holds; else runs the event loop until it does or the
// safety net runs out.
bool waitSteadily(const std::function<bool()>& reached);
}  // namespace vk::test

// The condition's closure may capture a test file's own (anonymous-namespace) types, which GCC
// flags in a closure of a function with external linkage; in a test's .cpp that is harmless.
#define VK_STEADY_WAIT_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wsubobject-linkage\"")
#define VK_STEADY_WAIT_END _Pragma("GCC diagnostic pop")

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr)                                               \
    do {                                                                \
        VK_STEADY_WAIT_BEGIN                                            \
        ::vk::test::waitSteadily([&]() -> bool { return bool(expr); }); \
        VK_STEADY_WAIT_END                                              \
        QVERIFY(expr);                                                  \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                    \
    do {                                                                                \
        VK_STEADY_WAIT_BEGIN                                                            \
        ::vk::test::waitSteadily([&]() -> bool { return bool((expr) == (expected)); }); \
        VK_STEADY_WAIT_END                                                              \
        QCOMPARE(expr, expected);                                                       \
    } while (false)
