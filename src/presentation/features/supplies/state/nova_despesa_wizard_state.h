#pragma once

#include "core/json/json_object.h"
#include "presentation/state/load_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One row of a stock purchase: the item, its variation and the two amounts as read when the
// row was added. The numbers themselves are kept: a text written back from them ("6.199")
// would read again through the typed-amount reader as a thousands group.
struct DespesaRowItem {
    qint64 itemId = 0;
    std::optional<qint64> variacaoId;
    double quantidade = 1.0;
    double valorUnitario = 0.0;
    // The item's variations when the row was added: only to label the row.
    QList<JsonObject> variations;

    bool operator==(const DespesaRowItem&) const = default;
};

// Everything the new-expense wizard holds while it is open: the step (0 category, 1 subtype or
// configuration, 2 items or value, 3 details), the choices, the typed texts and the rows.
struct NovaDespesaWizardState {
    int currentStep = 0;
    bool savingExpense = false;
    bool loadingCategories = false;
    QList<JsonObject> items;
    QList<JsonObject> categories;
    std::optional<qint64> categoryId;
    std::optional<qint64> subcategoryId;
    bool tracksStock = false;
    bool recurring = false;
    int recurrenceDay = 1;
    std::optional<QString> lastSuggestedDescription;
    QDateTime expenseDate;
    QString descricao;
    QString valor = QStringLiteral("0");
    QString fornecedor;
    QString observacao;
    bool creatingItem = false;
    // The items form: the chosen item and variation, the item's variations and the two entry
    // fields of the next row.
    std::optional<qint64> selectedItemId;
    std::optional<qint64> selectedVariationId;
    QList<JsonObject> variations;
    // Whether `variations` is the server's answer: a row is not added on an unread list.
    LoadState variationsLoad;
    QString quantidade = QStringLiteral("1");
    QString valorUnitario = QStringLiteral("0");
    QList<DespesaRowItem> expenseRows;
    // The new-item fields, shown while creatingItem is on.
    QString novoItemNome;
    QString novoItemUnidade;

    // A stock purchase: stock tracked and not recurring.
    bool usaItensEstoque() const { return tracksStock && !recurring; }

    bool operator==(const NovaDespesaWizardState&) const = default;
};

}  // namespace vk
