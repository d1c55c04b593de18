#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace ponto_dia_colaborador_test_detail {

QByteArray two(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray punch(int id, const QByteArray& who, const QByteArray& quando, const QByteArray& extra = {}) {
    return "{\"id\":" + QByteArray::number(id) + "," + who + ",\"data_hora\":\"" + quando + "\"" + extra +
           "}";
}

// A yard's week as the server answers it: the company journey, the roster of employee 7, 40
// employees and 300 punches. Employee 7 (CPF 529.982.247-25) punched 15 times from Monday
// 2024-03-04 to Wednesday, spelling the CPF with and without its mask; 39 colleagues punched 7
// times each on Friday; three visitors nobody registered punched 12 times on Wednesday.
QByteArray fixture() {
    QByteArray funcionarios;
    for (int c = 1; c <= 40; ++c) {
        if (c > 1) funcionarios += ",";
        const QByteArray cpf = c == 7 ? QByteArray("529.982.247-25") : "100000000" + two(c);
        funcionarios += "{\"codigo\":" + QByteArray::number(c) + ",\"nome\":\"Colaborador " + two(c) +
                        "\",\"cpf_cnpj\":\"" + cpf + "\",\"periodicidade_pagamento\":\"mensal\"}";
    }
    QList<QByteArray> punches;
    int id = 1;
    const QByteArray limpo = "\"cpf_ponto\":\"52998224725\"";
    const QByteArray mascarado = "\"cpf_ponto\":\"529.982.247-25\",\"codigo_funcionario\":7";
    const QList<QPair<QByteArray, QByteArray>> sete{
        {limpo, "2024-03-04 08:00:00"},     {mascarado, "2024-03-04 08:01:30"},
        {limpo, "2024-03-04 08:03:00"},     {limpo, "2024-03-04 12:00:10"},
        {mascarado, "2024-03-04 13:00:05"}, {limpo, "2024-03-04 18:00:00"},
        {limpo, "2024-03-05 07:58:10"},     {limpo, "2024-03-05 08:00:10"},
        {limpo, "2024-03-05 12:00:00"},     {limpo, "2024-03-05 13:00:00"},
        {limpo, "2024-03-05 17:59:00"},     {mascarado, "2024-03-05 17:59:40"},
        {limpo, "2024-03-06 08:00:00"},     {limpo, "2024-03-06 12:00:00"},
        {limpo, "2024-03-06 23:59:30"},
    };
    for (const auto& [who, quando] : sete) {
        // The Wednesday noon punch was invalidated as a wrong punch.
        const QByteArray extra =
            quando == "2024-03-06 12:00:00"
                ? QByteArray(",\"status\":\"INVALIDADO\",\"categoria_invalidacao\":\" batida_incorreta \"")
                : QByteArray();
        punches.append(punch(id++, who, quando, extra));
    }
    for (int c = 1; c <= 40; ++c) {
        if (c == 7) continue;
        const QByteArray who = "\"cpf_ponto\":\"100000000" + two(c) + "\"";
        for (const char* h : {"08:", "12:", "13:", "18:", "19:", "20:", "21:"})
            punches.append(punch(id++, who, "2024-03-08 " + QByteArray(h) + two(c) + ":00"));
    }
    for (int v = 0; v < 12; ++v)
        punches.append(punch(id++,
                             "\"cpf_ponto\":\"9990000000" + QByteArray::number(v % 3) +
                                 "\",\"nome_funcionario\":\"Visitante " + QByteArray::number(v % 3) + "\"",
                             "2024-03-06 " + two(9 + v) + ":00:00"));
    return "{\"jornada\":{\"entrada\":\"08:00\",\"saida\":\"17:00\",\"tolerancia_minutos\":10},"
           "\"escala\":{\"id\":1,\"codigo_funcionario\":7,\"nome\":\"Turno da balanca\",\"dias\":["
           "{\"dia_semana\":1,\"trabalha\":true,\"entrada\":\"08:00\",\"saida\":\"18:00\"},"
           "{\"dia_semana\":2,\"trabalha\":true,\"entrada\":\"08:00\",\"saida\":\"18:00\"},"
           "{\"dia_semana\":3,\"trabalha\":true,\"entrada\":\"08:00\",\"saida\":\"12:00\",\"usa_intervalo\":"
           "false}]},"
           "\"funcionarios\":[" +
           funcionarios + "],\"registros\":[" + punches.join(',') + "]}";
}

}  // namespace ponto_dia_colaborador_test_detail

namespace pdc_t = ponto_dia_colaborador_test_detail;

class PontoDiaColaboradorTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void oneEmployeesWeekFromTheServersMaps() {
        const JsonObject dados = JsonObject::parse(pdc_t::fixture());
        QList<Employee> funcionarios;
        for (const JsonObject& f : dados.list("funcionarios")) funcionarios.append(Employee::fromMap(f));
        const QList<PontoRegistro> registros = PontoRegistro::fromJsonList(dados.list("registros"));
        QCOMPARE(funcionarios.size(), 40);
        QCOMPARE(registros.size(), 300);

        // What was expected of employee 7.
        const PontoJornadaConfig jornada = PontoJornadaConfig::fromJson(dados.object("jornada"));
        QCOMPARE(jornada.rotuloResumo(), QString("Horarios por dia (5 dia(s) uteis)"));
        const PontoEscalaConfig escala = PontoEscalaConfig::fromJson(dados.object("escala"));
        QCOMPARE(escala.codigoFuncionario, std::optional<qint64>(7));
        QCOMPARE(escala.dia(1)->cargaEsperada(), std::chrono::microseconds(std::chrono::hours(9)));
        QCOMPARE(escala.dia(3)->cargaEsperada(), std::chrono::microseconds(std::chrono::hours(4)));
        QVERIFY(!escala.dia(5));

        // The selector: the 40 employees and the three visitors.
        const QList<PontoColaboradorOpcao> opcoes =
            montarOpcoesColaboradores(funcionarios, montarMapaNomesFuncionarios(funcionarios), registros);
        QCOMPARE(opcoes.size(), 43);
        const std::optional<PontoColaboradorOpcao> sete = opcaoColaboradorPorChave(opcoes, QString("cod:7"));
        QVERIFY(sete);
        QCOMPARE(sete->nome, QString("Colaborador 07"));
        QCOMPARE(sete->refPonto, QString("52998224725"));

        // Employee 7's punches, both spellings of the CPF.
        QList<PontoRegistro> doSete;
        for (const PontoRegistro& r : registros)
            if (registroPertenceChaveSeletor(r, sete->chaveSeletor(), opcoes)) doSete.append(r);
        QCOMPARE(doSete.size(), 15);

        // Categories and status.
        QStringList categorias;
        QList<PontoRegistro> ativos;
        for (const PontoRegistro& r : doSete) {
            if (const auto c = r.categoriaInvalidacao) categorias.append(c->rotulo());
            if (r.ativo) ativos.append(r);
        }
        QCOMPARE(categorias, QStringList{"Batida incorreta"});
        QCOMPARE(ativos.size(), 14);
        QVERIFY(doSete.at(13).pendenteConfirmacaoRh());

        // Duplicate marks over the active punches: a run on Monday morning, a repeat two minutes
        // after Tuesday's first punch and one in the same minute at Tuesday's exit; the masked
        // and plain CPF are one person.
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(ativos);
        QStringList duplicatas;
        for (const PontoRegistro& r : ativos) {
            const PontoRegistroMetadados m = mapa.value(r.id.value_or(0));
            if (m.duplicata) duplicatas.append(r.dataHoraEscrita.mid(11, 8) + " <- " + *m.duplicataBaseFmt());
        }
        QCOMPARE(duplicatas, QStringList({"08:01:30 <- 08:00", "08:03:00 <- 08:01", "08:00:10 <- 07:58",
                                          "17:59:40 <- 17:59"}));

        // Invalidating Wednesday's 08:00 leaves one valid punch that day in the employee's list;
        // with nobody selected the visitors' twelve punches of that day are in the list too, and
        // still only the employee's own count.
        const qint64 quartaCedo = doSete.at(12).id.value_or(0);
        QCOMPARE(
            PontoRegistroStatusHelper::avisoConsistenciaDia(quartaCedo, doSete, mesmoColaboradorRegistros),
            std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
        QCOMPARE(
            PontoRegistroStatusHelper::avisoConsistenciaDia(quartaCedo, registros, mesmoColaboradorRegistros),
            std::optional<QString>("O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."));
        // Monday's six punches: invalidating one leaves five.
        QCOMPARE(PontoRegistroStatusHelper::avisoConsistenciaDia(doSete.at(5).id.value_or(0), doSete,
                                                                 mesmoColaboradorRegistros),
                 std::optional<QString>("O dia ficará com 5 batida(s) válida(s) (quantidade ímpar)."));
    }
};

VK_TEST_CLASS(PontoDiaColaboradorTest)
#include "test_ponto_dia_colaborador.moc"
