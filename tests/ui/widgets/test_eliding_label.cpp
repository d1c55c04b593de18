#include "presentation/widgets/eliding_label.h"
#include "support/test_registry.h"

#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

namespace eliding_label_test_detail {

const QString kLongName =
    QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba Ltda. — filial 7");

}  // namespace eliding_label_test_detail

class ElidingLabelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Given lines, the label wraps over at most that many and cuts the last one; what shows is
    // its text, each line within its room, and the whole text stays in its tooltip and name.
    void wrapsOverItsLinesAndCutsTheLast_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("one line, narrow") << 1 << 120 << true;
        QTest::newRow("two lines, narrow") << 2 << 120 << true;
        QTest::newRow("three lines, narrow") << 3 << 120 << true;
        QTest::newRow("two lines, room for all") << 2 << 2000 << false;
    }
    void wrapsOverItsLinesAndCutsTheLast() {
        namespace d = eliding_label_test_detail;
        QFETCH(int, lines);
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* label = new ElidingLabel(d::kLongName, &host);
        label->setMaxLines(lines);
        column->addWidget(label);
        column->addStretch(1);
        host.resize(width, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE(label->width(), width);
        const QStringList shown = label->text().split(QLatin1Char('\n'));
        QVERIFY2(shown.size() <= lines, qPrintable(label->text()));
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
        if (!cut) QCOMPARE(label->text(), d::kLongName);
        if (cut && lines > 1) QCOMPARE(shown.size(), lines);
        const QFontMetrics metrics(label->font());
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= label->contentsRect().width(),
                     qPrintable(line));
        // Its height is that of the lines it shows: none cut at their foot.
        QVERIFY(label->height() >= metrics.lineSpacing() * static_cast<int>(shown.size()));
        QCOMPARE(label->toolTip(), d::kLongName);
        QCOMPARE(label->accessibleName(), d::kLongName);
        QCOMPARE(label->fullText(), d::kLongName);
    }

    // A label widened after a cut shows again what the new room holds.
    void widenedItShowsMore() {
        namespace d = eliding_label_test_detail;
        ElidingLabel label(d::kLongName);
        label.setMaxLines(2);
        label.resize(120, 60);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(label.text().endsWith(QChar(0x2026)));
        label.resize(4000, 60);
        QTRY_COMPARE(label.text(), d::kLongName);
    }

    // Told to take at most its text, a title on a row with a stretch takes the room it needs
    // first and leaves the stretch the rest: cut only when the row has nothing left for it.
    void atMostItsTextLeavesTheRestToTheStretch_data() {
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room for the title and more") << 3 << false;
        QTest::newRow("room for a third of the title") << 0 << true;
    }
    void atMostItsTextLeavesTheRestToTheStretch() {
        QFETCH(int, room);
        QFETCH(bool, cut);
        const QString title = QStringLiteral("Varkendal — Modo offline");
        QWidget host;
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* label = new ElidingLabel(title);
        label->setMinimumWidth(20);
        label->setAtMostItsText(true);
        row->addWidget(label, 1);
        auto* tabs = new QWidget;
        tabs->setFixedWidth(100);
        row->addWidget(tabs);
        row->addStretch(0);
        QFont big = host.font();
        big.setPixelSize(22);
        label->setFont(big);
        const int whole = QFontMetrics(big).horizontalAdvance(title);
        host.resize(100 + (room > 0 ? whole * room / 2 : whole / 3), 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE(label->text().endsWith(QChar(0x2026)), cut);
        if (cut) {
            // All the row has goes to the title.
            QCOMPARE(tabs->x(), label->width());
            QCOMPARE(tabs->geometry().right() + 1, host.width());
        } else {
            // The title whole, the tabs right after it, the rest to the stretch.
            QCOMPARE(label->text(), title);
            QVERIFY2(label->width() <= whole + 2, qPrintable(QString::number(label->width())));
            QCOMPARE(tabs->x(), label->width());
            QVERIFY(tabs->geometry().right() + 1 < host.width());
        }
    }
};

VK_TEST_CLASS(ElidingLabelTest)
#include "test_eliding_label.moc"
