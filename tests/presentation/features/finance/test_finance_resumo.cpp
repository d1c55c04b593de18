/*
 * Tests the monthly finance summary on two levels. The first tests call plain functions for month
 * windows, labels, differences, composition rows and card looks, with today's date passed in where
 * it matters. The later ones drive the controller through a harness with a fixed clock, a
 * signed-in data source and a test server. They place the server's answers first, then start a
 * load and wait for it, and then read the controller's state and the requests the server recorded.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/finance/controller/finance_resumo_controller.h"
#include "presentation/features/finance/finance_resumo_test_server.h"
#include "presentation/features/finance/utils/finance_resumo.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

#include <memory>

using namespace vk;

namespace finance_resumo_test_detail {

// The time defaults to midnight, so a call with a date alone gives the start of that day, as the
// window starts below need.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Members are built in the order they are declared and destroyed in reverse. The clock is
// therefore set before anything can read the time, and the controller goes first at the end, while
// the data source it works on still exists.
struct Harness {
    explicit Harness(QDateTime now = at(2026, 3, 15, 10)) : clock(now) {
        fx.signIn();
        server.install(fx.server);
        // Created last, once the session is signed in and the routes are installed. Creating it
        // sends no snapshot request; the navigation test relies on that when it counts them.
        controller = std::make_unique<FinanceResumoController>(*fx.dataSource);
    }
    const FinanceResumoState& state() const { return controller->state(); }
    // For loads started by a navigation call, which gives the test nothing to await. It polls the
    // loading flag until the current load has ended.
    void waitIdle() {
        QVERIFY(test::waitFor([this] { return !state().carregando; }));
    }
    // The recorded GETs for one path. Tests count them to tell whether an action started a load,
    // and read the date windows from their queries.
    QList<test::RecordedRequest> requests(const char* path) const {
        return fx.server.requestsTo(QStringLiteral("GET"), QString::fromLatin1(path));
    }

    test::FakeClock clock;
    test::DataSourceFixture fx;
    test::FinanceResumoTestServer server;
    std::unique_ptr<FinanceResumoController> controller;
};

// Decodes the value in full, so a date and time compares as "2026-03-01 00:00:00" without percent
// escapes for the blank and the colons.
QString q(const test::RecordedRequest& r, const char* key) {
    return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

}  // namespace finance_resumo_test_detail

class FinanceResumoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // mes is the first day of the month shown and hoje is today. A current month is compared up to
    // today with the previous month up to the same day, or to its last day if it is shorter. A
    // past month is compared whole with the whole month before it.
    void monthWindows_data() {
        namespace d = finance_resumo_test_detail;
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDateTime>("fimMes");
        QTest::addColumn<QDateTime>("inicioAnterior");
        QTest::addColumn<QDateTime>("fimAtual");
        QTest::addColumn<QDateTime>("fimAnterior");
        QTest::addColumn<bool>("atual");
        // February has no day 31, so the earlier window stops at the 28th instead of spilling into
        // March.
        QTest::newRow("31 March, February of 28 days")
            << QDate(2025, 3, 1) << QDate(2025, 3, 31) << d::at(2025, 3, 31, 23, 59, 59) << d::at(2025, 2, 1)
            << d::at(2025, 3, 31, 23, 59, 59) << d::at(2025, 2, 28, 23, 59, 59) << true;
        QTest::newRow("31 March of a leap year")
            << QDate(2024, 3, 1) << QDate(2024, 3, 31) << d::at(2024, 3, 31, 23, 59, 59) << d::at(2024, 2, 1)
            << d::at(2024, 3, 31, 23, 59, 59) << d::at(2024, 2, 29, 23, 59, 59) << true;
        QTest::newRow("31 May against 30 April")
            << QDate(2025, 5, 1) << QDate(2025, 5, 31) << d::at(2025, 5, 31, 23, 59, 59) << d::at(2025, 4, 1)
            << d::at(2025, 5, 31, 23, 59, 59) << d::at(2025, 4, 30, 23, 59, 59) << true;
        // Both months have 31 days, so nothing is shortened here, unlike the rows above.
        QTest::newRow("31 August against 31 July")
            << QDate(2025, 8, 1) << QDate(2025, 8, 31) << d::at(2025, 8, 31, 23, 59, 59) << d::at(2025, 7, 1)
            << d::at(2025, 8, 31, 23, 59, 59) << d::at(2025, 7, 31, 23, 59, 59) << true;
        // The month itself still ends on 30 June; the comparison alone is cut to the first day on
        // both sides.
        QTest::newRow("the 1st: that day only against the 1st")
            << QDate(2025, 6, 1) << QDate(2025, 6, 1) << d::at(2025, 6, 30, 23, 59, 59) << d::at(2025, 5, 1)
            << d::at(2025, 6, 1, 23, 59, 59) << d::at(2025, 5, 1, 23, 59, 59) << true;
        // The month before January lies in the previous year, and day 20 is kept.
        QTest::newRow("January against December")
            << QDate(2026, 1, 1) << QDate(2026, 1, 20) << d::at(2026, 1, 31, 23, 59, 59) << d::at(2025, 12, 1)
            << d::at(2026, 1, 20, 23, 59, 59) << d::at(2025, 12, 20, 23, 59, 59) << true;
        // Today's day, the 10th, must have no influence once the month is over.
        QTest::newRow("a past month whole against whole")
            << QDate(2025, 3, 1) << QDate(2026, 1, 10) << d::at(2025, 3, 31, 23, 59, 59) << d::at(2025, 2, 1)
            << d::at(2025, 3, 31, 23, 59, 59) << d::at(2025, 2, 28, 23, 59, 59) << false;
        QTest::newRow("a past January")
            << QDate(2025, 1, 1) << QDate(2026, 1, 10) << d::at(2025, 1, 31, 23, 59, 59) << d::at(2024, 12, 1)
            << d::at(2025, 1, 31, 23, 59, 59) << d::at(2024, 12, 31, 23, 59, 59) << false;
    }
    void monthWindows() {
        QFETCH(QDate, mes);
        QFETCH(QDate, hoje);
        QFETCH(QDateTime, fimMes);
        QFETCH(QDateTime, inicioAnterior);
        QFETCH(QDateTime, fimAtual);
        QFETCH(QDateTime, fimAnterior);
        QFETCH(bool, atual);
        // The start needs no column of its own, as it is midnight on the first day in every row.
        QCOMPARE(inicioMesResumo(mes), QDateTime(mes, QTime(0, 0)));
        QCOMPARE(fimMesResumo(mes), fimMes);
        QCOMPARE(inicioMesAnteriorResumo(mes), inicioAnterior);
        QCOMPARE(fimMesComparativoAtual(mes, hoje), fimAtual);
        QCOMPARE(fimMesComparativoAnterior(mes, hoje), fimAnterior);
        QCOMPARE(ehMesAtualResumo(mes, hoje), atual);
        // These two answer the same question and must agree: the button is enabled exactly when
        // there is a next month to go to, which is when the month shown is not the current one.
        QCOMPARE(proximoMesHabilitadoResumo(mes, hoje), !atual);
        QCOMPARE(proximoMesResumo(mes, hoje).has_value(), !atual);
    }

    void labelsAndFooter() {
        // The heading has a capital and the year. The name of the month before, used inside
        // sentences, is lower case without a year, and for January it wraps round to December.
        QCOMPARE(rotuloMesResumo(QDate(2025, 3, 1)), QStringLiteral("Março 2025"));
        QCOMPARE(rotuloMesResumo(QDate(2026, 1, 1)), QStringLiteral("Janeiro 2026"));
        QCOMPARE(nomeMesAnteriorResumo(QDate(2026, 1, 1)), QStringLiteral("dezembro"));
        // Today falls in the month shown, so the footer names the day. In the next check today is
        // in August, so March is over and the text speaks of the whole month.
        QCOMPARE(rodapeComparativoResumo(QDate(2025, 3, 1), QDate(2025, 3, 7)),
                 QStringLiteral("Até dia 7, vs mesmo período de fevereiro"));
        QCOMPARE(rodapeComparativoResumo(QDate(2025, 3, 1), QDate(2025, 8, 7)),
                 QStringLiteral("Comparado a fevereiro"));
        // December leads to January of the following year.
        QCOMPARE(proximoMesResumo(QDate(2025, 12, 1), QDate(2026, 2, 3)), std::optional(QDate(2026, 1, 1)));
    }

    // A previous value of 0 cannot be divided by, so it has texts of its own, one for both at zero
    // and one for a lone new value. Otherwise the change is rounded to one decimal, and the words
    // carry the sign.
    void percentText_data() {
        QTest::addColumn<double>("atual");
        QTest::addColumn<double>("anterior");
        QTest::addColumn<QString>("texto");
        QTest::newRow("both 0") << 0.0 << 0.0 << QStringLiteral("sem variação");
        QTest::newRow("no base") << 12.5 << 0.0 << QStringLiteral("sem base anterior");
        // 0.04 rounds to 0.0 and is worded as equal, while 0.06 further down rounds to 0.1 and
        // counts as more. Without this, the text would claim "0,0% a mais".
        QTest::newRow("0.04 %") << 100.04 << 100.0 << QStringLiteral("0% (igual)");
        QTest::newRow("-0.04 %") << 99.96 << 100.0 << QStringLiteral("0% (igual)");
        QTest::newRow("0.06 %") << 100.06 << 100.0 << QStringLiteral("0,1% a mais");
        QTest::newRow("equal") << 50.0 << 50.0 << QStringLiteral("0% (igual)");
        QTest::newRow("12.5 % more") << 112.5 << 100.0 << QStringLiteral("12,5% a mais");
        // (87.46 - 100) / 100 is -12.54 %, shown as 12,5 without a minus because "a menos" says
        // it.
        QTest::newRow("-12.54 %") << 87.46 << 100.0 << QStringLiteral("12,5% a menos");
        QTest::newRow("to nothing") << 0.0 << 80.0 << QStringLiteral("100,0% a menos");
    }
    void percentText() {
        QFETCH(double, atual);
        QFETCH(double, anterior);
        QFETCH(QString, texto);
        QCOMPARE(formatarPercentualVariacaoResumo(atual, anterior), texto);
    }

    void weightDifference_data() {
        QTest::addColumn<double>("atual");
        QTest::addColumn<double>("anterior");
        QTest::addColumn<QString>("texto");
        QTest::newRow("same") << 10.0 << 10.0 << QStringLiteral("0 kg de diferença no peso");
        // A gap this small counts as equal.
        QTest::newRow("0.00005 kg") << 10.00005 << 10.0 << QStringLiteral("0 kg de diferença no peso");
        // Past the tolerance, so the wording changes to "a mais", yet with three decimals the
        // amount still prints as 0. The tolerance thus lies between 0.00005 and 0.0002 kg.
        QTest::newRow("0.0002 kg") << 10.0002 << 10.0 << QStringLiteral("0 kg a mais comprado");
        QTest::newRow("0.002 kg") << 10.0 << 10.002 << QStringLiteral("0,002 kg a menos comprado");
        // 1334.5 - 100 = 1234.5, grouped, with a decimal comma and no padding zeros.
        QTest::newRow("1234.5 kg more") << 1334.5 << 100.0 << QStringLiteral("1.234,5 kg a mais comprado");
    }
    void weightDifference() {
        QFETCH(double, atual);
        QFETCH(double, anterior);
        QFETCH(QString, texto);
        QCOMPARE(formatarDiferencaPesoCompradoResumo(atual, anterior), texto);
    }

    void valueDifference_data() {
        QTest::addColumn<double>("atual");
        QTest::addColumn<double>("anterior");
        QTest::addColumn<QString>("texto");
        QTest::newRow("same") << 10.0 << 10.0 << QStringLiteral("R$ 0 de diferença aplicado");
        QTest::newRow("R$ 0,005") << 10.005 << 10.0 << QStringLiteral("R$ 0 de diferença aplicado");
        // 0.0085 would round to 0,01, but it still counts as equal, so the test for equality works
        // on the raw difference and not on the rounded one.
        QTest::newRow("R$ 0,0085") << 10.0 << 10.0085 << QStringLiteral("R$ 0 de diferença aplicado");
        // In doubles, 10.01 - 10 comes out slightly below 0.01, so a strict limit of exactly 0.01
        // would wrongly report no difference here.
        QTest::newRow("R$ 0,01") << 10.01 << 10.0 << QStringLiteral("R$ 0,01 a mais aplicado");
        QTest::newRow("350 less") << 650.0 << 1000.0 << QStringLiteral("R$ 350,00 a menos aplicado");
        QTest::newRow("grouped") << 12345.6 << 0.0 << QStringLiteral("R$ 12.345,60 a mais aplicado");
    }
    void valueDifference() {
        QFETCH(double, atual);
        QFETCH(double, anterior);
        QFETCH(QString, texto);
        QCOMPARE(formatarDiferencaValorAplicadoResumo(atual, anterior), texto);
    }

    // Columns hold the raw bodies of the two answers, the quantities and the summary, and the
    // weight and value expected from them. Numbers may come as JSON numbers or as texts.
    void readsTheComparisonAnswers_data() {
        QTest::addColumn<QByteArray>("quantidades");
        QTest::addColumn<QByteArray>("resumo");
        QTest::addColumn<double>("peso");
        QTest::addColumn<double>("valor");
        QTest::newRow("numbers") << QByteArray(R"({"totalWeight": 1500.5})")
                                 << QByteArray(R"({"total_compras": 320})") << 1500.5 << 320.0;
        // A null total_compras is treated like an absent one, and total_geral steps in. The next
        // row covers the absent key.
        QTest::newRow("total_compras null")
            << QByteArray(R"({"totalWeight": 1})")
            << QByteArray(R"({"total_compras": null, "total_geral": 99.5})") << 1.0 << 99.5;
        QTest::newRow("total_compras absent")
            << QByteArray(R"({"totalWeight": 1})") << QByteArray(R"({"total_geral": "12,5"})") << 1.0 << 12.5;
        // Blanks around the number are ignored and the comma is the decimal sign, so " 10,25 "
        // reads as 10.25.
        QTest::newRow("texts with commas") << QByteArray(R"({"totalWeight": " 10,25 "})")
                                           << QByteArray(R"({"total_compras": "7,5"})") << 10.25 << 7.5;
        // Text that is no number, and a value of the wrong type, both count as 0 instead of
        // failing the load.
        QTest::newRow("unreadable") << QByteArray(R"({"totalWeight": "abc"})")
                                    << QByteArray(R"({"total_compras": true})") << 0.0 << 0.0;
        // With both signs present, the point groups thousands and the comma marks decimals, giving
        // 1234.5. The empty object yields a value of 0.
        QTest::newRow("grouped text")
            << QByteArray(R"({"totalWeight": "1.234,5"})") << QByteArray(R"({})") << 1234.5 << 0.0;
    }
    void readsTheComparisonAnswers() {
        QFETCH(QByteArray, quantidades);
        QFETCH(QByteArray, resumo);
        QFETCH(double, peso);
        QFETCH(double, valor);
        const ResumoComprasPeriodo p =
            lerComprasPeriodo(JsonObject::parse(quantidades), JsonObject::parse(resumo));
        QCOMPARE(p.pesoComprado, peso);
        QCOMPARE(p.valorAplicado, valor);
    }

    // The snapshot is filled step by step, so each check builds on the fields set before it and
    // the order of the lines matters.
    void compositionsAndStandIns() {
        FinanceSnapshot s;
        s.totalExpenses = 100;
        QCOMPARE(composicaoDespesasResumo(s), (FinanceAmounts{{QStringLiteral("Despesas gerais"), 100}}));
        QCOMPARE(composicaoReceitasResumo(s), FinanceAmounts{});
        s.totalRevenue = 40;
        QCOMPARE(composicaoReceitasResumo(s), (FinanceAmounts{{QStringLiteral("Vendas"), 40}}));
        s.expenseBreakdown = {{QStringLiteral("Compras"), 0}};
        QCOMPARE(composicaoDespesasResumo(s), s.expenseBreakdown);
        s.revenueBreakdown = {{QStringLiteral("Vendas sucata"), 40}};
        QCOMPARE(composicaoReceitasResumo(s), s.revenueBreakdown);

        // "Despesas gerais" alone fills its bar.
        const auto gerais = linhasComposicaoResumo({{QStringLiteral("Despesas gerais"), 100}}, 100);
        QCOMPARE(gerais.size(), 1);
        QCOMPARE(gerais.first().percentual, QStringLiteral("100,0%"));
        QCOMPARE(gerais.first().fracao, 1.0);
        // By amount, zero entries dropped, shares clamped to the bar.
        const auto rows = linhasComposicaoResumo({{QStringLiteral("A"), 10},
                                                  {QStringLiteral("B"), 0},
                                                  {QStringLiteral("C"), 453},
                                                  {QStringLiteral("D"), 537}},
                                                 1000);
        // B is dropped, and the others come out as D 537, C 453, A 10. C's share is 453 / 1000 =
        // 45,3%.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).categoria, QStringLiteral("D"));
        QCOMPARE(rows.at(1).percentual, QStringLiteral("45,3%"));
        QCOMPARE(rows.at(2).categoria, QStringLiteral("A"));
        const auto over = linhasComposicaoResumo({{QStringLiteral("X"), 150}}, 100);
        // 150 of 100 would be 1.5 times the bar, so the fraction is held at 1.
        QCOMPARE(over.first().fracao, 1.0);
        // A header of 0 with entries above 0: each entry is its own base.
        const auto noBase = linhasComposicaoResumo({{QStringLiteral("X"), 5}, {QStringLiteral("Y"), 7}}, 0);
        // Dividing by the header of 0 is avoided by measuring each entry against itself, so 7 and
        // 5 both read 100,0%.
        QCOMPARE(noBase.at(0).percentual, QStringLiteral("100,0%"));
        QCOMPARE(noBase.at(1).percentual, QStringLiteral("100,0%"));
        QVERIFY(linhasComposicaoResumo({}, 0).isEmpty());

        // Without a count there is no subtitle, expressed as an empty optional rather than as "0
        // compra(s)".
        QCOMPARE(subtituloDespesasResumo(0), std::optional<QString>());
        QCOMPARE(subtituloDespesasResumo(2), std::optional(QStringLiteral("2 compra(s) no período")));
        QCOMPARE(subtituloReceitasResumo(3, 0), std::optional(QStringLiteral("3 sucata")));
        // The part about recovered items is joined on only when there are some.
        QCOMPARE(subtituloReceitasResumo(3, 2), std::optional(QStringLiteral("3 sucata · 2 recuperados")));
        QCOMPARE(subtituloReceitasResumo(0, 0), std::optional<QString>());
        // The entry with amount 0 is counted as well, unlike in the rows above, where it is
        // dropped.
        QCOMPARE(contagemItensComposicaoResumo({{QStringLiteral("A"), 0}}, {{QStringLiteral("B"), 1}}),
                 QStringLiteral("2 itens"));
        QCOMPARE(contagemItensComposicaoResumo({}, {}), QString());
    }

    void resultCardLooks_data() {
        QTest::addColumn<double>("receitas");
        QTest::addColumn<double>("despesas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QColor>("primeira");
        // Breaking even takes the look of a profit; the warning look needs a result below zero.
        QTest::newRow("equal: green") << 100.0 << 100.0 << QStringLiteral("R$ 0,00")
                                      << QStringLiteral("savings_outlined") << QColor::fromRgba(0xFF43E97B);
        QTest::newRow("profit") << 300.0 << 100.0 << QStringLiteral("R$ 200,00")
                                << QStringLiteral("savings_outlined") << QColor::fromRgba(0xFF43E97B);
        // 100 - 250.5 = -150.5, with the minus placed before the currency sign.
        QTest::newRow("loss: red") << 100.0 << 250.5 << QStringLiteral("-R$ 150,50")
                                   << QStringLiteral("warning_amber") << QColor::fromRgba(0xFFFF5858);
    }
    void resultCardLooks() {
        QFETCH(double, receitas);
        QFETCH(double, despesas);
        QFETCH(QString, valor);
        QFETCH(QString, icone);
        QFETCH(QColor, primeira);
        FinanceSnapshot s;
        s.totalRevenue = receitas;
        s.totalExpenses = despesas;
        const QList<ResumoCardLook> cards = cartoesTotaisResumo(s);
        // The cards are read by position, so their order of revenue, expenses and result is part
        // of what is tested.
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0).titulo, QStringLiteral("Total receitas"));
        QCOMPARE(cards.at(1).titulo, QStringLiteral("Total despesas"));
        QCOMPARE(cards.at(2).titulo, QStringLiteral("Resultado"));
        QCOMPARE(cards.at(2).subtitulo, QStringLiteral("Receitas − despesas"));
        QCOMPARE(cards.at(2).valor, valor);
        QCOMPARE(cards.at(2).icone, icone);
        QCOMPARE(cards.at(2).gradiente.first(), primeira);
    }

    void trendMark() {
        // A side of zero or less leaves no room to draw, so there is no geometry at all and the
        // painter must be ready for an empty result.
        QVERIFY(!trendMarkGeometry(true, QSizeF(0, 22)));
        QVERIFY(!trendMarkGeometry(false, QSizeF(36, 0)));
        QVERIFY(!trendMarkGeometry(true, QSizeF(-1, -1)));
        const auto up = trendMarkGeometry(true, QSizeF(36, 22));
        QVERIFY(up);
        QCOMPARE(up->linha.size(), 4);
        // The line is inset by 1.5 on each side, which leaves 22 - 3 = 19 of the height. It starts
        // 0.78 of the way down, at 14.82 + 1.5 = 16.32.
        QCOMPARE(up->linha.first(), QPointF(1.5, 0.78 * 19 + 1.5));
        QCOMPARE(up->ponta.size(), 3);
        // The arrow head begins exactly where the line ends, so the two join without a gap.
        QCOMPARE(up->ponta.first(), up->linha.last());
        // Rising ends higher on screen than it starts; falling lower.
        QVERIFY(up->linha.last().y() < up->linha.first().y());
        const auto down = trendMarkGeometry(false, QSizeF(36, 22));
        QVERIFY(down->linha.last().y() > down->linha.first().y());
        QCOMPARE(trendMarkColor(true), QColor::fromRgba(0xFF7DDBFF));
        QCOMPARE(trendMarkColor(false), QColor::fromRgba(0xFFFFB4A8));
    }

    // Follows one load from the server's answers to the state, then checks the date windows that
    // were asked for.
    void loadsTheMonthAndBothWindows() {
        namespace d = finance_resumo_test_detail;
        // On the 31st the current window spans all of March, and the earlier one has to stop on 28
        // February.
        d::Harness h(d::at(2026, 3, 31, 10));
        // Answers are filed under the date on which the requested window starts, so the two months
        // can differ.
        h.server.quantities.insert(QStringLiteral("2026-03-01"), R"({"totalWeight": 1500})");
        h.server.quantities.insert(QStringLiteral("2026-02-01"), R"({"totalWeight": "1000,5"})");
        h.server.summaries.insert(QStringLiteral("2026-03-01"),
                                  R"({"total_compras": null, "total_geral": 650})");
        h.server.summaries.insert(QStringLiteral("2026-02-01"), R"({"total_compras": 1000})");
        test::await(h.controller->carregarResumo());
        const FinanceResumoState& s = h.state();
        QVERIFY(!s.carregando);
        QVERIFY(!s.erro);
        QVERIFY(s.snapshot);
        // No snapshot was inserted in this test, so this amount and the composition below come
        // from the test server's default answer.
        QCOMPARE(s.snapshot->totalRevenue, 1500.0);
        // March's total_compras is null, so its 650 is taken from total_geral. February's weight
        // arrives as the text "1000,5".
        QCOMPARE(s.comprasAtual, std::optional(ResumoComprasPeriodo{1500, 650}));
        QCOMPARE(s.comprasAnterior, std::optional(ResumoComprasPeriodo{1000.5, 1000}));
        QCOMPARE(s.composicaoDespesas,
                 (FinanceAmounts{{QStringLiteral("Compras"), 800}, {QStringLiteral("Suprimentos"), 100}}));
        const auto snaps = h.requests("/api/finance/snapshot");
        // The snapshot is fetched for the month shown alone; the month before needs just the two
        // comparison requests.
        QCOMPARE(snaps.size(), 1);
        QCOMPARE(d::q(snaps.first(), "start"), QStringLiteral("2026-03-01 00:00:00"));
        QCOMPARE(d::q(snaps.first(), "end"), QStringLiteral("2026-03-31 23:59:59"));
        QCOMPARE(d::q(snaps.first(), "limit"), QStringLiteral("2000"));
        const auto summaries = h.requests("/api/orders/applied-summary");
        QCOMPARE(summaries.size(), 2);
        QStringList windows;
        for (const auto& r : h.requests("/api/orders/material-quantities")) {
            QCOMPARE(d::q(r, "status"), QStringLiteral("purchase"));
            QVERIFY(!r.query.hasQueryItem(QStringLiteral("usuario")));
            windows << d::q(r, "start") + QStringLiteral(" - ") + d::q(r, "end");
        }
        // Sorted first, so the check does not depend on which window was requested first.
        windows.sort();
        QCOMPARE(windows, (QStringList{QStringLiteral("2026-02-01 00:00:00 - 2026-02-28 23:59:59"),
                                       QStringLiteral("2026-03-01 00:00:00 - 2026-03-31 23:59:59")}));
    }

    void navigationStopsAtTheCurrentMonth() {
        namespace d = finance_resumo_test_detail;
        d::Harness h(d::at(2026, 1, 20, 9));
        QCOMPARE(h.state().mesRef, QDate(2026, 1, 1));
        QVERIFY(!h.controller->nextEnabled());
        // Already at the current month, so this call must change neither the month nor send a
        // request.
        h.controller->irProximoMesResumo();
        QCOMPARE(h.state().mesRef, QDate(2026, 1, 1));
        QCOMPARE(h.requests("/api/finance/snapshot").size(), 0);
        h.controller->irMesAnteriorResumo();
        QCOMPARE(h.state().mesRef, QDate(2025, 12, 1));
        QCOMPARE(h.controller->rotuloMes(), QStringLiteral("Dezembro 2025"));
        QVERIFY(h.controller->nextEnabled());
        // Back to November and forward again to December, while earlier loads may still be
        // running.
        h.controller->irMesAnteriorResumo();
        h.controller->irProximoMesResumo();
        QCOMPARE(h.state().mesRef, QDate(2025, 12, 1));
        h.controller->irMesAtualResumo();
        QCOMPARE(h.state().mesRef, QDate(2026, 1, 1));
        h.waitIdle();
        // Four of the five moves load: back, back, forward, and to the current month. The refused
        // one at the start adds nothing. Loads overtaken by a later move are counted too, since
        // their requests were sent.
        QCOMPARE(h.requests("/api/finance/snapshot").size(), 4);
    }

    void pickingAMonth() {
        namespace d = finance_resumo_test_detail;
        d::Harness h(d::at(2026, 3, 15, 9));
        QDate asked, first, last;
        // Stands in for the date dialog. It notes the dates it was offered and answers with a day
        // in the middle of a month.
        auto picker = [&](QDate initial, QDate from, QDate to) -> QCoro::Task<std::optional<QDate>> {
            asked = initial;
            first = from;
            last = to;
            co_return std::optional(QDate(2025, 11, 23));
        };
        test::await(h.controller->escolherMesResumo(picker));
        // The picker opens on the month shown. With the clock in 2026, the range runs from January
        // ten years earlier up to today, which rules out future days.
        QCOMPARE(asked, QDate(2026, 3, 1));
        QCOMPARE(first, QDate(2016, 1, 1));
        QCOMPARE(last, QDate(2026, 3, 15));
        // The chosen 23 November is brought back to the first of its month, the form mesRef has
        // throughout.
        QCOMPARE(h.state().mesRef, QDate(2025, 11, 1));
        QVERIFY(h.state().snapshot);
        // Remembered so that the cancelled choice below can be shown to start no load.
        const int loads = int(h.requests("/api/finance/snapshot").size());
        auto cancel = [](QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> {
            co_return std::nullopt;
        };
        test::await(h.controller->escolherMesResumo(cancel));
        QCOMPARE(h.state().mesRef, QDate(2025, 11, 1));
        QCOMPARE(int(h.requests("/api/finance/snapshot").size()), loads);
    }

    // Two loads overlap and their answers arrive in reverse order. The state must follow the month
    // shown, not whichever answer came last.
    void anEarlierMonthsLateAnswerChangesNothing() {
        namespace d = finance_resumo_test_detail;
        d::Harness h(d::at(2026, 3, 15, 9));
        h.server.snapshots.insert(QStringLiteral("2026-03-01"),
                                  R"({"totalRevenue": 111, "totalExpenses": 11})");
        h.server.snapshots.insert(QStringLiteral("2026-02-01"),
                                  R"({"totalRevenue": 222, "totalExpenses": 22})");
        // Keeps the snapshot answers back until the test releases them, which puts the order of
        // arrival in the test's hands.
        h.server.holdSnapshots = true;
        h.controller->recarregar();  // March
        // Waiting here makes March the first held request, at index 0, and February the second, at
        // index 1. The releases below depend on these positions.
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        h.controller->irMesAnteriorResumo();  // February
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 2; }));
        // February answers first, then March's late answer arrives.
        h.fx.server.releaseHeld(1);
        QVERIFY(test::waitFor([&] { return !h.state().carregando; }));
        // February is complete while March is still held, so the loading flag follows the newest
        // load.
        QCOMPARE(h.state().snapshot->totalRevenue, 222.0);
        h.fx.server.releaseHeld(0);
        // March's load goes on to value the stock, then ends.
        QVERIFY(test::waitFor([&] {
            // One stock request from each load, and no pending work left. Checking before March
            // has finished would prove nothing about its late answer.
            return h.fx.server.requestsTo("GET", "/api/materials").size() == 2 && PendingIo::count() == 0;
        }));
        // Gives continuations still queued in the event loop a chance to run, so a late overwrite
        // would show in the checks below.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        QCOMPARE(h.state().mesRef, QDate(2026, 2, 1));
        QCOMPARE(h.state().snapshot->totalRevenue, 222.0);
        QVERIFY(!h.state().carregando);
    }

    void aRebuiltSnapshotIsAnError() {
        namespace d = finance_resumo_test_detail;
        d::Harness h;
        h.server.snapshotStatus = 500;
        // In place before the load starts, so that it catches the line logged during it.
        test::LogCapture log;
        test::await(h.controller->carregarResumo());
        // The user sees a fixed sentence, while the details go to the log. No snapshot is kept, so
        // figures from a failed answer cannot pass for real ones.
        QCOMPARE(h.state().erro,
                 std::optional(QStringLiteral("Não foi possível carregar o resumo financeiro.")));
        QVERIFY(!h.state().carregando);
        QVERIFY(!h.state().snapshot);
        QVERIFY(log.contains(QStringLiteral("FinanceResumo: erro ao carregar: ")));
        // The retry clears the error once the server answers.
        h.server.snapshotStatus = 200;
        test::await(h.controller->carregarResumo());
        QVERIFY(!h.state().erro);
        QVERIFY(h.state().snapshot);
    }
};

VK_TEST_CLASS(FinanceResumoTest)
#include "test_finance_resumo.moc"
