#include "support/spread_label_checks.h"
#include "support/test_registry.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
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

// A wrapped label that does not tell its layout its height follows its width: the layout then
// takes its size hint, its lines measured at the narrow width QLabel guesses, and hands it that
// height at the wider width it gets.
class GuessingLabel : public QLabel {
  public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

// What a row holds beside the label: a small mark, a field taller than the label's lines, or one
// that grows with the room.
enum class Beside { mark, tall, grows };

QWidget* besideWidget(Beside beside) {
    if (beside == Beside::grows) {
        auto* nota = new QPlainTextEdit;
        nota->setAccessibleName(QStringLiteral("Observação"));
        nota->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return nota;
    }
    auto* button = new QPushButton(QStringLiteral("Ver pedidos"));
    button->setFixedHeight(beside == Beside::tall ? 160 : 24);
    return button;
}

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
        QTest::newRow("a label in a grid beside a taller field, at its height")
            << QStringLiteral("grid") << false;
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
        const int given = kase == QStringLiteral("fits") || kase == QStringLiteral("grid") ? needs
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

    // The same band on a row: in a grid, a form or a row layout the label takes its row's height,
    // so it is spread only when nothing beside it asks for that height.
    void spreadRowsAreFound_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("found");
        for (const char* layout : {"grid", "form", "row"}) {
            const QString name = QString::fromLatin1(layout);
            // A form keeps what it is handed beyond its rows below them: it spreads nothing so.
            if (name != QStringLiteral("form"))
                QTest::addRow("%s handed more than its lines need", layout)
                    << name << QStringLiteral("handed") << true;
            QTest::addRow("%s with a label measured at a narrower guess", layout)
                << name << QStringLiteral("guess") << true;
            QTest::addRow("%s at the height its lines need", layout)
                << name << QStringLiteral("fits") << false;
            QTest::addRow("%s beside a field taller than the lines", layout)
                << name << QStringLiteral("tall") << false;
            QTest::addRow("%s beside a field that grows, handed more", layout)
                << name << QStringLiteral("grows") << false;
            if (name != QStringLiteral("form")) {
                QTest::addRow("%s with the label placed at the top, handed more", layout)
                    << name << QStringLiteral("aligned") << false;
                QTest::addRow("%s keeping the rest below, handed more", layout)
                    << name << QStringLiteral("stretch") << false;
            }
        }
    }
    void spreadRowsAreFound() {
        namespace d = test_spread_label_checks_detail;
        QFETCH(QString, layout);
        QFETCH(QString, kase);
        QFETCH(bool, found);
        QWidget card;
        QLabel* aviso =
            kase == QStringLiteral("guess") ? new d::GuessingLabel(d::kAviso) : new QLabel(d::kAviso);
        aviso->setObjectName(QStringLiteral("avisoDuplicado"));
        aviso->setWordWrap(true);
        const d::Beside beside = kase == QStringLiteral("tall")    ? d::Beside::tall
                                 : kase == QStringLiteral("grows") ? d::Beside::grows
                                                                   : d::Beside::mark;
        const Qt::Alignment place = kase == QStringLiteral("aligned") ? Qt::AlignTop : Qt::Alignment();
        auto* pedido = new QLineEdit;
        pedido->setAccessibleName(QStringLiteral("Pedido"));
        if (layout == QStringLiteral("grid")) {
            auto* grid = new QGridLayout(&card);
            grid->addWidget(new QLabel(QStringLiteral("Pedido")), 0, 0);
            grid->addWidget(pedido, 0, 1);
            // A fixed mark beside the label would cap its row; handed more, the label stands alone
            // across the grid's row, which then grows.
            if (kase == QStringLiteral("handed") || kase == QStringLiteral("aligned") ||
                kase == QStringLiteral("stretch")) {
                grid->addWidget(aviso, 1, 0, 1, 2, place);
            } else {
                grid->addWidget(aviso, 1, 0, place);
                grid->addWidget(d::besideWidget(beside), 1, 1);
            }
            grid->setColumnStretch(0, 1);
            if (kase == QStringLiteral("stretch")) {
                grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
                grid->setRowStretch(2, 1);
            }
        } else if (layout == QStringLiteral("form")) {
            auto* form = new QFormLayout(&card);
            form->addRow(QStringLiteral("Pedido"), pedido);
            form->addRow(d::besideWidget(beside), aviso);
        } else {
            auto* column = new QVBoxLayout(&card);
            column->addWidget(pedido);
            auto* row = new QHBoxLayout;
            row->addWidget(d::besideWidget(beside));
            row->addWidget(aviso, 1, place);
            column->addLayout(row);
            if (kase == QStringLiteral("stretch")) column->addStretch(1);
        }
        const int width = 600;
        QLayout* top = card.layout();
        const int needs =
            top->hasHeightForWidth() ? top->totalHeightForWidth(width) : top->totalSizeHint().height();
        const bool handed = kase != QStringLiteral("fits") && kase != QStringLiteral("tall") &&
                            kase != QStringLiteral("guess");
        // Four lines more than the rows need, as a guess at a narrower width hands them.
        card.resize(width, handed ? needs + 4 * card.fontMetrics().lineSpacing() : needs);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QStringList faults = test::spreadWrappedLabels(&card);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!faults.isEmpty(),
                 qPrintable(
                     QStringLiteral("the spread row is not found: the label is %1 px tall at %2 px, needs %3")
                         .arg(aviso->height())
                         .arg(aviso->width())
                         .arg(aviso->heightForWidth(aviso->width()))));
        QVERIFY2(faults.first().startsWith(QString::fromLatin1(aviso->metaObject()->className()) +
                                           QStringLiteral("#avisoDuplicado")) &&
                     faults.first().contains(QStringLiteral("an empty band")),
                 qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(SpreadLabelChecksTest)
#include "test_spread_label_checks.moc"
