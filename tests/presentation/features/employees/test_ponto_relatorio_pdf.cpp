/*
 * Builds timesheet report PDFs from hand-made sections and a fixed company profile, then reads
 * them back as text, page sizes, font names and word boxes. Tests that call render() share one
 * path: secao() makes the rows, PontoRelatorioPdfBuilder lays them out with a fixed issue time,
 * and paginas() or pdfText() gives the text to search. The builder's company text helpers and
 * balance colour are checked without a PDF. The last test goes through the layout callback
 * instead, so it needs a faked clock and the global company preferences.
 */
#include "platform/secure_storage.h"
#include "presentation/features/employees/utils/ponto_relatorio_pdf.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pdf_reader.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>

using namespace vk;

namespace ponto_relatorio_pdf_test_detail {

// The two names differ, so a report with the company block shows both; companyBlock() makes them
// equal for the other case. Mobile and e-mail stay unset here, and companyHelpers() covers them on
// a profile of its own.
CompanyProfile empresa() {
    CompanyProfile e;
    e.tradeName = QStringLiteral("Sucata Boa Vista");
    e.corporateName = QStringLiteral("Boa Vista Reciclagem Ltda");
    e.cnpj = QStringLiteral("12.345.678/0001-90");
    e.street = QStringLiteral("Rua das Flores");
    e.number = QStringLiteral("120");
    e.city = QStringLiteral("Campinas");
    e.state = QStringLiteral("SP");
    e.phone = QStringLiteral("(19) 3333-4444");
    return e;
}

// A section of `dias` days from 1 March 2026, punches on the first day only.
PontoRelatorioColaboradorSecao secao(const QString& nome, const QString& cpf, std::optional<qint64> codigo,
                                     int dias, qint64 saldoMin = 0) {
    PontoRelatorioColaboradorSecao s;
    s.nome = nome;
    s.cpfFormatado = cpf;
    s.codigo = codigo;
    // The totals are set apart from the rows and do not follow from them. With saldoMin 31 the
    // section says 511 minutes worked against 480 expected, while each row after the first still
    // reads -8h.
    s.apuracao.totalTrabalhado = std::chrono::minutes(480 + saldoMin);
    s.apuracao.totalEsperado = std::chrono::minutes(480);
    for (int i = 0; i < dias; ++i) {
        PontoRelatorioDiaLinha l;
        l.data = QDate(2026, 3, 1).addDays(i);
        // Taken from the service rather than written by hand, so the row carries the same
        // abbreviation as a real report. 1 March 2026 is a Sunday, which makes the second row a
        // Monday, "Seg".
        l.diaSemanaAbrev = PontoRelatorioService::diaSemanaAbrev(l.data.dayOfWeek());
        // The other days keep an empty list, the case the report must print as "-".
        if (i == 0) l.batidas = {QStringLiteral("08:00 Entrada"), QStringLiteral("17:00 Saida")};
        l.horasTrabalhadas = i == 0 ? QStringLiteral("8h") : QStringLiteral("0h");
        l.horasPrevistas = QStringLiteral("8h");
        l.saldo = i == 0 ? QStringLiteral("0") : QStringLiteral("-8h");
        l.situacao = i == 0 ? QStringLiteral("Normal") : QStringLiteral("Falta");
        s.linhas.append(l);
    }
    return s;
}

// The extracted text has a form feed between pages. Skipping empty parts drops the piece after a
// closing form feed, but it would also drop a page without text, so callers compare the size with
// pdfPageCount() before they index the list.
QStringList paginas(const QByteArray& pdf) {
    return test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// Handed to render() as the issue time, so "Emitido em 31/03/2026 18:05" can be matched exactly
// whenever the tests run. The layout test feeds the same value to its fake clock.
const QDateTime kEmitido(QDate(2026, 3, 31), QTime(18, 5));

}  // namespace ponto_relatorio_pdf_test_detail

namespace prpdf_d = ponto_relatorio_pdf_test_detail;

// Qt Test runs each private slot as a test and calls a slot once per row of its `_data` partner.
// QVERIFY and QCOMPARE return from the slot on failure, so later lines may index pages whose
// number was checked above them.
class PontoRelatorioPdfTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each employee from a new page, the pages numbered over the whole document, the section
    // count only with several sections.
    void sectionsAndPageNumbers() {
        // Both sections have 31 days and differ only in name, CPF and code, so they must fill the
        // same number of pages. The checks on halves below depend on that.
        const QList<PontoRelatorioColaboradorSecao> secoes{
            prpdf_d::secao(QStringLiteral("Ana Souza"), QStringLiteral("123.456.789-01"), 12, 31),
            prpdf_d::secao(QStringLiteral("Beto Lima"), QStringLiteral("987.654.321-00"), 13, 31)};
        const QByteArray pdf =
            PontoRelatorioPdfBuilder(QStringLiteral("01/03/2026 - 31/03/2026"), secoes, prpdf_d::empresa())
                .render(true, prpdf_d::kEmitido);
        const QStringList paginas = prpdf_d::paginas(pdf);
        const int total = test::pdfPageCount(pdf);
        QCOMPARE(paginas.size(), total);
        // Each section must run over at least two pages, and equal sections make the total even.
        // With 4 pages, indexes 0 and 1 are Ana's and 2 and 3 Beto's, so total / 2 is the index of
        // Beto's first page.
        QVERIFY2(total >= 4 && total % 2 == 0, qPrintable(QString::number(total)));
        const QSizeF a4 = test::pdfPageSize(pdf);
        // A4 is 210 x 297 mm, or 595.28 x 841.89 points; the tolerance of one point absorbs
        // rounding in the page box.
        QVERIFY(qAbs(a4.width() - 595.28) < 1 && qAbs(a4.height() - 841.89) < 1);
        for (int i = 0; i < total; ++i) {
            const QString& t = paginas[i];
            // The accented text needs QStringLiteral: QLatin1String would read the two UTF-8 bytes
            // of "á" as two characters and never match. The plain ASCII texts below have no such
            // problem.
            QVERIFY2(t.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)), qPrintable(t));
            QVERIFY(t.contains(QLatin1String("Relatorio de Ponto")));
            QVERIFY(t.contains(QLatin1String("Periodo: 01/03/2026 - 31/03/2026")));
            QVERIFY(t.contains(QLatin1String("Emitido em 31/03/2026 18:05")));
            // The count belongs to the section, not to the page, so it repeats on continued pages:
            // with 4 pages the expected values are 1, 1, 2, 2.
            const int secao = i < total / 2 ? 1 : 2;
            QVERIFY2(t.contains(QStringLiteral("Colaborador %1 de 2").arg(secao)), qPrintable(t));
        }
        // The second employee opens the second half.
        QVERIFY(paginas[total / 2].contains(QLatin1String("Beto Lima")));
        // The page just before the second half is still Ana's, which proves that Beto starts on a
        // new page and not in the space left under her rows.
        QVERIFY(!paginas[total / 2 - 1].contains(QLatin1String("Beto Lima")));
        QVERIFY(paginas[0].contains(QLatin1String("Dados do colaborador")));
        QVERIFY(paginas[0].contains(QLatin1String("Cod. funcionario: 12")));
        QVERIFY(paginas[0].contains(QLatin1String("Resumo do periodo")));
        QVERIFY(paginas[0].contains(QLatin1String("Registros diarios")));
        // A day without punches shows "-"; the last page of a section closes it.
        QVERIFY(
            QRegularExpression(QStringLiteral("02/03/2026 \\(Seg\\)\\s+-\\s")).match(paginas[0]).hasMatch());
        QVERIFY(paginas[total / 2 - 1].contains(QLatin1String("Saldo final do periodo")));
        QVERIFY(paginas[total / 2 - 1].contains(
            QLatin1String("Somente batidas ativas (invalidadas nao entram na apuracao).")));
        // The daily header comes back on a continued page.
        QVERIFY(paginas[1].contains(QStringLiteral("Batidas (horario · tipo · desvio)")));
        // A font name inside a PDF can carry a subset prefix, so the test looks for the family
        // within the joined names instead of comparing a whole name.
        QVERIFY(test::pdfFontNames(pdf).join(QLatin1Char(' ')).contains(QLatin1String("OpenSans")));
    }

    // 10, 100 and 1,000 daily rows: the pages grow with them, every day is printed once, each
    // page carries days, and the period's closing lines are on the last page.
    void manyDays_data() {
        QTest::addColumn<int>("dias");
        QTest::newRow("10") << 10;
        QTest::newRow("100") << 100;
        QTest::newRow("1000") << 1000;
    }
    void manyDays() {
        QFETCH(int, dias);
        const QByteArray pdf =
            PontoRelatorioPdfBuilder(
                QStringLiteral("01/03/2026 - ..."),
                {prpdf_d::secao(QStringLiteral("Ana Souza"), QStringLiteral("123.456.789-01"), 12, dias)},
                prpdf_d::empresa())
                .render(true, prpdf_d::kEmitido);
        const QStringList paginas = prpdf_d::paginas(pdf);
        const int total = test::pdfPageCount(pdf);
        QCOMPARE(paginas.size(), total);
        const QString tudo = paginas.join(QLatin1Char('\n'));
        for (int i = 0; i < dias; ++i) {
            // The rows run on from 1 March 2026, so 1,000 of them end on 24/11/2028.
            const QString dia = QDate(2026, 3, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy"));
            // The " (" before the weekday ties the match to a daily row. Without it, 31/03/2026
            // would also be counted in the issue time and 01/03/2026 in the period text. A count
            // of exactly 1 catches both a row lost at a page break and one printed twice.
            QCOMPARE(tudo.count(dia + QStringLiteral(" (")), 1);
        }
        QVERIFY(paginas.last().contains(QLatin1String("Saldo final do periodo")));
        // Together with the check above, this means that the closing lines appear on the last page
        // and on no earlier one.
        QCOMPARE(tudo.count(QLatin1String("Saldo final do periodo")), 1);
        for (int i = 0; i < total; ++i) {
            QVERIFY(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)));
            QVERIFY2(paginas[i].contains(QStringLiteral("/20")) && paginas[i].contains(QLatin1String(" (")),
                     qPrintable(QStringLiteral("page %1 has no day").arg(i + 1)));
        }
        if (dias == 10) QCOMPARE(total, 1);
        // At least 16 pages for 1,000 rows, or 62.5 rows a page at the most on average; a layout
        // that squeezed or cut rows would fall below this.
        if (dias == 1000) QVERIFY(total > 15);
    }

    // One employee: no count line.
    void oneSectionHasNoCount() {
        const QByteArray pdf =
            PontoRelatorioPdfBuilder(
                QStringLiteral("15/01/2026"),
                {prpdf_d::secao(QStringLiteral("Ana"), QStringLiteral("1"), std::nullopt, 1)},
                prpdf_d::empresa())
                .render(true, prpdf_d::kEmitido);
        const QString t = test::pdfText(pdf);
        QCOMPARE(test::pdfPageCount(pdf), 1);
        // The text stops before the total, so a count line fails the test whatever total it gives.
        // The capital C keeps it apart from the heading "Dados do colaborador".
        QVERIFY(!t.contains(QLatin1String("Colaborador 1 de")));
        // The section was built with std::nullopt as its code, so the code line must be left out
        // as a whole, label included.
        QVERIFY(!t.contains(QLatin1String("Cod. funcionario")));
        QVERIFY(t.contains(QStringLiteral("Página 1 de 1")));
    }

    // The company block on and off; the corporate name only when it differs from the trade name.
    void companyBlock() {
        const QList<PontoRelatorioColaboradorSecao> s{
            prpdf_d::secao(QStringLiteral("Ana"), QStringLiteral("123.456.789-01"), 12, 1)};
        const QString com = test::pdfText(PontoRelatorioPdfBuilder(QStringLiteral("x"), s, prpdf_d::empresa())
                                              .render(true, prpdf_d::kEmitido));
        QVERIFY(com.contains(QLatin1String("Sucata Boa Vista")));
        QVERIFY(com.contains(QLatin1String("Boa Vista Reciclagem Ltda")));
        QVERIFY(com.contains(QLatin1String("CNPJ: 12.345.678/0001-90")));
        QVERIFY(com.contains(QStringLiteral("Rua das Flores, 120 · Campinas - SP")));
        QVERIFY(com.contains(QLatin1String("Tel. (19) 3333-4444")));
        // Same sections and same profile as above; only the flag changes, so the block's absence
        // comes from the flag and not from missing company data.
        const QString sem = test::pdfText(PontoRelatorioPdfBuilder(QStringLiteral("x"), s, prpdf_d::empresa())
                                              .render(false, prpdf_d::kEmitido));
        QVERIFY(!sem.contains(QLatin1String("Sucata Boa Vista")));
        QVERIFY(!sem.contains(QLatin1String("CNPJ")));
        QVERIFY(sem.contains(QLatin1String("Relatorio de Ponto")));
        CompanyProfile igual = prpdf_d::empresa();
        igual.corporateName = igual.tradeName;
        const QString umNome = test::pdfText(
            PontoRelatorioPdfBuilder(QStringLiteral("x"), s, igual).render(true, prpdf_d::kEmitido));
        // Counted rather than searched for, because a second line repeating the same name would
        // still satisfy contains().
        QCOMPARE(umNome.count(QLatin1String("Sucata Boa Vista")), 1);
    }

    // The name is the trimmed trade name, then the trimmed corporate name, then a fixed fallback.
    // The address joins street and number with ", ", city and state with " - ", and the two halves
    // with " · ", leaving out the separator of an empty part. A number without a street is
    // dropped: "", "5", "Campinas", "" gives just "Campinas".
    void companyHelpers_data() {
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("rua");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("trade name") << " Boa Vista "
                                    << "Razao"
                                    << "Rua A"
                                    << "5"
                                    << "Campinas"
                                    << "SP"
                                    << "Boa Vista"
                                    << "Rua A, 5 · Campinas - SP";
        QTest::newRow("corporate name") << "  "
                                        << " Razao "
                                        << ""
                                        << "5"
                                        << "Campinas"
                                        << ""
                                        << "Razao"
                                        << "Campinas";
        QTest::newRow("blank names") << ""
                                     << " "
                                     << "Rua A"
                                     << ""
                                     << ""
                                     << "SP"
                                     << "Varkendal"
                                     << "Rua A · SP";
    }
    void companyHelpers() {
        QFETCH(QString, fantasia);
        QFETCH(QString, razao);
        QFETCH(QString, rua);
        QFETCH(QString, numero);
        QFETCH(QString, cidade);
        QFETCH(QString, uf);
        QFETCH(QString, nome);
        QFETCH(QString, endereco);
        CompanyProfile e;
        e.tradeName = fantasia;
        e.corporateName = razao;
        e.street = rua;
        e.number = numero;
        e.city = cidade;
        e.state = uf;
        QCOMPARE(PontoRelatorioPdfBuilder::nomeEmpresa(e), nome);
        QCOMPARE(PontoRelatorioPdfBuilder::enderecoEmpresa(e), endereco);
        // Only mobile and e-mail are filled, so no "Tel." part may appear. The mobile number is
        // trimmed before it gets its "Cel." label.
        e.mobile = QStringLiteral(" 9999 ");
        e.email = QStringLiteral("rh@boavista.com");
        QCOMPARE(PontoRelatorioPdfBuilder::contatoEmpresa(e), QStringLiteral("Cel. 9999 · rh@boavista.com"));
        // A profile with no contact data gives an empty string, with no label or separator left in
        // it.
        QCOMPARE(PontoRelatorioPdfBuilder::contatoEmpresa(CompanyProfile{}), QString());
    }

    // A blank name, or one equal to the CPF text, gives no name line and the CPF in large type.
    void nameLine_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("linhaNome");
        QTest::newRow("named") << "Ana Souza" << true;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("the CPF") << "123.456.789-01" << false;
    }
    void nameLine() {
        QFETCH(QString, nome);
        QFETCH(bool, linhaNome);
        const QByteArray pdf =
            PontoRelatorioPdfBuilder(QStringLiteral("x"),
                                     {prpdf_d::secao(nome, QStringLiteral("123.456.789-01"), 12, 1)},
                                     prpdf_d::empresa())
                .render(false, prpdf_d::kEmitido);
        // One comparison serves all three rows: the name must be found for "named" and must be
        // absent for the other two.
        QCOMPARE(test::pdfText(pdf).contains(QLatin1String("Ana Souza")), linhaNome);
        // The CPF line's height tells its size: 9 pt with a name, 12 pt without.
        double altura = 0;
        // The size is read from the box of the label word, as the extracted text says nothing of
        // type size. altura starts at 0, so a label that is not found fails the check after the
        // loop instead of passing as small type.
        for (const test::PdfWord& w : test::pdfWords(pdf))
            if (w.text == QLatin1String("CPF/PIS:")) altura = w.box.height();
        QVERIFY(altura > 0);
        // A word's box is taller than its point size, so the limit of 14 parts the two cases: the
        // 9 pt label must stay below it and the 12 pt one must exceed it.
        QVERIFY2(linhaNome ? altura < 14 : altura > 14, qPrintable(QString::number(altura)));
    }

    // The colour is chosen from the balance as printed text, not from minutes: "+1h" gives green,
    // "-30min" red and the unsigned "0" black. The expected values are in lower case because
    // QColor::name() writes #rrggbb that way.
    void balanceColour_data() {
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("cor");
        QTest::newRow("positive") << "+1h"
                                  << "#166534";
        QTest::newRow("negative") << "-30min"
                                  << "#991b1b";
        QTest::newRow("zero") << "0"
                              << "#000000";
    }
    void balanceColour() {
        QFETCH(QString, saldo);
        QFETCH(QString, cor);
        QCOMPARE(PontoRelatorioPdfBuilder::corSaldo(saldo).name(), cor);
    }

    // The preview's callback gives A4 whatever it is asked for, read from the company switch.
    void layoutIgnoresTheFormat() {
        test::TempHome home;
        InMemorySecureStorage storage;
        SecureStorage::setInstance(&storage);
        CompanyPreferences::resetForTests();
        // The layout callback takes no issue time, so the "Emitido em" line can only be predicted
        // by holding the clock still.
        test::FakeClock clock(prpdf_d::kEmitido);
        // Set after the reset, which would otherwise undo it. The builder's flag is not passed
        // anywhere in this test, so the missing company name below shows that the callback reads
        // this preference.
        test::await(CompanyPreferences::setShowCompanyDataOnPdfReports(false));
        const PdfLayoutCallback layout =
            pontoRelatorioPdfLayout({prpdf_d::secao(QStringLiteral("Ana"), QStringLiteral("1"), 12, 3)},
                                    prpdf_d::empresa(), QStringLiteral("01/03/2026 - 03/03/2026"));
        // US Letter, 612 x 792 points, differs from A4 by more than the tolerance in both
        // directions, so a callback that obeyed the request would fail the size check.
        PdfPageFormat letter;
        letter.width = 612;
        letter.height = 792;
        const QByteArray pdf = test::await(layout(letter));
        const QSizeF tamanho = test::pdfPageSize(pdf);
        QVERIFY(qAbs(tamanho.width() - 595.28) < 1 && qAbs(tamanho.height() - 841.89) < 1);
        const QString t = test::pdfText(pdf);
        QVERIFY(t.contains(QLatin1String("Emitido em 31/03/2026 18:05")));
        QVERIFY(!t.contains(QLatin1String("Sucata Boa Vista")));
        CompanyPreferences::resetForTests();
        SecureStorage::setInstance(nullptr);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// it has to come after the class definition.
VK_TEST_CLASS(PontoRelatorioPdfTest)
#include "test_ponto_relatorio_pdf.moc"
