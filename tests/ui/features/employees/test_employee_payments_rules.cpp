/*
 * Checks the free functions of vk::employee_payments without a window or a server: a case builds
 * payments, forecasts or history entries, calls a function and compares the exact Portuguese text,
 * number or order that comes back. Most inputs are JSON texts read through the entities' own
 * fromJson, so the cases also pin how loosely written fields are understood, such as numbers held
 * in strings or a date under another key. Where a rule depends on today, the date is passed in, so
 * the day of the run does not matter. Slots ending in _data fill the table for the slot of the
 * same name, and no state passes from one slot to another.
 */
#include "core/json/json_object.h"
#include "domain/entities/pagamento_funcionario.h"
#include "domain/entities/previsao_pagamento.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace ep = vk::employee_payments;

namespace employee_payments_rules_test_detail {

JsonObject obj(const char* json) {
    return JsonObject::parse(QByteArray(json));
}

// The payments as the data source hands them on, read from the server's form.
QList<PagamentoFuncionario> lista(std::initializer_list<const char*> items) {
    // The items keep the order in which they were written. statement() needs that, because it
    // checks both the sorting and the order left among payments without a date.
    QList<PagamentoFuncionario> out;
    for (const char* i : items) out << PagamentoFuncionario::fromJson(obj(i));
    return out;
}

PagamentoFuncionario pagamento(const char* json) {
    return PagamentoFuncionario::fromJson(obj(json));
}

PrevisaoPagamento previsao(const char* json) {
    return PrevisaoPagamento::fromJson(obj(json));
}

}  // namespace employee_payments_rules_test_detail

namespace eprt_d = employee_payments_rules_test_detail;

