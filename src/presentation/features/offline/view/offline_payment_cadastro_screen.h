#pragma once

#include "core/async/owned_task.h"

#include "offline/models/offline_rows.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class OfflinePagamentoService;
class SalesLocalDataSource;

// "Cadastro PIX / Conta": the payees kept on this machine, with registration of new ones. Given
// a supplier it is in selection mode: choosing (or saving) a payee links it to that supplier
// and closes the page with it.
class OfflinePaymentCadastroScreen : public QDialog {
    Q_OBJECT
  public:
    OfflinePaymentCadastroScreen(std::optional<qint64> supplierId,
                                 std::function<void(const OfflinePagamentoRecord&)> onSelected,
                                 SalesLocalDataSource* dataSource = nullptr, QWidget* parent = nullptr);
    ~OfflinePaymentCadastroScreen() override;

    bool isSelectionMode() const { return m_supplierId.has_value(); }
    bool isLoading() const { return m_loading; }
    // Why the payees could not be read; nothing when they were.
    const std::optional<QString>& loadError() const { return m_erro; }
    LoadStateView* loadView() const { return m_load; }
    const QList<OfflinePagamentoRecord>& payees() const { return m_payees; }
    const std::optional<OfflinePagamentoRecord>& chosen() const { return m_chosen; }
    OfflinePagamentoService& service() { return *m_service; }

    OwnedTask<void> reload();
    // What a tap on the card does: the form for an edit, or, in selection mode, the link.
    OwnedTask<void> tapPayee(OfflinePagamentoRecord payee);
    OwnedTask<void> choosePayee(OfflinePagamentoRecord payee);
    OwnedTask<void> openForm(std::optional<OfflinePagamentoRecord> payee);
    void synchronize();

  private:
    void rebuild();
    void message(const QString& text);

    std::optional<qint64> m_supplierId;
    std::function<void(const OfflinePagamentoRecord&)> m_onSelected;
    // Shared with a refresh under way, which keeps it until the refresh's writes to the store
    // are done: the screen may close while the server is read.
    std::shared_ptr<OfflinePagamentoService> m_service;
    QList<OfflinePagamentoRecord> m_payees;
    std::optional<OfflinePagamentoRecord> m_chosen;
    bool m_loading = true;
    std::optional<QString> m_erro;
    int m_carga = 0;

    QToolButton* m_syncButton = nullptr;
    LoadStateView* m_load = nullptr;
    QPushButton* m_newButton = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// Opens the page over the context and answers the payee it closed with.
OwnedTask<std::optional<OfflinePagamentoRecord>> openOfflinePaymentCadastro(
    QWidget* context, std::optional<qint64> supplierId,
    std::function<void(const OfflinePagamentoRecord&)> onSelected);

}  // namespace vk
