/*
 * Checks how four offline list screens look after a failed read of the local store and after a
 * read that finds nothing. A list name from lists_data picks the widget in open(), which puts the
 * different widget types behind one OpenList, so both tests take the same steps for each list.
 * ShownList ties together a signed-in fake server, a store in its temp home and the global store
 * instance, and it blocks the store before the widget exists. The failure test then unblocks the
 * store, adds a row, presses retry and expects that row. After each case cleanup waits for pending
 * I/O and clears the global store.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/ui/theme_apply.h"
#include "offline/models/offline_enums.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;
using vk::test::await;

namespace offline_load_faces_detail {

// The three lists the offline mode reads from its local store.
struct OpenList {
    // Owns the tab or screen. The load pointer and the pointer captured in shownRows lead into
    // this widget, so they hold only while it lives.
    std::unique_ptr<QWidget> widget;
    LoadStateView* load = nullptr;
    // The rows on screen (order cards or payee cards).
    std::function<int()> shownRows;
    // Captures the store by reference and waits for the insert, so the row is stored when the call
    // returns.
    std::function<void()> addRow;  // puts one row in the store
};

// Counts widgets by object name. isVisibleTo(root) asks whether a widget would show if root did,
// so hidden cards left in the tree don't count and root itself need not be on screen.
int visibleChildren(QWidget* root, const QString& name) {
    int n = 0;
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisibleTo(root)) ++n;
    return n;
}

// A prefix match, because the empty texts of all four lists differ but start with the same
// "Nenhum".
bool showsPrefix(QWidget* root, const QString& prefix) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text().startsWith(prefix)) return true;
    return false;
}

// Compares the whole label text, so a message spread over two labels, or one with a detail added,
// is not found.
bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text() == text) return true;
    return false;
}

// A store whose folder cannot be made while a plain file stands in its place: every read fails
// as a broken disk or a locked folder would, and works again once the file is gone (an open
// store keeps its file, so only a store not yet opened can be blocked).
struct BlockableStore {
    // folder must stay declared before store: members are initialised in that order, and the
    // database path is built from folder.
    explicit BlockableStore(const QString& home)
        : folder(home + QStringLiteral("/offline-teste")), store(folder + QStringLiteral("/offline.db")) {}

    // Opening for writing creates an empty file at the folder's path. A QVERIFY that fails here
    // returns from block() alone, so the caller has to ask currentTestFailed() before it goes on.
    void block() {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The folder is not made here; that is left to the store when it is next used.
    void unblock() { QVERIFY(QFile::remove(folder)); }

    QString folder;
    OfflineDatabase store;
};

// Builds the widget for one list name. The raw root pointer is taken before the unique_ptr is
// moved away, since the local pointer is null afterwards while the object stays at its address.
// The two order lists are handed the store; the two payee lists are not, so the global instance
// has to be set before this call.
OpenList open(const QString& list, OfflineDatabase& store, test::DataSourceFixture& fx) {
    OpenList out;
    if (list == QLatin1String("pedidos")) {
        auto tab = std::make_unique<OfflineOrdersTab>(OfflineOrdersTab::Services{&store});
        out.load = tab->loadView();
        QWidget* root = tab.get();
        out.shownRows = [root] { return visibleChildren(root, QStringLiteral("offlineOrderCard")); };
        out.widget = std::move(tab);
    } else if (list == QLatin1String("envio de pedidos")) {
        OfflineOrdersSyncScreen::Services services;
        services.dataSource = fx.dataSource.get();
        services.store = &store;
        auto screen = std::make_unique<OfflineOrdersSyncScreen>(services);
        out.load = screen->loadView();
        QWidget* root = screen.get();
        out.shownRows = [root] { return visibleChildren(root, QStringLiteral("offlineSyncOrder")); };
        out.widget = std::move(screen);
    } else if (list == QLatin1String("cadastros locais")) {
        auto screen =
            std::make_unique<OfflinePaymentCadastroScreen>(std::nullopt, nullptr, fx.dataSource.get());
        out.load = screen->loadView();
        QWidget* root = screen.get();
        out.shownRows = [root] { return visibleChildren(root, QStringLiteral("payeeCard")); };
        out.widget = std::move(screen);
    } else {
        // Any name not matched above ends here: "envio de cadastros" does so on purpose, and a
        // misspelt row name would too.
        auto screen = std::make_unique<OfflinePagamentosSyncScreen>(fx.dataSource.get());
        out.load = screen->loadView();
        QWidget* root = screen.get();
        out.shownRows = [root] { return visibleChildren(root, QStringLiteral("pendingCard")); };
        out.widget = std::move(screen);
    }
    if (list == QLatin1String("envio de cadastros") || list == QLatin1String("cadastros locais")) {
        out.addRow = [&store] {
            // Works on the store directly with null as the first argument, so the fixture's server
            // plays no part in making the row.
            OfflinePagamentoService service(nullptr, &store);
            OfflinePagamentoInput in;
            in.nomeCompleto = QStringLiteral("Maria Souza");
            in.cpfCnpj = QStringLiteral("52998224725");
            in.paymentKind = OfflinePaymentKind::pix;
            in.chavePix = QStringLiteral("maria@exemplo.com");
            in.tipoChavePix = QStringLiteral("E-mail");
            await(service.createLocal(in));
        };
    } else {
        // Both order lists get the same row. Supplier and total are passed twice, inside the JSON
        // and as arguments, and agree: Silva and 6.
        out.addRow = [&store] {
            await(store.insertOrder(JsonObject::parse(R"({"type":"purchase","supplier":"Silva","total":6})"),
                                    7, QStringLiteral("Silva"), 6));
        };
    }
    return out;
}

// One list over its own signed-in fake server and store, shown as in the offline shell; the
// store is blocked before the list opens when asked.
struct ShownList {
    // The order of steps matters. The store is registered and, if asked, blocked before open()
    // runs, because a widget may start reading as soon as it is built.
    ShownList(const QString& list, bool blocked) {
        fx.signIn();
        blockable.emplace(fx.home.path());
        OfflineDatabase::setInstance(&blockable->store);
        if (blocked) blockable->block();
        // A failure inside block() doesn't leave this constructor by itself. Without this check
        // the list would open on a store that can still be read. root stays null in that case.
        if (QTest::currentTestFailed()) return;
        // Qualified because the member named open hides the function of the same name.
        open = offline_load_faces_detail::open(list, blockable->store, fx);
        root = open.widget.get();
        applyThemeTo(*root, OfflineTheme::theme());  // as in the offline shell
        // A fixed size keeps the layout and the grabbed pictures independent of each widget's size
        // hint.
        root->resize(1000, 700);
        root->show();
    }

    // Declared first and so destroyed last: the store's file lies in its home folder and the
    // screens use its data source.
    test::DataSourceFixture fx;
    // An optional, so that it can be built after signIn(). emplace constructs it in place, so the
    // address given to setInstance holds until this object ends.
    std::optional<BlockableStore> blockable;
    OpenList open;  // goes before the store it reads
    QWidget* root = nullptr;
};

}  // namespace offline_load_faces_detail

namespace olf = offline_load_faces_detail;

// The offline lists read the local store: a read that failed shows the failed face with
// "Tentar novamente", never the list's "Nenhum …" text, and sends nothing from what is shown; a
// retry once the store reads again shows its rows; a store with nothing shows the empty text.
class OfflineLoadFacesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs after each data row, when the row's ShownList is already gone. Waiting for the count to
    // reach zero keeps late work out of the next row, which registers a store of its own.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        OfflineDatabase::setInstance(nullptr);
    }

    // Rows shared by both tests. The first column is the key for open() and also part of the
    // picture's file name; the other two are complete label texts, compared character by
    // character.
    void lists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("empty");
        QTest::newRow("pedidos") << "pedidos"
                                 << "Não foi possível carregar os pedidos offline. Tente novamente."
                                 << "Nenhum pedido offline registrado.";
        QTest::newRow("envio de pedidos") << "envio de pedidos"
                                          << "Não foi possível carregar os pedidos aguardando envio. Tente "
                                             "novamente."
                                          << "Nenhum pedido aguardando envio.";
        QTest::newRow("envio de cadastros")
            << "envio de cadastros"
            << "Não foi possível carregar os cadastros PIX/conta aguardando envio. Tente novamente."
            << "Nenhum cadastro PIX/conta aguardando envio.";
        // The line break belongs to the expected text, so both lines must stand in one label.
        QTest::newRow("cadastros locais")
            << "cadastros locais"
            << "Não foi possível carregar os cadastros PIX/conta. Tente novamente."
            << "Nenhum cadastro local.\nToque em \"Novo cadastro\" para criar PIX ou conta bancaria.";
    }

    // Qt Test finds the rows by the test's name plus _data and does not run slots with that ending
    // as tests, so lists_data can be a slot as well.
    void aStoreThatCannotBeReadIsNoEmptyList_data() { lists_data(); }
    void aStoreThatCannotBeReadIsNoEmptyList() {
        QFETCH(QString, list);
        QFETCH(QString, failed);
        QFETCH(QString, empty);
        olf::ShownList shown(list, true);
        // Stops before root is used, which is null when the constructor gave up early.
        if (QTest::currentTestFailed()) return;
        olf::OpenList& open = shown.open;
        QWidget* root = shown.root;
        // The read ends some time after the widget is shown, so the face is waited for and not
        // compared at once.
        QVERIFY(test::waitFor([&] { return open.load->face() == LoadStateView::Face::failed; }));
        QVERIFY(olf::showsText(root, failed));
        QVERIFY(!olf::showsPrefix(root, QStringLiteral("Nenhum")));
        QVERIFY(open.load->retryButton()->isVisible());
        // The cast gives null for the other three lists, so the send buttons are checked for
        // "envio de pedidos" alone.
        if (auto* sync = qobject_cast<OfflineOrdersSyncScreen*>(root)) {
            QVERIFY(!sync->sendAllButton()->isEnabled());
            QVERIFY(!sync->sendSelectedButton()->isEnabled());
        }
        test::grabToPng(root, QStringLiteral("offline_load_falha_") + QString(list).replace(' ', '_'));

        // The store reads again: the retry shows its rows.
        shown.blockable->unblock();
        // Has to come after unblock(), since the insert needs the store too, and before the retry,
        // so that the new read finds exactly one row.
        open.addRow();
        test::click(open.load->retryButton());
        QVERIFY(test::waitFor([&] { return open.shownRows() == 1; }));
        QCOMPARE(open.load->face(), LoadStateView::Face::content);
        QVERIFY(!olf::showsText(root, failed));
        if (auto* sync = qobject_cast<OfflineOrdersSyncScreen*>(root))
            QVERIFY(sync->sendAllButton()->isEnabled());
    }

    void aStoreWithNothingIsTheEmptyList_data() { lists_data(); }
    void aStoreWithNothingIsTheEmptyList() {
        QFETCH(QString, list);
        QFETCH(QString, failed);
        QFETCH(QString, empty);
        olf::ShownList shown(list, false);
        olf::OpenList& open = shown.open;
        QWidget* root = shown.root;
        QVERIFY(test::waitFor([&] { return olf::showsText(root, empty); }));
        // Retry belongs to a failed read. An empty result is a successful one, so its face differs
        // and the button stays hidden.
        QCOMPARE(open.load->face(), LoadStateView::Face::empty);
        QVERIFY(!olf::showsText(root, failed));
        QVERIFY(!open.load->retryButton()->isVisible());
        test::grabToPng(root, QStringLiteral("offline_load_vazio_") + QString(list).replace(' ', '_'));
    }
};

VK_TEST_CLASS(OfflineLoadFacesTest)
#include "test_offline_load_faces.moc"
