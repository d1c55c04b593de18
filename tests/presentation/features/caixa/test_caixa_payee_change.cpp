/*
 * Exercises changing who receives a purchase payment, from the user's choice to the order data on
 * screen and the request sent to the server. A controller or option chooser asks its questions
 * through scripted prompts, which return prepared answers and record what was asked, while a fake
 * server supplies replies and keeps the requests. Tests register server routes and script answers
 * first, then await the action, then compare state, requests and messages. A last group checks
 * that the PIX payload follows the final value and the identifier setting. Global caches are reset
 * around each test.
 */
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "presentation/features/caixa/controller/payee_option_chooser.h"
#include "presentation/features/caixa/utils/caixa_order_payment_section.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/scanner_pause_bridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;

namespace test_caixa_payee_change_detail {

// Scripted answers to the payee questions; records what was asked.
struct PayeePrompts : CaixaFinancialConfirmationPrompts {
    // Left empty, this stands for a user who closes the picker without choosing.
    std::optional<QVariantMap> pickedPayee;
    QStringList pickerTitles;
    // Consumed from the front, one per dialog. Once it runs out, a default answer is returned,
    // which acts as dismissing the dialog, so an unexpected extra dialog ends the flow instead of
    // hanging it.
    QList<PayeeOptionAnswer> optionAnswers;
    QStringList optionTitles;
    QList<QList<QVariantMap>> optionLists;
    QList<bool> optionCanAdd;
    // Also consumed in order. An exhausted queue, or an empty entry, means the form was cancelled.
    QList<std::optional<QVariantMap>> forms;
    QList<PayeeRegisterUi::PixFormRequest> formRequests;
    QStringList snacks;

    // The confirmation, receipt, credit, date and time questions are declined or cancelled, since
    // these tests do not follow those paths.
    QCoro::Task<bool> askFinalPaymentConfirmation(QString, QList<CaixaTextLine>) override { co_return false; }
    QCoro::Task<bool> askWantComprovante(QString, QString) override { co_return false; }
    QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante() override { co_return std::nullopt; }
    QCoro::Task<std::optional<bool>> askCreditDecision(CreditoConcessaoSimulacao) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QDate>> pickDate(QDate, QDate, QDate) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QTime>> pickTime(QTime) override { co_return std::nullopt; }
    void showSnack(const QString& message, int) override { snacks << message; }
    QCoro::Task<std::optional<QVariantMap>> pickPayee(bool optionMode, QString title) override {
        // The mode is not recorded, so the tests can tell pickers apart only by title.
        Q_UNUSED(optionMode);
        pickerTitles << title;
        co_return pickedPayee;
    }
    QCoro::Task<PayeeOptionAnswer> askPaymentOption(QString title, QList<QVariantMap> options,
                                                    bool canAdd) override {
        optionTitles << title;
        optionLists << options;
        optionCanAdd << canAdd;
        co_return optionAnswers.isEmpty() ? PayeeOptionAnswer{} : optionAnswers.takeFirst();
    }
    QCoro::Task<std::optional<QVariantMap>> showPixForm(PayeeRegisterUi::PixFormRequest request) override {
        formRequests << request;
        co_return forms.isEmpty() ? std::nullopt : forms.takeFirst();
    }
};

// Order number 501 is shared with the tests: it appears in the payment route they register and in
// the expected identifier VK12P501. Changing it here means changing both.
CashPaymentLookup purchase(double value, const QVariantMap& info) {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("Ferro Velho São João");
    p.valorOriginal = value;
    p.valorFinal = value;
    p.paymentId = 90;
    p.clienteId = 7;
    // An empty map leaves the payment info unset, which differs from setting it to an empty
    // object.
    if (!info.isEmpty()) p.orderPaymentInfo = JsonObject::fromVariantMap(info);
    return p;
}

// Data already saved on the order, payee 12, with a PIX key. The key's type is spelled "email",
// which matters when the payload is compared.
QVariantMap pixInfo() {
    return {
        {"pagamento_id", 12},        {"nome_pix", "Ana Conceição"}, {"chave_pix", "ana@reciclagem.com.br"},
        {"tipo_chave_pix", "email"}, {"tipo_pagamento", "pix"},     {"cpf_cnpj", "12345678901"}};
}

// The same payee 12 as in pixInfo(), but paid by bank account, so a switch can start from either
// side.
QVariantMap bankInfo() {
    return {{"pagamento_id", 12},       {"nome_pix", "Ana Conceição"}, {"banco_nome", "Banco do Brasil"},
            {"agencia", "0001"},        {"conta", "12345-6"},          {"tipo_conta", "corrente"},
            {"tipo_pagamento", "banco"}};
}

// A row as the picker returns it. It uses nome_completo and telefone where the order data uses
// nome_pix and contato_pix, and its id 20 differs from the saved 12, so a payee left unchanged
// would show up.
QVariantMap bankRow() {
    return {{"id", 20},
            {"nome_completo", "Beto Metais"},
            {"cpf_cnpj", "98765432100"},
            {"telefone", "11912345678"},
            {"banco_nome", "Itaú"},
            {"banco_codigo", "341"},
            {"agencia", "4072"},
            {"conta", "98705"},
            {"tipo_conta", "poupança"},
            {"tipo_pagamento", "banco"}};
}

// The PIX counterpart, with its own id for the key (5) next to the payee's (21). Its key is also
// its phone number.
QVariantMap pixRow() {
    return {{"id", 21},
            {"pix_id", 5},
            {"nome_completo", "Carla Sucatas"},
            {"cpf_cnpj", ""},
            {"telefone", "11955554444"},
            {"chave_pix", "11955554444"},
            {"tipo_chave_pix", "telefone"},
            {"tipo_pagamento", "pix"}};
}

// The argument is pasted in as raw JSON and not escaped. Callers can therefore pass a list or a
// single object, and can even append a sibling field: `[],"contas":{...}` yields an empty pix list
// plus an account.
QByteArray payeeRecordJson(const QByteArray& pix) {
    return QByteArray(R"({"data":{"id":12,"nome_completo":"Ana Conceição","cpf_cnpj":"12345678901",)"
                      R"("telefone":"11987654321","pix":)") +
           pix + "}}";
}

}  // namespace test_caixa_payee_change_detail

