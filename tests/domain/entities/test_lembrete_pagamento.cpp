/*
 * Checks how a payment-reminders answer and the single reminders in it are read from JSON. The
 * tables hold JSON with single quotes, which mapa() turns into a real object before fromJson gets
 * it. One test looks at the count and the size of the list, the other at the fields of one
 * reminder, whose texts are joined into one string so that a row stays short. Bad input is never
 * expected to fail: it gives zero, an empty text or an empty optional.
 */
#include "core/json/json_object.h"
#include "domain/entities/lembrete_pagamento.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_lembrete_pagamento_detail {

// A map written with single quotes.
JsonObject mapa(QByteArray text) {
    // Every single quote is replaced, so a test value cannot contain an apostrophe. The text is
    // taken by value because replace() changes it in place.
    return JsonObject::parse(text.replace('\'', '"'));
}

}  // namespace test_lembrete_pagamento_detail

namespace tlp_d = test_lembrete_pagamento_detail;

// The reminders answer is read once: the count in any of the forms the server sends, the
// reminders that are objects, and each reminder's texts as received.
class LembretePagamentoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void answer_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<int>("lembretes");
        // The count is taken from the server and not from the list: 4 is kept although three
        // entries are listed and only one of them is an object.
        QTest::newRow("text count, only objects listed")
            << QByteArray("{'count':'4','reminders':[{'nome':'Ana'},7,'x']}") << 4 << 1;
        QTest::newRow("text count with blanks") << QByteArray("{'count':' 4 ','reminders':[]}") << 4 << 0;
        // The fraction is cut, not rounded: 2.9 gives 2.
        QTest::newRow("real count truncated") << QByteArray("{'count':2.9}") << 2 << 0;
        // A count that cannot be read gives 0 but does not discard the list.
        QTest::newRow("unreadable count")
            << QByteArray("{'count':'quatro','reminders':[{'nome':'a'}]}") << 0 << 1;
        // A single object in place of the list is not taken as a list of one.
        QTest::newRow("reminders not a list") << QByteArray("{'reminders':{'nome':'a'}}") << 0 << 0;
        QTest::newRow("number count") << QByteArray("{'count':2}") << 2 << 0;
        QTest::newRow("null count") << QByteArray("{'count':null,'reminders':null}") << 0 << 0;
    }
    void answer() {
        QFETCH(QByteArray, resposta);
        QFETCH(int, quantidade);
        QFETCH(int, lembretes);
        const LembretesPagamento r = LembretesPagamento::fromJson(tlp_d::mapa(resposta));
        QCOMPARE(r.quantidade, quantidade);
        QCOMPARE(r.lembretes.size(), lembretes);
    }

    void reminder_data() {
        QTest::addColumn<QByteArray>("lembrete");
        QTest::addColumn<bool>("temCodigo");
        QTest::addColumn<std::optional<qint64>>("codigo");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("textos");  // nome|data|valor|valor previsto|vencimento, "-" for none
        using Code = std::optional<qint64>;
        // temCodigo tells whether codigo itself was sent. The number may still come from
        // codigo_funcionario, so false goes together with 7 here.
        QTest::newRow("no codigo") << QByteArray("{'nome':'Ana','codigo_funcionario':7}") << false << Code(7)
                                   << Code() << "Ana|||-|-";
        QTest::newRow("codigo") << QByteArray("{'codigo':12}") << true << Code(12) << Code() << "|||-|-";
        // The key is there, so temCodigo is true, but its text is no number and the value falls
        // back to codigo_funcionario.
        QTest::newRow("codigo not a number")
            << QByteArray("{'codigo':'abc','codigo_funcionario':7}") << true << Code(7) << Code() << "|||-|-";
        QTest::newRow("codigo as text")
            << QByteArray("{'codigo':' 15 '}") << true << Code(15) << Code() << "|||-|-";
        // temCodigo can be true with no number at all, so it must not be used as proof that
        // codigoFuncionario holds a value.
        QTest::newRow("neither readable")
            << QByteArray("{'codigo':'x'}") << true << Code() << Code() << "|||-|-";
        // Null counts as not sent, which makes this row equal to the first one apart from the
        // name.
        QTest::newRow("null codigo") << QByteArray("{'codigo':null,'codigo_funcionario':7}") << false
                                     << Code(7) << Code() << "|||-|-";
        // Nothing is normalised: the name keeps its blanks, 1500.0 keeps its final zero and the
        // day stays text. Only the codes become numbers, with the id '44' read from text.
        QTest::newRow("everything, as received")
            << QByteArray(
                   "{'codigo':3,'id':'44','nome':' Ana ','nextPaymentDate':'20/01',"
                   "'nextPaymentAmount':1500.0,'valor_previsto':1500.5,'data_vencimento':'2026-01-20'}")
            << true << Code(3) << Code(44) << " Ana |20/01|1500.0|1500.5|2026-01-20";
        // An unreadable id gives none and leaves the other fields alone. The pt_BR amount is
        // passed through as text, not converted.
        QTest::newRow("unreadable id") << QByteArray("{'codigo':3,'id':'x','valor_previsto':'1.500,00'}")
                                       << true << Code(3) << Code() << "|||1.500,00|-";
    }
    void reminder() {
        QFETCH(QByteArray, lembrete);
        QFETCH(bool, temCodigo);
        QFETCH(std::optional<qint64>, codigo);
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, textos);
        const LembretePagamento l = LembretePagamento::fromJson(tlp_d::mapa(lembrete));
        QCOMPARE(l.temCodigo, temCodigo);
        QCOMPARE(l.codigoFuncionario, codigo);
        QCOMPARE(l.id, id);
        // The first three are plain texts, where a missing key shows as nothing between the bars.
        // The last two are optionals and show "-", so absent and empty stay distinct for them: a
        // lone name reads "Ana|||-|-".
        QCOMPARE(QStringList({l.nome, l.proximaData, l.proximoValor, l.valorPrevisto.value_or("-"),
                              l.dataVencimento.value_or("-")})
                     .join(QLatin1Char('|')),
                 textos);
    }
};

VK_TEST_CLASS(LembretePagamentoTest)
#include "test_lembrete_pagamento.moc"
