/*
 * Drives the materials screen, its registration form, the unit and category pickers and the card
 * actions with synthetic mouse and keyboard events, while a fake API server answers them. init()
 * builds the server routes and controllers anew for each test, and a test then calls open() before
 * it touches the screen or the form. The create route appends to the same JSON catalogue that the
 * list route reads, so a reload after saving shows the new card. Dialogs and notices come up some
 * time after a click, so tests poll for them. cleanup() waits for outstanding work and then
 * destroys the screen before the controllers it uses.
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "platform/file_picker.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/material_actions_view.h"
#include "presentation/features/materials/view/material_category_picker.h"
#include "presentation/features/materials/view/material_form_sheet.h"
#include "presentation/features/materials/view/material_unit_picker.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/material_card_list.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace material_form_sheet_test_detail {

// Runs several rounds because handling one event can post others, such as a layout request after a
// resize. It does not wait for time to pass, so results that depend on the server or a timer go
// through test::waitFor instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Encodes a real 900x600 picture in memory, since the form decodes what the picker hands it and
// sends it out again as JPEG. The buffer writes straight into the returned array.
QByteArray pngBytes() {
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 60));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Builds one material as the list route serves it. Price, unit, quantity and category are equal in
// every row, so tests tell rows apart by id, code, name and status. There is no imageUrl, which is
// why a served card starts without a thumbnail.
QJsonObject row(const QString& id, const QString& code, const QString& name,
                const QString& status = "Ativo") {
    return QJsonObject{{"id", id},         {"code", code},  {"name", name},
                       {"status", status}, {"price", 30},   {"salePrice", 35},
                       {"unit", "KG"},     {"quantity", 4}, {"category", "Metais Não Ferrosos > Cobre"}};
}

// Polls until a dialog of type T is open and returns it, or returns null once the wait runs out.
// The result of waitFor is dropped because the pointer already carries it, so callers must check
// the pointer before using it.
template <typename T>
T* waitForDialog() {
    T* found = nullptr;
    (void)test::waitFor([&] { return (found = test::openDialog<T>()) != nullptr; });
    return found;
}

// Finds the dialog by title, because the actions menu, the confirmations and the delete warnings
// share the class VarkenDialog and follow one another. It returns null when the title does not
// show up in time.
VarkenDialog* waitForVarken(const QString& title) {
    VarkenDialog* found = nullptr;
    (void)test::waitFor([&] { return (found = test::openVarkenDialog(title)) != nullptr; });
    return found;
}

}  // namespace material_form_sheet_test_detail

// Fixture whose controllers, screen and catalogue are rebuilt around each test, while the look and
// the fake picker stay for the whole run. Members declared later depend on earlier ones, so the
// implicit destruction order matches the explicit one in cleanup().
class MaterialFormSheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    // Built on the data source inside m_sales, so it has to be released before m_sales.
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<MaterialsScreen> m_screen;
    // Optional so that it starts in initTestCase() and ends in cleanupTestCase(), instead of
    // living as long as the fixture object.
    std::optional<test::ScopedAppLook> m_look;
    // Hands out the files queued in its answers. A test queues a file before the click that asks
    // for one.
    test::FakeFilePicker m_picker;
    // The server's side of the data: the list route reads it on each request and the create route
    // appends to it. The status, image and delete routes leave it alone, so changes seen after
    // those calls do not come from here.
    QJsonArray m_catalogue;

    // Valid only between init() and cleanup(), while m_sales exists.
    test::FakeApiServer& server() { return m_sales->fx.server; }

    // Creates and shows the screen at the given size and returns once the first load has ended.
    // Resizing before show() means the first visible layout already has the width under test. A
    // load that times out is not reported here; the checks in the test fail instead.
    MaterialsScreen& open(int width = 1366, int height = 768) {
        MaterialsScreen::Services services;
        services.sales = m_sales->controller.get();
        services.orders = m_orders.get();
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("gerente");
            user.privilegio = QStringLiteral("usuario");
            return std::optional<UserAccount>(user);
        };
        // The application's own hooks are installed, so the buttons and card menus open the actual
        // sheets and dialogs. They have to be in services before the screen is constructed from
        // it.
        MaterialsScreenHooks hooks;
        installMaterialScreenHooks(hooks);
        services.hooks = hooks;
        m_screen = std::make_unique<MaterialsScreen>(*m_sales->fx.dataSource, services);
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this] {
            // Both flags are needed: isLoading alone is also false before the first load has
            // begun.
            const auto& s = m_screen->controller().state();
            return s.loadedOnce && !s.isLoading;
        });
        material_form_sheet_test_detail::settle();
        return *m_screen;
    }

    // Needs open() first. It returns null if the sheet does not appear; otherwise it waits until
    // the proposed code is in its field, so that a test does not type or save while the code is
    // still being generated.
    CreateMaterialScreen* openCreateForm() {
        QTest::mouseClick(m_screen->headerButton(QStringLiteral("Cadastrar")), Qt::LeftButton);
        auto* sheet = material_form_sheet_test_detail::waitForDialog<MaterialFormSheet>();
        if (!sheet) return nullptr;
        CreateMaterialScreen* form = sheet->form();
        (void)test::waitFor([form] {
            return !form->controller().state().generating && !form->codeField()->text().isEmpty();
        });
        return form;
    }

    // Waits until the desk, the screen and the picture uploads have nothing outstanding, and
    // returns false if that takes too long. It also works before open(), when there is no screen
    // and only the desk counts.
    bool idle() {
        return test::waitFor([this] {
            if (m_sales->controller->pendingTasks() != 0) return false;
            if (!m_screen) return true;
            if (m_screen->controller().pendingTasks() != 0) return false;
            // Uploads are counted by the actions view's own controller, apart from the screen's
            // pending tasks. The view is looked up as a child object, and when there is none no
            // upload can be running.
            auto* view = m_screen->controller().findChild<MaterialActionsView*>();
            return !view || view->controller().pendingUploads() == 0;
        });
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        using material_form_sheet_test_detail::row;
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        // The codes leave a gap at 03, which the form is expected to propose. Latão, at index 2
        // with id 4, is the only inactive row, and the picture test relies on that position and
        // id.
        m_catalogue =
            QJsonArray{row("1", "01", "Ferro"), row("2", "02", "Cobre"), row("4", "04", "Latão", "Inativo")};
        // Replaces the desk's list route. An empty search returns the whole catalogue; otherwise a
        // row matches when its code contains the text, so "01" gives only Ferro while "0" gives
        // all three.
        server().on("GET", "/api/materials", [this](const test::RecordedRequest& r) {
            const QString search = r.query.queryItemValue("search");
            QJsonArray out;
            for (const QJsonValue& v : m_catalogue)
                if (search.isEmpty() ||
                    v.toObject().value("code").toString().contains(search, Qt::CaseInsensitive))
                    out.append(v);
            return test::FakeResponse::json(200, QJsonDocument(out).toJson(QJsonDocument::Compact));
        });
        // Accepts a create sent as multipart, and falls back to a JSON body when no "material"
        // part gave a name. The new row's id is "9" followed by its code, so code 03 becomes id
        // 903 and cannot collide with the ids 1, 2 and 4.
        server().on("POST", "/api/materials/create", [this](const test::RecordedRequest& r) {
            QString name, code;
            for (const test::ReceivedPart& p : test::multipartParts(r)) {
                if (p.name == QLatin1String("material")) name = QString::fromUtf8(p.data);
                if (p.name == QLatin1String("codigo_material")) code = QString::fromUtf8(p.data);
            }
            if (name.isEmpty()) {
                const QJsonObject body = QJsonDocument::fromJson(r.body).object();
                name = body.value("material").toString();
                code = body.value("codigo_material").toString();
            }
            QJsonObject created =
                material_form_sheet_test_detail::row(QStringLiteral("9") + code, code, name);
            created.insert("imageUrl", "/img/novo.jpg");
            // Appending keeps the served order, so the created material comes last in the next
            // list response.
            m_catalogue.append(created);
            return test::FakeResponse::json(200, "{}");
        });
        server().onJson("PUT", "/api/materials/status", 200, "{}");
        server().onJson("POST", "/api/materials/image", 200, "{}");
        server().onJson("GET", "/api/orders", 200, "[]");
        m_orders = std::make_unique<OrdersController>(*m_sales->fx.dataSource);
        // The picker outlives the test, so an answer left over from an earlier one would otherwise
        // be handed to this one.
        m_picker.answers.clear();
        FilePicker::setInstance(&m_picker);
    }
    // Work is drained first because replies still under way would reach objects that are being
    // torn down. After that the order is dialogs, screen, deferred deletions, controllers.
    void cleanup() {
        (void)idle();
        // A test that failed halfway can leave a dialog open. done() is used because the form
        // sheet stays open when its window is merely asked to close.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        material_form_sheet_test_detail::settle();
        m_screen.reset();
        // Objects handed to deleteLater() would otherwise wait for an event loop to free them.
        // Flushing them here makes them go while the controllers and the data source still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global instance points at a member of this fixture, so it must not stay set after
        // the test.
        FilePicker::setInstance(nullptr);
        m_orders.reset();
        m_sales.reset();
        // looks() may have left the application dark, and the theme is global, so every test hands
        // over a light one.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // "Cadastrar" proposes a code; unit and category come from their pickers by keyboard; a PNG
    // goes out as JPEG in the multipart create and the new card appears.
    void createMaterialEndToEnd() {
        MaterialsScreen& screen = open();
        CreateMaterialScreen* form = openCreateForm();
        QVERIFY(form);
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Cadastrar material"));
        // With 01, 02 and 04 taken, the proposal is the first gap and not 05.
        QCOMPARE(form->codeField()->text(), QStringLiteral("03"));
        QVERIFY(form->codeField()->isReadOnly());
        QVERIFY(form->autoCodeBox()->isChecked());
        QCOMPARE(form->unitField()->text(), QStringLiteral("KG — Quilograma"));
        QCOMPARE(form->categoryField()->text(), QStringLiteral("Selecione a categoria"));
        QVERIFY(form->nameField()->hasFocus());
        QTest::keyClicks(form->nameField(), QStringLiteral("Cobre mel"));

        // Unit: the picker opens on the form's KG, a group move selects its first unit.
        form->unitField()->setFocus();
        // The unit field is not typed into: Space opens its picker, as a click would.
        QTest::keyClick(form->unitField(), Qt::Key_Space);
        auto* units = material_form_sheet_test_detail::waitForDialog<MaterialUnitPickerDialog>();
        QVERIFY(units);
        QCOMPARE(units->selectedUnit()->description,
                 QStringLiteral("Unidade padrão para compra e venda por peso."));
        units->groupList()->setFocus();
        QTest::keyClick(units->groupList(), Qt::Key_Down);
        QCOMPARE(units->selectedGroup().name, QStringLiteral("Quantidade (unidade)"));
        QCOMPARE(units->selectedUnit()->code, QStringLiteral("UN"));
        units->itemList()->setFocus();
        QTest::keyClick(units->itemList(), Qt::Key_Down);
        QCOMPARE(units->selectedUnit()->code, QStringLiteral("PÇ"));
        QVERIFY2(units->infoText().contains(QStringLiteral("Peças avulsas vendidas individualmente.")),
                 qPrintable(units->infoText()));
        QTest::mouseClick(units->selectButton(), Qt::LeftButton);
        // The picker closes on its own time, so the form is polled. The field shows the code and
        // the name, while the request further down carries only the code.
        QVERIFY(test::waitFor([form] { return form->unitField()->text() == QStringLiteral("PÇ — Peça"); }));

        // Category: "Metais Não Ferrosos" is the fifth group, "Cobre" its first entry.
        QTest::mouseClick(form->categoryButton(), Qt::LeftButton);
        auto* categories = material_form_sheet_test_detail::waitForDialog<MaterialCategoryPickerDialog>();
        QVERIFY(categories);
        categories->groupList()->setFocus();
        // The first group is selected at the start, so four steps down lead from index 0 to index
        // 4.
        for (int i = 0; i < 4; ++i) QTest::keyClick(categories->groupList(), Qt::Key_Down);
        QCOMPARE(categories->selectedGroup().name, QStringLiteral("Metais Não Ferrosos"));
        QCOMPARE(categories->infoTitle()->text(), QStringLiteral("Metais Não Ferrosos > Cobre"));
        categories->itemList()->setFocus();
        // Return on an entry confirms it and closes the dialog, without the select button used for
        // the unit.
        QTest::keyClick(categories->itemList(), Qt::Key_Return);
        QVERIFY(test::waitFor([form] {
            return form->categoryField()->text() == QStringLiteral("Metais Não Ferrosos > Cobre");
        }));

        // Amounts are typed the Brazilian way, with a dot for thousands and a comma for decimals.
        // "1.234,5" must reach the server as 1234.5 and "2,5" as 2.5.
        QTest::keyClicks(form->purchaseField(), QStringLiteral("1.234,5"));
        QTest::keyClicks(form->saleField(), QStringLiteral("1300"));
        QTest::keyClicks(form->quantityField(), QStringLiteral("2,5"));
        // Queued before the click, because the click is what makes the form ask the picker.
        m_picker.answers << PickedFile{QStringLiteral("cobre.png"), QString(),
                                       material_form_sheet_test_detail::pngBytes()};
        QTest::mouseClick(form->imageButton(), Qt::LeftButton);
        // The button changes its text once the picture has been taken in, which is the sign that
        // saving will include it.
        QVERIFY(test::waitFor([form] { return form->imageButton()->text() == QStringLiteral("Trocar"); }));
        QVERIFY(form->clearImageButton()->isVisible());
        QVERIFY(!form->imageMessage()->pixmap().isNull());
        test::grabToPng(form->window(), QStringLiteral("material_form_filled"));

        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return test::openDialog<MaterialFormSheet>() == nullptr; }));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(&screen) == QStringLiteral("Material cadastrado com sucesso."); }));
        const QList<test::RecordedRequest> posted = server().requestsTo("POST", "/api/materials/create");
        QCOMPARE(posted.size(), 1);
        // Indexed by part name. A part that was not sent yields an empty value, so the comparison
        // fails with a readable message instead of a crash.
        QMap<QString, test::ReceivedPart> parts;
        for (const test::ReceivedPart& p : test::multipartParts(posted.first())) parts.insert(p.name, p);
        QCOMPARE(parts.value("unidade_medida").data, QByteArray("PÇ"));
        QCOMPARE(parts.value("categoria").data, QStringLiteral("Metais Não Ferrosos > Cobre").toUtf8());
        QCOMPARE(parts.value("codigo_material").data, QByteArray("03"));
        QCOMPARE(parts.value("preco").data, QByteArray("1234.5"));
        QCOMPARE(parts.value("quantidade").data, QByteArray("2.5"));
        // The extension follows the conversion: cobre.png goes in and cobre.jpg comes out.
        QCOMPARE(parts.value("file").fileName, QStringLiteral("cobre.jpg"));
        QCOMPARE(parts.value("file").contentType, QByteArray("image/jpeg"));
        // FF D8 opens every JPEG stream, so this shows that the bytes were re-encoded and not just
        // the name and type changed.
        QVERIFY(parts.value("file").data.startsWith("\xFF\xD8"));
        // Three served rows plus the created one. It was appended last, hence index 3 below.
        QVERIFY(test::waitFor([&] { return screen.list()->model().rowCount() == 4; }));
        QCOMPARE(screen.list()->model().recordAt(3).name, QStringLiteral("Cobre mel"));
    }

    // The checks speak in order and a typed code equal to another material's is refused.
    void formRefusesAndStaysOpen() {
        open();
        CreateMaterialScreen* form = openCreateForm();
        QVERIFY(form);
        // Everything but the defaults is still empty, and the name is the first thing asked for.
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [form] { return test::snackText(form) == QStringLiteral("Informe o nome do material."); }));
        QTest::keyClicks(form->nameField(), QStringLiteral("Ferro fundido"));
        // Return in the name field saves like the button. The name is now present, so the check
        // moves on to the category.
        QTest::keyClick(form->nameField(), Qt::Key_Return);
        QVERIFY(test::waitFor([form] {
            return test::snackText(form) == QStringLiteral("Selecione a categoria do material.");
        }));
        QTest::mouseClick(form->autoCodeBox(), Qt::LeftButton);
        QVERIFY(!form->codeField()->isReadOnly());
        QVERIFY(!form->generateButton()->isEnabled());
        // QLineEdit emits textEdited only for typing, not for clear(), so the controller's code is
        // emptied by hand to keep it in step with the field.
        form->codeField()->clear();
        form->controller().setCode(QString());
        // The leading blank must not get past the duplicate check: " 01" still counts as Ferro's
        // code 01.
        QTest::keyClicks(form->codeField(), QStringLiteral(" 01"));
        // A click on the field itself opens the picker too. Confirming without moving takes the
        // entry selected at the start, which is enough for the category check to pass.
        QTest::mouseClick(form->categoryField(), Qt::LeftButton);
        auto* categories = material_form_sheet_test_detail::waitForDialog<MaterialCategoryPickerDialog>();
        QVERIFY(categories);
        QTest::mouseClick(categories->selectButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([form] { return !form->categoryField()->isPlaceholder(); }));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([form] {
            return test::snackText(form) == QStringLiteral("Já existe um material com este código.");
        }));
        QVERIFY(test::openDialog<MaterialFormSheet>());
        // The duplicate is refused before a create request is made, so the server has seen none.
        QVERIFY(server().requestsTo("POST", "/api/materials/create").isEmpty());
        // Closing the window does not close the sheet; Escape does what "Cancelar" does, with
        // nothing sent.
        form->window()->close();
        material_form_sheet_test_detail::settle();
        QVERIFY(test::openDialog<MaterialFormSheet>());
        QVERIFY(form->isVisible());
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(test::waitFor([] { return test::openDialog<MaterialFormSheet>() == nullptr; }));
    }

    // The actions menu of an active material switches it off through the typed-code gate.
    void actionsMenuTogglesStatus() {
        MaterialsScreen& screen = open();
        // Answers the typed-code gate with yes and counts how often it was asked; the count is
        // checked at the end.
        test::ScopedConfirmation gate(true);
        MaterialCardList* list = screen.list();
        // The context menu event is built by hand, with the card's centre both in viewport and in
        // screen coordinates, and goes to the viewport because cardRect() is measured there.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, list->cardRect(0).center(),
                               list->viewport()->mapToGlobal(list->cardRect(0).center()));
        QCoreApplication::sendEvent(list->viewport(), &menu);
        VarkenDialog* actions =
            material_form_sheet_test_detail::waitForVarken(QStringLiteral("Ações do material"));
        QVERIFY(actions);
        // Ferro is served without a picture, so the menu has no entry for viewing one;
        // actionButton() gives null for a label that is not there.
        QVERIFY(!actions->actionButton(QStringLiteral("Ver imagem")));
        QVERIFY(actions->actionButton(QStringLiteral("Marcar como Inativo")));
        test::grabToPng(actions, QStringLiteral("material_actions_menu"));
        QTest::mouseClick(actions->actionButton(QStringLiteral("Marcar como Inativo")), Qt::LeftButton);
        VarkenDialog* confirm =
            material_form_sheet_test_detail::waitForVarken(QStringLiteral("Alterar status do material"));
        QVERIFY(confirm);
        QCOMPARE(confirm->messageLabel()->text(),
                 QStringLiteral("Deseja alterar o status de Ferro para Inativo?"));
        QTest::mouseClick(confirm->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return test::snackText(&screen) == QStringLiteral("Status atualizado para Inativo."); }));
        QCOMPARE(gate.context->asked, 1);
        // The server's catalogue still says "Ativo", so this value comes from the screen's own
        // state after the successful call.
        QCOMPARE(screen.controller().state().allMaterials.first().status, QStringLiteral("Inativo"));
    }

    // "Alterar imagem" shows the new picture on the card at once, until the list holds it.
    void changingThePictureShowsItAtOnce() {
        MaterialsScreen& screen = open();
        MaterialCardList* list = screen.list();
        // A copy taken before any picture exists. It carries no image itself, so a thumbnail shown
        // for it later has to come from the bytes waiting to be sent.
        const MaterialItem latao = list->model().recordAt(2);
        QVERIFY(!list->showsThumbnail(latao));
        // Takes the place of the immediate answer set in init(). Holding the reply keeps the
        // upload under way while the thumbnail and the preview are examined.
        server().on("POST", "/api/materials/image", [](const test::RecordedRequest&) {
            test::FakeResponse held = test::FakeResponse::json(200, "{}");
            held.held = true;
            return held;
        });
        // A keyboard menu request has no position, so the list acts on its current row; that is
        // why row 2 is made current before the event is sent to the list itself.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        list->setFocus();
        list->setCurrentIndex(list->model().index(2, 0));
        QCoreApplication::sendEvent(list, &menu);
        VarkenDialog* actions =
            material_form_sheet_test_detail::waitForVarken(QStringLiteral("Ações do material"));
        QVERIFY(actions);
        QVERIFY(actions->actionButton(QStringLiteral("Marcar como Ativo")));
        m_picker.answers << PickedFile{QStringLiteral("latao.png"), QString(),
                                       material_form_sheet_test_detail::pngBytes()};
        QTest::mouseClick(actions->actionButton(QStringLiteral("Alterar imagem")), Qt::LeftButton);
        // The notice is read as it shows: it goes after its time on the wall clock, which a
        // starved runner can spend while the picture is still being decoded.
        QVERIFY(test::waitFor([&] {
            return test::snackText(&screen) ==
                   QStringLiteral("Imagem selecionada. Enviando em segundo plano...");
        }));
        QVERIFY(test::waitFor([&] { return list->showsThumbnail(latao); }));
        // The request has reached the server and waits there, so what follows is seen in the
        // middle of the upload.
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }));
        // A tap on the card opens the immediate preview while the picture is sent.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->eyeRect(2).center());
        // The preview is recognised by its object name among the top-level windows, and the
        // pointer stays null until it is visible.
        QDialog* preview = nullptr;
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("materialImagePreview") && w->isVisible())
                    preview = qobject_cast<QDialog*>(w);
            return preview != nullptr;
        }));
        QVERIFY(preview->findChild<QLabel*>(QStringLiteral("materialImagePreviewNote")));
        preview->accept();
        // idle() counts running uploads, so it could not succeed before this reply is let go.
        server().releaseHeld(0);
        QVERIFY(idle());
        // Pending pictures are keyed by material, "id:4" for Latão. The entry must be gone when
        // the upload is over, or the card would go on showing the local bytes.
        QVERIFY(!screen.controller().state().pendingImageBytes.contains(QStringLiteral("id:4")));
        QVERIFY(test::waitFor([&] { return test::snackText(&screen).startsWith(QStringLiteral("Imagem")); }));
    }

    // "Excluir": two warnings, then the code typed in its own case.
    void deletingAsksThreeTimes() {
        // The path carries the code 02 and not the id 2. Card 1 is Cobre, the material with that
        // code.
        server().onJson("DELETE", "/api/materials/02", 200, "{}");
        MaterialsScreen& screen = open();
        test::ScopedConfirmation gate(true);
        MaterialCardList* list = screen.list();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, list->cardRect(1).center(),
                               list->viewport()->mapToGlobal(list->cardRect(1).center()));
        QCoreApplication::sendEvent(list->viewport(), &menu);
        VarkenDialog* actions =
            material_form_sheet_test_detail::waitForVarken(QStringLiteral("Ações do material"));
        QVERIFY(actions);
        QTest::mouseClick(actions->actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        // The first two warnings differ only in their title, which is also the failure message, so
        // a failure tells which step did not come up.
        for (const QString& title : {QStringLiteral("Aviso 1 de 3"), QStringLiteral("Aviso 2 de 3")}) {
            VarkenDialog* warning = material_form_sheet_test_detail::waitForVarken(title);
            QVERIFY2(warning, qPrintable(title));
            QTest::mouseClick(warning->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        }
        VarkenDialog* code =
            material_form_sheet_test_detail::waitForVarken(QStringLiteral("Aviso 3 de 3: confirme o código"));
        QVERIFY(code);
        auto* field = code->findChild<QLineEdit*>(QStringLiteral("materialDeleteCode"));
        QVERIFY(test::waitFor([field] { return field->hasFocus(); }));
        test::grabToPng(code, QStringLiteral("material_delete_code"));
        // Blanks around the typed code are ignored, so " 02 " confirms the deletion of 02.
        QTest::keyClicks(field, QStringLiteral(" 02 "));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(test::waitFor(
            [&] { return test::snackText(&screen) == QStringLiteral("Material removido com sucesso."); }));
        // Three rows less one. The served catalogue still holds Cobre, so the row was taken out by
        // the screen itself.
        QCOMPARE(screen.list()->model().rowCount(), 2);
        QCOMPARE(server().requestsTo("DELETE", "/api/materials/02").size(), 1);
    }

    // The sheet and both pickers at 1366x768 and below 640, in both looks.
    void looks_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dark");
        QTest::newRow("wide light") << 1366 << 768 << false;
        QTest::newRow("wide dark") << 1366 << 768 << true;
        QTest::newRow("narrow light") << 600 << 900 << false;
        QTest::newRow("narrow dark") << 600 << 900 << true;
    }
    void looks() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dark);
        ThemeSettings settings;
        // Applied before the screen is built, so that its widgets are created under the theme
        // being tested.
        applyAppTheme(*qApp,
                      AppTheme::resolve(settings, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        open(width, height);
        CreateMaterialScreen* form = openCreateForm();
        QVERIFY(form);
        // Names the screenshots so that the four runs do not overwrite each other, for example
        // 600x900_dark.
        const QString tag = QStringLiteral("%1x%2_%3").arg(width).arg(height).arg(dark ? "dark" : "light");
        QCOMPARE(form->columns(), width > 900 ? 3 : 1);
        // isCompact() is given the form's own width and must agree with the limit on the screen's
        // width: 1366 is not compact and 600 is.
        QCOMPARE(CreateMaterialScreen::isCompact(form->width()), width < 640);
        test::grabToPng(form->window(), QStringLiteral("material_form_") + tag);
        const QStringList unreachable = test::unreachableButtons(form);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join('\n')));
        QTest::mouseClick(form->unitButton(), Qt::LeftButton);
        auto* units = material_form_sheet_test_detail::waitForDialog<MaterialUnitPickerDialog>();
        QVERIFY(units);
        QCOMPARE(units->stacked(), width < 640);
        material_form_sheet_test_detail::settle();
        test::grabToPng(units, QStringLiteral("material_unit_picker_") + tag);
        QVERIFY(test::unreachableButtons(units).isEmpty());
        // Rejecting must leave the form as it was. The wait keeps the next click from landing
        // while this picker is still open.
        units->reject();
        QVERIFY(test::waitFor([] { return test::openDialog<MaterialUnitPickerDialog>() == nullptr; }));
        QTest::mouseClick(form->categoryButton(), Qt::LeftButton);
        auto* categories = material_form_sheet_test_detail::waitForDialog<MaterialCategoryPickerDialog>();
        QVERIFY(categories);
        material_form_sheet_test_detail::settle();
        test::grabToPng(categories, QStringLiteral("material_category_picker_") + tag);
        categories->reject();
        QVERIFY(test::waitFor([] { return test::openDialog<MaterialCategoryPickerDialog>() == nullptr; }));
        // The category picker was cancelled, so its initial selection must not have reached the
        // form.
        QCOMPARE(form->categoryField()->text(), QStringLiteral("Selecione a categoria"));
    }

    void pickerGeometry() {
        // A large area gives the full 920x620. At 900x600 the frame is 48 smaller in both
        // directions, 852x552, and at 500x800 it is 20 narrower and 64 lower, 480x736.
        QCOMPARE(MaterialPickerFrame::geometryFor(QRect(0, 0, 1366, 768)).size(), QSize(920, 620));
        QCOMPARE(MaterialPickerFrame::geometryFor(QRect(0, 0, 900, 600)).size(), QSize(852, 552));
        QCOMPARE(MaterialPickerFrame::geometryFor(QRect(0, 0, 500, 800)).size(), QSize(480, 736));
        using Pick = MaterialUnitPickerDialog;
        // The pairs are group index and entry index. Having no selection and having the default
        // one both open on the first entry of the first group.
        QCOMPARE(Pick::initialIndexes(std::nullopt), qMakePair(0, 0));
        QCOMPARE(Pick::initialIndexes(MaterialUnitCatalog::defaultSelection()), qMakePair(0, 0));
        QCOMPARE(Pick::initialIndexes(MaterialUnitSelection{"Volume", *MaterialUnitCatalog::findUnit("M³")}),
                 qMakePair(2, 2));
        QCOMPARE(MaterialCategoryPickerDialog::initialIndexes(MaterialCategorySelection{"Vidros", "Azul"}),
                 qMakePair(2, 0));
        // An unknown group falls back to the first entry of all, even though "Cobre" exists in
        // another group: the entry is not looked for outside the group named with it.
        QCOMPARE(MaterialCategoryPickerDialog::initialIndexes(MaterialCategorySelection{"Nada", "Cobre"}),
                 qMakePair(0, 0));
    }
};

// Registers the class with the test runner. The moc include after it is needed because a class
// with Q_OBJECT is defined in this source file.
VK_TEST_CLASS(MaterialFormSheetTest)
#include "test_material_form_sheet.moc"
