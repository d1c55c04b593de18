/*
 * Drives a BalanceiroSection in an offscreen window with synthetic keys and clicks, then checks
 * its controller's state, its widgets and the requests the fake server counted. init() sets up the
 * harness, the fake server on top of it, the preferences and a hand-moved clock; the tests then
 * call build(), which leaves room to change a route or a preference before the section exists. The
 * helpers act through the widgets and wait for the resulting state, so a long test can chain them.
 * cleanup() takes the window down before the clock, server and harness it was built over. The last
 * test replaces the spooler with one that talks to a CUPS queue and reads the printed bytes back.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/balanceiro_operacao.h"
#include "platform/raw_spooler.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/widgets/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/async.h"
#include "support/cups_fixture.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/fake_print_service.h"
#include "support/printer_sink.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/widgets/selection_picker_faces.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_section_detail {

// Eight rounds let events posted while handling other events be delivered too. It does not wait
// for time to pass, so anything hanging on a reply or a delay needs waitFor(). Objects released
// with deleteLater() are not destroyed here either, which is why cleanup() sends those events
// itself.
void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

}  // namespace test_balanceiro_section_detail

// The weigher station offscreen over the fake company server: real keys in the marking form,
// real clicks on its buttons, the rows' icons and the dialogs.
class BalanceiroSectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Works on the harness's server, so it is created after m_h and released before it.
    std::unique_ptr<test::FakeBalanceiroServer> m_yard;
    // Time moves only when a test or a helper moves it. The gap between keys on this clock is what
    // sets a person's typing apart from a scanner's burst.
    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the section through its layout; resetting it destroys the whole widget tree.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, so it is valid from build() until cleanup() and must not be deleted on
    // its own.
    BalanceiroSection* m_section = nullptr;

    // Goes through m_section on each call, so it can be used only after build().
    BalanceiroMarcacaoTab* tab() const { return m_section->marcacaoTab(); }
    const BalanceiroSectionState& s() const { return m_section->controller().state(); }
    QString snack() const { return test::snackText(m_section); }

    // Needs the harness that init() loaded. It returns once the section has an operation code and
    // is no longer opening one, so tests start from an operation ready for items.
    void build() {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        BalanceiroSection::Services services;
        services.sales = m_h->controller.get();
        services.currentUserId = [] { return qint64(7); };
        m_section = new BalanceiroSection(std::move(services));
        column->addWidget(m_section);
        // The width matters to the checks that follow: weigherDay() expects the empty-table text
        // to fit on one line at this size.
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // init() reset the guard, so it is attached again before any key is sent; the scanner
        // burst in weigherDay() relies on it.
        ScannerEnterGuard::instance().ensureAttached();
        // Both conditions are needed: a code alone does not say that the opening has ended, and a
        // cleared flag alone does not say that a code was obtained.
        QVERIFY(test::waitFor([this] { return s().hasCodigo() && !s().opening; }));
        test_balanceiro_section_detail::settle();
        QVERIFY(tab());
    }

    // Any value other than "dark" gives the light look. The theme goes on the whole application,
    // so the widgets get their events here before a test grabs pixels, and cleanup() sets the
    // light look again.
    void look(const QString& which) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        test_balanceiro_section_detail::settle();
    }

    // The share of the widget's pixels the window shows as the widget draws itself: a widget
    // drawn away from its place (an effect's offset) leaves the window's picture of it apart.
    double shownInPlace(QWidget* w) const {
        // Both pictures are brought to the same format so that pixels can be compared by value.
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The widget's corner is mapped to window coordinates, so the grab covers exactly the
        // rectangle where the layout says the widget stands.
        const QImage shown = m_window->grab(QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // Pictures of different sizes cannot be compared point by point, and a null one would lead
        // to a division by zero; both count as nothing in place.
        if (own.size() != shown.size() || own.isNull()) return 0;
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == shown.pixel(x, y);
        // The area is multiplied as double. For a 400 x 300 card with 1200 differing pixels this
        // gives 118800 / 120000 = 0.99, which passes the 0.98 limit used by the tests.
        return double(same) / (double(own.width()) * own.height());
    }

    // Hands the fake clock to the typing helper. QTest::keyClicks() leaves that clock still, which
    // is how weigherDay() makes a scanner's burst.
    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }
    // Empties a field the way a person does: everything selected, then Backspace.
    void clearField(QLineEdit* field) {
        field->setFocus();
        field->selectAll();
        // Moves the clock on so the Backspace stands apart from the keys typed just before it.
        m_clock->advance(200);
        QTest::keyClick(field, Qt::Key_Backspace);
        test_balanceiro_section_detail::settle();
        // Later typing is added to what the field holds, so a leftover character would change the
        // next material or weight.
        QVERIFY(field->text().isEmpty());
    }
    void enter(QWidget* target) { test::enterAfterPause(target, *m_clock); }
    // Idle takes both: no pending task in the controller and the busy flag down. markItem() ends
    // on this so that the next step does not start in the middle of a save.
    bool waitIdle() {
        return test::waitFor([this] { return m_section->controller().pendingTasks() == 0 && !s().busy; },
                             m_clock.get());
    }

    // Material typed and confirmed with Enter, then the weight and Enter.
    void markItem(const QString& material, const QString& peso) {
        // The count is taken first, so the helper works with any number of items already there:
        // with one item in the list it waits for two.
        const auto before = s().itens.size();
        clearField(tab()->materialField());
        typeAt(tab()->materialField(), material);
        enter(tab()->materialField());
        // The focus moving to the quantity field is the sign that Enter accepted the material. The
        // selection is checked before the weight goes in, so a failure points at the material and
        // not at the save.
        QVERIFY(test::waitFor([this] { return tab()->quantityField()->hasFocus(); }, m_clock.get()));
        QVERIFY(s().selectedMaterial);
        typeAt(tab()->quantityField(), peso);
        enter(tab()->quantityField());
        // The new item alone is not enough; the busy flag has to fall as well before the state is
        // read.
        QVERIFY(test::waitFor([this, before] { return s().itens.size() == before + 1 && !s().busy; },
                              m_clock.get()));
        QVERIFY(waitIdle());
    }

    // The window system gives the activation back to the main window once a dialog closed; the
    // offscreen platform does not, so the test does.
    void backToTheWindow() {
        // Waits until no dialog of any kind is open before asking for the activation, then lets
        // the focus events through so the next key finds its field.
        QVERIFY(test::waitFor([] { return test::openDialog<QDialog>() == nullptr; }));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        test_balanceiro_section_detail::settle();
    }

    // Whether nothing is drawn in that rect of the table's rows (a single colour).
    static bool drawnEmpty(LinesTable* table, const QRect& rect) {
        // The rectangle is in viewport coordinates, as actionRect() gives it. An image without
        // pixels also counts as empty, so callers must check first that the rectangle is not
        // empty.
        const QImage image = table->listView()->viewport()->grab(rect).toImage();
        // Each pixel is compared exactly with the top left one, so one pixel of an icon is enough
        // to return false.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0)) return false;
        return true;
    }

    // Clicks a row's icon and then the button with confirmLabel in the dialog that asks. It
    // returns when the dialog is closed, not when the change is done: callers still wait for the
    // state they expect.
    void clickRowAction(int row, LineAction action, const QString& confirmLabel) {
        LinesTable* table = tab()->linesTable();
        // The icons are reached through a rectangle in the list's viewport, not as widgets. An
        // empty rectangle means the row does not offer the action.
        const QRect rect = table->actionRect(row, action);
        QVERIFY2(!rect.isEmpty(), "action not shown");
        QTest::mouseClick(table->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        VarkenDialog* dialog = nullptr;
        // The lambda stores the dialog it finds, so the pointer is set exactly when the wait
        // succeeds.
        QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
        QVERIFY(dialog->actionButton(confirmLabel));
        QTest::mouseClick(dialog->actionButton(confirmLabel), Qt::LeftButton);
        test_balanceiro_section_detail::settle();
        backToTheWindow();
    }

    // Chooses by searching and taking the first row, so the name must be one that the search puts
    // first.
    void pickClient(const QString& name) {
        QTest::mouseClick(tab()->clientButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        test_balanceiro_section_detail::settle();
        // Checked before the search, which tells a client missing from the list apart from a
        // search that does not find it.
        QVERIFY(picker->controller().state().labels.contains(name));
        test::typeText(picker->searchField(), name);
        test_balanceiro_section_detail::settle();
        const QRect row = picker->listView()->visualRect(picker->listView()->model()->index(0, 0));
        // A press without a release is enough to choose the row; the closing of the picker is
        // waited for below.
        QTest::mousePress(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        test_balanceiro_section_detail::settle();
        QVERIFY(test::waitFor([] { return test::openDialog<SelectionDialog>() == nullptr; }));
        backToTheWindow();
    }

    // "Balanceiro", then the dialog's actions; returns with the dialog closed by "OK".
    void finalizeAndReadTheCode(const QString& expectedCode, const QString& screenshot = QString()) {
        // A click on a disabled button does nothing, so without this check the failure would only
        // appear as a dialog that never came.
        QVERIFY(tab()->finalizeButton()->isEnabled());
        QTest::mouseClick(tab()->finalizeButton(), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] {
                return (dialog = test::openVarkenDialog(QStringLiteral("Operacao Finalizada"))) != nullptr;
            },
            m_clock.get()));
        // Found by object name, so the name set in the dialog has to stay the same as here.
        auto* code = dialog->findChild<QLabel*>(QStringLiteral("balanceiroFinalizadoCodigo"));
        QVERIFY(code);
        QCOMPARE(code->text(), expectedCode);
        if (!screenshot.isEmpty()) test::grabToPng(dialog, screenshot);
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Copiar codigo")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expectedCode);
        QCOMPARE(test::snackText(dialog), QStringLiteral("Codigo copiado!"));
        // Copying must leave the dialog open; only "OK" below closes it.
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return test::openVarkenDialog(QStringLiteral("Operacao Finalizada")) == nullptr; },
            m_clock.get()));
    }

  private Q_SLOTS:
    // The order counts: the routes must be in place before loadInitialData() asks for them, and
    // the preferences are reset before setUseDvr() or that choice would be wiped out.
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk();
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"},{"name":"Metais Sul"}])");
        m_yard = std::make_unique<test::FakeBalanceiroServer>(m_h->fx.server);
        // These stores are shared by the whole process, so values left by an earlier test would
        // otherwise show up in this one.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        // The station here marks without cameras; the photo step has its own tests.
        await(BalanceiroPrinterPreferences::setUseDvr(false));
        await(m_h->controller->loadInitialData());
    }
    // Runs after a failed test too, when a dialog may still be open and the widgets may be in the
    // middle of something. The window goes first, then what it used, in the reverse order of
    // init().
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        // A dialog left open would be found by the next test's openDialog() and taken for its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        test_balanceiro_section_detail::settle();
        m_window.reset();
        // Destroys what was released with deleteLater() now, while the clock, the server and the
        // harness those objects may use are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        m_clock.reset();
        m_yard.reset();
        m_h.reset();
        // The theme belongs to the application, not to the window, so a dark run would carry over
        // into the next test.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        BalanceiroPrinterPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // A weigher's operation from start to finish, in both looks.
    void weigherDay_data() {
        // The value selects the look and also ends the screenshot names, so the two runs do not
        // overwrite each other's pictures.
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    // One long path in which each stage builds on the state left by the one before: two items are
    // added, the first is corrected, the second deleted, a client is chosen, and BAL001 is
    // finalized and followed by BAL002. Moving a stage changes the counts and totals expected
    // after it.
    void weigherDay() {
        QFETCH(QString, which);
        build();
        look(which);
        QCOMPARE(m_section->tabBar()->count(), 3);
        QCOMPARE(m_section->tabBar()->tabText(0), QStringLiteral("Marcação Pesagens"));
        QCOMPARE(m_section->tabBar()->tabText(1), QStringLiteral("Entrada/Saída de carga"));
        QCOMPARE(m_section->tabBar()->tabText(2), QStringLiteral("Operações finalizadas"));
        QCOMPARE(tab()->summaryPanel()->fields().orderText, QStringLiteral("BAL001"));
        QCOMPARE(tab()->summaryPanel()->fields().counterpartyText, QStringLiteral("—"));
        QCOMPARE(tab()->linesTable()->emptyMessage(), QStringLiteral("Nenhum item de pesagem cadastrado."));
        // The empty text is one line across the wide table, not broken into short lines.
        {
            auto* card = tab()->linesTable()->findChild<QFrame*>(QStringLiteral("linesTableEmpty"));
            QVERIFY(card && card->isVisible());
            auto* empty = card->findChild<QLabel*>();
            QVERIFY(empty);
            // A label wider than its text has no need to wrap, and the height limit catches one
            // that wraps all the same. With a line spacing of 16 the limit is 2 * 16 + 8 = 40.
            QVERIFY(empty->width() > empty->fontMetrics().horizontalAdvance(empty->text()));
            QVERIFY(empty->height() < 2 * empty->fontMetrics().lineSpacing() + 8);
        }
        QVERIFY(!tab()->finalizeButton()->isEnabled());
        QVERIFY(tab()->cancelButton()->isEnabled());
        // Without a client the button does not exist at all, so the test looks for null and not
        // for a hidden widget.
        QVERIFY(!tab()->clearClientButton());
        QVERIFY(test::waitFor([this] { return tab()->materialField()->hasFocus(); }));
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_vazio_") + which);
        // The form's card draws at its place, its buttons at the column's top.
        QVERIFY2(shownInPlace(tab()->formCard()) > 0.98,
                 qPrintable(QString::number(shownInPlace(tab()->formCard()))));

        // The dot groups thousands and the comma starts the decimals: "2.310,5" is stored as
        // 2310.5 and shown again as "2.310,5 kg".
        markItem(QStringLiteral("COB"), QStringLiteral("2.310,5"));
        QCOMPARE(snack(), QStringLiteral("Item salvo no balanceiro."));
        QCOMPARE(s().itens[0].peso, 2310.5);
        QCOMPARE(tab()->linesTable()->rows()[0].quantityText, QStringLiteral("2.310,5 kg"));
        QCOMPARE(tab()->linesTable()->rows()[0].material, QStringLiteral("COB - Cobre"));
        // An item without photos shows no photo icon, and offers nothing there; its other
        // icons keep their column.
        const QRect photos = tab()->linesTable()->actionRect(0, LineAction::viewPhotos);
        // Needed before drawnEmpty(), which would also return true for an empty rectangle.
        QVERIFY(!photos.isEmpty());
        QVERIFY(drawnEmpty(tab()->linesTable(), photos));
        // The counterpart of the check above: the edit icon of the same row is drawn, so the table
        // was painted and drawnEmpty() can tell the difference.
        QVERIFY(!drawnEmpty(tab()->linesTable(), tab()->linesTable()->actionRect(0, LineAction::edit)));
        {
            QWidget* viewport = tab()->linesTable()->listView()->viewport();
            // The tooltip event is sent directly at the centre of the photo slot, so the test does
            // not depend on hovering and its delay.
            QHelpEvent help(QEvent::ToolTip, photos.center(), viewport->mapToGlobal(photos.center()));
            QApplication::sendEvent(viewport, &help);
            QVERIFY(QToolTip::text().isEmpty());
        }
        QVERIFY(tab()->materialField()->text().isEmpty());
        QVERIFY(tab()->quantityField()->text().isEmpty());
        QVERIFY(test::waitFor([this] { return tab()->materialField()->hasFocus(); }));
        QVERIFY(tab()->finalizeButton()->isEnabled());

        // Letters never reach the quantity.
        typeAt(tab()->quantityField(), QStringLiteral("1a2"));
        // The letter is dropped by itself: the digits before and after it stay, giving 12.
        QCOMPARE(tab()->quantityField()->text(), QStringLiteral("12"));
        clearField(tab()->quantityField());

        // A scanner's burst ending in Enter saves nothing.
        const int adds = m_yard->count("POST", "/api/balanceiro/item");
        tab()->quantityField()->setFocus();
        // These keys and the Return go out with the fake clock standing still, so they all carry
        // the same time, as a scanner's do. The number of POST requests must stay what it was
        // before.
        QTest::keyClicks(tab()->quantityField(), QStringLiteral("789123456"));
        QTest::keyClick(tab()->quantityField(), Qt::Key_Return);
        test_balanceiro_section_detail::settle();
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/item"), adds);
        // Puts the burst in the past, so the keys that follow are not counted with it.
        m_clock->advance(1000);
        clearField(tab()->quantityField());

        // The second item through "Adicionar".
        clearField(tab()->materialField());
        typeAt(tab()->materialField(), QStringLiteral("FER"));
        // Here the dot is the decimal sign, since the weight becomes 7.5, while in "2.310,5" it
        // groups thousands. No Enter is sent on the material: its typed text must be enough by the
        // time the add button is clicked.
        typeAt(tab()->quantityField(), QStringLiteral("7.5"));
        QTest::mouseClick(tab()->addButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return s().itens.size() == 2 && !s().busy; }, m_clock.get()));
        QCOMPARE(s().itens[1].peso, 7.5);
        // The sum of both items: 2310.5 + 7.5 = 2318.0.
        QCOMPARE(tab()->summaryPanel()->fields().totalWeight, 2318.0);
        QCOMPARE(tab()->summaryPanel()->fields().itemCount, 2);

        // Correcting the first: asked, loaded with its chip and highlight, saved with Enter.
        clickRowAction(0, LineAction::edit, QStringLiteral("Editar"));
        // The row action only confirmed the question; the item is loaded into the form after that,
        // so the state is waited for before the chip and the row are checked.
        QVERIFY(test::waitFor([this] { return s().isEditing(); }));
        QVERIFY(tab()->editingChip()->isVisible());
        QVERIFY(tab()->linesTable()->rows()[0].isBeingEdited);
        // The field gets the weight without the thousands dot, unlike the table, which shows
        // "2.310,5 kg".
        QCOMPARE(tab()->quantityField()->text(), QStringLiteral("2310,5"));
        QVERIFY(test::waitFor([this] { return tab()->quantityField()->hasFocus(); }));
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_editando_") + which);
        clearField(tab()->quantityField());
        typeAt(tab()->quantityField(), QStringLiteral("2300"));
        enter(tab()->quantityField());
        QVERIFY(test::waitFor([this] { return !s().isEditing() && !s().busy; }, m_clock.get()));
        QCOMPARE(snack(), QStringLiteral("Item atualizado com sucesso."));
        QCOMPARE(s().itens[0].peso, 2300.0);
        QVERIFY(!tab()->editingChip()->isVisible());
        // One PUT shows that the correction replaced the item and was sent once, not saved as a
        // new one.
        QCOMPARE(m_yard->count("PUT", "/api/balanceiro/item/"), 1);

        // Deleting the second.
        clickRowAction(1, LineAction::remove, QStringLiteral("Excluir"));
        QVERIFY(test::waitFor([this] { return s().itens.size() == 1 && !s().busy; }, m_clock.get()));
        QCOMPARE(snack(), QStringLiteral("Item excluído do balanceiro."));

        // The client.
        pickClient(QStringLiteral("Metais Sul"));
        QCOMPARE(tab()->summaryPanel()->fields().counterpartyText, QStringLiteral("Metais Sul"));
        QVERIFY(tab()->clearClientButton());
        // The name in the panel is checked above without waiting for this request. The count of
        // one shows that the choice reached the server and was not sent twice.
        QVERIFY(test::waitFor([this] { return m_yard->count("PATCH", "/api/balanceiro/operacao/") == 1; },
                              m_clock.get()));
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_itens_") + which);

        finalizeAndReadTheCode(QStringLiteral("BAL001"), QStringLiteral("balanceiro_finalizado_") + which);
        // Finalizing also opens the next operation. The panel is checked only after BAL002 has
        // arrived, as before that it could still show the finished one.
        QVERIFY(test::waitFor([this] { return s().codigoAtual() == QLatin1String("BAL002") && !s().opening; },
                              m_clock.get()));
        QCOMPARE(tab()->summaryPanel()->fields().orderText, QStringLiteral("BAL002"));
        QCOMPARE(tab()->summaryPanel()->fields().counterpartyText, QStringLiteral("—"));
        QCOMPARE(tab()->summaryPanel()->fields().itemCount, 0);
        QVERIFY(!tab()->finalizeButton()->isEnabled());
        // The new operation's first field holds the window's focus.
        QVERIFY(test::waitFor([this] { return m_window->focusWidget() == tab()->materialField(); }));
    }

    // The register holding the unidentified client under other spellings lists it once.
    void theUnidentifiedClientIsListedOnce() {
        // Replaces the answer set in init() and must come before build(). Six entries should come
        // down to three names: three spellings become "Usuário não identificado", differing in
        // case, accents, padding or wording, and the two "Ana" become one.
        m_h->fx.server.onJson(
            "GET", "/api/clients", 200,
            R"([{"name":"Ana"},{"name":" usuario nao identificado "},{"name":"Usuário não identificado"},)"
            R"({"name":"NÃO IDENTIFICADO"},{"name":"Metais Sul"},{"name":"Ana"}])");
        build();
        QTest::mouseClick(tab()->clientButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        test_balanceiro_section_detail::settle();
        const QStringList labels = picker->controller().state().labels;
        QCOMPARE(labels.count(QStringLiteral("Usuário não identificado")), 1);
        // Any label that isClienteNaoIdentificado() recognises must have the one accepted
        // spelling; the label that breaks this is printed.
        for (const QString& label : labels)
            QVERIFY2(label == QStringLiteral("Usuário não identificado") || !isClienteNaoIdentificado(label),
                     qPrintable(label));
        QCOMPARE(labels.count(QStringLiteral("Ana")), 1);
        test::grabToPng(picker, QStringLiteral("balanceiro_cliente_picker"));
        picker->reject();
        QVERIFY(test::waitFor([] { return test::openDialog<SelectionDialog>() == nullptr; }));
    }

    // A client list the server could not give opens the picker on its failed face, never on a
    // list holding only the unidentified client; "Tentar novamente" lists the clients once the
    // server is back, and nothing is chosen meanwhile.
    void aFailedClientReadShowsTheFailedFace() {
        m_h->fx.server.onJson("GET", "/api/clients", 500, "{}");
        build();
        QTest::mouseClick(tab()->clientButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        test::checkPickerFailedFace(picker, loadFailedMessage(QStringLiteral("os clientes")));
        // Offering the unidentified client here would make a failed read look like an empty
        // register.
        QVERIFY(!picker->controller().state().labels.contains(QStringLiteral("Usuário não identificado")));
        test::grabToPng(picker, QStringLiteral("balanceiro_cliente_picker_failed"));
        // The route changes while the picker is open, so the names can only come from a new read
        // started by the retry button.
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"name":"Ana"},{"name":"Metais Sul"}])");
        test::checkPickerRetryLists(picker, QStringLiteral("Metais Sul"));
        backToTheWindow();
        // Neither the failure nor the retry may leave a client set in the operation.
        QVERIFY(!s().clienteSet());
    }

    // An empty register is an answer: the picker lists the unidentified client alone.
    void anEmptyClientRegisterListsTheUnidentifiedClient() {
        m_h->fx.server.onJson("GET", "/api/clients", 200, "[]");
        build();
        QTest::mouseClick(tab()->clientButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        // Waits for the content face first: the labels are only an answer once the read has ended.
        QVERIFY(
            test::waitFor([picker] { return picker->loadView()->face() == LoadStateView::Face::content; }));
        QCOMPARE(picker->controller().state().labels,
                 QStringList{QStringLiteral("Usuário não identificado")});
        picker->reject();
        QVERIFY(test::waitFor([] { return test::openDialog<SelectionDialog>() == nullptr; }));
    }

    // Goes through the question twice on the same operation: "Voltar" must change nothing on the
    // server or in the list, and only the confirmation deletes.
    void cancelWithVoltarThenConfirmed() {
        build();
        markItem(QStringLiteral("ALU"), QStringLiteral("3"));
        QTest::mouseClick(tab()->cancelButton(), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Cancelar operação"))) != nullptr;
        }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Voltar")), Qt::LeftButton);
        test_balanceiro_section_detail::settle();
        backToTheWindow();
        // No DELETE at all may have gone out, and the item has to be still there.
        QCOMPARE(m_yard->count("DELETE", "/api/balanceiro/operacao/"), 0);
        QCOMPARE(s().itens.size(), 1);

        QTest::mouseClick(tab()->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Cancelar operação"))) != nullptr;
        }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar operação")), Qt::LeftButton);
        // After the cancel the section has no operation at all, unlike after finalizing, where
        // BAL002 follows by itself.
        QVERIFY(test::waitFor([this] { return !s().hasCodigo() && !s().busy; }, m_clock.get()));
        backToTheWindow();
        QCOMPARE(snack(), QStringLiteral("Marcacao BAL001 excluida com sucesso (itens: 1, imagens: 2)."));
        // The panel shows dashes in place of a code, and with nothing left to cancel the button is
        // disabled.
        QCOMPARE(tab()->summaryPanel()->fields().orderText, QStringLiteral("---"));
        QVERIFY(!tab()->cancelButton()->isEnabled());
        // The next item opens a new operation first.
        markItem(QStringLiteral("COB"), QStringLiteral("1"));
        // The cancelled BAL001 is not taken up again; the new item belongs to the next code.
        QCOMPARE(s().codigoAtual(), QStringLiteral("BAL002"));
    }

    // The section first opens FIN9 as the server's current operation, then receives a payload that
    // marks it as finalized, so the form is locked while it is already on screen.
    void finalizedOperationLocksTheForm() {
        test::FakeBalanceiroServer::Op op;
        op.codigo = QStringLiteral("FIN9");
        // The same item as in the payload below: id 5, material 10, weight 4.
        op.itens = {{5, 10, QStringLiteral("Cobre"), 4}};
        m_yard->ops.insert(op.codigo, op);
        m_yard->openCode = op.codigo;
        build();
        // Handed straight to the controller, without a request. The flag comes as the text "TRUE"
        // and not as a JSON boolean, and has to lock the form all the same.
        m_section->controller().applyOperacaoPayload(JsonObject::parse(
            R"({"codigo_operacao":"FIN9","finalizado":"TRUE","itens":[{"id":5,"material_id":10,"peso":4}]})"));
        test_balanceiro_section_detail::settle();
        QVERIFY(!tab()->formCard()->isEnabled());
        QVERIFY(!tab()->finalizeButton()->isEnabled());
        // Dimmed as at 60 % opacity, in its place.
        auto* veil = tab()->formCard()->findChild<QWidget*>(QStringLiteral("balanceiroFormVeil"));
        QVERIFY(veil && veil->isVisible());
        QCOMPARE(veil->geometry(), tab()->formCard()->rect());
        // Qt paints children in their order, so the last one lies on top. Anywhere else in the
        // list, some fields would show undimmed over the veil.
        QCOMPARE(tab()->formCard()->children().last(), veil);
        // The dimming is done by a child laid over the card, so the card itself must still draw
        // exactly where it stands.
        QVERIFY(shownInPlace(tab()->formCard()) > 0.98);
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_travado"));
        // Locking takes away the edit icon but leaves the one that removes the row.
        QVERIFY(tab()->linesTable()->actionRect(0, LineAction::edit).isEmpty());
        QVERIFY(!tab()->linesTable()->actionRect(0, LineAction::remove).isEmpty());
    }

    // Against the fake server and a real print scheduler: three items typed, the client named,
    // finalized, the code read and the list reprinted; the item, list and closing tickets reach
    // the printer peer on 127.0.0.1 through the raw queue, and a new empty operation follows.
    void weigherTicketsReachThePrinterThroughTheRawQueue() {
        // The path of a ticket is section, spooler, CUPS queue, sink. The sink is declared first
        // because the fixture needs its port, and so it is also destroyed after the fixture.
        test::PrinterSink sink;
        test::CupsFixture cups(sink.port());
        QString reason;
        // Where the scheduler cannot be started the test is skipped with the reason, not failed.
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        CupsRawSpooler spooler(cups.server());
        // A pointer to a local object is installed for the whole process, so it has to be taken
        // out again before this function ends.
        RawSpooler::setInstance(&spooler);
        test::FakePrintService service;
        service.list = {PrinterInfo{cups.queue(), cups.queue()}};
        // Set after the reset in init() and before build(). The queue name is the same one the
        // fake print service lists, so the chosen printer exists.
        await(BalanceiroPrinterPreferences::setPrinterId(cups.queue()));
        await(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm80));
        build();
        markItem(QStringLiteral("COB"), QStringLiteral("12,5"));
        markItem(QStringLiteral("ALU"), QStringLiteral("1.234,5"));
        markItem(QStringLiteral("FER"), QStringLiteral("300"));
        pickClient(QStringLiteral("Ana"));

        // The steps are written out here because finalizeAndReadTheCode() closes the dialog, and
        // the list is reprinted from it while it is open.
        QTest::mouseClick(tab()->finalizeButton(), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] {
                return (dialog = test::openVarkenDialog(QStringLiteral("Operacao Finalizada"))) != nullptr;
            },
            m_clock.get()));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("balanceiroFinalizadoCodigo"))->text(),
                 QStringLiteral("BAL001"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("balanceiroFinalizadoCliente"))->text(),
                 QStringLiteral("Ana"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Reimprimir lista")), Qt::LeftButton);
        // The message appears on the dialog, not on the section behind it, so it is looked for
        // there.
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QLatin1String("Lista de pesagens reimpressa."); },
            m_clock.get()));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return s().codigoAtual() == QLatin1String("BAL002") && !s().opening; },
                              m_clock.get()));
        QVERIFY(s().itens.isEmpty());
        QVERIFY(!s().clienteSet());

        // Three item tickets, the closing ticket and the list: five jobs.
        const bool all = sink.waitForClosedBySender(5);
        // Taken out before the checks below: a failing one returns at once, and the local spooler
        // would be gone while still installed.
        RawSpooler::setInstance(nullptr);
        // If the jobs did not all arrive, the last 3000 characters of the scheduler's log are
        // printed with the failure.
        QVERIFY2(all, qPrintable(cups.errorLog().right(3000)));
        // The bytes of all the jobs are read together as one document, so the checks below do not
        // depend on the order in which the tickets were printed.
        const test::EscPosDocument doc = test::readEscPos(sink.received());
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join(QLatin1Char(';'))));
        const QStringList texts = doc.texts();
        // Weights are printed with two decimals: "12,5" becomes 12,50, "1.234,5" becomes 1.234,50
        // and "300" becomes 300,00. The names are expected in capitals, accents included.
        for (const char* line :
             {"PESAGEM 1", "PESAGEM 2", "PESAGEM 3", "COBRE 12,50", "ALUMÍNIO 1.234,50", "FERRO 300,00",
              "BALANCEIRO FINALIZADO", "CLIENTE: ANA", "CODIGO: BAL001", "LISTA DE PESAGENS"})
            QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
        // The single list is the one asked for with "Reimprimir lista"; the finalizing itself adds
        // the closing ticket.
        QCOMPARE(texts.count(QStringLiteral("LISTA DE PESAGENS")), 1);
        // At least one rule of 48 dashes, the line width expected with the 80 mm format chosen
        // above.
        QCOMPARE(texts.count(QString(48, QLatin1Char('-'))) > 0, true);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it.
VK_TEST_CLASS(BalanceiroSectionTest)
#include "test_balanceiro_section.moc"
