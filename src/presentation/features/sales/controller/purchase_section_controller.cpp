/*
 * Turns the trading state and the tab's own state into what the purchase tab draws, and keeps that
 * tab state up to date. The static functions compute rows, summary, button availability and
 * checklist text purely from their arguments, so they can run on each redraw without changing
 * anything. The setters go through update(). Two values are also stored beyond the tab: the money
 * flag, read back by loadMoneyVisibility(), and the linked weigher code, each written by a spawned
 * task after the state has already changed.
 */
#include "presentation/features/sales/controller/purchase_section_controller.h"

#include <QPointer>
#include "core/async/guarded_spawn.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/formatting/br_format.h"
#include "domain/entities/material_item.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "utils/preference_store.h"

#include <QHash>

namespace vk {

namespace purchase_section_controller_detail {

// The catalogue's unit labels by id and by lower-cased name, built once per redraw so that a
// purchase of a thousand lines does not walk the catalogue a thousand times.
struct UnitIndex {
    // Keyed by the catalogue's id as text. A purchase line carries its material id as a number, so
    // unitFor() converts it before looking here.
    QHash<QString, QString> byId;
    QHash<QString, QString> byName;

    // The first catalogue entry wins when an id or name repeats: with "Cobre" in KG followed by
    // "cobre " in UN, the name key "cobre" keeps KG. Entries with a blank id or name are left out
    // of that index, so a blank line name can't match one of them.
    explicit UnitIndex(const QList<MaterialItem>& materials) {
        byId.reserve(materials.size());
        byName.reserve(materials.size());
        for (const MaterialItem& m : materials) {
            const QString unit = resolveDisplayUnitLabel(m.unit);
            if (!m.id.isEmpty() && !byId.contains(m.id)) byId.insert(m.id, unit);
            const QString name = m.name.trimmed().toLower();
            if (!name.isEmpty() && !byName.contains(name)) byName.insert(name, unit);
        }
    }
    // An id missing from the catalogue does not end the search: the line's name is tried next, and
    // KG is the last resort. The name is trimmed and lower-cased exactly as the constructor does
    // it, otherwise the keys would not meet.
    QString unitFor(const PurchaseLine& line) const {
        if (line.materialId) {
            const auto it = byId.constFind(QString::number(*line.materialId));
            if (it != byId.constEnd()) return *it;
        }
        const QString name = line.material.trimmed().toLower();
        if (name.isEmpty()) return QStringLiteral("KG");
        const auto it = byName.constFind(name);
        return it != byName.constEnd() ? *it : QStringLiteral("KG");
    }
};

// An empty formatter is allowed and falls back to the default money format; calling an empty
// std::function would throw.
QString moneyText(const PurchaseSectionController::MoneyFormat& money, double value) {
    return money ? money(value) : fmt::money(value);
}

}  // namespace purchase_section_controller_detail

PurchaseSectionController::PurchaseSectionController(QObject* parent)
    : StateController<PurchaseSectionState>(PurchaseSectionState{}, parent) {}

// Builds the whole index to answer for one line. A loop over many lines should keep one UnitIndex
// instead, as buildRows() does.
QString PurchaseSectionController::unitFor(const SalesState& sales, const PurchaseLine& line) {
    return purchase_section_controller_detail::UnitIndex(sales.materials).unitFor(line);
}

std::vector<LineRowData> PurchaseSectionController::buildRows(const SalesState& sales,
                                                              const PurchaseSectionState& tab,
                                                              bool restricted, const MoneyFormat& money,
                                                              const HasPhotos& hasPhotos,
                                                              const RowActions& actions) {
    namespace d = purchase_section_controller_detail;
    const d::UnitIndex units(sales.materials);
    std::vector<LineRowData> rows;
    rows.reserve(static_cast<std::size_t>(sales.purchases.size()));
    // Signed, so an empty purchase gives -1 and the loop below simply does not run.
    const qsizetype last = sales.purchases.size() - 1;
    for (qsizetype i = 0; i < sales.purchases.size(); ++i) {
        const PurchaseLine& line = sales.purchases[i];
        LineRowData row;
        row.rowKey = QStringLiteral("purchase-") + line.id;
        row.material = line.material;
        row.quantityText =
            formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') + units.unitFor(line);
        // For a restricted user the price and total texts are not filled in at all, so the amounts
        // don't reach the row; hideMoney further down tells the view why they are absent.
        if (!restricted) {
            row.unitPriceText = d::moneyText(money, line.unitPrice);
            row.totalText = d::moneyText(money, line.quantity * line.unitPrice);
        }
        // Each callback holds its own copy of the action and of the line, because the references
        // passed in may be gone when the button is pressed. The copy also means that a row built
        // before an edit still hands over the old values until the rows are built again. An action
        // left empty gives a row without that callback.
        if (actions.remove) row.onRemove = [f = actions.remove, line] { f(line); };
        if (actions.edit) row.onEdit = [f = actions.edit, line] { f(line); };
        if (actions.tara) row.onTara = [f = actions.tara, line] { f(line); };
        // An empty predicate counts as no photos, and the view action is then left out even when
        // one was supplied.
        row.hasPhotos = hasPhotos && hasPhotos(line.id);
        if (row.hasPhotos && actions.viewPhotos)
            row.onViewPhotos = [f = actions.viewPhotos, line] { f(line); };
        // The first row gets no move up and the last no move down; a purchase with a single line
        // gets neither.
        if (i > 0 && actions.moveUp) row.onMoveUp = [f = actions.moveUp, line] { f(line); };
        if (i < last && actions.moveDown) row.onMoveDown = [f = actions.moveDown, line] { f(line); };
        row.isBeingEdited = tab.highlightedLineId && *tab.highlightedLineId == line.id;
        row.hideMoney = restricted;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The total weight is the plain sum of the line quantities. The total text is filled in when the
// user is not restricted, whatever moneyVisible says: that flag is passed on separately for the
// view to apply.
PurchaseSummary PurchaseSectionController::buildSummary(const SalesState& sales,
                                                        const PurchaseSectionState& tab, bool restricted,
                                                        const MoneyFormat& money) {
    PurchaseSummary out;
    out.orderText = formatOrderNumber(sales.nextOrderNumber);
    out.supplierText = displayName(sales.selectedSupplier);
    double weight = 0.0;
    for (const PurchaseLine& line : sales.purchases) weight += line.quantity;
    out.totalWeight = weight;
    out.itemCount = static_cast<int>(sales.purchases.size());
    out.showTotal = !restricted;
    out.moneyVisible = tab.moneyVisible;
    if (!restricted)
        out.totalText = purchase_section_controller_detail::moneyText(money, sales.purchaseTotal());
    return out;
}

// The three flags come from different places: two belong to this tab and isFinalizingOperation to
// the shared trading state. Any one of them blocks the button, which prevents a second finalize
// while one is running.
bool PurchaseSectionController::canFinalize(const SalesState& sales, const PurchaseSectionState& tab) {
    return !sales.purchases.isEmpty() && !tab.finalizeInProgress && !tab.submitting &&
           !sales.isFinalizingOperation;
}

bool PurchaseSectionController::requiresPurchaseFinalizeChecklist(const SalesState& sales,
                                                                  bool checklistEnabled) {
    if (!checklistEnabled) return false;
    // Six lines require the checklist even without a supplier, so that test comes first. With 4 or
    // 5 lines a supplier name must be present after trimming: 5 lines with "Ana" require it, 5
    // lines with a supplier of blanks do not, and 3 lines never do.
    const qsizetype lines = sales.purchases.size();
    if (lines >= 6) return true;
    if (lines >= 4) return !sales.selectedSupplier.value_or(QString()).trimmed().isEmpty();
    return false;
}

QString PurchaseSectionController::finalizeChecklistFingerprint(const QString& lineId,
                                                                const QString& material,
                                                                std::optional<qint64> materialId,
                                                                double quantity, double unitPrice) {
    // An id of 0 or below counts as no id, and the name identifies the material instead. Line "a1"
    // with id 7, quantity 12.5 and price 3 gives "a1|m7|12.500000|3.0000"; with id 0 and the name
    // "Cobre " the second part becomes "Cobre". Changing the quantity, price or material therefore
    // changes the text, so a mark kept for the old values no longer matches.
    const QString what = materialId && *materialId >= 1 ? QStringLiteral("m") + QString::number(*materialId)
                                                        : material.trimmed();
    return lineId + QLatin1Char('|') + what + QLatin1Char('|') + fmt::pointDecimal(quantity, 6) +
           QLatin1Char('|') + fmt::pointDecimal(unitPrice, 4);
}

QString PurchaseSectionController::checklistSubtitle(const SalesState& sales, const PurchaseLine& line,
                                                     const MoneyFormat& money) {
    return QStringLiteral("Quantidade: ") + formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') +
           unitFor(sales, line) + QStringLiteral(" · Valor unitário: ") +
           purchase_section_controller_detail::moneyText(money, line.unitPrice);
}

QString PurchaseSectionController::purchaseChecklistDescription() {
    return QStringList{
        QStringLiteral("Marque todos os itens conferidos para liberar a finalização."),
        QStringLiteral("Cada item novo libera a marcação após 2 segundos."),
        QStringLiteral(
            "Itens já conferidos nesta compra permanecem marcados (pode desmarcar o anterior e reconferir)."),
        QStringLiteral("Use “Conferir novamente” para recomeçar do zero.")}
        .join(QLatin1Char('\n'));
}

// Passing no id clears the highlight, after which buildRows() marks no row as being edited.
void PurchaseSectionController::setHighlightedLine(std::optional<QString> lineId) {
    update([&](PurchaseSectionState& s) { s.highlightedLineId = std::move(lineId); });
}

void PurchaseSectionController::keepPhotos(const QString& lineId, bool keep) {
    update([&](PurchaseSectionState& s) {
        if (keep)
            s.keptPhotoLines.insert(lineId);
        else
            s.keptPhotoLines.remove(lineId);
    });
}

void PurchaseSectionController::setChecklistEnabled(bool on) {
    update([&](PurchaseSectionState& s) { s.checklistEnabled = on; });
}

void PurchaseSectionController::setChecklistProgress(QMap<QString, QString> progress) {
    update([&](PurchaseSectionState& s) { s.checklistProgress = std::move(progress); });
}

void PurchaseSectionController::setFinalizeInProgress(bool on) {
    update([&](PurchaseSectionState& s) { s.finalizeInProgress = on; });
}

void PurchaseSectionController::setSubmitting(bool on) {
    update([&](PurchaseSectionState& s) { s.submitting = on; });
}

void PurchaseSectionController::toggleMoneyVisible() {
    const bool visible = !state().moneyVisible;
    update([&](PurchaseSectionState& s) { s.moneyVisible = visible; });
    // The flag goes in as a parameter, not as a lambda capture. A coroutine copies its parameters
    // into its own frame, whereas captures live in the lambda object, which is destroyed at the
    // end of this statement while the write may still be suspended.
    spawn(this, [](bool v) -> QCoro::Task<void> {
        (void)co_await UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(v);
    }(visible));
}

OwnedTask<void> PurchaseSectionController::loadMoneyVisibility() {
    // The preference is read after this wait, since the getter on the next line is synchronous and
    // has to find the stored value already loaded.
    co_await UiVisibilityPreferences::ensureLoaded();
    const bool visible = UiVisibilityPreferences::operacoesValoresMonetariosVisiveis();
    update([&](PurchaseSectionState& s) { s.moneyVisible = visible; });
}

void PurchaseSectionController::setLinkedWeigherCode(std::optional<QString> code) {
    // The state takes a copy here because the next line moves the code into the storing task;
    // swapping the two would leave the state with a moved-from value. The state keeps the code as
    // typed, while storage gets the normalised form.
    update([&](PurchaseSectionState& s) { s.linkedWeigherCode = code; });
    spawn(this, persistirCodigoBalanceiro(std::move(code)));
}

// Takes the code by value so that it stays alive while the write is suspended. For example " ab1 "
// is stored as "AB1", while no code and a code of blanks both remove the key.
QCoro::Task<void> PurchaseSectionController::persistirCodigoBalanceiro(std::optional<QString> code) {
    const QString value = code.value_or(QString()).trimmed().toUpper();
    if (value.isEmpty())
        (void)co_await PreferenceStore::remove(kWeigherCodeKey);
    else
        (void)co_await PreferenceStore::setString(kWeigherCodeKey, value);
}

}  // namespace vk
