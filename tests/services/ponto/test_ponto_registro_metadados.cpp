/*
 * Checks what is derived from a list of punches: the duplicate marks and identification modes, the
 * status and category readers, and the warning about the day a punch is invalidated on. Most tests
 * compare with values written in the rows; the batch ones compare with slower code, either the
 * single reading of a time or mapaDeReferencia for a whole list. Local time matters throughout, so
 * initTestCase sets TZ for the process, ZonaDoTeste replaces it within one test, and
 * cleanupTestCase puts the first value back.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_data_hora.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <ctime>

using namespace vk;

namespace ponto_registro_metadados_test_detail {

JsonObject obj(const QByteArray& json) {
    return JsonObject::parse(json);
}

// A punch of `cpf` at `dataHora`, active unless `status` says otherwise.
PontoRegistro batida(int id, const QString& cpf, const QString& dataHora, const QString& status = {}) {
    // The texts are joined in without escaping, so they must hold no quotes or backslashes. An
    // empty cpf or status leaves its key out, which makes the field absent rather than blank.
    QByteArray json = "{\"id\":" + QByteArray::number(id) + ",\"data_hora\":\"" + dataHora.toUtf8() + "\"";
    if (!cpf.isEmpty()) json += ",\"cpf_ponto\":\"" + cpf.toUtf8() + "\"";
    if (!status.isEmpty()) json += ",\"status\":\"" + status.toUtf8() + "\"";
    return PontoRegistro::fromJson(obj(json + "}"));
}

// For punches whose exact keys or value types matter, such as an id given as text or a camel case
// key.
PontoRegistro reg(const QByteArray& json) {
    return PontoRegistro::fromJson(obj(json));
}

// The punch metadata as the service first worked them out, one reading of each punch on its
// own (never the list's batch reading) and text keys per person and day, kept to check the batch
// reading against. Only for lists
// where no id is marked by two different groups (that one's answer followed the hash order).
QHash<qint64, PontoRegistroMetadados> mapaDeReferencia(const QList<JsonObject>& registros) {
    // A dated punch within its group. The micros give the order and the gap, while dataHora gives
    // the clock minute and becomes the base of the next punch's mark.
    struct Ref {
        qint64 id;
        QDateTime dataHora;
        qint64 micros;
    };
    QHash<qint64, PontoRegistroMetadados> mapa;
    QHash<QString, QList<Ref>> grupos;
    for (const JsonObject& punch : registros) {
        const PontoRegistro r = PontoRegistro::fromJson(punch);
        const std::optional<qint64> id = r.id;
        // A punch without a readable id gets no entry and joins no group either, so it cannot
        // serve as the base of another one.
        if (!id) continue;
        PontoRegistroMetadados meta;
        meta.modo = PontoModoIdentificacao::fromRegistro(r);
        // For a repeated id the last punch in the list sets the mode. The marks are set only in
        // the second pass, so this insert cannot wipe one out.
        mapa.insert(*id, meta);
        // Reads the time from the JSON value itself, so that the expected result does not rest on
        // the time already stored in the PontoRegistro.
        const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(punch.variant("data_hora"));
        // An undated punch keeps the entry made above, with its mode and no mark.
        if (!quando) continue;
        // The day is part of the key, such as the person's reference followed by "|2024-03-05".
        // Punches at 23:59:30 and 00:00:30 therefore land in different groups and are not
        // compared, though only 60 s apart.
        grupos[refRegistro(r) + QLatin1Char('|') + quando->date().toString(QStringLiteral("yyyy-MM-dd"))]
            .append({*id, *quando, quando->toMSecsSinceEpoch() * 1000});
    }
    for (auto it = grupos.begin(); it != grupos.end(); ++it) {
        QList<Ref>& grupo = it.value();
        // The sort must be stable: of two punches at the same instant, the one later in the list
        // is the one marked.
        std::stable_sort(grupo.begin(), grupo.end(),
                         [](const Ref& a, const Ref& b) { return a.micros < b.micros; });
        for (qsizetype i = 1; i < grupo.size(); ++i) {
            // The neighbour counts whether or not it is itself a duplicate, so a run of close
            // punches is chained: 08:00:00, 08:01:30 and 08:03:00 mark the last two, although the
            // third comes 180 s after the first.
            const Ref& anterior = grupo.at(i - 1);
            const Ref& atual = grupo.at(i);
            const qint64 gap = atual.micros - anterior.micros;
            // The window does not cover this case by itself: when an hour repeats as clocks go
            // back, two neighbours can both read 01:59 and be an hour apart.
            const bool mesmoMinuto = atual.dataHora.date() == anterior.dataHora.date() &&
                                     atual.dataHora.time().hour() == anterior.dataHora.time().hour() &&
                                     atual.dataHora.time().minute() == anterior.dataHora.time().minute();
            if (!mesmoMinuto && !(gap >= 0 && gap <= PontoRegistroMetadadosService::kJanelaDuplicataMicros))
                continue;
            // The entry exists, since each id in a group was inserted in the first pass, and its
            // mode stays as it is. With a repeated id the last marked punch of the group leaves
            // its base here.
            PontoRegistroMetadados& meta = mapa[atual.id];
            meta.duplicata = true;
            meta.duplicataBase = anterior.dataHora;
        }
    }
    return mapa;
}

// A moment with everything that tells two apart: the instant, the zone kind and the fields.
QString retrato(const std::optional<QDateTime>& at) {
    if (!at) return QStringLiteral("none");
    // QDateTime's == compares instants, so a UTC time and a local one can be equal; the text and
    // timeSpec tell them apart. An invalid value shows -1 in place of its epoch time.
    return at->toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(at->timeSpec()) +
           QLatin1Char(' ') + QString::number(at->isValid() ? at->toMSecsSinceEpoch() : -1);
}

// Sets TZ for one test and puts the zone the class runs in back.
class ZonaDoTeste {
  public:
    // The old value is read before TZ is overwritten. The tzset call makes the C library take up
    // the new zone, which setting the variable alone need not do.
    explicit ZonaDoTeste(const char* zone) : m_saved(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs also when a failed check returns early, so the next test is back in the class's zone.
    // It counts on TZ having been set beforehand, which initTestCase does.
    ~ZonaDoTeste() {
        qputenv("TZ", m_saved);
        tzset();
    }
    // A copy would restore the zone a second time, and possibly while the test still needs the
    // pinned one.
    ZonaDoTeste(const ZonaDoTeste&) = delete;
    ZonaDoTeste& operator=(const ZonaDoTeste&) = delete;

  private:
    QByteArray m_saved;
};

// The batch reader gives what the single reading gives, with its epoch time.
void compararLeitura(PontoDataHoraLeitor& leitor, const QVariant& value) {
    // The single reading is the yardstick: a value it rejects must be rejected by the batch reader
    // too. A failed QCOMPARE returns only from this helper, so a caller with a long loop has to
    // ask whether the test has failed.
    const std::optional<QDateTime> single = PontoDataHora::parseRegistro(value);
    const std::optional<PontoDataHoraLeitor::Leitura> batch = leitor.lerRegistro(value);
    // Once this holds and single has a value, batch has one as well, which makes the dereferences
    // below valid.
    QCOMPARE(batch.has_value(), single.has_value());
    if (!single) return;
    QCOMPARE(retrato(batch->dataHora), retrato(single));
    QCOMPARE(batch->dataHora, *single);
    // The epoch time is a field of its own in the batch reading, so it could disagree with
    // dataHora and is checked apart from it.
    QCOMPARE(batch->epochMs, single->toMSecsSinceEpoch());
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

    // A TZ that was unset at the start is removed again, since setting it to an empty text would
    // not be the same environment.
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void zonedTimesAreComparedInLocalTime() {
        // 02:00:30 UTC on the 5th is 23:00:30 on the 4th here: 40 s after the local 22:59:50.
        const QList<PontoRegistro> registros{prm_t::batida(1, "111", "2024-03-04 22:59:50"),
                                             prm_t::batida(2, "111", "2024-03-05T02:00:30Z"),
                                             prm_t::batida(3, "111", "2024-03-05T00:00:30")};
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        // Grouped by its UTC date, punch 2 would fall on the 5th, away from punch 1, and lose this
        // mark. Punch 3 is on the 5th in local time, an hour after punch 2.
        QVERIFY(mapa.value(2).duplicata);
        QCOMPARE(mapa.value(2).duplicataBaseFmt(), std::optional<QString>("22:59"));
        QVERIFY(!mapa.value(3).duplicata);
    }

    // A punch is inactive only when its status reads INVALIDADO, whatever the case and the blanks
    // around it. It is pending while it is inactive and not yet confirmed.
    void statusReaders_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<bool>("confirmada");
        QTest::addColumn<bool>("pendente");
        QTest::newRow("no status") << QByteArray("{\"id\":1}") << true << false << false;
        QTest::newRow("lower case with blanks")
            << QByteArray("{\"status\":\"  invalidado \"}") << false << false << true;
        // A status that is unknown or not text leaves the punch active, as a missing one does.
        QTest::newRow("unknown status") << QByteArray("{\"status\":\"CANCELADO\"}") << true << false << false;
        QTest::newRow("status as number") << QByteArray("{\"status\":3}") << true << false << false;
        // Confirmation takes the boolean true or the text "true" in any case, under the snake case
        // or the camel case key; the next rows show that the number 1 and "sim" are not enough.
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
        // There is nothing to confirm on an active punch, so a confirmation of false does not make
        // it pending.
        QTest::newRow("active is never pending")
            << QByteArray("{\"status\":\"ATIVO\",\"justificativa_confirmada\":false}") << true << false
            << false;
    }
    void statusReaders() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ativo);
        QFETCH(bool, confirmada);
        QFETCH(bool, pendente);
        const PontoRegistro r = prm_t::reg(json);
        QCOMPARE(r.ativo, ativo);
        QCOMPARE(r.justificativaConfirmada, confirmada);
        QCOMPARE(r.pendenteConfirmacaoRh(), pendente);
    }

    void textReadersPreferSnakeCaseAndDropBlanks() {
        const PontoRegistro r = prm_t::reg(
            "{\"motivo_invalidacao\":\"  batida em dobro \",\"motivoInvalidacao\":\"outro\","
            "\"usuarioInvalidacaoLogin\":\"ana\",\"usuario_confirmacao_login\":\"   \"}");
        // Both keys are present here and the snake case one wins, with its outer blanks removed.
        QCOMPARE(r.motivoInvalidacao, std::optional<QString>("batida em dobro"));
        // Only the camel case key is given, so it is used.
        QCOMPARE(r.usuarioInvalidacaoLogin, std::optional<QString>("ana"));
        // A text of blanks counts as absent, as does a value that is not text, such as the array
        // below.
        QCOMPARE(r.usuarioConfirmacaoLogin, std::nullopt);
        QCOMPARE(prm_t::reg("{\"motivo_invalidacao\":[1]}").motivoInvalidacao, std::nullopt);
    }

    // An empty rotulo stands for no category at all, which is what an unknown, blank or missing id
    // must give.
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
        const std::optional<PontoCategoriaInvalidacao> categoria = prm_t::reg(json).categoriaInvalidacao;
        const std::optional<QString> got =
            categoria ? std::optional<QString>(categoria->rotulo()) : std::nullopt;
        QCOMPARE(got.value_or(QString()), rotulo);
        // The comparison above takes a category with an empty label for no category; this one
        // tells them apart.
        QCOMPARE(got.has_value(), !rotulo.isEmpty());
    }

    // Fixes the order in which values() gives the categories. Each id must also lead back to its
    // category when written in lower case, and an empty id to none.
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

    // The warning speaks of the day as it would be once punch alvo is invalidated. It counts the
    // active punches left to the same person: none or an odd number gives a text, an even number
    // gives nothing.
    void dayConsistencyWarning_data() {
        QTest::addColumn<int>("alvo");
        QTest::addColumn<int>("outrosAtivos");
        QTest::addColumn<int>("deOutraPessoa");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("only punch of the day") << 1 << 0 << 0 << QString("O dia ficará sem batidas válidas.");
        // Of four punches three would be left, an odd number; in the next row two of three are
        // left and no warning is due.
        QTest::newRow("one of four") << 1 << 3 << 0
                                     << QString("O dia ficará com 3 batida(s) válida(s) (quantidade ímpar).");
        QTest::newRow("one of three") << 1 << 2 << 0 << QString();
        // The three active punches all stay here, an odd number, and still there is no warning: a
        // target that is not in the list gives none.
        QTest::newRow("id not in the list") << 99 << 2 << 0 << QString();
        // Another employee's punches of the same day never count for this one's.
        QTest::newRow("one of four, beside another's four")
            << 1 << 3 << 4 << QString("O dia ficará com 3 batida(s) válida(s) (quantidade ímpar).");
        // Counting the other person's three punches would change the text from no valid punches to
        // three.
        QTest::newRow("the only one, beside another's three")
            << 1 << 0 << 3 << QString("O dia ficará sem batidas válidas.");
        QTest::newRow("one of two, beside another's one")
            << 1 << 1 << 1 << QString("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar).");
    }
    void dayConsistencyWarning() {
        QFETCH(int, alvo);
        QFETCH(int, outrosAtivos);
        QFETCH(int, deOutraPessoa);
        QFETCH(QString, aviso);
        // Punch 1 and the other active ones are of one person (registration 111, once spelt with
        // leading zeros) on 2024-03-05, beside another person's punches of that day; punches of
        // other days, invalidated ones and undated ones never count.
        QList<PontoRegistro> registros{prm_t::batida(1, "111", "2024-03-05 08:00:00")};
        // The loop number becomes the second digit of the hour, 10:00, 11:00 and so on, so a row
        // can ask for at most ten punches. The loop below has the same limit.
        for (int i = 0; i < outrosAtivos; ++i)
            registros.append(prm_t::batida(10 + i, i == 0 ? QStringLiteral("000111") : QStringLiteral("111"),
                                           "2024-03-05T1" + QString::number(i) + ":00:00"));
        for (int i = 0; i < deOutraPessoa; ++i)
            registros.append(
                prm_t::batida(30 + i, QStringLiteral("222"), "2024-03-05T1" + QString::number(i) + ":30:00"));
        // These three stand in each row's list. If one of them were counted, the number left would
        // change between odd and even and the row would fail.
        registros.append(prm_t::batida(50, "111", "2024-03-05 12:00:00", "INVALIDADO"));
        registros.append(prm_t::batida(51, "111", "2024-03-06 00:00:30"));
        registros.append(prm_t::reg("{\"id\":52,\"data_hora\":\"ontem\"}"));
        // The rule for who is the same person is passed in as a function, so the spelling 000111
        // is matched by mesmoColaboradorRegistros and not by comparing texts here.
        const std::optional<QString> got =
            PontoRegistroStatusHelper::avisoConsistenciaDia(alvo, registros, mesmoColaboradorRegistros);
        QCOMPARE(got.value_or(QString()), aviso);
    }

    void dayConsistencyReadsTheDayAsWritten() {
        // 23:30 UTC is still the 5th as written, whatever the local zone.
        const QList<PontoRegistro> registros{prm_t::batida(1, "111", "2024-03-05T23:30:00Z"),
                                             prm_t::batida(2, "111", "2024-03-05T08:00:00")};
        // With punch 1 taken away, the one at 08:00 is left alone on the 5th, which is an odd
        // count.
        QCOMPARE(PontoRegistroStatusHelper::avisoConsistenciaDia(1, registros, mesmoColaboradorRegistros),
                 std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
        // A punch whose id does not parse counts as another punch.
        const QList<PontoRegistro> comSemId{
            prm_t::batida(1, "111", "2024-03-05 08:00"),
            prm_t::reg("{\"id\":\"12a\",\"matricula_ponto\":\"111\",\"data_hora\":\"2024-03-05 09:00\"}")};
        // The id "12a" cannot be the target, so its punch stays and is the one counted. It carries
        // 111 as matricula_ponto and punch 1 carries it as cpf_ponto, and they still count as one
        // person.
        QCOMPARE(PontoRegistroStatusHelper::avisoConsistenciaDia(1, comSemId, mesmoColaboradorRegistros),
                 std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
    }

    void duplicates_data() {
        QTest::addColumn<QStringList>("horas");  // one person's punches, ids 1.., in list order
        QTest::addColumn<QStringList>("bases");  // per punch: "HH:mm" of its base, or "" when not a duplicate
        // The window includes its end: 120 s is still a duplicate, while 121 s in the next row is
        // not.
        QTest::newRow("120 seconds apart")
            << QStringList{"2024-03-05 07:58:10", "2024-03-05 08:00:10"} << QStringList{"", "07:58"};
        QTest::newRow("121 seconds apart")
            << QStringList{"2024-03-05 07:58:10", "2024-03-05 08:00:11"} << QStringList{"", ""};
        QTest::newRow("same minute") << QStringList{"2024-03-05 08:00:00", "2024-03-05 08:00:59"}
                                     << QStringList{"", "08:00"};
        // The list is out of order on purpose. Sorted, the punches are 90 s apart, so the one at
        // 08:03:00 points to 08:01 and not to the first of the run.
        QTest::newRow("run points to each predecessor")
            << QStringList{"2024-03-05 08:03:00", "2024-03-05 08:00:00", "2024-03-05 08:01:30"}
            << QStringList{"08:01", "", "08:00"};
        // Only 60 s lie between these, but they are on different days and so are not compared.
        QTest::newRow("across midnight")
            << QStringList{"2024-03-05 23:59:30", "2024-03-06 00:00:30"} << QStringList{"", ""};
        QTest::newRow("far apart") << QStringList{"2024-03-05 08:00:00", "2024-03-05 12:00:00"}
                                   << QStringList{"", ""};
    }
    void duplicates() {
        QFETCH(QStringList, horas);
        QFETCH(QStringList, bases);
        QList<PontoRegistro> registros;
        for (int i = 0; i < horas.size(); ++i)
            registros.append(prm_t::batida(i + 1, "52998224725", horas.at(i)));
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        // Each punch has an entry whether marked or not. Without this check a missing entry would
        // pass for an unmarked one, since value() then gives a default.
        QCOMPARE(mapa.size(), horas.size());
        for (int i = 0; i < bases.size(); ++i) {
            const PontoRegistroMetadados m = mapa.value(i + 1);
            QCOMPARE(m.duplicata, !bases.at(i).isEmpty());
            QCOMPARE(m.duplicataBaseFmt().value_or(QString()), bases.at(i));
        }
    }

    void groupsByPersonAndKeepsModes() {
        const QList<PontoRegistro> registros{
            prm_t::batida(1, "11111111111", "2024-03-05 08:00:00"),
            prm_t::batida(2, "22222222222", "2024-03-05 08:00:30"),
            // Nobody named: these two share the empty reference and are compared.
            prm_t::reg("{\"id\":3,\"data_hora\":\"2024-03-05 09:00:00\"}"),
            prm_t::reg("{\"id\":\"4\",\"data_hora\":\"2024-03-05 09:01:00\",\"modo_identificacao\":\"BIO\"}"),
            // No number, no metadata; no date, metadata without a mark.
            prm_t::reg("{\"id\":\"12a\",\"data_hora\":\"2024-03-05 09:01:10\"}"),
            prm_t::reg("{\"id\":5,\"inserido_manualmente\":true}"),
            prm_t::reg("{\"data_hora\":\"2024-03-05 09:01:20\"}"),
        };
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        // Seven punches give five entries: the one with id "12a" and the one with no id are left
        // out, while the text "4" counts as the number 4.
        QCOMPARE(mapa.size(), 5);
        // Punches 1 and 2 are 30 s apart but belong to different people, so neither is marked.
        QVERIFY(!mapa.value(1).duplicata);
        QVERIFY(!mapa.value(2).duplicata);
        QVERIFY(!mapa.value(3).duplicata);
        // One minute after punch 3, and both without a person, so they are in the same group.
        QVERIFY(mapa.value(4).duplicata);
        QCOMPARE(mapa.value(4).duplicataBaseFmt(), std::optional<QString>("09:00"));
        QCOMPARE(mapa.value(4).modo,
                 std::optional<PontoModoIdentificacao>(PontoModoIdentificacao::biometria));
        // Checked first because value(5) would give an unmarked default for a missing entry as
        // well.
        QVERIFY(mapa.contains(5));
        QVERIFY(!mapa.value(5).duplicata);
        QCOMPARE(mapa.value(5).modo, std::optional<PontoModoIdentificacao>(PontoModoIdentificacao::manual));
        QCOMPARE(mapa.value(5).duplicataBaseFmt(), std::nullopt);
    }

    // Every spelling a punch time comes in, odd ones too: read one by one and in a batch.
    void batchReadingOfTimes_data() {
        QTest::addColumn<QVariant>("value");
        // No expected result is given for any of these: a row only demands that both readers
        // agree, be it on a moment or on refusing the text.
        const char* texts[] = {"2024-03-05 08:00:00",
                               "2024-03-05T08:00:00",
                               "  2024-03-05 08:00:00  ",
                               "2024-03-05 08:00",
                               "2024-03-05 08",
                               "2024-03-05",
                               "2024-03-05T08:00:00.5",
                               "2024-03-05T08:00:00,123456",
                               "2024-03-05T08:00:00Z",
                               "2024-03-05T23:30:00Z",
                               "2024-03-05T08:00:00-03:00",
                               "2024-03-05T08:00:00+05:30",
                               "2024-03-05T08:00:00+0100",
                               "2024-03-05 08:00:00 -0300",
                               "20240305T080000",
                               "20240305",
                               "2024-02-30 08:00:00",
                               "2024-13-01 08:00:00",
                               "2024-03-05 24:00:00",
                               "2024-03-05 25:30:00",
                               "2024-03-05 08:61:00",
                               "0024-01-02 08:00:00",
                               "1969-12-31 23:59:59",
                               "1970-01-01 00:00:00",
                               "2099-12-31 23:59:59",
                               "2100-01-01 00:00:00",
                               "+2024-03-05 08:00:00",
                               "202403051 08:00:00",
                               "2024-03-05X08:00:00",
                               "2024-03-05 08:00:00Z extra",
                               "ontem",
                               "",
                               "   "};
        // The row is named after its text; the empty text needs a name of its own.
        for (const char* t : texts) QTest::newRow(t[0] ? t : "empty") << QVariant(QString::fromLatin1(t));
        QTest::newRow("date-time local")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::LocalTime));
        QTest::newRow("date-time utc") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(2, 0, 30), Qt::UTC));
        QTest::newRow("date-time of 1960") << QVariant(QDateTime(QDate(1960, 1, 1), QTime(8, 0)));
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        // A number from JSON may arrive as an integer or as a real, and 20240305 also looks like a
        // compact date, so both types are tried.
        QTest::newRow("integer date") << QVariant(qlonglong(20240305));
        QTest::newRow("real date") << QVariant(20240305.0);
        QTest::newRow("boolean") << QVariant(true);
        // A null is a valid QVariant holding nullptr, unlike the invalid QVariant of the next row.
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("2024-03-05 08:00:00")});
    }
    void batchReadingOfTimes() {
        QFETCH(QVariant, value);
        // A new reader for each row makes the first reading start without any day known from an
        // earlier row.
        PontoDataHoraLeitor leitor;
        prm_t::compararLeitura(leitor, value);
        prm_t::compararLeitura(leitor, value);  // the day already known
    }

    // Days whose local midnight is skipped or whose hour repeats: every quarter hour of the day
    // before, the day and the day after, in one batch, as written and with zones.
    void batchReadingAcrossZoneChanges_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        // Clocks went from 00:00 straight to 01:00 on this day, so its midnight does not exist in
        // local time.
        QTest::newRow("midnight skipped") << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4);
        // At the end of this day clocks went back from midnight to 23:00, so its last hour occurs
        // twice.
        QTest::newRow("hour repeated before midnight")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 2, 17);
        QTest::newRow("hour skipped at two") << QByteArray("America/New_York") << QDate(2024, 3, 10);
        // The shift here is 30 minutes, not an hour, which shows up any assumption that offsets
        // change by whole hours.
        QTest::newRow("half hour") << QByteArray("Australia/Lord_Howe") << QDate(2024, 4, 7);
    }
    void batchReadingAcrossZoneChanges() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        // Must come before the reader and the readings, so that all of them work in the zone of
        // the row. Being declared first, it is also destroyed after the reader.
        const prm_t::ZonaDoTeste pinned(zone.constData());
        PontoDataHoraLeitor leitor;
        // The reader is kept between rounds, so the second one reads days it has already met, in
        // the same order.
        for (int round = 0; round < 2; ++round) {
            for (QDate d = day.addDays(-1); d <= day.addDays(1); d = d.addDays(1)) {
                for (int minute = 0; minute < 24 * 60; minute += 15) {
                    // Both parts are padded to two digits: minute 495 gives 08:15:00.
                    const QString text =
                        d.toString(Qt::ISODate) + QStringLiteral(" %1:%2:00")
                                                      .arg(minute / 60, 2, 10, QLatin1Char('0'))
                                                      .arg(minute % 60, 2, 10, QLatin1Char('0'));
                    prm_t::compararLeitura(leitor, text);
                    prm_t::compararLeitura(leitor, QString(text + QStringLiteral("Z")));
                    prm_t::compararLeitura(leitor, QString(text + QStringLiteral("-02:00")));
                    // A failed check inside compararLeitura ends only that call; without this the
                    // loops would run on through the remaining readings.
                    if (QTest::currentTestFailed()) return;
                }
                // A date alone is read too, which on the day with no midnight is a case of its
                // own.
                prm_t::compararLeitura(leitor, d.toString(Qt::ISODate));
            }
        }
    }

    // The punches grouped in one batch give the marks the one-by-one grouping gave: references
    // in every spelling, equal times, repeated ids, zoned times and days whose midnight is
    // skipped.
    void marksAsTheSingleReadingsGaveThem_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QList<QByteArray>>("punches");
        const QByteArray sp("America/Sao_Paulo");
        // The gaps are 30 to 60 s, so in one group each punch after the first is marked with its
        // predecessor. A spelling put in another group would lose its mark or change the base of
        // the next punch.
        QTest::newRow("one person in every spelling")
            << sp
            << QList<QByteArray>{
                   R"({"id":1,"data_hora":"2024-03-05 08:00:00","cpf_ponto":"529.982.247-25"})",
                   R"({"id":2,"data_hora":"2024-03-05 08:00:40","cpfPonto":"52998224725"})",
                   R"({"id":3,"data_hora":"2024-03-05T08:01:30","cpf_ponto":"052998224725"})",
                   R"({"id":4,"data_hora":"2024-03-05 08:02:00","cpf_ponto":null,"matricula_ponto":"52998224725"})",
                   R"({"id":5,"data_hora":"2024-03-05 08:03:00","matriculaPonto":" 529.982.247-25 "})"};
        // All seven lie within 100 s, less than the window, so whether one is marked depends only
        // on which others share its reference.
        QTest::newRow("codes and registrations")
            << sp
            << QList<QByteArray>{
                   R"({"id":1,"data_hora":"2024-03-05 08:00:00","codigo_funcionario":12})",
                   R"({"id":2,"data_hora":"2024-03-05 08:00:30","codigoFuncionario":"12"})",
                   R"({"id":3,"data_hora":"2024-03-05 08:00:50","matricula_ponto":"0012"})",
                   R"({"id":4,"data_hora":"2024-03-05 08:01:10","codigo_funcionario":12.0})",
                   R"({"id":5,"data_hora":"2024-03-05 08:01:20","cpf_ponto":"","codigo_funcionario":12})",
                   R"({"id":6,"data_hora":"2024-03-05 08:01:25","codigo_funcionario":0})",
                   R"({"id":7,"data_hora":"2024-03-05 08:01:40","cpf_ponto":[1]})"};
        // Ids 3, 1 and 2 name the same instant in three spellings. In this order 3 comes first and
        // the other two are marked; with the list reversed 2 comes first and stays unmarked. Punch
        // 4 sorts ahead of them but is ten minutes away.
        QTest::newRow("equal times keep the list order")
            << sp
            << QList<QByteArray>{R"({"id":3,"data_hora":"2024-03-05 08:00:00","cpf_ponto":"1"})",
                                 R"({"id":1,"data_hora":"2024-03-05T08:00:00","cpf_ponto":"1"})",
                                 R"({"id":2,"data_hora":"2024-03-05 08:00:00.000","cpf_ponto":"1"})",
                                 R"({"id":4,"data_hora":"2024-03-05 07:50:00","cpf_ponto":"1"})"};
        // The three punches of id 7 share one entry, which is marked twice and ends with the base
        // 08:00:30. The one with origem MANUAL stands between the other two, so in neither
        // direction is it the last to set the mode.
        QTest::newRow("repeated id in one group")
            << sp
            << QList<QByteArray>{
                   R"({"id":7,"data_hora":"2024-03-05 08:00:00","cpf_ponto":"1"})",
                   R"({"id":7,"data_hora":"2024-03-05 08:00:30","cpf_ponto":"1","origem":"MANUAL"})",
                   R"({"id":"7","data_hora":"2024-03-05 08:01:00","cpf_ponto":"1"})",
                   R"({"id":8,"data_hora":"2024-03-05 08:09:00","cpf_ponto":"2"})"};
        // Id 9 is alone on the 5th and comes 60 s after id 10 on the 6th. Only one group marks it,
        // so the result does not depend on the order in which groups are visited.
        QTest::newRow("repeated id marked in one group only")
            << sp
            << QList<QByteArray>{R"({"id":9,"data_hora":"2024-03-05 08:00:00","cpf_ponto":"1"})",
                                 R"({"id":9,"data_hora":"2024-03-06 08:00:00","cpf_ponto":"1"})",
                                 R"({"id":10,"data_hora":"2024-03-06 07:59:00","cpf_ponto":"1"})"};
        // In local time ids 2, 3 and 4 are at 00:00:30, 00:00:40 and 00:01:00 on the 5th. Id 1 is
        // 40 s before id 2 but on the 4th, so it must not become its base.
        QTest::newRow("zoned times and local midnight")
            << sp
            << QList<QByteArray>{R"({"id":1,"data_hora":"2024-03-04 23:59:50","cpf_ponto":"1"})",
                                 R"({"id":2,"data_hora":"2024-03-05T03:00:30Z","cpf_ponto":"1"})",
                                 R"({"id":3,"data_hora":"2024-03-05T00:00:40-03:00","cpf_ponto":"1"})",
                                 R"({"id":4,"data_hora":"2024-03-05T05:01:00+02:00","cpf_ponto":"1"})",
                                 R"({"id":5,"data_hora":"2024-03-04 24:00:50","cpf_ponto":"1"})"};
        // The local times from 00:00 to 00:59 do not exist on 4 November 2018, so ids 2 and 3, and
        // the bare date of id 5, name moments that have to be moved somewhere; both readings must
        // move them alike.
        QTest::newRow("midnight skipped")
            << sp
            << QList<QByteArray>{R"({"id":1,"data_hora":"2018-11-03 23:59:30","cpf_ponto":"1"})",
                                 R"({"id":2,"data_hora":"2018-11-04 00:00:10","cpf_ponto":"1"})",
                                 R"({"id":3,"data_hora":"2018-11-04 00:30:00","cpf_ponto":"1"})",
                                 R"({"id":4,"data_hora":"2018-11-04 01:30:30","cpf_ponto":"1"})",
                                 R"({"id":5,"data_hora":"2018-11-04","cpf_ponto":"1"})"};
        // 05:59:30Z is 01:59:30 before the clocks go back and 06:00:30Z is 01:00:30 after it.
        // Sorting by clock time would swap them; by instant they are 60 s apart.
        QTest::newRow("hour repeated")
            << QByteArray("America/New_York")
            << QList<QByteArray>{R"({"id":1,"data_hora":"2024-11-03 01:59:00","cpf_ponto":"1"})",
                                 R"({"id":2,"data_hora":"2024-11-03T05:59:30Z","cpf_ponto":"1"})",
                                 R"({"id":3,"data_hora":"2024-11-03T06:00:30Z","cpf_ponto":"1"})",
                                 R"({"id":4,"data_hora":"2024-11-03 01:00:20","cpf_ponto":"1"})"};
        // Mixes ids and times that may or may not be readable with punches that name no person. A
        // punch without a usable id must be missing from both maps, and one without a time must
        // keep an unmarked entry.
        QTest::newRow("unreadable ids and times")
            << sp
            << QList<QByteArray>{
                   R"({"id":"12a","data_hora":"2024-03-05 08:00:00","cpf_ponto":"1"})",
                   R"({"id":1.5,"data_hora":"2024-03-05 08:00:10","cpf_ponto":"1"})",
                   R"({"id":" 2 ","data_hora":"2024-03-05 08:00:20","cpf_ponto":"1"})",
                   R"({"id":3,"data_hora":"0024-03-05 08:00:30","cpf_ponto":"1"})",
                   R"({"id":4,"data_hora":20240305,"cpf_ponto":"1"})",
                   R"({"id":5,"data_hora":20240305.0,"cpf_ponto":"1"})",
                   R"({"id":6,"cpf_ponto":"1"})",
                   R"({"id":7,"data_hora":"2024-03-05 08:00:40"})",
                   R"({"id":8,"data_hora":"2024-03-05 08:01:00","nome_funcionario":"Visitante"})"};
    }
    void marksAsTheSingleReadingsGaveThem() {
        QFETCH(QByteArray, zone);
        QFETCH(QList<QByteArray>, punches);
        // Set before either map is built, since both turn the punch times into local time.
        const prm_t::ZonaDoTeste pinned(zone.constData());
        QList<JsonObject> registros;
        for (const QByteArray& json : punches) {
            registros.append(prm_t::obj(json));
            // A mistyped literal could otherwise go unnoticed, as both sides would be given the
            // same empty object.
            QVERIFY2(!registros.last().isEmpty(), json.constData());
        }
        // Also the list the other way round, so that order and first appearance both change.
        for (int round = 0; round < 2; ++round) {
            // Worked out anew in each round, because reversing the list changes which of two equal
            // times is marked and which punch of a repeated id sets the mode.
            const auto esperado = prm_t::mapaDeReferencia(registros);
            const auto mapa =
                PontoRegistroMetadadosService::mapaPorRegistroId(PontoRegistro::fromJsonList(registros));
            // Equal sizes, together with the contains check on each expected id, mean that the two
            // maps hold the same ids.
            QCOMPARE(mapa.size(), esperado.size());
            for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
                QVERIFY2(mapa.contains(it.key()), qPrintable(QString::number(it.key())));
                const PontoRegistroMetadados& m = mapa[it.key()];
                QCOMPARE(m.modo, it->modo);
                QCOMPARE(m.duplicata, it->duplicata);
                // Compared through retrato, so that a base with the right instant but another zone
                // kind fails as well.
                QCOMPARE(prm_t::retrato(m.duplicataBase), prm_t::retrato(it->duplicataBase));
            }
            std::reverse(registros.begin(), registros.end());
        }
    }

  private:
    // The environment as the process had it, read by initTestCase before it sets TZ. An unset
    // variable and an empty one both read as an empty array, which is why the flag is kept beside
    // it.
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(PontoRegistroMetadadosTest)
#include "test_ponto_registro_metadados.moc"
