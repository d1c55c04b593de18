/*
 * Checks how the fiscal report turns a day's purchases into one group per payee, first function by
 * function on hand-made lines and maps, then end to end against a fake server. In the full runs
 * the controller sets the period, loads the purchases page by page and then assembles the groups,
 * reading each order's items, full order and payee. Lines are keyed by payee, merged, named and
 * sorted. Many checks turn on one distinction: data the server does not have is tolerated, while
 * data that could not be read stops the report with an ApiError.
 */
#include "domain/errors/api_error.h"
#include "presentation/features/finance/controller/finance_dashboard_controller.h"
#include "presentation/features/finance/utils/finance_fiscal_report.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace vk;
using A = FinanceFiscalReportAssembly;

namespace finance_fiscal_report_test_detail {

// An empty number leaves the list of orders empty instead of holding one blank entry, which the
// group key test needs for its "nothing at all" row.
FinanceFiscalPedidoLinha linha(int pid, const QString& nome, const QString& numero, double total = 10) {
    FinanceFiscalPedidoLinha l;
    l.pagamentoId = pid;
    l.nomePix = nome;
    if (!numero.isEmpty()) l.pedidos = {numero};
    l.total = total;
    return l;
}

// Fills the line by position: material, quantity, unit price, total. The total is given and not
// computed, so a test can use figures that do not multiply out.
FinanceFiscalItemLinha item(const QString& material, double q, double unit, double total) {
    return {material, q, unit, total};
}

// QJsonDocument takes only an array or an object at its root. A value that is neither turns into
// an empty object here.
QByteArray json(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// One purchase as the order list gives it, with a supplier named after its number so that orders
// without a payee fall into separate groups. A pid of 0 leaves the payee key out altogether, which
// is not the same as sending 0.
QJsonObject order(const QString& number, int pid = 0, double total = 10) {
    QJsonObject o{{"orderNumber", number},
                  {"type", "purchase"},
                  {"total", total},
                  {"timestamp", "2026-01-15T09:30:00"},
                  {"clientName", QString(QStringLiteral("Fornecedor ") + number)}};
    if (pid > 0) o.insert("pagamento_id", pid);
    return o;
}

// A list page of the orders numbered from..to (newest first by their times).
QJsonArray orders(int from, int to) {
    // Numbers run upwards with both ends included; a "to" below "from" gives an empty page.
    QJsonArray out;
    for (int n = from; n <= to; ++n) out.append(order(QString::number(n)));
    return out;
}

// A signed-in fixture at 10:00 of 15 January 2026, without a controller, because several tests
// call the assembly directly. Handlers added by the tests capture locals by reference, so they
// must not be called after the slot has returned.
struct Server {
    Server() : clock(QDateTime(QDate(2026, 1, 15), QTime(10, 0))) { fx.signIn(); }
    test::FakeClock clock;
    test::DataSourceFixture fx;
    // Counts the requests to one path, to prove that something was asked once, twice or not again.
    int count(const QString& method, const QString& path) const {
        return int(fx.server.requestsTo(method, path).size());
    }
};

}  // namespace finance_fiscal_report_test_detail

class FinanceFiscalReportTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row exercises several readers at once, so one map can mix a good field with a bad one
    // and show that they do not affect each other.
    void readersOfOneOrder_data() {
        QTest::addColumn<QVariantMap>("order");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<double>("total");
        // The number " 12 " comes back trimmed; the other fields are already in the plainest form.
        QTest::newRow("english keys") << QVariantMap{{"orderNumber", " 12 "},
                                                     {"supplier", "Ana"},
                                                     {"pagamento_id", 7},
                                                     {"timestamp", "2026-01-15T09:05:00"},
                                                     {"total", 12.5}}
                                      << "12"
                                      << "Ana" << 7 << "15/01/2026 09:05" << 12.5;
        // The same facts under the other key names, with the payee id as padded text and a space
        // instead of "T" in the time.
        QTest::newRow("portuguese keys, texts") << QVariantMap{{"numero_pedido", "13"},
                                                               {"fornecedor", "Bia"},
                                                               {"pagamentoId", " 9 "},
                                                               {"data_hora", "2026-01-15 10:00:00"},
                                                               {"total", "30.25"}}
                                                << "13"
                                                << "Bia" << 9 << "15/01/2026 10:00" << 30.25;
        // The two readers treat a blank differently. For the number the first key present wins, so
        // "  " gives an empty number and 14 is ignored; for the supplier a blank is passed over
        // and "Caio" is found. A numeric id of 3.9 is cut to 3, and "1,5" reads as 1.5.
        QTest::newRow("blank order number wins, blank supplier skipped")
            << QVariantMap{{"orderNumber", "  "},  {"numero_pedido", "14"}, {"supplier", ""},
                           {"fornecedor", "Caio"}, {"pagamento_id", 3.9},   {"total", "1,5"}}
            << ""
            << "Caio" << 3 << "-" << 1.5;
        // A null counts as absent, unlike the blank text above, so the number comes from the next
        // key. A negative id means no payee, an unreadable time shows "-" and an unreadable amount
        // is 0.
        QTest::newRow("null skipped, bad values")
            << QVariantMap{{"orderNumber", QVariant()}, {"numero_pedido", 15},  {"clientName", "Davi"},
                           {"pagamento_id", -4},        {"timestamp", "ontem"}, {"total", "abc"}}
            << "15"
            << "Davi" << 0 << "-" << 0.0;
        // As text, "4.5" is no whole number and gives 0, while the number 3.9 above was cut to 3.
        // The time may also be a QDateTime already, and an order without a supplier gets the fixed
        // label.
        QTest::newRow("id as decimal text")
            << QVariantMap{{"orderNumber", "16"},
                           {"pagamento_id", "4.5"},
                           {"timestamp", QDateTime(QDate(2026, 1, 15), QTime(8, 1))}}
            << "16"
            << "Fornecedor não informado" << 0 << "15/01/2026 08:01" << 0.0;
    }
    void readersOfOneOrder() {
        QFETCH(QVariantMap, order);
        QFETCH(QString, numero);
        QFETCH(QString, fornecedor);
        QFETCH(int, pid);
        QFETCH(QString, hora);
        QFETCH(double, total);
        QCOMPARE(A::numeroPedido(order), numero);
        QCOMPARE(A::nomeFornecedorPedido(order), fornecedor);
        QCOMPARE(A::pagamentoIdPedido(order), pid);
        QCOMPARE(A::horaPedido(order), hora);
        QCOMPARE(A::numero(order.value("total")), total);
    }

