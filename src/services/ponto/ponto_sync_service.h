#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_registro.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of a punch import.
struct PontoImportResultado {
    bool ok = false;
    QString mensagem;
    // Empty on failure. With a day, only the punches from it on.
    QList<PontoRegistro> registros;
    // With a day: the punches read that came before it, left out.
    qsizetype anteriores = 0;
};

// The outcome of an operation on a clock.
struct PontoOperacaoResultado {
    bool ok = false;
    QString mensagem;
    // The clock's three-digit status ("000", "015"), or empty.
    QString codigo;

    static PontoOperacaoResultado erro(const QString& mensagem) { return {false, mensagem, QString()}; }
    bool operator==(const PontoOperacaoResultado&) const = default;
};

// The operations the screens run on a clock. Each opens its own session and closes it again;
// none throws: every outcome is a result with a Portuguese message.
class PontoSyncService {
  public:
    PontoSyncService() = delete;

    // The clock's punches: the EVO web route (AFD file) first, the Henry route when the web
    // route fails, and the web route once more when the Henry route fails. The Henry route reads
    // every record the clock holds, in blocks. With a day, only the punches from that day at
    // 00:00 on are kept (and those whose time cannot be read); the message counts all read.
    static QCoro::Task<PontoImportResultado> importarRegistros(PontoDispositivoConfig device,
                                                               std::optional<QDate> desde = std::nullopt);
    // Connects and runs the Henry login with the device's integration user and password.
    static QCoro::Task<PontoOperacaoResultado> testarAutenticacao(PontoDispositivoConfig device);
    // Sends an employee to the clock's web API (CPF of 11 digits; the registration number's
    // digits, else the CPF, as the clock's reference); the keypad password is asked for when the
    // device's identification mode uses one.
    static QCoro::Task<PontoOperacaoResultado> sincronizarColaborador(
        std::optional<QString> cpf, PontoDispositivoConfig device, QString nome,
        std::optional<QString> matricula = std::nullopt);
    // Faces are enrolled on the clock itself; nothing is sent.
    static QCoro::Task<PontoOperacaoResultado> capturarBiometria();
};

}  // namespace vk
