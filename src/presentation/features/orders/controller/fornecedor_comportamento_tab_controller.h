#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/orders/state/fornecedor_comportamento_tab_state.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What a tap on a supplier row opens, and with what it was read.
struct FornecedorComportamentoDetail {
    QString kind;  // the row's entity kind as written, "" when absent
    qint64 id = 0;
    JsonObject shown;  // the detail read, else the list row
    QList<JsonObject> serie;
    bool tendenciaReducao = false;
    // Kind exactly "cliente" with an id: the client detail opens instead of the panel.
    bool opensClient() const { return kind == QLatin1String("cliente") && id > 0; }
    // The name for the dialog's title or the client detail.
    QString name(const JsonObject& listRow) const;
};

// The "Comportamento" tab's logic: loads every supplier's row, recomputes it for now, counts
// the statuses and filters by status card and name, all without a server call after the load.
class OrdersFornecedorComportamentoTabController
    : public StateController<OrdersFornecedorComportamentoTabState> {
    Q_OBJECT
  public:
    static QString serverFailureText();

    explicit OrdersFornecedorComportamentoTabController(SalesLocalDataSource& dataSource,
                                                        QObject* parent = nullptr);

    // Reads the list again and recomputes it; the filter and the search stay.
    OwnedTask<void> load();
    void setSearch(const QString& text);
    // A status card: none for "Todos".
    void selectStatus(std::optional<QString> filter);
    // The rows the present filter and search leave, in the list's order.
    static QList<JsonObject> filterRows(const QList<JsonObject>& rows, const std::optional<QString>& filter,
                                        const QString& search);
    // Reads what a tap on the row shows: with no kind or id nothing is asked of the server;
    // a failed detail or evolution read is silent.
    OwnedTask<FornecedorComportamentoDetail> resolveDetail(JsonObject row);

  private:
    void applyLocalFilter();

    SalesLocalDataSource& m_dataSource;
};

}  // namespace vk
