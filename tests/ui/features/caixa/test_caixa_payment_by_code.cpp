// The cash desk's payment by code up to the confirmation: the refusals before any request, the
// lookups and their endings, the price divergences, the confirmer and beneficiary, the confirmed
// sale, the refused confirmation, and the reads that supersede one another.
#include "ui/features/caixa/caixa_payment_by_code_fixture.h"

#include "core/io/pending_io.h"
#include "presentation/state/write_follow_ups.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/test_registry.h"

#include <QScopeGuard>

using namespace vk;
using vk::test::CaixaPaymentByCodeFixture;
namespace test_caixa_payment_by_code_detail = vk::test::test_caixa_payment_by_code_detail;

// Drives the payment-by-code road against a fake server and checks each ending three ways: by the
// result, by what m_trace recorded, and by the requests the server received. A test sets the
// server's answers and, where needed, m_scripted, the financial dialog's answer, before it starts
// the road. run() serves the cases that end by themselves and returns the result. start() returns
// at once with a place for the result, so the test can answer dialogs or release held responses
// and then wait for that place to be filled.
class CaixaPaymentByCodeTest : public CaixaPaymentByCodeFixture {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test finds init() and cleanup() by name among the slots and calls them around every data
    // row, not once per function, so the fixture's own setup and teardown run that often too.
    void init() { CaixaPaymentByCodeFixture::init(); }
    void cleanup() { CaixaPaymentByCodeFixture::cleanup(); }

