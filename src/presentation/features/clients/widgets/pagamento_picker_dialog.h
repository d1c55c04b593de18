#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/models/record_list_model.h"

#include <QDialog>
#include <QSize>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace vk {

class PagamentoPickerController;
class SalesLocalDataSource;

// "Selecionar cadastro de pagamento": searches the payees as the text changes and closes with
// the pressed payee's id, with 0 for "Nenhum (remover vínculo)", or with nothing on "Cancelar".
class PagamentoPickerDialog : public QDialog {
    Q_OBJECT
  public:
    PagamentoPickerDialog(SalesLocalDataSource& dataSource, std::optional<qint64> currentId, QString title,
                          QWidget* parent = nullptr);

    PagamentoPickerController& controller() const { return *m_controller; }
    std::optional<qint64> answer() const { return m_answer; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* noneButton() const { return m_none; }
    QListView* optionsView() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;

    // The search, the counts and the list as it opens, and the least they take.
    static constexpr QSize kContent{620, 420};
    static constexpr QSize kLeastContent{320, 180};

  private:
    void render();

    PagamentoPickerController* m_controller = nullptr;
    std::optional<qint64> m_currentId;
    std::optional<qint64> m_answer;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_none = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_cancel = nullptr;
    RecordListModel<JsonObject>* m_model = nullptr;
};

// Shows the picker over the context and waits for it.
OwnedTask<std::optional<qint64>> showPagamentoPickerDialog(
    QWidget* context, SalesLocalDataSource& dataSource, std::optional<qint64> currentId,
    QString title = QStringLiteral("Selecionar cadastro de pagamento"));

}  // namespace vk
