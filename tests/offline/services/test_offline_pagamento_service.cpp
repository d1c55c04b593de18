/*
 * Checks how payees registered offline are stored, merged with the server's copies and pushed
 * online. A payee starts under a negative id and stays pending until a push creates it or links it
 * to an online one, after which its row moves to the server's id and suppliers follow. The tests
 * script a fake server, call the payee service and then look at the store and the recorded
 * requests. A recurring rule is that a failed or doubtful answer leaves the stored data as it was,
 * so the push or refresh can be repeated.
 */
#include "core/json/json_object.h"
#include "offline/models/offline_state_error.h"
#include "offline/models/offline_sync_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace offline_pagamento_service_test {

const QString kCpf = QStringLiteral("52998224725");  // passes the CPF check

// The service takes pointers to the data source and the store, so it is declared last, to be built
// after them and destroyed before them. The clock is there for the tests that let requests time
// out.
struct Fixture {
    DataSourceFixture fx;
    test::FakeClock clock;
    OfflineDatabase store;
    OfflinePagamentoService service{fx.dataSource.get(), &store};

    Fixture() { fx.signIn(); }
};

// Passing nullopt as the document matters beyond the stored field: a payee without one is looked
// up by its key and then by name, and is not simply created online.
OfflinePagamentoInput pixInput(const QString& name, const std::optional<QString>& document,
                               const QString& key = QStringLiteral("ana@exemplo.com")) {
    OfflinePagamentoInput in;
    in.nomeCompleto = name;
    in.cpfCnpj = document;
    in.paymentKind = OfflinePaymentKind::pix;
    in.chavePix = key;
    in.tipoChavePix = QStringLiteral("E-mail");
    return in;
}

// Wraps rows in the data envelope the list endpoints answer with. The caller supplies the commas
// between rows.
QByteArray list(const QByteArray& rows) {
    return "{\"data\":[" + rows + "]}";
}

JsonObject sentObject(const RecordedRequest& r) {
    return JsonObject::parse(r.body);
}

