/*
 * Drives the payee register, the payee detail sheet and the photo loader without any window,
 * against a fake HTTP server. Scripted prompt objects stand in for the operator: they return
 * answers set beforehand and record what they were asked or told. A test sets up server routes and
 * answers, awaits a controller call, then checks the recorded requests, the recorded prompts and
 * the controller's state. The fixture with the server and data source is rebuilt around each test,
 * and the controllers point into it, so they must live inside a test function.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/controller/payment_user_management_controller.h"
#include "presentation/features/pagamentos/controller/user_detail_sheet_controller.h"
#include "presentation/features/pagamentos/controller/usuario_pagamento_foto.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/multipart_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;

namespace payee_register_controllers_test_detail {

// The totals differ on purpose from one another: 10 registered, 2 filtered, 2 rows sent. A counter
// taken from the row count instead of the server's total would show. Row 7 is the payee that kAna
// describes in full.
const QByteArray kList = R"({"data":[{"id":7,"nome_completo":"ana  lima","cpf_cnpj":"12345678909",
    "chaves_pix":"ana@x.com","bancos":"Nubank ag 1","tem_foto":true},
    {"id":8,"nome_completo":"bruno","cpf_cnpj":null,"chaves_pix":""}],
    "total_cadastros":10,"total_filtrados":2})";

// The house number is a JSON number and the state comes in lower case under "uf", which the sheet
// test relies on. The name is already upper case with single spaces, so saving "ANA LIMA" counts
// as no change of name.
const QByteArray kAna = R"({"data":{"id":7,"nome_completo":"ANA LIMA","cpf_cnpj":"12345678909",
    "telefone":"41999998888","endereco":{"cep":"80010000","numero":120,"uf":"pr"}}})";

// A 14-digit document makes this a company record, and its empty phone lets a test see where a
// phone number comes from.
const QByteArray kEmpresa = R"({"data":{"id":9,"nome_completo":"SUCATA BOA LTDA","cpf_cnpj":"11222333000181",
    "telefone":""}})";

// Takes the payee out of the "data" envelope that the server's answers use.
JsonObject record(const QByteArray& body) {
    return JsonObject::parse(body).object("data");
}

// Answers the register's questions as a test scripts them, and remembers them.
struct ScriptedRegister : PaymentUserManagementController::Prompts {
    // Left empty, it stands for an operator who closes the form without entering anything.
    std::optional<JsonObject> form;
    bool confirmName = true;
    // What the save returns; empty means that no record was stored.
    std::optional<JsonObject> saved;
    // Answers are used up from the front. Once they run out, the operator is taken to have typed
    // nothing.
    QStringList deleteCodesTyped;  // what the operator types, one per question
    QStringList shownCodes;
    QStringList messages;
    QStringList errors;
    QList<JsonObject> sheets;
    QList<bool> sheetEditModes;
    // Two levels are needed. The outer one tells whether closeWith was called at all, the inner
    // one whether a record was handed over. A screen closed without a result is thus a set outer
    // value holding an empty inner one.
    std::optional<std::optional<JsonObject>> closedWith;
    int forms = 0;
    QStringList savedNames;
    // The address handed with each create, and whether the save says it was refused.
    QList<JsonObject> addresses;
    bool refuseAddress = false;

    QCoro::Task<std::optional<JsonObject>> showUserForm() override {
        ++forms;
        co_return form;
    }
    QCoro::Task<bool> confirmHolderName(QString) override { co_return confirmName; }
    // Records the name and address exactly as the controller passes them. The refusal is written
    // through the flag the controller supplied, before the coroutine returns, so the controller
    // finds it set when the save is done. The flag is dereferenced just when a refusal is
    // scripted.
    QCoro::Task<std::optional<JsonObject>> saveNewPayee(std::optional<QString>, QString nome,
                                                        std::optional<QString>,
                                                        NewPayeeFollowUp then) override {
        savedNames << nome;
        addresses << then.address;
        if (refuseAddress) *then.addressRefused = true;
        co_return saved;
    }
    QCoro::Task<void> showDetailSheet(JsonObject user, bool editMode, bool, std::function<void()>) override {
        sheets << user;
        sheetEditModes << editMode;
        co_return;
    }
    // Compares with the controller's real matching rule rather than a copy of it, so the deletion
    // test covers that rule as well. The code is recorded first, which makes shownCodes a count of
    // the questions asked.
    QCoro::Task<bool> confirmDeleteWithCode(QString, QString code) override {
        shownCodes << code;
        const QString typed = deleteCodesTyped.isEmpty() ? QString() : deleteCodesTyped.takeFirst();
        co_return PaymentUserManagementController::deleteCodeMatches(typed, code);
    }
    // The conditional yields one of the two lists itself, not a copy, so the text is appended to
    // the list it chose.
    void showMessage(const QString& text, bool isError) override { (isError ? errors : messages) << text; }
    void closeWith(std::optional<JsonObject> result) override { closedWith = std::move(result); }
    bool isShown() const override { return true; }
};

struct ScriptedSheet : UserDetailSheetController::Prompts {
    // The yes-or-no answers default to yes, so a test scripts just the refusal it is about.
    bool incompleteAnswer = true;
    QList<QPair<bool, bool>> incompleteAsked;  // (missing contact, missing document)
    // When set, it replaces the document data; when empty, prepareDocument hands the typed values
    // back unchanged.
    std::optional<JsonObject> prepared;
    bool preparedCalled = false;
    // Names are recorded even when the scripted answer is no, so a test can tell "asked and
    // declined" from "not asked".
    QStringList namesConfirmed;
    bool confirmName = true;
    QStringList confirmQuestions;
    bool confirmAnswer = true;
    QList<QStringList> saves;  // cpf, nome, telefone, id
    std::optional<JsonObject> saveAnswer;
    // One entry per file dialog, taken from the front. An empty list acts like a dialog that was
    // cancelled.
    QList<std::optional<PickedFile>> files;
    QList<QPair<QString, QString>> documentsShown;  // title, content type
    QStringList messages;
    QStringList errors;
    QStringList successes;
    int closes = 0;
    // Set to false while a call is running, it stands for a sheet closed in the meantime.
    bool shown = true;

    QCoro::Task<bool> confirmIncompleteData(bool missingContact, bool missingDocument) override {
        incompleteAsked << qMakePair(missingContact, missingDocument);
        co_return incompleteAnswer;
    }
    // Noting the call apart from its result lets a test prove that the step took place even when
    // the data comes back unchanged.
    QCoro::Task<std::optional<JsonObject>> prepareDocument(QString cpf, qint64, QString nome,
                                                           QString telefone) override {
        preparedCalled = true;
        if (prepared) co_return prepared;
        QVariantMap map{{"nome_completo", nome}, {"cpf_cnpj", cpf}, {"telefone", telefone}};
        co_return JsonObject::fromVariantMap(map);
    }
    QCoro::Task<bool> confirmHolderName(QString nome) override {
        namesConfirmed << nome;
        co_return confirmName;
    }
    // The id joins the texts as a string so that one list comparison covers the whole call.
    QCoro::Task<std::optional<JsonObject>> saveExistingPayee(QString cpf, QString nome, QString telefone,
                                                             qint64 id) override {
        saves << QStringList{cpf, nome, telefone, QString::number(id)};
        co_return saveAnswer;
    }
    QCoro::Task<bool> confirm(QString, QString message, QString) override {
        confirmQuestions << message;
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<PickedFile>> pickFile(QString, QStringList) override {
        if (files.isEmpty()) co_return std::nullopt;
        co_return files.takeFirst();
    }
    // Keeps the title and content type and drops the bytes, which no test here compares.
    QCoro::Task<void> showDocument(QString title, QString contentType, QByteArray) override {
        documentsShown << qMakePair(title, contentType);
        co_return;
    }
    void showMessage(const QString& text, bool isError) override { (isError ? errors : messages) << text; }
    void showSaveSuccess(const QString& text) override { successes << text; }
    void closeSheet() override { ++closes; }
    bool isShown() const override { return shown; }
};

}  // namespace payee_register_controllers_test_detail

class PayeeRegisterControllersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;

    // Builds a sheet on the fixture's data source. The controller keeps plain pointers to the
    // prompts and the counter, so both must outlive it; the tests declare them before the
    // controller, which is then destroyed first. A null counter means that changes are not
    // counted.
    std::unique_ptr<UserDetailSheetController> sheet(
        payee_register_controllers_test_detail::ScriptedSheet& prompts, const JsonObject& user,
        bool canView = true, int* changes = nullptr) {
        UserDetailSheetController::Services services;
        services.dataSource = m_fx->dataSource.get();
        services.prompts = &prompts;
        // The pointer is captured by value. Capturing by reference would leave the callback with a
        // dangling reference to this function's parameter once the sheet is returned.
        services.onChanged = [changes] {
            if (changes) ++*changes;
        };
        services.canViewDocuments = [canView] { return canView; };
        return std::make_unique<UserDetailSheetController>(services, user, true, false);
    }

  private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each row of a table, so routes
    // and recorded requests do not carry over from one to the next.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
    }
    // Runs after the test function has returned, when its local controllers are already gone, so
    // none of them is left pointing at a destroyed data source.
    void cleanup() { m_fx.reset(); }

    // --- Photo rules ----------------------------------------------------------------------

    void photoPath_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        // The flag alone is enough: the path is built from the id. With an address, as in the next
        // row, the flag is not needed.
        QTest::newRow("flag, standard path") << qint64(7) << true << ""
                                             << "/api/usuarios-pagamento/7/foto";
        QTest::newRow("address trimmed") << qint64(7) << false << "  /files/ana.jpg "
                                         << "/files/ana.jpg";
        // A full address is passed through whole, not joined to the server's path.
        QTest::newRow("absolute") << qint64(7) << false << "https://cdn.example/ana.jpg"
                                  << "https://cdn.example/ana.jpg";
        // An address made of spaces counts as none.
        QTest::newRow("no photo") << qint64(7) << false << "  "
                                  << "";
        // Without a valid id there is no photo, even with both the flag and an address present.
        QTest::newRow("id 0") << qint64(0) << true << "/x.jpg"
                              << "";
    }
    void photoPath() {
        QFETCH(qint64, id);
        QFETCH(bool, flag);
        QFETCH(QString, address);
        QFETCH(QString, path);
        const auto ref = UsuarioPagamentoFotoRef::fromValues(id, flag, address);
        // An absent path is turned into an empty string so that the table can express it; the
        // comparison does not tell the two apart.
        QCOMPARE(ref.path().value_or(QString()), path);
    }

    // Walks the loader through its states in order: nothing to load, first load, repeated calls,
    // then a new address. The list of fetched addresses is the evidence, and it grows by exactly
    // one for each real load.
    void photoLoadsOnceAndAgainOnlyOnAChange() {
        QStringList asked;
        UsuarioPagamentoFotoLoader loader(
            [&asked](QString address) -> QCoro::Task<std::optional<QByteArray>> {
                asked << address;
                co_return QByteArray("img");
            });
        // Id 0 has no path even with the flag set, and id 5 without the flag or an address has
        // none either, so neither of these two calls may fetch.
        loader.setRef(UsuarioPagamentoFotoRef::fromValues(0, true, QString()));
        loader.loadIfNeeded();
        loader.setRef(UsuarioPagamentoFotoRef::fromValues(5, false, QString()));
        loader.loadIfNeeded();
        QVERIFY(asked.isEmpty());
        loader.setRef(UsuarioPagamentoFotoRef::fromValues(5, true, QString()));
        loader.loadIfNeeded();
        // The fetch is a coroutine, so the bytes are waited for instead of being expected right
        // after the call.
        QVERIFY(test::waitFor([&] { return loader.hasBytes(); }));
        // The bytes are already there, so this call must not fetch again. The check of the address
        // list below proves it.
        loader.loadIfNeeded();
        // The same parameters keep the bytes.
        QVERIFY(!loader.setRef(UsuarioPagamentoFotoRef::fromValues(5, true, QString())));
        loader.loadIfNeeded();
        QCOMPARE(asked, QStringList{"/api/usuarios-pagamento/5/foto"});
        // setRef returns true when the reference really changed. The id and flag are the same as
        // before; the new address alone makes it a different photo.
        QVERIFY(loader.setRef(UsuarioPagamentoFotoRef::fromValues(5, true, QStringLiteral("/f/5.jpg"))));
        // The old bytes must go at once, before the new load, or the previous picture would be
        // shown for the new address.
        QVERIFY(!loader.hasBytes());
        loader.loadIfNeeded();
        QVERIFY(test::waitFor([&] { return loader.hasBytes(); }));
        QCOMPARE(asked, (QStringList{"/api/usuarios-pagamento/5/foto", "/f/5.jpg"}));
    }

    // --- Register -------------------------------------------------------------------------

    void deleteCodeIsFourDigits() {
        // The code is drawn at random, so a single draw would prove little. Starting at 1000 rules
        // out a leading zero, which is why the integer value and the four-character length agree
        // for all 9000 possible codes.
        for (int i = 0; i < 2000; ++i) {
            const QString code = PaymentUserManagementController::drawDeleteCode();
            QCOMPARE(code.size(), 4);
            const int value = code.toInt();
            QVERIFY(value >= 1000 && value <= 9999);
        }
        QCOMPARE(PaymentUserManagementController::deleteCodeMessage(QStringLiteral("ANA")),
                 QStringLiteral("Para excluir o cadastro de \"ANA\", digite o código abaixo:"));
        // Without a name the sentence is worded differently, so that it does not show an empty
        // pair of quotes.
        QCOMPARE(PaymentUserManagementController::deleteCodeMessage(QString()),
                 QStringLiteral("Para excluir o cadastro selecionado, digite o código abaixo:"));
        // An empty answer is a refusal, whatever the code. Spaces around the right digits are
        // forgiven, as the next check shows.
        QVERIFY(!PaymentUserManagementController::deleteCodeMatches(QString(), QStringLiteral("1234")));
        QVERIFY(PaymentUserManagementController::deleteCodeMatches(QStringLiteral(" 1234 "),
                                                                   QStringLiteral("1234")));
    }

    // Each change of the text starts the pause of 400 ms anew. The first text goes in at 0 and the
    // second at 300, so the request is due at 700. At 699 nothing has been sent, although a pause
    // counted from the first text would have ended at 400.
    void searchSendsOneRequestAfterThePause() {
        namespace d = payee_register_controllers_test_detail;
        // The fake clock is created before the controller so that the controller's timer is
        // started under it; the test moves the time itself instead of sleeping.
        test::FakeClock clock;
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, d::kList);
        d::ScriptedRegister prompts;
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, {});
        controller.onSearchChanged(QStringLiteral("an"));
        clock.advance(300);
        controller.onSearchChanged(QStringLiteral("ana"));
        clock.advance(399);
        QVERIFY(m_fx->server.requests.isEmpty());
        // The last millisecond of the pause.
        clock.advance(1);
        QVERIFY(test::waitPaced([&] { return controller.state().totalCadastros == 10; }, clock));
        // One request in all, carrying "ana": the half-typed "an" was not sent, either before or
        // after.
        QCOMPARE(m_fx->server.requests.size(), 1);
        QCOMPARE(m_fx->server.requests.first().query.queryItemValue("q"), QStringLiteral("ana"));
        QCOMPARE(m_fx->server.requests.first().query.queryItemValue("limit"), QStringLiteral("1000"));
        // The text uses the server's totals, so it says 10 registered although two rows were
        // received.
        QCOMPARE(controller.countersText(), QStringLiteral("Filtrados: 2 | Total de cadastros: 10"));
        QCOMPARE(controller.state().rows.size(), 2);
    }

    // A search that fails must leave the operator with the rows loaded before, next to an error
    // text, and must clear the busy flag so that the screen can be used again.
    void failedListKeepsRowsAndSaysSo() {
        namespace d = payee_register_controllers_test_detail;
        int calls = 0;
        // The first request succeeds and later ones fail, which gives the test rows to lose.
        m_fx->server.on("GET", "/api/usuarios-pagamento", [&](const test::RecordedRequest&) {
            return ++calls == 1 ? test::FakeResponse::json(200, d::kList)
                                : test::FakeResponse::json(500, R"({"error":"x"})");
        });
        d::ScriptedRegister prompts;
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, {});
        test::await(controller.load());
        test::await(controller.load(QStringLiteral("zz")));
        QVERIFY(controller.state().errorText.has_value());
        QVERIFY(!controller.state().errorText->isEmpty());
        QCOMPARE(controller.state().rows.size(), 2);
        QVERIFY(!controller.state().busy);
    }

    // Tries a wrong code, a row without an id and an empty answer, none of which may reach the
    // server, and then a confirmed deletion.
    void deletionNeedsTheShownCode() {
        namespace d = payee_register_controllers_test_detail;
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, d::kList);
        m_fx->server.onJson("DELETE", "/api/usuarios-pagamento/7", 200, R"({"ok":true})");
        d::ScriptedRegister prompts;
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, {});
        const JsonObject row = JsonObject::parse(d::kList).list("data").first();
        // Drawn codes start at 1000, so "0000" can never match by chance and the test does not
        // depend on the draw.
        prompts.deleteCodesTyped = {QStringLiteral("0000")};
        test::await(controller.deleteUser(row));
        QVERIFY(m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/7").isEmpty());
        // A row without an id asks nothing.
        test::await(controller.deleteUser(JsonObject::fromVariantMap({{"nome_completo", "X"}})));
        // Still the one question from the first attempt: the row without an id was turned away
        // before a code was shown.
        QCOMPARE(prompts.shownCodes.size(), 1);
        prompts.deleteCodesTyped = {QString()};
        test::await(controller.deleteUser(row));
        prompts.deleteCodesTyped = {QStringLiteral("RIGHT")};
        // The code the operator reads is typed back.
        struct Echo : d::ScriptedRegister {
            // The code is not known until the question is asked, so it cannot be queued in
            // deleteCodesTyped beforehand. This override confirms directly instead.
            QCoro::Task<bool> confirmDeleteWithCode(QString, QString code) override {
                shownCodes << code;
                co_return true;
            }
        } echo;
        PaymentUserManagementController second(*m_fx->dataSource, echo, {});
        test::await(second.deleteUser(row));
        // Counts over the whole test: the confirmed deletion sent one request and the earlier
        // attempts added none.
        QCOMPARE(m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/7").size(), 1);
        QCOMPARE(echo.messages, QStringList{"Cadastro excluído com sucesso."});
    }

    // The address typed goes with the create: the save sends it once the payee exists, on the
    // program's follow-ups (also when the screen goes meanwhile), so the controller sends none.
    void creationConfirmsAndHandsTheAddressOn() {
        namespace d = payee_register_controllers_test_detail;
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, d::kList);
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/7", 200, d::kAna);
        d::ScriptedRegister prompts;
        // The name has surplus spaces and lower case, to be normalised before saving. The address
        // has one real value and one blank one.
        prompts.form =
            JsonObject::fromVariantMap({{"nome_completo", "ana   lima"},
                                        {"cpf_cnpj", "123.456.789-09"},
                                        {"endereco", QVariantMap{{"cep", "80010000"}, {"numero", " "}}}});
        prompts.saved = d::record(d::kAna);
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, {});
        // Awaiting with the default arguments also opens the new payee's sheet, which the count of
        // sheets below checks.
        const std::optional<JsonObject> created = test::await(controller.createUser());
        QVERIFY(created);
        // "ana   lima" reaches the save as "ANA LIMA": runs of spaces become one and the letters
        // become capitals.
        QCOMPARE(prompts.savedNames, QStringList{"ANA LIMA"});
        QCOMPARE(prompts.messages, QStringList{"Usuário criado com sucesso!"});
        QCOMPARE(prompts.addresses.size(), 1);
        QCOMPARE(prompts.addresses.first().text("cep"), QStringLiteral("80010000"));
        QVERIFY(m_fx->server.requestsTo("PUT", "/api/usuarios-pagamento/7/endereco").isEmpty());
        QCOMPARE(prompts.sheets.size(), 1);
        // A refused address the save said already: no success message covers it.
        prompts.messages.clear();
        prompts.refuseAddress = true;
        // A refused address does not undo the creation: the payee exists, so the record is still
        // returned.
        QVERIFY(test::await(controller.createUser(false, false, true)));
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(prompts.errors.isEmpty());
        prompts.refuseAddress = false;
        // Blank address values only: the controller sends nothing either.
        m_fx->server.clear();
        prompts.form = JsonObject::fromVariantMap(
            {{"nome_completo", "ana lima"}, {"endereco", QVariantMap{{"cep", " "}, {"numero", ""}}}});
        test::await(controller.createUser(false, false, false));
        QVERIFY(m_fx->server.requestsTo("PUT", "/api/usuarios-pagamento/7/endereco").isEmpty());
        // A name not confirmed stores nothing.
        prompts.confirmName = false;
        prompts.savedNames.clear();
        // Declining the name gives an empty result, the same as a failed save. The two differ in
        // the error message, which the last check of this test covers.
        QVERIFY(!test::await(controller.createUser()));
        QVERIFY(prompts.savedNames.isEmpty());
        // No record stored.
        prompts.confirmName = true;
        prompts.saved.reset();
        QVERIFY(!test::await(controller.createUser()));
        // The list holds this one text after all the calls above, so the declined name was not
        // reported as an error.
        QCOMPARE(prompts.errors, QStringList{"Erro ao criar usuário."});
    }

    // The form answer is left empty, so the operator cancels. The screen must close all the same,
    // or it would stay open with nothing loaded behind it.
    void autoCreateClosesWithoutTheList() {
        namespace d = payee_register_controllers_test_detail;
        d::ScriptedRegister prompts;
        PaymentUserManagementController::Options options;
        options.autoStartCreate = true;
        options.closeAfterAutoCreate = true;
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, options);
        // Already true before start(), so the first state a view reads shows that a creation is
        // about to open.
        QVERIFY(controller.state().creationPending);
        test::await(controller.start());
        QCOMPARE(prompts.forms, 1);
        QVERIFY(prompts.closedWith.has_value());
        // closeWith was called, but with no record in it.
        QVERIFY(!prompts.closedWith->has_value());
        // No route is set up for this test, and none is needed: on this path not even the list is
        // requested.
        QVERIFY(m_fx->server.requests.isEmpty());
    }

    // Crosses two questions: was the payee found, and should the screen close afterwards. The
    // status and text columns matter just for the rows where it was not found; the others carry
    // values that are not used.
    void initialOpen_data() {
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("missingStatus");
        QTest::addColumn<QString>("missingText");
        const QString notFound = QStringLiteral("Cadastro de pagamento não encontrado.");
        QTest::newRow("edit, close after") << true << true << true << 404 << notFound;
        QTest::newRow("view, stays") << true << false << false << 404 << notFound;
        QTest::newRow("missing, close after") << false << false << true << 404 << notFound;
        // A 503 says nothing about whether the payee exists, so the text asks to try again instead
        // of claiming that there is no such record, as the 404 rows do.
        QTest::newRow("unreadable, close after")
            << false << false << true << 503
            << QStringLiteral("Não foi possível carregar o cadastro Conta/PIX. Tente novamente.");
    }
    void initialOpen() {
        namespace d = payee_register_controllers_test_detail;
        QFETCH(bool, found);
        QFETCH(bool, editMode);
        QFETCH(bool, closeAfter);
        QFETCH(int, missingStatus);
        QFETCH(QString, missingText);
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200, d::kList);
        if (found)
            m_fx->server.onJson("GET", "/api/usuarios-pagamento/7", 200, d::kAna);
        else
            m_fx->server.onJson("GET", "/api/usuarios-pagamento/7", missingStatus, "{}");
        d::ScriptedRegister prompts;
        PaymentUserManagementController::Options options;
        options.initialOpenUserId = 7;
        options.initialOpenUserEditMode = editMode;
        options.closeAfterInitialOpen = closeAfter;
        PaymentUserManagementController controller(*m_fx->dataSource, prompts, options);
        test::await(controller.start());
        // The sheet opens for a payee that was read; a failed read leads to an error message and
        // no sheet.
        QCOMPARE(prompts.sheets.size(), found ? 1 : 0);
        if (found) QCOMPARE(prompts.sheetEditModes.first(), editMode);
        if (!found) QCOMPARE(prompts.errors, QStringList{missingText});
        // Closing depends on the option alone, not on success: a caller waiting for a result gets
        // its answer even when the payee could not be read.
        QCOMPARE(prompts.closedWith.has_value(), closeAfter);
        // The result tells the two cases apart: a record when it was found, empty when it was not.
        if (closeAfter) QCOMPARE(prompts.closedWith->has_value(), found);
        // It runs once.
        test::await(controller.maybeOpenInitialUser());
        QCOMPARE(prompts.sheets.size(), found ? 1 : 0);
    }

    // --- Sheet ----------------------------------------------------------------------------

    void sheetFillsAddressAndIdentity() {
        namespace d = payee_register_controllers_test_detail;
        d::ScriptedSheet prompts;
        auto c = sheet(prompts, d::record(d::kAna));
        QCOMPARE(c->state().endereco.campos.uf, QStringLiteral("pr"));
        QCOMPARE(c->state().endereco.campos.numero, QStringLiteral("120"));
        QCOMPARE(c->state().identity.cpfCnpj, QStringLiteral("12345678909"));
        QCOMPARE(
            UserDetailSheetController::enderecoBody(c->state().endereco.campos, QString()).text("estado"),
            QStringLiteral("PR"));
        auto empty = sheet(prompts, JsonObject::fromVariantMap({{"id", 3}, {"endereco", "texto"}}));
        QCOMPARE(empty->state().endereco.campos, EnderecoCamposTexto{});
        QCOMPARE(empty->title(), QStringLiteral("Usuário de Pagamento"));
    }

    void saveChecks_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("missingContact");
        QTest::addColumn<bool>("missingDocument");
        QTest::addColumn<bool>("sent");
        QTest::newRow("complete") << "ANA LIMA"
                                  << "123.456.789-09"
                                  << "(41) 99999-8888" << false << false << false << true;
        QTest::newRow("no document") << "ANA LIMA"
                                     << ""
                                     << "(41) 99999-8888" << true << false << true << true;
        QTest::newRow("cpf, no contact") << "ANA LIMA"
                                         << "12345678909"
                                         << "" << true << true << false << true;
        QTest::newRow("nine digits") << "ANA LIMA"
                                     << "12345678909"
                                     << "999998888" << false << false << false << false;
        QTest::newRow("neither") << "ANA LIMA"
                                 << ""
                                 << "" << false << false << false << false;
    }
    void saveChecks() {
        namespace d = payee_register_controllers_test_detail;
        QFETCH(QString, nome);
        QFETCH(QString, cpf);
        QFETCH(QString, telefone);
        QFETCH(bool, warned);
        QFETCH(bool, missingContact);
        QFETCH(bool, missingDocument);
        QFETCH(bool, sent);
        d::ScriptedSheet prompts;
        prompts.saveAnswer = d::record(d::kAna);
        int changes = 0;
        auto c = sheet(prompts, d::record(d::kAna), true, &changes);
        test::await(c->saveUser(nome, cpf, telefone));
        QCOMPARE(prompts.incompleteAsked.size(), warned ? 1 : 0);
        if (warned) QCOMPARE(prompts.incompleteAsked.first(), qMakePair(missingContact, missingDocument));
        QCOMPARE(prompts.saves.size(), sent ? 1 : 0);
        QCOMPARE(prompts.errors.isEmpty(), sent);
        if (sent) {
            QCOMPARE(prompts.saves.first().at(3), QStringLiteral("7"));
            QVERIFY(prompts.namesConfirmed.isEmpty());  // the name did not change
            QCOMPARE(prompts.successes, QStringList{"Dados salvos com sucesso."});
            QCOMPARE(prompts.closes, 1);
            QCOMPARE(changes, 1);
            QVERIFY(!c->state().editing);
        }
    }

    void declinedWarningSendsNothing() {
        namespace d = payee_register_controllers_test_detail;
        d::ScriptedSheet prompts;
        prompts.incompleteAnswer = false;
        auto c = sheet(prompts, d::record(d::kAna));
        test::await(c->saveUser(QStringLiteral("ANA LIMA"), QString(), QStringLiteral("41999998888")));
        QVERIFY(prompts.saves.isEmpty());
        QVERIFY(c->state().editing);
        QCOMPARE(
            UserDetailSheetController::incompleteWarningMessage(true, true),
            QStringLiteral("Você informou apenas parte dos dados. Falta: CPF/CNPJ e contato.\n\nNa próxima "
                           "vez que este beneficiário for receber um pagamento, será obrigatório informar "
                           "CPF/CNPJ e contato completos."));
    }

    void changedNameAsksTheConfirmation() {
        namespace d = payee_register_controllers_test_detail;
        d::ScriptedSheet prompts;
        prompts.saveAnswer = d::record(d::kAna);
        prompts.confirmName = false;
        auto c = sheet(prompts, d::record(d::kAna));
        test::await(c->saveUser(QStringLiteral("ana  maria lima"), QStringLiteral("12345678909"),
                                QStringLiteral("41999998888")));
        QCOMPARE(prompts.namesConfirmed, QStringList{"ANA MARIA LIMA"});
        QVERIFY(prompts.saves.isEmpty());
        prompts.confirmName = true;
        test::await(c->saveUser(QStringLiteral("ana maria lima"), QStringLiteral("12345678909"),
                                QStringLiteral("(41) 99999-8888")));
        QCOMPARE(prompts.saves.size(), 1);
        QCOMPARE(prompts.saves.first(),
                 (QStringList{"12345678909", "ANA MARIA LIMA", "(41) 99999-8888", "7"}));
    }

    void cnpjKeepsTheRegistryName() {
        namespace d = payee_register_controllers_test_detail;
        d::ScriptedSheet prompts;
        prompts.saveAnswer = d::record(d::kEmpresa);
        prompts.prepared = JsonObject::fromVariantMap({{"nome_completo", "SUCATA BOA RECICLAGEM LTDA"},
                                                       {"cpf_cnpj", "11222333000181"},
                                                       {"telefone", "4133334444"}});
        auto c = sheet(prompts, d::record(d::kEmpresa));
        QVERIFY(c->isCnpjRecord());
        // The typed name is ignored for a CNPJ; no contact is no warning for a CNPJ.
        test::await(
            c->saveUser(QStringLiteral("OUTRO NOME"), QStringLiteral("11.222.333/0001-81"), QString()));
        QVERIFY(prompts.incompleteAsked.isEmpty());
        QVERIFY(prompts.preparedCalled);
        QCOMPARE(prompts.namesConfirmed, QStringList{"SUCATA BOA RECICLAGEM LTDA"});
        QCOMPARE(prompts.saves.first().at(2), QStringLiteral("4133334444"));
    }

    void addressSaveSendsAllKeys() {
        namespace d = payee_register_controllers_test_detail;
        m_fx->server.onJson("PUT", "/api/usuarios-pagamento/7/endereco", 200,
                            R"({"data":{"cep":"80010-000","logradouro":"Rua XV","estado":"PR"}})");
        d::ScriptedSheet prompts;
        int changes = 0;
        auto c = sheet(prompts, d::record(d::kAna), true, &changes);
        test::await(c->saveEndereco(EnderecoCamposTexto{}, QString()));
        const QJsonObject sent = test::bodyOf(m_fx->server.requests.first());
        QCOMPARE(sent.keys().size(), 8);
        for (const QString& key : sent.keys()) QCOMPARE(sent.value(key).toString(), QString());
        QCOMPARE(JsonObject::parse(m_fx->server.requests.first().body).keys(),
                 (QStringList{"cep", "logradouro", "numero", "complemento", "bairro", "cidade", "estado",
                              "referencia"}));
        QCOMPARE(prompts.successes, QStringList{"Endereço salvo com sucesso."});
        QCOMPARE(c->state().endereco.campos.logradouro, QStringLiteral("Rua XV"));
        QCOMPARE(changes, 1);
        QCOMPARE(prompts.closes, 0);
    }

    void documentContentTypes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("pdf") << "SCAN.PDF"
                             << "application/pdf";
        QTest::newRow("png") << "foto.PNG"
                             << "image/png";
        QTest::newRow("jpeg") << "foto.jpeg"
                              << "image/jpeg";
        QTest::newRow("none") << "arquivo"
                              << "image/jpeg";
    }
    void documentContentTypes() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(UserDetailSheetController::documentContentType(name), type);
    }

    void documentUploadAndRefusals() {
        namespace d = payee_register_controllers_test_detail;
        int posts = 0;
        m_fx->server.on("POST", "/api/usuarios-pagamento/7/documentos", [&](const test::RecordedRequest&) {
            return ++posts == 1 ? test::FakeResponse::json(201, R"({"data":{"id":31}})")
                                : test::FakeResponse::json(403, R"({"error":"forbidden"})");
        });
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/7", 200, d::kAna);
        d::ScriptedSheet prompts;
        auto c = sheet(prompts, d::record(d::kAna));
        prompts.files = {PickedFile{QStringLiteral("rg.pdf"), QString(), QByteArray("%PDF-1.4 x")},
                         PickedFile{QStringLiteral("rg.pdf"), QString(), QByteArray("%PDF-1.4 x")},
                         PickedFile{QStringLiteral("vazio.pdf"), QString(), QByteArray()},
                         PickedFile{QStringLiteral("grande.pdf"), QString(),
                                    QByteArray(UserDetailSheetController::kMaxDocumentBytes + 1, 'x')}};
        test::await(c->pickAndUploadDocumento());
        test::await(c->pickAndUploadDocumento());
        test::await(c->pickAndUploadDocumento());
        test::await(c->pickAndUploadDocumento());
        QCOMPARE(prompts.messages, QStringList{"Documento enviado (criptografado)."});
        QCOMPARE(prompts.errors,
                 (QStringList{"Sem permissao para documentos.", "Nao foi possivel ler o arquivo.",
                              "Arquivo muito grande (máximo de 20 MB)."}));
        QCOMPARE(posts, 2);
        const auto parts = test::multipartParts(m_fx->server.requests.first());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QStringLiteral("tipo"));
        QCOMPARE(parts[0].data, QByteArray("identidade"));
        QCOMPARE(parts[1].fileName, QStringLiteral("rg.pdf"));
        QCOMPARE(parts[1].contentType, QByteArray("application/pdf"));
    }

    void documentView_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("allowed") << 200 << "Visualizacao registrada na auditoria." << true;
        QTest::newRow("refused") << 403 << "Somente Gerente/Master podem visualizar documentos." << false;
        QTest::newRow("failed") << 500 << "Falha ao abrir documento." << false;
    }
    void documentView() {
        namespace d = payee_register_controllers_test_detail;
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        m_fx->server.on("GET", "/api/usuarios-pagamento/documentos/31/conteudo",
                        [status](const test::RecordedRequest&) {
                            test::FakeResponse r = test::FakeResponse::json(status, "{}");
                            if (status == 200) {
                                r.body = QByteArray("%PDF-1.4 x");
                                r.contentType = "application/pdf";
                            }
                            return r;
                        });
        d::ScriptedSheet prompts;
        auto c = sheet(prompts, d::record(d::kAna));
        test::await(c->abrirDocumento(JsonObject::fromVariantMap(
            {{"id", "31"}, {"nome_original", "rg.pdf"}, {"content_type", "Application/PDF"}})));
        QCOMPARE(prompts.documentsShown.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(prompts.documentsShown.first(),
                     qMakePair(QStringLiteral("rg.pdf"), QStringLiteral("application/pdf")));
        const QStringList& where = shown ? prompts.messages : prompts.errors;
        QCOMPARE(where, QStringList{message});
        QVERIFY(!c->state().busy);
    }

    void photoRemovalAsksAndReportsFailure() {
        namespace d = payee_register_controllers_test_detail;
        m_fx->server.onJson("DELETE", "/api/usuarios-pagamento/7/foto", 500, "{}");
        d::ScriptedSheet prompts;
        prompts.confirmAnswer = false;
        auto c = sheet(prompts, d::record(d::kAna));
        test::await(c->removeFoto());
        QVERIFY(m_fx->server.requests.isEmpty());
        QCOMPARE(prompts.confirmQuestions, QStringList{"Remover a foto do cadastro?"});
        prompts.confirmAnswer = true;
        test::await(c->removeFoto());
        QCOMPARE(prompts.errors, QStringList{"Falha ao remover foto."});
    }

    void sheetClosedWhileSavingShowsNothing() {
        namespace d = payee_register_controllers_test_detail;
        m_fx->server.onJson("PUT", "/api/usuarios-pagamento/7/endereco", 200, R"({"data":{"cep":"1"}})");
        d::ScriptedSheet prompts;
        int changes = 0;
        auto c = sheet(prompts, d::record(d::kAna), true, &changes);
        auto running = test::startTask([](UserDetailSheetController* s) -> QCoro::Task<bool> {
            co_await s->saveEndereco(EnderecoCamposTexto{}, QString());
            co_return true;
        }(c.get()));
        prompts.shown = false;
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(prompts.successes.isEmpty());
        QCOMPARE(changes, 0);
    }
};

VK_TEST_CLASS(PayeeRegisterControllersTest)
#include "test_payee_register_controllers.moc"
