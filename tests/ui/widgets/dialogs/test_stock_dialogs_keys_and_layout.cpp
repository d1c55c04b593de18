#include "core/io/pending_io.h"
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/inventory_trace_dialog.h"
#include "presentation/features/inventory/view/inventory_transfer_dialogs.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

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

// What the screen's rows open their dialogs on: the fake server with the yard's stock (and a
// material counted by the unit), a trace whose answer the row holds back while it looks at the
// notice over the window.
struct Desk {
    test::DataSourceFixture fx;

    Desk() {
        fx.signIn();
        QList<InventoryItem> served = stock();
        served.append(material(QStringLiteral("MOT1"), QStringLiteral("Motor elétrico com carcaça"), 12, 5));
        served.last().unit = QStringLiteral("UN");
        QJsonArray materials;
        for (const InventoryItem& item : served)
            materials.append(QJsonObject{{"code", item.code},
                                         {"name", item.name},
                                         {"unit", item.unit},
                                         {"quantity", item.quantity},
                                         {"averageCost", item.averageCost},
                                         {"salePrice", 41}});
        fx.server.onJson("GET", "/api/materials", 200, QJsonDocument(materials).toJson());
        fx.server.onJson("POST", "/api/inventory/create", 200, R"({"id": "7"})");
        fx.server.on("GET", "/api/inventory/trace-origin", [](const test::RecordedRequest&) {
            test::FakeResponse held = test::FakeResponse::json(200, R"({"origens": []})");
            held.held = true;
            return held;
        });
    }
    ~Desk() {
        for (int i = 0; i < fx.server.heldCount(); ++i) fx.server.releaseHeld(i);
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }
};

// The stock screen as the host window shows it, with the yard's transfers, trace and count, its
// list read.
InventoryStockTab* stockScreen(Desk& desk, QWidget* host) {
    InventoryScreen::Services services;
    services.dataSource = desk.fx.dataSource.get();
    services.embedded = false;
    installInventoryTransferAndTrace(services.hooks);
    installInventoryPhysicalCount(services.hooks);
    auto* screen = new InventoryScreen(std::move(services), host);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(screen);
    screen->show();
    host->activateWindow();
    (void)QTest::qWaitForWindowActive(host);
    (void)test::waitFor([screen] {
        return !screen->controller().state().loading && screen->stockTab() &&
               screen->stockTab()->listPanel()->rows().size() == 5;
    });
    return screen->stockTab();
}

// The list's row of `code`, current, as a person reaches it: in the narrow layout the list
// opens from its strip.
QListView* listAt(InventoryStockTab* tab, const QString& code) {
    QListView* list = tab->listPanel()->listView();
    if (tab->isNarrow()) {
        tab->handle()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tab->handle(), Qt::Key_Return);
        (void)test::waitFor([list] { return list->isVisible(); });
    }
    const QList<InventoryListRow>& rows = tab->listPanel()->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).item.code == code) {
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentIndex(list->model()->index(i, 0));
            return list;
        }
    return nullptr;
}

// Chooses `label` in the row menu of `code`'s row, with the keys: the menu key, then Enter on it.
bool chooseInRowMenu(InventoryStockTab* tab, const QString& code, const QString& label) {
    QListView* list = listAt(tab, code);
    if (!list) return false;
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QPointer<QMenu> menu = tab->listPanel()->openMenu();
    if (!menu || !test::waitFor([menu] { return menu && menu->isVisible(); })) return false;
    for (QAction* entry : menu->actions())
        if (entry->text() == label && entry->isEnabled()) {
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    return false;
}

// Runs one of the actions bar's entries: its button in the wide layout, its entry of the menu
// that stands for the bar in the narrow one.
void runBarAction(InventoryStockTab* tab, const QString& label) {
    for (QPushButton* button : tab->actionButtons())
        if (button->isVisible() && button->text() == label) return test::click(button);
    for (QAction* entry : tab->actionsMenu()->actions())
        if (entry->text() == label) return entry->trigger();
}

template <class D>
D* shownTop() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The visible house dialog of that object name, once it shows.
Opened waitForNamed(const QString& objectName, const QString& primary, const QString& wayOut) {
    Opened o;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == objectName)
                o.dialog = d;
        return static_cast<bool>(o.dialog);
    });
    o.primary = buttonTitled(o.dialog, primary);
    o.wayOut = buttonTitled(o.dialog, wayOut);
    return o;
}

// Presses `label` on the shown house dialog titled `title` that is not `before` (a question
// that follows another of the same title), and answers the dialog it pressed.
QPointer<QDialog> answer(const QString& title, const QString& label, const QPointer<QDialog>& before = {}) {
    QPointer<QDialog> shown;
    QAbstractButton* button = nullptr;
    if (!test::waitFor([&] {
            shown = test::shownDialogTitled(title);
            if (shown && shown == before) shown = nullptr;
            return (button = buttonTitled(shown, label));
        }))
        return nullptr;
    test::click(button);
    return shown;
}

