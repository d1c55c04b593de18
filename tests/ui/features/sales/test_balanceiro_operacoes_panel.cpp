/*
 * Drives the weigher station's list of finished loads in a real window, answering its requests
 * from a fake server and checking what the user would see, print or copy. init() gives each test
 * clean stores, a new harness and server and a manager account, and build() then shows the section
 * and returns once the third tab lists three loads. From there the tests act through real widget
 * positions, so the window has to be shown, active and settled before a click is aimed. A dialog
 * opened on the way must be gone before the next step, and backToTheWindow() waits for that. The
 * signed-in account stays changeable after build(), while the term launcher must be set before it.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/widgets/balanceiro_operacoes_panel.h"
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "presentation/features/sales/widgets/detalhe_operacao_carga_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/fake_print_service.h"
#include "support/fake_raw_spooler.h"
#include "support/row_click_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/balanceiro_operacoes_fixture.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_operacoes_panel_detail {

// The photo routes, the term route and the count of list requests all start from this path, taken
// from the fixture instead of being spelled again here.
const QString kSaidas = test::BalanceiroOperacoesFixture::kSaidas;

// Several passes, because handling one event may post others. This gives no time for slow work, so
// anything that ends at an unknown moment goes through test::waitFor instead.
void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// Encodes a plain 64 by 48 image in memory, so the photo routes answer with bytes that really
// decode.
QByteArray jpeg(Qt::GlobalColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return out;
}

// A null document gives an empty string, since the loop tests doc before asking for its pages. The
// newline after each page keeps the last word of one page from running into the first of the next.
QString allText(QPdfDocument* doc) {
    QString out;
    for (int i = 0; doc && i < doc->pageCount(); ++i) out += doc->getAllText(i).text() + QLatin1Char('\n');
    return out;
}

}  // namespace test_balanceiro_operacoes_panel_detail

// "Operações finalizadas" of the weigher station offscreen over the fake company server: a load
// found by its plate, its detail with photos, its ticket on the raw queue or as a PDF, its A4
// document and its stored term, with real keys and clicks.
class BalanceiroOperacoesPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Built on the server inside m_h, so it is created after the harness and released before it.
    std::unique_ptr<test::FakeBalanceiroServer> m_yard;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its layout, so it may be used only between build() and cleanup().
    BalanceiroSection* m_section = nullptr;
    // The driver's term the station is built with; none offers no term.
    TermoCargaSaidaLauncher m_termo;
    // Read through a lambda whenever the services ask for the account, so a test can change the
    // role even after build().
    UserAccount m_user;

    // Looked up by object name at each call, and null as long as the window has no such child.
    // build() waits until it exists, so the tests can use the result directly afterwards.
    BalanceiroOperacoesPanel* panel() const {
        return m_window->findChild<BalanceiroOperacoesPanel*>(QStringLiteral("balanceiroOperacoesPanel"));
    }

    // Call it once per test, after setting m_termo, which is handed to the services here. On
    // return the list is loaded and unfiltered, so row numbers are fixed: GC-7 is row 1, behind
    // the draft.
    void build() {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_section = new BalanceiroSection(test::BalanceiroOperacoesFixture::services(
            *m_h->controller, [this] { return std::optional<UserAccount>(m_user); }, m_termo));
        column->addWidget(m_section);
        // A fixed size keeps the layout the same from run to run, which matters because clicks and
        // pictures depend on where the rows are drawn.
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(test::waitFor([this] { return m_section->controller().state().hasCodigo(); }));
        // The third tab, chosen with the mouse.
        QTabBar* tabs = m_section->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        QVERIFY(test::waitFor([this] { return panel() && panel()->isVisible(); }));
        // Both halves are needed: the loading flag can also be down before a load has begun, and
        // the row count alone does not say that loading has ended.
        QVERIFY(test::waitFor([this] {
            return !m_section->controller().state().loadingLists && panel()->model()->rowCount() == 3;
        }));
        test_balanceiro_operacoes_panel_detail::settle();
    }

    // Any value other than "dark" gives the light look. The theme is applied to the whole
    // application and not just to this window, so open dialogs take it too.
    void look(const QString& which) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        test_balanceiro_operacoes_panel_detail::settle();
    }

    // Run this after each dialog before going on. It waits until no dialog is left and then takes
    // the activation back, as the next clicks and keys are meant for the main window.
    void backToTheWindow() {
        QVERIFY(test::waitFor([] { return test::openDialog<QDialog>() == nullptr; }));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        test_balanceiro_operacoes_panel_detail::settle();
    }

    // Clicks the row's menu area in viewport coordinates and waits for the menu to show. The
    // result of the wait is dropped, so after a timeout the returned pointer may be null and the
    // caller has to check it.
    QMenu* openMenuOf(int row) {
        BalanceiroOperacoesPanel* p = panel();
        QTest::mouseClick(p->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          p->menuRect(row).center());
        QMenu* menu = nullptr;
        (void)test::waitFor([&] { return (menu = p->openMenu()) && menu->isVisible(); });
        return menu;
    }

    // The label must match the entry's text exactly, accents included, and a missing entry fails
    // with the label as the message. The menu must be open, because the click is aimed at the
    // place the entry was laid out.
    void choose(QMenu* menu, const QString& label) {
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == label) action = a;
        QVERIFY2(action, qPrintable(label));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    }

    // Lower-case "abc1" has to find plate ABC1D23, so the search must ignore case. Only settle()
    // follows the typing, so the filter must act within those event passes. Afterwards GC-7 is row
    // 0, the number the tests that call this use from then on.
    void findByPlate() {
        QLineEdit* search = panel()->searchField();
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("abc1"));
        test_balanceiro_operacoes_panel_detail::settle();
        QCOMPARE(panel()->model()->rowCount(), 1);
        QCOMPARE(panel()->model()->recordAt(0).text("codigo_operacao"), QStringLiteral("GC-7"));
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. The stores are
    // emptied first, so that the harness starts without settings left by an earlier run.
    void init() {
        namespace d = test_balanceiro_operacoes_panel_detail;
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        // One object runs all the tests, and a launcher left from an earlier one may refer to a
        // list that was local to it.
        m_termo = {};
        m_h = std::make_unique<test::SalesHarness>();
        m_yard = std::make_unique<test::FakeBalanceiroServer>(m_h->fx.server);
        test::FakeApiServer& server = m_h->fx.server;
        test::BalanceiroOperacoesFixture::serve(server);
        // Four entries for one item, with a blank address third and the first photo repeated last.
        // The detail shows three thumbnails, so the blank one is among them and the fourth is
        // counted as "+1".
        server.onJson("GET", d::kSaidas + "/41/imagens", 200,
                      R"({"items":[{"content_url":"/api/fotos/a"},{"content_url":"/api/fotos/b"},)"
                      R"({"content_url":""},{"content_url":"/api/fotos/a"}]})");
        // An item whose photo list is empty, for the "Sem fotos" text.
        server.onJson("GET", d::kSaidas + "/42/imagens", 200, R"({"items":[]})");
        server.on("GET", "/api/fotos/a", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, d::jpeg(Qt::darkCyan), "image/jpeg"};
        });
        server.on("GET", "/api/fotos/b", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, d::jpeg(Qt::darkYellow), "image/jpeg"};
        });
        // The tests of the term need a manager; menusFollowTheRight() lowers the role for itself.
        m_user = UserAccount{};
        m_user.id = 7;
        m_user.usuarioLogin = QStringLiteral("gerente1");
        m_user.privilegio = QStringLiteral("gerente");
    }
    // Order matters: dialogs go first, then the window whose services use the harness's
    // controller, then the yard built on the harness's server, and the harness last. The stores
    // are reset at the end, which also drops anything written while the widgets were closing.
    void cleanup() {
        test::closeVisibleDialogs();
        m_window.reset();
        m_yard.reset();
        m_h.reset();
        BalanceiroPrinterPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // From the keys: the menu key (or Shift+F10) on the current row opens its "Ações" under the
    // row, the arrows reach its entries, and Escape gives the keys back to the list.
    void theMenuKeyOpensTheCurrentRowsActions_data() {
        // Key and modifier travel as plain integers and are cast back to their Qt types where the
        // key is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void theMenuKeyOpensTheCurrentRowsActions() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        build();
        QListView* list = panel()->listView();
        list->setFocus(Qt::TabFocusReason);
        // The second row, so a menu that always opened for the first one would not pass the
        // position check.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Guarded, because the menu may be deleted when it closes; the wait after Escape counts a
        // null pointer as closed.
        QPointer<QMenu> menu;
        QVERIFY(test::waitFor([&] { return (menu = panel()->openMenu()) && menu->isVisible(); }));
        // A popup menu's geometry is in screen coordinates, so the row's rectangle is moved from
        // the viewport to the screen before the two are compared.
        const QRect row(list->viewport()->mapToGlobal(list->visualRect(list->currentIndex()).topLeft()),
                        list->visualRect(list->currentIndex()).size());
        QVERIFY(menu->geometry().intersects(row));
        QVERIFY(!menu->actions().isEmpty());
        // The first arrow press must make an entry active, which shows that the menu itself
        // received the keys.
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction());
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return !menu || !menu->isVisible(); }));
        QVERIFY(test::waitFor([list] { return list->hasFocus(); }));
    }

    void thePanelInBothLooks_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void thePanelInBothLooks() {
        QFETCH(QString, which);
        build();
        look(which);
        QCOMPARE(panel()->searchField()->placeholderText(),
                 QStringLiteral("Buscar por código, placa ou material..."));
        QCOMPARE(panel()->refreshButton()->toolTip(), QStringLiteral("Atualizar"));
        // The look is part of the picture's name, so the light and dark runs do not overwrite each
        // other.
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_operacoes_") + which);

        // Nothing found says so; an empty search shows everything again.
        QTest::mouseClick(panel()->searchField(), Qt::LeftButton);
        QTest::keyClicks(panel()->searchField(), QStringLiteral("zzz"));
        test_balanceiro_operacoes_panel_detail::settle();
        QVERIFY(panel()->emptyLabel()->isVisible());
        QCOMPARE(panel()->emptyLabel()->text(), QStringLiteral("Nenhuma operação encontrada"));
        panel()->searchField()->selectAll();
        QTest::keyClick(panel()->searchField(), Qt::Key_Backspace);
        test_balanceiro_operacoes_panel_detail::settle();
        QCOMPARE(panel()->model()->rowCount(), 3);

        // The refresh button reads the loads again.
        m_h->fx.server.clear();
        QTest::mouseClick(panel()->refreshButton(), Qt::LeftButton);
        // The server was cleared just before the click, so the requests made by build() are not
        // counted and the single GET must come from the button.
        QVERIFY(test::waitFor(
            [this] { return m_yard->count("GET", test_balanceiro_operacoes_panel_detail::kSaidas) == 1; }));
    }

    // One load is followed through every output. The plate filter stays on to the end, so row 0 is
    // GC-7 each time its menu is opened again.
    void aLoadFromPlateToDetailTicketDocumentAndTerm() {
        namespace d = test_balanceiro_operacoes_panel_detail;
        build();
        look(QStringLiteral("light"));
        findByPlate();

        // A tap on the row opens the detail with its photos.
        QTest::mouseClick(
            panel()->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
            panel()->listView()->visualRect(panel()->model()->index(0, 0)).center() - QPoint(200, 0));
        DetalheOperacaoCargaDialog* detail = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (detail = test::openDialog<DetalheOperacaoCargaDialog>()) != nullptr; }));
        test_balanceiro_operacoes_panel_detail::settle();
        QCOMPARE(detail->windowTitle(), QStringLiteral("Operação GC-7"));
        const auto thumbs = detail->findChildren<CargaFotoThumb*>();
        QCOMPARE(thumbs.size(), 3);  // three of four, and "+1"
        QCOMPARE(test::findByName<QLabel>(detail, QStringLiteral("detalheCargaMaisFotos"))->text(),
                 QStringLiteral("+1"));
        QVERIFY(!thumbs[2]->hasBytes());  // the blank address
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("Sem fotos")));
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("Bag × 2")));
        // Brazilian number form: 1234.5 is written with a point between thousands and a comma
        // before the decimals.
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("1.234,5 kg")));
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("Sem peso")));
        test::grabToPng(detail, QStringLiteral("balanceiro_detalhe_carga"));

        // The first photo enlarges; the broken one does nothing.
        QTest::mouseClick(thumbs[0], Qt::LeftButton);
        CargaZoomImagemDialog* zoom = nullptr;
        QVERIFY(test::waitFor([&] { return (zoom = test::openDialog<CargaZoomImagemDialog>()) != nullptr; }));
        QTest::mouseClick(test::findByName<QToolButton>(zoom, QStringLiteral("cargaZoomFechar")),
                          Qt::LeftButton);
        QVERIFY(test::waitFor([] { return test::openDialog<CargaZoomImagemDialog>() == nullptr; }));

        // "Imprimir cupom" with the weigher printer set: the ticket goes to the raw queue.
        test::FakeRawSpooler spooler;
        test::FakePrintService service;
        // The listed printer has the same id as the preference saved next, so the saved choice
        // names a printer that exists. Both fakes live to the end of the test.
        service.list = {PrinterInfo{QStringLiteral("pos80"), QStringLiteral("POS80")}};
        // Awaited, so the preference is stored before the button is clicked.
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("pos80")));
        QTest::mouseClick(test::findByText<QPushButton>(detail, QStringLiteral("Imprimir cupom")),
                          Qt::LeftButton);
        QVERIFY(test::waitFor(
            [this] { return test::snackText(panel()) == QStringLiteral("Cupom enviado para impressão."); }));
        // The message alone would not show which way the ticket went; the spooler's record does,
        // with the document's name and the RAW data type.
        QVERIFY(spooler.calls().contains(QStringLiteral("startDoc Cupom carga GC-7 RAW")));
        // Nothing here closes the detail, so this wait also requires that printing from it has
        // closed it.
        backToTheWindow();

        // Without it, the 80 mm PDF.
        await(BalanceiroPrinterPreferences::setPrinterId(std::nullopt));
        QMenu* menu = openMenuOf(0);
        QVERIFY(menu);
        choose(menu, QStringLiteral("Imprimir cupom"));
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("Cupom GC-7"));
        // The ticket must open in the preview's fixed format, and the whole of it has to fit on
        // one page.
        QCOMPARE(preview->mode(), PdfPreviewScreen::Mode::fixedFormat);
        QVERIFY(test::waitFor([&] { return preview->pageCount() == 1; }));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        backToTheWindow();

        // "PDF A4" with the driver's signature line.
        menu = openMenuOf(0);
        choose(menu, QStringLiteral("PDF A4"));
        VarkenDialog* options = nullptr;
        QVERIFY(test::waitFor([&] { return (options = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(options->titleLabel()->text(), QStringLiteral("Gerar PDF A4"));
        auto* assinatura = test::findByName<QCheckBox>(options, QStringLiteral("pdfA4Assinatura"));
        // The signature line is off until asked for, so the one click below turns it on.
        QVERIFY(!assinatura->isChecked());
        QTest::mouseClick(assinatura, Qt::LeftButton);
        QTest::mouseClick(options->actionButton(QStringLiteral("Gerar")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("Operação GC-7"));
        QVERIFY(test::waitFor([&] { return preview->pageCount() >= 1; }));
        // Reading the text back from the finished document shows that the ticked option reached
        // the page and not just the dialog. On failure the whole text is printed.
        const QString a4 = d::allText(preview->document());
        QVERIFY2(a4.contains(QStringLiteral("Assinatura do motorista")), qPrintable(a4));
        QVERIFY2(a4.contains(QStringLiteral("Operação de carga GC-7")), qPrintable(a4));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        backToTheWindow();

        // As manager, the stored term.
        m_h->fx.server.on("GET", d::kSaidas + "/rascunho/g-7/termo/content",
                          [](const test::RecordedRequest&) {
                              // Any readable PDF can stand for the stored term, so the ticket
                              // builder makes a small one; the check below looks only at the
                              // preview's title.
                              CargaCupomDados c;
                              c.codigoOperacao = QStringLiteral("TERMO");
                              return test::FakeResponse{200, await(buildCargaCupomPdf(c, PdfPageFormat{})),
                                                        "application/pdf"};
                          });
        menu = openMenuOf(0);
        choose(menu, QStringLiteral("Ver termo"));
        QVERIFY(test::waitFor([&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("Termo GC-7"));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        backToTheWindow();
    }

    void aManagerStartsANewSigningFromTheDetail() {
        // Collects what the panel hands to the launcher. It is captured by reference, so it has to
        // outlive the launch, which the wait below makes sure has happened.
        QList<TermoCargaSaidaPedido> launched;
        // Set before build(), which passes it on. The request is taken by value, so the coroutine
        // holds its own copy, and true is returned as the result of the signing.
        m_termo = [&launched](TermoCargaSaidaPedido p) -> QCoro::Task<bool> {
            launched << p;
            co_return true;
        };
        build();
        findByPlate();
        QTest::mouseClick(
            panel()->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
            panel()->listView()->visualRect(panel()->model()->index(0, 0)).center() - QPoint(200, 0));
        DetalheOperacaoCargaDialog* detail = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (detail = test::openDialog<DetalheOperacaoCargaDialog>()) != nullptr; }));
        QPushButton* gerar = test::findByText<QPushButton>(detail, QStringLiteral("Gerar termo"));
        QVERIFY(gerar);
        QTest::mouseClick(gerar, Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return launched.size() == 1; }));
        // The request joins two sources: code, plate, driver and items come from the load, while
        // the login is that of the account set in init().
        QCOMPARE(launched.first().codigoOperacao, QStringLiteral("GC-7"));
        QCOMPARE(launched.first().placa, QStringLiteral("ABC1D23"));
        QCOMPARE(launched.first().motoristaNome, QStringLiteral("Rui Lima"));
        QCOMPARE(launched.first().usuarioLogin, QStringLiteral("gerente1"));
        QCOMPARE(launched.first().itens.size(), 2);
        QCOMPARE(launched.first().itens.first().imagens.size(), 3);
        backToTheWindow();
    }

    // Enter on a load's row opens its detail, as a tap on it does; no row of the list is worked
    // by the mouse alone.
    void enterOpensALoadsDetail() {
        build();
        findByPlate();
        // Gathers the rows that answer only to the mouse; the list must be empty, and any entries
        // become the failure message.
        const QStringList mouseOnly = test::mouseOnlyRows(m_window.get());
        QVERIFY2(mouseOnly.isEmpty(), qPrintable(mouseOnly.join(QLatin1Char('\n'))));
        QListView* list = panel()->listView();
        // Focus and current row are both set before the key is sent, since Enter acts on the
        // current row of the list that has the keys.
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(panel()->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        DetalheOperacaoCargaDialog* detail = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (detail = test::openDialog<DetalheOperacaoCargaDialog>()) != nullptr; }));
        QCOMPARE(detail->windowTitle(), QStringLiteral("Operação GC-7"));
        detail->reject();
        backToTheWindow();
    }

    void menusFollowTheRight() {
        build();
        // Changed after build() on purpose: the account is asked for again, so the menu opened
        // next has to follow the new role.
        m_user.privilegio = QStringLiteral("balanceiro");
        QMenu* menu = openMenuOf(1);  // GC-7 after the draft
        QVERIFY(menu);
        QStringList labels;
        for (QAction* a : menu->actions()) labels << a->text();
        // The full list in order, so an extra entry fails as well as a missing one. "PDF A4" and
        // "Ver termo", which the manager picks for this same load in another test, must not
        // appear.
        QCOMPARE(labels, (QStringList{"Ver detalhes", "Imprimir cupom", "Copiar código", "Cancelar carga"}));
        choose(menu, QStringLiteral("Copiar código"));
        QVERIFY(test::waitFor(
            [this] { return test::snackText(panel()) == QStringLiteral("Codigo GC-7 copiado!"); }));
        // The message could appear without a copy having been made, so the clipboard itself is
        // read too.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("GC-7"));
    }
};

// The include after this line brings in moc's code for the class, which is needed because a
// Q_OBJECT class is declared in a .cpp file.
VK_TEST_CLASS(BalanceiroOperacoesPanelTest)
#include "test_balanceiro_operacoes_panel.moc"
