#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vk::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TestFactory>& testRegistry();

struct TestRegistrar {
    TestRegistrar(const char* name, TestFactory factory) { testRegistry()[name] = std::move(factory); }
};

}  // namespace vk::test

// Registers a QtTest class with the runner of its folder; the build turns each one into a
// CTest test. Write it at the start of a line, after the class, and include the file's .moc.
#define VK_TEST_CLASS(Class)                                        \
    static const ::vk::test::TestRegistrar vkTestRegistrar_##Class( \
        #Class, [] { return std::make_unique<Class>(); });

// As VK_TEST_CLASS, for a table too large for one CTest entry on a loaded machine: the build
// registers it as `parts` entries <folder>.<Class>.part<i>of<parts>, each running every parts-th
// row (support/test_parts.h), and <folder>.<Class>.parts, which proves that together they run
// every row of the class once. Write the number as a plain literal: the build reads it.
#define VK_TEST_CLASS_IN_PARTS(Class, parts) VK_TEST_CLASS(Class)
