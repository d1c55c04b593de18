#pragma once

#include "core/async/owned_task.h"

#include "offline/models/offline_rows.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class OfflinePagamentoService;
class SalesLocalDataSource;

// "Enviar cadastros PIX / Conta": the payees waiting to be sent, each reviewed and sent, linked
// to an online payee, or left out.
class OfflinePagamentosSyncScreen : public QDialog {
    Q_OBJECT
  public:
    explicit OfflinePagamentosSyncScreen(SalesLocalDataSource* dataSource = nullptr,
                                         QWidget* parent = nullptr);
    ~OfflinePagamentosSyncScreen() override;

    bool isLoading() const { return m_loading; }
    // Why the waiting payees could not be read; nothing when they were.
    const std::optional<QString>& loadError() const { return m_erro; }
    LoadStateView* loadView() const { return m_load; }
    // "Não foi possível carregar os cadastros PIX/conta aguardando envio. Tente novamente."
    static QString textoFalhaCarga();
    bool isBusy() const { return m_busy; }
    const QList<OfflinePagamentoRecord>& pending() const { return m_pending; }
    const std::optional<QString>& status() const { return m_status; }
    OfflinePagamentoService& service() { return *m_service; }

    OwnedTask<void> reload();
    OwnedTask<void> revisarEEnviar(OfflinePagamentoRecord payee);
    // Reviews the first payee still waiting, again, until none waits or a review is cancelled
    // (the payee then stays waiting and the run ends).
    OwnedTask<void> revisarTodos();
    OwnedTask<void> vincularExistente(OfflinePagamentoRecord payee);
    void naoImportar(const OfflinePagamentoRecord& payee);

  private:
    // True when the payee was sent or linked.
    OwnedTask<bool> review(OfflinePagamentoRecord payee);
    void rebuild();
    void setBusy(bool busy, std::optional<QString> status = std::nullopt);

    // Shared with each push or link under way, which keeps it until the payee's bookkeeping is
    // written: the screen may close meanwhile.
    std::shared_ptr<OfflinePagamentoService> m_service;
    QList<OfflinePagamentoRecord> m_pending;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_status;
    std::optional<QString> m_erro;
    int m_carga = 0;

    LoadStateView* m_load = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// Opens the page over the context and waits until it closes.
// dataSource: as openOfflineOrdersSync's.
OwnedTask<void> openOfflinePagamentosSync(QWidget* context, SalesLocalDataSource* dataSource);

}  // namespace vk