// QFETCH finds a column by its name and checks its type, so a column renamed or retyped in a _data
// slot must be changed in its test slot too.
class EmployeePaymentsRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A row holds the current forecast, the history and the payments as JSON texts, then whether a
    // warning is due and which date it must name. Where no warning is expected the last column
    // stays empty and is not looked at.
    void banner_data() {
        QTest::addColumn<QString>("previsao");
        QTest::addColumn<QString>("historico");
        QTest::addColumn<QString>("pagamentos");
        QTest::addColumn<bool>("mostra");
        QTest::addColumn<QString>("vencimento");
        // Today is 2024-06-10.
        const QString aberta =
            R"({"status":"PENDENTE","data_vencimento":"2024-06-05 00:00:00","valor_previsto":150,)"
            R"("periodo_inicio":"2024-05-01","periodo_fim":"2024-05-31"})";
        // Due on 5 June and today is 10 June, with no payment at all, so the warning shows. The
        // status is in capitals here and in lower case further down; both spellings must lead to a
        // warning.
        QTest::newRow("open and past due") << aberta << "[]"
                                           << "[]" << true << "2024-06-05";
        // The period runs from 1 to 31 May and the payment falls on 1 May at 10:00. The first day
        // counts as inside, and the time of day must not push the payment out.
        QTest::newRow("paid on the first day of the period")
            << aberta << "[]"
            << R"([{"data_pagamento":"2024-05-01 10:00:00"}])" << false << "";
        // The date, 20 May, is well inside the period, so what keeps the warning alive is the word
        // in "transacao". The row above shows that a payment without it would have covered the
        // period.
        QTest::newRow("an advance in the period leaves the payment due")
            << aberta << "[]"
            << R"([{"data_pagamento":"2024-05-20","valor":200,"transacao":"adiantamento"}])" << true
            << "2024-06-05";
        // 30 April is one day before the period starts, the nearest date that must not count.
        QTest::newRow("paid before the period")
            << aberta << "[]"
            << R"([{"data_pagamento":"2024-04-30"}])" << true << "2024-06-05";
        // The payment exists but its date cannot be read, so it cannot be placed in the period and
        // must not silence the warning. statement() uses the same form of date and expects an
        // empty subtitle for it.
        QTest::newRow("an 8-character date covers nothing")
            << aberta << "[]"
            << R"([{"data_pagamento":"05/06/24"}])" << true << "2024-06-05";
        // 11 June is one day after today. A forecast that is not yet past due needs an amount to
        // be worth a warning, and 0 is none.
        QTest::newRow("due tomorrow with value 0 is no candidate")
            << R"({"status":"pendente","data_vencimento":"2024-06-11","valor_previsto":0})"
            << "[]"
            << "[]" << false << "";
        // Differs from the row above in the amount alone, written as a string to show that "150"
        // is read as a number.
        QTest::newRow("due tomorrow with 150 is one")
            << R"({"status":"pendente","data_vencimento":"2024-06-11","valor_previsto":"150"})"
            << "[]"
            << "[]" << true << "2024-06-11";
        // The paid forecast is passed over and the history decides. Its first entry (5 July, value
        // 10) would do if it stood alone, as the next row shows, yet the second one (5 May) is
        // already past due and wins although it comes later and has no amount.
        QTest::newRow("paid forecast: the history's past due one wins over a later one")
            << R"({"status":"pago","data_vencimento":"2024-06-05"})"
            << R"([{"status":"atrasado","data_vencimento":"2024-07-05","valor_previsto":10},)"
               R"({"status":"atrasado","data_vencimento":"2024-05-05"}])"
            << "[]" << true << "2024-05-05";
        // The text "null" stands for having no current forecast. With nothing past due in the
        // history, an entry almost a month ahead is still announced because it has an amount.
        QTest::newRow("history: only future ones, the first is taken")
            << "null"
            << R"([{"status":"pendente","data_vencimento":"2024-07-05","valor_previsto":10}])"
            << "[]" << true << "2024-07-05";
        // Without "periodo_inicio" there is no lower edge to test against, so even a payment from
        // 2020 counts for a forecast due in June 2024.
        QTest::newRow("no period start: any payment covers")
            << R"({"status":"atrasado","data_vencimento":"2024-06-01"})"
            << "[]"
            << R"([{"data_pagamento":"2020-01-01"}])" << false << "";
        // The same old date as above, but marked as an advance, this time under "tipo", in the
        // plural and with a capital letter. It must be recognised in that form as well.
        QTest::newRow("no period start: an advance alone covers nothing")
            << R"({"status":"atrasado","data_vencimento":"2024-06-01"})"
            << "[]"
            << R"([{"data_pagamento":"2020-01-01","tipo":"Adiantamentos"}])" << true << "2024-06-01";
        // The counterpart of the two rows above: the same forecast with an empty list warns, so in
        // the first of them it is the payment that silences it.
        QTest::newRow("no period start and no payment")
            << R"({"status":"atrasado","data_vencimento":"2024-06-01"})"
            << "[]"
            << "[]" << true << "2024-06-01";
    }
    void banner() {
        QFETCH(QString, previsao);
        QFETCH(QString, historico);
        QFETCH(QString, pagamentos);
        QFETCH(bool, mostra);
        QFETCH(QString, vencimento);
        const JsonObject p = JsonObject::parse(previsao.toUtf8());
        // Only a JSON object becomes a forecast. The row with "null" gives nullopt here, which
        // sends the rule to the history.
        const std::optional<PrevisaoPagamento> atual =
            p.isObject() ? std::optional<PrevisaoPagamento>(PrevisaoPagamento::fromJson(p)) : std::nullopt;
        // The column holds a bare array. Putting it under the key "l" lets list() hand over its
        // items in the form fromJsonList takes; "[]" gives an empty list.
        const QList<PrevisaoPagamento> hist = PrevisaoPagamento::fromJsonList(
            JsonObject::parse("{\"l\":" + historico.toUtf8() + "}").list("l"));
        const QList<PagamentoFuncionario> pags = PagamentoFuncionario::fromJsonList(
            JsonObject::parse("{\"l\":" + pagamentos.toUtf8() + "}").list("l"));
        const std::optional<QString> aviso =
            ep::avisoRegistrarPagamento(atual, hist, pags, QDate(2024, 6, 10));
        // Presence is compared first, so the text below is looked at only when a warning was both
        // expected and given.
        QCOMPARE(aviso.has_value(), mostra);
        // The " (periodo " after the date is part of the check: it proves that the date ends
        // there. A due date left as "2024-06-05 00:00:00" would fail, although it starts with the
        // right day.
        if (aviso)
            QVERIFY2(
                aviso->startsWith(QStringLiteral("Pagamento previsto para ") + vencimento + " (periodo "),
                qPrintable(*aviso));
    }

    // Compares the whole sentence, of which banner() checks just the beginning. The forecast has
    // no amount, which a past due one does not need: 5 June against 10 June is enough.
    void bannerText() {
        const auto aviso = ep::avisoRegistrarPagamento(
            eprt_d::previsao(
                R"({"status":"pendente","data_vencimento":"2024-06-05","periodo_inicio":"2024-05-01",)"
                R"("periodo_fim":"2024-05-31"})"),
            {}, {}, QDate(2024, 6, 10));
        QCOMPARE(*aviso,
                 QStringLiteral("Pagamento previsto para 2024-06-05 (periodo 2024-05-01 a 2024-05-31) ainda "
                                "nao registrado. Se voce ja pagou o colaborador, use Registrar Pagamento."));
    }

    // Newest first, undated last in their order; advances by "tipo" or "transacao".
    void statement() {
        // The dates come under three keys: "data" gives 1 April for id 3, "dataPagamento" 20 March
        // for id 4 and "data_pagamento" 5 March for id 2. The short date of id 1 cannot be read
        // and id 5 has none, so these two go last in the order given.
        const ep::Extrato e = ep::extratoFuncionario(eprt_d::lista({
            R"({"id":1,"valor":"100.5","data_pagamento":"05/03/24","tipo":"Salário"})",
            R"({"id":2,"valor":200,"data_pagamento":"2024-03-05 10:00:00","transacao":"adiantamentos"})",
            R"({"id":3,"valor":"1.000,00","data":"2024-04-01","observacao":"Vale","usuario_login":"ana"})",
            R"({"id":4,"valor":50,"tipo":"","dataPagamento":"2024-03-20"})",
            R"({"id":5,"valor":"abc"})",
        }));
        QStringList ids, titulos;
        for (const ep::ExtratoLinha& l : e.linhas) {
            ids << l.pagamento.id;
            titulos << l.titulo;
        }
        // The ids are numbers in the JSON and strings in the entity, hence the quoted values.
        QCOMPARE(ids, (QStringList{"3", "4", "2", "1", "5"}));
        // Id 3 has no type and takes its note as title. Id 4 has an empty type and id 5 has
        // nothing to show, so both fall back to "Pagamento". The plural "adiantamentos" of id 2
        // becomes the singular.
        QCOMPARE(titulos, (QStringList{"Vale", "Pagamento", "Adiantamento", "Salário", "Pagamento"}));
        QCOMPARE(e.linhas.at(0).subtitulo, QStringLiteral("01/04/2024 · Usuario: ana"));
        // Position 3 is id 1: no readable date and no user leave the subtitle empty, without a
        // dash or a separator.
        QCOMPARE(e.linhas.at(3).subtitulo, QString());
        QVERIFY(e.linhas.at(2).adiantamento);
        // Only id 2 is an advance. Id 3 has "Vale" as its note, and a note does not make a payment
        // an advance.
        QCOMPARE(e.somaAdiantamentos, 200.0);
        // 100.5 + 1000 + 50 = 1150.5. "1.000,00" is read with the point as grouping, "abc" adds
        // nothing, and id 1 counts even though its date was not understood.
        QCOMPARE(e.somaPagamentos, 1150.5);
    }

    void forecastCard() {
        // The due date carries a time after a "T" and the amount is a string with a point. The
        // card must show the bare day and the Brazilian form of the amount.
        const ep::PrevisaoCard c = ep::previsaoCard(eprt_d::previsao(
            R"({"data_vencimento":"2024-06-05T00:00:00","valor_previsto":"1300.00","periodo_inicio":"2024-05-01",)"
            R"("periodo_fim":"2024-05-31","detalhe_apuracao":{"valor_bruto":1500,"adiantamentos":200,)"
            R"("dias_com_presenca":21,"dias_uteis_esperados":22,"dias_extra":0}})"));
        QCOMPARE(c.titulo, QStringLiteral("Previsao para 2024-06-05"));
        QCOMPARE(*c.valor, QStringLiteral("R$ 1.300,00"));
        // The two figures explain the amount above them: 1500 gross less 200 in advances is 1300.
        QCOMPARE(*c.bruto, QStringLiteral("Bruto: R$ 1.500,00 · Adiant.: -R$ 200,00"));
        QCOMPARE(*c.periodo, QStringLiteral("Periodo apurado: 2024-05-01 a 2024-05-31"));
        // Here the advance is a plain number without currency. "dias_extra" is 0 and adds no words
        // to the line.
        QCOMPARE(*c.presenca, QStringLiteral("Presenca: 21/22 dias · adiant.: 200"));
        // An amount that is no number and details given as an array instead of an object must both
        // be taken as absent. The title stays, with "-" for the day, and the four optional lines
        // have no value, so nothing like "R$ 0,00" appears.
        const ep::PrevisaoCard vazio =
            ep::previsaoCard(eprt_d::previsao(R"({"valor_previsto":"x","detalhe_apuracao":[1]})"));
        QCOMPARE(vazio.titulo, QStringLiteral("Previsao para -"));
        QVERIFY(!vazio.valor && !vazio.bruto && !vazio.periodo && !vazio.presenca);
    }

    void salaryCard() {
        // Without a salary the line says so, even though a form of payment is still passed.
        QCOMPARE(
            ep::salarioResumo(std::nullopt, std::nullopt, std::nullopt, "diaria_dia_seguinte", std::nullopt)
                .linha,
            QStringLiteral("Salario base: nao cadastrado"));
        // The daily form of payment is passed here too, but a monthly salary ignores it and tells
        // the day of the month, 5, instead.
        const ep::SalarioResumo clt = ep::salarioResumo(2500, QStringLiteral("mensal"),
                                                        QStringLiteral("fixo"), "diaria_dia_seguinte", 5);
        QCOMPARE(clt.linha, QStringLiteral("Salario base: R$ 2.500,00"));
        QCOMPARE(*clt.detalhe, QStringLiteral("CLT mensal fixo · pago dia 5"));
        // For a daily salary the fourth argument picks the words after the dot, and no day of the
        // month is needed.
        QCOMPARE(*ep::salarioResumo(120, QStringLiteral("diaria"), QStringLiteral("diaria"),
                                    "diaria_quinzenal_alternada", std::nullopt)
                      .detalhe,
                 QStringLiteral("Diaria · quinzenal (semana sim, outra nao)"));
    }

    // Advances of either key on the period's edge days count; the day after does not.
    void advancesInThePeriod() {
        const QList<PagamentoFuncionario> p = eprt_d::lista({
            R"({"valor":200,"data_pagamento":"2024-05-10 00:00:00","transacao":"ADIANTAMENTO"})",
            R"({"valor":30,"data_pagamento":"2024-05-31","tipo":"adiantamentos"})",
            R"({"valor":40,"data_pagamento":"2024-06-01","tipo":"adiantamentos"})",
            R"({"valor":50,"data":"2024-05-01","tipo":"Adiantamento"})",
            R"({"valor":999,"data_pagamento":"2024-05-15","tipo":"Salário"})",
        });
        // 200 + 30 + 50 = 280. The 30 falls on the last day and the 50 on the first, the latter
        // dated by "data"; the 40 of 1 June is a day late, and the 999 is a salary.
        QCOMPARE(ep::sumAdiantamentosNoPeriodo(p, QDate(2024, 5, 1), QDate(2024, 5, 31)), 280.0);
        // The latest day is taken over the whole list, with no period applied: it comes from the
        // advance of 1 June that the sum above leaves out.
        QCOMPARE(*ep::ultimoDiaPagamento(p), QDate(2024, 6, 1));
    }

    // The first four columns are what the user fills in, the rest what should be sent. When
    // "envia" is false the last two are not read.
    void paymentForm_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("comData");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("especifique");
        QTest::addColumn<bool>("envia");
        QTest::addColumn<double>("valorEnviado");
        QTest::addColumn<QString>("tipoEnviado");
        // The point groups thousands and the comma marks the decimals, so "1.500,00" is 1500 and
        // not 1.5.
        QTest::newRow("pt_BR grouping") << "1.500,00" << true << "Salário"
                                        << "" << true << 1500.0 << "Salário";
        QTest::newRow("comma decimal") << "1500,50" << true << "Bônus"
                                       << "" << true << 1500.5 << "Bônus";
        QTest::newRow("zero") << "0,00" << true << "Salário"
                              << "" << false << 0.0 << "";
        QTest::newRow("no date") << "10" << false << "Salário"
                                 << "" << false << 0.0 << "";
        // Choosing "Outros" without saying what does not block the payment; it goes out with no
        // type, and neither "Outros" nor the blanks are sent.
        QTest::newRow("others with blank text sends no type") << "10" << true << "Outros"
                                                              << "  " << true << 10.0 << "";
        // The typed text replaces "Outros" as the type, with the spaces around it removed.
        QTest::newRow("others with text") << "10" << true << "Outros"
                                          << " Vale transporte " << true << 10.0 << "Vale transporte";
        QTest::newRow("nothing chosen") << "10" << true << ""
                                        << "" << true << 10.0 << "";
    }
    void paymentForm() {
        QFETCH(QString, valor);
        QFETCH(bool, comData);
        QFETCH(QString, tipo);
        QFETCH(QString, especifique);
        QFETCH(bool, envia);
        QFETCH(double, valorEnviado);
        QFETCH(QString, tipoEnviado);
        ep::FormularioPagamento f =
            ep::formularioAdicionar(QStringLiteral("Ana"), std::nullopt, std::nullopt);
        f.valor = valor;
        // In the "no date" row the form keeps the empty date it was opened with.
        if (comData) f.data = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
        // An empty column means that no type was chosen, so the field is left alone instead of
        // being set to an empty string.
        if (!tipo.isEmpty()) f.tipo = tipo;
        f.especifique = especifique;
        // A note made of blanks must be dropped; the last check of this slot expects no note at
        // all.
        f.observacao = QStringLiteral("  ");
        const std::optional<ep::PagamentoEnviado> e = ep::lerFormulario(f);
        QCOMPARE(e.has_value(), envia);
        if (!e) return;
        QCOMPARE(e->valor, valorEnviado);
        // A type that is absent reads as "" here, which is how the rows write it.
        QCOMPARE(e->tipo.value_or(QString()), tipoEnviado);
        QVERIFY(!e->observacao);
    }

    // Titles, start values, date forms and the type found from a text in the three uses.
    void formUses() {
        // Without a name the title simply ends after the dash. The suggested amount gets two
        // decimals and a comma but no grouping, and the date has no time because this form does
        // not ask for one.
        const ep::FormularioPagamento add =
            ep::formularioAdicionar(std::nullopt, 1234.5, QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        QCOMPARE(add.titulo, QStringLiteral("Registrar pagamento — "));
        QCOMPARE(add.valor, QStringLiteral("1234,50"));
        QCOMPARE(add.dataTexto(), QStringLiteral("2024-06-10"));
        QCOMPARE(add.botao, QStringLiteral("Adicionar"));
        QVERIFY(!add.escolheHora());

        const ep::FormularioPagamento ed = ep::formularioEditar(
            QStringLiteral("Ana"),
            eprt_d::pagamento(R"({"id":7,"valor":"150.5","data_pagamento":"2024-03-05 14:30:00",)"
                              R"("transacao":" Vale transporte ","observacao":"x"})"));
        QCOMPARE(ed.titulo, QStringLiteral("Editar pagamento — Ana"));
        // The stored text is kept as it is, with its point, and not rewritten as "150,50". The
        // loop below shows why that matters.
        QCOMPARE(ed.valor, QStringLiteral("150.5"));
        QCOMPARE(ed.dataTexto(), QStringLiteral("05/03/2024 14:30"));
        // "Vale transporte" matches none of the offered types, so "Outros" is chosen and the
        // trimmed text goes into the free field, the reverse of what lerFormulario does on
        // sending.
        QCOMPARE(*ed.tipo, QStringLiteral("Outros"));
        QCOMPARE(ed.especifique, QStringLiteral("Vale transporte"));
        QCOMPARE(ed.observacao, QStringLiteral("x"));
        QVERIFY(ed.escolheHora());

        // A stored number saved again untouched is the same number, also with three decimals.
        for (const char* valor : {"166.667", "2200.0", "1500.5", "6.199"}) {
            // A point before three digits could be taken for grouping: "166.667" would turn into
            // 166667 and "6.199" into 6199. Opening the form and reading it back at once must give
            // the stored number.
            const ep::FormularioPagamento numero = ep::formularioEditar(
                QStringLiteral("Ana"),
                eprt_d::pagamento(
                    QByteArray(QByteArray(R"({"id":8,"data_pagamento":"2024-03-05 14:30:00","valor":)") +
                               valor + "}")
                        .constData()));
            const std::optional<ep::PagamentoEnviado> enviado = ep::lerFormulario(numero);
            QVERIFY2(enviado, valor);
            QCOMPARE(enviado->valor, QByteArray(valor).toDouble());
        }

        EmployeePaymentEntry h;
        h.employeeName = QStringLiteral("Bruno");
        h.amount = 80;
        h.transaction = QStringLiteral("Bonus natal");
        h.date = QDateTime(QDate(2025, 1, 2), QTime(9, 5, 7));
        // A history entry has a real number, so 80 is written as "80,00", and its time is shown
        // with seconds. "Bonus natal" still finds "Bônus" despite the missing accent and the extra
        // word.
        const ep::FormularioPagamento hist = ep::formularioEditarHistorico(h);
        QCOMPARE(hist.valor, QStringLiteral("80,00"));
        QCOMPARE(hist.dataTexto(), QStringLiteral("02/01/2025 09:05:07"));
        QCOMPARE(*hist.tipo, QStringLiteral("Bônus"));
        QCOMPARE(hist.observacao, QString());

        ep::FormularioPagamento t;
        ep::tipoDeTexto(QStringLiteral("ADIANTAMENTO"), t);
        QCOMPARE(*t.tipo, QStringLiteral("Adiantamentos"));
        // The same form is used again on purpose: a blank text must clear the type set just
        // before, not leave it standing.
        ep::tipoDeTexto(QStringLiteral("  "), t);
        QVERIFY(!t.tipo);
    }

    void historyRows() {
        EmployeePaymentEntry e;
        e.employeeName = QStringLiteral("Ana");
        e.employeeCode = QStringLiteral("abc");
        QCOMPARE(ep::tituloHistorico(e), QStringLiteral("Ana"));
        QCOMPARE(ep::subtituloHistorico(e), QStringLiteral("-"));
        // A code that is not a number gives 0 instead of an error.
        QCOMPARE(ep::codigoHistorico(e), 0);
        e.transaction = QStringLiteral("Salário");
        e.user = QStringLiteral("joao");
        e.date = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
        QCOMPARE(ep::tituloHistorico(e), QStringLiteral("Ana — Salário"));
        // No payment date is set, so the line uses the entry's own date.
        QCOMPARE(ep::subtituloHistorico(e), QStringLiteral("01/03/2025 08:00:00 · Usuário: joao"));
        // The choice runs from three years before the given year to two years after it.
        QCOMPARE(ep::anosHistorico(2025), (QList<int>{2022, 2023, 2024, 2025, 2026, 2027}));
        QCOMPARE(ep::perguntaExcluir(150, QDate(2024, 3, 5)),
                 QStringLiteral("Excluir o pagamento de R$ 150,00 de 05/03/2024?"));
    }

    // The day line is written digit by digit: it must read as QDateTime::toString writes that
    // format, whichever moment a payment carries.
    void historyDayLineAsQtWritesIt_data() {
        QTest::addColumn<std::optional<QDateTime>>("pagamento");
        QTest::addColumn<std::optional<QDateTime>>("data");
        QTest::addColumn<QString>("usuario");
        // Returns the optional and not the bare QDateTime because a row accepts just the exact
        // type of its column. The empty cells are spelled out as std::optional<QDateTime>() for
        // the same reason.
        const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms = 0,
                           Qt::TimeSpec spec = Qt::LocalTime) {
            return std::optional<QDateTime>(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), spec));
        };
        // The 999 milliseconds must be dropped, not rounded: rounding would move the line to 1
        // January 2026.
        QTest::newRow("payment day wins")
            << at(2025, 12, 31, 23, 59, 59, 999) << at(2024, 1, 1, 0, 0, 0) << "rh";
        QTest::newRow("record day when unpaid")
            << std::optional<QDateTime>() << at(2024, 2, 29, 0, 0, 0) << "";
        QTest::newRow("neither") << std::optional<QDateTime>() << std::optional<QDateTime>() << "ana";
        // The optional is filled but the moment in it is invalid. It still wins over the valid
        // record date, and as Qt writes an invalid moment as an empty text, the line holds just
        // the user part.
        QTest::newRow("invalid moment")
            << std::optional<QDateTime>(QDateTime()) << at(2024, 1, 1, 8, 0, 0) << "ana";
        // A UTC moment is written with its own hours, 01:02:03, and not converted to local time.
        QTest::newRow("utc moment") << at(2024, 3, 5, 1, 2, 3, 0, Qt::UTC) << std::optional<QDateTime>()
                                    << "José Antônio";
        // From here on the years probe the four digit form at its edges: padding for 999 and 5,
        // the sign of a negative year, and a year with a fifth digit.
        QTest::newRow("year 1000") << at(1000, 1, 2, 3, 4, 5) << std::optional<QDateTime>() << "";
        QTest::newRow("year 999") << at(999, 1, 2, 3, 4, 5) << std::optional<QDateTime>() << "";
        QTest::newRow("year 5") << at(5, 6, 7, 8, 9, 10) << std::optional<QDateTime>() << "x";
        QTest::newRow("year before Christ") << at(-5, 6, 7, 8, 9, 10) << std::optional<QDateTime>() << "x";
        QTest::newRow("year 9999") << at(9999, 12, 31, 23, 59, 59) << std::optional<QDateTime>() << "";
        QTest::newRow("year 10000") << at(10000, 1, 1, 0, 0, 1) << std::optional<QDateTime>() << "";
    }
    void historyDayLineAsQtWritesIt() {
        QFETCH(std::optional<QDateTime>, pagamento);
        QFETCH(std::optional<QDateTime>, data);
        QFETCH(QString, usuario);
        EmployeePaymentEntry e;
        e.paymentDate = pagamento;
        e.date = data;
        e.user = usuario;
        // Follows the rule under test: a payment date that is present wins, valid or not.
        const std::optional<QDateTime> quando = pagamento ? pagamento : data;
        QString esperado =
            quando ? quando->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("-");
        // The user part is added whatever stands before it, so an entry without dates reads "- ·
        // Usuário: ana".
        if (!usuario.isEmpty()) esperado += QStringLiteral(" · Usuário: ") + usuario;
        QCOMPARE(ep::subtituloHistorico(e), esperado);
    }
};

// Q_OBJECT in a .cpp file needs the .moc include that follows; without it the class has no
// meta-object to link.
VK_TEST_CLASS(EmployeePaymentsRulesTest)
#include "test_employee_payments_rules.moc"
