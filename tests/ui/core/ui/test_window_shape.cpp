#include "core/ui/dialog_stacking.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/window_shape.h"
#include "platform/window_composition.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace vk;

namespace test_window_shape_detail {

// A window system that answers what the test says.
class FixedComposition : public WindowComposition {
  public:
    explicit FixedComposition(bool translucency) : m_translucency(translucency) {}
    bool drawsTranslucency() const override { return m_translucency; }

  private:
    bool m_translucency;
};

VarkenDialogOptions someDialog() {
    VarkenDialogOptions o;
    o.title = QStringLiteral("Fechar caixa?");
    o.message = QStringLiteral("Deseja fechar o caixa atual?");
    VarkenDialogAction ok;
    ok.label = QStringLiteral("Fechar caixa");
    ok.primary = true;
    o.actions = {ok};
    return o;
}

}  // namespace test_window_shape_detail

// Rounded dialogs with and without a compositor, and dialogs kept above the window they opened
// over.
class WindowShapeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_window_shape_detail::FixedComposition> m_composition;

    void useComposition(bool translucency) {
        m_composition = std::make_unique<test_window_shape_detail::FixedComposition>(translucency);
        WindowComposition::setInstance(m_composition.get());
    }

  private Q_SLOTS:
    void initTestCase() { DialogStacking::install(*qApp); }

    // A dialog taller than its screen opens within it, scrolling inside, its buttons on screen;
    // one that fits keeps its size.
    void dialogsFitTheScreenTheyOpenOn() {
        QWidget opener;
        opener.resize(700, 500);
        opener.show();
        QDialog dialog(&opener);
        auto* column = new QVBoxLayout(&dialog);
        auto* scroll = new QScrollArea(&dialog);
        auto* tall = new QWidget;
        tall->setMinimumSize(400, 1400);
        scroll->setWidget(tall);
        column->addWidget(scroll, 1);
        auto* finish = new QPushButton(QStringLiteral("Finalizar"), &dialog);
        column->addWidget(finish);
        dialog.resize(560, 1200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = DialogStacking::availableFor(&dialog);
        QVERIFY(dialog.height() <= available.height());
        QVERIFY(available.contains(QRect(finish->mapToGlobal(QPoint(0, 0)), finish->size())));
        // 1366x768 at 150 %: 910x512 device-independent pixels.
        DialogStacking::fitToScreen(&dialog, QRect(0, 0, 910, 512));
        QVERIFY(dialog.height() <= 512 - 16);
        QCOMPARE(dialog.width(), 560);

        QDialog small(&opener);
        small.resize(300, 200);
        DialogStacking::fitToScreen(&small, QRect(0, 0, 910, 512));
        QCOMPARE(small.size(), QSize(300, 200));
    }
    void cleanup() {
        WindowComposition::setInstance(nullptr);
        m_composition.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theOutlineLeavesTheCornersOut() {
        const QRegion region = roundedWindowRegion(QSize(200, 120), 28);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119), QPoint(3, 3)})
            QVERIFY2(!region.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        for (const QPoint inside : {QPoint(100, 60), QPoint(100, 0), QPoint(0, 60), QPoint(28, 28)})
            QVERIFY2(region.contains(inside),
                     qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
        // A radius larger than the window rounds to half its shorter side; none keeps the box.
        QVERIFY(roundedWindowRegion(QSize(40, 20), 100).contains(QPoint(20, 10)));
        QCOMPARE(roundedWindowRegion(QSize(40, 20), 0), QRegion(0, 0, 40, 20));
        QVERIFY(roundedWindowRegion(QSize(), 12).isEmpty());
    }

    // Without a compositor the see-through corners would paint black: the dialog is cut to its
    // outline instead, and the cut follows its size.
    void withoutACompositorTheDialogIsMasked() {
        useComposition(false);
        QWidget owner;
        owner.resize(1024, 768);
        owner.show();
        VarkenDialog dialog(test_window_shape_detail::someDialog(), &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(dialog.mask(), roundedWindowRegion(dialog.size(), 28));
        QVERIFY(!dialog.mask().contains(QPoint(0, 0)));
        dialog.resize(dialog.width() + 40, dialog.height() + 30);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.mask(), roundedWindowRegion(dialog.size(), 28));
    }

    void withACompositorTheCornersAreSeeThrough() {
        useComposition(true);
        QWidget owner;
        owner.show();
        VarkenDialog dialog(test_window_shape_detail::someDialog(), &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dialog.mask().isEmpty());
    }

    // On a real X server without a compositor (run with VK_EXPECT_COMPOSITOR=0 under a bare
    // Xvfb), the program's own answer masks the dialog.
    void aBareXServerMasksTheDialog() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
        if (qgetenv("VK_EXPECT_COMPOSITOR") != "0") QSKIP("VK_EXPECT_COMPOSITOR is not 0");
        QWidget owner;
        owner.show();
        VarkenDialog dialog(test_window_shape_detail::someDialog(), &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(dialog.mask(), roundedWindowRegion(dialog.size(), 28));
    }

    // A dialog shown without a parent is made transient for the window it opened over (the
    // active one), so the window system keeps it above that window.
    void aDialogWithoutParentBelongsToTheActiveWindow() {
        QWidget main;
        main.setWindowTitle(QStringLiteral("principal"));
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        QDialog orphan;
        orphan.resize(200, 100);
        QCOMPARE(DialogStacking::openerFor(&orphan), &main);
        orphan.show();
        QVERIFY(QTest::qWaitForWindowExposed(&orphan));
        QVERIFY(orphan.windowHandle());
        QCOMPARE(orphan.windowHandle()->transientParent(), main.windowHandle());
    }

    // A dialog with a parent keeps the parent's window; one never owns itself.
    void aDialogWithAParentKeepsItsWindow() {
        QWidget main;
        main.show();
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QApplication::setActiveWindow(&other);
        QDialog child(&main);
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        QCOMPARE(child.windowHandle()->transientParent(), main.windowHandle());
        QVERIFY(DialogStacking::openerFor(&child) != &child);
    }

    // Without an active window the first plain visible window is the opener.
    void withoutAnActiveWindowTheMainWindowOwnsIt() {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(nullptr);
        QDialog orphan;
        if (QApplication::activeWindow()) QSKIP("the platform keeps a window active");
        QCOMPARE(DialogStacking::openerFor(&orphan), &main);
    }
};

VK_TEST_CLASS(WindowShapeTest)
#include "test_window_shape.moc"
