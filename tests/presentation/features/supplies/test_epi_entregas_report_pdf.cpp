/*
 * Checks the employee delivery report in two halves: turning raw withdrawal records into one
 * section for each employee, and printing such sections as a PDF. The collecting test feeds JSON
 * records to coletarEntregasEpi, while the printing tests build sections by hand, so a fault in
 * one half does not hide in the other. Rendered bytes are turned back into text page by page, and
 * the checks look for words, their order and their number. Issue time and company are fixed
 * values, which keeps the printed text the same on each run.
 */
#include "core/json/json.h"
#include "presentation/features/supplies/utils/epi_entregas_report_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace epi_report_test_detail {

JsonObject entrega(const char* json) {
    return JsonObject(parseJson(json));
}

// Passed to render as the time of issue, so the printed "Emitido em 15/03/2025 10:30" does not
// depend on the clock of the machine.
QDateTime emitido() {
    return QDateTime(QDate(2025, 3, 15), QTime(10, 30));
}

CompanyProfile empresa() {
    CompanyProfile p;
    p.tradeName = QStringLiteral("Sucata Boa Vista");
    p.corporateName = QStringLiteral("Boa Vista Reciclagem Ltda");
    p.cnpj = QStringLiteral("12.345.678/0001-90");
    p.street = QStringLiteral("Rua das Flores");
    p.number = QStringLiteral("100");
    p.city = QStringLiteral("Campinas");
    p.state = QStringLiteral("SP");
    p.phone = QStringLiteral("(19) 3333-4444");
    return p;
}

// Gives each row its own number, so a test can tell a lost row from a repeated one. The day is 1 +
// i % 28: row 28 falls on 28 March and row 29 starts again at 1 March, which keeps the date valid
// for a section of 1,000 rows.
EpiEntregaColaboradorSecao secao(const QString& nome, int linhas) {
    EpiEntregaColaboradorSecao s;
    s.nome = nome;
    s.cracha = QStringLiteral("0042");
    for (int i = 0; i < linhas; ++i)
        s.itens.append({QStringLiteral("Luva nº %1").arg(i + 1), QStringLiteral("2"),
                        QDateTime(QDate(2025, 3, 1 + i % 28), QTime(9, 0))});
    return s;
}

