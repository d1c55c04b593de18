#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "offline/models/offline_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;

struct OfflineOrdersTabState {
    QList<OfflineOrderRow> rows;
    bool loading = true;
    // The local store could not be read: the failed face (over the rows kept).
    std::optional<QString> erro;

    // Orders not recorded online (in store order) and the completed ones after them.
    QList<OfflineOrderRow> waiting() const;
    QList<OfflineOrderRow> completed() const;

    bool operator==(const OfflineOrdersTabState&) const = default;
};

// The queued orders of the offline shell: the list, and taking an open order back into the
// purchase tab or deleting it, both behind a typed six-digit code. A list the local store could
// not give keeps what was shown and says so: it is never "no order".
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

    OwnedTask<void> reload();
    OwnedTask<void> editOrder(OfflineOrderRow row);
    OwnedTask<void> deleteOrder(OfflineOrderRow row);

    // "Não foi possível carregar os pedidos offline. Tente novamente."
    static QString textoFalhaCarga();

  private:
    OfflineDatabase& store() const;
    void message(const QString& text) const;

    OfflineDatabase* m_store;
    Ui m_ui;
    int m_carga = 0;
};

}  // namespace vk
