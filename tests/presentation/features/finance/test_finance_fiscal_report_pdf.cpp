/*
 * Builds the fiscal report of a day's purchases from made-up payee groups, renders it to PDF
 * bytes, and checks the text, page count and page size read back from them. Helpers in the detail
 * namespace supply the input with fixed dates, so the printed text is predictable, and turn the
 * extracted text into single-spaced pages. The totals are also checked on their own, without
 * rendering. The last test goes through the layout callback, which depends on stored company
 * preferences, so it has to install a storage and set the switch before asking for the layout.
 */
#include "core/formatting/br_format.h"
#include "platform/secure_storage.h"
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"
#include "utils/pdf_report_company_header.h"

#include <QTest>

using namespace vk;

namespace finance_fiscal_report_pdf_test_detail {

// Makes a payee with a single payment line and a single order. The total is printed as given and
// is not summed from itens, so a caller must keep the two in step. An empty cpf also empties the
// Pix key, which gives a payee with both fields missing.
FinanceFiscalFornecedorGrupo grupo(const QString& nome, const QString& cpf, const QString& numero,
                                   QList<FinanceFiscalItemLinha> itens, double total) {
    FinanceFiscalPedidoLinha l;
    // Groups made here share this id, yet dia() is expected to print "3 pagamento(s)", so the
    // payment count cannot rest on distinct ids.
    l.pagamentoId = 1;
    l.pedidos = {numero};
    l.horas = {"15/01/2026 09:30"};
    l.fornecedor = nome;
    l.total = total;
    l.nomePix = nome;
    l.cpfCnpj = cpf;
    l.formaPagamento = "PIX";
    l.chavePix = cpf.isEmpty() ? QString() : "chave@pix";
    l.itens = std::move(itens);
    return {nome, cpf, {l}};
}

// Ana's items are 1234.5 x 10 = 12345 and 2 x 5.5 = 11, which makes her 12356. Bruno adds 100 and
// Carla, who has no items, adds 0. The stray blanks and the lower-case " cobre" are deliberate
// input for the merging of materials.
QList<FinanceFiscalFornecedorGrupo> dia() {
    return {grupo("Ana Souza", "11122233344", "101",
                  {{"Cobre", 1234.5, 10, 12345}, {"Alumínio ", 2, 5.5, 11}}, 12356),
            grupo("Bruno Lima", "", "102", {{" cobre", 10, 10, 100}}, 100), grupo("Carla", "", "103", {}, 0)};
}

// The day being reported, kept apart from the moment of printing below, because the report shows
// both.
QDateTime data() {
    return QDateTime(QDate(2026, 1, 15), QTime(0, 0));
}
QDateTime gerado() {
    return QDateTime(QDate(2026, 1, 15), QTime(17, 42));
}

// The extracted text has a form feed between pages. Skipping empty parts drops the piece after a
// closing form feed, but also a page without text, so comparing the size with pdfPageCount reveals
// a blank page.
QStringList pages(const QByteArray& pdf) {
    return test::pdfText(pdf).split(QChar(0x0C), Qt::SkipEmptyParts);
}

// Collapses runs of blanks, so columns read as single-spaced text.
QString flat(QString text) {
    // Line breaks are left alone, since some checks rely on where a line ends.
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

}  // namespace finance_fiscal_report_pdf_test_detail

class FinanceFiscalReportPdfTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Checks the figures before any layout, so a wrong sum shows here rather than as missing text
    // in a PDF.
    void dayTotalsMergeMaterials() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        const TotaisDiaRelatorioFiscal t = FinanceFiscalReportPdfBuilder::calcularTotaisDia(d::dia());
        // 12356 + 100 + 0, the totals of the three payment lines.
        QCOMPARE(t.totalGeral, 12456.0);
        // 1234.5 + 2 + 10, over the items of the whole day.
        QCOMPARE(t.quantidadeTotal, 1246.5);
        // Three items give two materials: "Cobre" and " cobre" count as one, so letter case and
        // outer blanks do not separate them.
        QCOMPARE(t.materiais.size(), 2);
        // The trailing blank survives: names are matched in a tidied form but shown as they were
        // entered. Alumínio comes first although Cobre was both entered earlier and heavier.
        QCOMPARE(t.materiais[0].material, QStringLiteral("Alumínio "));
        QCOMPARE(t.materiais[1].material, QStringLiteral("Cobre"));
        // 1234.5 from Ana plus 10 from Bruno. The money below merges the same way, 12345 + 100.
        QCOMPARE(t.materiais[1].quantidade, 1244.5);
        QCOMPARE(t.materiais[1].total, 12445.0);
    }

    void onePageReport() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        CompanyProfile profile;
        profile.tradeName = QStringLiteral("Sucata Boa");
        profile.cnpj = QStringLiteral("11222333000181");
        FinanceFiscalReportPdfBuilder builder(d::data(), d::dia(), d::gerado());
        // The company block is handed to render by the caller. Its CNPJ goes in as bare digits and
        // is expected with punctuation, while a payee's document is expected just as it was given.
        const QByteArray pdf = builder.render(PdfReportCompanyHeader::bloco(profile));
        QCOMPARE(test::pdfPageCount(pdf), 1);
        const QSizeF size = test::pdfPageSize(pdf);
        // A4 measured in points, 210 x 297 mm. The tolerance of one point absorbs rounding in the
        // page box.
        QVERIFY(std::abs(size.width() - 595.28) < 1 && std::abs(size.height() - 841.89) < 1);
        const QString text = d::flat(test::pdfText(pdf));
        // Table rows are matched as one string with their cells in reading order, so a value under
        // the wrong column fails too. "Sem itens listados." comes from Carla, and "Cobre 1.244,5"
        // is the merged weight rather than Ana's 1.234,5.
        for (const char* expected : {"Sucata Boa",
                                     "CNPJ: 11.222.333/0001-81",
                                     "Relatorio Fiscal - Compras do Dia",
                                     "Data: 15/01/2026",
                                     "Gerado em 15/01/2026 17:42",
                                     "Beneficiario Total Pedidos",
                                     "Ana Souza R$ 12.356,00 1",
                                     "CPF/CNPJ: 11122233344",
                                     "Total: R$ 12.356,00 | 1 pedido(s)",
                                     "Pedido(s) #101 | 15/01/2026 09:30 | R$ 12.356,00",
                                     "Pagamento: Ana Souza | Forma: PIX",
                                     "Chave PIX: chave@pix",
                                     "Material Qtd Unit. Total",
                                     "Cobre 1.234,5 R$ 10,00 R$ 12.345,00",
                                     "Sem itens listados.",
                                     "Total geral do dia: R$ 12.456,00",
                                     "Quantidade total: 1.246,5",
                                     "3 pagamento(s)",
                                     "Peso total por material",
                                     "Material Peso total",
                                     "Cobre 1.244,5"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The company block comes first; no page number on a single page.
        QVERIFY(text.indexOf("Sucata Boa") < text.indexOf("Relatorio Fiscal"));
        // Looks for the unaccented word, as the report's own labels are printed without accents.
        QVERIFY(!text.contains("Pagina"));
        QVERIFY(!text.contains("Continua na proxima pagina"));
        // A payee without a document has no "CPF/CNPJ: " line of its own.
        const QString bruno = text.mid(text.indexOf("Bruno Lima\n"));
        // The line break after the name picks Bruno's own block and not his row in the payee
        // table, where an amount follows the name. Cutting at Carla keeps the check inside that
        // block, clear of Ana's document.
        QVERIFY(!bruno.left(bruno.indexOf("Carla")).contains("CPF/CNPJ"));
    }

    // Forty payees with five items each. One payee weighs 10 + 11 + 12 + 13 + 14 = 60 and costs
    // 120 at 2.00 per unit, so the day comes to 2,400 in weight and R$ 4.800,00.
    void severalPages() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        QList<FinanceFiscalFornecedorGrupo> grupos;
        for (int i = 0; i < 40; ++i) {
            QList<FinanceFiscalItemLinha> itens;
            for (int k = 0; k < 5; ++k)
                itens.append({QStringLiteral("Material %1").arg(k), 10.0 + k, 2.0, 2.0 * (10 + k)});
            // Numbers are padded to two digits, so sorting the names as text gives the same order
            // as counting.
            grupos.append(d::grupo(QStringLiteral("Fornecedor %1").arg(i, 2, 10, QLatin1Char('0')), "",
                                   QString::number(500 + i), itens, 120));
        }
        FinanceFiscalReportPdfBuilder builder(d::data(), grupos, d::gerado());
        const QByteArray pdf = builder.render({});
        const int count = test::pdfPageCount(pdf);
        // At least three pages, so that a first, a middle and a last page are all put to the test.
        QVERIFY(count >= 3);
        const QStringList pages = d::pages(pdf);
        QCOMPARE(pages.size(), count);
        for (int n = 0; n < count; ++n) {
            const QString page = d::flat(pages[n]);
            // The title belongs to the first page alone.
            QCOMPARE(page.contains("Relatorio Fiscal - Compras do Dia"), n == 0);
            QVERIFY2(page.contains(QStringLiteral("Pagina %1").arg(n + 1)), qPrintable(page.right(300)));
            if (n + 1 < count) {
                // Pages before the last carry the totals of the whole day, not a running sum, so
                // the same two figures are expected on each. "Total do dia" and "Total geral do
                // dia" do not contain one another, which lets the checks tell this footer from the
                // closing block.
                QVERIFY(page.contains("Total do dia: R$ 4.800,00"));
                QVERIFY(page.contains("Quantidade total: 2.400"));
                QVERIFY(page.contains("Continua na proxima pagina"));
                QVERIFY(!page.contains("Total geral do dia"));
            } else {
                QVERIFY(page.contains("Total geral do dia: R$ 4.800,00"));
                QVERIFY(page.contains("40 pagamento(s)"));
                // Material 4 weighs 14 in each of the 40 payees, 560 together.
                QVERIFY(page.contains("Material 4 560"));
                QVERIFY(!page.contains("Continua na proxima pagina"));
            }
            // A page that starts inside an item table repeats its header row.
            if (n > 0 && page.trimmed().startsWith("Material "))
                QVERIFY(page.contains("Material Qtd Unit. Total"));
        }
        // Every payee and order is there, each block whole on one page.
        const QString all = d::flat(test::pdfText(pdf));
        for (int i = 0; i < 40; ++i) QVERIFY(all.contains(QStringLiteral("Pedido(s) #%1 |").arg(500 + i)));
    }

    // A busy day: 10, 100 or 1,000 item rows over as many distinct materials (up to 90). The
    // report takes the pages it needs, each page carries rows or totals, and the last one closes
    // with every total of the day and the end of the weight per material.
    void busyDays_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("materiais");
        QTest::newRow("10 rows") << 10 << 10;
        QTest::newRow("60 materials") << 60 << 60;
        QTest::newRow("90 materials") << 90 << 90;
        QTest::newRow("100 rows") << 100 << 90;
        // With 90 materials over 1,000 rows, the names repeat: the first ten occur 12 times and
        // the others 11.
        QTest::newRow("1000 rows") << 1000 << 90;
    }
    void busyDays() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        QFETCH(int, rows);
        QFETCH(int, materiais);
        QList<FinanceFiscalFornecedorGrupo> grupos;
        int feitas = 0;
        double total = 0;
        // Fills payees with up to ten items until the rows are used up, so 1,000 rows make 100
        // payees. The counter feitas runs on across payees, and its remainder picks the material.
        for (int g = 0; feitas < rows; ++g) {
            QList<FinanceFiscalItemLinha> itens;
            for (int k = 0; k < 10 && feitas < rows; ++k, ++feitas)
                itens.append({QStringLiteral("Mat %1").arg(feitas % materiais, 3, 10, QLatin1Char('0')), 2.0,
                              1.0, 2.0});
            // An item weighs 2 at a price of 1, so weight and money are both twice the number of
            // rows: 2,000 for 1,000 rows.
            total += 2.0 * itens.size();
            grupos.append(d::grupo(QStringLiteral("Fornecedor %1").arg(g, 3, 10, QLatin1Char('0')), "",
                                   QString::number(1000 + g), itens, 2.0 * itens.size()));
        }
        FinanceFiscalReportPdfBuilder builder(d::data(), grupos, d::gerado());
        const QByteArray pdf = builder.render({});
        const int count = test::pdfPageCount(pdf);
        const QStringList pages = d::pages(pdf);
        QCOMPARE(pages.size(), count);
        const QString last = d::flat(pages.last());
        // The expected amount goes through the application's own formatter, so this checks the sum
        // and its place on the last page rather than the number format.
        QVERIFY2(last.contains(QStringLiteral("Total geral do dia: ") + fmt::money(total)),
                 qPrintable(last.right(400)));
        QVERIFY(last.contains(QStringLiteral("Quantidade total: ") + fmt::compactNumber(2.0 * rows, 2)));
        QVERIFY(last.contains(QStringLiteral("%1 pagamento(s)").arg(grupos.size())));
        // The highest padded number, such as "Mat 089" for 90 materials, comes last in the weight
        // table, so finding it on the last page shows that the table ends there.
        const QString ultimoMaterial = QStringLiteral("Mat %1").arg(materiais - 1, 3, 10, QLatin1Char('0'));
        QVERIFY(last.contains(ultimoMaterial));
        const QString all = d::flat(test::pdfText(pdf));
        // The heading and the closing total must not be repeated when the weight table runs over
        // several pages.
        QCOMPARE(all.count(QStringLiteral("Peso total por material")), 1);
        QCOMPARE(all.count(QStringLiteral("Total geral do dia")), 1);
        // Every payee, every order and every material of the weight table made it onto paper.
        for (int g = 0; g < grupos.size(); ++g)
            QVERIFY(all.contains(QStringLiteral("Pedido(s) #%1 |").arg(1000 + g)));
        // The search for materials starts at this heading, because the same names already occur in
        // the item tables before it.
        const qsizetype pesos = all.indexOf(QStringLiteral("Peso total por material"));
        for (int m = 0; m < materiais; ++m)
            QVERIFY(all.indexOf(QStringLiteral("Mat %1").arg(m, 3, 10, QLatin1Char('0')), pesos) > pesos);
        for (int n = 0; n < count; ++n) {
            const QString page = d::flat(pages[n]);
            // A page holding nothing but a footer would pass the page count above, so some row or
            // heading is required as well.
            QVERIFY2(page.contains(QStringLiteral("Pedido(s) #")) || page.contains(QStringLiteral("Mat ")) ||
                         page.contains(QStringLiteral("Fornecedor ")),
                     qPrintable(QStringLiteral("page %1 of %2 is empty").arg(n + 1).arg(count)));
            if (count > 1) QVERIFY(page.contains(QStringLiteral("Pagina %1").arg(n + 1)));
        }
        // As many pages as the rows need: about 30 item rows and their headings to a page.
        QVERIFY2(count <= 2 + (rows + materiais) / 25, qPrintable(QString::number(count)));
        // Together with the limit above, which is 2 + 1090 / 25 = 45 for this row, the report must
        // take from 16 to 45 pages. The lower bound would expose rows squeezed or dropped.
        if (rows == 1000) QVERIFY(count > 15);
    }

    void noPurchasesAndLongNames() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        FinanceFiscalReportPdfBuilder empty(d::data(), {}, d::gerado());
        const QString text = d::flat(test::pdfText(empty.render({})));
        QVERIFY(text.contains("Nenhuma compra no dia."));
        QVERIFY(text.contains("0 pagamento(s)"));
        // Without materials, the heading of the weight table is left out too.
        QVERIFY(!text.contains("Peso total por material"));

        // 299 characters, far more than two lines of a cell can hold. It serves as both payee and
        // material name.
        const QString longName = QString("Cooperativa de Catadores ").repeated(12).trimmed();
        auto grupos = QList{d::grupo(longName, "", "1", {{longName, 1, 1, 1}}, 1)};
        // The helper copied the payee's name into this field, so it is cleared afterwards to reach
        // the "-" shown for a missing name.
        grupos[0].linhas[0].nomePix.clear();
        FinanceFiscalReportPdfBuilder builder(d::data(), grupos, d::gerado());
        const QByteArray pdf = builder.render({});
        const QString shown = d::flat(test::pdfText(pdf));
        QVERIFY(shown.contains("Pagamento: - | Forma: PIX"));
        // The cell keeps two lines at most and ends cut.
        QVERIFY(shown.contains(QStringLiteral("…")));
    }

    // Covers the path the application takes, where the layout callback itself decides on the
    // company block from the stored preference.
    void companySwitchOff() {
        namespace d = finance_fiscal_report_pdf_test_detail;
        test::TempHome home;
        InMemorySecureStorage storage;
        // The storage has to be in place before the preference is written two lines below.
        SecureStorage::setInstance(&storage);
        CompanyPreferences::resetForTests();
        // Awaited, so the switch is already off when the layout is built.
        test::await(CompanyPreferences::setShowCompanyDataOnPdfReports(false));
        const PdfLayoutCallback layout = financeFiscalReportPdfLayout(d::data(), d::dia(), d::gerado());
        const QByteArray pdf = test::await(layout(PdfPageFormat{}));
        const QString text = test::pdfText(pdf).trimmed();
        // With the block switched off, the title must be the very first text on the page.
        QVERIFY2(text.startsWith("Relatorio Fiscal - Compras do Dia"), qPrintable(text.left(80)));
        CompanyPreferences::resetForTests();
        // The instance points at a local object, so it is detached before that object goes out of
        // scope.
        SecureStorage::setInstance(nullptr);
    }
};

VK_TEST_CLASS(FinanceFiscalReportPdfTest)
#include "test_finance_fiscal_report_pdf.moc"
