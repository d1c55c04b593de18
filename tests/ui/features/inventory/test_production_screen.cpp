/*
 * Drives the production wizard, its material search and its picture frame with simulated keys and
 * clicks, against canned server replies and a clock the tests move by hand. One wizard test starts
 * at the stock screen and checks the request that leaves at the end; the other two build the
 * wizard on a bare host window with the same four materials. Step changes fade in, so a test that
 * moves to another step advances the clock through fade() before it reads focus or takes a
 * picture. The fixture supplies the data source to both routes, so the widgets have to be gone
 * before it is reset in cleanup().
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/production_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/features/inventory/widgets/producao_material_search.h"
#include "presentation/features/inventory/widgets/production_parts.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace production_screen_test_detail {

// Handling one event can post another, such as a layout request that leads to a repaint, so a
// single pass may stop halfway. Five passes let short chains like that run out without waiting on
// real time.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Builds a material measured in KG; fields not set here keep the defaults of InventoryItem. The
// argument order is quantity, average cost, sale price, and three doubles in a row are easy to
// swap unnoticed.
InventoryItem item(const QString& code, const QString& name, double quantity, double cost, double sale) {
    InventoryItem i;
    i.code = code;
    i.name = name;
    i.unit = QStringLiteral("KG");
    i.quantity = quantity;
    i.averageCost = cost;
    i.salePrice = sale;
    return i;
}

// QLineEdit shows an added action through an internal tool button, which it does not expose. The
// button is found by comparing its default action, so a test can click it like a user; the result
// is null when the action has no button in this field.
QToolButton* actionButton(QLineEdit* field, QAction* action) {
    for (QToolButton* b : field->findChildren<QToolButton*>())
        if (b->defaultAction() == action) return b;
    return nullptr;
}

}  // namespace production_screen_test_detail

// Members are destroyed in reverse order of declaration: host, screen, fixture, clock. That is the
// same order as in cleanup(), so keep widgets declared after the things they use.
class ProductionScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns both the fake server and the data source; the stock screen gets the latter as a raw
    // pointer and the standalone wizard gets it by reference.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Set by openStock() and needed by openWizard(), which looks for its button and its wizard
    // inside this screen.
    std::unique_ptr<InventoryScreen> m_screen;
    // Parent and owner of a wizard built by standalone(); resetting it deletes that wizard too.
    std::unique_ptr<QWidget> m_host;

    // Replies for the material list and for posting a production. The rows repeat the values used
    // in standalone(), so both routes work with the same stock and prices; change them together,
    // since expected texts such as "R$ 2,4444/kg" are worked out from them.
    void serve() {
        m_fx->server.on("GET", "/api/materials", [](const test::RecordedRequest&) {
            QJsonArray list;
            const QList<QJsonObject> rows{{{"code", "CM"},
                                           {"name", "Cobre misto"},
                                           {"unit", "KG"},
                                           {"quantity", 100},
                                           {"averageCost", 2},
                                           {"salePrice", 2.5}},
                                          {{"code", "CE"},
                                           {"name", "Cobre mel"},
                                           {"unit", "KG"},
                                           {"quantity", 40},
                                           {"averageCost", 2.8},
                                           {"salePrice", 3}},
                                          {{"code", "CL"},
                                           {"name", "Cobre limpo"},
                                           {"unit", "KG"},
                                           {"quantity", 15},
                                           {"averageCost", 3.5},
                                           {"salePrice", 4}},
                                          {{"code", "SU"},
                                           {"name", "Sucata mista"},
                                           {"unit", "KG"},
                                           {"quantity", 500},
                                           {"averageCost", 0.5},
                                           {"salePrice", 1}}};
            for (const QJsonObject& row : rows) list.append(row);
            return test::FakeResponse::json(200, QJsonDocument(list).toJson());
        });
        m_fx->server.onJson("POST", "/api/materials/production", 200, "{\"ok\":true,\"producao_id\":9}");
    }

    // Shows the stock screen and returns once its list has loaded and the stock tab exists. The
    // wait is given the fake clock, as nothing else would move it while the test is blocked here.
    InventoryScreen& openStock(int width = 1366, int height = 768) {
        InventoryScreen::Services services;
        services.dataSource = m_fx->dataSource.get();
        services.currentUser = [] {
            UserAccount u;
            u.usuarioLogin = QStringLiteral("joana");
            u.privilegio = QStringLiteral("gerente");
            return std::optional<UserAccount>(u);
        };
        services.embedded = false;
        // Without this hook the stock screen has nothing to call for the production button that
        // openWizard() clicks.
        services.hooks.openProduction = &openProductionWizard;
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor(
            [this] { return !m_screen->controller().state().loading && m_screen->stockTab(); },
            m_clock.get());
        production_screen_test_detail::settle();
        return *m_screen;
    }

    // Needs openStock() first. The button is picked by its exact caption, so a changed text means
    // no click and a null result once the wait runs out. The pointer is set as soon as the wizard
    // exists, while the wait itself goes on until it is visible.
    ProductionScreen* openWizard() {
        for (QPushButton* b : m_screen->stockTab()->actionButtons())
            if (b->text() == QStringLiteral("Produção (desmanche)")) test::click(b);
        ProductionScreen* wizard = nullptr;
        (void)test::waitFor(
            [&] { return (wizard = m_screen->findChild<ProductionScreen*>()) && wizard->isVisible(); });
        return wizard;
    }

    // Builds the wizard without the stock screen, for tests that care about its steps and not
    // about how it was opened. The host's size stands for the window and decides between the wide
    // and the compact layout. The order of the items matters: everyStepLooksRight() picks them by
    // index, 0 for CM up to 3 for SU.
    ProductionScreen* standalone(const QSize& window) {
        m_host = std::make_unique<QWidget>();
        m_host->resize(window);
        m_host->show();
        auto* wizard = new ProductionScreen(
            {production_screen_test_detail::item("CM", "Cobre misto", 100, 2, 2.5),
             production_screen_test_detail::item("CE", "Cobre mel", 40, 2.8, 3),
             production_screen_test_detail::item("CL", "Cobre limpo", 15, 3.5, 4),
             production_screen_test_detail::item("SU", "Sucata mista", 500, 0.5, 1)},
            *m_fx->dataSource, [] {}, {}, m_host.get());
        wizard->show();
        (void)QTest::qWaitForWindowExposed(wizard);
        return wizard;
    }

    // Jumps 40 ms past the end of the fade, so the step change is over and not exactly on its last
    // tick, then lets the resulting events run.
    void fade() {
        m_clock->advance(ProductionScreen::kFadeMs + 40);
        production_screen_test_detail::settle();
    }

    // Types part of a name into a material search and takes the first suggestion with Enter.
    void pickWithKeys(ProducaoMaterialSearch* search, const QString& typed) {
        QTest::keyClicks(search->field(), typed);
        // QVERIFY returns from the function it stands in, here this helper; the test is marked as
        // failed, but the calling test goes on with its next line.
        QVERIFY(!search->suggestions().isEmpty());
        QTest::keyClick(search->field(), Qt::Key_Return);
    }

    // Saves the wizard as it stands and checks its current step: nothing cut, every text
    // readable (the whole step content, scrolled parts included).
    void shoot(ProductionScreen* w, const QString& name) {
        production_screen_test_detail::settle();
        // Paints at once instead of queueing an update, so the saved picture shows the state the
        // test has just set.
        w->repaint();
        (void)test::grabToPng(w, name);
        const QStringList cut = test::cutLabels(w);
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral(" | "))));
        // The contrast check needs the full content, not just the visible part, so the widget
        // inside a scroll area replaces the page. findChild() looks at descendants only, which is
        // why a page that is itself a scroll area gets its own test; that second test wins when
        // both apply.
        QWidget* step = w->pages()->currentWidget();
        if (auto* area = step->findChild<QScrollArea*>(); area && area->widget()) step = area->widget();
        if (auto* area = qobject_cast<QScrollArea*>(w->pages()->currentWidget())) step = area->widget();
        const QStringList low = test::lowContrastTexts(step);
        QVERIFY2(low.isEmpty(), qPrintable(name + QStringLiteral(": ") + low.join(QStringLiteral(" | "))));
    }

  private Q_SLOTS:
    // Runs before each test function, and once for each data row, so every run gets a new clock,
    // server log and sign-in. The count of recorded requests in the dismantling test relies on
    // starting from zero.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The permissions are reached through a static call, so what an earlier test left there
        // would otherwise carry into this one.
        PermissionService::clear();
        serve();
    }
    void cleanup() {
        // The screen and the host go first because they, or the wizard inside them, still refer to
        // the data source that m_fx owns.
        m_screen.reset();
        m_host.reset();
        // Dialogs without a parent are not covered by the two resets above, so those still among
        // the top-level widgets are scheduled for deletion here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        production_screen_test_detail::settle();
        m_fx.reset();
        m_clock.reset();
        // The theme belongs to the application, not to a test, so the dark rows of
        // everyStepLooksRight() would otherwise colour whatever runs next.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // --- The material search ---------------------------------------------------------------------

    void searchShowsNothingForBlankText() {
        ProducaoMaterialSearch search(QStringLiteral("Buscar material"), true);
        search.setInputs({production_screen_test_detail::item("CM", "Cobre misto", 100, 2, 2.5)},
                         std::nullopt);
        search.show();
        // Three blanks count as no search at all: no suggestions and no "no match" message either.
        // The message is expected only after "zz" adds real text that fits no item.
        QTest::keyClicks(search.field(), QStringLiteral("   "));
        QVERIFY(search.suggestions().isEmpty());
        QVERIFY(!search.noMatchLabel()->isVisible());
        QTest::keyClicks(search.field(), QStringLiteral("zz"));
        QVERIFY(search.noMatchLabel()->isVisible());
    }

    // Sixty materials all match "AL", typed in capitals against "Alumínio", so the search has to
    // ignore case and cut the list to 40. The first suggestion is code 0, and the panel's height
    // stays within its maximum however many rows it holds.
    void searchStopsAtTheCap() {
        QList<InventoryItem> many;
        for (int i = 0; i < 60; ++i)
            many.append(production_screen_test_detail::item(QString::number(i),
                                                            QStringLiteral("Alumínio %1").arg(i), 1, 1, 1));
        ProducaoMaterialSearch search(QStringLiteral("Buscar material"), false);
        search.setInputs(many, std::nullopt);
        search.show();
        QTest::keyClicks(search.field(), QStringLiteral("AL"));
        QCOMPARE(search.suggestions().size(), 40);
        QCOMPARE(search.suggestions().first().code, QStringLiteral("0"));
        QVERIFY(search.suggestionList()->height() <= ProducaoMaterialSearch::kPanelMaxHeight);
    }

    // The first key typed over a chosen material drops it and empties the field; leaving a
    // partial edit brings the chosen text back 120 ms later; the clear button drops the choice.
    void searchChoiceAndRestore() {
        const InventoryItem cobre = production_screen_test_detail::item("10", "Cobre", 12.5, 3.2, 4);
        std::optional<InventoryItem> chosen;
        // Logs each report from the search, empty ones included, so the test can tell a cleared
        // choice that was reported from one that merely vanished from the field.
        QList<std::optional<InventoryItem>> told;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* search = new ProducaoMaterialSearch(QStringLiteral("Buscar material"), true, &host);
        auto* other = new QLineEdit(&host);
        layout->addWidget(search);
        layout->addWidget(other);
        // Plays the part of the owner: the search reports a pick, the owner stores it and hands it
        // back through setInputs(). The field's text after a pick depends on this round trip,
        // which happens inside the callback itself.
        search->onSelected = [&](std::optional<InventoryItem> picked) {
            told << picked;
            chosen = picked;
            search->setInputs({cobre}, chosen);
        };
        search->setInputs({cobre}, std::nullopt);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        pickWithKeys(search, QStringLiteral("cob"));
        // The chosen text is name, code and stock, with two decimals and a comma: a quantity of
        // 12.5 reads "12,50".
        QCOMPARE(search->field()->text(), QStringLiteral("Cobre (10) — est: 12,50"));
        QVERIFY(chosen);
        QVERIFY(!search->isOpen());
        // A click on the field that shows the choice opens it with nothing to suggest.
        QTest::mouseClick(search->field(), Qt::LeftButton);
        QVERIFY(search->noMatchLabel()->isVisible());
        // The first key drops the choice and empties the field.
        QTest::keyClick(search->field(), Qt::Key_X);
        QVERIFY(!chosen);
        QCOMPARE(search->field()->text(), QString());
        // Choose again, edit partly and leave: the text comes back on the clock.
        pickWithKeys(search, QStringLiteral("cob"));
        search->field()->setFocus();
        // Typed keys would drop the choice, as Key_X did above. setText() changes the text without
        // the textEdited signal that typing sends, so the choice survives and there is something
        // to restore.
        search->field()->setText(QStringLiteral("Cob"));  // a partial edit, as the owner keeps the choice
        other->setFocus();
        production_screen_test_detail::settle();
        // Brackets the delay from both sides: with 120 ms the clock stands at 119, where the
        // partial text must still be there, and then at 121, where the chosen text must be back.
        m_clock->advance(ProducaoMaterialSearch::kRestoreDelayMs - 1);
        QCOMPARE(search->field()->text(), QStringLiteral("Cob"));
        m_clock->advance(2);
        QCOMPARE(search->field()->text(), QStringLiteral("Cobre (10) — est: 12,50"));
        // The clear button.
        QToolButton* clear =
            production_screen_test_detail::actionButton(search->field(), search->clearAction());
        QVERIFY(clear);
        QCOMPARE(clear->toolTip(), QStringLiteral("Limpar (Esc)"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!chosen);
        QCOMPARE(search->field()->text(), QString());
        // The last report must be an empty optional; that is how the owner learns that the choice
        // was cleared.
        QVERIFY(!told.last());
        // From the keys: with the suggestions open the first Escape closes them, the next clears.
        host.activateWindow();
        // Keyboard focus belongs to the active window, so the host has to be active before the two
        // Escape presses can be tried as a user would make them.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        pickWithKeys(search, QStringLiteral("cob"));
        QVERIFY(chosen);
        QTest::mouseClick(search->field(), Qt::LeftButton);
        QVERIFY(search->isOpen());
        QTest::keyClick(search->field(), Qt::Key_Escape);
        QVERIFY(!search->isOpen());
        QVERIFY(chosen);
        QTest::keyClick(search->field(), Qt::Key_Escape);
        QVERIFY(!chosen);
        QCOMPARE(search->field()->text(), QString());
    }

    // A path with no picture behind it must still give a frame that paints something, which is
    // checked on the grabbed pixels. The second half checks that the real resources load: one
    // through a frame, the other by its width of 960.
    void pictureFallsBackToTheIcon() {
        ProducaoPictureFrame missing(QStringLiteral(":/assets/producao/nada.jpg"), AppIcon::build, 64, 1.6);
        QVERIFY(!missing.hasPicture());
        missing.resize(320, 200);
        QVERIFY(test::hasVisiblePixels(missing.grab().toImage()));
        ProducaoPictureFrame real(producaoPicturePath(true), AppIcon::compress, 64, 1.6);
        QVERIFY(real.hasPicture());
        QCOMPARE(loadProducaoPicture(producaoPicturePath(false)).width(), 960);
    }

    // --- The wizard ------------------------------------------------------------------------------

    // From the stock screen: a dismantling typed from the first step to "Finalizar produção".
    void dismantlingTypedToTheEnd() {
        // The screen is kept by reference because the final message is expected on it, after the
        // wizard has closed.
        InventoryScreen& stock = openStock();
        ProductionScreen* wizard = openWizard();
        QVERIFY(wizard);
        QVERIFY(wizard->isModal());
        ProductionController& c = wizard->controller();
        QCOMPARE(wizard->titleLabel()->text(), QStringLiteral("Produção"));
        QVERIFY(wizard->desmancheCard()->hasFocus());
        QTest::keyClick(wizard->desmancheCard(), Qt::Key_Return);
        fade();
        QCOMPARE(c.state().step, WizardStep::intro);
        QCOMPARE(wizard->subtitleLabel()->text(), QStringLiteral("Visão geral"));
        // The key goes to whatever holds the focus, so this also proves that the intro step leaves
        // the focus on a widget that moves the wizard forward.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        fade();
        QCOMPARE(c.state().step, WizardStep::origem);
        QVERIFY(wizard->origemSearch()->field()->hasFocus());
        pickWithKeys(wizard->origemSearch(), QStringLiteral("misto"));
        QCOMPARE(c.state().origem->code, QStringLiteral("CM"));
        // Quantities carry two decimals but the cost per kg carries four, so small differences in
        // average cost stay readable.
        QCOMPARE(wizard->origemInfoLabel()->text(),
                 QStringLiteral("Estoque: 100,00 kg · Custo médio: R$ 2,0000/kg"));
        test::typeText(wizard->origemQuantidadeField(), QStringLiteral("100"));
        QTest::keyClick(wizard->origemQuantidadeField(), Qt::Key_Return);
        fade();
        QCOMPARE(c.state().step, WizardStep::saidas);
        QVERIFY(wizard->saidaSearch()->field()->hasFocus());
        // The origin is no candidate for an output.
        QTest::keyClicks(wizard->saidaSearch()->field(), QStringLiteral("misto"));
        QVERIFY(wizard->saidaSearch()->suggestions().isEmpty());
        // Empties the field first; otherwise the next keys would be added to the old text and
        // search for "mistomel".
        wizard->saidaSearch()->field()->clear();
        pickWithKeys(wizard->saidaSearch(), QStringLiteral("mel"));
        test::typeText(wizard->saidaQuantidadeField(), QStringLiteral("60"));
        // Enter in the quantity field adds the output and stays on the step. The empty search
        // field checked below shows that the form is ready for the next output.
        QTest::keyClick(wizard->saidaQuantidadeField(), Qt::Key_Return);
        QCOMPARE(c.state().targets.size(), 1);
        QCOMPARE(wizard->saidaSearch()->field()->text(), QString());
        test::typeText(wizard->saidaSearch()->field(), QStringLiteral("limpo"));
        QTest::keyClick(wizard->saidaSearch()->field(), Qt::Key_Return);
        test::typeText(wizard->saidaQuantidadeField(), QStringLiteral("30"));
        QTest::keyClick(wizard->saidaQuantidadeField(), Qt::Key_Return);
        QCOMPARE(c.state().targets.size(), 2);
        // 60 + 30 gives 90 useful kg, and the 100 kg of origin less 90 leaves 10. The same 10 is
        // expected as the prefilled shortfall on the next step.
        QCOMPARE(wizard->uteisLabel()->text(), QStringLiteral("Úteis: 90,00 · Restante: 10,00"));
        // Plain Enter adds a row, while Ctrl+Enter leaves the step; the costs step below follows
        // the same pair of keys.
        QTest::keyClick(wizard->saidaQuantidadeField(), Qt::Key_Return, Qt::ControlModifier);
        fade();
        QCOMPARE(c.state().step, WizardStep::custosPerda);
        QCOMPARE(wizard->faltouField()->text(), QStringLiteral("10"));
        QCOMPARE(wizard->destinoCombo()->currentText(), QStringLiteral("Perda / impureza descartada (lixo)"));
        test::typeText(wizard->custoValorField(), QStringLiteral("20"));
        QTest::keyClick(wizard->custoValorField(), Qt::Key_Return);
        QCOMPARE(c.state().custos.size(), 1);
        production_screen_test_detail::settle();
        // No cost type was chosen, so the row carries the preselected MAO_OBRA. The list is read
        // after settle(), once pending events from adding the cost have run.
        QVERIFY(
            ProductionScreen::textsOf(wizard->custosBox()).contains(QStringLiteral("MAO_OBRA — R$ 20,00")));
        QTest::keyClick(wizard->custoValorField(), Qt::Key_Return, Qt::ControlModifier);
        fade();
        QCOMPARE(c.state().step, WizardStep::confirmar);
        // The figures follow from the inputs: 100 kg at 2.00 plus 20.00 of costs is 220.00, and
        // over 90 kg that is 2.4444. The outputs sell for 60 x 3 + 30 x 4 = 300.00, a profit of
        // 80.00 or 26.7% of the sale. Selling the origin as it is would earn 250.00 - 200.00 =
        // 50.00, which is 30.00 less.
        const QStringList review = ProductionScreen::textsOf(wizard->reviewBox());
        for (const QString& expected :
             {QStringLiteral("Revisão final"), QStringLiteral("Preços médios (custo)"),
              QStringLiteral("Previsão de lucro"), QStringLiteral("Unitário produto: R$ 2,4444/kg"),
              QStringLiteral("+R$ 30,00"), QStringLiteral("Restante: 10,00 kg (DESCARTADA)"),
              QStringLiteral("Margem sobre a venda: 26,7%")})
            QVERIFY2(review.contains(expected),
                     qPrintable(expected + QStringLiteral(" | ") + review.join(" | ")));
        QCOMPARE(wizard->primaryButton()->text(), QStringLiteral("Finalizar produção"));
        QVERIFY(wizard->primaryButton()->hasFocus());
        // The wizard may be deleted once it closes, and the guard then turns null instead of
        // dangling. Past this wait neither wizard nor c may be used, which is why the remaining
        // checks go through the server and the stock screen.
        QPointer<ProductionScreen> guard(wizard);
        QTest::keyClick(wizard->primaryButton(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return !guard || !guard->isVisible(); }, m_clock.get()));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/materials/production").size(), 1);
        QVERIFY(SnackBar::current(&stock));
        QCOMPARE(SnackBar::current(&stock)->text(), QStringLiteral("Desmanche registrado."));
        // The first GET came from openStock(); the second shows that the stock list is loaded
        // again after the production was saved.
        QVERIFY(test::waitFor([&] { return m_fx->server.requestsTo("GET", "/api/materials").size() == 2; },
                              m_clock.get()));
    }

    // A press: its remainder is discarded or sold, never reclassified.
    void pressOffersNoReclassification() {
        ProductionScreen* wizard = standalone(QSize(1366, 768));
        ProductionController& c = wizard->controller();
        test::click(wizard->prensaCard());
        QCOMPARE(wizard->titleLabel()->text(), QStringLiteral("Produção em Prensa"));
        // Jumps straight to the costs step; no origin or output is needed to count the
        // destinations on offer.
        c.go(WizardStep::custosPerda);
        QCOMPARE(wizard->destinoCombo()->count(), 2);
    }

    // Each step looked at in the wide and the compact layout, in both looks.
    void everyStepLooksRight_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1366 light") << QSize(1366, 768) << false;
        QTest::newRow("1366 dark") << QSize(1366, 768) << true;
        QTest::newRow("compact light") << QSize(700, 640) << false;
        QTest::newRow("compact dark") << QSize(700, 640) << true;
    }
    void everyStepLooksRight() {
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        // Applied before the wizard is built, so it starts out in the look under test.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        ProductionScreen* wizard = standalone(window);
        ProductionController& c = wizard->controller();
        // The compact layout begins below a width of 720, so the 1366 rows get the wide one and
        // the 700 rows the compact one.
        QCOMPARE(wizard->isCompact(), window.width() < 720);
        // Gives each row its own picture names, for example "producao_700_dark_0_tipo", so the
        // rows don't overwrite one another.
        const QString tag =
            QStringLiteral("producao_%1_%2_").arg(window.width()).arg(dark ? "dark" : "light");
        fade();
        shoot(wizard, tag + QStringLiteral("0_tipo"));
        // From here the controller is driven directly; typing is covered by the dismantling test,
        // and this one is about how filled steps look.
        c.selecionarTipo(ProducaoTipo::desmanche);
        fade();
        shoot(wizard, tag + QStringLiteral("1_intro"));
        c.go(WizardStep::origem);
        c.setOrigem(c.items().first());
        c.setOrigemQuantidade(QStringLiteral("100"));
        fade();
        shoot(wizard, tag + QStringLiteral("2_origem"));
        c.go(WizardStep::saidas);
        // Items 1 and 2 are CE and CL. With 60 and 30 kg out of 100 they leave 10 kg, so the later
        // steps have a remainder to show.
        c.setSaidaSelecionada(c.items()[1]);
        c.setSaidaQuantidade(QStringLiteral("60"));
        c.adicionarSaidaDesmanche();
        c.setSaidaSelecionada(c.items()[2]);
        c.setSaidaQuantidade(QStringLiteral("30"));
        c.adicionarSaidaDesmanche();
        fade();
        shoot(wizard, tag + QStringLiteral("3_saidas"));
        c.go(WizardStep::custosPerda);
        c.setDestinoPerda(QStringLiteral("REPROCESSADA"));
        c.setCustoValor(QStringLiteral("20"));
        c.setCustoDescricao(QStringLiteral("Diária do ajudante"));
        c.addCusto();
        fade();
        shoot(wizard, tag + QStringLiteral("4_custos"));
        // The remainder is to be reprocessed, so it needs a material to go to; SU is neither the
        // origin nor an output. With it set, the review must list the remainder as reclassified
        // and not as a loss.
        c.setMaterialReclassificacao(c.items()[3]);
        c.go(WizardStep::confirmar);
        fade();
        shoot(wizard, tag + QStringLiteral("5_confirmar"));
        QCOMPARE(wizard->primaryButton()->text(),
                 wizard->isCompact() ? QStringLiteral("Finalizar") : QStringLiteral("Finalizar produção"));
        QVERIFY(ProductionScreen::textsOf(wizard->reviewBox())
                    .contains(QStringLiteral("Restante reclassificado (sem perda)")));
        QCOMPARE(test::emptyIcons(wizard), QStringList());
        QCOMPARE(test::unreachableButtons(wizard), QStringList());
        // shoot() checks the contrast of the step's content only, so the row that holds the
        // primary button is checked here on its own.
        QCOMPARE(test::lowContrastTexts(wizard->primaryButton()->parentWidget()), QStringList());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it,
// as the next line does.
VK_TEST_CLASS(ProductionScreenTest)
#include "test_production_screen.moc"
