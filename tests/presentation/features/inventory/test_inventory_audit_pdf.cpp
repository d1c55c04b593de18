/*
 * Checks how an inventory count becomes printable rows, a PDF and a history entry. Rows come
 * either from the server's session JSON or from pairs of counted quantity and item. They go into
 * InventoryAuditPdfBuilder with the count's header data, and the rendered bytes are turned back
 * into text and searched for the expected phrases. Methods ending in _data fill the table that Qt
 * Test feeds, row by row, to the method of the same stem. The print time is passed in, so the
 * expected dates do not depend on the clock.
 */
#include "core/json/json_object.h"
#include "presentation/features/inventory/data/inventory_count_session.h"
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace vk;

namespace inventory_audit_pdf_test_detail {

// Runs of spaces and tabs become one space, so expected rows can be written with single spaces
// whatever gaps the text extraction leaves between columns. Line breaks stay, which means a phrase
// matches only when its cells come out on the same text line.
QString flat(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The day is fixed, so hour and minute alone tell the start, end and print times apart.
QDateTime at(int h, int m) {
    return QDateTime(QDate(2026, 3, 5), QTime(h, m));
}

}  // namespace inventory_audit_pdf_test_detail

class InventoryAuditPdfTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void differenceFormat_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << "kg"
                              << "0";
        // A value this close to zero prints as a bare "0" without sign or unit, which keeps the
        // rounding noise of subtracted doubles out of the report.
        QTest::newRow("below tolerance") << 1e-10 << "kg"
                                         << "0";
        QTest::newRow("negative") << -2.5 << "kg"
                                  << "-2,50 kg";
        // 0.004 is beyond the tolerance but rounds to 0,00 at two decimals. It keeps its sign and
        // unit, so it still reads differently from no difference at all.
        QTest::newRow("tiny positive") << 0.004 << "kg"
                                       << "+0,00 kg";
        // A unit made of spaces counts as missing and falls back to UN.
        QTest::newRow("blank unit") << 3.0 << " "
                                    << "+3,00 UN";
    }
    void differenceFormat() {
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(InventoryAuditPdfBuilder::diferencaTexto(unit, value), text);
    }

    void linesFromTheServersDetail() {
        // Four entries go in and three rows come out: the bare number 7 is dropped, while the
        // empty object is kept and gets default values. The first object has a quantity as text
        // with a decimal comma, "12,5" giving 12.5. The second shows the other name key, a missing
        // unit becoming UN, unreadable text becoming 0, and the text "true" not counting as
        // adjusted.
        const QJsonObject detail{{"itens", QJsonArray{QJsonObject{{"codigo", "CU"},
                                                                  {"material", "Cobre"},
                                                                  {"unidade", "KG"},
                                                                  {"estoque_sistema", "12,5"},
                                                                  {"estoque_real", 10},
                                                                  {"diferenca", -2.5},
                                                                  {"ajustado", true}},
                                                      QJsonObject{{"material_nome", "Latão"},
                                                                  {"estoque_real", "abc"},
                                                                  {"ajustado", "true"}},
                                                      7, QJsonObject{}}}};
        const QList<InventoryAuditPdfLinha> linhas = InventoryAuditPdfBuilder::linhasFromSessionDetail(
            JsonObject::parse(QJsonDocument(detail).toJson()));
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas[0], (InventoryAuditPdfLinha{"CU", "Cobre", "KG", 12.5, 10, -2.5, true}));
        QCOMPARE(linhas[1], (InventoryAuditPdfLinha{"", "Latão", "UN", 0, 0, 0, false}));
        QCOMPARE(linhas[2].material, QStringLiteral("Sem nome"));
        // An object under "itens" gives an empty list instead of being read as a single row.
        const QJsonObject notAList{{"itens", QJsonObject{{"a", 1}}}};
        QVERIFY(InventoryAuditPdfBuilder::linhasFromSessionDetail(
                    JsonObject::parse(QJsonDocument(notAList).toJson()))
                    .isEmpty());
    }

    // A past count: the header, the summary (an adjustment without a difference not counted),
    // the signed differences and "Sim"/"Nao".
    void pastCountReadsBack() {
        namespace d = inventory_audit_pdf_test_detail;
        // CU has a difference and is adjusted, AL is marked adjusted without a difference, and LT
        // has a difference that was not adjusted and also lacks a unit.
        const QList<InventoryAuditPdfLinha> linhas{{"CU", "Cobre", "KG", 12, 10, -2, true},
                                                   {"AL", "Alumínio", "KG", 5, 5, 0, true},
                                                   {"LT", "Latão", "", 1, 2.5, 1.5, false}};
        InventoryAuditPdfBuilder builder(42, "fechado", "joana", QString("  contagem mensal "), d::at(8, 0),
                                         d::at(9, 30), linhas);
        const QString text = d::flat(test::pdfText(builder.render({}, d::at(10, 15))));
        QVERIFY2(text.contains("Inventario fisico #42"), qPrintable(text));
        QVERIFY(text.contains("Status: fechado"));
        QVERIFY(text.contains("Inicio: 05/03/2026 08:00"));
        QVERIFY(text.contains("Fim: 05/03/2026 09:30"));
        QVERIFY(text.contains("Usuario: joana"));
        QVERIFY(text.contains("Obs.: contagem mensal"));
        QVERIFY(text.contains("Emitido em 05/03/2026 10:15"));
        QVERIFY(text.contains("Materiais Com diferenca Ajustados Total listados"));
        // Reads as 3 materials, 2 with a difference (CU and LT), 1 adjusted (CU) and 3 listed. AL
        // stays out of the adjusted count because its difference is 0, yet its own row still says
        // Sim.
        QVERIFY2(text.contains("3 2 1 3"), qPrintable(text));
        QVERIFY(text.contains("CU Cobre 12,00 KG 10,00 KG -2,00 KG Sim"));
        QVERIFY(text.contains("AL Alumínio 5,00 KG 5,00 KG 0 Sim"));
        QVERIFY(text.contains("LT Latão 1,00 UN 2,50 UN +1,50 UN Nao"));
        QVERIFY(text.contains("Pagina 1 de 1"));
        QVERIFY(text.contains("origem AJUSTE vinculada ao inventario."));
    }

    // An open count of many materials: every page repeats the header and says its number; no
    // "Fim: ", no "Obs.: ", nothing adjusted.
    void openCountOverPages() {
        namespace d = inventory_audit_pdf_test_detail;
        // Each pair holds the counted quantity first, then the item with the system's quantity of
        // 2. Even items are counted as 2 and odd ones as 3, so 75 of the 150 differ by 1.
        QList<QPair<double, InventoryItem>> contagem;
        for (int i = 0; i < 150; ++i)
            contagem.append(
                {i % 2 ? 3.0 : 2.0,
                 InventoryItem{QStringLiteral("M%1").arg(i), QStringLiteral("Material %1").arg(i), "KG", 2}});
        const QList<InventoryAuditPdfLinha> linhas = InventoryAuditPdfBuilder::linhasFromContagem(contagem);
        QCOMPARE(linhas[1].diferenca, 1.0);
        QVERIFY(!linhas[1].ajustado);
        // std::nullopt is the missing end time of an open count, and a note made of spaces counts
        // as no note, so neither label may be printed.
        InventoryAuditPdfBuilder builder(7, "aberto", "sistema", QString("  "), d::at(8, 0), std::nullopt,
                                         linhas);
        const QByteArray pdf = builder.render({}, d::at(10, 0));
        const int count = test::pdfPageCount(pdf);
        // With a single page the loop below would prove nothing about repeated headers.
        QVERIFY(count >= 2);
        // Pages are separated by a form feed (0x0C) in the extracted text. Empty parts are skipped
        // so that a separator at the end cannot add a page; comparing with pdfPageCount() then
        // catches a page that has no text.
        const QStringList pages = test::pdfText(pdf).split(QChar(0x0C), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), count);
        for (int p = 0; p < count; ++p) {
            const QString text = d::flat(pages[p]);
            QVERIFY(text.contains("Inventario fisico #7"));
            QVERIFY(text.contains(QStringLiteral("Pagina %1 de %2").arg(p + 1).arg(count)));
            QVERIFY(!text.contains("Fim:"));
            QVERIFY(!text.contains("Obs.:"));
            QVERIFY(!text.contains(" Sim"));
        }
        // 150 materials, 75 with a difference, 0 adjusted, 150 listed.
        QVERIFY(d::flat(pages[0]).contains("150 75 0 150"));
        QVERIFY(d::flat(pages.last()).contains("M149 Material 149 2,00 KG 3,00 KG +1,00 KG Nao"));
    }

    // 10, 100 and 1,000 materials: one row each, pages that grow with them, rows on every page.
    void manyMaterials_data() {
        QTest::addColumn<int>("materiais");
        QTest::newRow("10") << 10;
        QTest::newRow("100") << 100;
        QTest::newRow("1000") << 1000;
    }
    void manyMaterials() {
        namespace d = inventory_audit_pdf_test_detail;
        QFETCH(int, materiais);
        QList<QPair<double, InventoryItem>> contagem;
        // Counted and system quantity are both 2, so the rows differ only in code and name. Codes
        // are padded to four digits, C0000 to C0999 in the largest case.
        for (int i = 0; i < materiais; ++i)
            contagem.append({2.0, InventoryItem{QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
                                                QStringLiteral("Material %1").arg(i), "KG", 2}});
        InventoryAuditPdfBuilder builder(7, "aberto", "sistema", QString(), d::at(8, 0), std::nullopt,
                                         InventoryAuditPdfBuilder::linhasFromContagem(contagem));
        const QByteArray pdf = builder.render({}, d::at(10, 0));
        const int count = test::pdfPageCount(pdf);
        const QStringList pages = test::pdfText(pdf).split(QChar(0x0C), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), count);
        const QString all = d::flat(pages.join(QLatin1Char('\n')));
        // A count of exactly 1 fails both when a row is lost at a page break and when it is
        // printed twice.
        for (int i = 0; i < materiais; ++i)
            QCOMPARE(all.count(QStringLiteral("C%1 ").arg(i, 4, 10, QLatin1Char('0'))), 1);
        for (int p = 0; p < count; ++p) {
            QVERIFY(d::flat(pages[p]).contains(QStringLiteral("Pagina %1 de %2").arg(p + 1).arg(count)));
            QVERIFY2(pages[p].contains(QStringLiteral("Material ")), qPrintable(QString::number(p)));
        }
        QVERIFY(d::flat(pages.last())
                    .contains(QStringLiteral("C%1 ").arg(materiais - 1, 4, 10, QLatin1Char('0'))));
        if (materiais == 10) QCOMPARE(count, 1);
        // More than 15 pages for 1,000 rows means an average of at most 62.5 rows a page, so
        // squeezing far more rows onto each page fails here.
        if (materiais == 1000) QVERIFY(count > 15);
    }

    void historyRows_data() {
        QTest::addColumn<QJsonObject>("session");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("pdf");
        // A count of 1.9 is cut to 1, not rounded to 2. The note keeps its outer spaces, hence the
        // two spaces after "Obs.:" and the one at the end.
        QTest::newRow("full")
            << QJsonObject{{"id", 12},
                           {"status", "fechado"},
                           {"data_inicio", "2026-03-05 08:00:00"},
                           {"usuario", "joana"},
                           {"total_itens", 3},
                           {"itens_com_diferenca", 1.9},
                           {"itens_ajustados", 1},
                           {"observacao", " mensal "}}
            << "Inventario #12 · fechado"
            << "05/03/2026 08:00 · joana · 3 material(is), 1 com diff., 1 ajustado(s)\nObs.:  mensal "
            << true;
        // The id is accepted as text but the total is not: "3" reads as 0. A missing start date
        // shows as a dash, a missing user leaves its place between the separators empty, and a
        // note made of spaces adds no second line.
        QTest::newRow("id as text, counts as text")
            << QJsonObject{{"id", "7"}, {"total_itens", "3"}, {"observacao", "  "}} << "Inventario #7 · "
            << "- ·  · 0 material(is), 0 com diff., 0 ajustado(s)" << true;
        // An id that cannot be read becomes 0, and this session then offers no PDF. A date that
        // cannot be parsed shows the same dash as a missing one.
        QTest::newRow("no id, bad date")
            << QJsonObject{{"id", "x"}, {"status", "aberto"}, {"data_inicio", "ontem"}}
            << "Inventario #0 · aberto"
            << "- ·  · 0 material(is), 0 com diff., 0 ajustado(s)" << false;
    }
    void historyRows() {
        QFETCH(QJsonObject, session);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(bool, pdf);
        const InventoryCountSession s =
            InventoryCountSession::fromJson(JsonObject::parse(QJsonDocument(session).toJson()));
        QCOMPARE(s.title(), title);
        QCOMPARE(s.subtitle(), subtitle);
        QCOMPARE(s.hasPdf(), pdf);
    }
};

VK_TEST_CLASS(InventoryAuditPdfTest)
#include "test_inventory_audit_pdf.moc"