using namespace test_caixa_payee_change_detail;

class CaixaPayeeChangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;

    // Builds and starts a controller wired to the fixture's data source. The prompts are passed by
    // reference and used again by later actions, so the caller must keep them alive longer than
    // the controller; declaring them first does that.
    std::unique_ptr<CaixaFinancialConfirmationController> make(CashPaymentLookup payment,
                                                               PayeePrompts& prompts,
                                                               bool includeTxid = true) {
        CaixaFinancialConfirmationController::Services services;
        services.payeeOps = m_fx->dataSource.get();
        services.orderOps = m_fx->dataSource.get();
        // The setting is captured by value, so the callback doesn't depend on this function's
        // parameter after it returns.
        services.loadPixQrIncludeOrderTxid = [includeTxid]() -> QCoro::Task<bool> { co_return includeTxid; };
        auto controller = std::make_unique<CaixaFinancialConfirmationController>(
            std::move(payment), true, CaixaFinancialLookupExtras{}, prompts, services);
        controller->start();
        // Lets the event loop turn once, so that work queued by start(), such as loading the
        // setting, can run before a test looks at the state.
        QTest::qWait(0);
        return controller;
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function, and again before each data row, so routes and
    // recorded requests never leak from one row into the next.
    void init() {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The tenant supplies the 12 in VK12P501. The cache is static, so it has to be set here
        // and reset in cleanup().
        PixTxidCache::setTenantForTests(12);
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }
    void cleanup() {
        // Tears down in the reverse of the order used in init(), so the fixture never outlives the
        // clock that was in place when it was created.
        m_fx.reset();
        m_clock.reset();
        PixTxidCache::resetForTests();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }

    // clearedKeys must be sent as empty strings, so that the old method's data is overwritten on
    // the order. absentKeys must not be sent at all. The two differ because clearing is needed
    // only when the payment method changes.
    void switchWritesLocallyAndToTheOrder_data() {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("clearedKeys");
        QTest::addColumn<QStringList>("absentKeys");
        QTest::newRow("pix to bank") << pixInfo() << bankRow() << QStringList{"chave_pix", "tipo_chave_pix"}
                                     << QStringList{};
        QTest::newRow("bank to pix") << bankInfo() << pixRow()
                                     << QStringList{"banco_nome", "banco_codigo", "agencia", "conta",
                                                    "tipo_conta"}
                                     << QStringList{};
        // The method stays the same, so there is nothing to clear and the body must not mention
        // bank fields.
        QTest::newRow("pix to pix keeps today's body")
            << pixInfo() << pixRow() << QStringList{}
            << QStringList{"banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"};
        QTest::newRow("bank to bank keeps today's body")
            << bankInfo() << bankRow() << QStringList{} << QStringList{"chave_pix", "tipo_chave_pix"};
    }
    // Follows one switch through its three effects: the state on screen, the request body, and the
    // message to the user.
    void switchWritesLocallyAndToTheOrder() {
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, clearedKeys);
        QFETCH(QStringList, absentKeys);
        m_fx->server.onJson("POST", "/api/orders/501/payment", 200, "{}");
        PayeePrompts prompts;
        prompts.pickedPayee = row;
        auto controller = make(purchase(1000, before), prompts);
        test::await(controller->trocarRecebedor());

        QCOMPARE(prompts.pickerTitles, QStringList{QStringLiteral("Quem receberá o pagamento")});
        const CaixaFinancialConfirmationState& s = controller->state();
        QVERIFY(s.showPaymentData);
        QVERIFY(!s.changingPayee);
        const QVariantMap info = *s.orderPaymentInfo;
        // The picked row decides which half of the expectations applies; the earlier data affects
        // only the cleared and absent keys.
        const bool bank = row.value("tipo_pagamento") == "banco";
        QCOMPARE(info.value("pagamento_id").toLongLong(), row.value("id").toLongLong());
        QCOMPARE(info.value("nomePix").toString(), row.value("nome_completo").toString());
        QCOMPARE(info.value("tipo_pagamento").toString(),
                 bank ? QStringLiteral("banco") : QStringLiteral("pix"));
        QCOMPARE(info.value("contato_pix").toString(), row.value("telefone").toString());
        if (bank) {
            // The key is held under two spellings, and both must be emptied. If one survived, a
            // reader of that spelling would still pay the previous payee's key.
            QCOMPARE(info.value("chave_pix").toString(), QString());
            QCOMPARE(info.value("chavePix").toString(), QString());
            QCOMPARE(info.value("agencia").toString(), QStringLiteral("4072"));
            QCOMPARE(caixa_order_payment::section(s).kind, CaixaOrderPaymentSection::Kind::bank);
        } else {
            QCOMPARE(info.value("agencia").toString(), QString());
            QCOMPARE(info.value("chave_pix").toString(), QStringLiteral("11955554444"));
            // Switching to PIX must leave enough data to build a QR payload, not just set the
            // type.
            QVERIFY(caixa_order_payment::section(s).payload.has_value());
        }

        const auto sent = m_fx->server.requestsTo("POST", "/api/orders/501/payment");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = bodyOf(sent.first());
        QCOMPARE(body.value("tipo_pagamento").toString(),
                 bank ? QStringLiteral("banco") : QStringLiteral("pix"));
        QCOMPARE(body.value("pagamento_id").toInteger(), row.value("id").toLongLong());
        QCOMPARE(body.value("nome_pix").toString(), row.value("nome_completo").toString());
        for (const QString& key : clearedKeys) {
            // Presence is checked first because a missing JSON key also reads as an empty string,
            // and the next comparison alone could not tell the two apart.
            QVERIFY2(body.contains(key), qPrintable(key));
            QCOMPARE(body.value(key).toString(), QString());
        }
        for (const QString& key : absentKeys) QVERIFY2(!body.contains(key), qPrintable(key));
        QCOMPARE(prompts.snacks, QStringList{QStringLiteral("Recebedor atualizado no pedido.")});
    }

    // The local change comes first and is not rolled back when the server answers 500. The message
    // tells the user that it exists only on this screen, and the busy flag is still released.
    void failedWriteKeepsTheLocalChange() {
        m_fx->server.onJson("POST", "/api/orders/501/payment", 500, "{}");
        PayeePrompts prompts;
        prompts.pickedPayee = bankRow();
        auto controller = make(purchase(1000, pixInfo()), prompts);
        test::await(controller->trocarRecebedor());
        QCOMPARE(controller->state().orderPaymentInfo->value("banco_nome").toString(),
                 QStringLiteral("Itaú"));
        QCOMPARE(prompts.snacks,
                 QStringList{QStringLiteral("Não foi possível gravar o recebedor (mudança só nesta tela).")});
        QVERIFY(!controller->state().changingPayee);
    }

    void cancelledPickerLeavesTheDataAlone() {
        // No payee is scripted, so the picker returns nothing. The data must stay equal, the
        // payment panel must stay closed, and no request may go out.
        PayeePrompts prompts;
        auto controller = make(purchase(1000, pixInfo()), prompts);
        const auto before = controller->state().orderPaymentInfo;
        test::await(controller->trocarRecebedor());
        QCOMPARE(controller->state().orderPaymentInfo, before);
        QVERIFY(!controller->state().changingPayee);
        QVERIFY(!controller->state().showPaymentData);
        QVERIFY(m_fx->server.requests.isEmpty());
    }

    void keyChangeWithoutPayeeIdRunsThePayeeChange() {
        PayeePrompts prompts;
        QVariantMap info = pixInfo();
        // An id of 0 means there is no record whose keys could be listed, so the action falls back
        // to asking who will be paid.
        info.insert("pagamento_id", 0);
        auto controller = make(purchase(1000, info), prompts);
        test::await(controller->trocarChaveOuContaRecebedor());
        QCOMPARE(prompts.pickerTitles, QStringList{QStringLiteral("Quem receberá o pagamento")});
    }

    // A 404 for the record ends the action with a message. Unlike the case with no id, it does not
    // fall back to the payee picker, and the busy flag must be released.
    void keyChangeWithUnknownRecord() {
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/12", 404, R"({"error":"nao encontrado"})");
        PayeePrompts prompts;
        auto controller = make(purchase(1000, pixInfo()), prompts);
        test::await(controller->trocarChaveOuContaRecebedor());
        QCOMPARE(prompts.snacks, QStringList{QStringLiteral("Cadastro do recebedor não encontrado.")});
        QVERIFY(prompts.pickerTitles.isEmpty());
        QVERIFY(!controller->state().changingPayee);
    }

    // Keys and accounts of one record are offered in a single list, keys first. Choosing the
    // account moves the order from PIX to bank while the payee stays the same.
    void keyChangeOffersTheRecordsKeysAndAccounts() {
        m_fx->server.onJson(
            "GET", "/api/usuarios-pagamento/12", 200,
            payeeRecordJson(
                R"([{"id":3,"chave_pix":"ana@reciclagem.com.br","tipo_chave_pix":"email"}],)"
                R"("contas":[{"banco_nome":"Caixa","agencia":"0001","conta":"55-1","tipo_conta":"corrente"}])"));
        m_fx->server.onJson("POST", "/api/orders/501/payment", 200, "{}");
        PayeePrompts prompts;
        // Answers point at a position in the offered list: 0 is the e-mail key and 1 the Caixa
        // account.
        prompts.optionAnswers = {PayeeOptionAnswer::chose(1)};
        auto controller = make(purchase(1000, pixInfo()), prompts);
        test::await(controller->trocarChaveOuContaRecebedor());
        QCOMPARE(prompts.optionTitles,
                 QStringList{QStringLiteral("Selecionar chave PIX ou conta de Ana Conceição")});
        QCOMPARE(prompts.optionLists.first().size(), 2);
        QCOMPARE(PayeeOptionChooser::optionLabel(prompts.optionLists.first().at(0)),
                 QStringLiteral("PIX: ana@reciclagem.com.br (email)"));
        QCOMPARE(PayeeOptionChooser::optionLabel(prompts.optionLists.first().at(1)),
                 QStringLiteral("Conta: Caixa 55-1"));
        QCOMPARE(controller->state().orderPaymentInfo->value("conta").toString(), QStringLiteral("55-1"));
        const QJsonObject body = bodyOf(m_fx->server.requestsTo("POST", "/api/orders/501/payment").first());
        // The default text sets a missing field apart from an empty one. The old key must be sent
        // as empty, because the method changed from PIX to bank.
        QCOMPARE(body.value("chave_pix").toString(QStringLiteral("<absent>")), QString());
    }

    // A single option is normally taken without asking, but a single e-mail key still opens the
    // dialog so that it can be edited. The rows also vary the JSON shape, since pix and contas may
    // be a list or a lone object.
    void optionChoice_data() {
        QTest::addColumn<QByteArray>("pix");
        QTest::addColumn<bool>("dialogAsked");
        QTest::addColumn<QString>("resultKey");
        QTest::newRow("one CPF key: no dialog")
            << QByteArray(R"([{"id":3,"chave_pix":"12345678901","tipo_chave_pix":"cpf"}])") << false
            << "12345678901";
        // An account has no PIX key, hence the empty expected result. The row itself must still be
        // returned.
        QTest::newRow("one account: no dialog")
            << QByteArray(R"([],"contas":{"banco_nome":"Caixa","agencia":"1","conta":"2"})") << false << "";
        QTest::newRow("one e-mail key: the dialog, to edit it")
            << QByteArray(R"({"id":3,"chave_pix":"ana@x.com","tipo_chave_pix":"email"})") << true
            << "ana@x.com";
    }
    void optionChoice() {
        QFETCH(QByteArray, pix);
        QFETCH(bool, dialogAsked);
        QFETCH(QString, resultKey);
        PayeePrompts prompts;
        // Scripted for each row, but left unused when the dialog is skipped; the recorded titles
        // show which happened.
        prompts.optionAnswers = {PayeeOptionAnswer::chose(0)};
        PayeeOptionChooser chooser(m_fx->dataSource.get(), prompts, this);
        // The chooser takes the inner record, so the `data` envelope of the server's reply is
        // removed first.
        const QVariantMap record = JsonObject::parse(payeeRecordJson(pix)).object("data").toVariantMap();
        const std::optional<QVariantMap> row = test::await(
            chooser.pickPaymentOptionFromUsuario(record, PayeeOptionChooser::defaultTitlePrefix()));
        QVERIFY(row.has_value());
        QCOMPARE(!prompts.optionTitles.isEmpty(), dialogAsked);
        if (dialogAsked) QCOMPARE(prompts.optionCanAdd.first(), true);
        QCOMPARE(row->value("chave_pix").toString(), resultKey);
        QVERIFY(prompts.formRequests.isEmpty());
    }

    // With nothing to choose from, the dialog is skipped and the key form opens directly. The
    // saved key is then returned as the chosen option.
    void noOptionOpensTheKeyFormAndAddsTheKey() {
        m_fx->server.onJson(
            "POST", "/api/usuarios-pagamento/12/pix", 201,
            payeeRecordJson(R"([{"id":9,"chave_pix":"Ana@Novo.com","tipo_chave_pix":"email"}])"));
        PayeePrompts prompts;
        prompts.forms = {QVariantMap{{"chave_pix", "ana@novo.com "}, {"tipo_chave_pix", "email"}}};
        PayeeOptionChooser chooser(m_fx->dataSource.get(), prompts, this);
        const QVariantMap record = JsonObject::parse(payeeRecordJson("[]")).object("data").toVariantMap();
        const std::optional<QVariantMap> row = test::await(
            chooser.pickPaymentOptionFromUsuario(record, PayeeOptionChooser::defaultTitlePrefix()));
        QCOMPARE(prompts.formRequests.size(), 1);
        QCOMPARE(prompts.formRequests.first().usuarioId, 12);
        QCOMPARE(prompts.formRequests.first().cpfCnpj, QStringLiteral("12345678901"));
        QVERIFY(prompts.optionTitles.isEmpty());
        QVERIFY(row.has_value());
        QCOMPARE(row->value("chave_pix").toString(), QStringLiteral("Ana@Novo.com"));
        QCOMPARE(row->value("pix_id").toLongLong(), 9);
        const auto sent = m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/12/pix");
        QCOMPARE(bodyOf(sent.first()).value("tipo_chave_pix").toString(), QStringLiteral("email"));
    }

    // A refusal by the server must not end the choice: its reason is shown and the dialog comes
    // back, so the user can pick something else.
    void refusedDuplicateKeepsTheDialogOpen() {
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/12/pix", 409,
                            R"({"error":"Chave PIX já cadastrada para outro beneficiário"})");
        PayeePrompts prompts;
        // The first answer asks to add a key. The second, a default one, closes the reopened
        // dialog, which is why the result is empty and two titles are recorded.
        prompts.optionAnswers = {PayeeOptionAnswer::addKey(), PayeeOptionAnswer{}};
        prompts.forms = {QVariantMap{{"chave_pix", "11999998888"}, {"tipo_chave_pix", "telefone"}}};
        PayeeOptionChooser chooser(m_fx->dataSource.get(), prompts, this);
        const QVariantMap record =
            JsonObject::parse(payeeRecordJson(R"({"id":3,"chave_pix":"ana@x.com","tipo_chave_pix":"email"})"))
                .object("data")
                .toVariantMap();
        const std::optional<QVariantMap> row = test::await(
            chooser.pickPaymentOptionFromUsuario(record, PayeeOptionChooser::defaultTitlePrefix()));
        QVERIFY(!row.has_value());
        QCOMPARE(prompts.optionTitles.size(), 2);
        QCOMPARE(prompts.snacks.size(), 1);
        QVERIFY2(prompts.snacks.first().contains(QStringLiteral("já cadastrada")),
                 qPrintable(prompts.snacks.first()));
    }

    // Saving an edit also completes the choice. Only one answer is scripted, so if the dialog
    // opened again it would be dismissed and no row would come back.
    void editsAKeyOnTheServer() {
        m_fx->server.onJson(
            "PATCH", "/api/usuarios-pagamento/pix/3", 200,
            payeeRecordJson(R"([{"id":3,"chave_pix":"ana@nova.com","tipo_chave_pix":"email"}])"));
        PayeePrompts prompts;
        // Position 0 in the dialog is the key with id 3, and that id, not the position, goes into
        // the PATCH route.
        prompts.optionAnswers = {PayeeOptionAnswer::editKey(0)};
        prompts.forms = {QVariantMap{{"chave_pix", "ana@nova.com"}, {"tipo_chave_pix", "email"}}};
        PayeeOptionChooser chooser(m_fx->dataSource.get(), prompts, this);
        const QVariantMap record =
            JsonObject::parse(
                payeeRecordJson(R"([{"id":3,"chave_pix":"ana@x.com","tipo_chave_pix":"email"}])"))
                .object("data")
                .toVariantMap();
        const std::optional<QVariantMap> row = test::await(
            chooser.pickPaymentOptionFromUsuario(record, PayeeOptionChooser::defaultTitlePrefix()));
        QVERIFY(row.has_value());
        QCOMPARE(row->value("chave_pix").toString(), QStringLiteral("ana@nova.com"));
        // The form must open in edit mode with the old key filled in, which the chooser takes from
        // the record.
        QCOMPARE(prompts.formRequests.first().editMode, true);
        QCOMPARE(prompts.formRequests.first().currentKey, QStringLiteral("ana@x.com"));
        QCOMPARE(m_fx->server.requestsTo("PATCH", "/api/usuarios-pagamento/pix/3").size(), 1);
    }

    // Amount and identifier are optional on their own: an empty optional means that the field is
    // left out of the payload.
    void payloadFollowsFinalValueAndTxidSetting_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<bool>("includeTxid");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<std::optional<QString>>("txid");
        QTest::newRow("final value with txid") << 1000.0 << "" << true << std::optional<double>(1000.0)
                                               << std::optional<QString>(QStringLiteral("VK12P501"));
        // The discount is typed in Brazilian notation: 1000 less 150,50 leaves 849.5, so the
        // payload must use the final value, not the original.
        QTest::newRow("discount lowers the amount")
            << 1000.0 << "150,50" << true << std::optional<double>(849.5)
            << std::optional<QString>(QStringLiteral("VK12P501"));
        QTest::newRow("setting off") << 1000.0 << "" << false << std::optional<double>(1000.0)
                                     << std::optional<QString>();
        // A zero amount is omitted, not encoded as 0. The identifier does not depend on it and
        // stays.
        QTest::newRow("zero: no amount") << 0.0 << "" << true << std::optional<double>()
                                         << std::optional<QString>(QStringLiteral("VK12P501"));
    }
    void payloadFollowsFinalValueAndTxidSetting() {
        QFETCH(double, value);
        QFETCH(QString, desconto);
        QFETCH(bool, includeTxid);
        QFETCH(std::optional<double>, amount);
        QFETCH(std::optional<QString>, txid);
        PayeePrompts prompts;
        auto controller = make(purchase(value, pixInfo()), prompts, includeTxid);
        // The payload is built from the state after this call, so the discount has to be set
        // first.
        if (!desconto.isEmpty()) controller->setDescontoText(desconto);
        const std::optional<QString> payload = caixa_order_payment::buildPixQrPayload(controller->state());
        QVERIFY(payload.has_value());
        // The expected payload is built with the key type "mail" while the order data says
        // "email"; both must encode to the same text. Comparing whole payloads also catches a
        // change in any other field.
        QCOMPARE(*payload,
                 buildPixEmvPayload(QStringLiteral("ana@reciclagem.com.br"), QStringLiteral("Ana Conceição"),
                                    amount, QStringLiteral("mail"), txid));
    }
};

VK_TEST_CLASS(CaixaPayeeChangeTest)
#include "test_caixa_payee_change.moc"
