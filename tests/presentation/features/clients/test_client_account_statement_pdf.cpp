/*
 * Renders a client account statement to PDF, reads the text back and checks its wording, totals,
 * page numbers and fonts, together with the company header printed above it. One fixed set of
 * movements feeds the rendering tests, and the expected amounts follow from it by simple sums. The
 * input keeps two lists: the filtered one fills the table of movements, and the full one feeds the
 * cycles and the financial summary. Changing an amount or a date in the set therefore changes
 * expected texts in several tests.
 */
#include "presentation/features/clients/utils/client_account_statement_pdf.h"
#include "presentation/features/clients/utils/client_statement_rules.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "utils/pdf_report_company_header.h"

#include <QImage>
#include <QTest>

using namespace vk;

namespace client_account_statement_pdf_test_detail {

// An empty time text leaves the date invalid, which makes an undated movement. The last argument
// is the balance after the movement, and nothing here checks that it agrees with the amount.
ClientAccountEntry mv(qint64 id, const QString& tipo, double valor, const QString& when, double saldo) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = tipo;
    e.valor = valor;
    if (!when.isEmpty()) e.dataMovimento = QDateTime::fromString(when, Qt::ISODate);
    e.saldoApos = saldo;
    return e;
}

// The list runs from newest to oldest, so the balances read from the bottom up: -200, -300, then
// -240 after 60 is paid and -150 after another 90. Both payments belong to order 77, worth 240,
// and the percentage is cumulative: 60 of 240 is 25, and 150 of 240 is 62.5.
QList<ClientAccountEntry> movements() {
    auto pay1 = mv(13, "PAGAMENTO_CLIENTE", 60, "2025-03-05T09:00:00", -240);
    pay1.pedidoId = 77;
    pay1.pedidoTotal = 240;
    pay1.percentualAbatimentoPedido = 25;
    auto pay2 = mv(14, "PAGAMENTO_CLIENTE", 90, "2025-03-06T09:00:00", -150);
    pay2.pedidoId = 77;
    pay2.pedidoTotal = 240;
    pay2.percentualAbatimentoPedido = 62.5;
    // An unknown type, a zero amount and no date at once: the statement must still print this row.
    auto odd = mv(15, "TROCA_ESPECIAL", 0, "", -150);
    return {odd, pay2, pay1, mv(12, "PERMUTA", -100, "2025-02-20T10:00:00", -300),
            mv(11, "ADIANTAMENTO", -200, "2025-02-10T10:00:00", -200)};
}

// The balance matches the one after the newest movement. The issue time is fixed because it is
// printed and because the age of an open advance is counted up to it.
ClientAccountStatementPdfInput input(bool withCycles) {
    ClientAccountStatementPdfInput in;
    in.clientName = QStringLiteral("Ana Souza");
    in.filterDescription = QStringLiteral("periodo: todos | tipo: adiantamentos");
    in.issuedAt = QDateTime(QDate(2025, 3, 12), QTime(14, 30));
    in.allMovements = movements();
    in.movements = in.allMovements;
    in.balance = -150;
    // The cycles are built from all movements first and filtered by type afterwards, so the
    // payments are there when the cycles are worked out. Without the flag the list stays empty.
    if (withCycles)
        in.cycles = filterCreditCyclesByTipo(buildClientCreditCycleViews(in.allMovements), "ADIANTAMENTO");
    return in;
}

}  // namespace client_account_statement_pdf_test_detail

class ClientAccountStatementPdfTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsBack() {
        namespace d = client_account_statement_pdf_test_detail;
        CompanyProfile profile;
        profile.tradeName = QStringLiteral("Sucata Boa");
        profile.corporateName = QStringLiteral("Sucata Boa Reciclagem Ltda");
        profile.cnpj = QStringLiteral("11222333000181");
        const QByteArray pdf =
            ClientAccountStatementPdf::render(d::input(true), PdfReportCompanyHeader::bloco(profile));
        const QString text = test::pdfText(pdf);
        // QVERIFY2 prints the missing line on failure; a plain QVERIFY in this loop would not tell
        // which one it was.
        for (const char* line :
             {"Sucata Boa Reciclagem Ltda", "CNPJ: 11.222.333/0001-81", "Extrato do cliente",
              "Cliente: Ana Souza", "Saldo atual: -R$ 150,00", "Filtro: periodo: todos | tipo: adiantamentos",
              "Emitido em: 12/03/2025 14:30", "RESUMO FINANCEIRO",
              "Resumo das operacoes (permuta / adiantamento)", "Movimentos filtrados (5)",
              "Pagamento do cliente", "TROCA_ESPECIAL", "Pagina 1 de 1",
              "Varkendal - Extrato financeiro do cliente"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        // The summary counts every cycle: the advance (200) and the barter (100), 150 already paid.
        QVERIFY(text.contains("R$ 200,00"));
        QVERIFY(text.contains("R$ 150,00"));
        // The order's abatement is printed once, on its first payment.
        QCOMPARE(text.count("do pedido ("), 1);
        // The statement's face is embedded.
        bool openSans = false;
        // The name is searched, not compared whole, because a font embedded as a subset has a
        // prefix before its name in the PDF.
        for (const QString& f : test::pdfFontNames(pdf)) openSans = openSans || f.contains("OpenSans");
        QVERIFY(openSans);
        QVERIFY(text.contains("Abateu 25,0% do pedido (R$ 60,00 de R$ 240,00)"));
        // From 10/02/2025, when the advance was made, to 12/03/2025, when the statement is issued,
        // there are 18 days left in February plus 12 in March, 30 in all.
        QVERIFY(text.contains("Em aberto ha 30 dia(s)"));
        // The advance's row is worded as one, never as a loan.
        // (the title and the filter line name it too, and the row is the third)
        QVERIFY(text.count("adiantamento") >= 3);
        QVERIFY(!text.contains("emprestimo"));
        // Saves the first page as an image for a person to look at when the variable names a
        // folder. No check depends on it, and a normal run skips it.
        if (!qEnvironmentVariable("VK_SCREENSHOT_DIR").isEmpty()) {
            const auto pages = test::pdfPages(pdf, 110);
            if (!pages.isEmpty())
                pages.first().save(qEnvironmentVariable("VK_SCREENSHOT_DIR") + "/statement_pdf.png");
        }
    }

    // A movement type has one name on the screen and its plain-letter form on the printed
    // statement; a code neither knows is printed as it came.
    void movementTypeNames_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("printed");
        QTest::newRow("accented") << "UTILIZACAO_CREDITO" << QString::fromUtf8("Utilização de crédito")
                                  << "Utilizacao de credito";
        // The code is matched without regard to case, so a lower-case one still gets its name.
        QTest::newRow("lower case") << "abatimento_divida" << QString::fromUtf8("Abatimento de dívida")
                                    << "Abatimento de divida";
        QTest::newRow("plain") << "PAGAMENTO_CLIENTE"
                               << "Pagamento do cliente"
                               << "Pagamento do cliente";
        QTest::newRow("unknown") << "TROCA_ESPECIAL"
                                 << "TROCA_ESPECIAL"
                                 << "TROCA_ESPECIAL";
    }

    void movementTypeNames() {
        QFETCH(QString, tipo);
        QFETCH(QString, screen);
        QFETCH(QString, printed);
        QCOMPARE(ClientStatementRules::contaCorrenteTipoLabel(tipo), screen);
        QCOMPARE(ClientAccountStatementPdf::tipoMovimentoPdfLabel(tipo), printed);
    }

    void noCyclesNoTable() {
        namespace d = client_account_statement_pdf_test_detail;
        auto in = d::input(false);
        // Clears the filtered list alone. The full list keeps its five movements, which is why the
        // table reports 0 rows while the summary below still counts an advance and a barter.
        in.movements.clear();
        in.balance = 30;
        const QString text = test::pdfText(ClientAccountStatementPdf::render(in, {}));
        QVERIFY(!text.contains("Resumo das operacoes"));
        QVERIFY(text.contains("RESUMO FINANCEIRO"));
        QVERIFY(text.contains("Nenhum movimento no filtro atual."));
        QVERIFY(text.contains("Movimentos filtrados (0)"));
        QVERIFY(!text.contains("CNPJ"));
        const auto resumo = ClientAccountStatementPdf::calcularResumoFinanceiro(in.allMovements, in.balance);
        // A positive balance means that the client owes nothing, so the debt is 0 and not -30. The
        // amount already paid does not depend on the balance: it is the two payments, 60 + 90 =
        // 150.
        QCOMPARE(resumo.saldoDevedor, 0.0);
        QCOMPARE(resumo.quantidadeAdiantamentos, 1);
        QCOMPARE(resumo.quantidadePermutas, 1);
        QCOMPARE(resumo.totalJaPago, 150.0);
    }

