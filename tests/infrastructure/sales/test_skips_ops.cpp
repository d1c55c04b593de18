/*
 * Exercises the skip, allocation and address calls of the data source against a scripted server. A
 * typical test builds its own fixture, signs in, scripts an answer per method and path, awaits the
 * call, and then compares both the returned value and the recorded request. Requests are read by
 * index in the order they were sent, and an unchanged request count shows that a call was refused
 * before reaching the server. Where a failure is logged, the expected line is announced before the
 * call that writes it.
 */
#include "core/json/json_readers.h"
#include "domain/entities/skips.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace vk;
using vk::test::RecordedRequest;

namespace test_skips_detail {
// JSON written with single quotes (keeps "#" out of raw strings, which moc misreads).
QByteArray js(const char* text) {
    // Every single quote is replaced, so the text passed in cannot contain an apostrophe: {'id':7}
    // becomes {"id":7}.
    return QByteArray(text).replace('\'', '"');
}

// Both moments are in local time, so they are written without a zone suffix. This one has no
// milliseconds and must still be sent with three digits, as 08:30:00.000, while the pickup ends in
// 09.250.
const QDateTime kDelivery(QDate(2024, 3, 5), QTime(8, 30, 0));
const QDateTime kPickup(QDate(2024, 3, 12), QTime(17, 5, 9, 250));

// A missing row gets a marker of its own, so a failed comparison tells "no row" from "row without
// an id". Numeric ids are compared as text, 31 as "31".
QString idOf(const std::optional<JsonObject>& row) {
    return row ? json::stringValue(row->json().value("id", Json())) : QStringLiteral("<none>");
}

// QTest fails the test if an announced message never arrives, so this is an assertion as well as a
// filter, and it must run before the call that logs. Escaping is needed because the lines hold
// brackets and braces, and the anchors stop a longer line from matching.
void expectLog(const QString& exact) {
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(exact) + '$'));
}
// A line that starts with head and goes on with something (the request error's wording).
void expectLogStarting(const QString& head) {
    // The trailing .+ demands at least one more character, so a line that ends right after head
    // does not satisfy it.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(head) + ".+$"));
}
}  // namespace test_skips_detail

