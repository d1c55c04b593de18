#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/caixa/state/caixa_recebimento_detalhes_state.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class FilePicker;
class SalesLocalDataSource;

// The details of one receivable: its payment parts and the proof of each, which the cashier
// attaches, views (pictures and PDFs inside the app only), replaces or deletes. Proofs are
// attachments of the sale order, tagged with the part's number and method.
class CaixaRecebimentoDetalhesController : public StateController<CaixaRecebimentoDetalhesState> {
    Q_OBJECT
  public:
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        // FilePicker::instance() unless given.
        FilePicker* filePicker = nullptr;
        // The widget the chooser is shown over.
        QObject* pickerContext = nullptr;
        std::function<void(const QString&)> snack;
        // "Excluir comprovante": true only for "Excluir".
        std::function<QCoro::Task<bool>()> confirmDelete;
        std::function<QCoro::Task<void>(QString name, QImage image)> showImage;
        std::function<QCoro::Task<void>(QString name, QByteArray pdf)> showPdf;
    };

    CaixaRecebimentoDetalhesController(qint64 paymentId, QString saleNumber, Services services,
                                       QObject* parent = nullptr);

    qint64 paymentId() const { return m_paymentId; }
    const QString& saleNumber() const { return m_saleNumber; }

    OwnedTask<void> load();
    OwnedTask<void> uploadComprovante(JsonObject parte);
    OwnedTask<void> openComprovante(JsonObject comprovante);
    OwnedTask<void> deleteComprovante(JsonObject comprovante);

    // The parts and summary entries of the loaded details (empty before a load).
    QList<JsonObject> partes() const;
    QList<JsonObject> summary() const;

  private:
    void snack(const QString& message);

    qint64 m_paymentId = 0;
    QString m_saleNumber;
    Services m_services;
};

}  // namespace vk
