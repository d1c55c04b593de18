#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "domain/entities/ponto_registro_historico.h"
#include "domain/entities/ponto_resumo_invalidacoes.h"
#include "domain/entities/ponto_vinculo.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// Time-clock ("ponto") punches, devices and settings. Punches go up and come down as PontoRegistro
// records; the rest are JSON objects through
// core/json/json_object.h. No operation throws: reads give an empty list or nothing, writes false,
// nothing or 0. Writes that record who acted carry the session user ("usuario_id", "usuario").
class SalesTimeClockOps : public virtual SalesDataSourceCore {
  public:
    // Sends the punches read from a clock; the number the server stored ("inseridos", 0 when
    // the answer holds none). Nothing when the upload failed; 0 without a request for no punches.
    QCoro::Task<std::optional<qint64>> importPontoRegistros(QList<PontoRegistro> records);

    // Sends the device record; the device as the server saved it (its answer's "item"), nothing
    // without one or when the write failed.
    QCoro::Task<std::optional<PontoDispositivoLido>> upsertPontoDispositivo(PontoDispositivoConfig device);
    // The clocks the server holds (the objects of its "items", in its order), or why they could
    // not be read.
    QCoro::Task<ReadResult<QList<PontoDispositivoLido>>> fetchPontoDispositivos();
    QCoro::Task<bool> deletePontoDispositivo(qint64 deviceId);

    // The punches of a period, read here once into records. start and end as
    // "yyyy-MM-dd HH:mm:ss"; an empty text leaves that bound out. A failure unless a 200 with an
    // "items" list (a month without punches is an empty list, never a failed read).
    QCoro::Task<ReadResult<QList<PontoRegistro>>> fetchPontoRegistros(
        QString start, QString end, int limit, std::optional<qint64> codigoFuncionario = std::nullopt);
    // The period's invalidations, for HR: a failure unless a 200 with a map.
    QCoro::Task<ReadResult<PontoResumoInvalidacoes>> fetchResumoInvalidacoesPonto(
        std::optional<qint64> codigoFuncionario, QDateTime start, QDateTime end);

    // Invalidating ("INVALIDADO") or reactivating ("ATIVO") a punch: the changed punch (the
    // answer's "item", else the answer itself), none when the server refused it.
    QCoro::Task<std::optional<PontoRegistro>> alterarStatusPontoRegistro(
        qint64 punchId, QString status, std::optional<QString> reason, bool confirmInconsistency,
        std::optional<QString> categoria = std::nullopt,
        QString origemInvalidacao = QStringLiteral("MANUAL"));
    // The server's warning that invalidating the punch would leave its day inconsistent, none
    // when there is none, or why the server could not be asked.
    QCoro::Task<ReadResult<std::optional<QString>>> consultarConsistenciaInvalidacao(qint64 punchId);
    // Human resources' confirmation of an invalidation: the confirmed punch, as above.
    QCoro::Task<std::optional<PontoRegistro>> confirmarInvalidacaoPontoRegistro(qint64 punchId,
                                                                                std::optional<QString> note);
    // A punch's audit trail: any answer of success that is a map, else a failure.
    QCoro::Task<ReadResult<PontoRegistroHistorico>> fetchPontoRegistroHistorico(qint64 punchId);
    // A punch typed by hand: the new punch, as above.
    QCoro::Task<std::optional<PontoRegistro>> registrarPontoManual(qint64 codigoFuncionario,
                                                                   QDateTime punchTime, QString reason);

    // Links between clock users and employees.
    QCoro::Task<ReadResult<QList<PontoVinculo>>> fetchPontoVinculos(
        std::optional<qint64> codigoFuncionario = std::nullopt);
    // The link as the server saved it (its answer's "item"); nothing without one.
    QCoro::Task<std::optional<PontoVinculo>> upsertPontoVinculo(PontoVinculo link);

    // The company's working day and an employee's roster, read here once from the answer's
    // "item". None when the server holds none (a 200 without "item", a 404; for the roster also
    // one that lists no day, which every screen takes as no roster), else a failure for anything
    // but a 200. Saved in the form the server stores.
    QCoro::Task<bool> savePontoJornada(PontoJornadaConfig jornada);
    QCoro::Task<ReadResult<std::optional<PontoJornadaConfig>>> fetchPontoJornadaResult();
    QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> fetchPontoEscalaResult(
        qint64 codigoFuncionario);
    QCoro::Task<bool> savePontoEscala(PontoEscalaConfig escala);
};

}  // namespace vk
