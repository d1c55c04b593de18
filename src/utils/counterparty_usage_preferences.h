#pragma once

#include "utils/ordered_map.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vk {

// Which counterparty pickers share their counts: the trading desk's and the weigher
// station's, or the clients screen's.
enum class CounterpartyUsageScope { operations, clientsScreen };

// How often the operator chose each counterparty, per scope and kind ("supplier", "client"),
// kept in the preference store so the pickers can offer the most chosen ones first
// ("Mais selecionados"). Counts only grow. Never fails: an unreadable stored value is no usage,
// and the next registration writes a fresh one.
class CounterpartyUsagePreferences {
  public:
    // Counts one more choice of the name (trimmed; blank names are ignored). Named so because
    // the plain word is reserved in C++.
    static QCoro::Task<void> registerUsage(QString name, CounterpartyUsageScope scope, QString kind);
    // Usage key ("kind::name", lower-cased) -> count above 0, as stored.
    static QCoro::Task<OrderedMap<qint64>> loadUsage(CounterpartyUsageScope scope);
    // At most 5 of the given names, most chosen first (equal counts by usage key), spelled as
    // given; names never chosen do not appear.
    static QCoro::Task<QStringList> resolveTop(QStringList names, CounterpartyUsageScope scope, QString kind);

    // "sales_counterparty_usage_v1" / "clients_screen_usage_v1".
    static QString storageKey(CounterpartyUsageScope scope);
    // kind lower-cased, "::", the name trimmed and lower-cased.
    static QString usageKey(const QString& kind, const QString& name);
    static constexpr int kTopLimit = 5;
};

}  // namespace vk