    void manyPages() {
        namespace d = client_account_statement_pdf_test_detail;
        auto in = d::input(false);
        // With the five movements already there the table gets 205 rows, enough to spill over one
        // page. The test asks for more than one page and not for an exact number, so small layout
        // changes do not break it.
        for (int i = 0; i < 200; ++i)
            in.movements.append(d::mv(100 + i, "AJUSTE_POSITIVO", 1, "2025-01-01T10:00:00", i));
        const QByteArray pdf = ClientAccountStatementPdf::render(in, {});
        const int pages = test::pdfPageCount(pdf);
        QVERIFY(pages > 1);
        const QString text = test::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Pagina 1 de %1").arg(pages)));
        // One arg call replaces both markers, since they have the same number, and gives the
        // footer of the last page. That footer needs the total, which is known only after all rows
        // are laid out.
        QVERIFY(text.contains(QStringLiteral("Pagina %1 de %1").arg(pages)));
        // The title is repeated on every page. The footer's "Extrato financeiro do cliente" does
        // not match this text, so it does not add to the count.
        QCOMPARE(text.count("Extrato do cliente"), pages);
    }

    void companyBlock_data() {
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("legal");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QStringList>("lines");
        // A name made of spaces counts as blank and leaves no empty line in the header.
        QTest::newRow("nothing") << ""
                                 << "  "
                                 << "" << QStringList{};
        QTest::newRow("legal only once") << ""
                                         << "Recicla SA"
                                         << "" << QStringList{"Recicla SA"};
        // Equal trade and legal names give a single line, so the header does not repeat itself.
        QTest::newRow("same names once") << "Recicla"
                                         << "Recicla"
                                         << "" << QStringList{"Recicla"};
        QTest::newRow("cnpj only") << ""
                                   << ""
                                   << "11222333000181" << QStringList{"CNPJ: 11.222.333/0001-81"};
    }
    void companyBlock() {
        QFETCH(QString, trade);
        QFETCH(QString, legal);
        QFETCH(QString, cnpj);
        QFETCH(QStringList, lines);
        CompanyProfile p;
        p.tradeName = trade;
        p.corporateName = legal;
        p.cnpj = cnpj;
        QStringList got;
        for (const auto& l : PdfReportCompanyHeader::bloco(p)) got << l.text;
        QCOMPARE(got, lines);
        // No profile at all gives an empty block, the same as a profile with nothing filled in.
        QVERIFY(PdfReportCompanyHeader::bloco(std::nullopt).isEmpty());
    }

    void addressAndContact() {
        CompanyProfile p;
        p.number = QStringLiteral("12");
        p.city = QStringLiteral("Campinas");
        p.state = QStringLiteral("SP");
        p.cep = QStringLiteral("13010000");
        p.email = QStringLiteral(" a@b.com ");
        // The number is set but there is no street, so the 12 is left out: a house number alone
        // would mean nothing. The postal code is stored as digits and gets its hyphen when
        // printed.
        QCOMPARE(PdfReportCompanyHeader::endereco(p), "Campinas/SP · CEP 13010-000");
        QCOMPARE(PdfReportCompanyHeader::contato(p), "a@b.com");
        p.street = QStringLiteral("Rua A");
        p.district = QStringLiteral("Centro");
        // With a street the number appears after it, and the parts run from street to postal code.
        // Missing parts leave no stray separator, as the shorter form above shows.
        QCOMPARE(PdfReportCompanyHeader::endereco(p), "Rua A, 12 · Centro · Campinas/SP · CEP 13010-000");
    }
};

VK_TEST_CLASS(ClientAccountStatementPdfTest)
#include "test_client_account_statement_pdf.moc"
