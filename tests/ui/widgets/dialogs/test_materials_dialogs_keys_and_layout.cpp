#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "domain/entities/material_item.h"
#include "presentation/features/materials/controller/material_actions_controller.h"
#include "presentation/features/materials/controller/material_price_rules.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/catalogue_price_dialogs.h"
#include "presentation/features/materials/view/material_actions_view.h"
#include "presentation/features/materials/view/material_category_picker.h"
#include "presentation/features/materials/view/material_form_sheet.h"
#include "presentation/features/materials/view/material_picker_frame.h"
#include "presentation/features/materials/view/material_unit_picker.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_materials_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What the materials screen of a row reads and writes: the fake server with the desk's
// catalogue (three materials, two price tables) and the orders the screen asks for.
struct Desk {
    std::unique_ptr<test::SalesHarness> sales = std::make_unique<test::SalesHarness>();
    std::unique_ptr<OrdersController> orders;

    Desk() {
        sales->serveDesk();
        test::FakeApiServer& server = sales->fx.server;
        server.onJson("GET", "/api/orders", 200, "[]");
        orders = std::make_unique<OrdersController>(*sales->fx.dataSource);
    }
    ~Desk() {
        (void)test::waitFor([this] { return sales->controller->pendingTasks() == 0; });
    }
};

// The materials screen over the whole host window, as the desk shows it, once its catalogue
// and price tables are read.
MaterialsScreen* screenOn(Desk& desk, QWidget* host) {
    MaterialsScreen::Services services;
    services.sales = desk.sales->controller.get();
    services.orders = desk.orders.get();
    services.currentUser = [] {
        UserAccount user;
        user.usuarioLogin = QStringLiteral("gerente");
        return std::optional<UserAccount>(user);
    };
    MaterialsScreenHooks hooks;
    installMaterialScreenHooks(hooks);
    installCataloguePriceHooks(hooks);
    installPriceTableHooks(hooks);
    services.hooks = hooks;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* screen = new MaterialsScreen(*desk.sales->fx.dataSource, services, host);
    column->addWidget(screen);
    screen->show();
    (void)test::waitFor([screen] {
        const auto& s = screen->controller().state();
        return s.loadedOnce && !s.isLoading && s.priceTableNames.size() > 1;
    });
    return screen;
}

// Cobre as the screen read it.
MaterialItem copper(MaterialsScreen* screen) {
    for (const MaterialItem& m : screen->controller().state().allMaterials)
        if (m.code == QLatin1String("COB")) return m;
    return {};
}

QByteArray pngBytes() {
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(180, 110, 50));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A catalogue price dialog: its "Cancelar" only rejects an untouched one, as Escape does.
Opened priceDialog(const QString& title) {
    Opened o = test::waitForDialog(title, QStringLiteral("Salvar"), QStringLiteral("Cancelar"), true);
    if (!qobject_cast<CataloguePriceDialog*>(o.dialog)) return Opened{};
    return o;
}

// The dialog the screen opened, when it is the one `objectName` names (none otherwise: the row
// fails as not opened).
Opened named(Opened o, const QString& objectName) {
    if (!o.dialog || o.dialog->objectName() != objectName) return Opened{};
    return o;
}

// A material picker of the form (its unit or its category), as the form's field opens it.
template <class Picker>
Opened picker(const QString& title) {
    Opened o = test::waitForDialog(title, QStringLiteral("Selecionar"), QStringLiteral("Cancelar"), true);
    auto* frame = qobject_cast<MaterialPickerFrame*>(o.dialog);
    if (!frame || !qobject_cast<Picker*>(frame)) return Opened{};
    return o;
}

