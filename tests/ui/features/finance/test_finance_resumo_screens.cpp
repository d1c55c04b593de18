/*
 * Runs the monthly summary screen, the performance screen and the tabbed area that holds both
 * against a fake server with the clock fixed at 15 March 2026. Harness stores answers by the first
 * day of a month, so going to another month changes the figures, and the tests compare the
 * resulting texts with values worked out from those answers. Loading is asynchronous: a test acts,
 * then waits until the expected number of requests has arrived and the controller is no longer
 * loading. Date picking goes through a global hook that replaces the picker, which cleanup()
 * resets after each test.
 */
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/finance/finance_resumo_test_server.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/features/finance/view/finance_tabs_screen.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/finance_kit.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace finance_resumo_screens_test_detail {

// Matches the whole text of a label, not a part of it. isVisibleTo(root) ignores whether the
// windows above root are shown, but still rejects labels hidden inside it.
bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root)) return true;
    return false;
}

// The shown label of that name: a rebuilt card's old labels wait hidden for their deletion.
QString labelText(QWidget* root, const char* name) {
    for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name)))
        if (label->isVisibleTo(root)) return label->text();
    // A marker instead of an empty string, so a missing label shows up as such in the failure
    // output and is not mistaken for a blank one.
    return QStringLiteral("<none>");
}

// An upward drag in small steps.
void dragUp(QWidget* widget) {
    // Starts at the centre and moves 8, 16 and 24 pixels up; the release comes at the same 24
    // pixels, so it adds no movement of its own.
    const QPoint from(widget->width() / 2, widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 3; ++i) {
        const QPoint at = from - QPoint(0, 8 * i);
        // A move has no button that changed, hence NoButton, but the left button must be listed as
        // held or the widget would see a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 24));
}

// Server answers for the months the tests visit, plus one set of materials. Several values come as
// strings, numbers or null on purpose, so the reading of mixed types is tested along with the
// screens.
struct Harness {
    Harness() {
        fx.signIn();
        // March so far against February so far.
        server.quantities.insert(QStringLiteral("2026-03-01"), R"({"totalWeight": 1334.5})");
        server.quantities.insert(QStringLiteral("2026-02-01"), R"({"totalWeight": 100})");
        server.summaries.insert(QStringLiteral("2026-03-01"), R"({"total_compras": 650})");
        // An amount as text with a decimal comma; it has to be read as 1000 for the comparison
        // with 650 to give 350 less, or 35%.
        server.summaries.insert(QStringLiteral("2026-02-01"), R"({"total_compras": "1000,00"})");
        // January against December, whole months.
        server.quantities.insert(QStringLiteral("2026-01-01"), R"({"totalWeight": 112.5})");
        server.quantities.insert(QStringLiteral("2025-12-01"), R"({"totalWeight": 100})");
        // With total_compras null the amount comes from total_geral. That makes January 200
        // against December's 200, the case of no difference.
        server.summaries.insert(QStringLiteral("2026-01-01"),
                                R"({"total_compras": null, "total_geral": 200})");
        server.summaries.insert(QStringLiteral("2025-12-01"), R"({"total_compras": 200})");
        // Expenses above revenue, 100 - 250 = -150, with no breakdown and zero counts, to bring
        // out the fallback texts. March has no entry here, so its figures are the fake server's
        // own.
        server.snapshots.insert(QStringLiteral("2026-01-01"),
                                R"({"totalRevenue": 100, "totalExpenses": 250, "expenseBreakdown": {},
                                    "purchasesCount": 0, "salesCount": 3, "recuperadosSalesCount": 0})");
        // The code LT-77 is found in this catalogue and not in the performance answer; the two
        // meet through id "30".
        server.materials = R"([{"id": "30", "codigo": "LT-77", "nome": "Latão"}])";
        // The identifiers are a number for one material and a string for another, one margin is
        // the string "-10.5", and the last material has neither cost nor margin and a negative
        // stock. The list must still show and sort three rows.
        server.performance =
            R"({"lucroProjetadoTotal": 1200, "valorTotalEstoque": 5000, "receitaPotencial": 6200,
            "margemMediaPercentual": 18.456, "valorTotalEstoqueSemCusto": 300, "quantidadeMateriaisComEstoque": 3,
            "materiaisSemCusto": 1, "materiaisComCusto": 2, "materiaisComCustoValido": 2,
            "materiais": [
              {"materialId": 12, "materialNome": "Cobre mel", "quantidadeEstoque": 80, "custoUnitario": 30,
               "valorVendaUnitario": 40, "lucroPotencial": 800, "margemPercentual": 25},
              {"materialId": "30", "materialNome": "Latão", "quantidadeEstoque": 5, "custoUnitario": 20,
               "valorVendaUnitario": 18, "lucroPotencial": -10, "margemPercentual": "-10.5"},
              {"materialId": 40, "materialNome": "Papelão", "quantidadeEstoque": -3, "custoUnitario": null,
               "valorVendaUnitario": 1, "semCusto": "Sim"}]})";
        // Connects the routes to the fixture's server; the screens are created after this, so
        // their first load already finds the answers.
        server.install(fx.server);
    }
    // Number of snapshot reads so far. The tests use it to tell a finished reload from the idle
    // state before it, in which carregando is false as well.
    int snapshots() const { return int(fx.server.requestsTo("GET", "/api/finance/snapshot").size()); }
    // The middle of a month, so the current month is compared up to day 15 while earlier months
    // are compared whole.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    test::DataSourceFixture fx;
    test::FinanceResumoTestServer server;
};

}  // namespace finance_resumo_screens_test_detail

class FinanceResumoScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        // The hook is global and may hold a lambda that refers to locals of the test. A failed
        // check returns early, so it is reset here and not at the end of the test.
        setDatePickerAnswerForTests({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    void theMonthWithItsComparison() {
        namespace d = finance_resumo_screens_test_detail;
        d::Harness h;
        FinanceResumoScreen screen(*h.fx.dataSource);
        screen.resize(1366, 768);
        screen.show();
        // Both halves are needed: the count shows that the load has started, the flag that it has
        // ended.
        QVERIFY(test::waitFor([&] { return h.snapshots() == 1 && !screen.controller().state().carregando; }));
        // Page 2 is the wide content; the other tests meet page 1 for the error and page 3 for the
        // compact layout.
        QCOMPARE(screen.page(), 2);
        QVERIFY(!screen.cardsStacked());
        QVERIFY(d::showsText(&screen, QStringLiteral("Março 2026")));
        // March is the current month, so there is no later one to step to.
        QVERIFY(!screen.monthSelector()->nextButton()->isEnabled());
        QVERIFY(d::showsText(&screen, QStringLiteral("Volume de compras")));
        // (1334.5 - 100) / 100 = 1234.5%, and the next check has the same number in kilograms
        // because the base is 100.
        QCOMPARE(d::labelText(&screen, "financeResumoPesoPercentual"), QStringLiteral("1.234,5% a mais"));
        QCOMPARE(d::labelText(&screen, "financeResumoPesoDiferenca"),
                 QStringLiteral("1.234,5 kg a mais comprado"));
        // (650 - 1000) / 1000 = -35%. The sign is turned into the words "a menos", so the number
        // itself is written without a minus.
        QCOMPARE(d::labelText(&screen, "financeResumoValorPercentual"), QStringLiteral("35,0% a menos"));
        QCOMPARE(d::labelText(&screen, "financeResumoValorDiferenca"),
                 QStringLiteral("R$ 350,00 a menos aplicado"));
        QCOMPARE(d::labelText(&screen, "financeResumoRodape"),
                 QStringLiteral("Até dia 15, vs mesmo período de fevereiro"));
        auto* weightMark = test::findShownByName<FinanceTrendSparklinePainter>(
            &screen, QStringLiteral("financeResumoPesoTendencia"));
        auto* valueMark = test::findShownByName<FinanceTrendSparklinePainter>(
            &screen, QStringLiteral("financeResumoValorTendencia"));
        // The two marks must point in opposite directions: weight rose while the amount fell.
        QVERIFY(weightMark && weightMark->subindo());
        QVERIFY(valueMark && !valueMark->subindo());
        QVERIFY(d::showsText(&screen, QStringLiteral("Total receitas")));
        QVERIFY(d::showsText(&screen, QStringLiteral("R$ 1.500,00")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Composição das despesas")));
        QVERIFY(d::showsText(&screen, QStringLiteral("7 compra(s) no período")));
        QVERIFY(d::showsText(&screen, QStringLiteral("4 sucata · 1 recuperados")));
        QVERIFY(d::showsText(&screen, QStringLiteral("88,9%")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Movimentação no período")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Pedidos no intervalo")));
        // The current month offers no jump to itself.
        QVERIFY(!test::findShownByName<QPushButton>(&screen, QStringLiteral("financeResumoMesAtual")));
        // The four cards share one row.
        auto* receitas = test::findShownByName<QWidget>(&screen, QStringLiteral("financeResumoReceitas"));
        auto* resultado = test::findShownByName<QWidget>(&screen, QStringLiteral("financeResumoResultado"));
        // Equal heights of the first and the last card, measured in the screen's coordinates,
        // because the cards' own y values are relative to their parents.
        QCOMPARE(receitas->mapTo(&screen, QPoint()).y(), resultado->mapTo(&screen, QPoint()).y());
        QVERIFY(test::cutLabels(&screen, QStringLiteral("a m")).isEmpty());
        QVERIFY(test::emptyIcons(&screen).isEmpty());
        test::grabToPng(&screen, QStringLiteral("finance_resumo_1366_light"));

        // F5 reloads.
        QTest::keyClick(screen.monthSelector()->pickArea(), Qt::Key_F5);
        QVERIFY(test::waitFor([&] { return h.snapshots() == 2 && !screen.controller().state().carregando; }));
    }

    void steppingAndPickingMonths() {
        namespace d = finance_resumo_screens_test_detail;
        d::Harness h;
        FinanceResumoScreen screen(*h.fx.dataSource);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return h.snapshots() == 1 && !screen.controller().state().carregando; }));
        // Two clicks with no wait between them: the second step is taken while the first month may
        // still be loading. Both send a read, 1 + 2 = 3, and the screen must end on January, not
        // on February.
        QTest::mouseClick(screen.monthSelector()->previousButton(), Qt::LeftButton);
        QTest::mouseClick(screen.monthSelector()->previousButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return h.snapshots() == 3 && !screen.controller().state().carregando; }));
        QVERIFY(d::showsText(&screen, QStringLiteral("Janeiro 2026")));
        QVERIFY(screen.monthSelector()->nextButton()->isEnabled());
        // A finished month is compared with the whole month before it, so the "Até dia" part is
        // gone.
        QCOMPARE(d::labelText(&screen, "financeResumoRodape"), QStringLiteral("Comparado a dezembro"));
        // 112.5 against 100 is 12.5% more.
        QCOMPARE(d::labelText(&screen, "financeResumoPesoPercentual"), QStringLiteral("12,5% a mais"));
        QCOMPARE(d::labelText(&screen, "financeResumoValorPercentual"), QStringLiteral("0% (igual)"));
        // Without a difference the text is a bare "R$ 0", with no decimals and neither "a mais"
        // nor "a menos".
        QCOMPARE(d::labelText(&screen, "financeResumoValorDiferenca"),
                 QStringLiteral("R$ 0 de diferença aplicado"));
        // Revenue under expenses: the red result; an empty breakdown stands in as "Despesas gerais".
        QVERIFY(d::showsText(&screen, QStringLiteral("-R$ 150,00")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Despesas gerais")));
        QVERIFY(d::showsText(&screen, QStringLiteral("100,0%")));
        // Zero counts are left out: no recuperados part here, and no purchases line in the next
        // check.
        QVERIFY(d::showsText(&screen, QStringLiteral("3 sucata")));
        QVERIFY(!d::showsText(&screen, QStringLiteral("0 compra(s) no período")));
        auto* resultado =
            test::findShownByName<FinanceGradientKpiCard>(&screen, QStringLiteral("financeResumoResultado"));
        // A negative result changes the card's icon too, so the loss is not told by colour alone.
        QCOMPARE(resultado->options().icon, QStringLiteral("warning_amber"));

        // The picker, its bounds and help text; it picks February.
        QDate initial, first, last;
        // Stands in for the picker and keeps the arguments it was opened with. It writes to locals
        // by reference, so it must not be called after this function ends.
        setDatePickerAnswerForTests([&](QDate i, QDate f, QDate l) -> std::optional<QDate> {
            initial = i;
            first = f;
            last = l;
            return QDate(2026, 2, 10);
        });
        QTest::mouseClick(screen.monthSelector()->pickArea(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return h.snapshots() == 4 && !screen.controller().state().carregando; }));
        QCOMPARE(lastDatePickerHelpText(), QStringLiteral("Selecione o mês"));
        // The picker opens on the first day of the month on display. The range starts in January
        // ten years before 2026 and ends at the clock's today, so a future day cannot be chosen.
        QCOMPARE(initial, QDate(2026, 1, 1));
        QCOMPARE(first, QDate(2016, 1, 1));
        QCOMPARE(last, QDate(2026, 3, 15));
        QVERIFY(d::showsText(&screen, QStringLiteral("Fevereiro 2026")));
        QCOMPARE(d::labelText(&screen, "financeResumoRodape"), QStringLiteral("Comparado a janeiro"));
        // A cancelled picker changes nothing.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) -> std::optional<QDate> { return std::nullopt; });
        QTest::mouseClick(screen.monthSelector()->pickArea(), Qt::LeftButton);
        // The 10th was picked but the state holds the 1st: a picked day is reduced to its month.
        // The same value also shows that the cancelled pick left February in place.
        QCOMPARE(screen.controller().state().mesRef, QDate(2026, 2, 1));
        // Back to the current month.
        auto* today = test::findShownByName<QPushButton>(&screen, QStringLiteral("financeResumoMesAtual"));
        QVERIFY(today);
        QTest::mouseClick(today, Qt::LeftButton);
        // The fifth read: the first load, two steps back, the picked month and this jump. The
        // cancelled pick adds none.
        QVERIFY(test::waitFor([&] { return h.snapshots() == 5 && !screen.controller().state().carregando; }));
        QVERIFY(d::showsText(&screen, QStringLiteral("Março 2026")));
    }

    void theErrorViewAndItsRetry() {
        namespace d = finance_resumo_screens_test_detail;
        d::Harness h;
        // Set before the screen exists, so that its very first load fails.
        h.server.snapshotStatus = 500;
        FinanceResumoScreen screen(*h.fx.dataSource);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return h.snapshots() == 1 && !screen.controller().state().carregando; }));
        QCOMPARE(screen.page(), 1);
        QVERIFY(d::showsText(&screen, QStringLiteral("Não foi possível carregar o resumo financeiro.")));
        // The month can still be changed from the error view, so a failing month does not trap the
        // user.
        QVERIFY(screen.monthSelector()->isEnabled());
        // The server recovers before the click; the retry then needs a single new read to reach
        // the content page.
        h.server.snapshotStatus = 200;
        auto* retry = test::findShownByName<QPushButton>(&screen, QStringLiteral("loadStateRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return h.snapshots() == 2 && !screen.controller().state().carregando; }));
        QCOMPARE(screen.page(), 2);
    }

    // Two separate limits, each tested on both sides: below 720 the layout is compact, and below
    // 744 the cards are stacked. From 720 to 743 the layout is therefore wide but stacked.
    void resumoWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("720") << 720 << false << true;
        QTest::newRow("719") << 719 << true << true;
        QTest::newRow("743") << 743 << false << true;
        QTest::newRow("744") << 744 << false << false;
    }
    void resumoWidths() {
        namespace d = finance_resumo_screens_test_detail;
        QFETCH(int, width);
        QFETCH(bool, compact);
        QFETCH(bool, stacked);
        d::Harness h;
        FinanceResumoScreen screen(*h.fx.dataSource);
        screen.resize(width, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return h.snapshots() == 1 && !screen.controller().state().carregando; }));
        QCOMPARE(screen.compactLayout(), compact);
        QCOMPARE(screen.cardsStacked(), stacked);
        QCOMPARE(screen.page(), compact ? 3 : 2);
        auto* comparison =
            test::findShownByName<QWidget>(&screen, QStringLiteral("financeResumoComparativo"));
        auto* receitas = test::findShownByName<QWidget>(&screen, QStringLiteral("financeResumoReceitas"));
        auto* despesas = test::findShownByName<QWidget>(&screen, QStringLiteral("financeResumoDespesas"));
        QVERIFY(comparison && receitas && despesas);
        const int compY = comparison->mapTo(&screen, QPoint()).y();
        const int recY = receitas->mapTo(&screen, QPoint()).y();
        // Stacked means that the revenue card lies below the comparison; otherwise both start at
        // the same height or the revenue card higher up. The next check keeps revenue and expenses
        // in one row in either case.
        QCOMPARE(recY > compY, stacked);
        QCOMPARE(despesas->mapTo(&screen, QPoint()).y(), recY);
        QCOMPARE(screen.handleBar()->isVisibleTo(&screen), compact);
        // The handle bar and its sheet belong to the compact layout, so the wide rows are done
        // here.
        if (!compact) return;
        QCOMPARE(d::labelText(&screen, "financeResumoAlcaItens"), QStringLiteral("4 itens"));
        test::grabToPng(&screen, QStringLiteral("finance_resumo_719_light"));
        // A click opens the sheet; Esc shuts it; an upward drag opens it again.
        QTest::mouseClick(screen.handleBar(), Qt::LeftButton);
        // The sheet is there as soon as the click returns; closing it, on the other hand, has to
        // be waited for below.
        QVERIFY(screen.compositionSheet());
        QVERIFY(d::showsText(screen.compositionSheet(), QStringLiteral("Composição do mês")));
        QVERIFY(d::showsText(screen.compositionSheet(), QStringLiteral("Composição das receitas")));
        // 768 * 0.92 = 706.56, cut to 706 by the conversion to int; a rounded 707 would fail.
        QCOMPARE(screen.compositionSheet()->sheet()->height(), int(768 * 0.92));
        test::grabToPng(&screen, QStringLiteral("finance_resumo_sheet_719_light"));
        QTest::keyClick(screen.compositionSheet()->content(), Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return !screen.compositionSheet(); }));
        d::dragUp(screen.handleBar());
        QVERIFY(screen.compositionSheet());
    }
};

