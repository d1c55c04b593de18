/*
 * Checks the supplier behaviour panel in two ways: through its static helpers, which turn raw
 * status, confidence, month and figure values into display text, and through built panels, whose
 * labels, chart and button are inspected by pointer. The table tests pair a data slot with a slot
 * of the same name, and most other tests feed small JSON objects straight to the panel. No state
 * passes between slots, so they can run in any order. A null pointer from a panel accessor is read
 * as "that part was not built". The last slot shows a filled panel and takes a picture of it.
 */
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace fornecedor_panel_test_detail {

// Goes through a variant map so that one literal can mix numbers, text and booleans, which lets a
// test give the same key as 7.5 or as "7,5".
JsonObject obj(const QVariantMap& map) {
    return JsonObject::fromVariantMap(map);
}

// Finds a line by its exact label and returns the first match, so the tests do not depend on the
// order of the lines.
QString figure(const QList<FornecedorComportamentoPanel::FigureLine>& lines, const QString& label) {
    for (const auto& l : lines)
        if (l.label == label) return l.value;
    // A marker of its own keeps a line that is missing apart from one that is present and shows
    // "-".
    return QStringLiteral("<absent>");
}

}  // namespace fornecedor_panel_test_detail

// Qt Test runs each private slot as a test and calls the slot with the _data suffix first to fill
// its rows. A QFETCH must use the name and type given in addColumn, or the test aborts.
class FornecedorComportamentoPanelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void statusTable_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("emoji");
        // The colour column is in lower case because QColor::name() gives lower-case #rrggbb and
        // the comparison is of plain text.
        QTest::newRow("normal upper") << "NORMAL"
                                      << "Normal"
                                      << "#22c55e" << QString::fromUtf8("\xF0\x9F\x9F\xA2");
        QTest::newRow("atencao") << "atencao"
                                 << "Atencao"
                                 << "#eab308" << QString::fromUtf8("\xF0\x9F\x9F\xA1");
        QTest::newRow("risco") << "Risco"
                               << "Em risco"
                               << "#ef4444" << QString::fromUtf8("\xF0\x9F\x94\xB4");
        // This row and the three after it expect the same emoji bytes, so label and colour are
        // what tell them apart.
        QTest::newRow("insuficiente") << "insuficiente"
                                      << "Historico insuficiente"
                                      << "#94a3b8" << QString::fromUtf8("\xE2\x9A\xAB");
        QTest::newRow("sem_historico") << "sem_historico"
                                       << "Sem historico"
                                       << "#64748b" << QString::fromUtf8("\xE2\x9A\xAB");
        // An unknown status keeps its own text as the label and takes the colour and emoji of
        // "sem_historico"; an empty one does the same but shows "-".
        QTest::newRow("other") << "Pausado"
                               << "Pausado"
                               << "#64748b" << QString::fromUtf8("\xE2\x9A\xAB");
        QTest::newRow("empty") << ""
                               << "-"
                               << "#64748b" << QString::fromUtf8("\xE2\x9A\xAB");
    }
    void statusTable() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QFETCH(QString, emoji);
        QCOMPARE(FornecedorComportamentoPanel::statusLabel(status), label);
        QCOMPARE(FornecedorComportamentoPanel::statusColor(status).name(), color);
        QCOMPARE(FornecedorComportamentoPanel::statusEmoji(status), emoji);
    }

    void confidenceTable_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("alta") << "ALTA"
                              << "Alta";
        QTest::newRow("media") << "media"
                               << "Media";
        QTest::newRow("baixa") << "Baixa"
                               << "Baixa";
        QTest::newRow("nenhuma") << "nenhuma"
                                 << "Sem historico";
        // A value outside the known set comes back as written, while "nenhuma" is a known one with
        // a wording of its own.
        QTest::newRow("other") << "talvez"
                               << "talvez";
        QTest::newRow("empty") << ""
                               << "-";
    }
    void confidenceTable() {
        QFETCH(QString, value);
        QFETCH(QString, label);
        QCOMPARE(FornecedorComportamentoPanel::confLabel(value), label);
    }

    void monthLabels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("march") << "2024-03"
                               << "Mar/24";
        // Blanks around the month are dropped before it is read: " 2023-12 " gives "Dez/23".
        QTest::newRow("blanks") << " 2023-12 "
                                << "Dez/23";
        // Months outside 1 to 12 and texts of another form come back unchanged, so a bad value
        // stays visible instead of turning into a wrong month.
        QTest::newRow("month 13") << "2024-13"
                                  << "2024-13";
        QTest::newRow("month 0") << "2024-00"
                                 << "2024-00";
        QTest::newRow("other form") << "03/2024"
                                    << "03/2024";
        QTest::newRow("empty") << ""
                               << "";
    }
    void monthLabels() {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(FornecedorComportamentoPanel::mesLabel(text), label);
    }

    void linesThatAlwaysShowAndThoseThatHide() {
        using namespace fornecedor_panel_test_detail;
        const auto empty = FornecedorComportamentoPanel::figureLines(obj({}));
        // Six lines show even without data; the two date lines, "Primeira compra" and "Ultima
        // compra (data)", appear once their values exist, which makes the eight below.
        QCOMPARE(empty.size(), 6);
        QCOMPARE(figure(empty, "Frequencia media"), QStringLiteral("-"));
        QCOMPARE(figure(empty, "Ultima compra"), QStringLiteral("-"));
        QCOMPARE(figure(empty, "Dias esperados"), QStringLiteral("-"));
        QCOMPARE(figure(empty, "Indice comportamental"), QStringLiteral("-"));
        QCOMPARE(figure(empty, "Confiabilidade"), QStringLiteral("-"));
        // The count falls back to "0", unlike the other figures, which fall back to "-".
        QCOMPARE(figure(empty, "Movimentacoes analisadas"), QStringLiteral("0"));

        // Mean and median are both given and differ, so the expected 1234,57 proves that the
        // median wins over the mean of 9.5.
        const auto full = FornecedorComportamentoPanel::figureLines(obj({{"freqMediaDias", 9.5},
                                                                         {"freqMedianaDias", 1234.567},
                                                                         {"diasSemNegociar", 12.9},
                                                                         {"indiceComportamental", 1.3333},
                                                                         {"confiabilidade", "alta"},
                                                                         {"qtdComprasAnalisadas", 1500},
                                                                         {"primeiraCompra", "2023-01-02"},
                                                                         {"ultimaCompra", "2024-05-01"}}));
        QCOMPARE(full.size(), 8);
        QCOMPARE(figure(full, "Frequencia media"), QStringLiteral("1234,57 dias"));
        // Days are cut to whole ones, not rounded: 12.9 reads as 12.
        QCOMPARE(figure(full, "Ultima compra"), QStringLiteral("ha 12 dia(s)"));
        QCOMPARE(figure(full, "Dias esperados"), QStringLiteral("1234,57 dias"));
        QCOMPARE(figure(full, "Indice comportamental"), QStringLiteral("1,33"));
        QCOMPARE(figure(full, "Confiabilidade"), QStringLiteral("Alta"));
        // Counts get a dot between thousands, whereas the day figures above do not: 1500 becomes
        // "1.500" but 1234.567 becomes "1234,57".
        QCOMPARE(figure(full, "Movimentacoes analisadas"), QStringLiteral("1.500"));
        QCOMPARE(figure(full, "Primeira compra"), QStringLiteral("2023-01-02"));
        QCOMPARE(figure(full, "Ultima compra (data)"), QStringLiteral("2024-05-01"));
    }

    void theIntervalFallsBackToTheMeanAndReadsADecimalComma() {
        using namespace fornecedor_panel_test_detail;
        const auto mean = FornecedorComportamentoPanel::figureLines(
            obj({{"freqMediaDias", "7.5"}, {"diasSemNegociar", " 3 "}}));
        QCOMPARE(figure(mean, "Frequencia media"), QStringLiteral("7,5 dias"));
        // The mean stands in for the frequency line alone; the expected days need the median and
        // stay "-" without it.
        QCOMPARE(figure(mean, "Dias esperados"), QStringLiteral("-"));
        QCOMPARE(figure(mean, "Ultima compra"), QStringLiteral("ha 3 dia(s)"));
        const auto comma = FornecedorComportamentoPanel::figureLines(obj({{"freqMedianaDias", "7,5"}}));
        QCOMPARE(figure(comma, "Frequencia media"), QStringLiteral("7,5 dias"));
        QCOMPARE(figure(comma, "Dias esperados"), QStringLiteral("7,5 dias"));
    }

    void aChartOnlyForEntriesWithAMean() {
        using namespace fornecedor_panel_test_detail;
        // The second entry has no mean and gives no point. The third has an impossible month and
        // no count, yet still gives one, with the raw month as label and 0 purchases.
        const QList<JsonObject> serie{
            obj({{"anoMes", "2024-03"}, {"freqMediaDias", 12.25}, {"qtdCompras", 3}}),
            obj({{"anoMes", "2024-04"}, {"qtdCompras", 1}}),
            obj({{"anoMes", "2024-13"}, {"freqMediaDias", "7,5"}})};
        const auto points = FornecedorComportamentoPanel::chartPoints(serie);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].label, QStringLiteral("Mar/24"));
        QCOMPARE(points[0].value, 12.25);
        QCOMPARE(points[0].tooltip, QStringLiteral("Mar/24\nFrequencia media: 12,25 dias\nCompras: 3"));
        QCOMPARE(points[1].label, QStringLiteral("2024-13"));
        QCOMPARE(points[1].value, 7.5);
        QCOMPARE(points[1].tooltip, QStringLiteral("2024-13\nFrequencia media: 7,5 dias\nCompras: 0"));

        FornecedorComportamentoPanel with(obj({{"status", "normal"}}), serie, false, true);
        QVERIFY(with.chart());
        QCOMPARE(with.chart()->config().height, 180.0);
        QCOMPARE(with.chartHeading()->text(), QStringLiteral("Evolucao da frequencia (dias entre compras)"));
        // The series is not empty here, but its one entry has no mean, so neither the chart nor
        // its heading is built.
        FornecedorComportamentoPanel without(obj({{"status", "normal"}}), {serie[1]}, false, false);
        QVERIFY(!without.chart());
        QVERIFY(!without.chartHeading());
    }

    void theWarningFromEitherSource_data() {
        QTest::addColumn<bool>("hostFlag");
        QTest::addColumn<QVariant>("rowFlag");
        QTest::addColumn<bool>("shown");
        // An invalid QVariant stands for a row without the flag, which is a different case from a
        // flag present and false.
        QTest::newRow("neither") << false << QVariant() << false;
        QTest::newRow("host") << true << QVariant() << true;
        QTest::newRow("row true") << false << QVariant(true) << true;
        // The flag may also arrive as text, with blanks around it.
        QTest::newRow("row sim") << false << QVariant(QStringLiteral(" Sim ")) << true;
        QTest::newRow("row false") << false << QVariant(false) << false;
    }
    void theWarningFromEitherSource() {
        QFETCH(bool, hostFlag);
        QFETCH(QVariant, rowFlag);
        QFETCH(bool, shown);
        QVariantMap map{{"status", "atencao"}};
        // The key is left out altogether for an invalid value, so the first two rows test a
        // missing key and not a null one.
        if (rowFlag.isValid()) map.insert(QStringLiteral("tendenciaReducao"), rowFlag);
        FornecedorComportamentoPanel panel(fornecedor_panel_test_detail::obj(map), {}, hostFlag, false);
        QCOMPARE(panel.warningLabel() != nullptr, shown);
        if (shown)
            QCOMPARE(panel.warningLabel()->text(),
                     QStringLiteral("A frequencia de negociacao diminuiu nos ultimos meses."));
    }

    void refreshOnlyWithAnAction() {
        using namespace fornecedor_panel_test_detail;
        FornecedorComportamentoPanel plain(obj({{"status", "NORMAL"}}), {}, false, true);
        QVERIFY(!plain.refreshButton());
        QCOMPARE(plain.statusBand()->text(), QStringLiteral("Normal"));
        // Declared before the panel that captures it by reference, so the counter outlives the
        // callback.
        int runs = 0;
        FornecedorComportamentoPanel withRefresh(obj({{"status", "risco"}, {"alerta", "Vale acompanhar."}}),
                                                 {}, false, false, [&runs] { ++runs; });
        QVERIFY(withRefresh.refreshButton());
        QCOMPARE(withRefresh.refreshButton()->toolTip(), QStringLiteral("Atualizar"));
        QTest::mouseClick(withRefresh.refreshButton(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(withRefresh.alertLabel()->text(), QStringLiteral("Vale acompanhar."));
        // An alert made of blanks counts as none, so no label is built for it.
        FornecedorComportamentoPanel blankAlert(obj({{"alerta", "  "}}), {}, false, false);
        QVERIFY(!blankAlert.alertLabel());
    }

    void looksWhole() {
        using namespace fornecedor_panel_test_detail;
        const QList<JsonObject> serie{
            obj({{"anoMes", "2024-01"}, {"freqMediaDias", 8}, {"qtdCompras", 4}}),
            obj({{"anoMes", "2024-02"}, {"freqMediaDias", 11}, {"qtdCompras", 3}}),
            obj({{"anoMes", "2024-03"}, {"freqMediaDias", 15.5}, {"qtdCompras", 2}})};
        // The figures agree with each other: 16 days without a deal against a median of 10 gives
        // the index 1.6.
        FornecedorComportamentoPanel panel(
            obj({{"status", "atencao"},
                 {"freqMedianaDias", 10},
                 {"diasSemNegociar", 16},
                 {"indiceComportamental", 1.6},
                 {"confiabilidade", "media"},
                 {"qtdComprasAnalisadas", 6},
                 {"ultimaCompra", "2024-04-25"},
                 {"alerta", "Esta demorando um pouco mais que o ritmo medio dos ultimos 30 dias."}}),
            serie, true, true);
        // The width is fixed and the height comes from the panel's own hint, so the picture
        // follows the content when lines are added.
        panel.resize(520, panel.sizeHint().height());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Keeps the event loop running for a while after the window is exposed, so pending layout
        // and paint work is done before the grab.
        QTest::qWait(600);
        test::grabToPng(&panel, QStringLiteral("fornecedor_panel"));
    }
};

// The .moc include after this line brings in the meta-object code of the Q_OBJECT class declared
// in this source file; without it the program does not link.
VK_TEST_CLASS(FornecedorComportamentoPanelTest)
#include "test_fornecedor_comportamento_panel.moc"
