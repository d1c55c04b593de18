#pragma once

#include "core/async/owned_task.h"

#include "core/models/record_list_model.h"
#include "presentation/features/pagamentos/controller/payee_payout_picker_controller.h"

#include <QDialog>
#include <QSize>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QStackedWidget;

namespace vk {

// The search over the payee register: the text field (focused), the counts line, then a
// spinner, "nothing found" or the payees with their PIX keys and banks in short. Pressing a
// payee hands it to the configuration's resolveRow; only "Cancelar" or a choice closes it.
class PayeePayoutPickerDialog : public QDialog {
    Q_OBJECT
  public:
    PayeePayoutPickerDialog(SalesPayeesOps* ops, PayeePayoutPickerConfig config, QWidget* parent = nullptr);

    PayeePayoutPickerController& controller() { return *m_controller; }
    const std::optional<QVariantMap>& result() const { return m_result; }
    // Presses the shown row (what a click on it does).
    void pressRow(int row);
    // Filling a narrow window (close button in front, no "Cancelar").
    bool fullScreen() const { return m_fullScreen; }
    static constexpr int kNarrowWidth = 768;
    // The search, the counts and the list as it opens, and the least they take.
    static constexpr QSize kContent{620, 420};
    static constexpr QSize kLeastContent{320, 180};

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();

    PayeePayoutPickerController* m_controller = nullptr;
    RecordListModel<QVariantMap>* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_counts = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    std::optional<QVariantMap> m_result;
    bool m_firstSearchDone = false;
    bool m_choosing = false;
    bool m_fullScreen = false;
};

OwnedTask<std::optional<QVariantMap>> showPayeePayoutPicker(QWidget* context, SalesPayeesOps* ops,
                                                            PayeePayoutPickerConfig config);

}  // namespace vk
