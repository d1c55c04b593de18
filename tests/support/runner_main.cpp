#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "platform/program_module.h"
#include "support/loopback_guard.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace vk::test {
std::map<std::string, TestFactory>& testRegistry() {
    static std::map<std::string, TestFactory> registry;
    return registry;
}
}  // namespace vk::test

// Usage: runner [TestClass [QtTest arguments...]]. Without a class, runs every class.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VarkendalTests"));
    QApplication::setApplicationName(QStringLiteral("varkendal-tests"));
    // The runners live in a folder of their own; the program's modules in the build's top one.
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    // VK_TEST_LOOK=light or dark puts the program's own look on the whole run, so the pictures a
    // run saves (VK_SCREENSHOT_DIR) show the screens as a user sees them in that look.
    const QString look = qEnvironmentVariable("VK_TEST_LOOK").trimmed().toLower();
    if (look == QLatin1String("light") || look == QLatin1String("dark"))
        vk::applyAppTheme(app, vk::AppTheme::resolve(vk::ThemeSettings{}, look == QLatin1String("dark")
                                                                              ? vk::ThemeBrightness::dark
                                                                              : vk::ThemeBrightness::light));
    // Nothing a test does may leave the machine.
    vk::test::LoopbackGuard::install();
    const auto worldReached = [] {
        const QStringList refused = vk::test::LoopbackGuard::refused();
        if (refused.isEmpty()) return false;
        std::fprintf(stderr, "FAIL: the tests tried to reach hosts outside loopback:\n");
        for (const QString& where : refused) std::fprintf(stderr, "  %s\n", qPrintable(where));
        return true;
    };
    auto& registry = vk::test::testRegistry();
    if (argc >= 2 && argv[1][0] != '-') {
        const auto it = registry.find(argv[1]);
        if (it == registry.end()) {
            std::fprintf(stderr, "unknown test class %s\n", argv[1]);
            return 2;
        }
        auto object = it->second();
        QStringList args{QString::fromLocal8Bit(argv[0])};
        for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        const int failed = QTest::qExec(object.get(), args);
        return worldReached() ? 1 : failed;
    }
    int failures = 0;
    for (auto& [name, factory] : registry) {
        auto object = factory();
        failures += QTest::qExec(object.get(), argc, argv);
    }
    if (worldReached()) ++failures;
    return failures == 0 ? 0 : 1;
}
