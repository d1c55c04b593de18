#pragma once

#include "core/async/owned_task.h"

// The client PIX session: the server opens a page the payee reaches by scanning a QR code, and
// this controller counts the session down and asks the server every two seconds whether the
// payee sent his key. A known payee gets the key added at once (after the key dialog's checks),
// and is asked whether it becomes his main key.
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/pagamentos/state/pix_qr_capture_state.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

class PixQrCaptureController : public StateController<PixQrCaptureState> {
    Q_OBJECT
  public:
    static constexpr qint64 kSessionSeconds = 300;
    static constexpr qint64 kPollMs = 2000;

    class Prompts {
      public:
        virtual ~Prompts() = default;
        // "Chave PIX recebida": true for "Sim, definir como padrao".
        virtual QCoro::Task<bool> askMakeMain(QString key, QString type) = 0;
        // Closes the dialog with the result (none: cancelled).
        virtual void finish(std::optional<PixQrCaptureResult> result) = 0;
        virtual bool isShown() const = 0;
    };

    PixQrCaptureController(SalesLocalDataSource& dataSource, Prompts& prompts, qint64 usuarioId,
                           QString documento, QObject* parent = nullptr);
    ~PixQrCaptureController() override;

    // When the dialog opens and on "Gerar novo QR".
    OwnedTask<void> iniciarSessao();
    // "Cancelar solicitacao": the server is told, then the dialog closes with none.
    OwnedTask<void> cancelar();
    // The dialog went away without a result: timers stop and an open session is cancelled on
    // the server, so the payee's page cannot deliver a key nobody waits for.
    void abandon();

    // "Expira em 4:59" / "QR Code expirado"; whether it shows in the error colour.
    QString statusLine() const;
    bool statusUrgent() const;
    bool pollingActive() const { return m_pollTicker.isActive(); }
    bool countdownActive() const { return m_countdownTicker.isActive(); }

  private:
    qint64 computeRemainingMs() const;
    void iniciarContagemRegressiva();
    void onCountdownTick();
    void iniciarPolling();
    void stopTimers();
    OwnedTask<void> pollOnce();
    OwnedTask<void> finalizarComValor(QString chave, QString tipo);
    void setError(const QString& text);

    SalesLocalDataSource& m_dataSource;
    Prompts& m_prompts;
    qint64 m_usuarioId = 0;
    QString m_documento;
    ClockTicker m_pollTicker;
    ClockTicker m_countdownTicker;
    // Set before the first wait of a finish, so polls still in flight or started meanwhile
    // never deliver the same key again.
    bool m_finishing = false;
    bool m_closed = false;
};

}  // namespace vk
