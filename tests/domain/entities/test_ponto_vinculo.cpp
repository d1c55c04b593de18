/*
 * Checks both directions of a PontoVinculo: what is read from a JSON item of the links' listing,
 * and the exact bytes written back to the server. The reading rows run from a full item to an
 * empty one and tell a missing value from an empty one. The writing rows fill the same link twice,
 * with and without an error, and compare the body byte for byte.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_vinculo.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_vinculo_detail {

// Parses to a JSON value first and wraps that value as an object, so the two steps are run one
// after the other.
JsonObject object(const QByteArray& text) {
    return JsonObject(parseJson(text));
}

}  // namespace test_ponto_vinculo_detail

// Reading and writing have separate tables because they don't mirror each other: the device's name
// is read from the listing but never written to the body.
class PontoVinculoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The forms the links' listing has come in: ids as numbers or texts, blanks around texts,
    // members left out or null.
    void readsTheServersLinks_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<std::optional<qint64>>("codigo");
        QTest::addColumn<std::optional<qint64>>("dispositivo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<QString>>("erro");
        QTest::newRow("whole")
            << QByteArray(
                   R"({"id":2,"codigo_funcionario":12,"ponto_dispositivo_id":41,"matricula_ponto":"0012",)"
                   R"("status_sync":"erro","ultimo_erro":"CPF invalido","nome_dispositivo":"Portaria"})")
            << std::optional<qint64>(12) << std::optional<qint64>(41) << "Portaria"
            << "erro" << std::optional<QString>(QStringLiteral("CPF invalido"));
        // Blanks are trimmed from ids and names alike: " 41 " gives the number 41 and " Portaria "
        // gives "Portaria".
        QTest::newRow("ids as texts, blanks trimmed")
            << QByteArray(R"({"codigo_funcionario":"12","ponto_dispositivo_id":" 41 ",)"
                          R"("status_sync":" ok ","nome_dispositivo":" Portaria "})")
            << std::optional<qint64>(12) << std::optional<qint64>(41) << "Portaria"
            << "ok" << std::optional<QString>();
        QTest::newRow("null error is none")
            << QByteArray(R"({"codigo_funcionario":12,"status_sync":"ok","ultimo_erro":null})")
            << std::optional<qint64>(12) << std::optional<qint64>() << ""
            << "ok" << std::optional<QString>();
        // QString() compares equal to an empty text, so what this row checks is that the error is
        // present at all, unlike the null one above.
        QTest::newRow("empty error is kept") << QByteArray(R"({"status_sync":"erro","ultimo_erro":""})")
                                             << std::optional<qint64>() << std::optional<qint64>() << ""
                                             << "erro" << std::optional<QString>(QString());
        // An id that can't be read is none rather than 0, whether it comes as letters or as a
        // list.
        QTest::newRow("unreadable id")
            << QByteArray(R"({"codigo_funcionario":"doze","ponto_dispositivo_id":[1]})")
            << std::optional<qint64>() << std::optional<qint64>() << ""
            << "" << std::optional<QString>();
        QTest::newRow("nothing") << QByteArray("{}") << std::optional<qint64>() << std::optional<qint64>()
                                 << ""
                                 << "" << std::optional<QString>();
    }
    void readsTheServersLinks() {
        QFETCH(QByteArray, item);
        QFETCH(std::optional<qint64>, codigo);
        QFETCH(std::optional<qint64>, dispositivo);
        QFETCH(QString, nome);
        QFETCH(QString, status);
        QFETCH(std::optional<QString>, erro);
        const PontoVinculo v = PontoVinculo::fromJson(test_ponto_vinculo_detail::object(item));
        QCOMPARE(v.codigoFuncionario, codigo);
        QCOMPARE(v.pontoDispositivoId, dispositivo);
        QCOMPARE(v.nomeDispositivo, nome);
        QCOMPARE(v.statusSync, status);
        QCOMPARE(v.ultimoErro, erro);
    }

    // The body the server receives: the keys in the order the panel always wrote them.
    void writesTheLink_data() {
        QTest::addColumn<std::optional<QString>>("erro");
        QTest::addColumn<QByteArray>("body");
        // Without an error the ultimo_erro key is left out altogether, not written as null.
        QTest::newRow("sent") << std::optional<QString>()
                              << QByteArray(R"({"codigo_funcionario":12,"ponto_dispositivo_id":41,)"
                                            R"("matricula_ponto":"52998224725","status_sync":"ok"})");
        QTest::newRow("refused") << std::optional<QString>(QStringLiteral("Usuário recusado"))
                                 << QByteArray(R"({"codigo_funcionario":12,"ponto_dispositivo_id":41,)"
                                               R"("matricula_ponto":"52998224725","status_sync":"ok",)"
                                               R"("ultimo_erro":"Usuário recusado"})");
    }
    void writesTheLink() {
        QFETCH(std::optional<QString>, erro);
        QFETCH(QByteArray, body);
        PontoVinculo v;
        v.id = 2;  // the server's own: never sent back
        v.codigoFuncionario = 12;
        v.pontoDispositivoId = 41;
        // Held as text, so it is written between quotes and leading zeros, as in the "0012" of the
        // listing, aren't lost.
        v.matriculaPonto = QStringLiteral("52998224725");
        v.statusSync = QStringLiteral("ok");
        v.ultimoErro = erro;
        // Filled on purpose: the expected bodies have no such key, so the comparison fails if the
        // name is ever written.
        v.nomeDispositivo = QStringLiteral("Portaria");
        // A comparison of bytes also fixes the key order, the lack of spaces and the ids written
        // as whole numbers.
        QCOMPARE(v.toJson().toBytes(), body);
    }
};

VK_TEST_CLASS(PontoVinculoTest)
#include "test_ponto_vinculo.moc"