    // A label never comes out empty: without orders, or with blank times only, it is "-". Order
    // numbers keep the sequence they were given in, 100 before 99. Times drop blanks and repeats,
    // so four entries leave two.
    void labelsOfALine() {
        FinanceFiscalPedidoLinha l;
        QCOMPARE(l.rotuloPedidos(), QStringLiteral("-"));
        QCOMPARE(l.rotuloHoras(), QStringLiteral("-"));
        l.pedidos = {"12"};
        l.horas = {"", ""};
        QCOMPARE(l.rotuloPedidos(), QStringLiteral("#12"));
        QCOMPARE(l.rotuloHoras(), QStringLiteral("-"));
        l.pedidos = {"100", "99"};
        l.horas = {"15/01/2026 09:00", "", "15/01/2026 09:00", "15/01/2026 10:00"};
        QCOMPARE(l.rotuloPedidos(), QStringLiteral("#100, #99"));
        QCOMPARE(l.rotuloHoras(), QStringLiteral("15/01/2026 09:00 · 15/01/2026 10:00"));
    }

    // The key decides which lines become one payee. The steps down are payee id, payee name,
    // supplier and order number, with a fixed word when all are missing. The prefixes keep an id
    // of 5 apart from a payee named "5" or an order numbered 5.
    void groupKeys_data() {
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("key");
        QTest::newRow("payee id first") << 5 << "Ana"
                                        << "1"
                                        << "pid:5";
        QTest::newRow("name trimmed, lower case") << 0 << "  ANA Souza "
                                                  << "1"
                                                  << "nome:ana souza";
        QTest::newRow("blank name: the supplier") << 0 << "   "
                                                  << "77"
                                                  << "nome:metais ltda";
        QTest::newRow("blank name and no supplier: the order") << 0 << "   "
                                                               << "78"
                                                               << "ped:78";
        QTest::newRow("nothing at all") << 0 << ""
                                        << ""
                                        << "ped:desconhecido";
    }
    void groupKeys() {
        namespace d = finance_fiscal_report_test_detail;
        QFETCH(int, pid);
        QFETCH(QString, nome);
        QFETCH(QString, numero);
        QFETCH(QString, key);
        FinanceFiscalPedidoLinha l = d::linha(pid, nome, numero);
        // The table has no supplier column, so order 77 stands for the case with one. Its name is
        // trimmed and put in lower case just like a payee's.
        if (numero == QLatin1String("77")) l.fornecedor = QStringLiteral(" Metais LTDA ");
        QCOMPARE(A::chaveAgrupamentoPagamentoRelatorioFiscal(l), key);
    }

    // Three lines of one payee, the third repeating order 100. Order numbers keep their first
    // appearance without repeats, times come out sorted without repeats, and the totals add up: 30
    // + 20 + 0 = 50.
    void mergingLinesOfOnePayee() {
        namespace d = finance_fiscal_report_test_detail;
        FinanceFiscalPedidoLinha a = d::linha(5, "Ana", "100", 30);
        a.fornecedor = "Loja A";
        a.formaPagamento = "PIX";
        a.horas = {"15/01/2026 10:00"};
        a.itens = {d::item("Cobre", 2, 10, 20), d::item("Alumínio", 1, 10, 10)};
        FinanceFiscalPedidoLinha b = d::linha(5, "Ana Maria", "99", 20);
        b.fornecedor = "Loja B";
        b.formaPagamento = "Conta bancária";
        b.cpfCnpj = "123";
        b.contato = "";
        b.chavePix = "ana@pix";
        b.horas = {"15/01/2026 09:00"};
        // Differs from "Cobre" in case and spaces and has no unit price, so the merge must match
        // it by the cleaned name and must not let the 0 through as a price.
        b.itens = {d::item(" cobre ", 3, 0, 30)};
        FinanceFiscalPedidoLinha c = d::linha(5, "", "100", 0);
        c.contato = "9999";
        c.horas = {"15/01/2026 10:00"};
        const FinanceFiscalPedidoLinha m = A::mesclarLinhasPedidoRelatorioFiscal({a, b, c});
        QCOMPARE(m.pedidos, QStringList({"100", "99"}));
        QCOMPARE(m.horas, QStringList({"15/01/2026 09:00", "15/01/2026 10:00"}));
        // For the payee's texts the first line that has one wins: name, supplier and payment form
        // from a, document and key from b. The contact comes from c, because b's is blank.
        QCOMPARE(m.nomePix, QStringLiteral("Ana"));
        QCOMPARE(m.fornecedor, QStringLiteral("Loja A"));
        QCOMPARE(m.formaPagamento, QStringLiteral("PIX"));
        QCOMPARE(m.cpfCnpj, QStringLiteral("123"));
        QCOMPARE(m.contato, QStringLiteral("9999"));
        QCOMPARE(m.chavePix, QStringLiteral("ana@pix"));
        QCOMPARE(m.total, 50.0);
        // One row per material, sorted, the first spelling kept and the unit price recomputed.
        QCOMPARE(m.itens.size(), 2);
        QCOMPARE(m.itens[0], d::item("Alumínio", 1, 10, 10));
        // Copper is 2 + 3 = 5 in quantity and 20 + 30 = 50 in value, so the unit price is 50 / 5 =
        // 10.
        QCOMPARE(m.itens[1], d::item("Cobre", 5, 10, 50));

        // A single order stays as the server listed it, repeated material included.
        FinanceFiscalPedidoLinha single = d::linha(0, "Bia", "7");
        // Two spellings of one material would be joined if this line went through the merge; with
        // a single order they stay two rows.
        single.itens = {d::item("Ferro", 1, 1, 1), d::item("ferro", 2, 1, 2)};
        QCOMPARE(A::mesclarLinhasPedidoRelatorioFiscal({single}), single);
        // An empty list has no line to start from, so it is a caller's mistake and raises a
        // logic_error instead of giving an empty line.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, A::mesclarLinhasPedidoRelatorioFiscal({}));
    }

