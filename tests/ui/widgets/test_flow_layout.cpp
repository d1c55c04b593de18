#include "presentation/widgets/flow_layout.h"
#include "support/test_registry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace vk;

// A row of a FlowLayout keeps a caption and a set-height control shorter than the row on its
// middle line, a card that may grow at its top, and an item told where to sit there.
class FlowLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void shortItemsSitOnTheRowsMiddleLine() {
        QWidget host;
        auto* flow = new FlowLayout(&host, 8);
        auto* chip = new QPushButton(QStringLiteral("Todos"));
        chip->setFixedHeight(40);
        auto* caption = new QLabel(QStringLiteral("Somente compras"));
        auto* small = new QPushButton(QStringLiteral("Limpar"));
        small->setFixedHeight(24);
        auto* card = new QFrame;
        card->setMinimumSize(60, 20);
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* low = new QLabel(QStringLiteral("fim"));
        flow->addWidget(chip);
        flow->addWidget(caption);
        flow->addWidget(small);
        flow->addWidget(card);
        flow->addWidget(low);
        flow->setAlignment(low, Qt::AlignBottom);
        host.resize(800, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QVERIFY(caption->height() < chip->height());
        QVERIFY(qAbs(caption->geometry().center().y() - chip->geometry().center().y()) <= 1);
        QVERIFY(qAbs(small->geometry().center().y() - chip->geometry().center().y()) <= 1);
        QCOMPARE(card->y(), chip->y());
        QCOMPARE(low->geometry().bottom(), chip->geometry().bottom());
        // Every item stays on one row: the layout's height is still the tallest item's.
        QCOMPARE(flow->heightForWidth(800), chip->height());
    }
};

VK_TEST_CLASS(FlowLayoutTest)
#include "test_flow_layout.moc"
