#include "core/json/json_object.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using namespace vk;

namespace ponto_registro_metadados_test_detail {

JsonObject obj(const QByteArray& json) {
    return JsonObject::parse(json);
}

// A punch of `cpf` at `dataHora`, active unless `status` says otherwise.
JsonObject batida(int id, const QString& cpf, const QString& dataHora, const QString& status = {}) {
    QByteArray json = "{\"id\":" + QByteArray::number(id) + ",\"data_hora\":\"" + dataHora.toUtf8() + "\"";
    if (!cpf.isEmpty()) json += ",\"cpf_ponto\":\"" + cpf.toUtf8() + "\"";
    if (!status.isEmpty()) json += ",\"status\":\"" + status.toUtf8() + "\"";
    return obj(json + "}");
}

}  // namespace ponto_registro_metadados_test_detail

namespace prm_t = ponto_registro_metadados_test_detail;

class PontoRegistroMetadadosTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // A zone away from UTC, so that zoned punch times must be converted to be grouped by day.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void zonedTimesAreComparedInLocalTime() {
        // 02:00:30 UTC on the 5th is 23:00:30 on the 4th here: 40 s after the local 22:59:50.
        const QList<JsonObject> registros{prm_t::batida(1, "111", "2024-03-04 22:59:50"),
                                          prm_t::batida(2, "111", "2024-03-05T02:00:30Z"),
                                          prm_t::batida(3, "111", "2024-03-05T00:00:30")};
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        QVERIFY(mapa.value(2).duplicata);
        QCOMPARE(mapa.value(2).duplicataBaseFmt(), std::optional<QString>("22:59"));
        QVERIFY(!mapa.value(3).duplicata);
    }

    void statusReaders_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<bool>("confirmada");
        QTest::addColumn<bool>("pendente");
        QTest::newRow("no status") << QByteArray("{\"id\":1}") << true << false << false;
        QTest::newRow("lower case with blanks")
            << QByteArray("{\"status\":\"  invalidado \"}") << false << false << true;
        QTest::newRow("unknown status") << QByteArray("{\"status\":\"CANCELADO\"}") << true << false << false;
        QTest::newRow("status as number") << QByteArray("{\"status\":3}") << true << false << false;
        QTest::newRow("confirmed by boolean")
            << QByteArray("{\"status\":\"INVALIDADO\",\"justificativa_confirmada\":true}") << false << true
            << false;
        QTest::newRow("confirmed by text in capitals")
            << QByteArray("{\"status\":\"INVALIDADO\",\"justificativaConfirmada\":\"TRUE\"}") << false << true
            << false;
        QTest::newRow("number one does not confirm")
            << QByteArray("{\"status\":\"INVALIDADO\",\"justificativa_confirmada\":1}") << false << false
            << true;
        QTest::newRow("sim does not confirm")
            << QByteArray("{\"status\":\"INVALIDADO\",\"justificativa_confirmada\":\"sim\"}") << false
            << false << true;
        QTest::newRow("active is never pending")
            << QByteArray("{\"status\":\"ATIVO\",\"justificativa_confirmada\":false}") << true << false
            << false;
    }
    void statusReaders() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ativo);
        QFETCH(bool, confirmada);
        QFETCH(bool, pendente);
        const JsonObject r = prm_t::obj(json);
        QCOMPARE(PontoRegistroStatusHelper::isAtivo(r), ativo);
        QCOMPARE(PontoRegistroStatusHelper::isInvalidado(r), !ativo);
        QCOMPARE(PontoRegistroStatus::fromRegistro(r).id(), ativo ? QString("ATIVO") : QString("INVALIDADO"));
        QCOMPARE(PontoRegistroStatusHelper::justificativaConfirmada(r), confirmada);
        QCOMPARE(PontoRegistroStatusHelper::pendenteConfirmacaoRh(r), pendente);
    }

    void textReadersPreferSnakeCaseAndDropBlanks() {
        const JsonObject r = prm_t::obj(
            "{\"motivo_invalidacao\":\"  batida em dobro \",\"motivoInvalidacao\":\"outro\","
            "\"usuarioInvalidacaoLogin\":\"ana\",\"usuario_confirmacao_login\":\"   \"}");
        QCOMPARE(PontoRegistroStatusHelper::motivoInvalidacao(r), std::optional<QString>("batida em dobro"));
        QCOMPARE(PontoRegistroStatusHelper::usuarioInvalidacaoLogin(r), std::optional<QString>("ana"));
        QCOMPARE(PontoRegistroStatusHelper::usuarioConfirmacaoLogin(r), std::nullopt);
        QCOMPARE(PontoRegistroStatusHelper::motivoInvalidacao(prm_t::obj("{\"motivo_invalidacao\":[1]}")),
                 std::nullopt);
    }

    void categories_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("lower case with blanks")
            << QByteArray("{\"categoria_invalidacao\":\" batida_incorreta \"}")
            << QString("Batida incorreta");
        QTest::newRow("camel case only")
            << QByteArray("{\"categoriaInvalidacao\":\"ERRO_IMPORTACAO\"}") << QString("Erro de importação");
        QTest::newRow("unknown id") << QByteArray("{\"categoria_invalidacao\":\"QUEBRADO\"}") << QString();
        QTest::newRow("blank") << QByteArray("{\"categoria_invalidacao\":\"  \"}") << QString();
        QTest::newRow("absent") << QByteArray("{}") << QString();
    }
    void categories() {
        QFETCH(QByteArray, json);
        QFETCH(QString, rotulo);
        const std::optional<QString> got =
            PontoRegistroStatusHelper::categoriaInvalidacaoRotulo(prm_t::obj(json));
        QCOMPARE(got.value_or(QString()), rotulo);
        QCOMPARE(got.has_value(), !rotulo.isEmpty());
    }

    void categoryOrderAndLookup() {
        QStringList rotulos;
        for (const PontoCategoriaInvalidacao c : PontoCategoriaInvalidacao::values()) {
            rotulos.append(c.rotulo());
            QCOMPARE(PontoCategoriaInvalidacao::fromId(c.id().toLower()), std::optional(c));
        }
        QCOMPARE(rotulos,
                 QStringList({"Duplicata", "Batida incorreta", "Teste", "Erro de importação", "Outro"}));
        QCOMPARE(PontoCategoriaInvalidacao::fromId(QString()), std::nullopt);
    }

    void dayConsistencyWarning_data() {
        QTest::addColumn<int>("alvo");
        QTest::addColumn<int>("outrosAtivos");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("only punch of the day") << 1 << 0 << QString("O dia ficará sem batidas válidas.");
        QTest::newRow("one of four") << 1 << 3
                                     << QString("O dia ficará com 3 batida(s) válida(s) (quantidade ímpar).");
        QTest::newRow("one of three") << 1 << 2 << QString();
        QTest::newRow("id not in the list") << 99 << 2 << QString();
    }
    void dayConsistencyWarning() {
        QFETCH(int, alvo);
        QFETCH(int, outrosAtivos);
        QFETCH(QString, aviso);
        // Punch 1 and the other active ones are of different people on 2024-03-05; punches of
        // other days, invalidated ones and undated ones never count.
        QList<JsonObject> registros{prm_t::batida(1, "111", "2024-03-05 08:00:00")};
        for (int i = 0; i < outrosAtivos; ++i)
            registros.append(prm_t::batida(10 + i, QString::number(200 + i),
                                           "2024-03-05T1" + QString::number(i) + ":00:00"));
        registros.append(prm_t::batida(50, "111", "2024-03-05 12:00:00", "INVALIDADO"));
        registros.append(prm_t::batida(51, "111", "2024-03-06 00:00:30"));
        registros.append(prm_t::obj("{\"id\":52,\"data_hora\":\"ontem\"}"));
        const std::optional<QString> got = PontoRegistroStatusHelper::avisoConsistenciaDia(alvo, registros);
        QCOMPARE(got.value_or(QString()), aviso);
    }

    void dayConsistencyReadsTheDayAsWritten() {
        // 23:30 UTC is still the 5th as written, whatever the local zone.
        const QList<JsonObject> registros{prm_t::batida(1, "111", "2024-03-05T23:30:00Z"),
                                          prm_t::batida(2, "111", "2024-03-05T08:00:00")};
        QCOMPARE(PontoRegistroStatusHelper::avisoConsistenciaDia(1, registros),
                 std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
        // A punch whose id does not parse counts as another punch.
        const QList<JsonObject> comSemId{prm_t::batida(1, "111", "2024-03-05 08:00"),
                                         prm_t::obj("{\"id\":\"12a\",\"data_hora\":\"2024-03-05 09:00\"}")};
        QCOMPARE(PontoRegistroStatusHelper::avisoConsistenciaDia(1, comSemId),
                 std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
    }

    void duplicates_data() {
        QTest::addColumn<QStringList>("horas");  // one person's punches, ids 1.., in list order
        QTest::addColumn<QStringList>("bases");  // per punch: "HH:mm" of its base, or "" when not a duplicate
        QTest::newRow("120 seconds apart")
            << QStringList{"2024-03-05 07:58:10", "2024-03-05 08:00:10"} << QStringList{"", "07:58"};
        QTest::newRow("121 seconds apart")
            << QStringList{"2024-03-05 07:58:10", "2024-03-05 08:00:11"} << QStringList{"", ""};
        QTest::newRow("same minute") << QStringList{"2024-03-05 08:00:00", "2024-03-05 08:00:59"}
                                     << QStringList{"", "08:00"};
        QTest::newRow("run points to each predecessor")
            << QStringList{"2024-03-05 08:03:00", "2024-03-05 08:00:00", "2024-03-05 08:01:30"}
            << QStringList{"08:01", "", "08:00"};
        QTest::newRow("across midnight")
            << QStringList{"2024-03-05 23:59:30", "2024-03-06 00:00:30"} << QStringList{"", ""};
        QTest::newRow("far apart") << QStringList{"2024-03-05 08:00:00", "2024-03-05 12:00:00"}
                                   << QStringList{"", ""};
    }
    void duplicates() {
        QFETCH(QStringList, horas);
        QFETCH(QStringList, bases);
        QList<JsonObject> registros;
        for (int i = 0; i < horas.size(); ++i)
            registros.append(prm_t::batida(i + 1, "52998224725", horas.at(i)));
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        QCOMPARE(mapa.size(), horas.size());
        for (int i = 0; i < bases.size(); ++i) {
            const PontoRegistroMetadados m = mapa.value(i + 1);
            QCOMPARE(m.duplicata, !bases.at(i).isEmpty());
            QCOMPARE(m.duplicataBaseFmt().value_or(QString()), bases.at(i));
        }
    }

    void groupsByPersonAndKeepsModes() {
        const QList<JsonObject> registros{
            prm_t::batida(1, "11111111111", "2024-03-05 08:00:00"),
            prm_t::batida(2, "22222222222", "2024-03-05 08:00:30"),
            // Nobody named: these two share the empty reference and are compared.
            prm_t::obj("{\"id\":3,\"data_hora\":\"2024-03-05 09:00:00\"}"),
            prm_t::obj("{\"id\":\"4\",\"data_hora\":\"2024-03-05 09:01:00\",\"modo_identificacao\":\"BIO\"}"),
            // No number, no metadata; no date, metadata without a mark.
            prm_t::obj("{\"id\":\"12a\",\"data_hora\":\"2024-03-05 09:01:10\"}"),
            prm_t::obj("{\"id\":5,\"inserido_manualmente\":true}"),
            prm_t::obj("{\"data_hora\":\"2024-03-05 09:01:20\"}"),
        };
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        QCOMPARE(mapa.size(), 5);
        QVERIFY(!mapa.value(1).duplicata);
        QVERIFY(!mapa.value(2).duplicata);
        QVERIFY(!mapa.value(3).duplicata);
        QVERIFY(mapa.value(4).duplicata);
        QCOMPARE(mapa.value(4).duplicataBaseFmt(), std::optional<QString>("09:00"));
        QCOMPARE(mapa.value(4).modo,
                 std::optional<PontoModoIdentificacao>(PontoModoIdentificacao::biometria));
        QVERIFY(mapa.contains(5));
        QVERIFY(!mapa.value(5).duplicata);
        QCOMPARE(mapa.value(5).modo, std::optional<PontoModoIdentificacao>(PontoModoIdentificacao::manual));
        QCOMPARE(mapa.value(5).duplicataBaseFmt(), std::nullopt);
    }

  private:
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(PontoRegistroMetadadosTest)
#include "test_ponto_registro_metadados.moc"
