/*
 * Runs the payee saving and preparing flows against a fake HTTP server and a real, shown window,
 * then checks the requests sent, the dialogs opened and the record handed back. A test scripts the
 * server's answers first, starts the flow as a task, plays the user by clicking and typing in the
 * dialogs, and waits for the task to finish before reading its result. The server keeps the
 * requests in arrival order, so tests look them up by index to prove what was sent at which step.
 * Fixture and window are rebuilt around every test, so scripted answers and message bars do not
 * carry over.
 */
#include "core/config/local_app_config_store.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace usuario_pagamento_save_test_detail {

// Polls until a dialog with this title is open. The outcome of the wait is dropped on purpose: on
// a timeout the pointer is still null, and that null is how the caller learns that no dialog came.
VarkenDialog* waitDialog(const QString& title) {
    // The predicate assigns while it tests, so the value returned is the one found by the last
    // poll.
    VarkenDialog* dialog = nullptr;
    (void)test::waitFor([&] { return (dialog = test::openVarkenDialog(title)) != nullptr; });
    return dialog;
}

// Body of the 428 answers. The match is untidy by design, with a lower-case name, a doubled space
// and a padded phone, so that the dialog texts prove the values are normalised before display. The
// code 4821 is the one the tests type back.
const QByteArray kChallenge =
    R"({"challenge_id":"ch-1","challenge_code":"4821","message":"Digite o número para seguir.",
        "matches":[{"nome_completo":"ana  lima","cpf_cnpj":"12345678909","telefone":" 41999998888 "}]})";

}  // namespace usuario_pagamento_save_test_detail

class UsuarioPagamentoSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Declared after the fixture, so that default destruction also takes the window down first.
    std::unique_ptr<QWidget> m_window;

    // Starts a create, not an edit, with a formatted document and phone. The result may be read
    // only once done is true, and it has two levels: the outer one is the finished task's value,
    // the inner one is empty when nothing was saved.
    auto create() {
        return test::startTask(salvarUsuarioPagamentoComDesafio(
            m_window.get(), QStringLiteral("123.456.789-09"), *m_fx->dataSource, false,
            QStringLiteral("ANA LIMA"), QStringLiteral("(41) 99999-8888")));
    }

  private Q_SLOTS:
    // Qt Test calls this before every test function and data row. If the window is not exposed in
    // time the check fails and that test is not run, which matters because later steps depend on
    // keyboard focus and screen grabs.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The order matters: the window goes first, then objects waiting on deleteLater are destroyed,
    // and only then the fixture, so no widget outlives the server and data source it was used
    // with.
    void cleanup() {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.reset();
    }

    void createdAtOnce() {
        m_fx->server.onJson("POST", "/api/usuarios-pagamento", 201,
                            R"({"data":{"id":7,"nome_completo":"ANA LIMA"}})");
        auto running = create();
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE((*running->result)->integer("id"), 7);
        const QJsonObject sent = test::bodyOf(m_fx->server.requests.first());
        // The document went in as 123.456.789-09 and leaves as bare digits.
        QCOMPARE(sent.value("cpf_cnpj").toString(), QStringLiteral("12345678909"));
        QVERIFY(!sent.contains("challenge_id"));
    }

    // A 409 carrying the existing record opens a dialog naming it, here id 57. Choosing to go over
    // the data again ends the task with an empty result.
    void duplicateDocumentShowsTheExistingPayee() {
        m_fx->server.onJson(
            "POST", "/api/usuarios-pagamento", 409,
            R"({"error":"documento_duplicado","match":{"id":57,"nome_completo":"ANA LIMA"}})");
        auto running = create();
        VarkenDialog* dialog =
            usuario_pagamento_save_test_detail::waitDialog(QStringLiteral("Documento já cadastrado"));
        QVERIFY(dialog);
        QCOMPARE(dialog->options().message,
                 QStringLiteral("Este CPF/CNPJ já está cadastrado em Conta/PIX.\n\nCadastro "
                                "existente em Conta/PIX:\n• Id 57 — ANA LIMA"));
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Id: 57")));
        test::grabToPng(dialog, QStringLiteral("payee_duplicate_document"));
        test::click(dialog->actionButton(QStringLiteral("Revisar dados")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        // Still only the first request: neither opening nor closing the dialog sends anything.
        QCOMPARE(m_fx->server.requests.size(), 1);
    }

    void challengeAnsweredWithTheShownNumber() {
        namespace d = usuario_pagamento_save_test_detail;
        // The handler captures this counter by reference and runs while the test polls, so it must
        // live as long as the task does.
        int posts = 0;
        m_fx->server.on("POST", "/api/usuarios-pagamento", [&](const test::RecordedRequest& r) {
            ++posts;
            const QJsonObject body = test::bodyOf(r);
            // The first create is challenged whatever it carries; from the second on, the code
            // decides.
            if (posts == 1) return test::FakeResponse::json(428, d::kChallenge);
            // A wrong code is answered with a fresh challenge.
            if (body.value("codigo_desafio").toString() != QLatin1String("4821"))
                return test::FakeResponse::json(428, d::kChallenge);
            return test::FakeResponse::json(201, R"({"data":{"id":9,"nome_completo":"ANA LIMA"}})");
        });
        auto running = create();
        VarkenDialog* similar = d::waitDialog(QStringLiteral("Cadastro similar encontrado"));
        QVERIFY(similar);
        // The match holds "ana  lima": the inner spaces are collapsed and the name is put in
        // capitals.
        QVERIFY(test::findWidgetByText(similar, QStringLiteral("ANA LIMA")));
        // The document gets its punctuation back, while the phone is only trimmed.
        QVERIFY(test::findWidgetByText(similar,
                                       QStringLiteral("CPF/CNPJ: 123.456.789-09 | Contato: 41999998888")));
        test::grabToPng(similar, QStringLiteral("payee_similar_found"));
        test::click(similar->actionButton(QStringLiteral("Prosseguir mesmo assim")));

        VarkenDialog* code = d::waitDialog(QStringLiteral("Confirmação de segurança"));
        QVERIFY(code);
        auto* field = test::findByName<QLineEdit>(code, QStringLiteral("desafioCodigo"));
        // Focus can arrive a few event loop turns after the dialog opens, so the comparison is
        // retried instead of made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        // Empty: asks for the code and stays.
        test::click(code->actionButton(QStringLiteral("Confirmar e salvar")));
        QCOMPARE(test::findByName<QLabel>(code, QStringLiteral("desafioErro"))->text(),
                 QStringLiteral("Informe o código para continuar."));
        QVERIFY(code->isVisible());
        // Letters are refused, a seventh digit too.
        test::typeText(field, QStringLiteral("a1234567"));
        // Of "a1234567" the letter is dropped and the 7 does not fit, which leaves 123456. That is
        // also a wrong code, used for the next step.
        QCOMPARE(field->text(), QStringLiteral("123456"));
        test::grabToPng(code, QStringLiteral("payee_challenge_code"));
        // Return submits the code just as the button does.
        test::pressKey(field, Qt::Key_Return);

        // Wrong: only the code dialog again.
        QVERIFY(test::waitFor(
            [&] { return posts == 2 && d::waitDialog(QStringLiteral("Confirmação de segurança")); }));
        // The similar record was already accepted in the first round, so a wrong code must not
        // raise that question again.
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Cadastro similar encontrado")));
        // Dialog and field are looked up again, because the earlier pointers were taken for the
        // round already answered.
        code = d::waitDialog(QStringLiteral("Confirmação de segurança"));
        field = test::findByName<QLineEdit>(code, QStringLiteral("desafioCodigo"));
        test::typeText(field, QStringLiteral("4821"));
        test::click(code->actionButton(QStringLiteral("Confirmar e salvar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE((*running->result)->integer("id"), 9);
        // The last request is the third one, and it must carry the challenge's id together with
        // the right code.
        const QJsonObject last = test::bodyOf(m_fx->server.requests.last());
        QCOMPARE(last.value("challenge_id").toString(), QStringLiteral("ch-1"));
        QCOMPARE(last.value("codigo_desafio").toString(), QStringLiteral("4821"));
        // Index 1 is the second request. Finding 123456 there also shows that the earlier click
        // with an empty field sent nothing.
        QCOMPARE(test::bodyOf(m_fx->server.requests.at(1)).value("codigo_desafio").toString(),
                 QStringLiteral("123456"));
    }

    // Backing out at the first dialog ends the task with an empty result, and the challenged
    // request stays the only one.
    void cancellingTheSimilarRecordsSendsNothingMore() {
        m_fx->server.onJson("POST", "/api/usuarios-pagamento", 428,
                            usuario_pagamento_save_test_detail::kChallenge);
        auto running = create();
        VarkenDialog* similar =
            usuario_pagamento_save_test_detail::waitDialog(QStringLiteral("Cadastro similar encontrado"));
        QVERIFY(similar);
        test::click(similar->actionButton(QStringLiteral("Cancelar cadastro")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        QCOMPARE(m_fx->server.requests.size(), 1);
    }

    // Three posts are expected: the first is challenged, the second brings the code but is told
    // the challenge is invalid, and the third starts over and is challenged again. The user sees
    // just the code dialog a second time.
    void invalidChallengeResendsWithoutItThenAsksOnlyTheCode() {
        namespace d = usuario_pagamento_save_test_detail;
        int posts = 0;
        m_fx->server.on("POST", "/api/usuarios-pagamento", [&](const test::RecordedRequest&) {
            ++posts;
            if (posts == 2) return test::FakeResponse::json(400, R"({"error":"desafio_invalido"})");
            return test::FakeResponse::json(428, d::kChallenge);
        });
        auto running = create();
        test::click(d::waitDialog(QStringLiteral("Cadastro similar encontrado"))
                        ->actionButton(QStringLiteral("Prosseguir mesmo assim")));
        VarkenDialog* code = d::waitDialog(QStringLiteral("Confirmação de segurança"));
        test::typeText(test::findByName<QLineEdit>(code, QStringLiteral("desafioCodigo")),
                       QStringLiteral("4821"));
        test::click(code->actionButton(QStringLiteral("Confirmar e salvar")));
        // The expired challenge: sent again without it, and the fresh one goes to the code.
        QVERIFY(test::waitFor([&] { return posts == 3; }));
        code = d::waitDialog(QStringLiteral("Confirmação de segurança"));
        QVERIFY(code);
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Cadastro similar encontrado")));
        // Index 2 is the third request, the one sent after the 400.
        QVERIFY(!test::bodyOf(m_fx->server.requests.at(2)).contains("challenge_id"));
        // Cancelling at the code step also gives an empty result.
        test::click(code->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
    }

    // One row has an error code with its own wording, the other an unknown code whose server
    // message is shown after "Erro: ".
    void otherFailuresGoToTheMessageBar_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("create, invalid document")
            << false << 400 << QByteArray(R"({"error":"cpf_invalido"})") << "Documento inválido.";
        QTest::newRow("edit, refused")
            << true << 400 << QByteArray(R"({"error":"x","message":"Nome inválido"})")
            << "Erro: Nome inválido";
    }
    void otherFailuresGoToTheMessageBar() {
        QFETCH(bool, edit);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // An edit is a PUT on the record's own path, here id 4; a create is a POST on the
        // collection and passes 0 as the id.
        m_fx->server.onJson(edit ? "PUT" : "POST",
                            edit ? "/api/usuarios-pagamento/4" : "/api/usuarios-pagamento", status, body);
        auto running = test::startTask(
            salvarUsuarioPagamentoComDesafio(m_window.get(), QStringLiteral("12345678909"), *m_fx->dataSource,
                                             edit, QStringLiteral("ANA LIMA"), std::nullopt, edit ? 4 : 0));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        QCOMPARE(SnackBar::current(m_window.get())->text(), message);
    }

    // The address typed with a new payee, with the screen still there: saved once after the
    // create, its saved copy in the record; a refusal keeps the payee and says so on the screen.
    void addressFollowsTheCreate_data() {
        // The recorded column is the city expected in the returned payee's address, and said is
        // the expected message bar text; empty means none.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("said");
        QTest::newRow("saved") << 200 << QByteArray(R"({"data":{"cep":"80010000","cidade":"CURITIBA"}})")
                               << "CURITIBA" << QString();
        // A 200 without a saved copy still counts as success: no message, and no address in the
        // record.
        QTest::newRow("saved, no copy in the answer") << 200 << QByteArray("{}") << QString() << QString();
        QTest::newRow("refused") << 500 << QByteArray(R"({"message":"falhou"})") << QString()
                                 << "Beneficiário cadastrado, mas o endereço não foi salvo.";
    }
    void addressFollowsTheCreate() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, recorded);
        QFETCH(QString, said);
        m_fx->server.onJson("POST", "/api/usuarios-pagamento", 201,
                            R"({"data":{"id":7,"nome_completo":"ANA LIMA"}})");
        // The 7 in this path comes from the answer to the POST, so the address can only be sent
        // once the create has succeeded.
        m_fx->server.onJson("PUT", "/api/usuarios-pagamento/7/endereco", status, answer);
        NewPayeeFollowUp then;
        then.address.set("cep", QStringLiteral("80010-000"));
        then.address.set("cidade", QStringLiteral("Curitiba"));
        // One empty field among filled ones does not hold the address back.
        then.address.set("complemento", QString());
        then.keyNext = true;
        auto running = test::startTask(criarUsuarioPagamentoComDesafio(
            m_window.get(), std::nullopt, *m_fx->dataSource, QStringLiteral("ANA LIMA"), std::nullopt, then));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Holds for the refused row too: the payee exists by then, so a failed address must not
        // turn the result empty.
        QVERIFY(*running->result);
        const JsonObject& payee = **running->result;
        QCOMPARE(payee.integer("id"), 7);
        // The city was typed as "Curitiba" and answered as "CURITIBA", so a match proves the
        // record took the server's copy and not the form's text.
        QCOMPARE(payee.object("endereco").text("cidade"), recorded);
        const auto puts =
            m_fx->server.requestsTo("PUT", QStringLiteral("/api/usuarios-pagamento/7/endereco"));
        QCOMPARE(puts.size(), 1);
        // The postal code goes out as typed, hyphen included.
        QCOMPARE(test::bodyOf(puts.first()).value("cep").toString(), QStringLiteral("80010-000"));
        SnackBar* bar = SnackBar::current(m_window.get());
        // No message bar at all is read as an empty text, which is what the successful rows
        // expect.
        QCOMPARE(bar ? bar->text() : QString(), said);
    }

    // Fields that are set but all empty count as no address, so the create is the only step.
    void blankAddressIsNotSent() {
        m_fx->server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data":{"id":7}})");
        NewPayeeFollowUp then;
        then.address.set("cep", QString());
        then.address.set("cidade", QString());
        auto running = test::startTask(criarUsuarioPagamentoComDesafio(
            m_window.get(), std::nullopt, *m_fx->dataSource, QStringLiteral("ANA LIMA"), std::nullopt, then));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(*running->result);
        QCOMPARE(m_fx->server.requestsTo("PUT", QStringLiteral("/api/usuarios-pagamento/7/endereco")).size(),
                 0);
    }

    // The connection breaks without any HTTP answer. Only the presence of a message is checked,
    // since there is no server text to compare with.
    void droppedLinkIsReported() {
        m_fx->server.on("POST", "/api/usuarios-pagamento", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        auto running = create();
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        QVERIFY(SnackBar::current(m_window.get()));
        QVERIFY(!SnackBar::current(m_window.get())->text().isEmpty());
    }

    void preparingACnpjTakesTheRegistryName_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<bool>("ok");
        QTest::newRow("known")
            << 200 << QByteArray(R"({"razao_social":"acme  reciclagem ltda","ddd_telefone_1":"4133334444"})")
            << true;
        QTest::newRow("unknown") << 404 << QByteArray(R"({})") << false;
    }
    void preparingACnpjTakesTheRegistryName() {
        QFETCH(int, status);
        QFETCH(QByteArray, registry);
        QFETCH(bool, ok);
        // A second server, so registry lookups stay out of the requests recorded by the fixture's
        // server. Its address has to be stored before the task starts.
        test::FakeApiServer registryServer;
        // The public registry lives on its own service.
        (void)test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                           registryServer.baseUrl()));
        registryServer.onJson("GET", "/api/cnpj/v1/11222333000181", status, registry);
        // Reached only in the known row; a failed registry lookup ends the flow before the
        // duplicate check.
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        auto running = test::startTask(
            prepararDocumentoBeneficiarioAntesSalvar(m_window.get(), QStringLiteral("11.222.333/0001-81"),
                                                     *m_fx->dataSource, 0, QStringLiteral("x"), QString()));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(running->result->has_value(), ok);
        if (ok) {
            // The typed name "x" gives way to the registry's "acme  reciclagem ltda", in capitals
            // and with single spaces.
            QCOMPARE((*running->result)->text("nome_completo"), QStringLiteral("ACME RECICLAGEM LTDA"));
            // The phone was left empty, so the registry's 4133334444 is used and formatted.
            QCOMPARE((*running->result)->text("telefone"), QStringLiteral("(41) 3333-4444"));
            QCOMPARE((*running->result)->text("cpf_cnpj"), QStringLiteral("11.222.333/0001-81"));
        } else {
            QCOMPARE(
                SnackBar::current(m_window.get())->text(),
                QStringLiteral("Não foi possível consultar o CNPJ. Verifique o número e tente novamente."));
            // An unknown number must stop the flow before the duplicate check is asked.
            QVERIFY(m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/verificar-documento").isEmpty());
        }
    }

    // With no document there is nothing to look up, so the task finishes without a request and
    // only tidies the typed name and phone.
    void preparingWithoutDocumentAsksNothing() {
        auto running = test::startTask(prepararDocumentoBeneficiarioAntesSalvar(
            m_window.get(), QString(), *m_fx->dataSource, 0, QStringLiteral(" ana  lima "),
            QStringLiteral(" 41999998888 ")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Comparing the whole map also proves that no document key is added.
        QCOMPARE((*running->result)->toVariantMap(),
                 (QVariantMap{{"nome_completo", "ANA LIMA"}, {"telefone", "41999998888"}}));
        QVERIFY(m_fx->server.requests.isEmpty());
    }
};

// The class uses Q_OBJECT inside a .cpp, so the code moc generates for it has to be included below
// the full class definition.
VK_TEST_CLASS(UsuarioPagamentoSaveTest)
#include "test_usuario_pagamento_save.moc"
