#pragma once

#include "core/state/state_controller.h"
#include "offline/models/offline_rows.h"

#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;

struct OfflineOrdersTabState {
    QList<OfflineOrderRow> rows;
    bool loading = true;

    // Orders not recorded online (in store order) and the completed ones after them.
    QList<OfflineOrderRow> waiting() const;
    QList<OfflineOrderRow> completed() const;

    bool operator==(const OfflineOrdersTabState&) const = default;
};

// The queued orders of the offline shell: the list, and taking an open order back into the
// purchase tab or deleting it, both behind a typed six-digit code.
class OfflineOrdersTabController : public StateController<OfflineOrdersTabState> {
    Q_OBJECT
  public:
    struct Ui {
        // The typed-code question: true only when the shown code was typed and confirmed.
        std::function<QCoro::Task<bool>(QString title, QString message, QString confirmLabel)> confirmCode;
        std::function<void(const QString&)> showMessage;
        // Closes a details page still shown over the tab.
        std::function<void()> popOverlayRoutesIfAny;
        std::function<void(const OfflineOrderRow&)> onEditOrder;
        std::function<void()> onOrdersChanged;
    };

    OfflineOrdersTabController(OfflineDatabase* store, Ui ui, QObject* parent = nullptr);

    QCoro::Task<void> reload();
    QCoro::Task<void> editOrder(OfflineOrderRow row);
    QCoro::Task<void> deleteOrder(OfflineOrderRow row);

  private:
    OfflineDatabase& store() const;
    void message(const QString& text) const;

    OfflineDatabase* m_store;
    Ui m_ui;
};

}  // namespace vk
