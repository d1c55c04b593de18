#include "support/app_look.h"
#include "support/fake_clock.h"
#include "support/painted_text_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "ui/features/clients/clients_screen_fixture.h"

#include <QJsonObject>
#include <QListView>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <optional>

using namespace vk;

namespace clients_screen_rows_test_detail {

const QString kLongName =
    QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba Ltda. — filial 29");
const QString kLongPerson = QStringLiteral("Maria Aparecida dos Santos Albuquerque Nascimento Figueiredo");
const QString kOwed = QStringLiteral("R$ 9.876.543,21");
const QString kCredit = QStringLiteral("R$ 8.765.432,10");

// The texts the list paints for a client's row.
QList<test::PaintedText> paintedRow(QListView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    return test::paintedTexts(list, index, list->visualRect(index));
}

QStringList textsOf(const QList<test::PaintedText>& painted) {
    QStringList out;
    for (const test::PaintedText& t : painted) out << t.text;
    return out;
}

bool anyHolds(const QList<test::PaintedText>& painted, const QString& part) {
    return std::any_of(painted.cbegin(), painted.cend(),
                       [&](const test::PaintedText& t) { return t.text.contains(part); });
}

}  // namespace clients_screen_rows_test_detail

// The register's rows with names and balances as long as a yard's: each balance drawn whole,
// beside the table on a compact row when it fits and under it when not; a wide row's long name
// cut short with its whole text on the pointer; a compact row's long name sliding through its
// box without a seam, whole on the pointer, and still once the window is wide enough.
class ClientsScreenRowsTest : public test::ClientsScreenFixture {
    Q_OBJECT