// Most request bodies are compared byte for byte, which makes key order, number format and the
// presence of each key part of what is checked. Adding or reordering a field in a request
// therefore means updating the expected text here.
class SkipsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The element 3 is not an object and is skipped, so three items give a size of 2. The search
    // text is trimmed and the limit is 600 for skips and addresses, while the map call sends no
    // query at all.
    void listsSendTheSearchAndTheLimit() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/cacambas", 200, R"({"items":[{"id":1},3,{"id":2}]})");
        fx.server.onJson("GET", "/api/enderecos", 200, R"({"items":[{"id":9}]})");
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, R"({"items":[{"id":4}]})");
        QCOMPARE(vk::test::await(fx.dataSource->listCacambas()).value().size(), 2);
        QCOMPARE(vk::test::await(fx.dataSource->listEnderecos(QStringLiteral("  rua a "))).value().size(), 1);
        QCOMPARE(vk::test::await(fx.dataSource->listCacambasMapa()).value().size(), 1);
        // The comparison below cannot tell a missing q from an empty one, since queryItemValue
        // returns an empty string for both. This line proves the key is sent even without a
        // search.
        QVERIFY(fx.server.requests[0].query.hasQueryItem("q"));
        QCOMPARE(fx.server.requests[0].query.queryItemValue("q"), QString());
        QCOMPARE(fx.server.requests[0].query.queryItemValue("limit"), QStringLiteral("600"));
        QCOMPARE(fx.server.requests[1].query.queryItemValue("q"), QStringLiteral("rua a"));
        QCOMPARE(fx.server.requests[1].query.queryItemValue("limit"), QStringLiteral("600"));
        QVERIFY(fx.server.requests[2].query.isEmpty());
    }

    // A list is accepted only from status 200 with an object whose items is an array. The 201 row
    // carries a perfectly good list and still fails, and each row ends in the same user message,
    // whatever the server said.
    void listsFailForOtherAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1}])");
        QTest::newRow("no items") << 200 << QByteArray(R"({"data":[{"id":1}]})");
        QTest::newRow("items not a list") << 200 << QByteArray(R"({"items":{"id":1}})");
        QTest::newRow("201") << 201 << QByteArray(R"({"items":[{"id":1}]})");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})");
        QTest::newRow("unavailable") << 503 << QByteArray("indisponível");
    }
    // An answer that is not the list is a read that failed, never an empty list.
    void listsFailForOtherAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/cacambas", status, body);
        const auto lida = vk::test::await(fx.dataSource->listCacambas());
        QVERIFY(!lida);
        QCOMPARE(lida.error(), QStringLiteral("Não foi possível consultar as caçambas. Tente novamente."));
    }

    // The history reports failure to its caller like the other lists, but it also writes a log
    // line that depends on the kind of failure.
    void historyLogsWhatItCouldNotRead() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/cacambas/historico", 200, R"({"items":[{"id":5}]})");
        QCOMPARE(vk::test::await(fx.dataSource->listCacambasHistorico()).value().size(), 1);
        // Comparing the whole query shows that q is left out when there is no search, where
        // listCacambas sends it empty, and that limit comes first.
        QCOMPARE(fx.server.requests[0].query.toString(), QStringLiteral("limit=600"));
        vk::test::await(fx.dataSource->listCacambasHistorico(QStringLiteral(" CX-1 ")));
        QCOMPARE(fx.server.requests[1].query.toString(), QStringLiteral("limit=600&q=CX-1"));

        // Status 200 with the wrong shape is logged as an unexpected answer. The 500 further down
        // is logged as an HTTP error with a message at the end, whose wording is left open on
        // purpose by the looser match.
        fx.server.onJson("GET", "/api/cacambas/historico", 200, R"({"data":[]})");
        test_skips_detail::expectLog(R"([CacambaHistorico] resposta inesperada status=200 body={"data":[]})");
        QVERIFY(!vk::test::await(fx.dataSource->listCacambasHistorico()));

        fx.server.onJson("GET", "/api/cacambas/historico", 500, R"({"error":"falhou"})");
        test_skips_detail::expectLogStarting(
            R"([CacambaHistorico] erro_http status=500 body={"error":"falhou"} mensagem=)");
        QVERIFY(!vk::test::await(fx.dataSource->listCacambasHistorico()));
    }

    // Texts are trimmed, but only the code changes case: " cx-9 " becomes CX-9 while Disponivel
    // keeps its capital. The edit call differs here, as it lower-cases the status.
    void skipIsCreatedWithItsCodeUpperCased() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/cacambas", 201, R"({"item":{"id":31,"codigo":"CX-9"}})");
        // After the code come marker colour, measures, model and status, all of them strings, so a
        // swap would compile. The body lists model before measures, and the distinct values 5m3
        // and 3x2 would expose a mix-up.
        const auto created = vk::test::await(fx.dataSource->createCacamba(
            QStringLiteral(" cx-9 "), QStringLiteral(" #FF8800 "), QStringLiteral(" 3x2 "),
            QStringLiteral(" 5m3 "), QStringLiteral(" Disponivel "), 420.5));
        QCOMPARE(test_skips_detail::idOf(created), QStringLiteral("31"));
        QCOMPARE(fx.server.requests[0].body,
                 QByteArray(test_skips_detail::js(
                     "{'codigo':'CX-9','modelo':'5m3','medidas':'3x2','tara':420.5,'status':'"
                     "Disponivel','cor_marcador':'#FF8800'}")));

        // An empty model and empty measures are still sent as empty text, but an absent weight and
        // an empty colour leave their keys out. The answer has no item, so the caller gets no row
        // even though the status is 200.
        fx.server.onJson("POST", "/api/cacambas", 200, R"({"ok":true})");
        const auto bare = vk::test::await(
            fx.dataSource->createCacamba(QStringLiteral("cx-10"), QString(), QString(), QString(),
                                         QStringLiteral("disponivel"), std::nullopt));
        QVERIFY(!bare);
        QCOMPARE(fx.server.requests[1].body,
                 QByteArray(R"({"codigo":"CX-10","modelo":"","medidas":"","status":"disponivel"})"));

        // A blank code stops the call before anything is sent, so the request count stays at 2.
        QVERIFY(!vk::test::await(fx.dataSource->createCacamba(QStringLiteral("  "), QString(), QString(),
                                                              QString(), QString(), std::nullopt)));
        QCOMPARE(fx.server.requests.size(), 2);
    }

    // Success needs no content in the item: the scripted answer holds an empty one and the result
    // is still ok. The weight is set as 300 and goes out as 300.0 because it is a floating-point
    // value.
    void skipEditBody() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/cacambas/7", 200, R"({"item":{}})");
        SkipChanges all;
        all.codigo = QStringLiteral(" cx-1 ");
        // A field set to empty text differs from a field left unset. This one is sent as an empty
        // modelo, which clears it, whereas an unset field has no key in the body.
        all.modelo = QString();
        all.medidas = QStringLiteral(" 2x2 ");
        all.tara = 300;
        all.corMarcador = QStringLiteral("#00AA11");
        const SkipChangeResult done =
            vk::test::await(fx.dataSource->updateCacamba(7, QStringLiteral(" Manutencao "), all));
        QCOMPARE(done, (SkipChangeResult{std::nullopt, true}));
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("PUT"));
        QCOMPARE(fx.server.requests[0].body,
                 QByteArray(test_skips_detail::js(
                     "{'codigo':'CX-1','modelo':'','medidas':'2x2','tara':300.0,'status':'"
                     "manutencao','cor_marcador':'#00AA11'}")));

        // With no field set, the status alone makes a valid edit, and it is the only key sent.
        vk::test::await(fx.dataSource->updateCacamba(7, QStringLiteral("alocada"), SkipChanges{}));
        QCOMPARE(fx.server.requests[1].body, QByteArray(R"({"status":"alocada"})"));
    }

    // Each refusal has its own message and happens locally; no route is scripted and no request
    // may be recorded. Ids must be positive, so both 0 and -1 are turned away.
    void skipEditGuards() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        SkipChanges blank;
        // A blank code counts as no change. Together with a blank status nothing is left to send,
        // unlike an empty model, which would be sent.
        blank.codigo = QStringLiteral("  ");
        QCOMPARE(vk::test::await(fx.dataSource->updateCacamba(7, QStringLiteral("  "), blank)),
                 (SkipChangeResult{QStringLiteral("Nenhum campo para atualizar."), false}));
        QCOMPARE(vk::test::await(fx.dataSource->updateCacamba(0, QStringLiteral("alocada"), blank)),
                 (SkipChangeResult{QStringLiteral("Caçamba inválida."), false}));
        QCOMPARE(vk::test::await(fx.dataSource->deleteCacamba(-1)),
                 (SkipChangeResult{QStringLiteral("Caçamba inválida."), false}));
        QCOMPARE(vk::test::await(fx.dataSource->deleteCacambaAlocacao(0)),
                 (SkipChangeResult{QStringLiteral("Alocação inválida."), false}));
        QCOMPARE(vk::test::await(fx.dataSource->deleteEndereco(0)),
                 (SkipChangeResult{QStringLiteral("Endereço inválido."), false}));
        QVERIFY(fx.server.requests.isEmpty());
    }

    // Only 200 counts as success, so 201, 202 and 204 all end in the fallback message of the
    // operation. For other statuses the error code in the body decides: a known code gives its
    // sentence, an unknown code is shown with its underscores turned into spaces, and a body
    // without a usable code gives the fallback.
    void skipChangeAnswers_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("ok");
        const QString editFallback = QStringLiteral("Não foi possível editar a caçamba.");
        const QString deleteFallback = QStringLiteral("Não foi possível excluir a caçamba.");
        QTest::newRow("edit 200") << "edit" << 200 << QByteArray("{}") << QString() << true;
        QTest::newRow("edit 201 without code") << "edit" << 201 << QByteArray("{}") << editFallback << false;
        QTest::newRow("edit 409 known code")
            << "edit" << 409 << QByteArray(R"({"error":"cacamba_ja_cadastrada"})")
            << QStringLiteral("Já existe outra caçamba com este código.") << false;
        // The code arrives with blanks around it and is trimmed before the lookup, otherwise it
        // would be treated as unknown.
        QTest::newRow("edit 422 status")
            << "edit" << 422 << QByteArray(R"({"error":" status_invalido "})")
            << QStringLiteral("Status inválido. Use disponivel, alocada ou manutencao.") << false;
        // An unknown code is still more useful than the fallback, so codigo_fora_da_tabela is
        // shown as "codigo fora da tabela".
        QTest::newRow("edit 409 unknown code")
            << "edit" << 409 << QByteArray(R"({"error":"codigo_fora_da_tabela"})")
            << QStringLiteral("codigo fora da tabela") << false;
        QTest::newRow("edit 500 text body") << "edit" << 500 << QByteArray("falhou") << editFallback << false;
        QTest::newRow("edit 400 null code")
            << "edit" << 400 << QByteArray(R"({"error":null})") << editFallback << false;
        QTest::newRow("delete 200") << "delete" << 200 << QByteArray("{}") << QString() << true;
        QTest::newRow("delete 204") << "delete" << 204 << QByteArray() << deleteFallback << false;
        QTest::newRow("delete 409 active")
            << "delete" << 409 << QByteArray(R"({"error":"cacamba_alocada_ativa"})")
            << QStringLiteral("Caçamba com alocação ativa. Finalize antes de excluir ou alterar o status.")
            << false;
        QTest::newRow("delete 404") << "delete" << 404 << QByteArray(R"({"error":"cacamba_nao_encontrada"})")
                                    << QStringLiteral("Caçamba não encontrada.") << false;
        QTest::newRow("allocation 409")
            << "allocation" << 409 << QByteArray(R"({"error":"alocacao_ativa_nao_pode_excluir"})")
            << QStringLiteral("Não é possível excluir alocação ativa. Finalize a caçamba antes.") << false;
        QTest::newRow("allocation 404")
            << "allocation" << 404 << QByteArray(R"({"error":"alocacao_nao_encontrada"})")
            << QStringLiteral("Registro de alocação não encontrado.") << false;
        // Each operation has its own table of codes. This one is known when deleting a skip but
        // not when deleting an allocation, so it takes the underscore route and appears without
        // accents.
        QTest::newRow("allocation skip code is not its own")
            << "allocation" << 409 << QByteArray(R"({"error":"cacamba_nao_encontrada"})")
            << QStringLiteral("cacamba nao encontrada") << false;
        QTest::newRow("allocation 202") << "allocation" << 202 << QByteArray("{}")
                                        << QStringLiteral("Não foi possível excluir o registro.") << false;
        QTest::newRow("address 409") << "address" << 409
                                     << QByteArray(R"({"error":"endereco_em_uso_alocacao_ativa"})")
                                     << QStringLiteral(
                                            "Endereço em uso por caçamba alocada. Finalize a alocação antes.")
                                     << false;
        QTest::newRow("address 404") << "address" << 404
                                     << QByteArray(R"({"error":"endereco_nao_encontrado"})")
                                     << QStringLiteral("Endereço não encontrado.") << false;
        QTest::newRow("address 500") << "address" << 500 << QByteArray("[]")
                                     << QStringLiteral("Não foi possível excluir o endereço.") << false;
    }
    // The operation column selects the call, and any name other than the first three is run as an
    // address deletion. A new operation needs its own branch, or its rows would test the wrong
    // call.
    void skipChangeAnswers() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, erro);
        QFETCH(bool, ok);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        SkipChangeResult result;
        if (operation == "edit") {
            fx.server.onJson("PUT", "/api/cacambas/7", status, body);
            result =
                vk::test::await(fx.dataSource->updateCacamba(7, QStringLiteral("alocada"), SkipChanges{}));
        } else if (operation == "delete") {
            fx.server.onJson("DELETE", "/api/cacambas/7", status, body);
            result = vk::test::await(fx.dataSource->deleteCacamba(7));
        } else if (operation == "allocation") {
            fx.server.onJson("DELETE", "/api/cacambas/alocacoes/7", status, body);
            result = vk::test::await(fx.dataSource->deleteCacambaAlocacao(7));
        } else {
            fx.server.onJson("DELETE", "/api/enderecos/7", status, body);
            result = vk::test::await(fx.dataSource->deleteEndereco(7));
        }
        // One request is expected even for the 500 rows, so a failed change is not sent a second
        // time.
        QCOMPARE(fx.server.requests.size(), 1);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.erro.value_or(QString()), erro);
        // The comparison above reads a missing message and an empty one as equal. This one
        // requires that a message exists exactly when the change failed.
        QCOMPARE(result.erro.has_value(), !ok);
    }

    // Deleting an address asks for a confirmation code first. When it is declined the user sees
    // the ordinary fallback message and nothing is sent.
    void declinedCodeOnAnAddressDeletion() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation declined(false);
        // The route would answer with success, so if the request went out despite the refusal, the
        // result would be ok and the test would notice.
        fx.server.onJson("DELETE", "/api/enderecos/7", 200, "{}");
        QCOMPARE(vk::test::await(fx.dataSource->deleteEndereco(7)),
                 (SkipChangeResult{QStringLiteral("Não foi possível excluir o endereço."), false}));
        QCOMPARE(declined.context->asked, 1);
        QVERIFY(fx.server.requests.isEmpty());
    }

    // The colour is trimmed before it is sent. A blank colour and an id of 0 are both refused
    // locally, which is why the count is still 1 after three calls.
    void pinColourChange() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/cacambas/7", 200,
                         test_skips_detail::js("{'item':{'id':7,'cor_marcador':'#112233'}}"));
        QCOMPARE(test_skips_detail::idOf(vk::test::await(
                     fx.dataSource->updateCacambaCorMarcador(7, QStringLiteral(" #112233 ")))),
                 QStringLiteral("7"));
        QCOMPARE(fx.server.requests[0].body, test_skips_detail::js("{'cor_marcador':'#112233'}"));
        QVERIFY(!vk::test::await(fx.dataSource->updateCacambaCorMarcador(7, QStringLiteral("  "))));
        QVERIFY(!vk::test::await(fx.dataSource->updateCacambaCorMarcador(0, QStringLiteral("#112233"))));
        QCOMPARE(fx.server.requests.size(), 1);
        // The answer carries an item, but only 200 is accepted for this change. Creating a skip,
        // by contrast, accepts 201.
        fx.server.onJson("PATCH", "/api/cacambas/7", 201, R"({"item":{"id":7}})");
        QVERIFY(!vk::test::await(fx.dataSource->updateCacambaCorMarcador(7, QStringLiteral("#112233"))));
    }

    void skipIsAllocatedAndFinalised() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The answer is set to decline so that a question added to either step would block it, and
        // the count of 0 at the end confirms that none was asked.
        vk::test::ScopedConfirmation declined(false);  // neither step asks for a code
        fx.server.onJson("POST", "/api/cacamba/alocar", 201, R"({"alocacao":{"id":90,"status":"ativa"}})");
        fx.server.onJson("POST", "/api/cacamba/finalizar", 200,
                         R"({"alocacao":{"id":90,"status":"finalizada"}})");
        // The arguments run skip, client, delivery, address, note, expected pickup, while the body
        // puts the address before the client. The ids 7, 12 and 3 differ so that an exchange of
        // any two shows up in the body.
        const auto allocation = vk::test::await(fx.dataSource->alocarCacamba(
            7, 12, test_skips_detail::kDelivery, 3, QStringLiteral(" portão azul "),
            QDateTime(QDate(2024, 3, 9), QTime(9, 0))));
        QCOMPARE(test_skips_detail::idOf(allocation), QStringLiteral("90"));
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"cacamba_id":7,"endereco_id":3,"cliente_id":12,"data_entrega":"2024-03-05T08:30:00.000","previsao_coleta":"2024-03-09T09:00:00.000","observacao":"portão azul"})"));

        // Here the allocation comes first and the skip second. Both ids are sent when both are
        // known.
        const auto finished = vk::test::await(
            fx.dataSource->finalizarCacamba(90, 7, test_skips_detail::kPickup, QStringLiteral(" ok ")));
        QCOMPARE(test_skips_detail::idOf(finished), QStringLiteral("90"));
        QCOMPARE(
            fx.server.requests[1].body,
            QByteArray(
                R"({"alocacao_id":90,"cacamba_id":7,"data_retirada":"2024-03-12T17:05:09.250","observacao":"ok"})"));
        QCOMPARE(declined.context->asked, 0);
    }

    // Optional parts vanish from the body instead of being sent empty or null: a client id of 0, a
    // blank note and a missing pickup forecast leave just three keys. The answer has no
    // allocation, so no row is returned.
    void allocationConditionalKeys() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/cacamba/alocar", 200, R"({"ok":true})");
        QVERIFY(!vk::test::await(fx.dataSource->alocarCacamba(7, 0, test_skips_detail::kDelivery, 3,
                                                              QStringLiteral("  "), std::nullopt)));
        QCOMPARE(fx.server.requests[0].body,
                 QByteArray(R"({"cacamba_id":7,"endereco_id":3,"data_entrega":"2024-03-05T08:30:00.000"})"));
        // A time in UTC keeps its clock value and gains a Z, so 11:30 is sent as 11:30:00.000Z.
        // Local times carry no suffix, as the body above shows.
        const QDateTime utc(QDate(2024, 3, 5), QTime(11, 30), Qt::UTC);
        vk::test::await(fx.dataSource->alocarCacamba(7, std::nullopt, utc, 3, QString(), std::nullopt));
        QVERIFY(fx.server.requests[1].body.contains(R"("data_entrega":"2024-03-05T11:30:00.000Z")"));
        // Skip and address are both required. An id of 0 for either one ends the call early, so
        // these two calls leave the count at 2.
        QVERIFY(!vk::test::await(
            fx.dataSource->alocarCacamba(0, 1, test_skips_detail::kDelivery, 3, QString(), std::nullopt)));
        QVERIFY(!vk::test::await(
            fx.dataSource->alocarCacamba(7, 1, test_skips_detail::kDelivery, 0, QString(), std::nullopt)));
        QCOMPARE(fx.server.requests.size(), 2);
    }

    // Finalising needs the allocation or the skip, but not both. This test tries each one alone
    // and then neither.
    void finalisationWithTheSkipAloneAndItsLogLines() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // Status 200 without an allocation object is logged as an unexpected answer and yields no
        // row, although the request itself went through.
        fx.server.onJson("POST", "/api/cacamba/finalizar", 200, R"({"ok":true})");
        test_skips_detail::expectLog(R"([CacambaFinalizar] resposta inesperada status=200 body={"ok":true})");
        QVERIFY(!vk::test::await(
            fx.dataSource->finalizarCacamba(std::nullopt, 7, test_skips_detail::kPickup, QString())));
        QCOMPARE(fx.server.requests[0].body,
                 QByteArray(R"({"cacamba_id":7,"data_retirada":"2024-03-12T17:05:09.250"})"));

        fx.server.onJson("POST", "/api/cacamba/finalizar", 409, R"({"error":"ja_finalizada"})");
        test_skips_detail::expectLogStarting(
            R"([CacambaFinalizar] erro_http status=409 body={"error":"ja_finalizada"} mensagem=)");
        QVERIFY(!vk::test::await(
            fx.dataSource->finalizarCacamba(90, std::nullopt, test_skips_detail::kPickup, QString())));

        // An allocation id of 0 counts as absent, and with no skip either there is nothing to
        // finalise, so no third request is made.
        QVERIFY(!vk::test::await(
            fx.dataSource->finalizarCacamba(0, std::nullopt, test_skips_detail::kPickup, QString())));
        QCOMPARE(fx.server.requests.size(), 2);
    }

    // The local name is trimmed to Obra, and the complement, never set here, is still sent as
    // empty text. Coordinates go out as numbers and not as text.
    void addressIsRegistered() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/enderecos", 201, R"({"item":{"id":55}})");
        AddressFields a;
        a.clienteId = 12;
        a.nomeLocal = QStringLiteral(" Obra ");
        a.rua = QStringLiteral("Rua A");
        a.numero = QStringLiteral("10");
        a.bairro = QStringLiteral("Centro");
        a.cidade = QStringLiteral("Campinas");
        a.uf = QStringLiteral("SP");
        a.cep = QStringLiteral("13000-000");
        a.latitude = -22.9;
        a.longitude = -47.06;
        a.principal = true;
        const AddressSaveResult saved = vk::test::await(fx.dataSource->createEndereco(a));
        QVERIFY(!saved.erro);
        QCOMPARE(test_skips_detail::idOf(saved.item), QStringLiteral("55"));
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"cliente_id":12,"nome_local":"Obra","rua":"Rua A","numero":"10","complemento":"","bairro":"Centro","cidade":"Campinas","uf":"SP","cep":"13000-000","latitude":-22.9,"longitude":-47.06,"principal":true})"));

        fx.server.onJson("PUT", "/api/enderecos/55", 200, R"({"item":{"id":55}})");
        QCOMPARE(test_skips_detail::idOf(vk::test::await(fx.dataSource->updateEndereco(55, a))),
                 QStringLiteral("55"));
        // Editing sends the same complete body as registering, so an edit overwrites all fields. A
        // caller has to fill in the whole address, not only what changed.
        QCOMPARE(fx.server.requests[1].body, fx.server.requests[0].body);
        QVERIFY(!vk::test::await(fx.dataSource->updateEndereco(0, a)));
        QCOMPARE(fx.server.requests.size(), 2);
    }

    // Missing texts are sent as empty strings and principal as false, while an unset client and
    // unset coordinates have no key. Nothing is validated locally; the empty address does reach
    // the server.
    void emptyAddressSendsEveryTextKey() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/enderecos", 200, R"({"ok":true})");
        test_skips_detail::expectLog(
            R"([EnderecoCadastrar] resposta inesperada status=200 body={"ok":true})");
        const AddressSaveResult saved = vk::test::await(fx.dataSource->createEndereco(AddressFields{}));
        // Neither an item nor a message is present when the server answers 200 without an item.
        // Callers cannot take a missing message as proof that the address was saved and must look
        // at the item.
        QVERIFY(!saved.item);
        QVERIFY(!saved.erro);
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"nome_local":"","rua":"","numero":"","complemento":"","bairro":"","cidade":"","uf":"","cep":"","principal":false})"));
    }

    // The missing fields are joined with a comma and a space when the server names them, and a
    // general sentence covers an empty list. A code outside the table gives the fallback, unlike
    // the skip changes, where the code itself is shown.
    void addressRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("erro");
        QTest::newRow("missing fields listed")
            << 400 << QByteArray(R"({"error":"campos_obrigatorios","fields":["rua","cidade"]})")
            << QStringLiteral("Campos obrigatórios ausentes: rua, cidade.");
        QTest::newRow("missing fields unlisted")
            << 400 << QByteArray(R"({"error":"campos_obrigatorios","fields":[]})")
            << QStringLiteral("Preencha todos os campos obrigatórios do endereço.");
        QTest::newRow("client") << 400 << QByteArray(R"({"error":"cliente_id e obrigatorio"})")
                                << QStringLiteral("Selecione um cliente para cadastrar o endereço.");
        QTest::newRow("place or street")
            << 400 << QByteArray(R"({"error":"nome_local ou rua e obrigatorio"})")
            << QStringLiteral("Informe o nome do local ou a rua do endereço.");
        QTest::newRow("save failed")
            << 500 << QByteArray(R"({"error":"falha_cadastrar_endereco"})")
            << QStringLiteral("Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras).");
        QTest::newRow("code outside the table") << 400 << QByteArray(R"({"error":"outra_coisa"})")
                                                << QStringLiteral("Não foi possível cadastrar o endereço.");
        QTest::newRow("no body") << 502 << QByteArray()
                                 << QStringLiteral("Não foi possível cadastrar o endereço.");
    }
    void addressRefusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, erro);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/enderecos", status, body);
        // A response without a body is logged as null, so the expected line has to be adapted for
        // that row.
        const QString shownBody = body.isEmpty() ? QStringLiteral("null") : QString::fromUtf8(body);
        // The body is inserted last, so a percent sign followed by a digit inside it could not be
        // mistaken for a placeholder.
        test_skips_detail::expectLog(
            QStringLiteral("[EnderecoCadastrar] erro_http status=%1 body=%2").arg(status).arg(shownBody));
        const AddressSaveResult saved = vk::test::await(fx.dataSource->createEndereco(AddressFields{}));
        QVERIFY(!saved.item);
        QCOMPARE(saved.erro.value_or(QString()), erro);
    }

    // The first argument is the error and may be null; the message is then taken from the body
    // passed as the second. With no fields key the general sentence is used, as for an empty list.
    void addressMessageReadsTheAnswerGivenWithoutAnError() {
        QCOMPARE(SalesSkipsOps::mensagemErroCadastroEndereco(nullptr,
                                                             QByteArray(R"({"error":"campos_obrigatorios"})"))
                     .value_or(QString()),
                 QStringLiteral("Preencha todos os campos obrigatórios do endereço."));
        // Without an error and without a body there is no message, not the fallback. The same
        // holds below for a body that is a JSON array, since the code is looked up only in an
        // object.
        QVERIFY(!SalesSkipsOps::mensagemErroCadastroEndereco(nullptr));
        QVERIFY(
            !SalesSkipsOps::mensagemErroCadastroEndereco(nullptr, QByteArray(R"(["campos_obrigatorios"])")));
    }
};

// The included moc file must keep the base name of this source file, since that is how the build
// generates it.
VK_TEST_CLASS(SkipsOpsTest)
#include "test_skips_ops.moc"
