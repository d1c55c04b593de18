/*
 * Shows the outcome of the PurchasePricing checks as dialogs and keeps no state between calls. The
 * check for a single line is synchronous: it compares, opens a window that lives on by itself and
 * returns false straight away. The check for a list of divergences is a coroutine that builds its
 * details, suspends while the dialog is open and resumes with the operator's choice. Both write
 * amounts with the caller's formatter when one is given.
 */
#include "presentation/features/sales/widgets/purchase_price_dialogs.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

namespace purchase_price_dialogs_detail {

// Calling an empty std::function throws, so the formatter is tested first and fmt::money takes
// over when none was passed.
QString money(const PurchasePriceDialogs::MoneyFormat& format, double value) {
    return format ? format(value) : fmt::money(value);
}

// The value is read as ARGB: the leading FF is the alpha, so the red is fully opaque.
const QColor kDivergenceRed = QColor::fromRgba(0xFFDC2626);
constexpr int kDetailsMaxHeight = 280;

}  // namespace purchase_price_dialogs_detail

bool PurchasePriceDialogs::validatePurchaseLinePricing(QWidget* context, const MaterialItem& material,
                                                       double purchaseUnitPrice, const MoneyFormat& money) {
    if (!PurchasePricing::purchasePriceExceedsSale(material, purchaseUnitPrice)) return true;
    // The sale reference is resolved here only to be displayed; the refusal was already decided
    // above. The returned dialog pointer is dropped because the dialog manages its own end.
    showPurchasePriceConflictDialog(context, material, purchaseUnitPrice,
                                    PurchasePricing::resolvePurchaseSaleReference(material), money);
    return false;
}

// The returned pointer is valid only until the dialog closes, so a caller that keeps it longer
// needs a QPointer.
VarkenDialog* PurchasePriceDialogs::showPurchasePriceConflictDialog(QWidget* context,
                                                                    const MaterialItem& material,
                                                                    double purchasePrice,
                                                                    double saleReference,
                                                                    const MoneyFormat& money) {
    namespace d = purchase_price_dialogs_detail;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = QStringLiteral("Preço de compra inválido");
    options.message =
        QStringLiteral("Não é possível comprar ") + material.name +
        QStringLiteral(" por um valor unitário maior que o valor de venda.\n\nCompra informada: ") +
        d::money(money, purchasePrice) + QStringLiteral("\nVenda atual: ") + d::money(money, saleReference) +
        QStringLiteral("\n\nAjuste o preço para continuar.");
    options.actions = {VarkenDialogAction{QStringLiteral("Entendi"), true, true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("purchasePriceConflictDialog"));
    dialog->setBarrierDismissible(false);
    // Nothing waits for this dialog, so it has to free itself. Without the attribute each refused
    // price would leave a hidden dialog behind for as long as its parent lives.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to the parent window while the event loop keeps running. It is set before
    // show() because a change of modality has no effect on a visible window.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

// The list and the formatter are taken by value, so the coroutine holds its own copies across the
// suspension. The state is only a reference, and it is read only before the co_await.
OwnedTask<bool> PurchasePriceDialogs::confirmPurchasePriceDivergence(
    QWidget* context, const SalesState& state, QList<PurchasePriceDivergence> divergences,
    MoneyFormat money) {
    namespace d = purchase_price_dialogs_detail;
    if (divergences.isEmpty()) co_return true;

    // Starts without a parent and is handed to the detail card further down. The labels need no
    // parent either: adding them to the layout installed on this widget makes them its children.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("purchaseDivergenceDetails"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        new QLabel(QStringLiteral("Tabela aplicada: ") + PurchasePricing::divergenceTableName(state)));
    auto* heading = new QLabel(QStringLiteral("Itens divergentes (") + QString::number(divergences.size()) +
                               QStringLiteral("):"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    for (const QString& line : PurchasePricing::divergenceLines(divergences, money)) {
        auto* label = new QLabel(line);
        label->setWordWrap(true);
        column->addWidget(label);
    }

    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = QStringLiteral("Divergência de preço na compra");
    options.message = QStringLiteral(
        "Foram encontrados valores unitários diferentes da tabela configurada para este fornecedor.");
    options.contextChip = QStringLiteral("Fornecedor: ") + displayName(state.selectedSupplier);
    options.details = new VarkenDialogDetailCard(d::kDivergenceRed, content);
    options.detailsMaxHeight = d::kDetailsMaxHeight;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Confirmar e continuar"), true, true, false}};
    // The options are moved from here, so they must not be read after this call.
    QCoro::Task<QVariant> dialog =
        showVarkenDialog(context, std::move(options), VarkenDialogPriority::critical, false);
    const QVariant chosen = co_await std::move(dialog);
    // An invalid QVariant means the dialog ended without a value, which counts as a refusal, just
    // like an explicit false.
    co_return chosen.isValid() && chosen.toBool();
}

}  // namespace vk
