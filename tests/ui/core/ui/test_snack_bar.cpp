/*
 * Checks where a snack bar lies, how long it stays, that a new one takes the place of the shown
 * one, and what the feedback helpers put into it. Tests show a bar from m_page or from the window
 * around it and find it again with SnackBar::current, which gives the same bar for both. Time is a
 * FakeClock moved by hand, so durations are checked to the millisecond without waiting. init makes
 * the clock before the window and cleanup drops it after, so it is there for as long as a bar can
 * be on the window.
 */
#include "core/ui/snack_bar.h"
#include "core/ui/varken_feedback.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vk;

class SnackBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, which owns it; the pointer is good only between init and cleanup.
    QWidget* m_page = nullptr;

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_page = new QWidget(m_window.get());
        m_page->setGeometry(100, 100, 200, 200);
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        // Carries out the deletions still waiting for the event loop while the clock exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void floatsAtTheBottomOfTheWindowForItsDuration() {
        // A QPointer turns null if the bar is deleted when its time is up, so the checks after the
        // clock moves can still ask about it.
        QPointer<SnackBar> bar = SnackBar::show(m_page, QStringLiteral("Impressora conectada"));
        QVERIFY(bar);
        // Shown from the page but placed on the whole window, so the page's own 200 x 200 area
        // does not confine it.
        QCOMPARE(bar->parentWidget(), m_window.get());
        QCOMPARE(SnackBar::current(m_page), bar.data());
        QCOMPARE(bar->text(), QStringLiteral("Impressora conectada"));
        QCOMPARE(bar->background(), SnackBar::defaultBackground());
        QVERIFY(bar->isVisible());
        const QRect area = bar->geometry();
        QVERIFY(m_window->rect().contains(area));
        // QRect::bottom() is the last row inside, hence the 1: in a window of 600 the bar ends on
        // row 583, and 600 - 583 - 1 leaves 16.
        QCOMPARE(m_window->height() - area.bottom() - 1, 16);
        // Centres are whole pixels, so an odd and an even width may differ by one.
        QVERIFY(qAbs(area.center().x() - m_window->rect().center().x()) <= 1);

        // The bar has to follow the window's new size by itself; nothing shows it again.
        m_window->resize(1000, 700);
        QCOMPARE(bar->geometry().bottom() + 1, 700 - 16);

        m_clock->advance(SnackBar::defaultDurationMs - 1);
        QVERIFY(bar && bar->isVisible());
        m_clock->advance(1);
        // Either end will do, a deleted bar or a hidden one.
        QVERIFY(!bar || !bar->isVisible());
        QVERIFY(!SnackBar::current(m_page));
    }

    // Tab onto a control under the bar moves the bar to the window's top, where it covers
    // none; a stop at the top brings it back down. A control under both places keeps it down.
    void neverLiesOverTheFocusedControl() {
        // Tab follows the order of creation: high, low, tall, then round to high.
        auto* high = new QPushButton(QStringLiteral("Em cima"), m_window.get());
        high->setGeometry(20, 10, 120, 30);
        auto* low = new QPushButton(QStringLiteral("Embaixo"), m_window.get());
        low->setGeometry(360, 560, 120, 30);
        auto* tall = new QPushButton(QStringLiteral("Alto"), m_window.get());
        tall->setGeometry(300, 0, 40, 600);
        for (QWidget* w :
             {static_cast<QWidget*>(high), static_cast<QWidget*>(low), static_cast<QWidget*>(tall)})
            w->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        high->setFocus(Qt::TabFocusReason);
        // The clock is not moved in this test, so the bar cannot run out during the key presses.
        QPointer<SnackBar> bar =
            SnackBar::show(m_page, QStringLiteral("Não foi possível ler o caixa."), 10000);
        QVERIFY(bar);
        const QRect down = bar->geometry();
        QCOMPARE(m_window->height() - down.bottom() - 1, 16);
        // Proves the setup: if the bar did not reach the lower button, the move checked next would
        // mean nothing.
        QVERIFY(down.intersects(low->geometry()));

        QTest::keyClick(high, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), low);
        QCOMPARE(bar->geometry().top(), 16);
        QCOMPARE(bar->geometry().size(), down.size());
        QVERIFY(!bar->geometry().intersects(low->geometry()));
        // Resized with the focus still below: it stays clear of it.
        m_window->resize(820, 600);
        QCOMPARE(bar->geometry().top(), 16);

        QTest::keyClick(low, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tall);
        QCOMPARE(bar->geometry().bottom() + 1, 600 - 16);
        QTest::keyClick(tall, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), high);
        QCOMPARE(bar->geometry().bottom() + 1, 600 - 16);
    }

    void aNewSnackReplacesTheShownOne() {
        QPointer<SnackBar> first = SnackBar::show(m_window.get(), QStringLiteral("primeira"), 10000);
        QPointer<SnackBar> second = SnackBar::show(m_page, QStringLiteral("segunda"), 10000);
        // The old bar may still exist for a while, but then it has to be marked as dismissed.
        QVERIFY(!first || first->isDismissed());
        QCOMPARE(SnackBar::current(m_window.get()), second.data());
    }

    void saveFeedback_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trimmed") << "  Cliente salvo  "
                                 << "Cliente salvo";
        // An empty message and one of blanks alone both fall back to "Salvo".
        QTest::newRow("empty") << ""
                               << "Salvo";
        QTest::newRow("blank") << "   "
                               << "Salvo";
    }
    void saveFeedback() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        VarkenFeedback::showSaveSuccessDialog(m_page, message);
        QPointer<SnackBar> bar = SnackBar::current(m_page);
        QVERIFY(bar);
        QCOMPARE(bar->text(), shown);
        QCOMPARE(bar->background(), QColor(0x22, 0xC5, 0x5E));
        // The bar lasts 3000 ms: still there at 2999, gone one later.
        m_clock->advance(2999);
        QVERIFY(bar && bar->isVisible());
        m_clock->advance(1);
        QVERIFY(!SnackBar::current(m_page));
    }

    void infoSnackUsesTheStandardBackground() {
        VarkenFeedback::showInfoSnack(m_page, QStringLiteral("Sincronizando"));
        SnackBar* bar = SnackBar::current(m_page);
        QVERIFY(bar);
        QCOMPARE(bar->background(), SnackBar::defaultBackground());
        QCOMPARE(bar->text(), QStringLiteral("Sincronizando"));
    }

    void noContextShowsNothing() {
        VarkenFeedback::showSaveSuccessDialog(nullptr, QStringLiteral("Salvo"));
        VarkenFeedback::showSuccessSnack(nullptr, QStringLiteral("x"));
        // Without a context the call returns null, and the check after it makes sure no bar landed
        // on the open window instead.
        QVERIFY(!SnackBar::show(nullptr, QStringLiteral("x")));
        QVERIFY(!SnackBar::current(m_page));
    }
};

VK_TEST_CLASS(SnackBarTest)
#include "test_snack_bar.moc"