// The summary after a save, as each of the screen's saves shows it: the same prompt with the
// title its call site gives (the keys and the layout are the prompt's, the title the site's).
// A price table's save changes purchase prices (`side` "Compra"), the catalogue's sale prices.
Opened summary(Desk& desk, QWidget* host, const QString& title,
               const QString& side = QStringLiteral("Venda")) {
    MaterialsScreen* screen = screenOn(desk, host);
    CataloguePriceDialogs& prompts = CataloguePriceDialogs::of(*screen);
    const QList<MaterialPriceChange> changes = {
        {QStringLiteral("Cobre (COB)"), side, 35.0, 36.5},
        {QStringLiteral("Alumínio latinha prensada (ALU)"), side, 6.2, 6.45}};
    spawn(&prompts, prompts.showSummaryOwned(changes, title));
    return test::waitForDialog(title, QStringLiteral("OK"), QStringLiteral("OK"));
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// Every dialog and sheet of the materials screen, each opened over the host window as the
// screen opens it: its hooks, its price prompts and its actions.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Editar valor de venda"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             CataloguePriceDialogs& prompts = CataloguePriceDialogs::of(*screen);
             spawn(&prompts, prompts.editSalePriceOwned(copper(screen), 30.0, 35.0), [](const auto&) {});
             return priceDialog(QStringLiteral("Editar valor de venda"));
         }},
        {QStringLiteral("Alterar preços"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             CataloguePriceDialogs& prompts = CataloguePriceDialogs::of(*screen);
             spawn(&prompts, prompts.alterPricesOwned(copper(screen), 30.0, 35.0), [](const auto&) {});
             return priceDialog(QStringLiteral("Alterar preços"));
         }},
        {QStringLiteral("Editar venda"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             screen->services().hooks.editSalePrices(*screen);
             return priceDialog(QStringLiteral("Editar venda"));
         }},
        {QStringLiteral("Editar compra da tabela"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             PriceTableDialogs& prompts = PriceTableDialogs::of(*screen);
             spawn(&prompts,
                   prompts.editTablePriceOwned(copper(screen), QStringLiteral("Especial"), 32.0, 35.0),
                   [](const auto&) {});
             return priceDialog(QStringLiteral("Editar compra (Especial)"));
         }},
        {QStringLiteral("Preços atualizados"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             CataloguePriceDialogs& prompts = CataloguePriceDialogs::of(*screen);
             const QList<MaterialPriceChange> changes = {
                 {QStringLiteral("Cobre (COB)"), QStringLiteral("Compra"), 30.0, 31.5},
                 {QStringLiteral("Cobre (COB)"), QStringLiteral("Venda"), 35.0, 36.5}};
             spawn(&prompts, prompts.showSummaryOwned(changes, QStringLiteral("Preços atualizados")));
             return test::waitForDialog(QStringLiteral("Preços atualizados"), QStringLiteral("OK"),
                                        QStringLiteral("OK"));
         }},
        {QStringLiteral("Preço atualizado"),
         [](Desk& desk, QWidget* host) { return summary(desk, host, QStringLiteral("Preço atualizado")); }},
        {QStringLiteral("Preços de venda atualizados"),
         [](Desk& desk, QWidget* host) {
             return summary(desk, host, QStringLiteral("Preços de venda atualizados"));
         }},
        {QStringLiteral("Preços atualizados (parcial)"),
         [](Desk& desk, QWidget* host) {
             return summary(desk, host, QStringLiteral("Preços atualizados (parcial)"));
         }},
        // A price table saved with some prices refused: the same summary of its purchase prices.
        {QStringLiteral("Preços da tabela atualizados (parcial)"),
         [](Desk& desk, QWidget* host) {
             return summary(desk, host, QStringLiteral("Preços atualizados (parcial)"),
                            QStringLiteral("Compra"));
         }},
        {QStringLiteral("Preço da tabela atualizado"),
         [](Desk& desk, QWidget* host) {
             return summary(desk, host, QStringLiteral("Preço da tabela atualizado"));
         }},
        {QStringLiteral("Cancelar alterações"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             CataloguePriceDialogs& prompts = CataloguePriceDialogs::of(*screen);
             spawn(&prompts, prompts.editSalePriceOwned(copper(screen), 30.0, 35.0), [](const auto&) {});
             const Opened editing = priceDialog(QStringLiteral("Editar valor de venda"));
             if (!editing.dialog) return Opened{};
             QLineEdit* field = editing.dialog->findChild<QLineEdit*>();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("36,5"));
             test::click(editing.wayOut);
             return test::waitForDialog(QStringLiteral("Cancelar alterações?"), QString(),
                                        QStringLiteral("Voltar"));
         }},
        {QStringLiteral("Confirme o código"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             MaterialActionsView& view = MaterialActionsView::of(*screen);
             spawn(&view, view.askCodeConfirmationOwned(copper(screen)), [](const auto&) {});
             return named(test::waitForDialog(QStringLiteral("Aviso 3 de 3: confirme o código"),
                                              QStringLiteral("Confirmar"), QStringLiteral("Cancelar")),
                          QStringLiteral("materialDeleteCodeDialog"));
         }},
        {QStringLiteral("Ações do material"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             screen->services().hooks.openActions(*screen, copper(screen), QPoint());
             return test::waitForDialog(QStringLiteral("Ações do material"), QString(),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Alterar status do material"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             MaterialActionsController& actions = MaterialActionsView::of(*screen).controller();
             spawn(&actions, actions.toggleMaterialStatus(copper(screen)));
             return test::waitForDialog(QStringLiteral("Alterar status do material"),
                                        QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Aviso 1 de 3"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             MaterialActionsController& actions = MaterialActionsView::of(*screen).controller();
             spawn(&actions, actions.confirmDeleteMaterial(copper(screen)));
             // The removal's first warning: Enter takes no action, no code guards it yet.
             Opened o =
                 test::waitForDialog(QStringLiteral("Aviso 1 de 3"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Aviso 2 de 3"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             MaterialActionsController& actions = MaterialActionsView::of(*screen).controller();
             spawn(&actions, actions.confirmDeleteMaterial(copper(screen)));
             const Opened first =
                 test::waitForDialog(QStringLiteral("Aviso 1 de 3"), QString(), QStringLiteral("Cancelar"));
             if (!first.dialog) return Opened{};
             test::click(buttonTitled(first.dialog, QStringLiteral("Continuar")));
             // The second warning, as the first's "Continuar" shows it: Enter takes no action either.
             Opened o =
                 test::waitForDialog(QStringLiteral("Aviso 2 de 3"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Imagem do material"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             showPendingMaterialImagePreview(screen, copper(screen), pngBytes());
             // Its close button and Escape both close it; neither answers a question.
             return named(test::waitForDialog(QStringLiteral("Cobre"), QString(), QString()),
                          QStringLiteral("materialImagePreview"));
         }},
        {QStringLiteral("Cadastrar material"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             screen->services().hooks.createMaterial(*screen);
             MaterialFormSheet* sheet = nullptr;
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* s = qobject_cast<MaterialFormSheet*>(w); s && s->isVisible()) sheet = s;
                 return sheet != nullptr;
             });
             Opened o;
             if (!sheet) return o;
             CreateMaterialScreen* form = sheet->form();
             // The proposed code in place.
             (void)test::waitFor([form] {
                 return !form->controller().state().generating && !form->codeField()->text().isEmpty();
             });
             o.dialog = sheet;
             o.primary = form->saveButton();
             o.wayOut = form->cancelButton();
             return o;
         }},
        {QStringLiteral("Editar material"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             spawn(screen, showEditMaterialDialog(*screen, copper(screen)));
             MaterialFormSheet* sheet = nullptr;
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* s = qobject_cast<MaterialFormSheet*>(w); s && s->isVisible()) sheet = s;
                 return sheet != nullptr;
             });
             Opened o;
             if (!sheet) return o;
             o.dialog = sheet;
             o.primary = sheet->form()->saveButton();
             o.wayOut = sheet->form()->cancelButton();
             return o;
         }},
        {QStringLiteral("Selecionar unidade"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             spawn(screen, showMaterialUnitPickerDialog(screen, std::nullopt), [](const auto&) {});
             return picker<MaterialUnitPickerDialog>(QStringLiteral("Selecionar unidade"));
         }},
        {QStringLiteral("Selecionar categoria"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             spawn(screen, showMaterialCategoryPickerDialog(screen, std::nullopt), [](const auto&) {});
             return picker<MaterialCategoryPickerDialog>(QStringLiteral("Selecionar categoria"));
         }},
        {QStringLiteral("Compartilhar tabela de preços"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             PriceTableDialogs& prompts = PriceTableDialogs::of(*screen);
             spawn(&prompts, prompts.askShareChoiceOwned(), [](const auto&) {});
             return test::waitForDialog(QStringLiteral("Compartilhar tabela de preços"),
                                        QStringLiteral("Enviar PDF"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Texto da tabela"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             PriceTableDialogs& prompts = PriceTableDialogs::of(*screen);
             spawn(&prompts, prompts.askTextActionOwned(), [](const auto&) {});
             return test::waitForDialog(QStringLiteral("Texto da tabela"), QStringLiteral("Compartilhar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Nova tabela de preços"),
         [](Desk& desk, QWidget* host) {
             MaterialsScreen* screen = screenOn(desk, host);
             screen->services().hooks.newPriceTable(*screen);
             // Escape asks the screen to close, as its "Fechar" does.
             return named(test::waitForDialog(QStringLiteral("Nova tabela de preços"),
                                              QStringLiteral("Salvar tabela"), QString()),
                          QStringLiteral("priceTableScreenHost"));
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

}  // namespace test_materials_dialogs_keys_and_layout_detail

// The materials screen's dialogs and sheets (its price dialogs, the material form and its
// pickers, the material's actions and their questions, the price tables' new table and sharing,
// the code confirmation and the picture), opened over a window of
// a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no control cut
// or under another, no label cut, every control named, every Tab stop shows its ring in reading
// order, Enter presses its primary action and Escape answers it as its way out.
class MaterialsDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_materials_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_materials_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_materials_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_materials_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(MaterialsDialogsKeysAndLayoutTest, 2)
#include "test_materials_dialogs_keys_and_layout.moc"
