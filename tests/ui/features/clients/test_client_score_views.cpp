/*
 * Builds the widgets of the client score screens directly from hand-filled structs, with no server
 * or controller, and checks their texts, colours, sizes and reactions to clicks and keys. Where a
 * rule has limits, a slot ending in _data supplies rows and Qt Test runs the slot of the same name
 * once per row, with QFETCH and QTEST reading the columns by name. Many rules are checked through
 * static functions that need no widget. Widgets whose width or visibility matters are shown and
 * waited for first, because layout and isVisible depend on that.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/widgets/client_credito_views.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/features/clients/widgets/client_score_views.h"
#include "presentation/features/clients/widgets/score_criteria_dialog.h"
#include "presentation/widgets/smooth_line_chart.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace client_score_views_test_detail {

// Points are passed on unchanged, even below zero or above the maximum, so that criterionBarClamps
// tests the card's own limits.
ClientScoreCriterion criterion(int points, int maxPoints) {
    ClientScoreCriterion c;
    c.title = QStringLiteral("Frequência");
    c.points = points;
    c.maxPoints = maxPoints;
    c.group = QStringLiteral("Parte por movimento");
    c.detail = QStringLiteral("Comprou 4 vezes");
    return c;
}

// The month is padded to two digits, so 5 gives "05/2026", the form the axis labels are compared
// with.
ClientEvolutionPeriod period(int month, double total, int settled) {
    ClientEvolutionPeriod p;
    p.label = QStringLiteral("%1/2026").arg(month, 2, 10, QLatin1Char('0'));
    p.totalPurchased = total;
    p.settledCredits = settled;
    return p;
}

// `status` and `quitou` are set independently, since the tiles use the flag for the result text
// and the status for the colour. The optional fields stay unset, which is why detailLines gives
// nothing for a new event.
CreditoEventoCliente evento(const QString& status, bool quitou) {
    CreditoEventoCliente e;
    e.eventoId = QStringLiteral("e1");
    e.fonte = QStringLiteral("MOTOR");
    e.tipoMovimento = QStringLiteral("ADIANTAMENTO");
    e.valor = 150;
    e.status = status;
    e.quitou = quitou;
    return e;
}

// A missing tile gives a marker text, so a comparison fails with a readable message where a null
// label would crash the run.
QString valueText(ClientScoreMetricGrid* grid, const QString& label) {
    QLabel* l = grid->valueLabel(label);
    return l ? l->text() : QStringLiteral("<ausente>");
}

}  // namespace client_score_views_test_detail

class ClientScoreViewsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Several expected colours are computed with the application's palette, so each test starts
    // from the same theme.
    void init() { applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light)); }

    void gridColumnsFollowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The two widths lie on either side of the change: one column up to 599, two from 600.
        QTest::newRow("599") << 599 << 1;
        QTest::newRow("600") << 600 << 2;
    }
    void gridColumnsFollowWidth() {
        QFETCH(int, width);
        ClientScoreMetricGrid grid(
            {{"A", "1", std::nullopt}, {"B", "2", std::nullopt}, {"C", "3", std::nullopt}});
        // The size is set before the window is shown, and the column count is read only once it is
        // exposed, when the resize has reached the grid.
        grid.resize(width, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTEST(grid.columns(), "columns");
    }

    void headerMetricsOrChips_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("days");
        // One figure is worded in two ways: short in the chips, long in the metrics. The text
        // found in figureTexts therefore also tells which of the two forms is in use.
        QTest::newRow("719: chips") << 719 << false << QStringLiteral("Tempo médio p/ pagar: 12 d");
        QTest::newRow("720: metrics") << 720 << true << QStringLiteral("Tempo médio para pagar: 12 dia(s)");
    }
    void headerMetricsOrChips() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ClientScoreExecutiveHeader::Data d;
        d.score = 812;
        d.classification = QStringLiteral("Bom pagador");
        d.classificationEmoji = QStringLiteral("🟢");
        d.reliability.level = ClientScoreReliabilityLevel::media;
        d.reliability.percentage = 64;
        d.reliability.text = QStringLiteral("histórico curto");
        d.limit = 1500;
        d.averagePayDays = 12;
        d.openAmount = 0;
        d.situationLabel = QStringLiteral("Sem crédito aberto");
        d.scoreColor = ClientConfidenceScoreTab::scoreColor(812, qApp->palette());
        ClientScoreExecutiveHeader header(d);
        header.resize(width, 260);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        // Exactly one of the two rows may be visible; both checks are needed to catch a header
        // that shows both or neither.
        QCOMPARE(header.isWide(), wide);
        QCOMPARE(header.metricsRow()->isVisible(), wide);
        QCOMPARE(header.chipsRow()->isVisible(), !wide);
        QFETCH(QString, days);
        QVERIFY2(header.figureTexts().contains(days), qPrintable(header.figureTexts().join(" | ")));
        QCOMPARE(header.titleLine()->text(), QStringLiteral("Nota do cliente: 812 de 1000"));
        // The emoji is never set in this test, so the expected text takes it from the same struct.
        // The word "Média" comes from the level, 64 from the percentage.
        QCOMPARE(header.reliabilityLine()->text(), QStringLiteral("Quão confiável é essa nota: ") +
                                                       d.reliability.emoji +
                                                       QStringLiteral(" Média (64%) — histórico curto"));
    }

    void scoreColours_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<QColor>("color");
        // Rows 900 and 899, and 500 and 499, sit on either side of a colour change. 899 and 800
        // share one colour, so 800 still belongs to the second band.
        QTest::newRow("900") << 900 << QColor(0x30, 0x3F, 0x9F);
        QTest::newRow("899") << 899 << QColor(0x38, 0x8E, 0x3C);
        QTest::newRow("800") << 800 << QColor(0x38, 0x8E, 0x3C);
        QTest::newRow("650") << 650 << QColor(0xFF, 0xA0, 0x00);
        QTest::newRow("500") << 500 << QColor(0xF5, 0x7C, 0x00);
        QTest::newRow("499") << 499 << QColor(0xD3, 0x2F, 0x2F);
    }
    void scoreColours() {
        QFETCH(int, score);
        QTEST(ClientConfidenceScoreTab::scoreColor(score, qApp->palette()), "color");
    }

    void creditSummaryTiles_data() {
        QTest::addColumn<bool>("serverModel");
        QTest::addColumn<double>("legacy");
        QTest::addColumn<double>("debt");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("days");
        // The three rows separate the two conditions for the legacy tile: a legacy limit without
        // the server model, both together, and the server model with a legacy limit of 0. Only the
        // second row may show the tile.
        QTest::newRow("local, nothing owed") << false << 300.0 << 0.0 << 0.0 << 0;
        QTest::newRow("server model with legacy, owing") << true << 300.0 << 120.0 << -120.0 << 3;
        QTest::newRow("server model, legacy 0") << true << 0.0 << 0.0 << 10.0 << 1;
    }
    void creditSummaryTiles() {
        QFETCH(bool, serverModel);
        QFETCH(double, legacy);
        QFETCH(double, debt);
        QFETCH(double, balance);
        QFETCH(int, days);
        ClientConfidenceScoreResult r;
        r.hasServerModel = serverModel;
        r.legacyLimit = legacy;
        r.executiveSummary.limit = 800;
        r.executiveSummary.currentDebt = debt;
        r.executiveSummary.balance = balance;
        r.executiveSummary.averageSettleDays = days;
        const QList<ClientScoreMetricItem> items = ClientConfidenceScoreTab::creditSummaryItems(r);
        QCOMPARE(items.first().label,
                 serverModel ? QStringLiteral("Limite (modelo v2)") : QStringLiteral("Limite sugerido"));
        QCOMPARE(items.first().color, std::optional<QColor>(QColor(0xFF, 0xA0, 0x00)));
        // Looks tiles up by label because the legacy tile comes and goes, which would shift
        // positions. nullopt means that there is no such tile.
        const auto find = [&](const QString& label) -> std::optional<ClientScoreMetricItem> {
            for (const ClientScoreMetricItem& i : items)
                if (i.label == label) return i;
            return std::nullopt;
        };
        QCOMPARE(find(QStringLiteral("Limite legado (ref.)")).has_value(), serverModel && legacy > 0);
        const auto used = find(QStringLiteral("Crédito já usado"));
        QVERIFY(used);
        // The used credit is coloured only when something is owed: 120 gets a colour, 0 gets none.
        QCOMPARE(used->color.has_value(), debt > 0);
        const auto saldo = find(QStringLiteral("Saldo atual"));
        // A balance of exactly 0 counts as good and is green; only a negative one such as -120 is
        // red.
        QCOMPARE(saldo->color,
                 std::optional<QColor>(balance >= 0 ? QColor(0x38, 0x8E, 0x3C) : QColor(0xD3, 0x2F, 0x2F)));
        // An average below one day is shown as a dash here, so 0 gives "-" and 1 gives "1 dia(s)".
        QCOMPARE(find(QStringLiteral("Tempo médio para quitar"))->value,
                 days < 1 ? QStringLiteral("-") : QString::number(days) + QStringLiteral(" dia(s)"));
    }

    void paymentAndExposureTexts() {
        ClientFinancialHealth h;
        h.averageSettleDays = 0;
        h.settledRatio = 0.666;
        h.settledCount = 2;
        h.openCycles = 1;
        h.overdueCycles = 0;
        h.daysSinceLastPurchase = 4;
        const QList<ClientScoreMetricItem> pay = ClientConfidenceScoreTab::paymentItems(h);
        // Unlike the credit summary, this list writes an average of 0 as a number. The tiles are
        // checked by position, so a tile inserted in paymentItems moves every check after it.
        QCOMPARE(pay[0].value, QStringLiteral("0 dia(s)"));
        // A ratio from 0 to 1 is shown as a whole percentage: 0.666 becomes 66.6 and is rounded to
        // 67.
        QCOMPARE(pay[3].value, QStringLiteral("67%"));
        // The order is settled, open, overdue.
        QCOMPARE(pay[4].value, QStringLiteral("2 / 1 / 0"));
        QCOMPARE(pay[5].value, QStringLiteral("4"));
        QCOMPARE(pay[6].value, QStringLiteral("-"));
        ClientFinancialExposure e;
        e.limitUsagePercent = 12.25;
        e.emoji = QStringLiteral("🟢");
        e.label = QStringLiteral("Sem crédito aberto");
        const QList<ClientScoreMetricItem> open = ClientConfidenceScoreTab::exposureItems(e);
        // 12.25 lies exactly halfway between 12.2 and 12.3, and the tile must round it up.
        QCOMPARE(open[1].value, QStringLiteral("12,3%"));  // a comma, as the other percentages
        QCOMPARE(open[4].value, QStringLiteral("🟢 Sem crédito aberto"));
    }

    void criteriaDialogSize_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("size");
        // On the narrow screen the width is 24 less than the screen's, 700 - 24 = 676; the wide
        // one gets 720. sizeFor takes the screen size as an argument, so no real screen of that
        // size is needed.
        QTest::newRow("700 x 1000") << QSize(700, 1000) << QSize(676, 820);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QSize(720, 675);
    }
    void criteriaDialogSize() {
        QFETCH(QSize, screen);
        QTEST(ScoreCriteriaDialog::sizeFor(screen), "size");
    }

    void criterionBarClamps_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<double>("share");
        // The share is points divided by maximum, held between 0 and 1: 50 of 100 gives 0.5, 150
        // of 100 stays at 1, and -5 gives 0. With a maximum of 0 the result is 0, not a division
        // by zero.
        QTest::newRow("half") << 50 << 100 << 0.5;
        QTest::newRow("above max") << 150 << 100 << 1.0;
        QTest::newRow("negative") << -5 << 100 << 0.0;
        QTest::newRow("no maximum") << 5 << 0 << 0.0;
    }
    void criterionBarClamps() {
        QFETCH(int, points);
        QFETCH(int, maxPoints);
        QFETCH(double, share);
        CriterionCard card(client_score_views_test_detail::criterion(points, maxPoints));
        QCOMPARE(card.bar()->share(), share);
    }

    void criteriaDialogClosesByBothControls() {
        namespace t = client_score_views_test_detail;
        // A closed dialog cannot show that the other control works too, so each round builds its
        // own: round 0 uses the button, round 1 the icon.
        for (int which = 0; which < 2; ++which) {
            ScoreCriteriaDialog dialog({t::criterion(30, 60), t::criterion(10, 40)});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.cards().size(), 2);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Como montamos a nota"));
            QCOMPARE(dialog.closeIcon()->toolTip(), QStringLiteral("Fechar"));
            if (which == 0)
                QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
            else
                QTest::mouseClick(dialog.closeIcon(), Qt::LeftButton);
            // Checked right after the click without waiting, so closing has to happen within the
            // click itself.
            QVERIFY(!dialog.isVisible());
        }
    }

    void recommendationMarks() {
        ClientManagerialRecommendation rec;
        rec.level = ClientRecommendationLevel::cautela;
        rec.emoji = QStringLiteral("🟠");
        rec.headline = QStringLiteral("Conceder com cautela");
        rec.suggestedLimit = 1234.5;
        rec.reasons = {{true, QStringLiteral("Paga em dia")}, {false, QStringLiteral("Dívida alta")}};
        ClientScoreRecommendationCard card(rec);
        // The colour depends on the level alone, so it is read from the static function for all
        // three levels, though the card shows just one.
        QCOMPARE(ClientScoreRecommendationCard::levelColor(ClientRecommendationLevel::apto),
                 QColor(0x38, 0x8E, 0x3C));
        QCOMPARE(ClientScoreRecommendationCard::levelColor(ClientRecommendationLevel::cautela),
                 QColor(0xF5, 0x7C, 0x00));
        QCOMPARE(ClientScoreRecommendationCard::levelColor(ClientRecommendationLevel::naoRecomendado),
                 QColor(0xD3, 0x2F, 0x2F));
        QCOMPARE(card.headline()->text(), QStringLiteral("🟠 Conceder com cautela"));
        QCOMPARE(card.limitLine()->text(), QStringLiteral("Limite sugerido: R$\u00a01.234,50"));
        QCOMPARE(card.reasonRows().size(), 2);
        // Each row is a pair: the mark first, the reason's text second. The mark's object name
        // tells a reason in favour from one against, and the rows keep the order of rec.reasons.
        QCOMPARE(card.reasonRows()[0].first->objectName(), QStringLiteral("positive"));
        QCOMPARE(card.reasonRows()[1].first->objectName(), QStringLiteral("negative"));
        QVERIFY(!card.reasonRows()[0].first->pixmap().isNull());
        const QColor good = card.reasonRows()[0].first->property("markColor").value<QColor>();
        const QColor bad = card.reasonRows()[1].first->property("markColor").value<QColor>();
        // Only the stronger channel is compared, so the exact shades may change as long as the
        // good mark stays greenish and the bad one reddish.
        QVERIFY(good.green() > good.red());
        QVERIFY(bad.red() > bad.green());
        QCOMPARE(card.reasonRows()[1].second->text(), QStringLiteral("Dívida alta"));
    }

    void gaugeShowsValue() {
        ClientScoreDisciplineGauge gauge(
            ClientDisciplineIndex{72, QStringLiteral("Boa"), QStringLiteral("🟢")},
            QStringLiteral("Pontualidade e abatimento"), QStringLiteral("..."));
        QCOMPARE(gauge.valueLabel()->text(), QStringLiteral("72/100"));
        // 72 points out of 100 fill 0.72 of the bar.
        QCOMPARE(gauge.bar()->share(), 0.72);
        QCOMPARE(gauge.statusLabel()->text(), QStringLiteral("🟢 Boa"));
    }

    void blockStartsCollapsedAndOpensOnClick() {
        auto* child = new QLabel(QStringLiteral("conteúdo"));
        ClientScoreCollapsibleBlock block(QStringLiteral("Resumo do crédito"), AppIcon::wallet, child);
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        QVERIFY(!block.isExpanded());
        // The block's own flag and the child's visibility are checked separately, because the flag
        // could change without the content following.
        QVERIFY(!child->isVisible());
        QTest::mouseClick(block.toggle(), Qt::LeftButton);
        QVERIFY(block.isExpanded());
        QVERIFY(child->isVisible());
        // The block is open after the click, so Space has to close it again; this shows that the
        // toggle also works from the keyboard.
        block.toggle()->setFocus();
        QTest::keyClick(block.toggle(), Qt::Key_Space);
        QVERIFY(!block.isExpanded());
    }

    void evolutionChartPlot() {
        namespace t = client_score_views_test_detail;
        QList<ClientEvolutionPeriod> series;
        // Month m has a total of m × 100, from 100 to 1200, and m % 3 settled credits, so January
        // has 1, February 2 and March 0. The figures below follow from this.
        for (int m = 1; m <= 12; ++m) series << t::period(m, m * 100.0, m % 3);
        // The chart's callback writes to this list by reference, so it is declared before the
        // chart and outlives it.
        QList<ClientEvolutionFilter> picked;
        ClientScoreEvolutionChart chart(
            series, [&](ClientEvolutionFilter f) { picked << f; }, ClientEvolutionFilter::m12);
        chart.resize(500, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QVERIFY(chart.chip(ClientEvolutionFilter::m12)->isChecked());
        QVERIFY(!chart.emptyLabel()->isVisible());
        // Twelve points are too many for a dot each: every second one gets a dot, and so does the
        // last.
        QCOMPARE(chart.chart()->dotCount(), 7);  // 0, 2, 4, 6, 8, 10, 11
        // The labels stand at indexes 0, 2, 4, 6, 8 and 11. Index 10, 11/2026, has a dot but no
        // label, as it would sit right beside the last one.
        QCOMPARE(chart.chart()->xLabels(),
                 (QStringList{"01/2026", "03/2026", "05/2026", "07/2026", "09/2026", "12/2026"}));
        QCOMPARE(chart.chart()->yLabels().first(), QStringLiteral("0"));
        // The totals reach 1200, so the axis passes 1000, which is shortened to "1k".
        QVERIFY(chart.chart()->yLabels().contains(QStringLiteral("1k")));
        QCOMPARE(chart.chart()->data().tooltips[0], QStringLiteral("01/2026\nR$ 100,00"));

        // Whole numbers for the count of repaid credits, in the axis and the tooltips.
        chart.metricBox()->setFocus();
        // Three steps down lead from the first figure to the settled credits, so a changed order
        // of entries in the box breaks this test.
        QTest::keyClick(chart.metricBox(), Qt::Key_Down);
        QTest::keyClick(chart.metricBox(), Qt::Key_Down);
        QTest::keyClick(chart.metricBox(), Qt::Key_Down);
        QCOMPARE(chart.metric(), client_score_chart_math::ClientScoreChartMetric::settledCredits);
        // Index 1 is February, and 2 % 3 gives 2. The tooltip has neither a currency sign nor
        // decimals for this figure.
        QCOMPARE(chart.chart()->data().tooltips[1], QStringLiteral("02/2026\n2"));
        for (const QString& label : chart.chart()->yLabels())
            QVERIFY2(!label.contains(QLatin1Char(',')) && !label.contains(QLatin1Char('.')),
                     qPrintable(label));

        QTest::mouseClick(chart.chip(ClientEvolutionFilter::d90), Qt::LeftButton);
        // The list holds exactly one entry, so neither building the chart nor changing the figure
        // called the callback.
        QCOMPARE(picked, QList<ClientEvolutionFilter>{ClientEvolutionFilter::d90});
        QCOMPARE(chart.filter(), ClientEvolutionFilter::d90);
        // The callback above only records the choice; new data reaches the chart through
        // setSeries, and an empty series brings up the message.
        chart.setSeries({});
        QVERIFY(chart.emptyLabel()->isVisible());
        QCOMPARE(chart.emptyLabel()->text(), QStringLiteral("Sem dados no período selecionado."));
        // A new series keeps the figure chosen.
        chart.setSeries({t::period(5, 10, 1)});
        QCOMPARE(chart.metric(), client_score_chart_math::ClientScoreChartMetric::settledCredits);
        // One point alone must still be drawn, with its dot and its label.
        QCOMPARE(chart.chart()->dotCount(), 1);
        QCOMPARE(chart.chart()->xLabels(), QStringList{"05/2026"});
    }

    void smoothCurvePassesThroughPoints() {
        const QList<QPointF> points{{0, 0}, {1, 10}, {2, 4}};
        const QList<QPointF> curve = sampleSmoothCurve(points, 0.35, 4);
        // Three points leave two gaps with 4 samples in each, so 3 + 8 = 11 points in all.
        QCOMPARE(curve.size(), 3 + 2 * 4);
        QCOMPARE(curve.first(), points[0]);
        // The first point and the 4 samples after it take indexes 0 to 4, which puts the second
        // point at 5.
        QCOMPARE(curve[5], points[1]);
        QCOMPARE(curve.last(), points[2]);
        // With a single point there is no gap to fill, and the result is one point.
        QCOMPARE(sampleSmoothCurve({{3, 3}}, 0.35).size(), 1);
    }

    void axesPanel_data() {
        QTest::addColumn<std::optional<double>>("divida");
        QTest::addColumn<QString>("text");
        // An absent value and no debt are different answers: unset gives a dash, while 0 and
        // amounts as small as 0.009 read "Sem divida". Otherwise one decimal is shown, so 1.26
        // becomes "1,3x".
        QTest::newRow("absent") << std::optional<double>() << QStringLiteral("—");
        QTest::newRow("tiny") << std::optional<double>(0.009) << QStringLiteral("Sem divida");
        QTest::newRow("zero") << std::optional<double>(0.0) << QStringLiteral("Sem divida");
        QTest::newRow("normal") << std::optional<double>(1.26) << QStringLiteral("1,3x");
    }
    void axesPanel() {
        QFETCH(std::optional<double>, divida);
        QFETCH(QString, text);
        CreditoPerfilCliente p;
        p.algoritmoVersao = QStringLiteral("v2");
        // 1200 and -40 lie outside the scale of 0 to 1000 on purpose, to test the limits of the
        // bars below.
        p.scoreComercial = 1200;
        p.scoreConfianca = -40;
        p.scoreExposicao = 500;
        p.dividaRelativaMeses = divida;
        p.exposicaoFinanceira = 10;
        ClientCreditoEixosPanel panel(p, true, 0.0);
        QCOMPARE(ClientCreditoEixosPanel::dividaRelativaText(divida), text);
        // The same text is checked in the static function and in the panel's tile, so the tile
        // cannot drift to a format of its own.
        QCOMPARE(client_score_views_test_detail::valueText(panel.indicatorsGrid(),
                                                           QStringLiteral("Divida em meses de compra")),
                 text);
        QCOMPARE(panel.classLabel()->text(), QStringLiteral("Sem classificacao"));
        QVERIFY(!panel.provisionalNote());
        QVERIFY(!panel.limitsGrid()->valueLabel(QStringLiteral("Limite legado (ref.)")));
        const QList<EixoBar*> axes = panel.axes();
        QCOMPARE(axes.size(), 3);
        // The bar stops at full, but the label beside it still shows the true 1200. The second bar
        // stops at 0, and the third shows 500 of 1000 as 0.5.
        QCOMPARE(axes[0]->bar()->share(), 1.0);
        QCOMPARE(axes[0]->valueLabel()->text(), QStringLiteral("1200"));
        QCOMPARE(axes[1]->bar()->share(), 0.0);
        QCOMPARE(axes[2]->bar()->share(), 0.5);
    }

    void hitRate_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("acertos");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Hits divided by total, rounded to a whole percentage: 2 of 3 is 66.7 and becomes 67, 1
        // of 8 is 12.5 and goes up to 13. A total of 0 gives 0% without dividing. The colour turns
        // green somewhere above 67% and by 80% at the latest.
        QTest::newRow("2 of 3") << 3 << 2 << QStringLiteral("67%") << QColor(0xEF, 0x6C, 0x00);
        QTest::newRow("4 of 5") << 5 << 4 << QStringLiteral("80%") << QColor(0x38, 0x8E, 0x3C);
        QTest::newRow("1 of 8: half up") << 8 << 1 << QStringLiteral("13%") << QColor(0xEF, 0x6C, 0x00);
        QTest::newRow("none") << 0 << 0 << QStringLiteral("0%") << QColor(0xEF, 0x6C, 0x00);
    }
    void hitRate() {
        QFETCH(int, total);
        QFETCH(int, acertos);
        CreditoQualidadeResumo s;
        s.total = total;
        s.acertos = acertos;
        s.falsosPositivos = total - acertos;
        QTEST(QualidadeDecisoesCard::hitRateText(s), "text");
        QTEST(QualidadeDecisoesCard::hitRateColor(s), "color");
    }

    void tileTexts_data() {
        QTest::addColumn<bool>("quitou");
        QTest::addColumn<std::optional<qint64>>("dias");
        QTest::addColumn<std::optional<qint64>>("atraso");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("result");
        // The optionals are written out with their type because Qt Test compares the type of each
        // streamed value with its column; plain string literals are stored as QString. A repaid
        // event with unknown days shows "?", and a delay of 0 adds no suffix.
        QTest::newRow("repaid, days unknown")
            << true << std::optional<qint64>() << std::optional<qint64>(0) << "MOTOR"
            << "QUITADA"
            << "Quitou em ?d";
        QTest::newRow("repaid late") << true << std::optional<qint64>(12) << std::optional<qint64>(3)
                                     << "MOTOR"
                                     << "QUITADA"
                                     << "Quitou em 12d (+3d atraso)";
        QTest::newRow("from the statement")
            << false << std::optional<qint64>() << std::optional<qint64>() << "EXTRATO"
            << "HISTORICO"
            << "Sem snapshot PRE — inferido do extrato";
        QTest::newRow("running") << false << std::optional<qint64>() << std::optional<qint64>() << "MOTOR"
                                 << ""
                                 << "Em andamento";
        // A status without wording of its own is shown unchanged.
        QTest::newRow("status as given")
            << false << std::optional<qint64>() << std::optional<qint64>() << "MOTOR"
            << "REGISTRADA"
            << "REGISTRADA";
    }
    void tileTexts() {
        QFETCH(bool, quitou);
        QFETCH(QString, fonte);
        QFETCH(QString, status);
        CreditoEventoCliente e = client_score_views_test_detail::evento(status, quitou);
        QFETCH(std::optional<qint64>, dias);
        QFETCH(std::optional<qint64>, atraso);
        e.diasQuitacao = dias;
        e.diasAtraso = atraso;
        // Replaces the source that evento fills in, as the wording for an event taken from the
        // statement needs another one.
        e.fonte = fonte;
        QTEST(EventoTile::resultText(e), "result");
    }

    void tileDatesColoursAndDetails() {
        // A colour that no status uses, so that the fallback for an unknown status cannot be
        // mistaken for a fixed one.
        const QColor primary(1, 2, 3);
        // The statuses are written in mixed case here and in capitals elsewhere; the match must
        // not depend on case.
        QCOMPARE(EventoTile::statusColor(QStringLiteral("quitada"), primary), QColor(0x38, 0x8E, 0x3C));
        QCOMPARE(EventoTile::statusColor(QStringLiteral("Vinculada"), primary), QColor(0x19, 0x76, 0xD2));
        QCOMPARE(EventoTile::statusColor(QStringLiteral("registrada"), primary), QColor(0xF5, 0x7C, 0x00));
        QCOMPARE(EventoTile::statusColor(QStringLiteral("historico"), primary), QColor(0x75, 0x75, 0x75));
        QCOMPARE(EventoTile::statusColor(QStringLiteral("OUTRA"), primary), primary);
        // An absent or blank date gives a dash. Text that is not a date is shown as it came, so
        // nothing the server sent gets lost.
        QCOMPARE(EventoTile::dateText(std::nullopt), QStringLiteral("-"));
        QCOMPARE(EventoTile::dateText(QStringLiteral("  ")), QStringLiteral("-"));
        QCOMPARE(EventoTile::dateText(QStringLiteral("ontem")), QStringLiteral("ontem"));
        QCOMPARE(EventoTile::dateText(QStringLiteral("2026-03-02T14:05:00")),
                 QStringLiteral("02/03/2026 14:05"));

        CreditoEventoCliente e = client_score_views_test_detail::evento(QStringLiteral("QUITADA"), true);
        QCOMPARE(EventoTile::detailLines(e), QStringList{});
        // A purpose of one space counts as blank and gives no line, whereas a limit of 0 is a set
        // value and does give one. That difference is why the limit is an optional and not a plain
        // number.
        e.finalidade = QStringLiteral(" ");
        e.limiteCalculado = 0.0;
        // One known score is enough for the line of scores; the two unset ones appear as dashes.
        e.comercial = 610;
        e.usuarioNome = QStringLiteral("");
        e.condicoes = {QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(EventoTile::detailLines(e),
                 (QStringList{"Limite na epoca: R$ 0,00", "Scores: comercial 610 · confianca - · exposicao -",
                              "Condicoes: a; b"}));
    }

    void timelineTilesAndSummary() {
        namespace t = client_score_views_test_detail;
        CreditoEventosTimeline timeline;
        CreditoEventoCliente good = t::evento(QStringLiteral("quitada"), true);
        good.temSnapshotPre = true;
        // The spaces around the decision and the delay of 7 days are deliberate: this event must
        // still count as a hit below.
        good.decisaoAlgoritmo = QStringLiteral(" aprovar ");
        good.diasAtraso = 7;
        CreditoEventoCliente open = t::evento(QStringLiteral("REGISTRADA"), false);
        timeline.eventos = {good, open};
        timeline.resumo = {9, 4, 3};  // the server's counts, not the list's
        ClientCreditoEventosTimeline view(timeline);
        view.resize(600, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.block()->isExpanded());
        QVERIFY(view.qualityCard());
        // The card counts from the listed events, where only `good` has a snapshot and a decision.
        // The server's summary of 9, 4 and 3 does not enter into it.
        QCOMPARE(
            client_score_views_test_detail::valueText(view.qualityCard()->grid(), QStringLiteral("Acertos")),
            QStringLiteral("1"));
        QCOMPARE(ClientCreditoEventosTimeline::summaryLine(timeline.resumo),
                 QStringLiteral("9 evento(s) — 4 com snapshot PRE, 3 quitada(s)"));
        QList<EventoTile*> tiles = view.tiles();
        QCOMPARE(tiles.size(), 2);
        // The tiles keep the order of the events, and only the final one is marked as last.
        QVERIFY(!tiles[0]->isLast());
        QVERIFY(tiles[1]->isLast());
        QCOMPARE(tiles[0]->dotColor(), QColor(0x38, 0x8E, 0x3C));
        QVERIFY(!tiles[0]->isExpanded());
        QVERIFY(tiles[0]->hint()->isVisible());
        // Opening a tile hides its hint, so both the state and the hint are checked before and
        // after the click.
        QTest::mouseClick(tiles[0]->card(), Qt::LeftButton);
        QVERIFY(tiles[0]->isExpanded());
        QVERIFY(!tiles[0]->hint()->isVisible());

        CreditoEventosTimeline empty;
        // The summary reports two snapshots while the list has no events. There is nothing to
        // rate, so a note with that count takes the place of the quality card.
        empty.resumo.comSnapshot = 2;
        ClientCreditoEventosTimeline none(empty);
        // This view is never shown; the expanded flag, the card pointer and the search by object
        // name all work without a visible window.
        QVERIFY(!none.block()->isExpanded());
        QVERIFY(!none.qualityCard());
        auto* note = none.findChild<QLabel*>(QStringLiteral("qualidadePendente"));
        QVERIFY(note);
        // Only the beginning is compared, so the rest of the note may be reworded freely.
        QVERIFY(note->text().startsWith(QStringLiteral("Ha 2 concessao(oes) com snapshot.")));
    }
};

VK_TEST_CLASS(ClientScoreViewsTest)
#include "test_client_score_views.moc"
