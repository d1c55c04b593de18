/*
 * Follows a stock trace from the server's JSON to the printed report. The helpers send small
 * objects through the real parser into InventoryTraceOrigin, and the first tests read its stock,
 * warning, shares and row texts. The PDF tests then render rows with InventoryTracePdfBuilder and
 * read the bytes back as text, so they check what a reader would see. Report times are fixed
 * values, which keeps the printed text the same from run to run. The company test also changes
 * process-wide preferences and storage.
 */
#include "core/json/json_object.h"
#include "platform/secure_storage.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"
#include "presentation/features/inventory/utils/inventory_trace_pdf.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"
#include "utils/pdf_report_company_header.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace vk;

namespace inventory_trace_test_detail {

// The listed item supplies what an answer leaves out: the name, the unit and, with 10, the stock.
InventoryItem cobre(double quantity = 10) {
    InventoryItem i;
    i.code = QStringLiteral("CU-01");
    i.name = QStringLiteral("Cobre");
    i.unit = QStringLiteral("KG");
    i.quantity = quantity;
    return i;
}

// Serialising first lets the tests write Qt objects yet go through JsonObject::parse, so the code
// under test receives parsed JSON.
JsonObject answerOf(const QJsonObject& o) {
    return JsonObject::parse(QJsonDocument(o).toJson());
}

InventoryTraceOrigin trace(const QJsonObject& o, double listed = 10) {
    return InventoryTraceOrigin::fromAnswer(answerOf(o), cobre(listed));
}

InventoryTraceOriginRow row(const QJsonObject& o) {
    const InventoryTraceOrigin t = trace(QJsonObject{{"estoqueAtual", 10}, {"origens", QJsonArray{o}}});
    return t.rows().value(0);
}

// Numbering starts at 1, so the suffix equals the running number printed in the report: row 21 is
// Fornecedor21, the first on page two.
QList<InventoryTraceOriginRow> rows(int n) {
    QList<InventoryTraceOriginRow> out;
    for (int i = 1; i <= n; ++i) {
        InventoryTraceOriginRow r;
        r.supplierName = QStringLiteral("Fornecedor%1").arg(i);
        r.paymentName = QStringLiteral("Pagador%1").arg(i);
        r.remaining = i;
        r.orderNumber = QString::number(1000 + i);
        out << r;
    }
    return out;
}

// Runs of spaces and tabs shrink to one space, so the checks do not hang on column gaps; line
// breaks stay.
QString flat(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Pages are divided by form feeds. Skipping empty parts drops the piece after a closing form feed,
// but a page with no text would vanish as well and make the page count comparison fail.
QStringList pages(const QByteArray& pdf) {
    return test::pdfText(pdf).split(QChar(0x0C), Qt::SkipEmptyParts);
}

}  // namespace inventory_trace_test_detail

class InventoryTraceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void numbersAsTheTraceReadsThem_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QVariant(12.5) << 12.5;
        QTest::newRow("comma") << QVariant(" 1234,5 ") << 1234.5;
        QTest::newRow("thousands dot and comma") << QVariant("1.234,5") << 1234.5;
        // A lone dot with three digits after it groups thousands, so 1.500 is 1500, while 7.25
        // with two digits keeps its decimal point. Unreadable and absent values both give 0, not
        // an error.
        QTest::newRow("thousands dot alone") << QVariant("1.500") << 1500.0;
        QTest::newRow("point") << QVariant("7.25") << 7.25;
        QTest::newRow("letters") << QVariant("abc") << 0.0;
        QTest::newRow("absent") << QVariant() << 0.0;
    }
    void numbersAsTheTraceReadsThem() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QCOMPARE(parseNumeric(value), expected);
    }

    void derivations_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("traceable");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("identified");
        QTest::addColumn<QString>("warning");
        // -1 means there was no list, which differs from a list with 0 rows. The 7 in the array
        // below is no object and is dropped, leaving 2.
        QTest::addColumn<int>("rowCount");
        const QJsonArray two{QJsonObject{{"quantidadeRemanescente", 4}}, QJsonObject{{"quantidade", "2,5"}},
                             7};
        QTest::newRow("stock from the list")
            << QJsonObject{{"origens", two}} << true << 10.0 << 0.0 << QString() << 2;
        QTest::newRow("says not traceable") << QJsonObject{{"rastreavel", false}, {"estoqueAtual", 5}}
                                            << false << 5.0 << 0.0 << QString() << -1;
        // A stock of 0 from the answer is kept and not replaced by the listed 10. With nothing in
        // stock the material is not traceable, even though the answer does not say so.
        QTest::newRow("zero stock") << QJsonObject{{"estoqueAtual", 0}} << false << 0.0 << 0.0 << QString()
                                    << -1;
        QTest::newRow("stock as text with thousands dot")
            << QJsonObject{{"estoqueAtual", "1.234,5"}} << true << 1234.5 << 0.0 << QString() << -1;
        QTest::newRow("identified fallback")
            << QJsonObject{{"estoqueAtual", "8,5"}, {"totalComprasRastreadas", 6}} << true << 8.5 << 6.0
            << QString() << -1;
        // The FIFO remainder 3 wins over the purchase total 6, which serves when the first field
        // is missing, as in the row above.
        QTest::newRow("fifo total first")
            << QJsonObject{{"totalRemanescenteFifo", 3}, {"totalComprasRastreadas", 6}} << true << 10.0 << 3.0
            << QString() << -1;
        // The warning needs a difference above 0.05: exactly 0.05 stays silent, 0.06 does not.
        QTest::newRow("divergence at threshold")
            << QJsonObject{{"divergenciaFifo", 0.05}, {"historicoMovimentacoesCompleto", true}} << true
            << 10.0 << 0.0 << QString() << -1;
        QTest::newRow("divergence above, complete")
            << QJsonObject{{"divergenciaFifo", 0.06}, {"historicoMovimentacoesCompleto", true}} << true
            << 10.0 << 0.0
            << QString("Atenção: diferença de 0,06 KG entre o total identificado e o estoque atual.") << -1;
        // The difference may come as text with a comma, but the completeness flag may not: the
        // string "true" does not count as true, so the warning blames the history and names no
        // amount.
        QTest::newRow("divergence above, incomplete")
            << QJsonObject{{"divergenciaFifo", "0,06"}, {"historicoMovimentacoesCompleto", "true"}} << true
            << 10.0 << 0.0
            << QString("Atenção: histórico de movimentações ausente ou incompleto para este material.") << -1;
        QTest::newRow("origens not a list")
            << QJsonObject{{"origens", QJsonObject{{"a", 1}}}} << true << 10.0 << 0.0 << QString() << -1;
    }
    void derivations() {
        namespace d = inventory_trace_test_detail;
        QFETCH(QJsonObject, answer);
        QFETCH(bool, traceable);
        QFETCH(double, stock);
        QFETCH(double, identified);
        QFETCH(QString, warning);
        QFETCH(int, rowCount);
        const InventoryTraceOrigin t = d::trace(answer);
        QCOMPARE(t.traceable, traceable);
        QCOMPARE(t.currentStock, stock);
        QCOMPARE(t.totalIdentified, identified);
        QCOMPARE(t.warning().value_or(QString()), warning);
        QCOMPARE(t.origins ? int(t.origins->size()) : -1, rowCount);
        QCOMPARE(t.material, QStringLiteral("Cobre"));
    }

    void sharesAndSummary() {
        namespace d = inventory_trace_test_detail;
        // Both remainders are 0, so their sum cannot serve as a divisor; the stock of 10 becomes
        // the denominator instead.
        const QJsonArray none{QJsonObject{{"quantidadeRemanescente", 0}}, QJsonObject{{"quantidade", 0}}};
        const InventoryTraceOrigin zero = d::trace(QJsonObject{{"estoqueAtual", 10}, {"origens", none}});
        QCOMPARE(zero.shareDenominator(), 10.0);
        // The denominator is 3 + 1 = 4, although the stock is 10, so the first row's share is 3 /
        // 4 = 75%. The second row shows quantidade standing in when quantidadeRemanescente is
        // missing.
        const QJsonArray some{QJsonObject{{"quantidadeRemanescente", 3}}, QJsonObject{{"quantidade", 1}}};
        const InventoryTraceOrigin t =
            d::trace(QJsonObject{{"estoqueAtual", 10}, {"unidade", " "}, {"origens", some}});
        QCOMPARE(t.shareDenominator(), 4.0);
        QCOMPARE(traceSharePercent(t.shareOf(t.rows()[0])), QStringLiteral("75,0%"));
        // A blank unit falls back to the item's.
        QCOMPARE(t.summaryLine(), QStringLiteral("2 entrada(s) · total 4,00 KG"));
        // Here the answer has no unit and the item's is blank, so the last fallback, UN, appears.
        const InventoryTraceOrigin blank = InventoryTraceOrigin::fromAnswer(
            d::answerOf(QJsonObject{{"origens", some}}), InventoryItem{"X", "Sem unidade", " ", 4});
        QCOMPARE(blank.summaryLine(), QStringLiteral("2 entrada(s) · total 4,00 UN"));
    }

    void displayNameAndPaymentLine_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("payment");
        // Names are trimmed, and a payee equal to the supplier apart from case gives no payment
        // line, as it would only repeat the name.
        QTest::newRow("supplier") << QJsonObject{{"nomeFornecedor", " Ana "}, {"nomePagamento", "ana"}}
                                  << "Ana" << QString();
        // A supplier marked as unidentified counts as missing, here in capitals and below without
        // the accent, so the beneficiary takes its place.
        QTest::newRow("unidentified capitals, payee") << QJsonObject{{"nomeFornecedor", "NÃO IDENTIFICADO"},
                                                                     {"beneficiario", "Bruno"},
                                                                     {"pagamento", "Caixa"}}
                                                      << "Bruno"
                                                      << "Pagamento: Caixa";
        QTest::newRow("unaccented unidentified, payee spelling")
            << QJsonObject{{"nomeFornecedor", "Nao Identificado"}, {"nome_beneficiario", "Duda"}} << "Duda"
            << "Pagamento: Não identificado";
        // With neither supplier nor beneficiary, the payment name moves up to be the row's name
        // and the payment line goes away. A known supplier without payment data, two rows below,
        // does get a line saying so.
        QTest::newRow("only payment") << QJsonObject{{"nomePagamento", "Eva"}} << "Eva" << QString();
        QTest::newRow("nothing") << QJsonObject{{"nomePagamento", " "}} << "Não identificado" << QString();
        QTest::newRow("known supplier, no payment")
            << QJsonObject{{"nomeFornecedor", "Ferro Velho Zé"}} << "Ferro Velho Zé"
            << "Pagamento: Não identificado";
    }
    void displayNameAndPaymentLine() {
        namespace d = inventory_trace_test_detail;
        QFETCH(QJsonObject, row);
        QFETCH(QString, name);
        QFETCH(QString, payment);
        const InventoryTraceOriginRow r = d::row(row);
        QCOMPARE(r.displayName(), name);
        QCOMPARE(r.paymentLine().value_or(QString()), payment);
    }

    void datesAndOrderLine_data() {
        QTest::addColumn<QJsonValue>("date");
        QTest::addColumn<QString>("line");
        // The clock stays at 12:00 whatever the machine's time zone; converting to local time
        // would make the text depend on where it runs.
        QTest::newRow("zulu keeps its clock")
            << QJsonValue("2026-03-05T12:00:00Z") << "Pedido 77 · 05/03/2026 12:00";
        QTest::newRow("unreadable as it came") << QJsonValue(" 05/03/26 ") << "Pedido 77 · 05/03/26";
        QTest::newRow("empty hides it") << QJsonValue("") << "Pedido 77";
    }
    void datesAndOrderLine() {
        namespace d = inventory_trace_test_detail;
        QFETCH(QJsonValue, date);
        QFETCH(QString, line);
        const InventoryTraceOriginRow r = d::row(QJsonObject{{"numeroPedido", 77}, {"dataCompra", date}});
        QCOMPARE(r.orderLine().value_or(QString()), line);
        QVERIFY(!d::row(QJsonObject{}).orderLine());
    }

    // --- PDF ------------------------------------------------------------------------------------

    void pdfPagesAndNumbering_data() {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("pageCount");
        // A page holds 20 rows, so 45 rows make 20 + 20 + 5.
        QTest::newRow("a full page") << 20 << 1;
        QTest::newRow("one row over") << 21 << 2;
        QTest::newRow("three pages") << 45 << 3;
    }
    void pdfPagesAndNumbering() {
        namespace d = inventory_trace_test_detail;
        QFETCH(int, rowCount);
        QFETCH(int, pageCount);
        InventoryTracePdfBuilder builder(QDateTime(QDate(2026, 3, 5), QTime(14, 30)), "CU-01", "Cobre Mel",
                                         d::rows(rowCount), "KG", 12.5, 10);
        const QByteArray pdf = builder.render({});
        QCOMPARE(test::pdfPageCount(pdf), pageCount);
        const QStringList pages = d::pages(pdf);
        QCOMPARE(pages.size(), pageCount);
        const QString first = d::flat(pages[0]);
        QVERIFY(first.contains("Rastreio de origem do estoque"));
        QVERIFY(first.contains("Codigo: CU-01"));
        QVERIFY(first.contains(QStringLiteral("Pagina 1 de %1").arg(pageCount)));
        QVERIFY(first.contains("Gerado em 05/03/2026 14:30"));
        QVERIFY(first.contains("Estoque atual: 12,50 KG"));
        QVERIFY(first.contains("Total identificado: 10,00 KG"));
        for (int p = 0; p < pageCount; ++p) {
            const QString text = d::flat(pages[p]);
            // Later pages carry the longer title and their number but not the current stock, which
            // belongs to the first page.
            if (p > 0) {
                QVERIFY(text.contains("Rastreio de origem do estoque (continuacao)"));
                QVERIFY(!text.contains("Estoque atual"));
                QVERIFY(text.contains(QStringLiteral("Pagina %1 de %2").arg(p + 1).arg(pageCount)));
            }
            // For 45 rows and p = 2 this gives rows 41 to min(45, 60) = 45, so the short last page
            // is checked to its true end.
            const int firstRow = p * 20 + 1;
            const int lastRow = std::min(rowCount, firstRow + 19);
            // The space after the number matters: without it Fornecedor2 would also be found in
            // Fornecedor20.
            QVERIFY2(text.contains(QStringLiteral("Fornecedor%1 ").arg(firstRow)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Fornecedor%1 ").arg(lastRow)));
            QVERIFY(!text.contains(QStringLiteral("Fornecedor%1 ").arg(lastRow + 1)));
            QCOMPARE(text.contains("Total de registros"), p == pageCount - 1);
        }
        QVERIFY(d::flat(pages.last()).contains(QStringLiteral("Total de registros: %1").arg(rowCount)));
        // The running number of the last row.
        QVERIFY(d::flat(pages.last()).contains(QStringLiteral("%1 Pagador%1").arg(rowCount)));
    }

    void pdfEdges() {
        namespace d = inventory_trace_test_detail;
        // No rows: one page with the header and the note; no code, no "Codigo: ".
        InventoryTracePdfBuilder empty(QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "", "Latão", {}, " ", 0, 0);
        const QByteArray none = empty.render({});
        QCOMPARE(test::pdfPageCount(none), 1);
        const QString text = d::flat(test::pdfText(none));
        QVERIFY(text.contains("Nenhuma entrada com saldo identificado."));
        QVERIFY(!text.contains("Codigo:"));
        QVERIFY(text.contains("Estoque atual: 0,00 UN"));
        QVERIFY(!text.contains("Total de registros"));

        // A row with little: dashes, the default payment method, its zero balance with "UN", and
        // the dialog's hour for a "Z" time.
        const InventoryTraceOrigin t = d::trace(QJsonObject{
            {"estoqueAtual", 3},
            {"origens",
             QJsonArray{QJsonObject{{"dataCompra", "2026-03-05T12:00:00Z"}, {"quantidadeOriginal", 0}},
                        QJsonObject{{"pagamento", "Zé"},
                                    {"dataCompra", "05/03/2026"},
                                    {"quantidadeOriginal", 4},
                                    {"quantidadeConsumida", "1,5"}}}}});
        InventoryTracePdfBuilder builder(QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "CU-01", "Cobre",
                                         t.rows(), "", t.currentStock, t.totalIdentified);
        const QString shown = d::flat(test::pdfText(builder.render({})));
        // An original quantity of 0 and a missing consumed one print as dashes, but a remaining
        // balance of 0 prints as 0,00 UN.
        QVERIFY2(shown.contains("1 - - Nao informada - 05/03/2026 12:00 0,00 UN - -"), qPrintable(shown));
        // The balance stays 0,00 although 4 - 1.5 is 2.5: a missing remainder is not worked out
        // from the other two quantities.
        QVERIFY2(shown.contains(QStringLiteral("2 Zé - Nao informada - 05/03/2026 0,00 UN 4,00 UN 1,50 UN")),
                 qPrintable(shown));
        // The row already holds the date as display text once the answer is read, so the report
        // has no time zone left to apply.
        QCOMPARE(t.rows()[0].purchaseDate.value_or(QString()), QStringLiteral("05/03/2026 12:00"));
    }

    // With the company data on, the block opens the first page; switched off for reports, the
    // title does.
    void pdfCompanyBlock() {
        namespace d = inventory_trace_test_detail;
        CompanyProfile profile;
        profile.tradeName = QStringLiteral("Sucata Boa");
        profile.cnpj = QStringLiteral("11222333000181");
        InventoryTracePdfBuilder builder(QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "CU", "Cobre", d::rows(2),
                                         "KG", 3, 3);
        const QString withBlock =
            test::pdfText(builder.render(PdfReportCompanyHeader::bloco(profile))).trimmed();
        QVERIFY2(withBlock.startsWith("Sucata Boa"), qPrintable(withBlock.left(80)));
        QVERIFY(withBlock.contains("CNPJ: 11.222.333/0001-81"));

        test::TempHome home;
        InMemorySecureStorage storage;
        SecureStorage::setInstance(&storage);
        CompanyPreferences::resetForTests();
        // Awaited before the layout is built, so the switch is already off when the callback below
        // runs.
        test::await(CompanyPreferences::setShowCompanyDataOnPdfReports(false));
        // Unlike the builder above, this takes no header argument and settles the question of the
        // company block itself. The bytes come from calling the returned callback with a page
        // format.
        const PdfLayoutCallback layout = inventoryTracePdfLayout(QDateTime(QDate(2026, 3, 5), QTime(9, 0)),
                                                                 "CU", "Cobre", d::rows(2), "KG", 3, 3);
        const QString text = test::pdfText(test::await(layout(PdfPageFormat{}))).trimmed();
        QVERIFY2(text.startsWith("Rastreio de origem do estoque"), qPrintable(text.left(80)));
        CompanyPreferences::resetForTests();
        SecureStorage::setInstance(nullptr);
    }
};

VK_TEST_CLASS(InventoryTraceTest)
#include "test_inventory_trace.moc"
