/*
 * Pins how raw answers become a login token, an employer and a registration mode, and how an
 * employer is written as a JSON body. Each check is paired with a slot of the same name ending in
 * _data: Qt Test runs that one first to fill a table, then runs the check once per row, and QFETCH
 * takes the columns by name. The functions under test are static and get the bytes, in some cases
 * with an HTTP status, so the tests hold no fixture and rows can be added in any order.
 */
#include "domain/entities/evo_web_mensagens.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// Lets QTest keep the struct in a data column, which employerBody needs. The macro has to stand at
// global scope, with the qualified name, ahead of the code that uses the type as a column.
Q_DECLARE_METATYPE(vk::PontoEmpresaRep)

class EvoWebMensagensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void tokenSpellings_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("token");
        QTest::newRow("token") << QByteArray(R"({"token":"a1"})") << "a1";
        QTest::newRow("access_token") << QByteArray(R"({"access_token":"a2"})") << "a2";
        QTest::newRow("session") << QByteArray(R"({"session":"a3"})") << "a3";
        QTest::newRow("jwt only") << QByteArray(R"({"ok":1,"jwt":"a4"})") << "a4";
        // Priority goes by key name and not by position: jwt is written first here, yet token
        // gives the result.
        QTest::newRow("first present wins") << QByteArray(R"({"jwt":"j","token":"t"})") << "t";
        // A null value does not stop the search, so the lookup moves on to session.
        QTest::newRow("null is absent") << QByteArray(R"({"token":null,"session":"s"})") << "s";
        // Empty text is still a value, unlike null in the row above.
        QTest::newRow("empty") << QByteArray(R"({"token":""})") << "";
        QTest::newRow("number as text") << QByteArray(R"({"token":12})") << "12";
        // An object without a known key gives an optional that holds empty text, not an empty
        // optional. Compare noTokenWithoutAnObject, where nothing is held.
        QTest::newRow("none") << QByteArray(R"({"user":"rep"})") << "";
    }
    void tokenSpellings() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, token);
        QCOMPARE(EvoWebMensagens::token(answer), std::optional<QString>(token));
    }

    void modeOfAConfiguration_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("comSenha");
        QTest::newRow("true") << QByteArray(R"({"checkbox_verif_bio":true})") << true;
        QTest::newRow("1") << QByteArray(R"({"checkbox_verif_bio":1})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"checkbox_verif_bio":"1"})") << true;
        QTest::newRow("text true") << QByteArray(R"({"checkbox_verif_bio":"true"})") << true;
        QTest::newRow("false") << QByteArray(R"({"checkbox_verif_bio":false})") << false;
        // Only 1 counts as true among numbers. A plain nonzero test would turn this row into
        // facialSenha.
        QTest::newRow("2") << QByteArray(R"({"checkbox_verif_bio":2})") << false;
        // The text match is case-sensitive: "true" passes in the row above and "TRUE" does not.
        QTest::newRow("text TRUE") << QByteArray(R"({"checkbox_verif_bio":"TRUE"})") << false;
        QTest::newRow("absent") << QByteArray("{}") << false;
    }
    void modeOfAConfiguration() {
        QFETCH(QByteArray, config);
        QFETCH(bool, comSenha);
        const std::optional<PontoModoRegistroRep> modo = EvoWebMensagens::modoRegistroRep(200, config);
        // QVERIFY leaves the slot on failure, so the dereference below is reached only with a
        // value.
        QVERIFY(modo);
        QCOMPARE(*modo, comSenha ? PontoModoRegistroRep::facialSenha : PontoModoRegistroRep::facial);
    }

    // A login answer that is no object has no token at all (its text is then the error).
    void noTokenWithoutAnObject_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("html") << QByteArray("<html>Login</html>");
        // The object inside the list does carry a token, but a list is not searched for one.
        QTest::newRow("list") << QByteArray(R"([{"token":"x"}])");
        QTest::newRow("empty") << QByteArray();
    }
    void noTokenWithoutAnObject() {
        QFETCH(QByteArray, answer);
        QCOMPARE(EvoWebMensagens::token(answer), std::optional<QString>());
    }

    // A read is answered only by a 200 with an object; the employer and the mode are read from it.
    void readAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("respondida");
        QTest::newRow("object") << 200 << QByteArray(R"({"social_reason":"S"})") << true;
        // Same body as the row before, so the status alone makes the difference: 201 is refused
        // although it is a success code.
        QTest::newRow("created") << 201 << QByteArray(R"({"social_reason":"S"})") << false;
        QTest::newRow("list") << 200 << QByteArray("[]") << false;
        QTest::newRow("text") << 200 << QByteArray("ok") << false;
    }
    void readAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, respondida);
        QCOMPARE(EvoWebMensagens::leituraRespondida(status, body), respondida);
        QCOMPARE(EvoWebMensagens::empresa(status, body).has_value(), respondida);
        // The body has no checkbox_verif_bio, and a mode is still expected. Whether there is a
        // value depends on status and shape, not on the key being there.
        QCOMPARE(EvoWebMensagens::modoRegistroRep(status, body).has_value(), respondida);
        // Unanswered rows expect an empty optional from empresa(), which must not be dereferenced.
        if (respondida)
            QCOMPARE(EvoWebMensagens::empresa(status, body)->razaoSocial,
                     std::optional<QString>(QStringLiteral("S")));
    }

    // The employer body: trimmed texts, the document's digits, the default types and 14 blanks
    // for a missing extra number.
    void employerBody_data() {
        QTest::addColumn<PontoEmpresaRep>("empresa");
        QTest::addColumn<QByteArray>("body");
        PontoEmpresaRep cheio;
        cheio.razaoSocial = QStringLiteral(" Sucata Ltda ");
        cheio.local = QStringLiteral("Rua A, 1 ");
        cheio.tipoDocumento = QStringLiteral("cpf");
        // Punctuation is dropped for the body: 123.456.789-01 becomes 12345678901.
        cheio.documento = QStringLiteral("123.456.789-01");
        cheio.tipoExtra = QStringLiteral("cei");
        cheio.numeroExtra = QStringLiteral(" 998 ");
        QTest::newRow("whole")
            << cheio
            << QByteArray(R"({"social_reason":"Sucata Ltda","place":"Rua A, 1","doc_type":"cpf",)"
                          R"("doc_number":"12345678901","extra_type":"cei","extra_number":"998"})");
        // A default-constructed employer writes every key, with cnpj and cno as types. The blanks
        // in extra_number are counted, so keep all 14 when editing the literal.
        QTest::newRow("nothing")
            << PontoEmpresaRep()
            << QByteArray(R"({"social_reason":"","place":"","doc_type":"cnpj",)"
                          R"("doc_number":"","extra_type":"cno","extra_number":"              "})");
    }
    void employerBody() {
        QFETCH(PontoEmpresaRep, empresa);
        QFETCH(QByteArray, body);
        // Compared as bytes, so key order and the lack of spaces between keys are part of the
        // expectation.
        QCOMPARE(EvoWebMensagens::corpoEmpresa(empresa), body);
    }
};

// The .moc include must follow the class, because Q_OBJECT is used in a .cpp and moc's output
// needs the full declaration.
VK_TEST_CLASS(EvoWebMensagensTest)
#include "test_evo_web_mensagens.moc"