// Turns the expected exception into a value so its fields can be compared. An empty result means
// the push went through; an exception of another type is not caught and fails the test.
template <typename F>
std::optional<OfflinePagamentoSyncException> pushFailure(F&& run) {
    try {
        run();
    } catch (const OfflinePagamentoSyncException& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace offline_pagamento_service_test

using namespace offline_pagamento_service_test;

class OfflinePagamentoServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Follows one untidy input to its stored form: the name is trimmed, its inner spaces are
    // reduced to one and it is put in capitals, while document and phone keep just their digits.
    void createLocalNormalises() {
        Fixture f;
        OfflinePagamentoInput in =
            pixInput(QStringLiteral("  ana   maria  "), QStringLiteral("529.982.247-25"));
        in.telefone = QStringLiteral("(11) 98765-4321");
        in.chavePix = QStringLiteral("  ana@exemplo.com ");
        // An optional that holds a null string is different from one that was not set: bancoNome
        // must come back present and empty, while agencia, which was not given, must come back
        // absent.
        in.bancoNome = QString();
        const OfflinePagamentoRecord a = await(f.service.createLocal(in));
        // The document "--" has no digits left once normalised, so it must be stored as absent and
        // not as an empty text.
        const OfflinePagamentoRecord b =
            await(f.service.createLocal(pixInput(QStringLiteral("Bia"), QStringLiteral("--"))));
        // Local ids count down from -1, which keeps them apart from the positive ids given by the
        // server.
        QCOMPARE(a.id, qint64(-1));
        QCOMPARE(b.id, qint64(-2));
        QCOMPARE(a.nomeCompleto, QStringLiteral("ANA MARIA"));
        QCOMPARE(a.cpfCnpj, std::optional<QString>(kCpf));
        QCOMPARE(a.telefone, std::optional<QString>(QStringLiteral("11987654321")));
        QCOMPARE(a.chavePix, std::optional<QString>(QStringLiteral("ana@exemplo.com")));
        QCOMPARE(a.bancoNome, std::optional<QString>(QString()));
        QVERIFY(!a.agencia);
        QVERIFY(a.pendingSync);
        QVERIFY(!b.cpfCnpj);
        QCOMPARE(await(f.service.listPendingForSync()).size(), 2);
    }

    void serverCopiesAreReadOnly() {
        Fixture f;
        OfflinePagamentoRecord online;
        // A positive id with no pending flag set marks this as a copy of an online payee, which
        // updateLocal must refuse to change.
        online.id = 40;
        online.nomeCompleto = QStringLiteral("JOSE");
        await(f.store.upsertPagamento(online));
        bool refused = false;
        try {
            await(f.service.updateLocal(online, pixInput(QStringLiteral("Outro"), std::nullopt)));
        } catch (const OfflineStateError& e) {
            refused = e.message() == QStringLiteral("Cadastro online: altere pela versão online.");
        }
        QVERIFY(refused);
        // Reads the row back to show that the refusal came before anything was written.
        QCOMPARE(await(f.store.getPagamento(40))->nomeCompleto, QStringLiteral("JOSE"));

        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Ana"), std::nullopt)));
        // Editing a local payee keeps its id, so references to it stay valid, and applies the same
        // name rules as creating it.
        const OfflinePagamentoRecord edited =
            await(f.service.updateLocal(local, pixInput(QStringLiteral("ana souza"), std::nullopt)));
        QCOMPARE(edited.id, local.id);
        QCOMPARE(edited.nomeCompleto, QStringLiteral("ANA SOUZA"));
        QVERIFY(edited.pendingSync);
    }

    // The stored list comes first and the server's list second. For id 5 the stored copy has no
    // payment data and gives way to the first server record with a key, "k"; neither the later key
    // "other" nor the later record without data replaces it. The record with id -3 is left out,
    // which makes the result one entry.
    void mergePrefersPaymentData() {
        OfflinePagamentoRecord bareBank;
        bareBank.id = 5;
        bareBank.nomeCompleto = QStringLiteral("A");
        bareBank.paymentKind = OfflinePaymentKind::conta;
        // Present but empty texts, so that a set field alone does not count as payment data.
        bareBank.agencia = QString();
        bareBank.conta = QString();
        OfflinePagamentoRecord withPix = bareBank;
        withPix.paymentKind = OfflinePaymentKind::pix;
        withPix.chavePix = QStringLiteral("k");
        OfflinePagamentoRecord otherPix = withPix;
        otherPix.chavePix = QStringLiteral("other");
        OfflinePagamentoRecord local = withPix;
        local.id = -3;
        const auto merged =
            OfflinePagamentoService::mergeServerRecords({bareBank, local}, {withPix, otherPix, bareBank});
        QCOMPARE(merged.size(), 1);
        QCOMPARE(merged.front().chavePix, std::optional<QString>(QStringLiteral("k")));
    }

    void refreshWritesOrKeeps() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Ana"), std::nullopt)));
        // The saved-data search is the source of the PIX key for id 7, since the register's own
        // row for that id has just a name. The refresh has to combine the two.
        f.fx.server.onJson(
            "GET", "/api/pagamentos-dados/search", 200,
            list(R"({"id": 7, "nome_pix": "bia lima", "tipo_pagamento": "pix", "chave_pix": "b@x.com",)"
                 R"( "tipo_chave_pix": "email"})"));
        // Four rows, two of which are usable. The id "8" is read although it is text, and
        // NAO_INFORMADO counts as no document. The rows with id 0 and with a blank name are
        // skipped, which gives the expected count of 2.
        f.fx.server.onJson(
            "GET", "/api/usuarios-pagamento", 200,
            list(R"({"id": 7, "nome_completo": "Bia Lima"}, {"id": "8", "nome_completo": "caio",)"
                 R"( "cpf_cnpj": "NAO_INFORMADO", "conta_principal": {"agencia": "1", "conta": ""}},)"
                 R"({"id": 0, "nome_completo": "zero"}, {"id": 9, "nome_completo": " "})"));
        const OfflinePagamentoSyncResult r = await(f.service.refreshFromServer());
        QCOMPARE(r, (OfflinePagamentoSyncResult{2, false}));
        const auto seven = await(f.store.getPagamento(7));
        QVERIFY(seven && seven->hasPix());
        // The server's code "email" is stored as the label "E-mail"; the push test checks the same
        // kind of translation in the other direction.
        QCOMPARE(seven->tipoChavePix, std::optional<QString>(QStringLiteral("E-mail")));
        const auto eight = await(f.store.getPagamento(8));
        // Payee 8 has an agencia and an empty conta, so for a stored record one of the two is
        // enough to count as having an account.
        QVERIFY(eight && eight->hasConta() && !eight->cpfCnpj);
        // The refresh replaces server copies but must leave a payee that so far exists just on the
        // device.
        QVERIFY(await(f.store.getPagamento(local.id)));
        QVERIFY(await(f.store.getMeta(QStringLiteral("pagamentos_updated_at"))));

        // The register down: nothing is written, the stored server payees are counted.
        f.fx.server.onJson("GET", "/api/usuarios-pagamento", 500, "{}");
        // The search succeeds and offers a new payee 99. It must still not be stored, because a
        // refresh writes nothing when one of its two sources fails.
        f.fx.server.onJson("GET", "/api/pagamentos-dados/search", 200,
                           list(R"({"id": 99, "nome_pix": "novo"})"));
        // The count is 2 and not 3, as the local payee is not a server copy. The true flag tells
        // the caller that the figures come from the store.
        QCOMPARE(await(f.service.refreshFromServer()), (OfflinePagamentoSyncResult{2, true}));
        QVERIFY(!await(f.store.getPagamento(99)));
    }

    void pushCreatesWithKeyAndRekeys() {
        Fixture f;
        const OfflinePagamentoRecord local = await(f.service.createLocal(
            pixInput(QStringLiteral("Ana Souza"), kCpf, QStringLiteral(" 52998224725 "))));
        // pixInput sets the key type to E-mail, so the record is changed to CPF and saved again;
        // that keeps the stored row and the record passed to the push alike.
        OfflinePagamentoRecord record = local;
        record.tipoChavePix = QStringLiteral("CPF");
        await(f.store.upsertPagamento(record));
        OfflineSupplierRow supplier;
        supplier.id = 3;
        supplier.name = QStringLiteral("Fornecedor");
        // Refers to the payee by its local id, to show that the push also moves such references to
        // the new id.
        supplier.pagamentoId = local.id;
        OfflineSupplierRow system = supplier;
        system.id = 4;
        // Not selectable, so it does not appear in the list read at the end, and front() there is
        // supplier 3.
        system.isSelectable = false;
        system.pagamentoId.reset();
        await(f.store.replaceCatalog(
            {OfflineMaterialRow{1, QStringLiteral("C"), QStringLiteral("Cobre"), QStringLiteral("KG"), 1, 2}},
            {supplier, system}));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 501}})");
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/501/pix", 201,
                           R"({"data": {"id": 501}, "pix_id": 3})");

        // The push makes two requests, first the payee and then its key under the returned id, and
        // gives back that online id.
        QCOMPARE(await(f.service.pushPendingToServer(record)), std::optional<qint64>(501));
        const JsonObject created =
            sentObject(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").front());
        QCOMPARE(created.text("nome_completo"), QStringLiteral("ANA SOUZA"));
        QCOMPARE(created.text("cpf_cnpj"), kCpf);
        const JsonObject pix =
            sentObject(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento/501/pix").front());
        // The key was entered with spaces around it and must be sent without them. Its type goes
        // out as "cpf", the server's code and not the label.
        QCOMPARE(pix.text("chave_pix"), kCpf);
        QCOMPARE(pix.text("tipo_chave_pix"), QStringLiteral("cpf"));
        // The payee must exist once after the push: under 501 and no longer pending, with the row
        // under the local id gone.
        const auto synced = await(f.store.getPagamento(501));
        QVERIFY(synced && !synced->pendingSync);
        QVERIFY(!await(f.store.getPagamento(local.id)));
        const QList<OfflineSupplierRow> suppliers = await(f.store.listSelectableSuppliers());
        QCOMPARE(suppliers.front().pagamentoId, std::optional<qint64>(501));

        // A server copy that is not pending goes nowhere.
        f.fx.server.clear();
        QCOMPARE(await(f.service.pushPendingToServer(*synced)), std::optional<qint64>(501));
        QVERIFY(f.fx.server.requests.isEmpty());
    }

    void pushDocumentDuplicateFindsTheOnlineId() {
        Fixture f;
        const OfflinePagamentoRecord local = await(
            f.service.createLocal(pixInput(QStringLiteral("Ana Souza"), QStringLiteral("529.982.247-25"))));
        f.fx.server.onJson(
            "POST", "/api/usuarios-pagamento", 409,
            R"({"error": "documento_duplicado", "message": "CPF já cadastrado.", "match": {"id": 88}})");
        // Payee 87 comes first but has another document, so taking the first row would be wrong.
        // Payee 88 matches because the comparison ignores punctuation.
        f.fx.server.onJson(
            "GET", "/api/usuarios-pagamento", 200,
            list(R"({"id": 87, "cpf_cnpj": "111"}, {"id": 88, "cpf_cnpj": "529.982.247-25"})"));
        const auto failure = pushFailure([&] { await(f.service.pushPendingToServer(local)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), OfflineSyncErrorKind::paymentDocumentDuplicate);
        QCOMPARE(failure->existingId(), std::optional<qint64>(88));
        QCOMPARE(failure->hint(), std::optional<QString>(QStringLiteral(
                                      "Encontramos cadastro com o mesmo documento online (id 88).")));
        // The search is made with the bare digits, although the document was typed with dots and a
        // dash.
        QCOMPARE(f.fx.server.requestsTo("GET", "/api/usuarios-pagamento").front().query.queryItemValue("q"),
                 kCpf);
        // The conflict does not link the two payees by itself. The local one stays pending until
        // the operator has chosen.
        QVERIFY(await(f.store.getPagamento(local.id))->pendingSync);
    }

    void pushChallengeThenResend() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Ana Souza"), kCpf)));
        // Answers 428 until a request carries both the challenge id and its code, so the second
        // push succeeds just when both are passed on.
        f.fx.server.on("POST", "/api/usuarios-pagamento", [](const RecordedRequest& r) {
            const JsonObject body = JsonObject::parse(r.body);
            if (body.text("codigo_desafio") == QLatin1String("4821") &&
                body.text("challenge_id") == QLatin1String("c1"))
                return FakeResponse::json(201, R"({"data": {"id": 610}})");
            return FakeResponse::json(
                428, R"({"error": "similar", "message": "Dados semelhantes.", "challenge_id": "c1",)"
                     R"( "challenge_code": "4821", "matches": [{"id": "9", "nome_completo": "ANA SOUZA"}]})");
        });
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/610/pix", 201, R"({"data": {"id": 610}})");
        const auto failure = pushFailure([&] { await(f.service.pushPendingToServer(local)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), OfflineSyncErrorKind::paymentSuspectDuplicate);
        QCOMPARE(failure->message(), QStringLiteral("Dados semelhantes."));
        // Taken from the first similar payee in the answer, whose id is the text "9".
        QCOMPARE(failure->existingId(), std::optional<qint64>(9));
        QCOMPARE(failure->similar().size(), 1);
        QCOMPARE(failure->challengeCode(), std::optional<QString>(QStringLiteral("4821")));
        // Resends the same local record, which the failed first attempt left unchanged. This time
        // the payee is created as 610 and its key follows.
        QCOMPARE(await(f.service.pushPendingToServer(local, failure->challengeId(), QStringLiteral("4821"))),
                 std::optional<qint64>(610));
    }

    void pushWithoutDocumentNeverLinksBySimilarName() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Joao Silva"), std::nullopt)));
        // A 404 is a clear answer that nobody has this key, so the push goes on to the search by
        // name. Other failures are treated differently, as failedKeyLookupCreatesNothing shows.
        f.fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 404, "{}");
        // JOAO SILVO differs from JOAO SILVA in one of ten characters. That is close enough to be
        // offered to the operator, but not to be linked without asking.
        f.fx.server.onJson("GET", "/api/usuarios-pagamento", 200,
                           list(R"({"id": 70, "nome_completo": "JOAO SILVO", "cpf_cnpj": "39053344705"})"));
        const auto failure = pushFailure([&] { await(f.service.pushPendingToServer(local)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), OfflineSyncErrorKind::paymentDocumentMissing);
        QCOMPARE(failure->message(),
                 QStringLiteral("Cadastro sem documento válido. Encontramos um cadastro online parecido."));
        QCOMPARE(failure->existingId(), std::optional<qint64>(70));
        QCOMPARE(failure->similar().size(), 1);
        QCOMPARE(failure->similar().front().value("nome_completo").toString(), QStringLiteral("JOAO SILVO"));
        QVERIFY(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
        QVERIFY(await(f.store.getPagamento(local.id))->pendingSync);

        // The caller works with this converted form: the error's kind decides which choices are
        // offered, and existingId is what the chosen link uses.
        const OfflineSyncErrorInfo info =
            OfflineSyncErrorInfo::fromException(std::make_exception_ptr(*failure));
        QVERIFY(OfflineSyncResolutions::choicesFor(info.kind, true)
                    .contains(OfflineSyncResolution::useExistingOnlineRegistration));
        // The operator's choice links it.
        QCOMPARE(await(f.service.linkToExistingOnline(local, info.existingId)), std::optional<qint64>(70));
        QVERIFY(!await(f.store.getPagamento(70))->pendingSync);
    }

    void pushWithoutDocumentLinksBySameKey() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Joao"), std::nullopt)));
        // The answer holds two ids. The payee is linked to usuario_id 71; 3 is the id of the saved
        // payment data.
        f.fx.server.onJson("GET", "/api/pagamentos-dados/lookup", 200,
                           R"({"data": {"id": 3, "usuario_id": 71}})");
        QCOMPARE(await(f.service.pushPendingToServer(local)), std::optional<qint64>(71));
        // Decoded fully before comparing, because the @ of the key may be percent-encoded in the
        // query.
        QCOMPARE(f.fx.server.requestsTo("GET", "/api/pagamentos-dados/lookup")
                     .front()
                     .query.queryItemValue("chave_pix", QUrl::FullyDecoded),
                 QStringLiteral("ana@exemplo.com"));
        QVERIFY(await(f.store.getPagamento(71)));
        QVERIFY(!await(f.store.getPagamento(local.id)));
    }

    // A PIX-key lookup that failed is no "nobody has this key": the payee is not created online
    // (it may be there already), stays pending and the operator is told.
    void failedKeyLookupCreatesNothing_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        // The control case: with a working lookup the same steps must link the payee, which shows
        // that the failure rows fail because of the lookup.
        QTest::newRow("server finds the key") << 200;
    }
    void failedKeyLookupCreatesNothing() {
        QFETCH(int, status);
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Joao"), std::nullopt)));
        f.fx.server.on("GET", "/api/pagamentos-dados/lookup", [status](const RecordedRequest&) {
            if (status == 200) return FakeResponse::json(200, R"({"data": {"id": 3, "usuario_id": 71}})");
            return test::failingAnswer(status);
        });
        struct Outcome {
            std::optional<qint64> id;
            std::optional<OfflinePagamentoSyncException> failure;
        };
        // A coroutine keeps its parameters in its own frame, whereas captures live in the lambda
        // object. The record is therefore passed by value, and the service, which belongs to the
        // fixture, by reference. The exception is caught inside so that the task ends with a
        // result in both cases.
        auto run = [](OfflinePagamentoService& service,
                      OfflinePagamentoRecord record) -> QCoro::Task<Outcome> {
            Outcome out;
            try {
                out.id = co_await service.pushPendingToServer(record);
            } catch (const OfflinePagamentoSyncException& e) {
                out.failure = e;
            }
            co_return out;
        };
        // Started without waiting, so the test can go on to finishAfterTimeOuts with the fake
        // clock while the push is still under way.
        auto push = test::startTask(run(f.service, local));
        QVERIFY(test::finishAfterTimeOuts(
            f.clock, [&] { return push->done; },
            [&] {
                // Reports how many lookups have arrived so far, counted anew at each call, so the
                // helper can follow repeated attempts.
                return static_cast<int>(f.fx.server.requestsTo("GET", "/api/pagamentos-dados/lookup").size());
            },
            status));
        QVERIFY(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
        if (status == 200) {
            QCOMPARE(push->result->id, std::optional<qint64>(71));
            return;
        }
        QVERIFY(push->result->failure);
        QCOMPARE(push->result->failure->message(),
                 QStringLiteral("Não foi possível consultar os dados PIX salvos. Tente novamente."));
        QVERIFY(await(f.store.getPagamento(local.id))->pendingSync);
    }

    // The PIX and bank data that come only from the saved-data search are never dropped because
    // that search failed: the stored copy stays until a refresh that reads both.
    void failedSavedDataSearchKeepsTheStoredCopy_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
    }
    void failedSavedDataSearchKeepsTheStoredCopy() {
        QFETCH(int, status);
        Fixture f;
        f.fx.server.onJson(
            "GET", "/api/pagamentos-dados/search", 200,
            list(R"({"id": 7, "nome_pix": "bia lima", "tipo_pagamento": "pix", "chave_pix": "b@x.com",)"
                 R"( "tipo_chave_pix": "email"})"));
        f.fx.server.onJson("GET", "/api/usuarios-pagamento", 200,
                           list(R"({"id": 7, "nome_completo": "Bia Lima"})"));
        // The first refresh reads both sources and stores the PIX key that the failed search below
        // must not remove.
        QCOMPARE(await(f.service.refreshFromServer()), (OfflinePagamentoSyncResult{1, false}));
        QVERIFY(await(f.store.getPagamento(7))->hasPix());

        f.fx.server.on("GET", "/api/pagamentos-dados/search",
                       [status](const RecordedRequest&) { return test::failingAnswer(status); });
        // The register answers well and even has a new payee 8, so whatever is missing from the
        // store afterwards is due to the failed search.
        f.fx.server.onJson(
            "GET", "/api/usuarios-pagamento", 200,
            list(R"({"id": 7, "nome_completo": "Bia Lima"}, {"id": 8, "nome_completo": "Caio"})"));
        auto refresh = test::startTask(f.service.refreshFromServer());
        QVERIFY(test::finishAfterTimeOuts(
            f.clock, [&] { return refresh->done; },
            [&] {
                // One search was already recorded by the first refresh, so it is subtracted to
                // count the attempts of this one.
                return static_cast<int>(
                           f.fx.server.requestsTo("GET", "/api/pagamentos-dados/search").size()) -
                       1;
            },
            status));
        // Payee 7 is counted from the store and 8 is not taken in: writing the register's rows
        // alone would have replaced 7 with a copy without its key.
        QCOMPARE(*refresh->result, (OfflinePagamentoSyncResult{1, true}));
        QVERIFY(await(f.store.getPagamento(7))->hasPix());
        QVERIFY(!await(f.store.getPagamento(8)));
    }

    void paymentDataIsNeverLostAfterTheCreate() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Ana Souza"), kCpf)));
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 502}})");
        // The payee is created online as 502 and the next step fails, which leaves it there
        // without its key.
        f.fx.server.on("POST", "/api/usuarios-pagamento/502/pix",
                       [](const RecordedRequest&) { return FakeResponse::guessed(500, "falhou"); });
        const auto failure = pushFailure([&] { await(f.service.pushPendingToServer(local)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), OfflineSyncErrorKind::paymentPushFailed);
        QCOMPARE(failure->message(),
                 QStringLiteral(
                     "Cadastro criado online, mas a chave PIX ou a conta não foi gravada. Envie de novo."));
        // The local row is the one place that still holds the key, so it must stay and stay
        // pending. Storing 502 as finished would lose it.
        const auto kept = await(f.store.getPagamento(local.id));
        QVERIFY(kept && kept->pendingSync);
        QVERIFY(!await(f.store.getPagamento(502)));

        // A bank payee without its account is refused before anything is created.
        OfflinePagamentoInput bank;
        bank.nomeCompleto = QStringLiteral("Caio Lima");
        bank.cpfCnpj = QStringLiteral("39053344705");
        bank.paymentKind = OfflinePaymentKind::conta;
        // Only the agencia is given. A stored record counts as having an account with one of the
        // two fields, but sending needs both.
        bank.agencia = QStringLiteral("1234");
        const OfflinePagamentoRecord bankLocal = await(f.service.createLocal(bank));
        f.fx.server.clear();
        const auto refused = pushFailure([&] { await(f.service.pushPendingToServer(bankLocal)); });
        QVERIFY(refused);
        QCOMPARE(refused->message(), QStringLiteral("Informe agência e conta para enviar este cadastro."));
        QVERIFY(f.fx.server.requests.isEmpty());
    }

    // Names are compared with ABCDEFGHQQ. XBCDEFGHIQ differs in two of ten characters, a likeness
    // of 0.8, and is accepted; ABCDEFGXYZ differs in three, which gives 0.7, and is refused. In
    // the phone rows the name ZZZ cannot match, so the result depends on the phone.
    void findOnlineUsuarioOrder_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("onlineName");
        QTest::addColumn<qint64>("found");  // 0: none
        QTest::addRow("name 0.8 matches") << QString() << QStringLiteral("XBCDEFGHIQ") << qint64(60);
        QTest::addRow("name 0.7 does not") << QString() << QStringLiteral("ABCDEFGXYZ") << qint64(0);
        QTest::addRow("9-digit phone not searched")
            << QStringLiteral("987654321") << QStringLiteral("ZZZ") << qint64(0);
        QTest::addRow("phone of 11 digits")
            << QStringLiteral("(11) 98765-4321") << QStringLiteral("ZZZ") << qint64(61);
    }
    void findOnlineUsuarioOrder() {
        QFETCH(QString, phone);
        QFETCH(QString, onlineName);
        QFETCH(qint64, found);
        Fixture f;
        // Answers by search text: the phone's 11 digits bring two payees with that phone, and any
        // other search brings payee 60 with the name under test. The row with id "x" cannot be
        // used, so 61 must be found behind it.
        f.fx.server.on("GET", "/api/usuarios-pagamento", [onlineName](const RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"));
            if (q == QLatin1String("11987654321"))
                return FakeResponse::json(
                    200,
                    list(
                        R"({"id": "x", "telefone": "11987654321"}, {"id": 61, "telefone": "(11) 98765-4321"})"));
            return FakeResponse::json(
                200, list("{\"id\": 60, \"nome_completo\": \"" + onlineName.toUtf8() + "\"}"));
        });
        // Has no document and no key, which leaves phone and name as the ways to find it online.
        OfflinePagamentoRecord r;
        r.id = -1;
        r.nomeCompleto = QStringLiteral("ABCDEFGHQQ");
        if (!phone.isEmpty()) r.telefone = phone;
        const FindOnlineUsuarioResult result = await(f.service.findOnlineUsuario(r));
        QCOMPARE(result.found, found != 0);
        QCOMPARE(result.id, found ? std::optional<qint64>(found) : std::nullopt);
    }

    // Leaving the queue means two things: a payee with a local id is deleted, since nothing else
    // knows it, while one with a server id keeps its row and just loses the pending flag.
    void dismissRemovesLocalAndMarksServer() {
        Fixture f;
        const OfflinePagamentoRecord local =
            await(f.service.createLocal(pixInput(QStringLiteral("Ana"), std::nullopt)));
        OfflinePagamentoRecord pending;
        pending.id = 12;
        pending.nomeCompleto = QStringLiteral("B");
        pending.pendingSync = true;
        await(f.store.upsertPagamento(pending));
        await(f.service.dismissFromSyncQueue(local));
        await(f.service.dismissFromSyncQueue(pending));
        QVERIFY(!await(f.store.getPagamento(local.id)));
        QVERIFY(!await(f.store.getPagamento(12))->pendingSync);
        // An id of 0 and an absent id both mean that the supplier has no payee, so both give an
        // empty result and no error.
        QVERIFY(!await(f.service.resolveForSupplierPagamentoId(0)));
        QVERIFY(!await(f.service.resolveForSupplierPagamentoId(std::nullopt)));
        QCOMPARE(await(f.service.resolveForSupplierPagamentoId(12))->id, qint64(12));
    }
};

VK_TEST_CLASS(OfflinePagamentoServiceTest)
#include "test_offline_pagamento_service.moc"