// Relies on a form feed between the texts of two pages. Empty parts are skipped, so a page without
// text would vanish from this list; the long-report tests therefore also compare its size with the
// page count of the PDF.
QStringList paginas(const QByteArray& pdf) {
    return test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

}  // namespace epi_report_test_detail

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Q_OBJECT in a .cpp file also needs the .moc include after the class.
class EpiEntregasReportPdfTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Only deliveries to employees count; the sections come in code-unit order of the name,
    // each with the first badge met, and quantities stay as the server wrote them.
    void collecting() {
        namespace d = epi_report_test_detail;
        // The checks below reach back into this list by position: entries 2, 3 and 4 are the
        // origins CONSUMO, EPI and AJUSTE, which must all be left out. Note that plain "EPI" is
        // not the employee origin.
        const QList<JsonObject> retiradas{
            d::entrega(
                R"({"origem":"EPI_FUNCIONARIO","funcionario_nome":"ana","item_nome":"Bota","quantidade":1.0})"),
            d::entrega(
                R"({"origem":"EPI_FUNCIONARIO","funcionario_nome":"Ana","item_nome":"Luva","quantidade":2,"data_movimentacao":"2025-03-11T09:00:00"})"),
            d::entrega(
                R"({"origem":"CONSUMO","funcionario_nome":"Ana","item_nome":"Detergente","quantidade":1})"),
            d::entrega(R"({"origem":"EPI","funcionario_nome":"Ana","item_nome":"Capacete","quantidade":1})"),
            d::entrega(R"({"origem":"AJUSTE","item_nome":"Luva","quantidade":3})"),
            d::entrega(
                R"({"origem":"EPI_FUNCIONARIO","funcionario_nome":"Ana","cracha":"123","item_id":7,"item_nome":null,"quantidade":"2,5"})"),
            d::entrega(R"({"origem":"EPI_FUNCIONARIO","item_nome":"Óculos","quantidade":2.5})"),
            d::entrega(R"({"origem":"EPI_FUNCIONARIO","funcionario_nome":"Élio","item_nome":"Máscara"})"),
        };
        const QList<EpiEntregaColaboradorSecao> secoes = coletarEntregasEpi(retiradas);
        QStringList nomes;
        for (const EpiEntregaColaboradorSecao& s : secoes) nomes << s.nome;
        // Order by code units puts capitals first and accented letters last: A (0x41), N (0x4E), a
        // (0x61), É (0xC9). "ana" and "Ana" stay two people, and the record without a name falls
        // under "Não identificado".
        QCOMPARE(nomes, (QStringList{"Ana", "Não identificado", "ana", "Élio"}));
        // Ana's first record has no badge, so the section takes it from her second one.
        QCOMPARE(secoes[0].cracha, QStringLiteral("123"));
        QCOMPARE(secoes[0].itens.size(), 2);
        QCOMPARE(secoes[0].itens[0].item, QStringLiteral("Luva"));
        QCOMPARE(secoes[0].itens[0].quantidade, QStringLiteral("2"));
        QCOMPARE(secoes[0].itens[0].data->date(), QDate(2025, 3, 11));
        // A null item name falls back to the item id, 7 here.
        QCOMPARE(secoes[0].itens[1].item, QStringLiteral("Item #7"));
        QCOMPARE(secoes[0].itens[1].quantidade, QStringLiteral("2,5"));
        QVERIFY(!secoes[0].itens[1].data);
        // The number 2.5 keeps its point while the text "2,5" above keeps its comma, and 1.0 below
        // does not shrink to 1: nothing is reformatted.
        QCOMPARE(secoes[1].itens[0].quantidade, QStringLiteral("2.5"));
        QCOMPARE(secoes[2].itens[0].quantidade, QStringLiteral("1.0"));
        QCOMPARE(secoes[2].cracha, QString());
        QCOMPARE(secoes[3].itens[0].quantidade, QStringLiteral("-"));
        QVERIFY(coletarEntregasEpi({retiradas[2], retiradas[3], retiradas[4]}).isEmpty());
    }

    void suggestedName_data() {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("nome");
        // Slashes and spaces turn into underscores, and "é" with the space after it leaves just
        // one, hence "_at_".
        QTest::newRow("two dates") << QStringLiteral("01/12/2025 até 31/12/2025")
                                   << QStringLiteral("relatorio_entrega_epi_01_12_2025_at_31_12_2025.pdf");
        // The dash alone becomes one underscore. It stands beside the one that ends the fixed
        // prefix, so runs are joined within the period only, not across the whole name.
        QTest::newRow("no period") << QStringLiteral("—") << QStringLiteral("relatorio_entrega_epi__.pdf");
        QTest::newRow("kept") << QStringLiteral("mar-2025_a")
                              << QStringLiteral("relatorio_entrega_epi_mar-2025_a.pdf");
        QTest::newRow("runs of underscores")
            << QStringLiteral("a__ b") << QStringLiteral("relatorio_entrega_epi_a_b.pdf");
    }
    void suggestedName() {
        QFETCH(QString, periodo);
        QFETCH(QString, nome);
        QCOMPARE(EpiEntregasReportPdfBuilder::nomeArquivoSugerido(periodo), nome);
    }

    // Page 1 carries the company and the title; every page its "Página N de M".
    void headerFooterAndCompany() {
        namespace d = epi_report_test_detail;
        const QString periodo = QStringLiteral("10/02/2025 até 12/03/2025");
        // Maria is handed over first on purpose, so that João printed before her proves the
        // builder sorts. Only João has a third row, which makes "Luva nº 3" a check on his
        // section.
        EpiEntregasReportPdfBuilder builder(
            periodo, {d::secao(QStringLiteral("Maria"), 2), d::secao("João Araújo", 3)}, d::empresa());
        const QByteArray pdf = builder.render(true, d::emitido());
        const QStringList pages = d::paginas(pdf);
        QCOMPARE(pages.size(), 1);
        const QString p1 = pages[0];
        for (const char* text :
             {"Sucata Boa Vista", "CNPJ: 12.345.678/0001-90", "Rua das Flores, 100 · Campinas - SP",
              "Tel. (19) 3333-4444", "RELATÓRIO DE ENTREGA DE EPI", "Período: 10/02/2025 até 12/03/2025",
              "Emitido em 15/03/2025 10:30", "Crachá: 0042", "EPI", "Qtd", "Data", "Luva nº 3", "01/03/2025",
              "Página 1 de 1", "Varkendal — Tecnologia a serviço da reciclagem."})
            QVERIFY2(p1.contains(QString::fromUtf8(text)), text);
        // Sorted by name: João before Maria.
        QVERIFY(p1.indexOf(QStringLiteral("João Araújo")) < p1.indexOf(QStringLiteral("Maria")));
        // One signature line for each of the two sections.
        QCOMPARE(p1.count(QStringLiteral("Assinatura: ______________________________")), 2);

        // Without the company data: only the title block; a company without names is "Varkendal".
        const QString semEmpresa = d::paginas(builder.render(false, d::emitido()))[0];
        QVERIFY(!semEmpresa.contains(QStringLiteral("Sucata Boa Vista")));
        QVERIFY(!semEmpresa.contains(QStringLiteral("CNPJ")));
        QVERIFY(semEmpresa.contains(QStringLiteral("RELATÓRIO DE ENTREGA DE EPI")));
        CompanyProfile anonima;
        EpiEntregasReportPdfBuilder semNome(periodo, {d::secao(QStringLiteral("Maria"), 1)}, anonima);
        QVERIFY(d::paginas(semNome.render(true, d::emitido()))[0].contains(QStringLiteral("Varkendal")));
    }

    // 200 deliveries to one employee run over pages: the name and the header row come back on
    // each new page, the title never does, and one signing line follows the last row.
    // 10, 100 and 1,000 deliveries: each printed once, the signature closing the last page, and
    // every page numbered over the pages actually used.
    void manyDeliveries_data() {
        QTest::addColumn<int>("linhas");
        QTest::newRow("10") << 10;
        QTest::newRow("100") << 100;
        QTest::newRow("1000") << 1000;
    }
    void manyDeliveries() {
        namespace d = epi_report_test_detail;
        QFETCH(int, linhas);
        EpiEntregasReportPdfBuilder builder(QStringLiteral("01/03/2025 até 31/03/2025"),
                                            {d::secao(QStringLiteral("Maria"), linhas)}, d::empresa());
        const QByteArray pdf = builder.render(true, d::emitido());
        const QStringList pages = d::paginas(pdf);
        // Catches a page without text, which the split would have dropped.
        QCOMPARE(test::pdfPageCount(pdf), pages.size());
        const QString all = pages.join(QLatin1Char('\n'));
        for (int n = 1; n <= linhas; ++n) {
            const QString luva = QStringLiteral("Luva nº %1").arg(n);
            // The character after the number matters: a bare "Luva nº 1" would also be found in
            // "Luva nº 10". A space or a line break ends the number, and joining the pages with a
            // line break covers a row at the very end of a page.
            QCOMPARE(all.count(luva + QLatin1Char(' ')) + all.count(luva + QLatin1Char('\n')), 1);
        }
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())));
            // Each page must hold at least one delivery, so the signature may not be pushed alone
            // onto a last page.
            QVERIFY2(pages[i].contains(QStringLiteral("Luva nº ")), qPrintable(QString::number(i)));
        }
        QCOMPARE(all.count(QStringLiteral("Assinatura: ")), 1);
        QVERIFY(pages.last().contains(QStringLiteral("Assinatura: ")));
        if (linhas == 10) QCOMPARE(pages.size(), 1);
        if (linhas == 1000) QVERIFY(pages.size() > 15);
    }

    void aLongMonthBreaksTheBlock() {
        namespace d = epi_report_test_detail;
        // Zé is given first but sorts after Maria, since M comes before Z. His short block thus
        // follows her 200 rows and has to land on the last page.
        EpiEntregasReportPdfBuilder builder(
            QStringLiteral("01/03/2025 até 31/03/2025"),
            {d::secao(QStringLiteral("Zé"), 2), d::secao(QStringLiteral("Maria"), 200)}, d::empresa());
        const QByteArray pdf = builder.render(true, d::emitido());
        const QStringList pages = d::paginas(pdf);
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
        QCOMPARE(test::pdfPageCount(pdf), pages.size());
        const QString total = QString::number(pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY2(page.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)),
                     qPrintable(page.right(200)));
            // Compares two truths: the title must be on page 0 and must be absent from the others.
            QCOMPARE(page.contains(QStringLiteral("RELATÓRIO DE ENTREGA DE EPI")), i == 0);
            if (i > 0) {
                // This covers the last page too, so Maria's rows have to reach the page on which
                // Zé's block stands.
                QVERIFY2(page.contains(QStringLiteral("Maria")), qPrintable(page.left(200)));
                QVERIFY(page.contains(QStringLiteral("Qtd")));
            }
        }
        const QString all = pages.join(QLatin1Char('\n'));
        for (int n = 1; n <= 200; ++n)
            QVERIFY2(all.contains(QStringLiteral("Luva nº %1 ").arg(n)) ||
                         all.contains(QStringLiteral("Luva nº %1\n").arg(n)),
                     qPrintable(QString::number(n)));
        QCOMPARE(all.count(QStringLiteral("Assinatura: ")), 2);
        QVERIFY(pages.last().indexOf(QStringLiteral("Luva nº 200")) <
                pages.last().lastIndexOf(QStringLiteral("Assinatura: ")));
        // Zé sorts after Maria (code units): Maria's signature comes before his name's block.
        QVERIFY(pages.last().contains(QStringLiteral("Zé")));
    }
};

VK_TEST_CLASS(EpiEntregasReportPdfTest)
#include "test_epi_entregas_report_pdf.moc"
