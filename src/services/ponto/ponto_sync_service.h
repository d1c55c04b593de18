#pragma once

#include "core/json/json_object.h"
#include "domain/entities/ponto_dispositivo_config.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of a punch import.
struct PontoImportResultado {
    bool ok = false;
    QString mensagem;
    // Empty on failure.
    QList<JsonObject> registros;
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

    // Connects and runs the Henry login with the device's integration user and password.
    static QCoro::Task<PontoOperacaoResultado> testarAutenticacao(PontoDispositivoConfig device);
    // Faces are enrolled on the clock itself; nothing is sent.
    static QCoro::Task<PontoOperacaoResultado> capturarBiometria();
};

}  // namespace vk
