#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/batch_insert_state.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTableView;
class QToolButton;
class QVariantAnimation;

namespace vk {

class BatchInsertController;
template <class T>
class RecordListModel;

// Collects several weights of the material in the entry form at one unit price; the tab turns
// each entry into one line when the operator presses "Finalizar".
class BatchInsertDialog : public QDialog {
    Q_OBJECT
  public:
    BatchInsertDialog(QString material, QString unit, double unitPrice, bool lockUnitPrice,
                      QWidget* parent = nullptr);
    ~BatchInsertDialog() override;

    BatchInsertController& controller() const { return *m_controller; }
    // The entries when "Finalizar" closed the dialog.
    const std::optional<QList<BatchInsertLine>>& result() const { return m_result; }

    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* unitPriceField() const { return m_price; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* emptyLabel() const { return m_empty; }
    QTableView* entriesView() const { return m_entries; }
    // The row's "Editar item" / "Remover item" buttons.
    QToolButton* editButton(int row) const;
    QToolButton* removeButton(int row) const;
    // The row menu while it is open.
    QMenu* rowMenu() const;

    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void openRowMenu(int row, const QPoint& globalPos);
    void addOrUpdate();
    void finish();

    QString m_unit;
    BatchInsertController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<BatchInsertLine>> m_model;
    std::optional<QList<BatchInsertLine>> m_result;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_price = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_empty = nullptr;
    QTableView* m_entries = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
    QVariantAnimation* m_scroll = nullptr;
    int m_shownLines = -1;
    QPointer<QMenu> m_menu;
};

// Opens the dialog over the tab and waits: the entries in their order, or none when cancelled.
OwnedTask<std::optional<QList<BatchInsertLine>>> showBatchInsertDialog(QWidget* context, QString material,
                                                                       QString unit, double unitPrice,
                                                                       bool lockUnitPrice = false);

}  // namespace vk
