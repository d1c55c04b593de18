#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_colaborador_resolver.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One day of the attendance report, every column as printed.
struct PontoRelatorioDiaLinha {
    QDate data;
    QString diaSemanaAbrev;  // "Seg" .. "Dom"
    QStringList batidas;     // "08:07 Entrada (atrasado 7min (na tolerancia))", ascending
    QString horasTrabalhadas;
    QString horasPrevistas;
    QString saldo;
    QString situacao;
};

// One employee's part of the report.
struct PontoRelatorioColaboradorSecao {
    QString nome;  // the formatted CPF when the name is blank
    QString cpfFormatado;
    std::optional<qint64> codigo;
    PontoApuracaoPeriodo apuracao;
    QList<PontoRelatorioDiaLinha> linhas;  // one per day of the period
};

class PontoRelatorioService {
  public:
    PontoRelatorioService() = delete;

    // The option's active records, in their order.
    static QList<PontoRegistro> filtrarRegistrosAtivosColaborador(const QList<PontoRegistro>& registros,
                                                                  const PontoColaboradorOpcao& opcao,
                                                                  const QList<PontoColaboradorOpcao>& opcoes);
    // `escala` is the employee's roster (PontoEscalaConfig::padraoSemanal when the server has
    // none); `registros` come from filtrarRegistrosAtivosColaborador.
    static PontoRelatorioColaboradorSecao montarSecao(const PontoColaboradorOpcao& opcao, const QDate& inicio,
                                                      const QDate& fim, const PontoEscalaConfig& escala,
                                                      const PontoJornadaConfig& jornada,
                                                      const QList<PontoRegistro>& registros);
    // "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom" for 1..7.
    static QString diaSemanaAbrev(int diaSemana);
};

}  // namespace vk
