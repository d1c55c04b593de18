#include "support/spread_label_checks.h"
#include "support/test_registry.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace vk;

namespace test_spread_label_checks_detail {

const QString kAviso = QStringLiteral(
    "Já existe um pedido com o mesmo cliente, os mesmos materiais e o mesmo valor, lançado há "
    "poucos minutos neste caixa.");
const QString kDica = QStringLiteral("Confira a lista de pedidos antes de lançar de novo.");

}  // namespace test_spread_label_checks_detail

// spreadWrappedLabels finds a wrapped label in a column given more height than its lines need at
// its width: a card measured by a narrower guess of its texts' width, the band spread between its
// lines. A card at the height its texts need, one that keeps what is left below them, and a label
// given the room on purpose are clean.
class SpreadLabelChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void spreadLinesAreFound_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("found");
        QTest::newRow("a column handed more than its lines need") << QStringLiteral("spread") << true;
        QTest::newRow("the same column spelt as a top-to-bottom box") << QStringLiteral("box") << true;
        QTest::newRow("the same column laid bottom to top") << QStringLiteral("upwards") << true;
        QTest::newRow("the column nested in a row") << QStringLiteral("nested") << true;
        QTest::newRow("a column at the height its lines need") << QStringLiteral("fits") << false;
        QTest::newRow("a column keeping the rest below its lines") << QStringLiteral("stretch") << false;
        QTest::newRow("a label placed at the top") << QStringLiteral("aligned") << false;
        QTest::newRow("a label that fills the room on purpose") << QStringLiteral("expanding") << false;
        QTest::newRow("a label with a minimum height of its own") << QStringLiteral("minimum") << false;
        QTest::newRow("a label in a grid beside a taller field") << QStringLiteral("grid") << false;
        QTest::newRow("a message alone in a frame") << QStringLiteral("alone") << false;
    }
    void spreadLinesAreFound() {
        namespace d = test_spread_label_checks_detail;
        QFETCH(QString, kase);
        QFETCH(bool, found);
        QWidget card;
        auto* aviso = new QLabel(d::kAviso);
        aviso->setObjectName(QStringLiteral("avisoDuplicado"));
        auto* dica = new QLabel(d::kDica);
        for (QLabel* label : {aviso, dica}) label->setWordWrap(true);
        QBoxLayout* column = nullptr;
        if (kase == QStringLiteral("box")) {
            column = new QBoxLayout(QBoxLayout::TopToBottom, &card);
        } else if (kase == QStringLiteral("upwards")) {
            column = new QBoxLayout(QBoxLayout::BottomToTop, &card);
        } else if (kase == QStringLiteral("nested")) {
            auto* row = new QHBoxLayout(&card);
            column = new QVBoxLayout;
            row->addLayout(column, 1);
        } else if (kase == QStringLiteral("grid")) {
            auto* grid = new QGridLayout(&card);
            auto* nota = new QLineEdit;
            nota->setAccessibleName(QStringLiteral("Observação"));
            nota->setMinimumHeight(160);
            grid->addWidget(aviso, 0, 0);
            grid->addWidget(nota, 0, 1);
            grid->addWidget(dica, 1, 0, 1, 2);
        } else {
            column = new QVBoxLayout(&card);
        }
        if (column) {
            column->setSpacing(8);
            if (kase == QStringLiteral("aligned"))
                column->addWidget(aviso, 0, Qt::AlignTop);
            else
                column->addWidget(aviso);
            if (kase == QStringLiteral("alone"))
                delete dica;
            else
                column->addWidget(dica);
            if (kase == QStringLiteral("stretch")) column->addStretch(1);
        }
        if (kase == QStringLiteral("alone")) {
            aviso->setAlignment(Qt::AlignCenter);
            dica = nullptr;
        }
        if (kase == QStringLiteral("aligned")) dica->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (kase == QStringLiteral("aligned") || kase == QStringLiteral("expanding")) {
            // Only the first label may take the room; the second keeps the height its lines need.
            dica->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            if (kase == QStringLiteral("expanding"))
                aviso->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        }
        if (kase == QStringLiteral("minimum")) {
            aviso->setMinimumHeight(200);
            dica->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
        const int width = 320;
        const int needs = card.layout()->totalHeightForWidth(width);
        // A card handed four lines more than its texts need, as a guess at a narrower width does.
        const int given = kase == QStringLiteral("fits")      ? needs
                          : kase == QStringLiteral("minimum") ? std::max(needs, 200 + 60)
                                                              : needs + 4 * card.fontMetrics().lineSpacing();
        card.resize(width, given);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QStringList faults = test::spreadWrappedLabels(&card);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!faults.isEmpty(), "the spread column is not found");
        QVERIFY2(faults.first().startsWith(QStringLiteral("QLabel#avisoDuplicado")) &&
                     faults.first().contains(QStringLiteral("an empty band")),
                 qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(SpreadLabelChecksTest)
#include "test_spread_label_checks.moc"