// The performance tab, and both tabs inside the finance area.
class PerformanceScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // This class needs its own cleanup, since QtTest runs the one of the class under test; the
    // end-to-end test below sets the picker hook.
    void cleanup() {
        setDatePickerAnswerForTests({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    void performanceListSearchAndSort() {
        namespace d = finance_resumo_screens_test_detail;
        d::Harness h;
        PerformanceScreen screen(*h.fx.dataSource);
        screen.resize(1366, 768);
        screen.show();
        // A request must have been seen before the flag is trusted, because carregando can be
        // false before the load starts.
        QVERIFY(test::waitFor([&] {
            return !h.fx.server.requestsTo("GET", "/api/finance/performance").isEmpty() &&
                   !screen.controller().state().carregando;
        }));
        QCOMPARE(screen.page(), 2);
        QVERIFY(d::showsText(&screen, QStringLiteral("Desempenho Estratégico")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Valor total do estoque")));
        // 18.456 is rounded to two decimals, not cut, which would give 18,45%.
        QVERIFY(d::showsText(&screen, QStringLiteral("18,46%")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Materiais com estoque: 3")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Com custo: 2  |  Válido: 2  |  Baixo suspeito: 0")));
        QVERIFY(d::showsText(&screen, QStringLiteral("Detalhe por material")));
        // The default order: largest margin first (the material without cost reads 0).
        QCOMPARE(
            screen.visibleRowTitles(),
            (QStringList{QStringLiteral("Cobre mel"), QStringLiteral("Papelão"), QStringLiteral("Latão")}));
        QCOMPARE(screen.sortBox()->currentText(), QStringLiteral("Margem: maior → menor"));
        // The catalogue code of Latão.
        QTest::keyClicks(screen.searchField(), QStringLiteral(" lt-7"));
        QCOMPARE(screen.visibleRowTitles(), (QStringList{QStringLiteral("Latão")}));
        // Cleared first, because keyClicks adds to what the field already holds.
        screen.searchField()->clear();
        QTest::keyClicks(screen.searchField(), QStringLiteral("zinco"));
        QVERIFY(d::showsText(&screen, QStringLiteral("Nenhum material encontrado para a busca atual.")));
        screen.searchField()->clear();
        // Sorting from the keyboard: "Qtd: menor → maior" is the second order.
        screen.sortBox()->setFocus();
        // One step up from the default order, so the default is third in the box. The keyboard
        // alone must apply the order, with no click or Enter.
        QTest::keyClick(screen.sortBox(), Qt::Key_Up);
        QCOMPARE(screen.sortBox()->currentText(), QStringLiteral("Qtd: menor → maior"));
        QCOMPARE(screen.controller().state().ordenacao, PerformanceOrdenacao::quantidadeMenorMaior);
        // Stock of -3, 5 and 80 in rising order; a negative quantity sorts as it is and is not
        // raised to zero.
        QCOMPARE(screen.visibleRowTitles(), (QStringList{QStringLiteral("Papelão"), QStringLiteral("Latão"),
                                                         QStringLiteral("Cobre mel")}));
        const QStringList noIcon = test::emptyIcons(&screen);
        QVERIFY2(noIcon.isEmpty(), qPrintable(noIcon.join(QLatin1Char('\n'))));
        test::grabToPng(&screen, QStringLiteral("finance_desempenho_1366_light"));
        // F5 reloads.
        QTest::keyClick(screen.searchField(), Qt::Key_F5);
        QVERIFY(test::waitFor([&] {
            return h.fx.server.requestsTo("GET", "/api/finance/performance").size() == 2 &&
                   !screen.controller().state().carregando;
        }));
        // A reload fetches the materials again but keeps the chosen order.
        QCOMPARE(screen.controller().state().ordenacao, PerformanceOrdenacao::quantidadeMenorMaior);
    }

    void performanceWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("720") << 720 << false;
        QTest::newRow("719") << 719 << true;
    }
    void performanceWidths() {
        namespace d = finance_resumo_screens_test_detail;
        QFETCH(int, width);
        QFETCH(bool, compact);
        d::Harness h;
        PerformanceScreen screen(*h.fx.dataSource);
        screen.resize(width, 768);
        screen.show();
        QVERIFY(test::waitFor([&] {
            return !h.fx.server.requestsTo("GET", "/api/finance/performance").isEmpty() &&
                   !screen.controller().state().carregando;
        }));
        QCOMPARE(screen.compactLayout(), compact);
        QCOMPARE(screen.page(), compact ? 3 : 2);
        // Expected for both rows: the cards are stacked on either side of the compact limit, so
        // 720 changes the page but not their arrangement.
        QVERIFY(screen.cardsStacked());
        auto* first = test::findShownByName<QWidget>(&screen, QStringLiteral("financePerformanceCard1"));
        auto* second = test::findShownByName<QWidget>(&screen, QStringLiteral("financePerformanceCard2"));
        QVERIFY(second->mapTo(&screen, QPoint()).y() > first->mapTo(&screen, QPoint()).y());
        // The card height does not depend on the width.
        QCOMPARE(first->height(), 96);
        if (!compact) return;
        QCOMPARE(screen.handleBadge()->text(), QStringLiteral("3 materiais"));
        test::grabToPng(&screen, QStringLiteral("finance_desempenho_719_light"));
        d::dragUp(screen.handleBar());
        QVERIFY(screen.materialsSheet());
        // In the compact layout the rows are read from the open sheet; the three materials of the
        // answer must be in it.
        QCOMPARE(screen.visibleRowTitles().size(), 3);
        test::grabToPng(&screen, QStringLiteral("finance_desempenho_sheet_719_light"));
        // Closed from code here; a click then has to open it again, which shows that the first
        // sheet left nothing behind that blocks a second.
        screen.materialsSheet()->dismiss();
        QVERIFY(test::waitFor([&] { return !screen.materialsSheet(); }));
        QTest::mouseClick(screen.handleBar(), Qt::LeftButton);
        QVERIFY(screen.materialsSheet());
    }

    void theFinanceAreaEndToEnd() {
        namespace d = finance_resumo_screens_test_detail;
        d::Harness h;
        SalesLocalDataSource* ds = h.fx.dataSource.get();
        FinanceTabsScreen::Services services;
        services.dataSource = ds;
        // The area gets functions and not finished screens, so a screen and its first requests
        // come into being when its tab is opened. They hold the bare pointer ds, so the harness
        // has to outlive the area.
        services.resumo = [ds]() -> QWidget* { return new FinanceResumoScreen(*ds); };
        services.desempenho = [ds]() -> QWidget* { return new PerformanceScreen(*ds); };
        FinanceTabsScreen area(services);
        area.resize(1366, 768);
        area.show();
        // The "Hoje" dashboard reads the snapshot once of its own; the summary's reads come on top.
        const int dashboardReads = 1;
        // The other two tabs are built when first shown.
        QVERIFY(!area.tab(1) && !area.tab(2));
        // Clicks the middle of the tab as the bar lays it out, so the real tab change is tested
        // and not a call that sets the index.
        QTest::mouseClick(area.tabBar(), Qt::LeftButton, Qt::NoModifier, area.tabBar()->tabRect(1).center());
        auto* resumo = qobject_cast<FinanceResumoScreen*>(area.tab(1));
        QVERIFY(resumo && resumo->isVisible());
        QVERIFY(!area.tab(2));
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() - dashboardReads == 1 && !resumo->controller().state().carregando; }));
        QTest::mouseClick(resumo->monthSelector()->previousButton(), Qt::LeftButton);
        QTest::mouseClick(resumo->monthSelector()->previousButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() - dashboardReads == 3 && !resumo->controller().state().carregando; }));
        // A day in the previous year; the month before it, November, must also be taken from 2025.
        setDatePickerAnswerForTests(
            [](QDate, QDate, QDate) -> std::optional<QDate> { return QDate(2025, 12, 5); });
        QTest::mouseClick(resumo->monthSelector()->pickArea(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() - dashboardReads == 4 && !resumo->controller().state().carregando; }));
        QVERIFY(d::showsText(resumo, QStringLiteral("Dezembro 2025")));
        QCOMPARE(d::labelText(resumo, "financeResumoRodape"), QStringLiteral("Comparado a novembro"));
        QVERIFY(d::showsText(resumo, QStringLiteral("Volume de compras")));
        const auto last = h.fx.server.requestsTo("GET", "/api/orders/applied-summary");
        QStringList starts;
        // A load asks for two months, the shown one and the one before, so the last two requests
        // belong to December. Their order of arrival is not fixed, hence the sort before the
        // comparison.
        for (int i = int(last.size()) - 2; i < int(last.size()); ++i)
            starts << last.at(i).query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded);
        starts.sort();
        QCOMPARE(starts,
                 (QStringList{QStringLiteral("2025-11-01 00:00:00"), QStringLiteral("2025-12-01 00:00:00")}));

        QTest::mouseClick(area.tabBar(), Qt::LeftButton, Qt::NoModifier, area.tabBar()->tabRect(2).center());
        auto* desempenho = qobject_cast<PerformanceScreen*>(area.tab(2));
        QVERIFY(desempenho);
        // Waiting for materials as well as for the flag avoids going on before the first load has
        // begun.
        QVERIFY(test::waitFor([&] {
            return !desempenho->controller().state().carregando &&
                   !desempenho->controller().state().materiais.isEmpty();
        }));
        QTest::keyClicks(desempenho->searchField(), QStringLiteral("LT-77"));
        QCOMPARE(desempenho->visibleRowTitles(), (QStringList{QStringLiteral("Latão")}));
        desempenho->searchField()->clear();
        const int index = desempenho->sortBox()->findText(QStringLiteral("Qtd: menor → maior"));
        desempenho->sortBox()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which QComboBox keeps for choices made by the
        // user. It is emitted by hand so that the screen sees a choice.
        Q_EMIT desempenho->sortBox()->activated(index);
        QCOMPARE(desempenho->visibleRowTitles().first(), QStringLiteral("Papelão"));
    }

    void screenshotsInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshotsInBothLooks() {
        namespace d = finance_resumo_screens_test_detail;
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        // The theme is applied before the screens are built, so they take their colours from it
        // from the start.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        FinanceResumoScreen resumo(*h.fx.dataSource);
        resumo.resize(1366, 768);
        resumo.show();
        PerformanceScreen desempenho(*h.fx.dataSource);
        desempenho.resize(1366, 768);
        desempenho.show();
        // One harness serves both screens, so the wait covers both loads; the single snapshot read
        // comes from the summary.
        QVERIFY(test::waitFor([&] {
            return h.snapshots() == 1 && !resumo.controller().state().carregando &&
                   !desempenho.controller().state().carregando &&
                   !desempenho.controller().state().materiais.isEmpty();
        }));
        // The gradient cards keep their fixed white texts; the panels must read in both looks.
        const QStringList resumoFaults = test::lowContrastTexts(
            test::findShownByName<QWidget>(&resumo, QStringLiteral("financeResumoListaComposicao")), 3.0);
        QVERIFY2(resumoFaults.isEmpty(), qPrintable(resumoFaults.join(QLatin1Char('\n'))));
        QStringList desempenhoFaults = test::lowContrastTexts(
            test::findShownByName<QWidget>(&desempenho, QStringLiteral("financePerformanceResumo")), 3.0);
        // Added to the same list, so one failure names the poorly readable texts of both panels at
        // once.
        desempenhoFaults << test::lowContrastTexts(
            test::findShownByName<QWidget>(&desempenho, QStringLiteral("financePerformanceBarra")), 3.0);
        QVERIFY2(desempenhoFaults.isEmpty(), qPrintable(desempenhoFaults.join(QLatin1Char('\n'))));
        const QString tag = dark ? QStringLiteral("dark") : QStringLiteral("light");
        test::grabToPng(&resumo, QStringLiteral("finance_resumo_look_") + tag);
        test::grabToPng(&desempenho, QStringLiteral("finance_desempenho_look_") + tag);
    }
};

// Both classes are registered separately, and the one moc file included below carries the
// meta-object code of the two.
VK_TEST_CLASS(FinanceResumoScreensTest)
VK_TEST_CLASS(PerformanceScreensTest)
#include "test_finance_resumo_screens.moc"
