/*
 * Reads payment forecasts from short JSON texts and checks the status, the due day, the value, the
 * period and the optional detail of how the value was worked out. The lida helper turns single
 * quotes into double ones and parses, so the three tests share one way in. Dates and some numbers
 * are checked twice, as the text kept and as the value drawn from it, because an unreadable text
 * must survive while its value is none or zero.
 */
#include "core/json/json_object.h"
#include "domain/entities/previsao_pagamento.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_previsao_pagamento_detail {

// A forecast map written with single quotes.
PrevisaoPagamento lida(QByteArray text) {
    // The text is taken by value, so the replacement changes only this copy. Every single quote is
    // replaced, so a sample can't hold an apostrophe inside a text.
    return PrevisaoPagamento::fromJson(JsonObject::parse(text.replace('\'', '"')));
}

}  // namespace test_previsao_pagamento_detail

namespace tpp_d = test_previsao_pagamento_detail;

// A forecast (current or past) is read once: its status, due day, value, period and how the value
// was worked out, with the numbers as numbers or texts and the texts as written.
class PrevisaoPagamentoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void statusDueDayAndValue_data() {
        QTest::addColumn<QByteArray>("previsao");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QDate>("diaVencimento");  // invalid: none
        QTest::addColumn<std::optional<double>>("valorPrevisto");
        const QDate cinco(2024, 6, 5);
        // The time after the date doesn't matter to the due day, but the kept text still shows it.
        QTest::newRow("pending, a number")
            << QByteArray(
                   "{'status':'pendente','data_vencimento':'2024-06-05 00:00:00','valor_previsto':150}")
            << true << "2024-06-05 00:00:00" << cinco << std::optional<double>(150.0);
        // The two literals join into the status " ATRASADO ", which counts as open only if blanks
        // and letter case are ignored. In "1300.00" the lone point is the decimal mark.
        QTest::newRow("late in upper case, a plain text")
            << QByteArray(
                   "{'status':' ATRASADO "
                   "','data_vencimento':'2024-06-05T00:00:00','valor_previsto':'1300.00'}")
            << true << "2024-06-05T00:00:00" << cinco << std::optional<double>(1300.0);
        // With a comma present, the comma is the decimal mark and the point only groups:
        // "1.300,50" gives 1300.5.
        QTest::newRow("paid, a pt_BR text")
            << QByteArray("{'status':'pago','data_vencimento':'2024-06-05','valor_previsto':'1.300,50'}")
            << false << "2024-06-05" << cinco << std::optional<double>(1300.5);
        // A date in another form keeps its text but yields no day, and the value "x" is none, not
        // 0.
        QTest::newRow("an unreadable value is none")
            << QByteArray("{'status':'pendente','data_vencimento':'05/06/24','valor_previsto':'x'}") << true
            << "05/06/24" << QDate() << std::optional<double>();
        // A forecast without a status isn't open.
        QTest::newRow("nothing") << QByteArray("{'valor_previsto':null}") << false << "" << QDate()
                                 << std::optional<double>();
    }
    void statusDueDayAndValue() {
        QFETCH(QByteArray, previsao);
        QFETCH(bool, aberta);
        QFETCH(QString, vencimento);
        QFETCH(QDate, diaVencimento);
        QFETCH(std::optional<double>, valorPrevisto);
        const PrevisaoPagamento p = tpp_d::lida(previsao);
        QCOMPARE(p.aberta(), aberta);
        QCOMPARE(p.dataVencimentoTexto, vencimento);
        // An invalid QDate in the cell stands for no day, so it is turned into nullopt before
        // comparing.
        QCOMPARE(p.diaVencimento,
                 diaVencimento.isValid() ? std::optional<QDate>(diaVencimento) : std::nullopt);
        QCOMPARE(p.valorPrevisto, valorPrevisto);
    }

    void period() {
        // The end of the period is trimmed before it is kept, so its blanks are gone from the
        // text.
        const PrevisaoPagamento p =
            tpp_d::lida("{'periodo_inicio':'2024-05-01','periodo_fim':' 2024-05-31 '}");
        QCOMPARE(p.periodoInicioTexto, QStringLiteral("2024-05-01"));
        QCOMPARE(p.periodoFimTexto, QStringLiteral("2024-05-31"));
        QCOMPARE(p.diaInicio, std::optional<QDate>(QDate(2024, 5, 1)));
        // A list gives an empty text and no day; the unreadable end beside it doesn't stop the
        // reading.
        const PrevisaoPagamento semInicio = tpp_d::lida("{'periodo_inicio':[1],'periodo_fim':'x'}");
        QCOMPARE(semInicio.periodoInicioTexto, QString());
        QCOMPARE(semInicio.diaInicio, std::nullopt);
    }

    void workedOut_data() {
        QTest::addColumn<QByteArray>("previsao");
        QTest::addColumn<bool>("temApuracao");
        // Only the gross value can be none. Advances and extra days are plain numbers that fall to
        // 0 when missing or unreadable.
        QTest::addColumn<std::optional<double>>("valorBruto");
        QTest::addColumn<double>("adiantamentos");
        QTest::addColumn<double>("diasExtra");
        QTest::addColumn<QString>("textos");  // adiantamentos|extra|presença|úteis, as written
        QTest::newRow("numbers")
            << QByteArray(
                   "{'detalhe_apuracao':{'valor_bruto':1500,'adiantamentos':200,'dias_com_presenca':21,"
                   "'dias_uteis_esperados':22,'dias_extra':0}}")
            << true << std::optional<double>(1500.0) << 200.0 << 0.0 << "200|0|21|22";
        // "1.500,00" and "200.5" are both understood within one detail. The expected days are
        // missing, so the joined texts end in an empty part after the last bar.
        QTest::newRow("texts") << QByteArray(
                                      "{'detalhe_apuracao':{'valor_bruto':'1.500,00','adiantamentos':'200.5',"
                                      "'dias_extra':'2','dias_com_presenca':'21'}}")
                               << true << std::optional<double>(1500.0) << 200.5 << 2.0 << "200.5|2|21|";
        // The advances count as 0.0 while their text still shows "x". The blank extra days are
        // trimmed to an empty text.
        QTest::newRow("unreadable and missing")
            << QByteArray("{'detalhe_apuracao':{'valor_bruto':'abc','adiantamentos':'x','dias_extra':' '}}")
            << true << std::optional<double>() << 0.0 << 0.0 << "x|||";
        // 200.0 must come out as "200.0" and not "200", so the text has to follow the number as
        // the JSON wrote it.
        QTest::newRow("a real day count keeps its form")
            << QByteArray("{'detalhe_apuracao':{'adiantamentos':200.0,'dias_com_presenca':20.5}}") << true
            << std::optional<double>() << 200.0 << 0.0 << "200.0||20.5|";
        // Without a detail the cells after the flag aren't compared, since workedOut returns
        // early.
        QTest::newRow("a list is no detail")
            << QByteArray("{'detalhe_apuracao':[1]}") << false << std::optional<double>() << 0.0 << 0.0 << "";
        QTest::newRow("none") << QByteArray("{}") << false << std::optional<double>() << 0.0 << 0.0 << "";
    }
    void workedOut() {
        QFETCH(QByteArray, previsao);
        QFETCH(bool, temApuracao);
        QFETCH(std::optional<double>, valorBruto);
        QFETCH(double, adiantamentos);
        QFETCH(double, diasExtra);
        QFETCH(QString, textos);
        const PrevisaoPagamento p = tpp_d::lida(previsao);
        QCOMPARE(p.apuracao.has_value(), temApuracao);
        // Presence was compared just above; the return keeps the lines below from dereferencing an
        // empty optional.
        if (!p.apuracao) return;
        const PrevisaoPagamento::Apuracao& a = *p.apuracao;
        QCOMPARE(a.valorBruto, valorBruto);
        QCOMPARE(a.adiantamentos, adiantamentos);
        QCOMPARE(a.diasExtra, diasExtra);
        // Joining the four texts in this fixed order lets one column check them all, with empty
        // parts showing which are missing.
        QCOMPARE(QStringList({a.adiantamentosTexto, a.diasExtraTexto, a.diasComPresencaTexto,
                              a.diasUteisEsperadosTexto})
                     .join(QLatin1Char('|')),
                 textos);
    }
};

VK_TEST_CLASS(PrevisaoPagamentoTest)
#include "test_previsao_pagamento.moc"
