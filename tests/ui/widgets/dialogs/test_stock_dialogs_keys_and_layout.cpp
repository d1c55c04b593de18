#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "presentation/features/inventory/view/inventory_trace_dialog.h"
#include "presentation/features/inventory/view/inventory_transfer_dialogs.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QTest>

#include <functional>

using namespace vk;

namespace test_stock_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

InventoryItem material(const QString& code, const QString& name, double quantity, qint64 id) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.unit = QStringLiteral("KG");
    item.quantity = quantity;
    item.purchasePrice = 38.5;
    item.averageCost = 37.9;
    item.materialId = id;
    return item;
}

// The yard's stock, with names as long as real ones.
QList<InventoryItem> stock() {
    return {material(QStringLiteral("COB1"), QStringLiteral("Cobre mel"), 1250.5, 1),
            material(QStringLiteral("COB2"), QStringLiteral("Cobre misto com verniz"), 430, 2),
            material(QStringLiteral("ALU1"), QStringLiteral("Alumínio latinha prensada"), 2890.25, 3),
            material(QStringLiteral("MET1"), QStringLiteral("Metal amarelo (latão)"), 96, 4)};
}

InventoryTraceOrigin trace() {
    InventoryTraceOrigin out;
    out.item = stock().first();
    out.material = out.item.name;
    out.unit = out.item.unit;
    out.currentStock = out.item.quantity;
    out.traceable = true;
    out.totalIdentified = 1200;
    out.divergence = 50.5;
    InventoryTraceOriginRow avila;
    avila.supplierName = QStringLiteral("Ferro Velho Ávila");
    avila.document = QStringLiteral("12.345.678/0001-90");
    avila.phone = QStringLiteral("(41) 99999-8888");
    avila.paymentMethod = QStringLiteral("PIX");
    avila.remaining = 800;
    avila.bought = 1000;
    avila.consumed = 200;
    avila.purchaseDate = QStringLiteral("15/01/2026");
    avila.orderNumber = QStringLiteral("55");
    InventoryTraceOriginRow jose = avila;
    jose.supplierName = QStringLiteral("José da Conceição");
    jose.document = QStringLiteral("123.456.789-09");
    jose.remaining = 400;
    jose.bought = 400;
    jose.consumed = 0;
    jose.orderNumber = QStringLiteral("61");
    out.origins = QList<InventoryTraceOriginRow>{avila, jose};
    return out;
}

template <class D>
Opened shown(D* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    // Its way out only rejects it, as Escape does.
    o.escapeRejects = true;
    return o;
}

// The stock screen's dialogs (the origin of a material's stock, the transfer's two steps, the
// physical count's two steps), each opened over the host window as the screen opens it.
const QList<QPair<QString, std::function<Opened(QWidget*)>>>& dialogs() {
    static const QList<QPair<QString, std::function<Opened(QWidget*)>>> all = {
        {QStringLiteral("Origem do estoque"),
         [](QWidget* host) {
             auto* dialog = new InventoryTraceOriginDialog(trace(), host);
             Opened o = shown(dialog);
             o.wayOut = dialog->closeButton();
             return o;
         }},
        {QStringLiteral("Selecionar material de origem"),
         [](QWidget* host) {
             auto* dialog = new InventoryTransferSourceDialog(stock(), false, host);
             Opened o = shown(dialog);
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        {QStringLiteral("Transferir de"),
         [](QWidget* host) {
             QList<InventoryItem> targets = stock();
             const InventoryItem source = targets.takeFirst();
             auto* dialog = new InventoryTransferTargetDialog(source, targets, false, host);
             Opened o = shown(dialog);
             o.wayOut = dialog->closeButton();
             return o;
         }},
        {QStringLiteral("Materiais do inventario"),
         [](QWidget* host) {
             auto* dialog = new InventoryMaterialsSelectDialog(stock(), host);
             Opened o = shown(dialog);
             o.primary = dialog->continueButton();
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        {QStringLiteral("Inventario"),
         [](QWidget* host) {
             auto* dialog = new InventoryCountDialog(12, stock(), host);
             Opened o = shown(dialog);
             // The count is applied by its button only: Enter moves from row to row.
             o.enterTakesNothing = true;
             o.escapeRejects = false;
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes says so, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {
        {QStringLiteral("Inventario"),
         QStringLiteral("its one field moves from row to row with Tab, leaving only after the last row, and "
                        "Escape keeps the count, whose Cancelar drops every typed figure")},
    };
    return known.value(dialog);
}

}  // namespace test_stock_dialogs_keys_and_layout_detail

// The stock screen's dialogs, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %,
// in both looks: each fits the screen, no control cut or under another, no label cut, every
// control named, every Tab stop shows its ring in reading order, Enter presses its primary action
// and Escape answers it as its way out.
class StockDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_stock_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_stock_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(name, open, look, scale, d::knownFaults(name));
    }
};

VK_TEST_CLASS(StockDialogsKeysAndLayoutTest)
#include "test_stock_dialogs_keys_and_layout.moc"
