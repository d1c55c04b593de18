/*
 * Drives the recovered-products sale screen through real clicks and keys against a fake server,
 * and checks what the user sees, what reaches the server and what the controller holds. Store sets
 * up the server answers, the signed-in rights and the services that a screen is built from, so it
 * has to outlive the screens made with it. The helpers find the visible dialog and walk the
 * add-item road, which the cart tests repeat. Answers, restored carts and pictures arrive
 * asynchronously, so the tests poll for a result before comparing it. Rights, preferences, pending
 * reads and the thumbnail cache are shared by the whole process and are reset or drained between
 * tests.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/errors/api_error.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/produtos_recuperados/view/recuperado_adicionar_item_dialog.h"
#include "presentation/features/produtos_recuperados/view/recuperado_material_search_field.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/features/produtos_recuperados/view/recuperados_produtos_lista.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/widgets/selection_picker_faces.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::await;

namespace test_produtos_recuperados_screen_detail {

// Lets the JSON bodies below be written with single quotes instead of escaped double ones. Every
// single quote is replaced, so a text with an apostrophe in it would come out as broken JSON.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The seller handed to the screen through the currentUser service.
UserAccount ana() {
    UserAccount u;
    u.id = 7;
    u.usuarioLogin = QStringLiteral("ana");
    u.nomeCompleto = QStringLiteral("Ana Souza");
    return u;
}

// Finds the open dialog of a given class by scanning the top-level windows. Hidden windows are
// passed over, so a dialog that has closed but still exists counts as gone; the tests use the null
// result to wait for a dialog to close.
template <class W>
W* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Makes a one-colour picture in memory. The fixed dark green lets a test recognise the picture by
// a single pixel after it has been encoded, decoded and scaled.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The store on the fake server: a kg product, a resale product and a client.
struct Store {
    // Signs in and registers the default answers before any screen can ask for them. A test that
    // needs another answer registers the same route again before it builds its screen.
    Store() {
        fx.signIn();
        // This right opens all three tabs, as the sale test checks; noRightShowsTheProfileText
        // replaces it with narrower ones.
        PermissionService::setFromLogin(false, {QStringLiteral("recuperados.gerenciar")}, true,
                                        QStringLiteral("user"));
        fx.server.onJson("GET", "/api/produtos-recuperados", 200,
                         js("[{'id':1,'nome':'Cobre mel','unidade_medida':'KG','preco_sugerido':30,"
                            "'material_origem_nome':'Cobre'},"
                            "{'id':2,'nome':'Furadeira','tipo_estoque':'REVENDA','estoque_proprio':5,"
                            "'preco_sugerido':100}]"));
        // The same single client is served under both client paths, so a picker has exactly one
        // row, with id 15.
        fx.server.onJson("GET", "/api/clientes*", 200, js("[{'id':15,'nome':'Ana Cliente'}]"));
        fx.server.onJson("GET", "/api/clients*", 200, js("[{'id':15,'nome':'Ana Cliente'}]"));
    }
    // Rights are held statically, so they are reset here to keep one test's rights out of the
    // next.
    ~Store() { PermissionService::resetForTests(); }

    // Builds the services by hand, with lambdas that point back into this Store. They hold this
    // and a raw data source pointer, so a screen made from them must be destroyed before the
    // Store; the tests get that by declaring the Store first.
    ProdutosRecuperadosServices services() {
        ProdutosRecuperadosServices s;
        s.produtos = &produtos;
        s.currentUser = [] { return std::optional<UserAccount>(ana()); };
        SalesLocalDataSource* ds = fx.dataSource.get();
        s.fetchClients = [ds] { return ds->fetchClientSummaries(std::nullopt, 500); };
        // Gives predictable keys, chave-1, chave-2 and so on, each used once. A repeated key in
        // the recorded requests can therefore only mean that the screen reused it on purpose.
        s.newAttemptKey = [this]() -> QString { return QStringLiteral("chave-") + QString::number(++keys); };
        // Stands in for the preview window: it records the document and finishes at once, so no
        // window has to be closed. The pair is stored title first, the reverse of the parameter
        // order.
        s.preview = [this](QWidget*, QByteArray pdf, QString title) -> QCoro::Task<void> {
            previews.append({title, pdf});
            co_return;
        };
        // The history and catalogue tabs are their own screens, tested on their own.
        s.historicoTab = [](const RecuperadosTabRights&) -> QWidget* {
            return new QLabel(QStringLiteral("Movimentações"));
        };
        s.catalogoTab = [](const RecuperadosTabRights&, std::function<void()>) -> QWidget* {
            return new QLabel(QStringLiteral("Catálogo"));
        };
        return s;
    }

    // Incremented before use, so the first key ends in 1.
    int keys = 0;
    QList<QPair<QString, QByteArray>> previews;
    // Must stay declared above the controller, which is initialised from its data source. Members
    // are destroyed in reverse order, so the controller also goes before the data source it uses.
    test::DataSourceFixture fx;
    ProdutosRecuperadosController produtos{*fx.dataSource};
};

// Opens the add-item dialog of a product, types the first amount and adds it.
void addProduct(RecuperadosVendaTab* tab, qint64 id, const QString& amount) {
    // Works through the same path as a user: list row, dialog, field, button. The function returns
    // void because QVERIFY leaves it with a bare return.
    RecuperadoProdutosLista* lista = tab->produtosLista();
    const int at = lista->rowOf(id);
    // The products come from the server, so the caller waits for the list to be filled before it
    // calls this; a product not yet listed gives -1 here.
    QVERIFY(at >= 0);
    // The click below goes to a point in the viewport, so the row has to be scrolled into view
    // before its rectangle is read.
    lista->listView()->scrollTo(lista->listView()->model()->index(at, 0));
    const QRect row = lista->produtoRect(id);
    QVERIFY(!row.isEmpty());
    QTest::mouseClick(lista->listView()->viewport(), Qt::LeftButton, {}, row.center());
    RecuperadoAdicionarItemDialog* dialog = nullptr;
    QVERIFY(test::waitFor([&] { return (dialog = topLevel<RecuperadoAdicionarItemDialog>()) != nullptr; }));
    // A product sold by weight has a weight field and a resale product has none, so the amount
    // means kilograms for Cobre mel and pieces for Furadeira.
    QLineEdit* first = dialog->pesoField() ? dialog->pesoField() : dialog->quantidadeField();
    test::replaceText(first, amount);
    test::click(dialog->adicionarButton());
    // Waits until the dialog is gone; otherwise the next call could find this one still visible
    // and type into it.
    QVERIFY(test::waitFor([&] { return !topLevel<RecuperadoAdicionarItemDialog>(); }));
}

}  // namespace test_produtos_recuperados_screen_detail

// The store on screen: its tabs, the sale road with the stored cart, the receipt and the
// dialogs and thumbnail it opens.
class ProdutosRecuperadosScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, when the test's own locals are
    // already destroyed. Pending reads are drained first, then preference writes, so that neither
    // lands in the middle of the next test; dialogs left behind are then scheduled for deletion.
    void cleanup() {
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        QCoreApplication::processEvents();
    }

    void noRightShowsTheProfileText() {
        namespace d = test_produtos_recuperados_screen_detail;
        d::Store store;
        // Replaces the right given by Store before the screen is built. The right to navigate here
        // opens no tab by itself, so only the text is shown and there is no tab bar.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.produtos_recuperados")}, true,
                                        QStringLiteral("user"));
        ProdutosRecuperadosScreen screen(store.services());
        QVERIFY(screen.semPermissaoLabel());
        QCOMPARE(screen.semPermissaoLabel()->text(), ProdutosRecuperadosScreen::semPermissaoTexto());
        QVERIFY(!screen.tabBar());

        // The right to see the history alone gives one tab and no sale tab. A new screen is built
        // for it, as the first one was made under the earlier rights.
        PermissionService::setFromLogin(false, {QStringLiteral("recuperados.historico.visualizar")}, true,
                                        QStringLiteral("user"));
        ProdutosRecuperadosScreen history(store.services());
        QCOMPARE(history.tabBar()->count(), 1);
        QCOMPARE(history.tabBar()->tabText(0), QStringLiteral("Movimentações"));
        QVERIFY(!history.vendaTab());
    }

    // The road of the store: a kg product and the same resale product twice, a client, the cart
    // restored after reopening, the sale with its receipt preview, then a lost answer retried.
    void saleRoadWithRestoredCartAndReceipt() {
        namespace d = test_produtos_recuperados_screen_detail;
        d::Store store;
        {
            // The inner block destroys this first screen, so the second one can only get its cart
            // from what was stored. The Store sits outside the block and serves both.
            ProdutosRecuperadosScreen screen(store.services());
            screen.resize(1366, 768);
            screen.show();
            QCOMPARE(screen.tabBar()->count(), 3);
            RecuperadosVendaTab* tab = screen.vendaTab();
            QVERIFY(tab);
            QVERIFY(test::waitFor([&] { return tab->produtosLista()->rowOf(2) >= 0; }));
            // The comma is the decimal separator, so this is one and a half kilograms.
            d::addProduct(tab, 1, QStringLiteral("1,5"));
            d::addProduct(tab, 2, QStringLiteral("1"));
            d::addProduct(tab, 2, QStringLiteral("1"));
            QCOMPARE(tab->linhasTable()->rowCount(), 3);
            // Lines are numbered in the order they are added. The third add got its own linha-3,
            // which shows that the same resale product added twice is not merged into one line.
            QVERIFY(!tab->linhasTable()->removerRect(QStringLiteral("linha-3")).isEmpty());
            QCOMPARE(tab->resumo()->itensValue()->text(), QStringLiteral("3"));
            QCOMPARE(tab->resumo()->pesoValue()->text(), QStringLiteral("1,500 kg"));
            // 1.5 kg × 30 = 45, plus two Furadeira lines at 100 each, makes 245. Only the kg
            // product counts towards the weight above.
            QCOMPARE(tab->resumo()->totalValue()->text(), QStringLiteral("R$ 245,00"));

            test::click(tab->clienteRow()->selecionarButton());
            SelectionDialog* picker = nullptr;
            QVERIFY(test::waitFor([&] { return (picker = d::topLevel<SelectionDialog>()) != nullptr; }));
            picker->chooseItem(0);
            // The choice reaches the cart state asynchronously, so the state is awaited before the
            // labels are read.
            QVERIFY(test::waitFor([&] { return tab->controller().state().clienteId == 15; }));
            QCOMPARE(tab->resumo()->clienteValue()->text(), QStringLiteral("Ana Cliente"));
            QVERIFY(tab->clienteRow()->limparButton()->isEnabled());
            test::grabToPng(&screen, QStringLiteral("recuperados_venda"));
        }
        // The cart is written in the background. Without this wait the second screen could read
        // the store before the last change, such as the chosen client, was in it.
        PreferenceStore::waitForPendingWrites();

        ProdutosRecuperadosScreen screen(store.services());
        screen.resize(1366, 768);
        screen.show();
        RecuperadosVendaTab* tab = screen.vendaTab();
        // Restoring is not finished when the screen is built, so the flag is awaited before the
        // lines, the client and the notice are compared.
        QVERIFY(test::waitFor([&] { return tab->controller().state().carrinhoRestaurado; }));
        QCOMPARE(tab->controller().state().linhas.size(), 3);
        QCOMPARE(tab->controller().state().clienteId, 15);
        QVERIFY(SnackBar::current(tab));
        QCOMPARE(SnackBar::current(tab)->text(), QStringLiteral("3 item(ns) do carrinho recuperado(s)."));

        // Registered only now, just ahead of the first sale; the same route is registered twice
        // more below to change how the server behaves.
        store.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, d::js("{'vendaId':41}"));
        QVERIFY(tab->finalizarButton()->isEnabled());
        test::click(tab->finalizarButton());
        VarkenDialog* offer = nullptr;
        QVERIFY(test::waitFor([&] { return (offer = d::topLevel<VarkenDialog>()) != nullptr; }));
        QCOMPARE(offer->options().title, QStringLiteral("Cupom da venda"));
        QCOMPARE(offer->messageLabel()->text(),
                 QStringLiteral("Venda #41 registrada. Deseja imprimir o cupom?"));
        // The cart is already empty while the receipt offer is still open, so emptying it does not
        // depend on the answer given there.
        QVERIFY(tab->controller().state().linhas.isEmpty());
        test::click(offer->actionButton(QStringLiteral("Visualizar")));
        QVERIFY(test::waitFor([&] { return store.previews.size() == 1; }));
        QCOMPARE(store.previews[0].first, QStringLiteral("Cupom — venda #41"));
        const QString text = test::pdfText(store.previews[0].second);
        // The product appears once for each of its two lines, so the receipt keeps them apart as
        // the cart does.
        QCOMPARE(text.count(QStringLiteral("Furadeira")), 2);
        QVERIFY(text.contains(QLatin1String("Cobre mel")));

        // A second sale whose answer is lost keeps its cart, says so and retries with its key.
        d::addProduct(tab, 2, QStringLiteral("2"));
        test::FakeResponse lost;
        // The request reaches the server and is recorded, but no answer comes back, so the screen
        // cannot know whether the sale was made.
        lost.dropConnection = true;
        store.fx.server.on("POST", "/api/produtos-recuperados/venda",
                           [lost](const test::RecordedRequest&) { return lost; });
        test::click(tab->finalizarButton());
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(tab) &&
                   SnackBar::current(tab)->text() == RecuperadosVendaController::semRespostaMensagem();
        }));
        QCOMPARE(tab->controller().state().linhas.size(), 1);
        // The button must be usable again before the retry, or the click below would do nothing.
        QVERIFY(test::waitFor([&] { return tab->finalizarButton()->isEnabled(); }));
        // Taken before the retry, so that its size and last key can be compared with the requests
        // made afterwards.
        const auto lostAttempts = store.fx.server.requestsTo("POST", "/api/produtos-recuperados/venda");
        const QByteArray lostKey = lostAttempts.last().header("Idempotency-Key");
        // A new sale must not reuse the key of the finished one, since the key is what marks two
        // requests as the same sale.
        QVERIFY(lostKey != lostAttempts.first().header("Idempotency-Key"));
        store.fx.server.onJson("POST", "/api/produtos-recuperados/venda", 200, d::js("{'vendaId':42}"));
        test::click(tab->finalizarButton());
        QVERIFY(test::waitFor([&] { return tab->controller().state().linhas.isEmpty(); }));
        const auto sales = store.fx.server.requestsTo("POST", "/api/produtos-recuperados/venda");
        QVERIFY(sales.size() > lostAttempts.size());
        // The retry carries the key of the lost attempt. Should the server have registered that
        // sale after all, the matching key lets it recognise the repeat instead of selling twice.
        QCOMPARE(sales.last().header("Idempotency-Key"), lostKey);
        // The emptied cart can be seen before the finishing flag drops, so the test waits for the
        // flag too before the screen and the Store are destroyed.
        QVERIFY(test::waitFor([&] { return !tab->controller().state().finalizando; }));
    }

    // The client picker over a client list the server could not give shows the failed face, and
    // "Tentar novamente" lists the clients once it is back; an empty register is the empty list.
    void clientPickerFaces_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("read fails") << true;
        QTest::newRow("no clients") << false;
    }
    void clientPickerFaces() {
        namespace d = test_produtos_recuperados_screen_detail;
        QFETCH(bool, fails);
        d::Store store;
        // Takes the place of the client answer set by Store; the path under /api/clients is the
        // one the picker reads.
        store.fx.server.onJson("GET", "/api/clients*", fails ? 500 : 200, fails ? "{}" : "[]");
        ProdutosRecuperadosScreen screen(store.services());
        screen.resize(1366, 768);
        screen.show();
        RecuperadosVendaTab* tab = screen.vendaTab();
        QVERIFY(tab);
        test::click(tab->clienteRow()->selecionarButton());
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = d::topLevel<SelectionDialog>()) != nullptr; }));
        // An empty answer is a success with nothing to list, so that row ends here; the failed
        // face and its retry concern only the other row.
        if (!fails) {
            test::checkPickerEmpty(picker);
            return;
        }
        test::checkPickerFailedFace(picker, loadFailedMessage(QStringLiteral("os clientes")));
        // The server recovers before the retry is pressed, so the second read finds a client.
        store.fx.server.onJson("GET", "/api/clients*", 200, d::js("[{'id':15,'nome':'Ana Cliente'}]"));
        test::checkPickerRetryLists(picker, QStringLiteral("Ana Cliente"));
        // Listing the clients after a retry must not choose one, even when there is only one.
        QVERIFY(!tab->controller().state().clienteId);
    }

    // The value is both the look applied and the end of the picture's file name, so the two rows
    // write separate pictures.
    void cartLooks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("claro") << QStringLiteral("light");
        QTest::newRow("escuro") << QStringLiteral("dark");
    }

    // The cart at 1366×768 in both looks, with a product whose name needs more than two lines.
    void cartLooks() {
        namespace d = test_produtos_recuperados_screen_detail;
        QFETCH(QString, look);
        // Declared before the Store and the screen, so it is destroyed after them. The look
        // belongs to the whole application, not to one window.
        const test::ScopedAppLook keep;
        test::applyLook(look);
        d::Store store;
        // Replaces Store's product list with one that adds the long name and a price with cents.
        // The third product also serves as the sign that the list has loaded.
        store.fx.server.onJson(
            "GET", "/api/produtos-recuperados", 200,
            d::js("[{'id':1,'nome':'Cobre mel','unidade_medida':'KG','preco_sugerido':30,"
                  "'material_origem_nome':'Cobre'},"
                  "{'id':2,'nome':'Furadeira','tipo_estoque':'REVENDA','estoque_proprio':5,"
                  "'preco_sugerido':100},"
                  "{'id':3,'nome':'Motor de arranque recuperado com bobina revisada, escovas novas e "
                  "suporte de alumínio fundido','tipo_estoque':'REVENDA','estoque_proprio':9,"
                  "'preco_sugerido':1234.5}]"));
        ProdutosRecuperadosScreen screen(store.services());
        screen.resize(1366, 768);
        screen.show();
        RecuperadosVendaTab* tab = screen.vendaTab();
        QVERIFY(test::waitFor([&] { return tab->produtosLista()->rowOf(3) >= 0; }));
        d::addProduct(tab, 3, QStringLiteral("2"));
        d::addProduct(tab, 1, QStringLiteral("1,5"));
        d::addProduct(tab, 2, QStringLiteral("1"));
        QCOMPARE(tab->linhasTable()->rowCount(), 3);
        // The picture is there to be looked at; apart from the row count, nothing in this test
        // compares the layout.
        test::grabToPng(&screen, QStringLiteral("recuperados_carrinho_") + look);
    }

    // The product list and the cart from the keyboard and the mouse: the arrows choose a
    // product and Enter adds it, a click on a product's add button adds it; in the cart the
    // arrows choose a line, Delete and Space remove it, a click on a line's bin removes it.
    void listAndCartByKeysAndMouse() {
        namespace d = test_produtos_recuperados_screen_detail;
        const test::ScopedAppLook keep;
        test::applyLook(QStringLiteral("light"));
        d::Store store;
        ProdutosRecuperadosScreen screen(store.services());
        screen.resize(1366, 768);
        screen.show();
        RecuperadosVendaTab* tab = screen.vendaTab();
        QVERIFY(test::waitFor([&] { return tab->produtosLista()->rowOf(2) >= 0; }));
        RecuperadoProdutosLista* lista = tab->produtosLista();
        QListView* produtos = lista->listView();

        // Furadeira, the second product, from the keyboard.
        // The offscreen platform gives the window no activation back once a dialog closed.
        screen.activateWindow();
        QTRY_VERIFY(screen.isActiveWindow());
        // A widget gets keyboard focus only in an active window, so the window is activated and
        // awaited first.
        produtos->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(produtos->hasFocus());
        // Taking the focus makes the first row current, so one press of Down reaches Furadeira on
        // row 1.
        QCOMPARE(produtos->currentIndex().row(), 0);
        QTest::keyClick(produtos, Qt::Key_Down);
        QCOMPARE(produtos->currentIndex().row(), 1);
        QTest::keyClick(produtos, Qt::Key_Return);
        RecuperadoAdicionarItemDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::topLevel<RecuperadoAdicionarItemDialog>()) != nullptr; }));
        QVERIFY(!dialog->pesoField());
        test::replaceText(dialog->quantidadeField(), QStringLiteral("2"));
        test::click(dialog->adicionarButton());
        QVERIFY(test::waitFor([&] { return !d::topLevel<RecuperadoAdicionarItemDialog>(); }));

        // Cobre mel by its add button, then the same product again by Space.
        QTest::mouseClick(produtos->viewport(), Qt::LeftButton, {}, lista->adicionarRect(1).center());
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::topLevel<RecuperadoAdicionarItemDialog>()) != nullptr; }));
        QVERIFY(dialog->pesoField());
        test::replaceText(dialog->pesoField(), QStringLiteral("1,5"));
        test::click(dialog->adicionarButton());
        QVERIFY(test::waitFor([&] { return !d::topLevel<RecuperadoAdicionarItemDialog>(); }));
        // The offscreen platform gives the window no activation back once a dialog closed.
        screen.activateWindow();
        QTRY_VERIFY(screen.isActiveWindow());
        produtos->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(produtos->hasFocus());
        // Up ends on the first row whether or not the click on the add button had already moved
        // the current row there.
        QTest::keyClick(produtos, Qt::Key_Up);
        QTest::keyClick(produtos, Qt::Key_Space);
        QVERIFY(test::waitFor(
            [&] { return (dialog = d::topLevel<RecuperadoAdicionarItemDialog>()) != nullptr; }));
        QVERIFY(dialog->pesoField());
        test::replaceText(dialog->pesoField(), QStringLiteral("2"));
        test::click(dialog->adicionarButton());
        QVERIFY(test::waitFor([&] { return !d::topLevel<RecuperadoAdicionarItemDialog>(); }));

        RecuperadoLinhasTable* linhas = tab->linhasTable();
        // The lines are now linha-1 with 2 Furadeira for 200, linha-2 with 1.5 kg for 45 and
        // linha-3 with 2 kg for 60. That gives the 3.5 kg and 305 below, and the removals that
        // follow take their amounts off this total.
        QCOMPARE(linhas->rowCount(), 3);
        QCOMPARE(tab->resumo()->itensValue()->text(), QStringLiteral("3"));
        QCOMPARE(tab->resumo()->pesoValue()->text(), QStringLiteral("3,500 kg"));
        QCOMPARE(tab->resumo()->totalValue()->text(), QStringLiteral("R$ 305,00"));

        // The cart: the second line removed from the keyboard; the next one takes its place.
        QListView* cart = linhas->listView();
        screen.activateWindow();
        QTRY_VERIFY(screen.isActiveWindow());
        cart->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(cart->hasFocus());
        QCOMPARE(cart->currentIndex().row(), 0);
        QTest::keyClick(cart, Qt::Key_Down);
        QTest::keyClick(cart, Qt::Key_Delete);
        QTRY_COMPARE(linhas->rowCount(), 2);
        QCOMPARE(linhas->rowOf(QStringLiteral("linha-2")), -1);
        // The current row stays at 1, which is now linha-3, so a second key press can remove the
        // next line without moving first.
        QCOMPARE(cart->currentIndex().row(), 1);
        // 305 less the 45 of linha-2. Space then takes away the 60 of linha-3 and leaves the 200
        // of linha-1.
        QCOMPARE(tab->resumo()->totalValue()->text(), QStringLiteral("R$ 260,00"));
        QVERIFY(cart->hasFocus());
        test::grabToPng(&screen, QStringLiteral("recuperados_carrinho_teclado"));
        QTest::keyClick(cart, Qt::Key_Space);
        QTRY_COMPARE(linhas->rowCount(), 1);
        QCOMPARE(linhas->rowOf(QStringLiteral("linha-3")), -1);
        QCOMPARE(tab->resumo()->totalValue()->text(), QStringLiteral("R$ 200,00"));

        // A press on the bin that ends outside it removes nothing; a click removes the line.
        const QRect bin = linhas->removerRect(QStringLiteral("linha-1"));
        QVERIFY(!bin.isEmpty());
        QTest::mousePress(cart->viewport(), Qt::LeftButton, {}, bin.center());
        // The release lands a full bin width left of the centre, while the edge is only half a
        // width away, so it is outside the bin.
        QTest::mouseRelease(cart->viewport(), Qt::LeftButton, {}, bin.center() - QPoint(bin.width(), 0));
        QCOMPARE(linhas->rowCount(), 1);
        QTest::mouseClick(cart->viewport(), Qt::LeftButton, {}, bin.center());
        QTRY_COMPARE(linhas->rowCount(), 0);
        QVERIFY(tab->controller().state().linhas.isEmpty());
        // With no lines left, the empty text takes the place of the list, and the total goes to
        // zero rather than keeping its last value.
        QVERIFY(linhas->vazioLabel()->isVisibleTo(linhas));
        QVERIFY(!cart->isVisibleTo(linhas));
        QCOMPARE(tab->resumo()->totalValue()->text(), QStringLiteral("R$ 0,00"));
    }

    // Covers a product counted in pieces whose source material is kept in kilograms: the dialog
    // asks for both the pieces and the average weight of one. A missing weight must be refused
    // with a notice, keeping what was typed.
    void dialogStaysOpenOnRefusal() {
        ProdutoRecuperado p;
        p.id = 3;
        p.nome = QStringLiteral("Motor");
        p.materialOrigemUnidade = QStringLiteral("KG");
        QWidget host;
        host.resize(800, 600);
        host.show();
        RecuperadoAdicionarItemDialog dialog(p, nullptr, &host);
        // Shown without exec, which would block here until the dialog closed and leave the test
        // unable to press its buttons.
        dialog.show();
        QCOMPARE(dialog.camposLabels(), (QStringList{QStringLiteral("Quantidade (peças)"),
                                                     QStringLiteral("Peso médio de cada peça (kg)")}));
        test::replaceText(dialog.quantidadeField(), QStringLiteral("3"));
        test::replaceText(dialog.precoField(), QStringLiteral("2"));
        test::click(dialog.adicionarButton());
        QVERIFY(dialog.isVisible());
        QVERIFY(SnackBar::current(&dialog));
        QCOMPARE(SnackBar::current(&dialog)->text(),
                 QStringLiteral("Informe o peso médio de cada peça (kg)."));
        // The stock summary needs both factors, so it stays hidden until the weight is known.
        QVERIFY(!dialog.resumoEstoqueCard()->isVisibleTo(&dialog));
        // 3 pieces × 1.2 kg takes 3.6 kg from stock, while the price is per piece: 3 × 2 = 6. The
        // weight does not enter the total.
        test::replaceText(dialog.pesoField(), QStringLiteral("1,2"));
        QCOMPARE(dialog.resumoEstoqueLabel()->text(),
                 QStringLiteral("Descontará 3,6 kg do estoque (3 peça(s) × 1,2 kg cada)."));
        QCOMPARE(dialog.totalLabel()->text(), QStringLiteral("R$ 6,00"));
        QCOMPARE(dialog.detalheLabel()->text(), QStringLiteral("3 peça(s) × R$ 2,00"));
        test::grabToPng(&dialog, QStringLiteral("recuperados_dialogo"));
        test::click(dialog.adicionarButton());
        QVERIFY(dialog.linha());
        // Written as the product because 3 * 1.2 in floating point is not exactly the literal 3.6.
        QCOMPARE(dialog.linha()->pesoOrigem, 3 * 1.2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Typing is paced by a fake clock, so the pause before a search can be tested without real
    // waiting. The recorded searches and changes show that typing alone changes no selection and
    // that picking and clearing each report once.
    void materialFieldSearchesOncePerPause() {
        test::FakeClock clock;
        QStringList searched;
        QList<std::optional<MaterialItem>> changes;
        MaterialItem cobre;
        cobre.id = QStringLiteral("12");
        cobre.code = QStringLiteral("12");
        cobre.name = QStringLiteral("Cobre");
        // Its id is not a number, so it is listed among the results but cannot be selected.
        MaterialItem semId;
        semId.id = QStringLiteral("x");
        semId.name = QStringLiteral("Sem id");
        RecuperadoMaterialSearchField field(
            [&](QString texto) -> QCoro::Task<QList<MaterialItem>> {
                searched.append(texto);
                co_return QList<MaterialItem>{cobre, semId};
            },
            std::nullopt, std::nullopt, [&](std::optional<MaterialItem> m) { changes.append(m); });
        field.show();
        // Blank text never becomes a search, even after a wait twice as long as the 250 used
        // below.
        test::typeText(field.lineEdit(), QStringLiteral("   "));
        clock.advance(500);
        QVERIFY(searched.isEmpty());
        field.lineEdit()->clear();
        test::typeText(field.lineEdit(), QStringLiteral("cob"));
        clock.advance(100);
        test::typeText(field.lineEdit(), QStringLiteral("re"));
        // The pause counts from the last key: 350 have passed since "cob" but only 250 since "re",
        // so a single search for the whole word is made.
        clock.advance(250);
        QVERIFY(test::waitFor([&] { return field.resultRows().size() == 2; }));
        QCOMPARE(searched, QStringList{QStringLiteral("cobre")});
        QVERIFY(changes.isEmpty());
        QVERIFY(!field.select(semId));
        // The press alone picks the row; no release is sent.
        QTest::mousePress(field.resultRows()[0], Qt::LeftButton);
        QCOMPARE(field.lineEdit()->text(), QStringLiteral("12 — Cobre"));
        QCOMPARE(field.selectedId(), 12);
        QVERIFY(field.results().isEmpty());
        QCOMPARE(changes.size(), 1);
        QVERIFY(field.clearButton()->isVisibleTo(&field));
        // Picking writes "12 — Cobre" into the line. That change must not count as typing, so no
        // second search follows.
        clock.advance(500);
        QCOMPARE(searched.size(), 1);
        test::click(field.clearButton());
        QCOMPARE(changes.size(), 2);
        // Clearing is reported as a change to no material, so the owner of the field can drop its
        // filter or value.
        QVERIFY(!changes[1]);
        QVERIFY(field.lineEdit()->text().isEmpty());
        QVERIFY(!field.selectedId());
        MaterialItem semCodigo = cobre;
        // A code of blanks counts as no code, so the label is the name alone, without the dash.
        semCodigo.code = QStringLiteral("  ");
        QCOMPARE(RecuperadoMaterialSearchField::materialLabel(semCodigo), QStringLiteral("Cobre"));
    }

    // A search that could not be made shows the failed face, never an empty list; "Tentar
    // novamente" asks again and the answer's rows come.
    void materialFieldToldAFailedSearch() {
        test::FakeClock clock;
        bool failing = true;
        int asked = 0;
        MaterialItem cobre;
        cobre.id = QStringLiteral("12");
        cobre.code = QStringLiteral("12");
        cobre.name = QStringLiteral("Cobre");
        RecuperadoMaterialSearchField field(
            [&](QString) -> QCoro::Task<QList<MaterialItem>> {
                ++asked;
                if (failing) throw ApiError(QStringLiteral("falha"));
                co_return QList<MaterialItem>{cobre};
            },
            std::nullopt, std::nullopt, [](std::optional<MaterialItem>) {});
        field.resize(600, 300);
        field.show();
        test::typeText(field.lineEdit(), QStringLiteral("cob"));
        clock.advance(250);
        // The counter rises when the search starts, so the end of searching is awaited as well
        // before the face is read.
        QVERIFY(test::waitFor([&] { return asked == 1 && !field.searching(); }));
        QVERIFY(field.loadView()->isVisibleTo(&field));
        QCOMPARE(field.loadView()->face(), LoadStateView::Face::failed);
        QCOMPARE(field.loadView()->failureText(),
                 QStringLiteral("Não foi possível carregar os materiais. Tente novamente."));
        QVERIFY(field.resultRows().isEmpty());
        test::grabToPng(&field, QStringLiteral("recuperado_material_search_failed"));

        // Switched before the click, so the same callback now succeeds. The clock is not advanced
        // afterwards: a retry asks at once, without the typing pause.
        failing = false;
        test::click(field.loadView()->retryButton());
        QVERIFY(test::waitFor([&] { return field.resultRows().size() == 1; }));
        QCOMPARE(asked, 2);
        QCOMPARE(field.loadView()->face(), LoadStateView::Face::content);
    }

    // The painted lists' thumbnails: the same paths and icons as the thumbnail widget, each
    // picture asked for once and drawn covering its square.
    void paintedThumbnailPaths() {
        namespace d = test_produtos_recuperados_screen_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        // The cache is shared by the thumbnails, so pictures kept by an earlier test could
        // otherwise hide a fetch that is counted here.
        ProdutoThumb::clearCacheForTests();
        const QByteArray png = d::pngBytes(600, 400);
        fx.server.onJson("GET", "/img/missing.png", 404, "{}");
        int fetches = 0;
        // Plays the signed-in download: it answers ok.png itself and nothing else. An empty result
        // sends the loader on to its plain request, which the fake server answers with 404.
        const auto fetch = [&](QString address) -> QCoro::Task<std::optional<QByteArray>> {
            ++fetches;
            if (address.endsWith(QLatin1String("ok.png"))) co_return png;
            co_return std::nullopt;
        };
        QWidget host;
        ProdutoThumbImages thumbs(32, fetch, &host);
        QSignalSpy changed(&thumbs, &ProdutoThumbImages::changed);
        ProdutoRecuperado p;
        QCOMPARE(thumbs.mostra(p), ProdutoThumb::Mostra::reciclagem);
        // An inline picture is decoded during the call, so its state is right at once and nothing
        // is fetched. Text that cannot be decoded falls back to the same icon as a product with no
        // picture.
        p.imagemUrl = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        QCOMPARE(thumbs.mostra(p), ProdutoThumb::Mostra::imagem);
        p.imagemUrl = QStringLiteral("data:image/png;base64,@@não base64@@");
        QCOMPARE(thumbs.mostra(p), ProdutoThumb::Mostra::reciclagem);
        QCOMPARE(fetches, 0);

        p.imagemUrl = fx.server.baseUrl() + QStringLiteral("/img/ok.png");
        // The first question starts the download, and the polling below repeats it many times; the
        // count of 1 shows that asking again does not fetch again.
        thumbs.mostra(p);
        QVERIFY(test::waitFor([&] { return thumbs.mostra(p) == ProdutoThumb::Mostra::imagem; }));
        QCOMPARE(fetches, 1);
        QImage canvas(32, 32, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // Covering a 32 pixel square scales 600×400 to 48×32, with the sides cut off. The middle
        // pixel turns from the canvas white to the picture's green.
        thumbs.paint(&painter, QPoint(0, 0), p, host.palette());
        painter.end();
        QCOMPARE(canvas.pixelColor(16, 16), QColor(Qt::darkGreen));

        ProdutoRecuperado broken;
        broken.imagemUrl = fx.server.baseUrl() + QStringLiteral("/img/missing.png");
        QCOMPARE(thumbs.mostra(broken), ProdutoThumb::Mostra::carregando);
        // Asked twice while loading: the second call must join the running download, as the fetch
        // count below confirms.
        QCOMPARE(thumbs.mostra(broken), ProdutoThumb::Mostra::carregando);
        QVERIFY(test::waitFor([&] { return thumbs.mostra(broken) == ProdutoThumb::Mostra::imagemQuebrada; }));
        // Tried once through the session, then once plainly; the list was told to paint again.
        QCOMPARE(fetches, 2);
        QCOMPARE(fx.server.requestsTo("GET", "/img/missing.png").size(), 1);
        QVERIFY(changed.count() >= 2);
        // Waits for the reads to end while the fixture, the counter and the picture are still
        // alive, since the fetch callback refers to those locals.
        QTRY_COMPARE(PendingIo::count(), 0);
    }

    // The widget takes its picture when it is built, so each case makes a new ProdutoThumb instead
    // of asking one object again as the painted lists do.
    void thumbnailPaths() {
        namespace d = test_produtos_recuperados_screen_detail;
        test::DataSourceFixture fx;
        fx.signIn();
        ProdutoThumb::clearCacheForTests();
        const QByteArray png = d::pngBytes(600, 400);
        fx.server.on("GET", "/img/ok.png", [png](const test::RecordedRequest&) {
            test::FakeResponse r{200, png, "image/png"};
            return r;
        });
        fx.server.onJson("GET", "/img/missing.png", 404, "{}");
        int fetches = 0;
        const auto fetch = [&](QString address) -> QCoro::Task<std::optional<QByteArray>> {
            ++fetches;
            if (address.endsWith(QLatin1String("ok.png"))) co_return png;
            co_return std::nullopt;
        };
        ProdutoRecuperado p;
        ProdutoThumb none(p, 40, fetch);
        // With no address there is nothing to load, so the icon is there straight after
        // construction and the callback is never called.
        QCOMPARE(none.mostra(), ProdutoThumb::Mostra::reciclagem);
        QCOMPARE(fetches, 0);

        p.imagemUrl = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        ProdutoThumb inline_(p, 96, fetch);
        QCOMPARE(inline_.mostra(), ProdutoThumb::Mostra::imagem);
        // The source is 600 pixels wide; the decoded picture is held to the limit for inline and
        // fetched pictures alike, whatever size the widget asks for.
        QVERIFY(inline_.decoded().width() <= ProdutoThumb::kMaxDecodePx);
        p.imagemUrl = QStringLiteral("data:image/png;base64,@@não base64@@");
        ProdutoThumb bad(p, 40, fetch);
        QCOMPARE(bad.mostra(), ProdutoThumb::Mostra::reciclagem);

        p.imagemUrl = fx.server.baseUrl() + QStringLiteral("/img/ok.png");
        ProdutoThumb fetched(p, 200, fetch);
        QVERIFY(test::waitFor([&] { return fetched.mostra() == ProdutoThumb::Mostra::imagem; }));
        QVERIFY(fetched.decoded().width() <= ProdutoThumb::kMaxDecodePx);

        p.imagemUrl = fx.server.baseUrl() + QStringLiteral("/img/missing.png");
        ProdutoThumb broken(p, 40, fetch);
        // Read straight after construction, before the event loop has run, so the loading state is
        // still there to be seen.
        QCOMPARE(broken.mostra(), ProdutoThumb::Mostra::carregando);
        QVERIFY(test::waitFor([&] { return broken.mostra() == ProdutoThumb::Mostra::imagemQuebrada; }));
        // Tried once through the session, then once plainly.
        QCOMPARE(fx.server.requestsTo("GET", "/img/missing.png").size(), 1);
        // The callback refers to locals of this test, so the reads must be over before they go out
        // of scope.
        QTRY_COMPARE(PendingIo::count(), 0);
    }
};

// The class is declared in a source file, so the moc output has to be included below it for its
// slots to be found and linked.
VK_TEST_CLASS(ProdutosRecuperadosScreenTest)
#include "test_produtos_recuperados_screen.moc"
