#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/client_account.h"
#include "domain/entities/contact_summary.h"

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

class ClientAccountStatementController;
class LoadStateView;
class SalesCurrentAccountOps;
struct ClientStatementRow;

// "Extrato financeiro" of one client: the balance, the filters, the movements with payments
// grouped with what they settled, and the new entry. Narrow (under 720 px) it shows cards and
// keeps the filters behind "Opções".
class ClientAccountStatementScreen : public QWidget {
    Q_OBJECT
  public:
    using Reload = std::function<QCoro::Task<void>()>;

    ClientAccountStatementScreen(ContactSummary client, SalesCurrentAccountOps& dataSource,
                                 Reload onClientsReload = {}, QWidget* parent = nullptr);

    static constexpr int kNarrowWidth = 720;

    ClientAccountStatementController& controller() const { return *m_controller; }
    bool isNarrow() const { return m_narrow; }
    QLabel* saldoLabel() const { return m_saldo; }
    QLabel* saldoTag() const { return m_tag; }
    QPushButton* chip(const QString& text) const;
    QComboBox* tipoBox() const { return m_tipo; }
    QComboBox* cycleBox() const { return m_cycle; }
    QToolButton* sortButton() const { return m_sort; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* newEntryButton() const { return m_newEntry; }
    QPushButton* pdfButton() const { return m_pdf; }
    bool generatingPdf() const { return m_generatingPdf; }
    QPushButton* optionsButton() const { return m_options; }
    // "Nenhum movimento no periodo." or, after a failed read, its sentence.
    QLabel* messageLabel() const;
    // The row widgets in order (tiles or cards); group rows carry the property "groupKey".
    QList<QWidget*> rowWidgets() const { return m_rowWidgets; }

    void newEntry();
    // The per-movement actions of the actions menu; each reloads the statement when it succeeds.
    void estornarEntry(const ClientAccountEntry& entry);
    void abateCreditEntry(const ClientAccountEntry& entry);
    void deleteCreditEntry(const ClientAccountEntry& entry);
    // A reversal or deletion request is running.
    bool busy() const { return m_busy; }
    void pickCustomRange();
    // Builds the statement as the screen shows it and previews it until the preview closes.
    void gerarPdf();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void renderFilters();
    // The reason given for a reversal goes to the server; busy until the statement is read again.
    void sendEstorno(qint64 entryId, const QString& motivo);
    // The end of a busy action: the statement read again first when it succeeded.
    void endBusy(bool reload);
    std::function<void(std::exception_ptr)> endBusyOnFailure();
    // The picture of the statement built, then shown until its preview closes.
    void previewPdf(const QByteArray& pdf, const QString& title);
    void endPdf(bool failed);
    std::function<void(std::exception_ptr)> endPdfOnFailure();
    void renderRows();
    QWidget* entryWidget(const ClientStatementRow& row, QWidget* parent);
    QWidget* groupWidget(const ClientStatementRow& row, QWidget* parent);
    // The "Ações" button of a movement, or none when it carries no action or the user may not
    // change the account.
    QToolButton* creditActionsMenu(const ClientAccountEntry& entry, QWidget* parent);
    void runCreditAction(const QString& value, const ClientAccountEntry& entry);

    ClientAccountStatementController* m_controller = nullptr;
    SalesCurrentAccountOps& m_dataSource;
    Reload m_onClientsReload;
    bool m_narrow = false;
    bool m_rendering = false;
    QFrame* m_balance = nullptr;
    QLabel* m_saldo = nullptr;
    QLabel* m_tag = nullptr;
    QWidget* m_filters = nullptr;
    QList<QPushButton*> m_chips;
    QComboBox* m_tipo = nullptr;
    QComboBox* m_cycle = nullptr;
    QToolButton* m_sort = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_newEntry = nullptr;
    QPushButton* m_pdf = nullptr;
    bool m_generatingPdf = false;
    bool m_busy = false;
    QPushButton* m_options = nullptr;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<QWidget*> m_rowWidgets;
};

}  // namespace vk
