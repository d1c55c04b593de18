#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/offline/utils/offline_batch_insert.h"

#include <QDialog>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vk {

// "Inserir itens em lote" ("Inserir pesos em lote" in restricted mode): weights of one material
// typed one after another; "Finalizar" hands them to the purchase.
class OfflineBatchInsertDialog : public QDialog {
    Q_OBJECT
  public:
    explicit OfflineBatchInsertDialog(OfflineBatchDialogRequest request, QWidget* parent = nullptr);

    const OfflineBatchInsertDraft& draft() const { return m_draft; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* unitPriceField() const { return m_unitPrice; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* finishButton() const { return m_finish; }
    QLabel* errorLabel() const { return m_error; }
    // The entries confirmed with "Finalizar"; none otherwise.
    const std::optional<QList<OfflineBatchInsertLine>>& result() const { return m_result; }

    void addOrUpdateDraft();
    void editEntry(int index);
    void removeEntry(int index);

  private:
    void rebuildEntries();
    void showError();
    void scrollDraftToEnd();

    OfflineBatchDialogRequest m_request;
    OfflineBatchInsertDraft m_draft;
    QString m_unitLabel;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_unitPrice = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_finish = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    std::optional<QList<OfflineBatchInsertLine>> m_result;
};

// Shows the dialog and yields the entries confirmed by "Finalizar", or none when cancelled.
OwnedTask<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(
    QWidget* context, OfflineBatchDialogRequest request);

}  // namespace vk
