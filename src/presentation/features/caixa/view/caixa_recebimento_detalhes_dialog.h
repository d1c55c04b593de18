#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/caixa/controller/caixa_recebimento_detalhes_controller.h"

#include <QDialog>
#include <QSize>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class BusyNotice;
class SalesLocalDataSource;

// "Detalhes — Venda N": the client, what was received by method, the received and pending
// values and one card per payment part with its proof ("Anexar comprovante", "Ver
// comprovante", "Substituir", "Excluir").
class CaixaRecebimentoDetalhesDialog : public QDialog {
    Q_OBJECT
  public:
    CaixaRecebimentoDetalhesDialog(SalesLocalDataSource& dataSource, qint64 paymentId, QString saleNumber,
                                   QWidget* parent = nullptr);
    ~CaixaRecebimentoDetalhesDialog() override;

    CaixaRecebimentoDetalhesController& controller() const { return *m_controller; }
    // 640 px from a 720 px window on, else 92 % of the window's width.
    static int dialogWidth(int windowWidth);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    QWidget* buildParteTile(const JsonObject& parte, QWidget* parent);
    OwnedTask<void> showImageViewer(QString name, QImage image);

    CaixaRecebimentoDetalhesController* m_controller = nullptr;
    QLabel* m_title = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QProgressBar* m_uploadBar = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    BusyNotice* m_imageBusy = nullptr;
    bool m_sized = false;
};

// Shows the details over the caller and completes when they are closed.
OwnedTask<void> showCaixaRecebimentoDetalhesDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                                   qint64 paymentId, QString saleNumber);

}  // namespace vk