    // The quantities add up to 0, so no unit price can be worked out by division. The first line's
    // 7 is kept, the 9 is dropped, and the totals still add up to 10.
    void summingKeepsAUnitPriceWithoutQuantity() {
        namespace d = finance_fiscal_report_test_detail;
        const auto summed =
            A::somarItensRelatorioFiscal({d::item("Latão", 0, 7, 5), d::item("latão", 0, 9, 5)});
        QCOMPARE(summed.size(), 1);
        QCOMPARE(summed[0], d::item("Latão", 0, 7, 10));
    }

    // Six lines make four groups: "ana" and " ANA " share a name, "Zeca" and "Outro" share payee
    // id 8, and the line without a name goes by its supplier. A group is named after its first
    // line, hence "ana" and "Zeca".
    void groupsAndTheirNames() {
        namespace d = finance_fiscal_report_test_detail;
        FinanceFiscalPedidoLinha ana1 = d::linha(0, "ana", "1", 10);
        FinanceFiscalPedidoLinha ana2 = d::linha(0, " ANA ", "2", 5);
        FinanceFiscalPedidoLinha blank = d::linha(0, "", "3", 1);
        blank.fornecedor = "Ferro Velho";
        FinanceFiscalPedidoLinha pid = d::linha(8, "Zeca", "4", 2);
        FinanceFiscalPedidoLinha pid2 = d::linha(8, "Outro", "5", 2);
        FinanceFiscalPedidoLinha accented = d::linha(0, "Ágata", "6", 2);
        const auto grupos = A::agruparLinhas({ana1, blank, pid, ana2, pid2, accented});
        QStringList names;
        for (const auto& g : grupos) names << g.nome;
        // Code-unit order: upper case first, accented letters after z.
        QCOMPARE(names, QStringList({"Ferro Velho", "Zeca", "ana", "Ágata"}));
        // The indexes below follow the sorted names: group 2 is "ana" with 10 + 5 = 15, group 1 is
        // "Zeca".
        QCOMPARE(grupos[2].total(), 15.0);
        QCOMPARE(grupos[2].quantidadePedidos(), 2);
        // A group's lines are merged into one, so its order count comes from the numbers gathered
        // there and not from the number of lines.
        QCOMPARE(grupos[1].linhas.first().pedidos, QStringList({"4", "5"}));
    }

