#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "domain/entities/regra_pagamento.h"
#include "domain/errors/read_result.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the pay suggestion ("sugestão pelo ponto") reads of the server: the employee's pay rule,
// the company's working day, the employee's schedule and the period's punches. The server's
// client implements it; none of these throws. Each read tells "the server could not be asked"
// from "there is none": no suggestion is made from a read that failed.
class PontoPagamentoSource {
  public:
    virtual ~PontoPagamentoSource() = default;
    virtual QCoro::Task<ReadResult<std::optional<RegraPagamento>>> fetchRegraPagamentoResult(
        qint64 employeeCode) = 0;
    virtual QCoro::Task<ReadResult<std::optional<PontoJornadaConfig>>> fetchPontoJornadaResult() = 0;
    virtual QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> fetchPontoEscalaResult(
        qint64 codigoFuncionario) = 0;
    // start and end as "yyyy-MM-dd HH:mm:ss"; an empty text leaves that bound out.
    virtual QCoro::Task<ReadResult<QList<PontoRegistro>>> fetchPontoRegistros(
        QString start, QString end, int limit, std::optional<qint64> codigoFuncionario) = 0;
};

}  // namespace vk
