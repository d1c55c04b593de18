#include "presentation/widgets/busy_notice.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace vk;

class BusyNoticeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Escape and the window's close leave the notice up while the work runs: the screen would
    // come back under work that then opens its answer over whatever the operator went on to.
    void onlyTheWorkEndsIt() {
        QWidget host;
        host.resize(800, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QPointer<BusyNotice> notice = new BusyNotice(&host, QStringLiteral("relatorioProgresso"),
                                                     QStringLiteral("Gerando relatório de ponto..."));
        notice->open();
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        QTest::keyClick(notice, Qt::Key_Escape);
        notice->close();
        QVERIFY(notice->isVisible());
        QVERIFY(notice->isModal());

        QSignalSpy finished(notice.data(), &QDialog::finished);
        notice->finish();
        QVERIFY(!notice->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        // And it goes: nothing is left over the window once the work ended.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice.isNull());
    }

    // What runs is said under the bar, and names the notice and its bar for a screen reader.
    void saysWhatRuns() {
        BusyNotice notice(nullptr, QStringLiteral("cupomProgresso"), QStringLiteral("Preparando cupom..."));
        QCOMPARE(notice.objectName(), QStringLiteral("cupomProgresso"));
        QCOMPARE(notice.caption()->text(), QStringLiteral("Preparando cupom..."));
        QCOMPARE(notice.accessibleName(), QStringLiteral("Preparando cupom..."));
        auto* bar = notice.findChild<QProgressBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), 0);  // runs without an end
        QCOMPARE(bar->accessibleName(), QStringLiteral("Preparando cupom..."));
    }
};

VK_TEST_CLASS(BusyNoticeTest)
#include "test_busy_notice.moc"
