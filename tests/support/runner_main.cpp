#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "platform/program_module.h"
#include "support/loopback_guard.h"
#include "support/test_parts.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace vk::test {
std::map<std::string, TestFactory>& testRegistry() {
    static std::map<std::string, TestFactory> registry;
    return registry;
}
}  // namespace vk::test

namespace {

// The rows of `className` as this runner lists them (QtTest's -datatags), in a child process so
// that this one's QtTest state stays as it was.
vk::test::TestRows listedRows(const QString& className) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {className, QStringLiteral("-datatags")});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {
            {},
            QStringLiteral("the rows of %1 could not be listed (%2)").arg(className, child.errorString())};
    return vk::test::parseDataTags(className, child.readAllStandardOutput());
}

// runner Class --check-parts 1/n .. n/n: the parts the build registered run every row once.
int checkParts(const QString& className, const QStringList& written) {
    const vk::test::TestRows listed = listedRows(className);
    if (!listed.error.isEmpty()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(listed.error));
        return 1;
    }
    QList<vk::test::TestPart> parts;
    for (const QString& text : written) parts << vk::test::parseTestPart(text);
    const QStringList faults = vk::test::partFaults(listed.rows, parts);
    for (const QString& fault : faults)
        std::fprintf(stderr, "FAIL: %s: %s\n", qPrintable(className), qPrintable(fault));
    if (faults.isEmpty())
        std::printf("%s: its %lld rows run once each in its %lld parts\n", qPrintable(className),
                    static_cast<long long>(listed.rows.size()), static_cast<long long>(parts.size()));
    return faults.isEmpty() ? 0 : 1;
}

}  // namespace

// Usage: runner [TestClass [QtTest arguments...]]. Without a class, runs every class.
//   runner TestClass --part i/n [QtTest options...]   runs the i-th of n parts of its rows;
//   runner TestClass --check-parts 1/n ... n/n        proves those parts run every row once.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // On a fatal signal (a run stopped with SIGTERM, a row past QtTest's own time limit) QtTest
    // attaches gdb for a backtrace. On these sanitized runners one gdb holds most of a gigabyte
    // for minutes; a parallel run stopped at once started a dozen and the machine's memory ran
    // out, so every other runner went past its limit. The sanitizers still print their own
    // traces; VK_TEST_STACK_DUMP=1 brings gdb's back for one run.
    if (qEnvironmentVariableIsEmpty("QTEST_DISABLE_STACK_DUMP") &&
        qEnvironmentVariableIsEmpty("VK_TEST_STACK_DUMP"))
        qputenv("QTEST_DISABLE_STACK_DUMP", "1");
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
        const QString className = QString::fromLocal8Bit(argv[1]);
        QStringList rest;
        for (int i = 2; i < argc; ++i) rest << QString::fromLocal8Bit(argv[i]);
        if (!rest.isEmpty() && rest.first() == QLatin1String("--check-parts"))
            return checkParts(className, rest.mid(1));
        QStringList selected;
        if (!rest.isEmpty() && rest.first() == QLatin1String("--part")) {
            const vk::test::TestPart part = vk::test::parseTestPart(rest.value(1));
            if (!part.valid()) {
                std::fprintf(stderr, "--part takes i/n, 1 <= i <= n\n");
                return 2;
            }
            const vk::test::TestRows listed = listedRows(className);
            if (!listed.error.isEmpty()) {
                std::fprintf(stderr, "FAIL: %s\n", qPrintable(listed.error));
                return 1;
            }
            selected = vk::test::testArguments(vk::test::rowsOfPart(listed.rows, part));
            // No names would run every row: a part left without rows runs none.
            if (selected.isEmpty()) {
                std::printf("%s: part %s has no rows\n", qPrintable(className), qPrintable(rest.value(1)));
                return 0;
            }
            rest = rest.mid(2);
        }
        auto object = it->second();
        QStringList args{QString::fromLocal8Bit(argv[0])};
        args << rest << selected;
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
