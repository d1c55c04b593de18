/*
 * Checks how the way a person identified at the clock is worked out, first from a bare code with
 * fromRep and then from a whole punch with fromRegistro. For a punch, signs that it was entered by
 * hand come first, then its mode, then its record type. A code that says nothing gives no mode
 * rather than a guess. The last tests cover the details kept with a manual punch and the labels of
 * the modes.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_modo_identificacao.h"
#include "domain/entities/ponto_registro.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_modo_identificacao_detail {

// The text is read up to its first zero byte, so callers pass plain C strings; punchModes hands
// over constData() for that reason.
JsonObject punch(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// The text for no mode is in angle brackets, so it cannot be mistaken for the id of one of the
// modes.
QString idOf(const std::optional<PontoModoIdentificacao>& mode) {
    return mode ? mode->id() : QStringLiteral("<none>");
}

}  // namespace test_ponto_modo_identificacao_detail

// The rows of both tables compare ids, which are texts such as facial or senha, so a failure shows
// the mode by name.
class PontoModoIdentificacaoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void clockCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mode");
        QTest::newRow("03") << "03"
                            << "facial";
        // The leading zero decides: "03" is facial, but "3" alone gives no mode, because it may be
        // the type of the record.
        QTest::newRow("bare 3 is the record type") << "3"
                                                   << "<none>";
        // Blanks around the code are dropped before it is matched.
        QTest::newRow("teclado, any case") << " teclado "
                                           << "senha";
        QTest::newRow("0") << "0"
                           << "senha";
        QTest::newRow("01") << "01"
                            << "biometria";
        QTest::newRow("rfid") << "rfid"
                              << "cartao";
        QTest::newRow("P") << "p"
                           << "cartao";
        QTest::newRow("face") << "Face"
                              << "facial";
        QTest::newRow("4") << "4"
                           << "matricula";
        QTest::newRow("manual") << "MANUAL"
                                << "manual";
        // An unknown code gives none, which lets fromRegistro go on to the record type.
        QTest::newRow("unknown") << "9"
                                 << "<none>";
        QTest::newRow("blank") << "  "
                               << "<none>";
    }
    void clockCodes() {
        QFETCH(QString, code);
        QFETCH(QString, mode);
        QCOMPARE(test_ponto_modo_identificacao_detail::idOf(PontoModoIdentificacao::fromRep(code)), mode);
    }

    void punchModes_data() {
        QTest::addColumn<QByteArray>("punch");
        QTest::addColumn<QString>("mode");
        // The mode "03" alone would give facial, but the origin is looked at first, with its
        // blanks dropped.
        QTest::newRow("origem manual wins")
            << QByteArray(R"({"origem":" manual ","modo_identificacao":"03"})") << "manual";
        // The flag wins over a mode that would otherwise be read as a fingerprint.
        QTest::newRow("included by hand")
            << QByteArray(R"({"inserido_manualmente":true,"modo_identificacao":"1"})") << "manual";
        QTest::newRow("included by hand as text")
            << QByteArray(R"({"inseridoManualmente":"TRUE"})") << "manual";
        // The flag is taken as true or as the text "TRUE", not as the number 1, so this punch has
        // nothing that tells its mode.
        QTest::newRow("included flag as a number is not")
            << QByteArray(R"({"inserido_manualmente":1})") << "<none>";
        QTest::newRow("mode says manual") << QByteArray(R"({"modoIdentificacao":" Manual "})") << "manual";
        // The mode is known, so the record type "1" is not consulted.
        QTest::newRow("mode code") << QByteArray(R"({"modo_identificacao":"03","tipo_registro":"1"})")
                                   << "facial";
        // A number is read as its text: 1 becomes "1", which is biometria like "01".
        QTest::newRow("mode as a number") << QByteArray(R"({"modo_identificacao":1})") << "biometria";
        // The mode "9" gives nothing, so the record type is tried next, and "B" with its blanks
        // dropped gives biometria.
        QTest::newRow("unknown mode, record type tells")
            << QByteArray(R"({"modo_identificacao":"9","tipoRegistro":" B "})") << "biometria";
        // The bare "3" is refused here as well; otherwise a punch would count as facial just for
        // its record type.
        QTest::newRow("afd record type") << QByteArray(R"({"tipo_registro":"3"})") << "<none>";
        QTest::newRow("marcacao") << QByteArray(R"({"tipo_registro":"marcacao"})") << "<none>";
        QTest::newRow("nothing") << QByteArray("{}") << "<none>";
    }
    void punchModes() {
        // The punch is first read into a PontoRegistro, so these rows also cover the spellings and
        // the trimming of that reading, not just the choice of the mode.
        QFETCH(QByteArray, punch);
        QFETCH(QString, mode);
        QCOMPARE(
            test_ponto_modo_identificacao_detail::idOf(PontoModoIdentificacao::fromRegistro(
                PontoRegistro::fromJson(test_ponto_modo_identificacao_detail::punch(punch.constData())))),
            mode);
    }

    // Texts are trimmed, and the snake case login "ana" wins over the camel case "x".
    void manualDetails() {
        const PontoRegistro p = PontoRegistro::fromJson(test_ponto_modo_identificacao_detail::punch(
            R"({"motivoManual":"  esqueceu o cracha ","usuario_inclusao_login":" ana ","usuarioInclusaoLogin":"x"})"));
        QCOMPARE(p.motivoManual, std::optional(QStringLiteral("esqueceu o cracha")));
        QCOMPARE(p.usuarioInclusaoLogin, std::optional(QStringLiteral("ana")));
        // A reason made of blanks and a login that is missing both come out as none, so callers
        // need not tell the two apart.
        const PontoRegistro blank =
            PontoRegistro::fromJson(test_ponto_modo_identificacao_detail::punch(R"({"motivo_manual":"  "})"));
        QCOMPARE(blank.motivoManual, std::nullopt);
        QCOMPARE(blank.usuarioInclusaoLogin, std::nullopt);
    }

    void labels() {
        QStringList rotulos;
        // The labels follow the order of values(), so this fixes the order of the modes as well as
        // their texts; adding a mode means adding its label here.
        for (const PontoModoIdentificacao m : PontoModoIdentificacao::values()) rotulos << m.rotulo();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rotulos, (QStringList{"Senha", "Biometria", "Cartao", "Facial", "Matricula", "Manual"}));
    }
};

VK_TEST_CLASS(PontoModoIdentificacaoTest)
#include "test_ponto_modo_identificacao.moc"
