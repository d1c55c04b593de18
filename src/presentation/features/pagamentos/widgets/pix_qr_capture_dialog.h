#pragma once

#include "core/async/owned_task.h"

// "Capturar chave PIX via QR Code": the session's address as a QR code for the payee's phone,
// its countdown, and the key when it arrives.
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/controller/pix_qr_capture_controller.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vk {

class PixQrCaptureDialog : public VarkenDialog, public PixQrCaptureController::Prompts {
    Q_OBJECT
  public:
    PixQrCaptureDialog(SalesLocalDataSource& dataSource, qint64 usuarioId, QString documento,
                       QWidget* parent = nullptr);
    ~PixQrCaptureDialog() override;

    PixQrCaptureController& controller() const { return *m_controller; }
    const std::optional<PixQrCaptureResult>& result() const { return m_result; }
    QLabel* qrLabel() const { return m_qr; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* urlLabel() const { return m_url; }
    QPushButton* cancelButton() const;
    QPushButton* newQrButton() const;

    // Prompts
    QCoro::Task<bool> askMakeMain(QString key, QString type) override;
    OwnedTask<bool> askMakeMainOwned(QString key, QString type);
    void finish(std::optional<PixQrCaptureResult> result) override;
    bool isShown() const override;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

  private:
    void render();

    PixQrCaptureController* m_controller = nullptr;
    std::optional<PixQrCaptureResult> m_result;
    bool m_started = false;
    QString m_drawnUrl;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_details = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_pollFailure = nullptr;
    QLabel* m_url = nullptr;
};

// Shows the dialog over the context's window; none when the operator cancelled. Owned by the
// context: once it goes, the dialog closes, its session is cancelled and nothing is answered.
OwnedTask<std::optional<PixQrCaptureResult>> showPixQrCaptureDialog(QString documento, QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    qint64 usuarioId);

}  // namespace vk