    int rowIndexOf(const QString& name) const {
        const QList<ClientsScreen::ShownRow> shown = m_screen->rows();
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i).client.nome == name) return i;
        return -1;
    }

  private Q_SLOTS:
    void init() {
        ClientsScreenFixture::init();
        m_clients.prepend(QJsonObject{{"id", 40},
                                      {"nome", clients_screen_rows_test_detail::kLongName},
                                      {"codigo", "C-1029"},
                                      {"cpf_cnpj", "12.345.678/0001-90"},
                                      {"pagamento_id", 12},
                                      {"saldo_conta_corrente", -9876543.21}});
        m_clients.prepend(QJsonObject{{"id", 41},
                                      {"nome", clients_screen_rows_test_detail::kLongPerson},
                                      {"codigo", "C-1030"},
                                      {"cpf_cnpj", "987.654.321-00"},
                                      {"saldo_conta_corrente", 8765432.10}});
    }
    void cleanup() { ClientsScreenFixture::cleanup(); }

    void longNamesAndLargeBalancesShowWhole_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        // Wide: the window of a 1366 x 768 screen at 100 and 150 %, of a 1920 x 1080 one at 200 %;
        // compact: the window of the 1366 one at 200 % and half of it at 100 and 150 %.
        const QList<std::tuple<int, int, int>> widths{{100, 1366, 683}, {150, 911, 455}, {200, 960, 683}};
        for (const char* look : {"light", "dark"})
            for (const auto& [scale, wide, narrow] : widths) {
                QTest::addRow("%s %d largo", look, scale)
                    << QString::fromLatin1(look) << scale << wide << false;
                QTest::addRow("%s %d estreito", look, scale)
                    << QString::fromLatin1(look) << scale << narrow << true;
            }
    }
    void longNamesAndLargeBalancesShowWhole() {
        namespace d = clients_screen_rows_test_detail;
        QFETCH(QString, look);
        QFETCH(int, scale);
        QFETCH(int, width);
        QFETCH(bool, compact);
        test::applyLook(look);
        ClientsScreen& screen = open(width, test::windowAtScale(scale).height());
        QCOMPARE(screen.isCompact(), compact);
        QListView* list = screen.listArea();
        QVERIFY(
            test::waitFor([&] { return rowIndexOf(d::kLongName) >= 0 && rowIndexOf(d::kLongPerson) >= 0; }));
        test::grabAtScale(
            &screen,
            QStringLiteral("clientes_linhas_%1_%2_%3").arg(compact ? "estreito" : "largo", look).arg(scale),
            scale);
        // Nothing the rows paint is cut, elided without its tip or drawn over another text.
        const QStringList faults = test::cutLabels(list->parentWidget());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The balances are drawn whole, on their own runs of text.
        const QList<test::PaintedText> debtor = d::paintedRow(list, rowIndexOf(d::kLongName));
        const QList<test::PaintedText> creditor = d::paintedRow(list, rowIndexOf(d::kLongPerson));
        QVERIFY2(d::anyHolds(debtor, d::kOwed), qPrintable(d::textsOf(debtor).join(QLatin1Char('|'))));
        QVERIFY2(d::anyHolds(creditor, d::kCredit), qPrintable(d::textsOf(creditor).join(QLatin1Char('|'))));
        // The long name that slides shows whole on the pointer over its row.
        if (!compact) return;
        const QRect box = list->visualRect(list->model()->index(rowIndexOf(d::kLongName), 0));
        QVERIFY(test::itemTipAt(list, list->model()->index(rowIndexOf(d::kLongName), 0),
                                box.topLeft() + QPoint(40, 12))
                    .contains(d::kLongName));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // On a compact row the balance sits beside the table while the two fit, and goes under it
    // (the row taller) when they do not; on the wide row it has a line of its own.
    void theBalanceGoesUnderTheTableWhenTheyDoNotFit_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("under");
        QTest::newRow("683: beside") << 683 << false;
        QTest::newRow("420: under") << 420 << true;
    }
    void theBalanceGoesUnderTheTableWhenTheyDoNotFit() {
        namespace d = clients_screen_rows_test_detail;
        QFETCH(int, width);
        QFETCH(bool, under);
        ClientsScreen& screen = open(width, 700);
        QVERIFY(screen.isCompact());
        QListView* list = screen.listArea();
        QVERIFY(test::waitFor([&] { return rowIndexOf(d::kLongName) >= 0; }));
        const QList<test::PaintedText> painted = d::paintedRow(list, rowIndexOf(d::kLongName));
        const auto find = [&](const QString& part) -> std::optional<test::PaintedText> {
            for (const test::PaintedText& t : painted)
                if (t.text.contains(part)) return t;
            return std::nullopt;
        };
        const auto table = find(QStringLiteral("Tabela: "));
        const auto balance = find(d::kOwed);
        QVERIFY(table && balance);
        if (under)
            QVERIFY2(balance->ink.top() >= table->ink.bottom(), qPrintable(d::textsOf(painted).join('|')));
        else
            QVERIFY2(balance->ink.left() > table->ink.right() && balance->ink.top() < table->ink.bottom(),
                     qPrintable(d::textsOf(painted).join('|')));
        // A row whose balance went under is taller than one whose balance stays beside.
        const int debtorHeight = list->visualRect(list->model()->index(rowIndexOf(d::kLongName), 0)).height();
        const int settledHeight =
            list->visualRect(list->model()->index(rowIndexOf(QStringLiteral("Débora Em Dia")), 0)).height();
        QCOMPARE(debtorHeight > settledHeight, under);
        const QStringList faults = test::cutLabels(list->parentWidget());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        vk::test::grabToPng(&screen, QStringLiteral("clientes_saldo_%1").arg(width));
    }

    // A compact row's long name slides through its box: the name, a blank and the name again,
    // one pass in its period, back where it started; widened, the row shows it still.
    void aLongNameSlidesWithoutASeam() {
        namespace d = clients_screen_rows_test_detail;
        test::FakeClock clock;
        // The screen's ticker runs on this clock: the screen goes first.
        const auto dropScreen = qScopeGuard([this] { m_screen.reset(); });
        ClientsScreen& screen = open(455, 700);
        QListView* list = screen.listArea();
        QVERIFY(test::waitFor([&] { return rowIndexOf(d::kLongName) >= 0; }));
        const auto copies = [&] {
            QList<test::PaintedText> out;
            for (const test::PaintedText& t : d::paintedRow(list, rowIndexOf(d::kLongName)))
                if (t.text == d::kLongName) out << t;
            return out;
        };
        const QList<test::PaintedText> start = copies();
        QCOMPARE(start.size(), 2);
        const QRectF box = start.first().clip;
        QVERIFY(!box.isNull());
        QVERIFY(start.first().ink.width() > box.width());
        // It starts from its start.
        QVERIFY2(std::abs(start.first().ink.left() - box.left()) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(start.first().ink.left()).arg(box.left())));
        // The second pass follows the first after a blank.
        const double pass = start.at(1).ink.left() - start.at(0).ink.left();
        QVERIFY2(pass > start.first().ink.width() + 20, qPrintable(QString::number(pass)));
        const int nameWidth = qRound(pass) - 28;
        const qint64 period = ClientRowDelegate::slidePeriodMs(nameWidth);
        QVERIFY(period >= 3500 && period <= 14000);
        QCOMPARE(ClientRowDelegate::slidePeriodMs(10), qint64(3500));
        QCOMPARE(ClientRowDelegate::slidePeriodMs(5000), qint64(14000));
        // Half a period on, it has moved half a pass to the left; a whole period on, it is back.
        clock.advance(period / 2);
        const QList<test::PaintedText> half = copies();
        QVERIFY(std::abs((start.first().ink.left() - half.first().ink.left()) - pass / 2) <= 2);
        clock.advance(period - period / 2);
        QVERIFY(std::abs(copies().first().ink.left() - start.first().ink.left()) <= 1);
        // It slides on purpose: the checks read it as such, its whole text on the pointer.
        QVERIFY2(test::cutLabels(list->parentWidget()).isEmpty(),
                 qPrintable(test::cutLabels(list->parentWidget()).join('\n')));
        // Wide enough, it stands still: one copy, under no clip.
        screen.resize(1366, 700);
        test::settleLayouts(&screen);
        QVERIFY(test::waitFor([&] { return !screen.isCompact(); }));
        const QList<test::PaintedText> wide = copies();
        QCOMPARE(wide.size(), 1);
        QVERIFY(wide.first().clip.isNull());
    }
};

VK_TEST_CLASS(ClientsScreenRowsTest)
#include "test_clients_screen_rows.moc"