    // Refusals that never reach the server.
    void refusedBeforeAnyRequest_data() {
        // Zero is a marker in both tenant columns: localTenant 0 means the desk has no tenant, and
        // expectedTenant 0 means the option is left unset. An empty message means that no snack
        // may appear.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<int>("localTenant");
        QTest::addColumn<int>("expectedTenant");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // A complete PIX payload whose last argument, ABC123, lacks the VK<tenant>P<order> form of
        // the rows below. It must therefore end as invalidCode with its own message, not as
        // blocked.
        const QString foreignPix = buildPixEmvPayload(QStringLiteral("12345678909"), QStringLiteral("Fulano"),
                                                      10.0, QStringLiteral("CPF"), QStringLiteral("ABC123"));
        QTest::newRow("no rights") << "4000" << false << 5 << 0 << int(R::noPermission)
                                   << "Sem permissão para abrir o caixa.";
        // The code text doubles as a switch here: the test body drops the user when it reads
        // "signed out". A missing user must get the same answer as a user without rights.
        QTest::newRow("signed out") << "signed out" << false << 5 << 0 << int(R::noPermission)
                                    << "Sem permissão para abrir o caixa.";
        // A code of spaces only is refused silently: the result is invalidCode, but nothing is
        // said on screen.
        QTest::newRow("blank") << "   " << true << 5 << 0 << int(R::invalidCode) << "";
        QTest::newRow("foreign PIX")
            << foreignPix << true << 5 << 0 << int(R::invalidCode)
            << "QR PIX sem identificação Varkendal do pedido. Use o número do pedido ou o "
               "QR do cupom Varkendal.";
        // The tenant is the number between VK and P. VK7P4000 read at the desk of tenant 5 gives 7
        // against 5, so the road is blocked and the message names VK7.
        QTest::newRow("another company's txid")
            << "VK7P4000" << true << 5 << 0 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK7). Não é possível abrir o pedido neste caixa.";
        // The plain code 4000 carries no tenant, so the refusal comes from the option alone: 2005
        // is expected while the desk is 5.
        QTest::newRow("route tenant of another company")
            << "4000" << true << 5 << 2005 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK2005). Não é possível abrir o pedido neste caixa.";
        // With -1 the option is set but holds no usable tenant. That still blocks the order, and
        // the message leaves out the bracketed VK number.
        QTest::newRow("route tenant that cannot be read")
            << "42" << true << 5 << -1 << int(R::blocked)
            << "Este QR PIX é de outra empresa. Não é possível abrir o pedido neste caixa.";
        // A desk without a tenant matches none: VK5P4000 is blocked instead of being let through
        // for want of something to compare with.
        QTest::newRow("desk without a tenant")
            << "VK5P4000" << true << 0 << 0 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK5). Não é possível abrir o pedido neste caixa.";
    }
    void refusedBeforeAnyRequest() {
        QFETCH(QString, code);
        QFETCH(bool, rights);
        QFETCH(int, localTenant);
        QFETCH(int, expectedTenant);
        QFETCH(int, result);
        QFETCH(QString, message);
        if (!rights) {
            m_user->isMaster = false;
            m_user->privilegio = QStringLiteral("balanceiro");
        }
        // This has to follow the rights block above, which writes through m_user. The signed-out
        // row also has rights set to false, so resetting first would dereference a null pointer.
        if (code == QLatin1String("signed out")) m_user.reset();
        PixTxidCache::setTenantForTests(localTenant > 0 ? std::optional<int>(localTenant) : std::nullopt);
        CaixaPaymentByCodeOptions options;
        // Tested against zero and not for a positive value, so that the -1 of the unreadable
        // tenant row still reaches the option.
        if (expectedTenant != 0) options.expectedPixTenant = expectedTenant;
        QCOMPARE(run(code, std::move(options)), std::optional<R>(static_cast<R>(result)));
        // Comparing the whole list also catches a second snack, and for the blank code it demands
        // an empty list.
        QCOMPARE(m_trace->snacks, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(caixaRequests(), 0);
    }

    // Calls the entry point directly with only a host and a code, so no container is passed. The
    // call and its await both sit inside the macro, so the exception counts whichever of the two
    // raises it.
    void withoutServicesItFails() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, test::await(openCaixaPaymentByCode(m_host.get(), "4000")));
    }

    // What the lookup answers ends the road before the dialog.
    void endedByTheLookup_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // The lookup itself succeeds in this row with a payable purchase, so the switched-off desk
        // must win over a good answer.
        QTest::newRow("desk switched off")
            << false << 200 << test_caixa_payment_by_code_detail::purchaseJson("4000")
            << int(R::caixaInactive) << "Caixa está desativado nas configurações";
        // The server's own text "x" must not be shown: a 404 has a fixed message, while the 400 in
        // the next row passes the server's message through. Both end as notFound.
        QTest::newRow("404") << true << 404 << QByteArray(R"({"message":"x"})") << int(R::notFound)
                             << "Código não encontrado";
        QTest::newRow("server message") << true << 400 << QByteArray(R"({"message":"Pedido cancelado"})")
                                        << int(R::notFound) << "Pedido cancelado";
    }
    void endedByTheLookup() {
        QFETCH(bool, active);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, message);
        m_cashActive = active;
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, status, body);
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(static_cast<R>(result)));
        QCOMPARE(m_trace->snacks, QStringList{message});
        // The three reads were made; nothing else.
        QCOMPARE(requestsTo("GET", test_caixa_payment_by_code_detail::kLookup), 1);
        QCOMPARE(requestsTo("GET", test_caixa_payment_by_code_detail::kStatus), 1);
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    void lookupRefusedConnectionIsNotFound() {
        // The handler drops every attempt, so the retry fails as well and the road has to end by
        // itself.
        m_fx->server.on("GET", test_caixa_payment_by_code_detail::kLookup, [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(R::notFound));
        // Retried 450 ms later on the clock, then the connection message.
        QVERIFY(requestsTo("GET", test_caixa_payment_by_code_detail::kLookup) >= 2);
        // Several failed attempts must give one snack only. Its wording is left open; it just may
        // not be empty.
        QCOMPARE(m_trace->snacks.size(), 1);
        QVERIFY(!m_trace->snacks.first().isEmpty());
    }

    // An already paid lookup: its dialog names who finished it and who received it.
    void alreadyPaidLookup() {
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson(
                                "4000", R"("alreadyPaid":true,"blockedMessage":"Pago antes",)"
                                        R"("confirmedByFirstName":"Ana","confirmedByLastName":"Souza")"));
        // start() and not run(), because the road waits for the dialog to be answered and the
        // result exists only after the click below.
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(dialog);
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("Pedido 4000"));
        // The lookup does carry a blockedMessage, "Pago antes", yet the dialog has no message
        // label. The message shows up in blockedLookupIsAlreadyPaid, where no confirmer is sent.
        QVERIFY(!dialog->messageLabel());  // the confirmer is known
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Finalizado por")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Ana Souza")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Beneficiário")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("João Sucatas")));
        (void)QTest::qWaitForWindowExposed(dialog);
        shot(dialog, QStringLiteral("already_paid"));
        test::click(dialog->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::alreadyPaid));
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    void blockedLookupIsAlreadyPaid() {
        // Only "blocked" is set here, without alreadyPaid and without any confirmer names. It must
        // lead to the same dialog and the same result as a paid order.
        m_fx->server.onJson(
            "GET", test_caixa_payment_by_code_detail::kLookup, 200,
            test_caixa_payment_by_code_detail::purchaseJson(
                "4000", R"("blocked":true,"blockedMessage":"Pedido bloqueado pelo gerente")"));
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(dialog);
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("Pedido bloqueado pelo gerente"));
        // With no name to show, the confirmer's place is filled with a fixed text and not left
        // empty.
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog,
                                                              QStringLiteral("Usuário não identificado")));
        test::click(dialog->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::alreadyPaid));
    }

    // A purchase priced off the table is announced first; the road then goes on.
    void priceDivergenceBeforeTheDialog() {
        // An engaged m_scripted holding an empty payload stands for a financial dialog closed
        // without confirming, so a road that gets that far ends as cancelled.
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        // Three items, two of them diverging. The last one tests the tolerant reading: a blank
        // material name becomes "Item", the snake_case flag counts like the camelCase one, and the
        // text price "3,5" is shown as R$ 3,50.
        m_fx->server.onJson(
            "GET", test_caixa_payment_by_code_detail::kLookup, 200,
            R"({"kind":"compra","number":"4000","tabelaPrecosNome":"Varejo","items":[)"
            R"({"material":"Cobre","precoDiverge":true,"precoVigente":42,"precoInserido":45},)"
            R"({"material":"Latão","precoDiverge":false},{"material":" ","preco_diverge":true,"unitPrice":"3,5"}]})");
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* notice = waitVarken(QStringLiteral("Preços divergem do vigente"));
        QVERIFY(notice);
        // No dialog:4000 event may exist yet. Were the financial dialog opened alongside the
        // notice, the operator could pay before reading about the prices.
        QVERIFY(m_trace->events.isEmpty());  // the financial dialog waits
        QCOMPARE(notice->messageLabel()->text(),
                 QStringLiteral(
                     "Há materiais com preço diferente do vigente da tabela \"Varejo\". O pagamento usa o "
                     "valor do pedido (fotografia). Confira em Ver materiais antes de pagar."));
        const auto cards = notice->findChildren<QWidget*>(QStringLiteral("divergenceCard"));
        // Cobre and the unnamed item each get a card; Latão, flagged false, gets none.
        QCOMPARE(cards.size(), 2);
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("Item")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("No pedido: R$ 3,50")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("Vigente: R$ 42,00")));
        (void)QTest::qWaitForWindowExposed(notice);
        shot(notice, QStringLiteral("price_divergence"));
        test::click(notice->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::cancelled));
        // Both events come after the notice was dismissed, which shows that the notice only delays
        // the road and does not end it.
        QCOMPARE(m_trace->events, (QStringList{"dialog:4000", "snack:Confirmação cancelada."}));
    }

    void priceDivergenceCards_data() {
        // The last column is the text expected under the cards: the count of items left out, the
        // hint used when there are no cards, or nothing.
        QTest::addColumn<int>("diverging");
        QTest::addColumn<bool>("orderFlag");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("last");
        // The order says that prices diverge but no item does. The notice must still open, with no
        // cards and a hint on where to look.
        QTest::newRow("only the order's flag")
            << 0 << true << 0 << "Abra Ver materiais para conferir os preços.";
        // Eight and nine items stand on either side of the card limit: eight all fit and need no
        // closing line, while nine show eight cards and count 9 - 8 = 1 more.
        QTest::newRow("eight") << 8 << false << 8 << "";
        QTest::newRow("nine") << 9 << false << 8 << "… e mais 1 item(ns)";
    }
    void priceDivergenceCards() {
        QFETCH(int, diverging);
        QFETCH(bool, orderFlag);
        QFETCH(int, cards);
        QFETCH(QString, last);
        QVariantList items;
        for (int i = 0; i < diverging; ++i)
            items << QVariantMap{{"material", QStringLiteral("M%1").arg(i)}, {"precoDiverge", true}};
        // No price table name is given, which is why the message further down must fall back to
        // "Padrão".
        const QVariantMap payment{
            {"items", items}, {"precosDivergemTabela", orderFlag}, {"orderNumber", "12"}};
        // Holds in every row: through the item flags in two of them and through the order's flag
        // alone in the first, where the item list is empty.
        QVERIFY(caixaPaymentHasPriceDivergence(payment));
        // The notice is opened without the rest of the road. The returned task is kept in
        // m_running because the dialog is only answered at the end of the test.
        m_running.push_back(showCaixaPriceDivergenceDialog(m_host.get(), payment));
        VarkenDialog* notice = waitVarken(QStringLiteral("Preços divergem do vigente"));
        QVERIFY(notice);
        QCOMPARE(notice->chipLabel()->text(), QStringLiteral("Pedido 12"));
        QCOMPARE(notice->findChildren<QWidget*>(QStringLiteral("divergenceCard")).size(), cards);
        QLabel* more = notice->findChild<QLabel*>(QStringLiteral("divergenceMore"));
        QLabel* hint = notice->findChild<QLabel*>(QStringLiteral("divergenceHint"));
        // Either label may be absent, so both pointers are checked. If neither exists the text is
        // empty, which is what the row with eight items expects.
        const QString shown = more ? more->text() : hint ? hint->text() : QString();
        QCOMPARE(shown, last);
        QCOMPARE(notice->messageLabel()->text().contains(QStringLiteral("\"Padrão\"")), true);
        test::click(notice->actionButton(QStringLiteral("Entendi")));
        // The opposite case: an item flagged false and no flag on the order mean no divergence, so
        // the mere presence of the key must not count.
        QVERIFY(!caixaPaymentHasPriceDivergence(
            QVariantMap{{"items", QVariantList{QVariantMap{{"precoDiverge", false}}}}}));
    }

    void confirmerAndBeneficiary_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("confirmer");
        QTest::addColumn<QString>("beneficiary");
        // The two name parts are trimmed before being joined, so " Ana " and "Souza" give "Ana
        // Souza", and they win over the single confirmedBy value.
        QTest::newRow("first and last name") << QVariantMap{{"confirmedByFirstName", " Ana "},
                                                            {"confirmedByLastName", "Souza"},
                                                            {"confirmedBy", "x"}}
                                             << "Ana Souza"
                                             << "";
        // The text "NULL" counts as no name, in capitals here and in small letters in the next
        // row, so the search moves on from paidBy to usuario.
        QTest::newRow("null names skipped") << QVariantMap{{"paidBy", "NULL"}, {"usuario", "Rui"}} << "Rui"
                                            << "";
        // nome_pix holds the text "null" and is passed over, nomePix gives Maria, and the
        // dedicated key wins over the general name, Zé.
        QTest::newRow("beneficiary key")
            << QVariantMap{{"confirmedBy", "Rui"}, {"nome_pix", "null"}, {"nomePix", "Maria"}, {"name", "Zé"}}
            << "Rui"
            << "Maria";
        // The comparison ignores case and outer spaces: " rui " is the same person as Rui, so no
        // beneficiary is named instead of showing the confirmer twice.
        QTest::newRow("counterpart is the confirmer")
            << QVariantMap{{"confirmedBy", "Rui"}, {"name", " rui "}} << "Rui"
            << "";
        // Without a confirmer there is nobody to compare with, so the general name is taken as the
        // beneficiary.
        QTest::newRow("counterpart") << QVariantMap{{"name", "Zé"}} << ""
                                     << "Zé";
    }
    void confirmerAndBeneficiary() {
        QFETCH(QVariantMap, info);
        QFETCH(QString, confirmer);
        QTEST(caixa_notices::resolveConfirmedByName(info), "confirmer");
        // The beneficiary depends on the confirmer, so the name checked just above is passed in.
        // An empty confirmer is a valid input, as the last row shows.
        QTEST(caixa_notices::resolveBeneficiaryName(info, confirmer), "beneficiary");
    }

    // After "Confirmar": the confirmation, the credit link, the proofs, the memory, the
    // receipt, the paid mark, the refresh and the caller, in that order.
    void confirmedSaleInOrder_data() {
        // Both amounts end as confirmed and run the same steps. Only the 300 settles the sale and
        // puts its code among the session's confirmed codes; after 100 the code must stay out.
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("settled") << 300.0 << true;
        QTest::newRow("partly received") << 100.0 << false;
    }
    void confirmedSaleInOrder() {
        QFETCH(double, paid);
        QFETCH(bool, remembered);
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = saleWithCreditAndProof(paid);
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("777")));
        // The receipt's details are read between the credit link and the upload, and the request
        // order checked below relies on it.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, R"({"partes":[{"parte":1}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 201, R"({"name":"pix.pdf"})");
        int after = 0;
        CaixaPaymentByCodeOptions options;
        options.container = container();
        // A copy of the trace handle, so the callback records its step without capturing the test
        // object.
        auto trace = m_trace;
        options.onAfterConfirmed = [&after, trace] {
            ++after;
            trace->events << QStringLiteral("after");
        };
        auto out = start(QStringLiteral("777"), std::move(options));
        // The road pauses at the receipt question, and the session memory is checked in that
        // pause, before the result is awaited.
        answerReceipt(QStringLiteral("Não"));
        // The code was registered (or not) before the receipt question.
        QCOMPARE(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("777")), remembered);
        // Checked for both amounts: who confirmed is kept even for a part payment whose code is
        // not remembered.
        QCOMPARE(caixaPaymentConfirmedByThisSession().value(QStringLiteral("777")),
                 QStringLiteral("Ana Souza"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        QCOMPARE(after, 1);
        QCOMPARE(m_trace->events, (QStringList{"dialog:777", "snack:Pagamento confirmado com sucesso",
                                               "receiptQuestion", "paidCache:777", "refresh", "after"}));
        QStringList paths;
        // Only the POSTs and the details read are collected. The opening reads run at the same
        // time, so their order is not fixed and would make the comparison unstable.
        for (const auto& r : m_fx->server.requests)
            if (r.method == QLatin1String("POST") || r.path.contains(QLatin1String("detalhes")))
                paths << r.path;
        QCOMPARE(paths, (QStringList{kConfirm, "/api/clients/12/credito/solicitacoes/31/vincular",
                                     "/api/caixa/recebimentos/90/detalhes", "/api/orders/777/attachments"}));
        const auto confirm = m_fx->server.requestsTo("POST", kConfirm).first();
        const QString body = QString::fromUtf8(confirm.body);
        QVERIFY2(body.contains(QStringLiteral("\"codigo\":\"777\"")) || body.contains(QStringLiteral("777")),
                 confirm.body.constData());
        // The same credit request, 31, appears in the confirmation body and in the path of the
        // link request, so the two have to agree.
        QVERIFY(body.contains(QStringLiteral("\"creditoSolicitacaoId\":31")));
        // The payment date travels with a space between date and time, not with the T of the ISO
        // form.
        QVERIFY(body.contains(QStringLiteral("2026-03-10 09:30:00")));
        QVERIFY(m_dialogArgs.first().caixaAberto);
        QVERIFY(m_dialogArgs.first().onShowOrderImages == nullptr);  // no gallery given
    }

    // A sale's client pays the yard: the paid receipt names the client, and no beneficiary.
    void paidSaleReceiptNamesTheClientOnly() {
        using namespace test_caixa_payment_by_code_detail;
        CaixaFinancialConfirmPayload payload;
        // A single cash part over the whole 300, with no credit request and no proof, so the
        // receipt is the only matter of interest after the confirmation.
        payload.paymentParts = {CashConfirmationPart{QStringLiteral("dinheiro"), 300, {}, {}, {}}};
        payload.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        m_scripted = payload;
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("778")));
        auto out = start(QStringLiteral("778"));
        answerReceipt(QStringLiteral("Imprimir"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        // The received bytes are read only after the sender has closed the connection; before that
        // the receipt could be cut short and the checks below would fail at random.
        QVERIFY(m_printer->waitForClosedBySender(1));
        const QString printed = test::readEscPos(m_printer->received()).texts().join(QLatin1Char('\n'));
        // The client's name may be printed as written or in capitals, and both forms are accepted.
        QVERIFY2(printed.contains(QStringLiteral("Cliente: Reciclagem Conceição")) ||
                     printed.contains(QStringLiteral("Cliente: RECICLAGEM CONCEIÇÃO")),
                 qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("STATUS: PAGO")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("Beneficiario"), Qt::CaseInsensitive), qPrintable(printed));
    }

    // The payment went through: a proof that did not go up or a credit link that failed
    // leave it confirmed.
    void confirmedEvenWhenTheAftermathFails() {
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = saleWithCreditAndProof(300);
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("777")));
        // The wildcard covers the credit link path, so the link fails while the confirmation
        // itself still succeeds.
        m_fx->server.onJson("POST", "/api/clients/*", 500, R"({"message":"falhou"})");
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, R"({"partes":[{"parte":1}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 500, R"({"message":"disco cheio"})");
        auto out = start(QStringLiteral("777"));
        answerReceipt(QStringLiteral("Não"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        // Looked up with contains(), as the success snack may stand in the list too. The message
        // has to say that the payment is confirmed, so that nobody pays again because of a missing
        // proof.
        QVERIFY(
            m_trace->snacks.contains(QStringLiteral("Pagamento confirmado, mas o comprovante não foi "
                                                    "enviado. Anexe-o nos detalhes do recebimento.")));
        // The code must be remembered even after both failures, otherwise a paid order would look
        // unpaid for the rest of the session.
        QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("777")));
        QVERIFY(m_trace->events.contains(QStringLiteral("refresh")));
    }

    // The screen that asked is destroyed, as its page drops it, while the server holds the
    // confirmation, or while the receipt question is open (which closes with it): the confirmed payment's
    // follow-up finishes all the same (the credit request linked and the proof uploaded once, the code
    // remembered, the paid mark, the refresh and the caller's step once), the outcome reaches the
    // bell when the screen was gone by then, nothing is said on the gone screen and nothing printed.
    void screenGoneAfterTheConfirmationWasSent_data() {
        QTest::addColumn<bool>("atTheQuestion");
        QTest::newRow("while the server holds the confirmation") << false;
        QTest::newRow("while the receipt question is open") << true;
    }
    void screenGoneAfterTheConfirmationWasSent() {
        QFETCH(bool, atTheQuestion);
        using namespace test_caixa_payment_by_code_detail;
        // Declaration order matters here: at the end of the test the guard clears the global
        // instance first, then followUps goes, and notices, which it points to, goes last.
        InAppNotificationCenter notices;
        WriteFollowUps followUps;
        followUps.setNotices(&notices);
        WriteFollowUps::setInstance(&followUps);
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        m_scripted = saleWithCreditAndProof(300);
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("777")));
        m_fx->server.on("POST", kConfirm, [atTheQuestion](const test::RecordedRequest&) {
            test::FakeResponse response =
                test::FakeResponse::json(200, R"({"status":"confirmed","creditoConcessaoMovimentoId":55})");
            // Held only in the row where the screen goes during the request. In the other row the
            // answer comes at once, so that the road can reach the receipt question.
            response.held = !atTheQuestion;
            return response;
        });
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, R"({"partes":[{"parte":1}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 201, R"({"name":"pix.pdf"})");
        const QString link = QStringLiteral("/api/clients/12/credito/solicitacoes/31/vincular");
        // A separate screen inside the host window, so that it can be destroyed alone while the
        // window, on which the question sits, lives on.
        auto* screen = new QWidget(m_host.get());
        screen->resize(800, 600);
        screen->show();
        const QPointer<QWidget> guard(screen);
        int after = 0;
        CaixaPaymentByCodeOptions options;
        options.container = container();
        // The counter is captured by reference, so the callback has to run before this function
        // returns; the wait further down sees to that.
        options.onAfterConfirmed = [&after] { ++after; };
        auto out = std::make_shared<std::optional<R>>();
        m_running.push_back(runInto(screen, QStringLiteral("777"), std::move(options), out));
        VarkenDialog* question = nullptr;
        if (atTheQuestion)
            QVERIFY(question = waitVarken(QStringLiteral("Imprimir cupom")));
        else
            QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 1; }));
        // Taken before the screen goes, as the mark that separates what was said on it from what
        // would be said afterwards.
        const qsizetype snacksAtClose = m_trace->snacks.size();
        screen->hide();
        screen->deleteLater();
        // The next steps need the screen really destroyed and not just hidden, and deleteLater()
        // acts only once events are processed.
        QVERIFY(waitFor([&] { return guard.isNull(); }));
        if (atTheQuestion) {
            // The question goes with its screen, though it sits on the window: no answer to give.
            const QPointer<VarkenDialog> left(question);
            QVERIFY(waitFor([&] {
                // Deferred deletions are flushed by hand on each pass, so the wait does not depend
                // on the event loop level at which the dialog was marked for deletion.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return left.isNull();
            }));
        } else {
            // Released only now, so the server's answer meets a road whose screen no longer
            // exists.
            m_fx->server.releaseHeld(0);
        }
        // Waiting until no I/O is pending as well makes the exact counts below meaningful: a
        // second upload or link still under way would otherwise go unnoticed.
        QVERIFY(waitFor([&] {
            return after == 1 && requestsTo("POST", QStringLiteral("/api/orders/777/attachments")) == 1 &&
                   PendingIo::count() == 0;
        }));
        QCOMPARE(after, 1);
        QCOMPARE(m_trace->events.count(QStringLiteral("refresh")), 1);
        QCOMPARE(m_trace->events.count(QStringLiteral("paidCache:777")), 1);
        QCOMPARE(requestsTo("POST", link), 1);
        QCOMPARE(requestsTo("POST", QStringLiteral("/api/orders/777/attachments")), 1);
        QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("777")));
        QVERIFY(!out->has_value());  // the road answers nothing once its screen is gone
        QCOMPARE(m_printer->received(), QByteArray());
        if (atTheQuestion) {
            // Said on the screen while it was there, before it went.
            QCOMPARE(m_trace->snacks.value(snacksAtClose - 1),
                     QStringLiteral("Pagamento confirmado com sucesso"));
            // The success was already told on the living screen, so repeating it in the bell would
            // announce one payment twice.
            QVERIFY(notices.items().isEmpty());
        } else {
            QCOMPARE(m_trace->snacks.size(), snacksAtClose);
            // With the screen gone, the bell is the only place left to learn the outcome, and it
            // must hold exactly one entry.
            QCOMPARE(notices.items().size(), 1);
            QCOMPARE(notices.items().first().body, QStringLiteral("Pagamento confirmado com sucesso"));
            QCOMPARE(notices.items().first().kind, InAppNotificationKind::writeFollowUp);
        }
    }

    void confirmationRefused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        // A body that is not JSON and, in the next row, an object without a message both fall back
        // to the same fixed text. A 409 always leads to alreadyPaid in this table, whatever its
        // body.
        QTest::newRow("409 without a message") << 409 << QByteArray("conflict") << false
                                               << int(R::alreadyPaid) << "Esta operação já foi processada.";
        QTest::newRow("409 object without a message")
            << 409 << QByteArray("{}") << false << int(R::alreadyPaid) << "Esta operação já foi processada.";
        QTest::newRow("409 with a message")
            << 409 << QByteArray(R"({"message":"Pagamento já foi confirmado"})") << false
            << int(R::alreadyPaid) << "Pagamento já foi confirmado";
        // A refusal other than 409 ends as error and shows the server's words in a snack, with no
        // dialog.
        QTest::newRow("other refusal") << 400 << QByteArray(R"({"message":"Valor acima do pendente"})")
                                       << false << int(R::error) << "Valor acima do pendente";
        // The 200 has no effect, because the connection is dropped before an answer arrives. The
        // operator gets advice to check the connection.
        QTest::newRow("dropped connection")
            << 200 << QByteArray() << true << int(R::error)
            << "Não foi possível confirmar o pagamento agora. Verifique a conexão e tente novamente.";
    }
    void confirmationRefused() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, result);
        QFETCH(QString, shown);
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        m_fx->server.on("POST", test_caixa_payment_by_code_detail::kConfirm,
                        [status, body, drop](const test::RecordedRequest&) {
                            test::FakeResponse r = test::FakeResponse::guessed(status, body);
                            r.dropConnection = drop;
                            return r;
                        });
        auto out = start(QStringLiteral("4000"));
        // Only the already-paid ending opens a dialog, and the road waits for it, so it must be
        // dismissed here or the result below would never come.
        if (static_cast<R>(result) == R::alreadyPaid) {
            VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
            QVERIFY(dialog);
            QCOMPARE(dialog->messageLabel()->text(), shown);
            test::click(dialog->actionButton(QStringLiteral("Entendi")));
        }
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(static_cast<R>(result)));
        if (static_cast<R>(result) == R::error) QCOMPARE(m_trace->snacks, QStringList{shown});
        // Nothing after the refused confirmation ran.
        QVERIFY(!caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("4000")));
        QVERIFY(!m_trace->events.contains(QStringLiteral("refresh")));
    }

    void invalidUserAfterTheDialog() {
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        // The user still has rights, so the lookup and the dialog go through. The zero id is
        // noticed only when the confirmation is about to be sent, and it stops the POST.
        m_user->id = 0;
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(R::error));
        QCOMPARE(m_trace->snacks, QStringList{QStringLiteral("Usuário inválido para confirmar pagamento")});
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    // The three reads start together and the time of each is logged.
    void threeReadsStartTogether() {
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        // Both responses are held so that neither read can finish. If one read waited for the
        // other, the held count would stay at 1 and the wait for 2 would fail.
        m_fx->server.on("GET", kStatus, [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, R"({"hasOpenSession":false})");
            r.held = true;
            return r;
        });
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, purchaseJson("4000"));
            r.held = true;
            return r;
        });
        auto out = start(QStringLiteral("4000"));
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 2; }));
        QVERIFY(!out->has_value());
        // The later one is released first, which leaves index 0 valid for the second call even if
        // the list shrinks in between.
        m_fx->server.releaseHeld(1);
        m_fx->server.releaseHeld(0);
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::cancelled));
        // hasOpenSession was false in the status answer, and the dialog must be told so. In
        // confirmedSaleInOrder the same argument is true.
        QVERIFY(!m_dialogArgs.first().caixaAberto);
        bool logged = false;
        // The durations differ on every run, so only the fixed parts of the line are matched.
        for (const QString& line : test_caixa_payment_by_code_detail::logLines())
            logged |= line.startsWith(QStringLiteral("[caixa] boot pedido=4000 sessao=")) &&
                      line.contains(QStringLiteral("ms lookup=")) && line.endsWith(QStringLiteral("ms"));
        QVERIFY(logged);
    }

    // A newer code before the older one's dialog opens: only the newer dialog opens.
    void supersededBeforeTheDialog() {
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            const QString code = request.query.queryItemValue(QStringLiteral("codigo"));
            test::FakeResponse r = test::FakeResponse::json(200, purchaseJson(code));
            // Only the older code is held, so the newer road can overtake it and finish completely
            // while the first still waits.
            r.held = code == QLatin1String("4000");
            return r;
        });
        auto first = start(QStringLiteral("4000"));
        // Makes sure the older lookup is under way before the newer code starts; otherwise the two
        // could arrive in either order.
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 1; }));
        auto second = start(QStringLiteral("4001"));
        QVERIFY(waitFor([&] { return second->has_value(); }));
        // The older answer arrives after the newer road has ended. It is a good answer, but it
        // must not open a dialog any more.
        m_fx->server.releaseHeld(0);
        QVERIFY(waitFor([&] { return first->has_value(); }));
        QCOMPARE(*first, std::optional<R>(R::cancelled));
        QCOMPARE(*second, std::optional<R>(R::cancelled));  // its scripted dialog was closed
        // Both roads return cancelled, so only the events tell them apart: one dialog and one
        // snack, both from 4001. The older road ends without a word on screen and leaves just the
        // log line checked below.
        QCOMPARE(m_trace->events, (QStringList{"dialog:4001", "snack:Confirmação cancelada."}));
        QVERIFY(test_caixa_payment_by_code_detail::logLines().contains(
            QStringLiteral("[caixa] abertura supersedida por bip mais recente")));
    }

    // A newer code while the older one's dialog is open closes it.
    void supersededWhileTheDialogIsOpen() {
        using namespace test_caixa_payment_by_code_detail;
        // m_scripted is not set in this test, so the real financial dialog opens and stays open
        // until something closes it.
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            return test::FakeResponse::json(
                200, purchaseJson(request.query.queryItemValue(QStringLiteral("codigo"))));
        });
        auto first = start(QStringLiteral("4000"));
        CaixaFinancialConfirmationDialog* older = waitFinancialDialog();
        QVERIFY(older);
        // Closing may delete the older dialog, so it is watched through a QPointer, which turns
        // null instead of dangling.
        QPointer<CaixaFinancialConfirmationDialog> olderGuard(older);
        auto second = start(QStringLiteral("4001"));
        QVERIFY(waitFor([&] { return first->has_value(); }));
        QCOMPARE(*first, std::optional<R>(R::cancelled));
        // Unlike a road superseded before its dialog, this one had something on screen, so its
        // closing is announced once.
        QCOMPARE(m_trace->snacks, QStringList{QStringLiteral("Confirmação cancelada.")});
        // The older dialog may still be found for a moment, so the wait goes on until the open one
        // is a different object.
        QVERIFY(waitFor([&] {
            auto* d = test::openDialog<CaixaFinancialConfirmationDialog>();
            return d && d != olderGuard.data();
        }));
        QVERIFY(!olderGuard || !olderGuard->isVisible());
        // The newer dialog is real too and has to be cancelled by hand, or the second road would
        // never end.
        test::click(test::openDialog<CaixaFinancialConfirmationDialog>()->findChild<QPushButton*>(
            QStringLiteral("caixaFinancialCancel")));
        QVERIFY(waitFor([&] { return second->has_value(); }));
        QCOMPARE(*second, std::optional<R>(R::cancelled));
        QCOMPARE(requestsTo("POST", kConfirm), 0);
    }
};

// Registers the class with the test runner. The .moc include after it is needed because Q_OBJECT
// is used in a source file, so the generated code must be compiled here, after the class
// definition.
VK_TEST_CLASS(CaixaPaymentByCodeTest)
#include "test_caixa_payment_by_code.moc"
