#include "platform/window_composition.h"
#include "support/test_registry.h"

#include <QGuiApplication>
#include <QTest>

using namespace vk;

namespace test_window_composition_detail {

class Never : public WindowComposition {
  public:
    bool drawsTranslucency() const override { return false; }
};

}  // namespace test_window_composition_detail

class WindowCompositionTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { WindowComposition::setInstance(nullptr); }

    // Platforms without an X server to ask keep the alpha channel.
    void headlessPlatformsBlendTranslucency() {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) QSKIP("runs on an X server");
        QVERIFY(SystemWindowComposition().drawsTranslucency());
        QVERIFY(WindowComposition::instance().drawsTranslucency());
    }

    // On an X server the answer is whether a compositor holds the screen's selection; with
    // VK_EXPECT_COMPOSITOR set ("0" or "1") the test says what the session it runs in has
    // (e.g. 0 under a bare Xvfb).
    void anXServerIsAskedForItsCompositor() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
        const QByteArray expected = qgetenv("VK_EXPECT_COMPOSITOR");
        if (expected.isEmpty()) QSKIP("VK_EXPECT_COMPOSITOR is not set");
        QCOMPARE(SystemWindowComposition().drawsTranslucency(), expected == "1");
    }

    void aTestCanSetItsOwnAnswerAndPutTheSystemBack() {
        test_window_composition_detail::Never never;
        const bool system = WindowComposition::instance().drawsTranslucency();
        WindowComposition::setInstance(&never);
        QVERIFY(!WindowComposition::instance().drawsTranslucency());
        WindowComposition::setInstance(nullptr);
        QCOMPARE(WindowComposition::instance().drawsTranslucency(), system);
    }
};

VK_TEST_CLASS(WindowCompositionTest)
#include "test_window_composition.moc"
