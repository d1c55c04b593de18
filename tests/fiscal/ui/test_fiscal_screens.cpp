/*
 * Drives the fiscal screens for issuer, profiles, materials and issued documents against a fake
 * HTTP server, with real clicks and keys. The tests follow one path: canned answers are set, the
 * screen is shown, a wait lets the load end, and then widgets, controller state and the recorded
 * requests are compared. Handlers that capture a local by reference let a test change the server's
 * next answer halfway through. Request counts are part of the contract, as they show when a screen
 * reloads and when it must not. Saves that need a typed code get their answer from a scripted
 * confirmation.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/controller/fiscal_documentos_controller.h"
#include "presentation/features/fiscal/controller/fiscal_emitente_controller.h"
#include "presentation/features/fiscal/controller/fiscal_materiais_controller.h"
#include "presentation/features/fiscal/controller/fiscal_naturezas_controller.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vk;

namespace fiscal_screens_test_detail {

// Lets JSON be written in C++ literals without escapes: {'id':7} becomes {"id":7}. Every
// apostrophe is replaced, so the text itself must not contain one.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Gives an empty string both when no snack bar is there and when it was dismissed, so a wait can
// poll this from before the message appears.
QString snackText(QWidget* anchor) {
    SnackBar* snack = SnackBar::current(anchor);
    return snack && !snack->isDismissed() ? snack->text() : QString();
}

// A click on the centre of a list row.
void clickRow(QTableView* view, int row) {
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the view around it. The row counts in the list as shown, which a filter changes.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Whether a label under root shows exactly `text`.
bool showsLabel(QWidget* root, const QString& text) {
    // isVisible is also false when a parent is hidden, so a text that sits on a face not shown
    // does not count.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

// Reads the display text from top to bottom. Comparing the whole list therefore checks the order
// and the number of rows as well as the texts.
QStringList column(QTableView* view, int col) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, col).data().toString();
    return out;
}

// Opens the tool button's menu with a real click and walks down it with the keys to the entry
// named `entry`, then picks it with Return. The menu runs its own loop, so the keys are sent
// from a timer once it is up.
void pickFromMenu(QToolButton* button, const QString& entry) {
    // The button owns the timer, so the timer cannot outlive it if the menu never opens.
    auto* timer = new QTimer(button);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A tick that comes before the popup is up does nothing; the next one, 10 ms later, looks
        // again.
        if (!menu || !menu->isVisible()) return;
        // Stopped before the first key, so that no further tick can send the keys a second time.
        // deleteLater keeps the timer and this lambda's captures alive until the handler has
        // returned.
        timer->stop();
        timer->deleteLater();
        // The active entry is checked before each Down, so an entry already active needs no key.
        // With three entries there are at most four presses, which ends the loop even for a name
        // the menu lacks; callers then wait for the button's new text to confirm the choice.
        for (int i = 0; i < menu->actions().size() + 1; ++i) {
            if (menu->activeAction() && menu->activeAction()->text() == entry) break;
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
    test::click(button);
}

// Contrast and whole labels, read at the top of each form and again scrolled to its end.
void expectLooksRight(QWidget* root) {
    // Gathers the faults of the whole pass instead of stopping at the first, so one run reports
    // them together. Cut labels are read once, here; after the scroll only contrast is read again.
    QStringList faults = test::lowContrastTexts(root) + test::cutLabels(root);
    const QList<QScrollArea*> areas = root->findChildren<QScrollArea*>();
    for (QScrollArea* area : areas) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    faults += test::lowContrastTexts(root);
    // Back to the top, so that the clicks and pictures that follow find the form where it was.
    for (QScrollArea* area : areas) area->verticalScrollBar()->setValue(0);
    // A text seen both at the top and at the end would otherwise be listed twice.
    faults.removeDuplicates();
    // QVERIFY2 returns from this helper only: the calling test is marked as failed but goes on
    // with its next line.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

}  // namespace fiscal_screens_test_detail

namespace fst = fiscal_screens_test_detail;

// Each test keeps its server, data source and screen as locals, declared in that order. They are
// destroyed in reverse, so a screen never outlives the data source it holds or the server it asks.
class FiscalScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each test function and data row, when the test's locals are already gone. Waiting
    // for the count to reach zero keeps a late answer of one test out of the next, and a request
    // that never ends fails here.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }

    // Shared by the tests that run once per look. Qt Test does not run a slot whose name ends in
    // _data as a test of its own, so it can sit among the slots and be called by the others.
    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    // The issuer loads, is edited with the keys and saved after the typed code; a declined
    // code saves nothing and says so.
    void issuerLoadsAndSaves_data() { looks_data(); }
    void issuerLoadsAndSaves() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // The answer mixes types on purpose of the checks below: 'crt' is a string and
        // 'ambiente_padrao' a number, yet both must select their entry. 'email' is absent and must
        // give an empty field.
        fx.server.onJson("GET", "/api/fiscal/emitente", 200,
                         fst::js("{'emitente':{'cnpj':'12345678000199','razao_social':'Sucata Boa Ltda',"
                                 "'crt':'3','ambiente_padrao':1,'aliquota_interna_icms':18,'uf':'PR'}}"));
        fx.server.onJson("PUT", "/api/fiscal/emitente", 200, R"({"emitente":{"cnpj":"12345678000199"}})");
        FiscalEmitenteScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        // Read before the first wait, while the answer is still outstanding; once the load ends
        // the sign has to go.
        QVERIFY(screen.isLoadingShown());
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QVERIFY(!screen.isLoadingShown());
        QCOMPARE(screen.field(QStringLiteral("cnpj"))->text(), QStringLiteral("12345678000199"));
        QCOMPARE(screen.field(QStringLiteral("aliquota_interna_icms"))->text(), QStringLiteral("18"));
        QCOMPARE(screen.field(QStringLiteral("email"))->text(), QString());
        QCOMPARE(screen.crtBox()->currentText(), QStringLiteral("3 — Regime Normal"));
        QCOMPARE(screen.ambienteBox()->currentText(), QStringLiteral("1 — Producao"));

        // Typed with a decimal comma. The body compared below must carry it as the JSON number
        // 12.5.
        test::replaceText(screen.field(QStringLiteral("aliquota_interna_icms")), QStringLiteral("12,5"));
        test::typeText(screen.field(QStringLiteral("nome_fantasia")), QStringLiteral("Ferro Velho São João"));
        screen.ambienteBox()->setFocus();
        // Up on a closed combo box moves one entry back, so this relies on "2 — Homologacao"
        // standing right before "1 — Producao" in the list.
        QTest::keyClick(screen.ambienteBox(), Qt::Key_Up);
        QCOMPARE(screen.ambienteBox()->currentText(), QStringLiteral("2 — Homologacao"));
        test::grabToPng(&screen, QStringLiteral("fiscal_emitente_") + look);
        fst::expectLooksRight(&screen);

        test::ScopedConfirmation confirm(true);
        test::click(screen.saveButton());
        QVERIFY(test::waitFor(
            [&] { return fst::snackText(&screen) == QStringLiteral("Emitente fiscal salvo."); }));
        // One click on save asks for the code exactly once.
        QCOMPARE(confirm.context->asked, 1);
        const QByteArray body = fx.server.requestsTo("PUT", "/api/fiscal/emitente").last().body;
        // The comparison is byte for byte, so key order and spacing count too. 'crt' arrived as
        // the string '3' and leaves as the number 3, fields left blank go out as empty strings,
        // and 'serie_padrao' is 1 although the server sent none.
        QCOMPARE(body,
                 fst::js("{'cnpj':'12345678000199','razao_social':'Sucata Boa Ltda','nome_fantasia':"
                         "'Ferro Velho São João','ie':'','im':'','crt':3,'logradouro':'','numero':'',"
                         "'bairro':'','municipio':'','uf':'PR','cep':'','codigo_municipio':'','email':'',"
                         "'aliquota_interna_icms':12.5,'ambiente_padrao':2,'serie_padrao':1}"));
        // The form keeps what was typed.
        QCOMPARE(screen.field(QStringLiteral("nome_fantasia"))->text(),
                 QStringLiteral("Ferro Velho São João"));
        QVERIFY(!screen.messageLabel()->isVisible());

        // Made while the first confirmation is still in scope; from here on this one answers.
        test::ScopedConfirmation declined(false);
        test::click(screen.saveButton());
        QVERIFY(test::waitFor([&] { return screen.messageLabel()->isVisible(); }));
        QCOMPARE(screen.messageLabel()->text(), QStringLiteral("Falha ao salvar emitente."));
        // Still the one request of the first save: a declined code stops the save before anything
        // is sent.
        QCOMPARE(fx.server.requestsTo("PUT", "/api/fiscal/emitente").size(), 1);
        // The button must come back after a failure, or the user could not try again.
        QVERIFY(screen.saveButton()->isEnabled());
        test::grabToPng(&screen, QStringLiteral("fiscal_emitente_falha_") + look);
        fst::expectLooksRight(&screen);
    }

    // A 503 on loading the issuer is shown as a pending schema, not as a general failure. The form
    // stays at its defaults: empty fields, 1 for the tax regime and 2 for the environment.
    void issuerWithoutTheMigrationSaysSo() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/fiscal/emitente", 503, QByteArray());
        FiscalEmitenteScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.messageLabel()->isVisible(); }));
        QCOMPARE(screen.messageLabel()->text(),
                 QStringLiteral("Schema pendente. Execute migration_nfe_fase1_config.sql no tenant."));
        QCOMPARE(screen.field(QStringLiteral("cnpj"))->text(), QString());
        QCOMPARE(screen.crtBox()->currentData().toInt(), 1);
        QCOMPARE(screen.ambienteBox()->currentData().toInt(), 2);
    }

    // A new profile is created, an existing one edited; the list reloads only after a save.
    void profilesAreCreatedAndEdited_data() { looks_data(); }
    void profilesAreCreatedAndEdited() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        QByteArray list = fst::js(
            "{'items':[{'id':7,'nome':'Venda SN','cfop':'5102','csosn':'102',"
            "'cst_ibs_cbs':'000','p_icms':18,'ativo':false}]}");
        // The handler reads `list` at each request, so assigning to it later changes what the next
        // reload gets.
        fx.server.on("GET", "/api/fiscal/naturezas",
                     [&](const auto&) { return test::FakeResponse::json(200, list); });
        fx.server.onJson("POST", "/api/fiscal/naturezas", 201, R"({"item":{"id":8,"nome":"Venda PJ"}})");
        fx.server.onJson("PUT", "/api/fiscal/naturezas/7", 200, R"({"item":{"id":7}})");
        FiscalNaturezasScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QCOMPARE(fst::column(screen.list(), 0), QStringList{QStringLiteral("Venda SN")});
        // The second column is put together from the codes the server sent, and "(inativo)" is
        // there because 'ativo' is false. The ICMS rate is not part of it.
        QCOMPARE(fst::column(screen.list(), 1),
                 QStringList{QStringLiteral("CFOP 5102 · CSOSN 102 · CST IBS 000 (inativo)")});
        test::grabToPng(&screen, QStringLiteral("fiscal_naturezas_") + look);
        fst::expectLooksRight(&screen);

        // A new profile.
        test::click(screen.addButton());
        QVERIFY(screen.formPage());
        // This pointer belongs to the form now open. Once a save closes the form it must be
        // fetched again, as is done before the edit below.
        NaturezaFormPage* form = screen.formPage();
        QCOMPARE(screen.openForm()->windowTitle(), QStringLiteral("Nova natureza"));
        QVERIFY(test::findByText<QLabel>(form, QStringLiteral("Nova natureza")));
        QVERIFY(test::findByText<QLabel>(form, QStringLiteral("Reforma (IBS/CBS) — gavetas")));
        for (QLineEdit* field : form->fields()) QCOMPARE(field->text(), QString());
        // A blank name sends nothing.
        test::typeText(form->field(QStringLiteral("nome")), QStringLiteral("   "));
        // Spaces alone count as blank. The form stays open and usable, since the next lines type
        // the real name into the same page.
        test::click(form->saveButton());
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/naturezas").size(), 0);
        test::replaceText(form->field(QStringLiteral("nome")), QStringLiteral("Venda PJ"));
        test::typeText(form->field(QStringLiteral("cfop")), QStringLiteral("5102"));
        test::typeText(form->field(QStringLiteral("p_icms")), QStringLiteral("12,5"));
        // Not a number on purpose: the body below shows it sent as null, just like a rate that was
        // never typed.
        test::typeText(form->field(QStringLiteral("p_cbs")), QStringLiteral("abc"));
        test::grabToPng(screen.openForm(), QStringLiteral("fiscal_natureza_nova_") + look);
        fst::expectLooksRight(form);
        // Changed before the click, because the reload after the save has to find both profiles.
        list = fst::js("{'items':[{'id':7,'nome':'Venda SN','ativo':false},{'id':8,'nome':'Venda PJ'}]}");
        test::click(form->saveButton());
        // The closed form alone is not enough to wait for: the reload may still be running then,
        // and the row count would be the old one.
        QVERIFY(test::waitFor([&] { return !screen.openForm() && !screen.controller().state().carregando; }));
        // "12,5" went out as 12.5, the "abc" and the rates left empty as null, and the texts left
        // empty as empty strings. A new profile is sent with 'ativo' true.
        QCOMPARE(
            fx.server.requestsTo("POST", "/api/fiscal/naturezas").last().body,
            fst::js("{'nome':'Venda PJ','descricao':'','cfop':'5102','csosn':'','cst_icms':'','p_icms':12.5,"
                    "'cst_pis':'','p_pis':null,'cst_cofins':'','p_cofins':null,'cst_ibs_cbs':'',"
                    "'c_class_trib':'','p_ibs_uf':null,'p_ibs_mun':null,'p_cbs':null,'ativo':true}"));
        // One read when the screen opened and one after the save; the blank name caused none.
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/naturezas").size(), 2);
        QCOMPARE(fst::snackText(&screen), QStringLiteral("Perfil fiscal salvo."));
        QCOMPARE(screen.list()->model()->rowCount(), 2);

        // Backing out of an edit reloads nothing.
        fst::clickRow(screen.list(), 0);
        QVERIFY(screen.formPage());
        QCOMPARE(screen.openForm()->windowTitle(), QStringLiteral("Editar natureza"));
        test::click(screen.formPage()->findChild<QToolButton*>(QStringLiteral("settingsBack")));
        QVERIFY(test::waitFor([&] { return !screen.openForm(); }));
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/naturezas").size(), 2);

        // An edit through the typed code; a refusal keeps the form and what was typed.
        fst::clickRow(screen.list(), 0);
        // A new page for this edit, so the earlier pointer is replaced before any field is read.
        form = screen.formPage();
        QCOMPARE(form->field(QStringLiteral("nome"))->text(), QStringLiteral("Venda SN"));
        test::ScopedConfirmation confirm(true);
        // Takes the place of the 200 set at the start, until the answer is changed again further
        // down.
        fx.server.onJson("PUT", "/api/fiscal/naturezas/7", 500, R"({"message":"x"})");
        test::replaceText(form->field(QStringLiteral("cfop")), QStringLiteral("5101"));
        // Return in a field has to save just as the button does.
        test::pressKey(form->field(QStringLiteral("cfop")), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return form->errorLabel()->isVisible(); }));
        // The form shows its own fixed text; the "x" in the server's answer does not reach the
        // user.
        QCOMPARE(form->errorLabel()->text(), QStringLiteral("Falha ao salvar perfil fiscal."));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->field(QStringLiteral("cfop"))->text(), QStringLiteral("5101"));
        test::grabToPng(screen.openForm(), QStringLiteral("fiscal_natureza_falha_") + look);
        fst::expectLooksRight(form);
        // From here the server accepts the same edit, so a second click on the same open form must
        // be enough, with nothing typed again.
        fx.server.onJson("PUT", "/api/fiscal/naturezas/7", 200, R"({"item":{"id":7}})");
        test::click(form->saveButton());
        QVERIFY(test::waitFor([&] { return !screen.openForm() && !screen.controller().state().carregando; }));
        // Only both ends of the body are compared. The start proves that the new CFOP went out
        // beside the unchanged name. The row was listed with 'ativo' false while the body ends
        // with true, so this save sends the profile as active.
        const QByteArray put = fx.server.requestsTo("PUT", "/api/fiscal/naturezas/7").last().body;
        QVERIFY(put.startsWith(R"({"nome":"Venda SN","descricao":"","cfop":"5101")"));
        QVERIFY(put.endsWith(R"("ativo":true})"));
        // Opening, create and edit make three. Neither the refused save nor the backed-out edit
        // added a read.
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/naturezas").size(), 3);
    }

    // A material is linked to a profile with its NCM and leaves "Pendentes" once the server
    // marks it configured; a row without an id and a declined code save nothing.
    void materialIsLinkedToAProfile_data() { looks_data(); }
    void materialIsLinkedToAProfile() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Set by the PUT handler and read by the next GET. The row can therefore change its state
        // on screen only through a reload, not through what the dialog typed.
        bool configured = false;
        fx.server.on("GET", "/api/fiscal/materiais", [&](const auto&) {
            const QByteArray cobre =
                configured ? "{'material_id':1,'codigo':'CU1','descricao':'Cobre mel','ncm':'74040000',"
                             "'natureza_id':12,'configurado':true,'pendente':false}"
                           : "{'material_id':1,'codigo':'CU1','descricao':'Cobre mel','configurado':false,"
                             "'pendente':true}";
            // The three rows cover three forms of 'material_id': a number, a digit string and none
            // at all. The quotes are turned after the parts are joined, so each part is written
            // with single ones.
            return test::FakeResponse::json(
                200, fst::js(QByteArray("{'items':[" + cobre +
                                        ",{'material_id':'2','codigo':'FE','descricao':'Ferro misto','ncm':"
                                        "'72044900','natureza_id':'12','configurado':true,'pendente':false,"
                                        "'origem':1},{'codigo':'LT','descricao':'Latão','pendente':true}]}")
                                 .constData()));
        });
        fx.server.onJson(
            "GET", "/api/fiscal/naturezas", 200,
            fst::js("{'items':[{'id':12,'nome':'Venda SN'},{'id':13,'nome':'Velho','ativo':false}]}"));
        fx.server.on("PUT", "/api/fiscal/materiais/1/config", [&](const auto&) {
            configured = true;
            return test::FakeResponse::json(200, R"({"config":{"ncm":"74040000"}})");
        });
        FiscalMateriaisScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QCOMPARE(fst::column(screen.list(), 0),
                 QStringList(
                     {QStringLiteral("Cobre mel"), QStringLiteral("Ferro misto"), QStringLiteral("Latão")}));
        QCOMPARE(fst::column(screen.list(), 2),
                 QStringList({QStringLiteral("Pendente"), QStringLiteral("Configurado"),
                              QStringLiteral("Pendente")}));
        // 'natureza_id' came as the string '12'; the row shows the profile by its id, not by its
        // name.
        QCOMPARE(fst::column(screen.list(), 1).at(1), QStringLiteral("Cod FE · NCM 72044900 · perfil 12"));
        QCOMPARE(screen.filterButton()->text(), QStringLiteral("Todos"));
        test::grabToPng(&screen, QStringLiteral("fiscal_materiais_") + look);
        fst::expectLooksRight(&screen);

        // The filter works on rows already loaded. The read counts further down stay at two, the
        // opening and the one save, although the filter is changed twice.
        fst::pickFromMenu(screen.filterButton(), QStringLiteral("Pendentes"));
        QVERIFY(test::waitFor([&] { return screen.filterButton()->text() == QStringLiteral("Pendentes"); }));
        QCOMPARE(fst::column(screen.list(), 0),
                 QStringList({QStringLiteral("Cobre mel"), QStringLiteral("Latão")}));

        // Cobre mel: NCM typed, profile chosen with the keys.
        test::ScopedConfirmation confirm(true);
        // Row 0 of the filtered list. The dialog is there as soon as the click returns, so no wait
        // is needed before reading it.
        fst::clickRow(screen.list(), 0);
        QVERIFY(screen.editDialog());
        // These pointers belong to the dialog now open; each new dialog brings its own.
        const FiscalMaterialEditFields fields = screen.editFields();
        QCOMPARE(screen.editDialog()->titleLabel()->text(), QStringLiteral("Cobre mel"));
        QCOMPARE(fields.perfil->currentText(), QStringLiteral("(nenhum)"));
        QCOMPARE(fields.perfil->count(), 2);  // the inactive profile is not offered
        // The choice sits in the form, under the fields, not over them.
        QVERIFY(fields.perfil->mapTo(screen.editDialog(), QPoint()).y() >
                fields.unidadeFiscal->mapTo(screen.editDialog(), QPoint()).y());
        test::typeText(fields.ncm, QStringLiteral("74040000"));
        fields.perfil->setFocus();
        // One step down from "(nenhum)" reaches "Venda SN", whose id 12 is the 'natureza_id'
        // expected in the body.
        QTest::keyClick(fields.perfil, Qt::Key_Down);
        QCOMPARE(fields.perfil->currentText(), QStringLiteral("Venda SN"));
        test::grabToPng(screen.editDialog(), QStringLiteral("fiscal_material_dialogo_") + look);
        fst::expectLooksRight(screen.editDialog());
        test::click(screen.editDialog()->actionButton(QStringLiteral("Salvar")));
        // All three conditions are needed. The message may come before the reload starts, when
        // nothing is loading yet, so only the second read together with the ended load proves that
        // the list is fresh.
        QVERIFY(test::waitFor([&] {
            return fst::snackText(&screen) == QStringLiteral("Config fiscal do material salva.") &&
                   !screen.controller().state().carregando &&
                   fx.server.requestsTo("GET", "/api/fiscal/materiais").size() == 2;
        }));
        // Only the NCM and the profile were touched. The other texts go out empty, and 'origem' is
        // 0 for a material that came without one.
        QCOMPARE(fx.server.requestsTo("PUT", "/api/fiscal/materiais/1/config").last().body,
                 fst::js("{'ncm':'74040000','cfop_saida':'','csosn':'','unidade_fiscal':'','natureza_id':12,"
                         "'origem':0}"));
        // Still under "Pendentes", so it left the list.
        QCOMPARE(screen.filterButton()->text(), QStringLiteral("Pendentes"));
        QCOMPARE(fst::column(screen.list(), 0), QStringList{QStringLiteral("Latão")});

        // Latão has no id: "Salvar" says why and keeps the dialog.
        fst::clickRow(screen.list(), 0);
        QVERIFY(screen.editDialog());
        // The refusal is shown at once inside the dialog, so it is checked without a wait.
        test::click(screen.editDialog()->actionButton(QStringLiteral("Salvar")));
        QVERIFY(screen.editDialog()->isVisible());
        QCOMPARE(screen.editFields().erro->text(),
                 QStringLiteral("Material sem identificador: não é possível salvar."));
        QVERIFY(screen.editFields().erro->isVisible());
        fst::expectLooksRight(screen.editDialog());
        test::click(screen.editDialog()->actionButton(QStringLiteral("Cancelar")));
        // The dialog has to be gone before the next click, which would otherwise not reach the
        // screen below it.
        QVERIFY(test::waitFor([&] { return !screen.editDialog(); }));

        // Ferro misto under "Configurados", its profile given as a digit string; a declined code.
        fst::pickFromMenu(screen.filterButton(), QStringLiteral("Configurados"));
        QVERIFY(
            test::waitFor([&] { return screen.filterButton()->text() == QStringLiteral("Configurados"); }));
        QCOMPARE(fst::column(screen.list(), 0),
                 QStringList({QStringLiteral("Cobre mel"), QStringLiteral("Ferro misto")}));
        // Row 1 is Ferro misto here, because Cobre mel is now configured and stands above it.
        fst::clickRow(screen.list(), 1);
        QVERIFY(screen.editDialog());
        QCOMPARE(screen.editFields().ncm->text(), QStringLiteral("72044900"));
        // The digit string '12' has to match the profile with the numeric id 12, or the box would
        // not show the material's own profile.
        QCOMPARE(screen.editFields().perfil->currentText(), QStringLiteral("Venda SN"));
        test::ScopedConfirmation declined(false);
        test::click(screen.editDialog()->actionButton(QStringLiteral("Salvar")));
        // The message marks the end of the attempt, which gives weight to the missing PUT and the
        // unchanged read count checked next.
        QVERIFY(test::waitFor(
            [&] { return fst::snackText(&screen) == QStringLiteral("Gravação cancelada pelo usuário."); }));
        QVERIFY(fx.server.requestsTo("PUT", "/api/fiscal/materiais/2/config").isEmpty());
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/materiais").size(), 2);
    }

    void profilesNeverReadLeaveTheMaterialItsOwn_data() { looks_data(); }
    // Profiles the server never gave are no list to pick from: the edit dialog says they could
    // not be read, offers only the material's own profile (saved unchanged) and, once a retry
    // reads them, opens the choice with that profile still selected.
    void profilesNeverReadLeaveTheMaterialItsOwn() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/fiscal/materiais", 200,
                         fst::js("{'items':[{'material_id':2,'codigo':'FE','descricao':'Ferro misto','ncm':"
                                 "'72044900','natureza_id':12,'configurado':true,'pendente':false}]}"));
        // Only the profiles fail. The materials still load and can be opened, and `perfisLidos`
        // alone records that the choice has no list behind it.
        fx.server.onJson("GET", "/api/fiscal/naturezas", 500, "{}");
        fx.server.onJson("PUT", "/api/fiscal/materiais/2/config", 200, R"({"config":{"ncm":"72044900"}})");
        FiscalMateriaisScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        const QString falha = QStringLiteral("Não foi possível carregar os perfis fiscais. Tente novamente.");
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QVERIFY(!screen.controller().state().perfisLidos);

        fst::clickRow(screen.list(), 0);
        QVERIFY(screen.editDialog());
        FiscalMaterialEditFields fields = screen.editFields();
        // The one entry is named after the id, "Perfil 12", since the profile's name was never
        // read. The box is disabled, so the link can be neither changed nor cleared by accident.
        QVERIFY(!fields.perfil->isEnabled());
        QCOMPARE(fields.perfil->count(), 1);
        QCOMPARE(fields.perfil->currentText(), QStringLiteral("Perfil 12"));
        QVERIFY(fields.avisoPerfis && fields.avisoPerfis->isVisible());
        QCOMPARE(fields.avisoPerfis->text(), falha);
        QVERIFY(fields.tentarPerfis && fields.tentarPerfis->isVisible());
        QCOMPARE(fields.tentarPerfis->text(), QStringLiteral("Tentar novamente"));
        test::grabToPng(screen.editDialog(), QStringLiteral("fiscal_material_dialogo_sem_perfis_") + look);
        fst::expectLooksRight(screen.editDialog());

        // A retry that fails again changes nothing.
        test::click(fields.tentarPerfis);
        // The request count is part of the wait because the loading flag alone may still be down
        // from before the retry began.
        QVERIFY(test::waitFor([&] {
            return fx.server.requestsTo("GET", "/api/fiscal/naturezas").size() == 2 &&
                   !screen.controller().state().carregandoPerfis;
        }));
        // The same widgets are read again: the dialog stays open through the retry and is not
        // built anew.
        QVERIFY(!fields.perfil->isEnabled());
        QCOMPARE(fields.perfil->count(), 1);

        // Saved from the dialog as it is: the material keeps its profile.
        test::ScopedConfirmation confirm(true);
        test::click(screen.editDialog()->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] {
            return fst::snackText(&screen) == QStringLiteral("Config fiscal do material salva.") &&
                   !screen.controller().state().carregando &&
                   fx.server.requestsTo("GET", "/api/fiscal/materiais").size() == 2;
        }));
        // The body still carries 12. If the unread list were treated as "no profile", this save
        // would cut the material's link without a word.
        QCOMPARE(fx.server.requestsTo("PUT", "/api/fiscal/materiais/2/config").last().body,
                 fst::js("{'ncm':'72044900','cfop_saida':'','csosn':'','unidade_fiscal':'','natureza_id':12,"
                         "'origem':0}"));

        // The profiles answer: the dialog's retry opens the choice, the screen's failure goes.
        QVERIFY(test::waitFor([&] { return !screen.editDialog(); }));
        fst::clickRow(screen.list(), 0);
        QVERIFY(screen.editDialog());
        // The first dialog is closed and its widgets with it, so the fields are taken again from
        // the new one.
        fields = screen.editFields();
        QVERIFY(!fields.perfil->isEnabled());
        // Set while the dialog is open, so it is the dialog's own retry that fetches the names.
        fx.server.onJson("GET", "/api/fiscal/naturezas", 200,
                         fst::js("{'items':[{'id':12,'nome':'Venda SN'},{'id':14,'nome':'Venda PF'}]}"));
        test::click(fields.tentarPerfis);
        QVERIFY(test::waitFor([&] { return fields.perfil->isEnabled(); }));
        // "(nenhum)" and the two profiles make three. The selection is carried over by id: what
        // was "Perfil 12" now reads "Venda SN", and the box can be used.
        QCOMPARE(fields.perfil->count(), 3);
        QCOMPARE(fields.perfil->currentText(), QStringLiteral("Venda SN"));
        QVERIFY(!fields.avisoPerfis->isVisible());
        QVERIFY(!fields.tentarPerfis->isVisible());
        // The retry in the dialog clears the state of the whole screen as well, not just the
        // notice in the dialog.
        QVERIFY(screen.controller().state().perfisLidos);
        QVERIFY(!screen.controller().state().erro);
        test::click(screen.editDialog()->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !screen.editDialog(); }));
    }

    // A register the server could not give is no "Nenhum material.": the failed face, and
    // "Tentar novamente" shows the register once the server answers; an empty answer is.
    void materialsThatCouldNotBeReadAreNoEmptyRegister() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Read by the handler at each request, so one assignment brings the server back.
        int status = 500;
        fx.server.on("GET", "/api/fiscal/materiais", [&](const auto&) {
            return test::FakeResponse::json(status, status == 200 ? QByteArray(R"({"items":[]})") : "{}");
        });
        fx.server.onJson("GET", "/api/fiscal/naturezas", 200, R"({"items":[]})");
        FiscalMateriaisScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QVERIFY(screen.failedLabel()->isVisible());
        QCOMPARE(screen.failedLabel()->text(),
                 QStringLiteral("Não foi possível carregar os materiais fiscais. Tente novamente."));
        QVERIFY(!screen.emptyLabel()->isVisible());
        // With the materials failed, the profiles are not even asked for.
        QVERIFY(fx.server.requestsTo("GET", "/api/fiscal/naturezas").isEmpty());
        test::grabToPng(&screen, QStringLiteral("fiscal_materiais_falha"));
        QPushButton* retry = nullptr;
        // Searched by visible text, as a hidden button may carry the same words; without the check
        // the click could go to one that is not on screen.
        for (QPushButton* b : screen.findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Tentar novamente")) retry = b;
        QVERIFY(retry);
        // Changed before the click, so that the retry already meets the working server.
        status = 200;
        test::click(retry);
        QVERIFY(test::waitFor([&] { return screen.emptyLabel()->isVisible(); }));
        QVERIFY(!screen.controller().state().erro);
        QCOMPARE(screen.emptyLabel()->text(), QStringLiteral("Nenhum material."));
    }

    // The profiles and the issued documents: a list the server could not give is no "Nenhum …",
    // but the failed face; "Tentar novamente" shows the rows once the server answers; a reload
    // that fails keeps the rows on screen and says so above them; an empty answer is empty.
    void listsThatCouldNotBeReadAreNoEmptyList_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("look");
        // Two screens in two looks give four rows, named like "perfis light", so a failure tells
        // which pair it was.
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("perfis %s", look) << "perfis" << look;
            QTest::addRow("documentos %s", look) << "documentos" << look;
        }
    }
    void listsThatCouldNotBeReadAreNoEmptyList() {
        QFETCH(QString, screen);
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Picks everything that differs between the two screens up front, so that the steps
        // further down can be the same for both.
        const bool perfis = screen == u"perfis";
        const QByteArray path = perfis ? QByteArrayLiteral("/api/fiscal/naturezas")
                                       : QByteArrayLiteral("/api/fiscal/ms/documentos");
        const QByteArray rows =
            perfis ? fst::js("{'items':[{'id':7,'nome':'Venda SN','cfop':'5102'}]}")
                   : fst::js("{'items':[{'id':42,'numero':15,'serie':1,'status':'autorizado'}]}");
        const QString failed =
            perfis ? QStringLiteral("Não foi possível carregar os perfis fiscais. Tente novamente.")
                   : QStringLiteral("Não foi possível carregar os documentos fiscais. Tente novamente.");
        const QString empty = perfis ? QStringLiteral("Nenhum perfil. Crie o primeiro (ex.: Venda SN).")
                                     : QStringLiteral("Nenhum documento fiscal ainda.");
        int status = 500;
        QByteArray body = rows;
        fx.server.on("GET", path, [&](const auto&) {
            return test::FakeResponse::json(status, status == 200 ? body : QByteArray("{}"));
        });
        // The screens are reached through these few handles. `widget` owns the screen, and the
        // lambdas keep a plain pointer into it, so they may be called only while it lives. One
        // screen reloads with load(), the other with refresh().
        std::unique_ptr<QWidget> widget;
        LoadStateView* load = nullptr;
        QTableView* list = nullptr;
        std::function<QLabel*()> emptyLabel;
        std::function<bool()> loading;
        std::function<void()> reload;
        if (perfis) {
            auto* s = new FiscalNaturezasScreen(fiscal, [] {});
            widget.reset(s);
            load = s->loadView();
            list = s->list();
            emptyLabel = [s] { return s->emptyLabel(); };
            loading = [s] { return s->controller().state().carregando; };
            reload = [s] { s->load(); };
        } else {
            auto* s = new FiscalDocumentosScreen(
                fiscal, [] { return true; }, [] {});
            widget.reset(s);
            load = s->loadView();
            list = s->list();
            emptyLabel = [s] { return s->emptyLabel(); };
            loading = [s] { return s->controller().state().carregando; };
            reload = [s] { s->refresh(); };
        }
        widget->resize(1366, 768);
        widget->show();
        // Waiting for the face, not just for the end of loading, ties the checks below to what is
        // shown.
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::failed; }));
        QVERIFY(fst::showsLabel(widget.get(), failed));
        QVERIFY(!emptyLabel()->isVisible());
        QVERIFY(!list->isVisible());
        test::grabToPng(widget.get(), QStringLiteral("fiscal_%1_falha_%2").arg(screen, look));
        fst::expectLooksRight(widget.get());

        // The server is back: the retry shows the rows.
        status = 200;
        // The same button serves both failures: here it stands on the failed face, later above the
        // kept rows.
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::content; }));
        QVERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(!fst::showsLabel(widget.get(), failed));

        // A reload that fails keeps the rows and tells it above them.
        status = 503;
        reload();
        // Waits for the load state this time, because the rows stay on screen through this
        // failure.
        QVERIFY(test::waitFor([&] { return !loading() && load->state().isFailed(); }));
        QVERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 1);
        // The failure text is the same as on the first load, though now it stands beside rows that
        // are still there.
        QCOMPARE(load->failureText(), failed);
        QVERIFY(fst::showsLabel(widget.get(), failed));
        QVERIFY(load->retryButton()->isVisible());
        QVERIFY(!emptyLabel()->isVisible());
        test::grabToPng(widget.get(), QStringLiteral("fiscal_%1_falha_mantida_%2").arg(screen, look));

        // An answer with nothing is the empty list.
        status = 200;
        // The server answers properly here but has no rows. This is the one case in which the
        // empty text may appear.
        body = QByteArrayLiteral(R"({"items":[]})");
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return emptyLabel()->isVisible(); }));
        QCOMPARE(emptyLabel()->text(), empty);
        QVERIFY(!fst::showsLabel(widget.get(), failed));
        // Opening (500), retry (200), reload (503) and retry (200, empty) make four. Each read
        // follows from one step above, so a screen that retried by itself would fail here.
        QCOMPARE(fx.server.requestsTo("GET", path).size(), 4);
    }
};

// Q_OBJECT is used in a .cpp, so the generated .moc has to be included in this same source, and
// below the class, whose full definition it needs.
VK_TEST_CLASS(FiscalScreensTest)
#include "test_fiscal_screens.moc"