// "Zerar estoque" of the copper's row answered up to the typed code: both warnings taken.
Opened zeroUpToTheCode(Desk& desk, QWidget* host) {
    InventoryStockTab* tab = stockScreen(desk, host);
    if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Zerar estoque"))) return {};
    const QPointer<QDialog> first = answer(QStringLiteral("Zerar estoque"), QStringLiteral("Continuar"));
    if (!first || !answer(QStringLiteral("Zerar estoque"), QStringLiteral("Continuar"), first)) return {};
    return waitForNamed(QStringLiteral("inventoryCodeDialog"), QStringLiteral("Confirmar"),
                        QStringLiteral("Cancelar"));
}

// "Transferir material" of the copper's row up to its authorisation: `quantity` typed for the
// target `to`.
Opened transferUpToTheAuthorisation(Desk& desk, QWidget* host, const QString& to) {
    InventoryStockTab* tab = stockScreen(desk, host);
    if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Transferir material"))) return {};
    InventoryTransferTargetDialog* targets = nullptr;
    if (!test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<InventoryTransferTargetDialog*>(w); d && d->isVisible())
                    targets = d;
            return targets && targets->quantityField(to);
        }))
        return {};
    test::typeText(targets->quantityField(to), QStringLiteral("10"));
    test::click(targets->transferButton(to));
    return test::waitForDialog(QStringLiteral("Autorizar transferência"), QStringLiteral("Confirmar"),
                               QStringLiteral("Cancelar"));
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

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The stock screen's dialogs (the origin of a material's stock and its wait, the transfer's
// steps and its authorisation, the physical count's steps, a row's adjustment with its warnings
// and its typed code), each opened over the host window as the screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Origem do estoque"),
         [](Desk&, QWidget* host) {
             auto* dialog = new InventoryTraceOriginDialog(trace(), host);
             Opened o = shown(dialog);
             o.wayOut = dialog->closeButton();
             return o;
         }},
        {QStringLiteral("Selecionar material de origem"),
         [](Desk&, QWidget* host) {
             auto* dialog = new InventoryTransferSourceDialog(stock(), false, host);
             Opened o = shown(dialog);
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        {QStringLiteral("Transferir de"),
         [](Desk&, QWidget* host) {
             QList<InventoryItem> targets = stock();
             const InventoryItem source = targets.takeFirst();
             auto* dialog = new InventoryTransferTargetDialog(source, targets, false, host);
             Opened o = shown(dialog);
             o.wayOut = dialog->closeButton();
             return o;
         }},
        {QStringLiteral("Materiais do inventario"),
         [](Desk&, QWidget* host) {
             auto* dialog = new InventoryMaterialsSelectDialog(stock(), host);
             Opened o = shown(dialog);
             o.primary = dialog->continueButton();
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        {QStringLiteral("Inventario"),
         [](Desk&, QWidget* host) {
             auto* dialog = new InventoryCountDialog(12, stock(), host);
             Opened o = shown(dialog);
             // The count is applied by its button only: Enter moves from row to row.
             o.enterTakesNothing = true;
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        // A figure typed, "Cancelar" asks before dropping the count; Enter takes neither answer.
        {QStringLiteral("Descartar contagem"),
         [](Desk&, QWidget* host) {
             auto* count = new InventoryCountDialog(12, stock(), host);
             (void)shown(count);
             QLineEdit* field = count->editor();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("7"));
             test::click(count->cancelButton());
             Opened o = test::waitForDialog(QStringLiteral("Descartar contagem?"), QString(),
                                            QStringLiteral("Continuar contando"));
             o.enterTakesNothing = true;
             return o;
         }},
        // A row's trace asks the server, and a notice holds the window till the answer comes.
        {QStringLiteral("Rastreando origem"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             QListView* list = listAt(tab, QStringLiteral("COB1"));
             Opened o;
             if (!list) return o;
             const int row = list->currentIndex().row();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               tab->listPanel()->rowGeometry(row).trace.center());
             (void)test::waitFor([&o] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* d = qobject_cast<QDialog*>(w);
                         d && d->isVisible() && d->objectName() == QLatin1String("inventoryTraceWaiting"))
                         o.dialog = d;
                 return static_cast<bool>(o.dialog);
             });
             // Only the answer closes it.
             o.escapeKeepsIt = true;
             return o;
         }},
        {QStringLiteral("Autorizar transferencia"),
         [](Desk& desk, QWidget* host) {
             return transferUpToTheAuthorisation(desk, host, QStringLiteral("COB2"));
         }},
        // To a material counted otherwise the question warns of the two units first.
        {QStringLiteral("Autorizar transferencia entre unidades"),
         [](Desk& desk, QWidget* host) {
             return transferUpToTheAuthorisation(desk, host, QStringLiteral("MOT1"));
         }},
        {QStringLiteral("Iniciar inventario fisico"),
         [](Desk& desk, QWidget* host) {
             runBarAction(stockScreen(desk, host), QStringLiteral("Inventario fisico"));
             return test::waitForDialog(QStringLiteral("Iniciar inventario fisico"),
                                        QStringLiteral("Iniciar"), QStringLiteral("Cancelar"));
         }},
        // The count applied: the typed code that books its adjustments.
        {QStringLiteral("Confirmar inventario fisico"),
         [](Desk& desk, QWidget* host) {
             runBarAction(stockScreen(desk, host), QStringLiteral("Inventario fisico"));
             const Opened start = test::waitForDialog(QStringLiteral("Iniciar inventario fisico"),
                                                      QStringLiteral("Iniciar"), QStringLiteral("Cancelar"));
             if (!start.primary) return Opened{};
             test::click(start.primary);
             InventoryMaterialsSelectDialog* select = nullptr;
             if (!test::waitFor([&select] { return (select = shownTop<InventoryMaterialsSelectDialog>()); }))
                 return Opened{};
             test::click(select->continueButton());
             InventoryCountDialog* count = nullptr;
             if (!test::waitFor([&count] { return (count = shownTop<InventoryCountDialog>()); }))
                 return Opened{};
             test::click(count->applyButton());
             return test::waitForDialog(QStringLiteral("Confirmar inventario fisico"),
                                        QStringLiteral("Aplicar ajustes"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Ajustar estoque"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Ajustar estoque")))
                 return Opened{};
             return waitForNamed(QStringLiteral("inventoryTargetDialog"), QStringLiteral("Continuar"),
                                 QStringLiteral("Cancelar"));
         }},
        // Adding starts from an empty field.
        {QStringLiteral("Adicionar quantidade"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Adicionar quantidade")))
                 return Opened{};
             return waitForNamed(QStringLiteral("inventoryTargetDialog"), QStringLiteral("Continuar"),
                                 QStringLiteral("Cancelar"));
         }},
        // A figure below zero refused: the dialog stays, with its error under the field.
        {QStringLiteral("Ajustar estoque recusado"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Ajustar estoque")))
                 return Opened{};
             Opened o = waitForNamed(QStringLiteral("inventoryTargetDialog"), QStringLiteral("Continuar"),
                                     QStringLiteral("Cancelar"));
             if (!o.dialog) return o;
             auto* field = o.dialog->findChild<QLineEdit*>(QStringLiteral("inventoryTargetField"));
             test::replaceText(field, QStringLiteral("-5"));
             QTest::keyClick(field, Qt::Key_Return);
             auto* error = o.dialog->findChild<QLabel*>(QStringLiteral("inventoryTargetError"));
             if (!test::waitFor([error] { return error && error->isVisible(); })) return Opened{};
             return o;
         }},
        // The new balance typed, the first of the two warnings.
        {QStringLiteral("Confirmar ajuste"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Ajustar estoque")))
                 return Opened{};
             Opened target = waitForNamed(QStringLiteral("inventoryTargetDialog"),
                                          QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
             if (!target.dialog) return Opened{};
             auto* field = target.dialog->findChild<QLineEdit*>(QStringLiteral("inventoryTargetField"));
             test::replaceText(field, QStringLiteral("1300"));
             QTest::keyClick(field, Qt::Key_Return);
             return test::waitForDialog(QStringLiteral("Confirmar ajuste"), QStringLiteral("Continuar"),
                                        QStringLiteral("Cancelar"));
         }},
        // Zeroing destroys the balance: its warnings leave Enter to no action.
        {QStringLiteral("Zerar estoque"),
         [](Desk& desk, QWidget* host) {
             InventoryStockTab* tab = stockScreen(desk, host);
             if (!chooseInRowMenu(tab, QStringLiteral("COB1"), QStringLiteral("Zerar estoque")))
                 return Opened{};
             Opened o =
                 test::waitForDialog(QStringLiteral("Zerar estoque"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Codigo do material"),
         [](Desk& desk, QWidget* host) { return zeroUpToTheCode(desk, host); }},
        // Another material's code refused: the dialog stays, with its error under the field.
        {QStringLiteral("Codigo do material recusado"),
         [](Desk& desk, QWidget* host) {
             Opened o = zeroUpToTheCode(desk, host);
             if (!o.dialog) return o;
             auto* field = o.dialog->findChild<QLineEdit*>(QStringLiteral("inventoryCodeField"));
             test::typeText(field, QStringLiteral("ALU1"));
             QTest::keyClick(field, Qt::Key_Return);
             auto* error = o.dialog->findChild<QLabel*>(QStringLiteral("inventoryCodeError"));
             if (!test::waitFor([error] { return error && error->isVisible(); })) return Opened{};
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_stock_dialogs_keys_and_layout_detail

// The stock screen's dialogs, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %,
// in both looks: each fits the screen, no control cut or under another, no label cut, every
// control named, every Tab stop shows its ring in reading order, Enter presses its primary action
// and Escape answers it as its way out.
class StockDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_stock_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_stock_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_stock_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_stock_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(StockDialogsKeysAndLayoutTest, 2)
#include "test_stock_dialogs_keys_and_layout.moc"
