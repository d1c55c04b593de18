/*
 * Turns raw JSON about a punch's audit trail into PontoRegistroEvento and PontoRegistroHistorico
 * values and checks what was read. Both tests are table driven: Qt Test runs the _data slot first,
 * then calls the slot of the same name once per row, where QFETCH picks up the cells by column
 * name. An event is compared field by field with one built by the evento helper. A trail is
 * compared by its event codes, its table flag and its message.
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_registro_historico.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// addColumn and QFETCH need the type known to Qt's meta-type system before a cell can hold a whole
// event. The macro specializes a template, so it stands outside every namespace and spells the
// type in full.
Q_DECLARE_METATYPE(vk::PontoRegistroEvento)

namespace test_ponto_registro_historico_detail {

// The optional arguments keep "not sent" (nullopt) apart from "sent empty" (an empty text), a
// difference the rows below depend on.
PontoRegistroEvento evento(QString codigo, std::optional<QString> dataHoraTexto,
                           std::optional<QDateTime> dataHora, std::optional<QString> usuario,
                           QString detalhe) {
    PontoRegistroEvento e;
    e.evento = std::move(codigo);
    e.dataHoraTexto = std::move(dataHoraTexto);
    e.dataHora = std::move(dataHora);
    e.usuarioNome = std::move(usuario);
    e.detalhe = std::move(detalhe);
    return e;
}

}  // namespace test_ponto_registro_historico_detail

// A punch's audit trail is read once: its events' code, moment, author and detail, and whether
// the server keeps an audit table at all.
class PontoRegistroHistoricoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void eventReading_data() {
        namespace d = test_ponto_registro_historico_detail;
        using T = std::optional<QString>;
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<PontoRegistroEvento>("expected");
        // Two rows expect this same moment: 07:55:10 loses its seconds, and 07:55:00-03:00 gives
        // 07:55 as well. The text beside it keeps what the server wrote, seconds and zone
        // included.
        const QDateTime cinco(QDate(2024, 6, 28), QTime(7, 55));
        QTest::newRow("code trimmed, ISO moment, author, detail")
            << QByteArray(R"({"evento":" ponto_registro_invalidado ","data_hora":"2024-06-28T07:55:10",)"
                          R"("usuario_nome":"Rita","detalhe":"Duplicata"})")
            << d::evento("ponto_registro_invalidado", T("2024-06-28T07:55:10"), cinco, T("Rita"),
                         "Duplicata");
        // Three keys can supply the code, tried in the order rotulo, evento, acao. Here
        // "Conferido" wins although both others are filled.
        QTest::newRow("the label first")
            << QByteArray(R"({"rotulo":"Conferido","evento":"UPDATE","acao":"x"})")
            << d::evento("Conferido", std::nullopt, std::nullopt, std::nullopt, "");
        QTest::newRow("null label, the code")
            << QByteArray(R"({"rotulo":null,"evento":"UPDATE"})")
            << d::evento("UPDATE", std::nullopt, std::nullopt, std::nullopt, "");
        // A moment that can't be read is kept as text with no QDateTime, and a detail made of
        // blanks is trimmed to empty.
        QTest::newRow("the action last")
            << QByteArray(R"({"acao":"ajuste_lote","data_hora":"ontem","detalhe":"  "})")
            << d::evento("ajuste_lote", T("ontem"), std::nullopt, std::nullopt, "");
        // Only a missing or null label passes the turn to the next key. A list counts as present
        // but holds no text, so the code is empty and not "UPDATE".
        QTest::newRow("a list is no label") << QByteArray(R"({"rotulo":["a"],"evento":"UPDATE"})")
                                            << d::evento("", std::nullopt, std::nullopt, std::nullopt, "");
        QTest::newRow("numeric code and author") << QByteArray(R"({"evento":12,"usuario_nome":7})")
                                                 << d::evento("12", std::nullopt, std::nullopt, T("7"), "");
        QTest::newRow("moment with seconds and zone, null author")
            << QByteArray(R"({"data_hora":"2024-06-28 07:55:00-03:00","usuario_nome":null})")
            << d::evento("", T("2024-06-28 07:55:00-03:00"), cinco, std::nullopt, "");
        // An empty author stays present as an empty text, while the null author of the row above
        // reads as none.
        QTest::newRow("empty moment and author") << QByteArray(R"({"data_hora":"","usuario_nome":""})")
                                                 << d::evento("", T(""), std::nullopt, T(""), "");
        QTest::newRow("nothing") << QByteArray("{}")
                                 << d::evento("", std::nullopt, std::nullopt, std::nullopt, "");
    }
    void eventReading() {
        QFETCH(QByteArray, event);
        QFETCH(PontoRegistroEvento, expected);
        const PontoRegistroEvento e = PontoRegistroEvento::fromJson(JsonObject::parse(event));
        QCOMPARE(e.evento, expected.evento);
        QCOMPARE(e.dataHoraTexto, expected.dataHoraTexto);
        QCOMPARE(e.dataHora, expected.dataHora);
        QCOMPARE(e.usuarioNome, expected.usuarioNome);
        QCOMPARE(e.detalhe, expected.detalhe);
    }

    void trailReading_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("table");  // -1: not said, 0: none, 1: kept
        QTest::addColumn<QString>("message");
        // The 3 is dropped without ending the reading, and the last event gets its code from acao,
        // so both codes arrive in the order sent.
        QTest::newRow("events in order, non-maps skipped")
            << QByteArray(R"({"itens":[{"evento":"INSERT"},3,{"acao":"UPDATE"}],"tabelaDisponivel":true})")
            << QStringList{"INSERT", "UPDATE"} << 1 << "";
        QTest::newRow("no audit table, its message")
            << QByteArray(R"({"itens":[],"tabelaDisponivel":false,"mensagem":" Sem auditoria "})")
            << QStringList{} << 0 << "Sem auditoria";
        // Only a JSON boolean sets the flag. The text "false" here and the number 0 in the next
        // row both leave it unsaid (-1), not false.
        QTest::newRow("a text is not the boolean")
            << QByteArray(R"({"tabelaDisponivel":"false"})") << QStringList{} << -1 << "";
        QTest::newRow("events not a list")
            << QByteArray(R"({"itens":{"evento":"INSERT"},"tabelaDisponivel":0})") << QStringList{} << -1
            << "";
        QTest::newRow("empty answer") << QByteArray("{}") << QStringList{} << -1 << "";
    }
    void trailReading() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, codes);
        QFETCH(int, table);
        QFETCH(QString, message);
        const PontoRegistroHistorico h = PontoRegistroHistorico::fromJson(JsonObject::parse(answer));
        // Gathering the codes in one list lets a single comparison check count, order and skipped
        // entries together.
        QStringList read;
        for (const PontoRegistroEvento& e : h.itens) read << e.evento;
        QCOMPARE(read, codes);
        // Maps the int cell to the optional flag: -1 gives nullopt, 0 gives false and 1 gives
        // true.
        QCOMPARE(h.tabelaDisponivel, table < 0 ? std::nullopt : std::optional<bool>(table == 1));
        QCOMPARE(h.mensagem, message);
    }
};

// The class carries Q_OBJECT inside a .cpp, so its moc output has to be included after the class,
// as the next line does.
VK_TEST_CLASS(PontoRegistroHistoricoTest)
#include "test_ponto_registro_historico.moc"
