#include "core/ui/snack_bar.h"
#include "core/ui/varken_feedback.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace vk;

class SnackBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void floatsAtTheBottomOfTheWindowForItsDuration() {
        QPointer<SnackBar> bar = SnackBar::show(m_page, QStringLiteral("Impressora conectada"));
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), m_window.get());
        QCOMPARE(SnackBar::current(m_page), bar.data());
        QCOMPARE(bar->text(), QStringLiteral("Impressora conectada"));
        QCOMPARE(bar->background(), SnackBar::defaultBackground());
        QVERIFY(bar->isVisible());
        const QRect area = bar->geometry();
        QVERIFY(m_window->rect().contains(area));
        QCOMPARE(m_window->height() - area.bottom() - 1, 16);
        QVERIFY(qAbs(area.center().x() - m_window->rect().center().x()) <= 1);

        m_window->resize(1000, 700);
        QCOMPARE(bar->geometry().bottom() + 1, 700 - 16);

        m_clock->advance(SnackBar::defaultDurationMs - 1);
        QVERIFY(bar && bar->isVisible());
        m_clock->advance(1);
        QVERIFY(!bar || !bar->isVisible());
        QVERIFY(!SnackBar::current(m_page));
    }

    void aNewSnackReplacesTheShownOne() {
        QPointer<SnackBar> first = SnackBar::show(m_window.get(), QStringLiteral("primeira"), 10000);
        QPointer<SnackBar> second = SnackBar::show(m_page, QStringLiteral("segunda"), 10000);
        QVERIFY(!first || first->isDismissed());
        QCOMPARE(SnackBar::current(m_window.get()), second.data());
    }

    void saveFeedback_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trimmed") << "  Cliente salvo  "
                                 << "Cliente salvo";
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
        QVERIFY(!SnackBar::show(nullptr, QStringLiteral("x")));
        QVERIFY(!SnackBar::current(m_page));
    }
};

VK_TEST_CLASS(SnackBarTest)
#include "test_snack_bar.moc"