    // Shows which keys give a line its name, quantity, price and total, and when the total is
    // computed instead of read.
    void itemLines_data() {
        QTest::addColumn<QVariantMap>("raw");
        QTest::addColumn<QString>("material");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("total");
        // A total above zero is kept as sent, even though 2.5 x 10 would be 25.
        QTest::newRow("full") << QVariantMap{{"material", " Cobre "},
                                             {"quantity", 2.5},
                                             {"valor", 10},
                                             {"total", 30}}
                              << "Cobre" << 2.5 << 10.0 << 30.0;
        // Without a total it is quantity times price: 4 x 1.5 = 6. Both figures may arrive as
        // text.
        QTest::newRow("no total") << QVariantMap{{"nome_material", "Ferro"},
                                                 {"quantidade", "4"},
                                                 {"price", "1.5"}}
                                  << "Ferro" << 4.0 << 1.5 << 6.0;
        // A total of 0 is treated like a missing one: 2 x 3 = 6.
        QTest::newRow("zero total") << QVariantMap{{"descricao", "Latão"},
                                                   {"quantity", 2},
                                                   {"preco", 3},
                                                   {"total_linha", 0}}
                                    << "Latão" << 2.0 << 3.0 << 6.0;
        // With both prices present "unitPrice" wins over "valor": 2 x 7.5 = 15, not 198.
        QTest::newRow("unitPrice first")
            << QVariantMap{{"material", "Cobre"}, {"quantity", 2}, {"unitPrice", 7.5}, {"valor", 99}}
            << "Cobre" << 2.0 << 7.5 << 15.0;
        QTest::newRow("unitPrice as text")
            << QVariantMap{{"material", "Alumínio"}, {"quantity", 4}, {"unitPrice", "2.25"}} << "Alumínio"
            << 4.0 << 2.25 << 9.0;
        // A blank material gets the generic name "Material", and the comma quantity reads as 1.5,
        // giving 4.5.
        QTest::newRow("comma quantity, no name")
            << QVariantMap{{"material", "  "}, {"quantity", "1,5"}, {"valor", 3}} << "Material" << 1.5 << 3.0
            << 4.5;
    }
    void itemLines() {
        QFETCH(QVariantMap, raw);
        QFETCH(QString, material);
        QFETCH(double, quantidade);
        QFETCH(double, unit);
        QFETCH(double, total);
        const auto lines = A::itensRelatorioFiscal({raw});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].material, material);
        QCOMPARE(lines[0].quantidade, quantidade);
        QCOMPARE(lines[0].valorUnitario, unit);
        QCOMPARE(lines[0].total, total);
    }

    // Each row lays a payee record over an order and lists the payment fields expected afterwards.
    // An empty expected text means the field was left out or blank.
    void payeeFillIn_data() {
        QTest::addColumn<QVariantMap>("order");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("pix");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("contato");
        // A complete record: the main PIX key is deliberately second in the list, so taking the
        // first entry would give "a@x", and there is a bank account that must not win over PIX.
        const QVariantMap full{
            {"nome_completo", "Ana Souza"},
            {"cpf_cnpj", "111"},
            {"telefone", "9999"},
            {"pix", QVariantList{QVariantMap{{"chave_pix", "a@x"}},
                                 QVariantMap{{"chave_pix", "main@x"}, {"principal", true}}}},
            {"contas", QVariantList{QVariantMap{{"agencia", "1"}, {"conta", "2"}}}}};
        QTest::newRow("main PIX by flag") << QVariantMap{{"pagamento_id", 1}} << full << "Ana Souza"
                                          << "PIX"
                                          << "main@x"
                                          << "111"
                                          << "9999";
        // The key is still copied from "pixKey", but only "chave_pix" makes the payment form
        // "PIX". With a bank account in the record, the form falls to "Conta bancária".
        QVariantMap pixKeyOnly = full;
        pixKeyOnly["pix"] = QVariantList{QVariantMap{{"pixKey", "k@x"}}};
        QTest::newRow("pixKey alone is no PIX form")
            << QVariantMap{{"pagamento_id", 1}} << pixKeyOnly << "Ana Souza"
            << "Conta bancária"
            << "k@x"
            << "111"
            << "9999";
        // A text where a list belongs, a text among the accounts, an empty account and a flag
        // outside the list: none of them may give a key or a payment form, and none may stop the
        // reading.
        QVariantMap odd{{"nome", "Bia"},
                        {"pix", "not a list"},
                        {"contas", QVariantList{"x", QVariantMap{}}},
                        {"principal", "true"}};
        QTest::newRow("odd lists") << QVariantMap{{"pagamento_id", 1}} << odd << "Bia"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
        // Only a real boolean marks the main key. The text "true" does not, so the first entry is
        // used.
        QVariantMap textFlag = full;
        textFlag["pix"] = QVariantList{QVariantMap{{"chave_pix", "first@x"}},
                                       QVariantMap{{"chave_pix", "second@x"}, {"principal", "true"}}};
        QTest::newRow("principal as text: the first")
            << QVariantMap{{"pagamento_id", 1}} << textFlag << "Ana Souza"
            << "PIX"
            << "first@x"
            << "111"
            << "9999";
        // What the order already says stays: its "nome_pix" is kept over the record's name. A
        // payment form stated in the record is used as it is, without looking at keys or accounts.
        QTest::newRow("record's own form")
            << QVariantMap{{"pagamento_id", 1}, {"nome_pix", "Já"}}
            << QVariantMap{{"tipo_pagamento", "Dinheiro"}, {"nome", "Outro"}} << "Já"
            << "Dinheiro"
            << ""
            << ""
            << "";
    }
    void payeeFillIn() {
        QFETCH(QVariantMap, order);
        QFETCH(QVariantMap, record);
        QFETCH(QString, nome);
        QFETCH(QString, forma);
        QFETCH(QString, pix);
        QFETCH(QString, cpf);
        QFETCH(QString, contato);
        const QVariantMap out = A::completarComRegistro(order, record);
        // Reads the name by its order of preference, because the record's name may have landed
        // under any of these keys.
        QCOMPARE(A::textoCampo(A::valor(out, {"nome_pix", "nome_completo", "nome"})), nome);
        QCOMPARE(out.value("tipo_pagamento").toString(), forma);
        QCOMPARE(out.value("chave_pix").toString(), pix);
        QCOMPARE(out.value("cpf_cnpj").toString(), cpf);
        QCOMPARE(out.value("contato_pix").toString(), contato);
    }

    // Lays the full order over the list row. Without a full order the row comes back unchanged,
    // and with one its values win where it has any.
    void mergeWithTheFullOrder() {
        const QVariantMap listed{{"orderNumber", "1"}, {"total", 10}, {"clientName", "Ana"}};
        QCOMPARE(A::mesclarPedidoComFetchOrder(listed, std::nullopt), listed);
        // When the answer has a header map, only the header is merged: the total becomes 12, the
        // supplier's name survives from the list and "items" stays out.
        const auto withHeader = JsonObject::fromVariantMap(
            {{"header", QVariantMap{{"total", 12}, {"nome_pix", ""}}}, {"items", QVariantList{}}});
        const QVariantMap merged = A::mesclarPedidoComFetchOrder(listed, withHeader);
        QCOMPARE(merged.value("total").toInt(), 12);
        QCOMPARE(merged.value("clientName").toString(), QStringLiteral("Ana"));
        // A blank text in the header does get in, unlike a null.
        QVERIFY(merged.contains("nome_pix"));
        QVERIFY(!merged.contains("items"));
        // A null in the header is what the server did not send: the list row's value stays.
        const QVariantMap listedWithPayee{{"orderNumber", "1"}, {"pagamento_id", 4}};
        // Both forms a null can take in a variant are tried: a held nullptr and an empty QVariant.
        // If either replaced the 4, the order would lose its payee and fall into a group of its
        // own.
        const auto nullPayee =
            JsonObject::fromVariantMap({{"header", QVariantMap{{"pagamento_id", QVariant::fromValue(nullptr)},
                                                               {"pagamentoId", QVariant()}}}});
        const QVariantMap kept = A::mesclarPedidoComFetchOrder(listedWithPayee, nullPayee);
        QCOMPARE(kept.value("pagamento_id").toInt(), 4);
        QCOMPARE(A::pagamentoIdPedido(kept), 4);
        // A "header" that is not a map is taken as an ordinary field, and the answer itself is
        // laid over the row.
        const auto bare = JsonObject::fromVariantMap({{"total", 13}, {"header", "x"}});
        const QVariantMap over = A::mesclarPedidoComFetchOrder(listed, bare);
        QCOMPARE(over.value("total").toInt(), 13);
        QCOMPARE(over.value("header").toString(), QStringLiteral("x"));
    }

    // Each row gives the server's behaviour, the number of pages the reader should ask for and the
    // number of orders it should end up with.
    void pagingAgainstTheServer_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("orders");
        // Pages of 100 with the cursor; the third one short and without has_more.
        QTest::newRow("cursor, short last page") << "cursor" << 3 << 250;
        // A cursor the server leaves empty: the offset moves on.
        QTest::newRow("offset") << "offset" << 3 << 250;
        // has_more true on a short page asks once more, and an empty page ends it.
        QTest::newRow("has_more on a short page") << "more" << 3 << 150;
        // A server that ignores the cursor and repeats its page: each order once.
        QTest::newRow("repeating server") << "repeat" << 2 << 100;
        // Endless new orders: the cap.
        QTest::newRow("cap") << "endless" << 50 << 5000;
    }
    // One handler plays all five servers. Order numbers double as cursor values, so last_id 100
    // means that the next page starts at 101.
    void pagingAgainstTheServer() {
        namespace d = finance_fiscal_report_test_detail;
        QFETCH(QString, mode);
        QFETCH(int, pages);
        QFETCH(int, orders);
        d::Server s;
        int served = 0;
        s.fx.server.on("GET", "/api/orders", [&](const test::RecordedRequest& r) {
            ++served;
            const int offset = r.query.queryItemValue("offset").toInt();
            const QString lastId = r.query.queryItemValue("last_id");
            int from = 1;
            // An offset of 100 means that 100 orders were already taken, so the page starts at
            // 101.
            if (mode == "offset")
                from = offset + 1;
            else if (!lastId.isEmpty() && mode != "repeat")
                from = lastId.toInt() + 1;
            int to = from + 99;
            QJsonObject meta;
            // Stops the list at 250, so the pages are 1 to 100, 101 to 200 and a short one from
            // 201 to 250.
            if (mode == "cursor" || mode == "offset") to = std::min(to, 250);
            if (mode == "more") {
                // The first page is 1 to 50, short although has_more is true; the second starts at
                // 51 and runs to 150; the third starts at 151, where "to" becomes 0 and the page
                // is empty. That makes three requests and 150 orders.
                to = from == 1 ? 50 : (from <= 51 ? 150 : 0);
                meta.insert("has_more", true);
            }
            if (mode == "cursor" || mode == "more" || mode == "repeat" || mode == "endless")
                meta.insert("last_id", QString::number(to));
            QJsonArray rows;
            if (to >= from) rows = d::orders(from, to);
            // The cursor is sent as an explicit null, so the reader has to fall back on the
            // offset.
            if (mode == "offset") meta.insert("last_id", QJsonValue::Null);
            return test::FakeResponse::json(200, d::json(QJsonObject{{"data", rows}, {"meta", meta}}));
        });
        const QList<QVariantMap> got =
            test::await(A::fetchAllOrders(*s.fx.dataSource, QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59)),
                                          QDateTime(QDate(2026, 1, 15), QTime(0, 0))));
        // Exact counts catch both errors: stopping early and asking once too often. For the
        // endless server it is the cap, 50 pages of 100 orders.
        QCOMPARE(served, pages);
        QCOMPARE(got.size(), orders);
        // Equal sizes for the list and for the set of numbers show that no order came in twice.
        QSet<QString> numbers;
        for (const QVariantMap& o : got) numbers.insert(A::numeroPedido(o));
        QCOMPARE(numbers.size(), orders);
        const auto first = s.fx.server.requestsTo("GET", "/api/orders").first();
        QCOMPARE(first.query.queryItemValue("status"), QStringLiteral("purchase"));
        QCOMPARE(first.query.queryItemValue("limit"), QStringLiteral("100"));
        QCOMPARE(first.query.queryItemValue("start"), QStringLiteral("2026-01-15"));
    }

    // A page the server could not give ends no list: the day's purchases are not the pages read
    // before it, the read stops with the failure (which the report shows).
    void aPageThatCouldNotBeReadStopsTheList() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        int served = 0;
        s.fx.server.on("GET", "/api/orders", [&](const test::RecordedRequest&) {
            // The first page is full and announces more, so the reader must come back, and then it
            // meets the failure.
            if (++served > 1) return test::FakeResponse::json(500, "{}");
            QJsonObject meta;
            meta.insert("has_more", true);
            meta.insert("last_id", QStringLiteral("100"));
            return test::FakeResponse::json(
                200, d::json(QJsonObject{{"data", d::orders(1, 100)}, {"meta", meta}}));
        });
        QVERIFY_THROWS_EXCEPTION(
            ApiError,
            test::await(A::fetchAllOrders(*s.fx.dataSource, QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59)),
                                          QDateTime(QDate(2026, 1, 15), QTime(0, 0)))));
        // Two requests: the failing page was asked for once and nothing after it.
        QCOMPARE(served, 2);
    }

    // The whole path in one run: purchases loaded by the controller, items, full orders and payees
    // read from the server, then grouped. The checks on request counts matter as much as the
    // figures, since they show what is remembered between orders and between reports.
    void theReportOfTheDay() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        // Six purchases of four payees, newest first; 106 has a blank number in the list.
        QJsonArray rows{d::order("101", 1, 100), d::order("102", 1, 50), d::order("103", 2, 30),
                        d::order("104", 0, 20),  d::order("105", 3, 10), d::order("106", 3, 5),
                        d::order(" ", 0, 1)};
        s.fx.server.onJson("GET", "/api/orders", 200, d::json(QJsonObject{{"data", rows}}));
        // The batch is missing (404): every order is read on its own from then on.
        s.fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        s.fx.server.on("GET", "/api/orders/*", [&](const test::RecordedRequest& r) {
            const QStringList parts = r.path.split('/');
            // A path such as "/api/orders/101/details" splits into an empty part, "api", "orders",
            // "101" and "details", so the number is at index 3.
            const QString number = parts.value(3);
            if (r.path.endsWith("/details")) {
                // An order read successfully and found without items. It stays in the report with
                // an empty list, unlike one whose items could not be read.
                if (number == "104") return test::FakeResponse::json(200, "[]");
                return test::FakeResponse::json(
                    200,
                    d::json(QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 2}, {"valor", 10}},
                                       QJsonObject{{"material", "cobre "}, {"quantity", 1}, {"valor", 10}}}));
            }
            // A missing payment record is normal and must not stop the report.
            if (r.path.endsWith("/payment")) return test::FakeResponse::json(404, "{}");
            QJsonObject header;
            for (const QJsonValue& row : rows)
                if (row.toObject().value("orderNumber").toString() == number) header = row.toObject();
            // This name exists only in the full order, not in the list row, so a group called "Zé
            // do Ferro" proves that the full order was read and merged.
            if (number == "104") header.insert("nome_pix", "Zé do Ferro");
            return test::FakeResponse::json(200, d::json(header));
        });
        int payeeReads3 = 0;
        // Starts as "not found", which the report accepts. The last step switches it to a server
        // failure, which it must not accept; the handler captures it by reference and sees the
        // change.
        int payee3Status = 404;
        s.fx.server.on("GET", "/api/usuarios-pagamento/*", [&](const test::RecordedRequest& r) {
            if (r.path.endsWith("/3")) {
                ++payeeReads3;
                return test::FakeResponse::json(payee3Status, "{}");
            }
            const bool first = r.path.endsWith("/1");
            QJsonObject record{
                {"id", first ? 1 : 2},
                {"nome_completo", first ? "Ana Souza" : "Bruno Lima"},
                {"cpf_cnpj", first ? "11122233344" : ""},
                {"pix", QJsonArray{QJsonObject{{"chave_pix", "ana@pix"}, {"principal", true}}}}};
            return test::FakeResponse::json(200, d::json(QJsonObject{{"data", record}}));
        });

        // The period has to be set before the purchases are loaded, and the purchases before the
        // groups are assembled, as the dashboard itself is never loaded here.
        FinanceDashboardController controller(*s.fx.dataSource);
        controller.definirPeriodoHoje();
        test::await(controller.garantirComprasHojeCarregadas());
        QVERIFY(controller.state().comprasHojeCarregadas);
        // The row with the blank number is kept among the purchases, but it forms no group below:
        // four names come out, none of them for its amount of 1.
        QCOMPARE(controller.state().comprasHoje.size(), 7);
        // Kept: a second call asks nothing.
        const int pagesAsked = s.count("GET", "/api/orders");
        test::await(controller.garantirComprasHojeCarregadas());
        QCOMPARE(s.count("GET", "/api/orders"), pagesAsked);

        const QList<FinanceFiscalFornecedorGrupo> grupos =
            test::await(controller.montarGruposRelatorioFiscal());
        QStringList names;
        for (const auto& g : grupos) names << g.nome;
        // Payee 3 has no record, so orders 105 and 106 are still joined by id, but their group
        // takes the supplier's name from the first of them.
        QCOMPARE(names, QStringList({"Ana Souza", "Bruno Lima", "Fornecedor 105", "Zé do Ferro"}));
        const FinanceFiscalFornecedorGrupo& ana = grupos[0];
        // Orders 101 and 102 of payee 1: 100 + 50.
        QCOMPARE(ana.total(), 150.0);
        QCOMPARE(ana.quantidadePedidos(), 2);
        QCOMPARE(ana.cpfCnpj, QStringLiteral("11122233344"));
        const FinanceFiscalPedidoLinha& anaLine = ana.linhas.first();
        QCOMPARE(anaLine.formaPagamento, QStringLiteral("PIX"));
        QCOMPARE(anaLine.chavePix, QStringLiteral("ana@pix"));
        QCOMPARE(anaLine.rotuloPedidos(), QStringLiteral("#101, #102"));
        // Merged orders: one row per material.
        QCOMPARE(anaLine.itens.size(), 1);
        // Two orders, each with 2 + 1 of copper under two spellings: 2 x 3 = 6.
        QCOMPARE(anaLine.itens[0].quantidade, 6.0);
        // A single order keeps its rows as listed.
        QCOMPARE(grupos[1].linhas.first().itens.size(), 2);
        // A payee the server does not have is not kept: asked again for its second order.
        QCOMPARE(payeeReads3, 2);
        QCOMPARE(grupos[2].linhas.first().formaPagamento, QStringLiteral("Não informada"));
        // The missing record changes the name and payment form only; both orders stay in the
        // group.
        QCOMPARE(grupos[2].quantidadePedidos(), 2);
        QVERIFY(grupos[3].linhas.first().itens.isEmpty());
        // Orders of one slice are read together, so a payee of two of them may be asked twice.
        QVERIFY(s.count("GET", "/api/usuarios-pagamento/1") <= 2);
        QCOMPARE(s.count("GET", "/api/usuarios-pagamento/2"), 1);
        // The first 404 is remembered, so the batch is not tried again for later orders.
        QCOMPARE(s.count("POST", "/api/orders/items-batch"), 1);
        // The next report reads the items order by order without asking for the batch.
        test::await(controller.montarGruposRelatorioFiscal());
        QCOMPARE(s.count("POST", "/api/orders/items-batch"), 1);

        // A payee that could not be read stops the report: its orders would pass for ones
        // without payee data.
        payee3Status = 500;
        QVERIFY_THROWS_EXCEPTION(ApiError, test::await(controller.montarGruposRelatorioFiscal()));
    }

    // The report reads an order's lines from the server's details, never from the list page:
    // rows that carry item lines of their own (with whole decimals, decimal commas and a
    // day-first date) give the report the same totals and lines as rows without them.
    void theListRowsItemLinesAreNotTheReportsLines() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        // The rows' own items name other materials and quantities than the details do, so a line
        // taken from the wrong place would show at once. Row 203 has an empty list, which must not
        // be read as "no items" either.
        s.fx.server.onJson("GET", "/api/orders", 200, R"({"data": [
            {"orderNumber": "201", "type": "purchase", "total": 100.0, "timestamp": "2026-01-15T09:30:00",
             "clientName": "Fornecedor A", "items": [{"material": "Latão", "quantity": 99.0, "valor": "1,5"}]},
            {"numero_pedido": "202", "tipo": "purchase", "total": "50,5", "data_hora": "15/01/2026 09:00",
             "nome_cliente": "Fornecedor B", "items": [{"material": "Ferro", "quantity": 7}]},
            {"orderNumber": "203", "type": "purchase", "total": "12.0", "clientName": "Fornecedor C", "items": []}]})");
        s.fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        s.fx.server.on("GET", "/api/orders/*", [](const test::RecordedRequest& r) {
            if (r.path.endsWith("/details"))
                return test::FakeResponse::json(200,
                                                R"([{"material": "Cobre", "quantity": 2.0, "valor": 10}])");
            if (r.path.endsWith("/payment")) return test::FakeResponse::json(404, "{}");
            // The full order is missing too, so the supplier, number and total in the report can
            // come only from the list row.
            return test::FakeResponse::json(404, "{}");
        });
        FinanceDashboardController controller(*s.fx.dataSource);
        controller.definirPeriodoHoje();
        test::await(controller.garantirComprasHojeCarregadas());
        QCOMPARE(controller.state().comprasHoje.size(), 3);
        const QList<FinanceFiscalFornecedorGrupo> grupos =
            test::await(controller.montarGruposRelatorioFiscal());
        QStringList names;
        QList<double> totals;
        // Each purchase has its own supplier and no payee id, hence one group with one line per
        // row, holding the details' 2 of "Cobre".
        for (const auto& g : grupos) {
            names << g.nome;
            totals << g.total();
            QCOMPARE(g.linhas.size(), 1);
            QCOMPARE(g.linhas.first().itens.size(), 1);
            QCOMPARE(g.linhas.first().itens.first().material, QStringLiteral("Cobre"));
            QCOMPARE(g.linhas.first().itens.first().quantidade, 2.0);
        }
        QCOMPARE(names, (QStringList{"Fornecedor A", "Fornecedor B", "Fornecedor C"}));
        // "50,5" and "12.0" arrive as texts and still count as amounts.
        QCOMPARE(totals, (QList<double>{100.0, 50.5, 12.0}));
    }

    // Purchases as the order's own endpoints give them: items priced under "unitPrice", and a
    // full order that leaves the payee id to the list row (its header holds null there). Every
    // line is priced and the supplier's two purchases are one payee.
    void purchasesPricedByUnitPriceAndOnePayee() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        // The totals agree with the items served below: 2 x 15 = 30, 3 x 15 = 45 and 2 x 6 = 12.
        const QJsonArray rows{d::order("301", 8, 30), d::order("302", 8, 45), d::order("303", 0, 12)};
        s.fx.server.onJson("GET", "/api/orders", 200, d::json(QJsonObject{{"data", rows}}));
        s.fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        s.fx.server.on("GET", "/api/orders/*", [&](const test::RecordedRequest& r) {
            const QString number = r.path.split('/').value(3);
            if (r.path.endsWith("/details"))
                return test::FakeResponse::json(
                    200, d::json(QJsonArray{QJsonObject{{"material", "Cobre"},
                                                        {"quantity", number == "302" ? 3 : 2},
                                                        {"unitPrice", number == "303" ? 6 : 15}}}));
            if (r.path.endsWith("/payment")) return test::FakeResponse::json(404, "{}");
            QJsonObject header;
            for (const QJsonValue& row : rows)
                if (row.toObject().value("orderNumber").toString() == number) header = row.toObject();
            // The full order comes without the payee id, so the list row's 8 has to survive the
            // merge. If it were lost, 301 and 302 would fall apart into two groups named after
            // their suppliers.
            header.remove("pagamento_id");
            return test::FakeResponse::json(200, d::json(header));
        });
        s.fx.server.on("GET", "/api/usuarios-pagamento/*", [](const test::RecordedRequest&) {
            return test::FakeResponse::json(
                200, R"({"data": {"id": 8, "nome_completo": "Carlos Prado", "cpf_cnpj": "52998224725"}})");
        });
        FinanceDashboardController controller(*s.fx.dataSource);
        controller.definirPeriodoHoje();
        test::await(controller.garantirComprasHojeCarregadas());
        const QList<FinanceFiscalFornecedorGrupo> grupos =
            test::await(controller.montarGruposRelatorioFiscal());
        QStringList names;
        for (const auto& g : grupos) names << g.nome;
        QCOMPARE(names, (QStringList{"Carlos Prado", "Fornecedor 303"}));
        const FinanceFiscalPedidoLinha& carlos = grupos[0].linhas.first();
        QCOMPARE(carlos.pagamentoId, 8);
        QCOMPARE(carlos.rotuloPedidos(), QStringLiteral("#301, #302"));
        QCOMPARE(carlos.itens.size(), 1);
        // Merged from 2 and 3; the total is 30 + 45 = 75, and the unit price 75 / 5 = 15.
        QCOMPARE(carlos.itens[0].quantidade, 5.0);
        QCOMPARE(carlos.itens[0].valorUnitario, 15.0);
        QCOMPARE(carlos.itens[0].total, 75.0);
        const FinanceFiscalPedidoLinha& other = grupos[1].linhas.first();
        QCOMPARE(other.itens.size(), 1);
        QCOMPARE(other.itens[0].valorUnitario, 6.0);
        // The details send no total, so this is the product 2 x 6.
        QCOMPARE(other.itens[0].total, 12.0);
    }

    // The report's failure names the orders whose items went unread; past five, the count and the
    // first five, so a month of 200 orders fails with one line.
    void unreadOrdersMessage_data() {
        // The rows stand on both sides of the two changes in wording: from singular to plural
        // after one order, and from the full list to the count with five numbers after five.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1 << "Não foi possível carregar os itens do pedido 1. Tente novamente.";
        QTest::newRow("five")
            << 5 << "Não foi possível carregar os itens dos pedidos 1, 2, 3, 4, 5. Tente novamente.";
        QTest::newRow("six") << 6
                             << "Não foi possível carregar os itens de 6 pedidos (1, 2, 3, 4, 5 e outros). "
                                "Tente novamente.";
        QTest::newRow("two hundred")
            << 200
            << "Não foi possível carregar os itens de 200 pedidos (1, 2, 3, 4, 5 e outros). Tente novamente.";
    }
    void unreadOrdersMessage() {
        QFETCH(int, count);
        QStringList numbers;
        for (int i = 1; i <= count; ++i) numbers << QString::number(i);
        // QTEST compares with the "message" column of the current row, so that column needs no
        // QFETCH.
        QTEST(FinanceFiscalReportAssembly::pedidosNaoLidosMensagem(numbers), "message");
    }

    // Orders whose items could not be read are named, never printed as orders without items.
    void unreadItemsStopTheReportAndNameTheOrders() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        s.fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        s.fx.server.on("GET", "/api/orders/*", [](const test::RecordedRequest& r) {
            // Order 201 answers with an empty list, which is a valid answer, so it must be missing
            // from the message. The other two fail with 503.
            if (r.path.endsWith("/details"))
                return r.path.contains("/201/") ? test::FakeResponse::json(200, "[]")
                                                : test::FakeResponse::json(503, "{}");
            return test::FakeResponse::json(404, "{}");
        });
        const QList<QVariantMap> compras{d::order("201").toVariantMap(), d::order("202").toVariantMap(),
                                         d::order("203").toVariantMap()};
        // Stays empty if nothing is thrown, so the comparison below fails in that case as well.
        QString message;
        try {
            test::await(A::montarGruposRelatorioFiscal(*s.fx.dataSource, compras));
        } catch (const ApiError& e) {
            message = e.message();
        }
        // Both failing orders are named, which shows that the reading goes on after the first
        // failure and reports them together.
        QCOMPARE(message,
                 QStringLiteral("Não foi possível carregar os itens dos pedidos 202, 203. Tente novamente."));
        QCOMPARE(A::pedidosNaoLidosMensagem({QStringLiteral("7")}),
                 QStringLiteral("Não foi possível carregar os itens do pedido 7. Tente novamente."));
    }

    // Cash purchases of the desk: no payee id, a header whose "nome_pix" is blank and whose
    // "nome_completo" and "nome" name the operator. Each supplier is one row, named after it,
    // and the operator is nobody's payee.
    void cashPurchasesGroupBySupplierNeverByTheOperator() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        QJsonArray rows;
        const QStringList suppliers{"Metais Ltda", "João Pereira", "Metais Ltda", "João Pereira",
                                    "João Pereira"};
        for (int i = 0; i < suppliers.size(); ++i) {
            // Orders 401 to 405 with totals 10 to 14 and no payee id.
            QJsonObject o = d::order(QString::number(401 + i), 0, 10 + i);
            o.insert("clientName", suppliers[i]);
            // The operator's name is in the list row and, because the full order is copied from
            // that row, in the header as well.
            o.insert("nome_completo", "Gerente Ana");
            rows.append(o);
        }
        s.fx.server.onJson("GET", "/api/orders", 200, d::json(QJsonObject{{"data", rows}}));
        s.fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        s.fx.server.on("GET", "/api/orders/*", [&](const test::RecordedRequest& r) {
            const QString number = r.path.split('/').value(3);
            if (r.path.endsWith("/details"))
                return test::FakeResponse::json(200,
                                                R"([{"material": "Cobre", "quantity": 1, "unitPrice": 10}])");
            if (r.path.endsWith("/payment")) return test::FakeResponse::json(404, "{}");
            QJsonObject header;
            for (const QJsonValue& row : rows)
                if (row.toObject().value("orderNumber").toString() == number) header = row.toObject();
            // Adds the operator under further keys in the full order only, so the merge brings
            // them in after the list was read.
            header.insert("nome", "Ana");
            header.insert("usuario", "ana");
            return test::FakeResponse::json(200, d::json(header));
        });
        FinanceDashboardController controller(*s.fx.dataSource);
        controller.definirPeriodoHoje();
        test::await(controller.garantirComprasHojeCarregadas());
        const QList<FinanceFiscalFornecedorGrupo> grupos =
            test::await(controller.montarGruposRelatorioFiscal());
        QStringList names;
        QStringList payees;
        for (const auto& g : grupos) {
            names << g.nome;
            payees << g.linhas.first().nomePix;
        }
        QCOMPARE(names, (QStringList{QString::fromUtf8("João Pereira"), "Metais Ltda"}));
        // With no payee of its own, a line takes the supplier as its payee name, so both lists
        // must agree.
        QCOMPARE(payees, names);
        QCOMPARE(grupos[0].linhas.first().rotuloPedidos(), QStringLiteral("#402, #404, #405"));
        // João Pereira has orders 402, 404 and 405: 11 + 13 + 14 = 38. Metais Ltda has 401 and
        // 403: 10 + 12 = 22.
        QCOMPARE(grupos[0].total(), 11.0 + 13 + 14);
        QCOMPARE(grupos[1].linhas.first().rotuloPedidos(), QStringLiteral("#401, #403"));
        QCOMPARE(grupos[1].total(), 10.0 + 12);
    }

    // An empty list of purchases gives no groups and must not reach the server, not even for the
    // items batch.
    void noPurchasesNoRequests() {
        namespace d = finance_fiscal_report_test_detail;
        d::Server s;
        const auto grupos = test::await(A::montarGruposRelatorioFiscal(*s.fx.dataSource, {}));
        QVERIFY(grupos.isEmpty());
        // Looks at the whole request log and not at one path, so it would also catch a request
        // made while signing in.
        QVERIFY(s.fx.server.requests.isEmpty());
    }
};

VK_TEST_CLASS(FinanceFiscalReportTest)
#include "test_finance_fiscal_report.moc"
