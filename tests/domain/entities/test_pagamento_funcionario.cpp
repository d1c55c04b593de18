/*
 * Checks how one payment of an employee is read from JSON: type and note, amount, days, id and
 * user. Rows are written with single quotes and go through lido(), which parses them and calls
 * PagamentoFuncionario::fromJson, so each check works on a finished record. Most rows fix which
 * key wins when several are sent, and whether a null, empty or unreadable value lets the next key
 * have its turn. The answer differs by field, so the rows should be read before the order of a
 * lookup is changed.
 */
#include "core/json/json_object.h"
#include "domain/entities/pagamento_funcionario.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_pagamento_funcionario_detail {

// A payment map written with single quotes.
PagamentoFuncionario lido(QByteArray text) {
    // The replacement hits every single quote, so values in the rows cannot contain one.
    return PagamentoFuncionario::fromJson(JsonObject::parse(text.replace('\'', '"')));
}

// Stands for an empty optional in the tables. Empty text cannot do so, since a type that is
// present but empty is a case of its own.
const QString kNenhum = QStringLiteral("<none>");

}  // namespace test_pagamento_funcionario_detail

namespace tpf_d = test_pagamento_funcionario_detail;

// A payment of the employee's list is read once, in the forms the server has sent it: both
// spellings of its type and of its day, values as numbers and as pt_BR or plain texts.
class PagamentoFuncionarioTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void typeAndNote_data() {
        QTest::addColumn<QByteArray>("pagamento");
        QTest::addColumn<QString>("tipo");  // kNenhum: none
        QTest::addColumn<bool>("adiantamento");
        QTest::addColumn<QString>("tipoOuObservacao");
        // The type is trimmed before it is stored.
        QTest::newRow("tipo") << QByteArray("{'tipo':' Salário '}") << "Salário" << false << "Salário";
        // Both this plural in lower case and the singular in capitals below count as an advance,
        // so the check is no exact comparison with one word.
        QTest::newRow("transacao, advance in lower case")
            << QByteArray("{'transacao':'adiantamentos'}") << "adiantamentos" << true << "adiantamentos";
        QTest::newRow("null tipo gives transacao") << QByteArray("{'tipo':null,'transacao':'ADIANTAMENTO'}")
                                                   << "ADIANTAMENTO" << true << "ADIANTAMENTO";
        // Presence decides, not content. The empty tipo hides transacao, so this is no advance,
        // and it hides the note too, so tipoOuObservacao() is empty instead of "Vale".
        QTest::newRow("an empty tipo still wins")
            << QByteArray("{'tipo':'','transacao':'ADIANTAMENTO','observacao':'Vale'}") << "" << false << "";
        // A value of the wrong kind is treated as present with empty text, and the note is again
        // not used.
        QTest::newRow("a list is an empty type")
            << QByteArray("{'tipo':[1],'observacao':'Vale'}") << "" << false << "";
        // Only with neither type key does the note stand in, trimmed.
        QTest::newRow("no type: the note")
            << QByteArray("{'observacao':' Vale '}") << tpf_d::kNenhum << false << "Vale";
        QTest::newRow("nothing") << QByteArray("{}") << tpf_d::kNenhum << false << "";
    }
    void typeAndNote() {
        QFETCH(QByteArray, pagamento);
        QFETCH(QString, tipo);
        QFETCH(bool, adiantamento);
        QFETCH(QString, tipoOuObservacao);
        const PagamentoFuncionario p = tpf_d::lido(pagamento);
        QCOMPARE(p.tipo.value_or(tpf_d::kNenhum), tipo);
        QCOMPARE(p.adiantamento(), adiantamento);
        QCOMPARE(p.tipoOuObservacao(), tipoOuObservacao);
    }

    void value_data() {
        QTest::addColumn<QByteArray>("pagamento");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("valorTexto");
        QTest::addColumn<bool>("valorNumerico");
        QTest::newRow("whole number") << QByteArray("{'valor':200}") << 200.0 << "200" << true;
        // A JSON number is taken as it is. Read by pt_BR rules, the point would mark thousands and
        // give 166667.
        QTest::newRow("three decimals") << QByteArray("{'valor':166.667}") << 166.667 << "166.667" << true;
        // In a text without a comma the point is the decimal mark, so this is 100.5.
        QTest::newRow("plain text") << QByteArray("{'valor':'100.5'}") << 100.5 << "100.5" << false;
        // With a comma present the points are thousands marks: 1.000,00 is 1000. The text is
        // trimmed but keeps its pt_BR form.
        QTest::newRow("pt_BR text") << QByteArray("{'valor':' 1.000,00 '}") << 1000.0 << "1.000,00" << false;
        // The amount falls to 0 while the text is kept, so valorTexto is what tells this row from
        // an absent value.
        QTest::newRow("unreadable text") << QByteArray("{'valor':'abc'}") << 0.0 << "abc" << false;
        QTest::newRow("null") << QByteArray("{'valor':null}") << 0.0 << "" << false;
        QTest::newRow("absent") << QByteArray("{}") << 0.0 << "" << false;
    }
    void value() {
        QFETCH(QByteArray, pagamento);
        QFETCH(double, valor);
        QFETCH(QString, valorTexto);
        QFETCH(bool, valorNumerico);
        const PagamentoFuncionario p = tpf_d::lido(pagamento);
        QCOMPARE(p.valor, valor);
        QCOMPARE(p.valorTexto, valorTexto);
        // True only for a JSON number. Text that reads well as a number, such as '100.5', still
        // gives false.
        QCOMPARE(p.valorNumerico, valorNumerico);
    }

    void days_data() {
        QTest::addColumn<QByteArray>("pagamento");
        QTest::addColumn<QDate>("dia");           // invalid: none
        QTest::addColumn<QDate>("diaPagamento");  // invalid: none
        QTest::addColumn<QDateTime>("dataHora");  // invalid: none
        const QDate cinco(2024, 3, 5);
        QTest::newRow("data_pagamento") << QByteArray("{'data_pagamento':'2024-03-05 10:00:00'}") << cinco
                                        << cinco << QDateTime(cinco, QTime(10, 0));
        // The camel-case key also wins over data, whose January day must not show up. A day
        // without a time gives midnight.
        QTest::newRow("camel case") << QByteArray("{'dataPagamento':'2024-03-05','data':'2024-01-01'}")
                                    << cinco << cinco << QDateTime(cinco, QTime(0, 0));
        // dia falls back to data, but diaPagamento() does not: a record's day is no proof of
        // payment.
        QTest::newRow("the record's day dates the row, not the payment")
            << QByteArray("{'data':'2024-03-05T08:00:00'}") << cinco << QDate()
            << QDateTime(cinco, QTime(8, 0));
        // Null lets data take over for the row's day, as if the payment key were missing.
        QTest::newRow("null payment day gives the record's")
            << QByteArray("{'data_pagamento':null,'data':'2024-03-05'}") << cinco << QDate()
            << QDateTime(cinco, QTime(0, 0));
        // Unlike null, an unreadable text does not fall back. The valid day in data is ignored and
        // all three results are empty.
        QTest::newRow("an unreadable payment day leaves it undated")
            << QByteArray("{'data_pagamento':'05/03/24','data':'2024-04-01'}") << QDate() << QDate()
            << QDateTime();
        // 23:30 at -03:00 is 02:30 UTC on the 6th. dia must stay on the 5th as written, while
        // dataHora is the exact instant, turned to local time so that the row holds on a machine
        // in any zone.
        QTest::newRow("the day is the one written, whatever the zone")
            << QByteArray("{'data_pagamento':'2024-03-05T23:30:00-03:00'}") << cinco << cinco
            << QDateTime(QDate(2024, 3, 6), QTime(2, 30), Qt::UTC).toLocalTime();
        QTest::newRow("none") << QByteArray("{}") << QDate() << QDate() << QDateTime();
    }
    void days() {
        QFETCH(QByteArray, pagamento);
        QFETCH(QDate, dia);
        QFETCH(QDate, diaPagamento);
        QFETCH(QDateTime, dataHora);
        const PagamentoFuncionario p = tpf_d::lido(pagamento);
        // The tables use an invalid date for none, and here it is turned into the empty optional
        // the record holds.
        QCOMPARE(p.dia, dia.isValid() ? std::optional<QDate>(dia) : std::nullopt);
        QCOMPARE(p.diaPagamento(),
                 diaPagamento.isValid() ? std::optional<QDate>(diaPagamento) : std::nullopt);
        QCOMPARE(p.dataHora, dataHora.isValid() ? std::optional<QDateTime>(dataHora) : std::nullopt);
    }

    void idAndUser_data() {
        QTest::addColumn<QByteArray>("pagamento");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("usuario");
        // usuario_login goes before usuario, and a numeric id is kept as text.
        QTest::newRow("number id, login") << QByteArray("{'id':7,'usuario_login':'ana','usuario':'x'}") << "7"
                                          << "ana";
        QTest::newRow("text id, user") << QByteArray("{'id':' p-9 ','usuario':'joao'}") << "p-9"
                                       << "joao";
        QTest::newRow("none") << QByteArray("{'id':null}") << ""
                              << "";
        // A list where an object is expected yields a blank record, not a failure.
        QTest::newRow("not an object") << QByteArray("[1]") << ""
                                       << "";
    }
    void idAndUser() {
        QFETCH(QByteArray, pagamento);
        QFETCH(QString, id);
        QFETCH(QString, usuario);
        const PagamentoFuncionario p = tpf_d::lido(pagamento);
        QCOMPARE(p.id, id);
        QCOMPARE(p.usuario, usuario);
    }
};

VK_TEST_CLASS(PagamentoFuncionarioTest)
#include "test_pagamento_funcionario.moc"
