#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace vk {

// The payee picker while it is open: the text searched, the payees of the last answer and the
// register's counts it reported.
struct PayeePayoutPickerState {
    QString query;
    QList<QVariantMap> rows;
    bool loading = true;
    qint64 totalCadastros = 0;
    qint64 totalFiltrados = 0;

    bool operator==(const PayeePayoutPickerState&) const = default;
};

}  // namespace vk
