/*
 * Drives a physical stock count through the inventory screen against a fake HTTP server, and also
 * exercises the selection and count dialogs on their own. The screen tests click or type their way
 * from the start question through selection, counting, code confirmation and the close question,
 * then compare the recorded requests, the last snack text and the number of stock-list loads. The
 * server handlers read the status, body and hold members when a request arrives, so a test sets
 * those before it starts clicking. init builds the fixture before registering the routes, and
 * cleanup takes the screen down before the clock and the fixture it depends on.
 */
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace inventory_physical_count_test_detail {

// Runs several rounds because handling one event can post another. It does not wait for time to
// pass, so steps that depend on a server reply use test::waitFor instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Finds the first visible top-level widget of type T, subclasses included, or null. Hidden ones
// are skipped, since a dialog that has closed can still exist for a while. The null result lets
// the tests poll with it, both for a dialog to appear and for one to go.
template <class T>
T* shownTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Where a count run stops, or how it ends.
enum Road {
    // The first two values stop before the server hears of the count, so their rows expect no
    // requests at all.
    startCancelled,
    selectionCancelled,
    createRefused,
    // Unlike the two cancellations above, the session already exists here, so it is still applied
    // and closed, just without any item being sent.
    countCancelled,
    codeDeclined,
    appliedClosed,
    appliedKeptOpen,
    applyFailed,
    closeFailed,
    itemRefused,
    // The apply request succeeds, but its reply holds text where the number of movements belongs.
    noMovementCount,
    // The screen goes while the create request is still unanswered, so no count dialog has been
    // shown yet. The three values after it destroy the screen at later stages.
    screenClosed,
    closedWhileCounting,
    closedWhileApplying,
    closedAtTheQuestion
};

// Adds a line break after each page so the last word of one page cannot run into the first of the
// next.
QString pdfAllText(QPdfDocument* doc) {
    QString text;
    for (int i = 0; i < doc->pageCount(); ++i) text += doc->getAllText(i).text() + QLatin1Char('\n');
    return text;
}

// "POST create", "PUT item M0", ... for the count's requests in the order they came.
QStringList inventoryCalls(const QList<test::RecordedRequest>& requests) {
    QStringList calls;
    for (const test::RecordedRequest& r : requests) {
        // Leaves out traffic that is not part of the count, such as the material list loads, so
        // the expected lists hold only count requests.
        if (!r.path.startsWith(QLatin1String("/api/inventory/"))) continue;
        // The last path segment names the step: "/api/inventory/7/item" gives "item", and the
        // session number drops out of the text.
        const QString tail = r.path.section(QLatin1Char('/'), -1);
        QString call = r.method + QLatin1Char(' ') + tail;
        // The item path does not say which material it is for, so the code is taken from the body.
        // A body without one leaves the entry ending in a space, which matches no expected call.
        if (tail == QLatin1String("item"))
            call +=
                QLatin1Char(' ') + QJsonDocument::fromJson(r.body).object().value("material_code").toString();
        calls.append(call);
    }
    return calls;
}

}  // namespace inventory_physical_count_test_detail

// Lets the enum travel as a test data column. The macro has to stand outside the namespace and
// before roads_data uses the type.
Q_DECLARE_METATYPE(inventory_physical_count_test_detail::Road)

class InventoryPhysicalCountTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Its services keep a raw pointer to the data source owned by m_fx, so the screen has to be
    // destroyed before the fixture.
    std::unique_ptr<InventoryScreen> m_screen;
    // The handlers capture this and read these values at request time, so changing one after
    // serve() has registered the routes still takes effect.
    int m_createStatus = 200;
    int m_itemStatus = 200;
    int m_applyStatus = 200;
    // The number here is what the closing message reports as applied movements. It is a canned
    // reply and does not depend on which items were accepted before.
    QByteArray m_applyBody = R"({"ajustados":1})";
    int m_closeStatus = 200;
    // When set, the reply is held back until releaseHeld is called, which gives a test time to
    // destroy the screen while the request is still open.
    bool m_holdCreate = false;
    bool m_holdApply = false;

    // Registers the routes a count uses. The create reply hands out session "7", and the item,
    // apply and close routes are fixed to that id, so a request for another session would not
    // reach these handlers.
    void serve() {
        // The codes run M0, M1, M2, but by name the order is Alumínio, Cobre, Motor. That
        // difference lets the tests see that codes are sent in stock-list order. M1 has more than
        // two decimals, and M2 has no unit and a negative quantity.
        const QJsonArray list{
            QJsonObject{{"code", "M0"}, {"name", "Cobre"}, {"unit", "KG"}, {"quantity", 12}},
            QJsonObject{{"code", "M1"}, {"name", "Alumínio"}, {"unit", "KG"}, {"quantity", 1.234}},
            QJsonObject{{"code", "M2"}, {"name", "Motor"}, {"unit", ""}, {"quantity", -2}}};
        m_fx->server.onJson("GET", "/api/materials", 200, QJsonDocument(list).toJson());
        m_fx->server.on("POST", "/api/inventory/create", [this](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(m_createStatus, R"({"id":"7"})");
            r.held = m_holdCreate;
            return r;
        });
        m_fx->server.on("PUT", "/api/inventory/7/item", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_itemStatus, R"({"ok":true})");
        });
        m_fx->server.on("POST", "/api/inventory/7/apply", [this](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(m_applyStatus, m_applyBody);
            r.held = m_holdApply;
            return r;
        });
        m_fx->server.on("POST", "/api/inventory/7/close", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_closeStatus, R"({"ok":true})");
        });
    }

    // Builds the screen with the count installed, shows it and waits until the stock list has
    // loaded and the stock tab exists. The screen stays owned by m_screen, so the returned
    // reference is valid only until that is reset.
    InventoryScreen& open() {
        InventoryScreen::Services services;
        services.dataSource = m_fx->dataSource.get();
        // The login is checked again later: the create request must carry "joana" as its user.
        services.currentUser = [] {
            UserAccount u;
            u.usuarioLogin = QStringLiteral("joana");
            u.privilegio = QStringLiteral("gerente");
            return std::optional<UserAccount>(u);
        };
        services.embedded = false;
        // Has to run before the services are moved into the screen on the next line, as the hooks
        // travel with them.
        installInventoryPhysicalCount(services.hooks);
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(1366, 768);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor(
            [this] { return !m_screen->controller().state().loading && m_screen->stockTab(); });
        inventory_physical_count_test_detail::settle();
        return *m_screen;
    }

    // Looks a button up by its exact text and returns null when there is none, so callers verify
    // the pointer before clicking.
    QPushButton* barButton(const QString& text) const {
        for (QPushButton* b : m_screen->stockTab()->actionButtons())
            if (b->text() == text) return b;
        return nullptr;
    }

    // Counts the list requests recorded by this test's fixture. Opening the screen already loads
    // the list, so tests take a baseline after open() and compare against that rather than against
    // a fixed number.
    int materialLoads() const {
        return static_cast<int>(m_fx->server.requestsTo("GET", "/api/materials").size());
    }

  private Q_SLOTS:
    // Qt Test runs this before each data row, so a row starts with a new fixture and no requests
    // recorded by the row before it.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        // The test object lives on between rows. Without this, the 500 set by "apply failed" would
        // also hit the rows that follow it.
        m_createStatus = m_itemStatus = m_applyStatus = m_closeStatus = 200;
        m_applyBody = R"({"ajustados":1})";
        m_holdCreate = m_holdApply = false;
        PermissionService::clear();
        // The routes are registered on the server inside m_fx, so this needs the fixture made
        // above.
        serve();
    }
    // Also runs when a failed check has left the test function early, so it cannot count on
    // dialogs having been closed. The order matters: screen first, then leftover dialogs, then
    // outstanding requests, and only then the clock and the fixture.
    void cleanup() {
        m_screen.reset();
        // Deletion is deferred because one dialog can own another that is also in this list.
        // Deleting at once could leave a dangling pointer for a later turn of the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        inventory_physical_count_test_detail::settle();
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        m_clock.reset();
        m_fx.reset();
    }

    // Every road of a count against the fake server: the requests in order and the last word.
    void roads_data() {
        namespace d = inventory_physical_count_test_detail;
        // "calls" is the complete list of count requests in order, not a subset. An empty
        // "message" means that no snack may appear, and the test also takes it as the sign that no
        // reload is expected.
        QTest::addColumn<d::Road>("road");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        // Three materials are counted and only M0 is retyped, which gives 1 saved, 2 unchanged and
        // 0 failed. The 1 movement comes from the canned apply reply.
        const QString tally = QStringLiteral(
            "Itens alterados salvos: 1, sem alteracao: 2, falhas: 0, movimentos aplicados: 1.");
        // M1 and M2 are left untouched, so M0 is the only material with an item request.
        const QStringList all{"POST create", "PUT item M0", "POST apply", "POST close"};
        QTest::newRow("start cancelled") << d::startCancelled << QStringList{} << QString();
        QTest::newRow("selection cancelled") << d::selectionCancelled << QStringList{} << QString();
        QTest::newRow("create refused") << d::createRefused << QStringList{"POST create"}
                                        << QStringLiteral("Falha ao iniciar inventario.");
        // Discarding the count still ends the session on the server: apply and close are sent, but
        // no item, even though a figure had been typed.
        QTest::newRow("count cancelled")
            << d::countCancelled << QStringList{"POST create", "POST apply", "POST close"}
            << QStringLiteral("Inventario finalizado sem ajustes manuais.");
        // Declining the code sends nothing further and shows no message, so the list stops at the
        // create request.
        QTest::newRow("code declined") << d::codeDeclined << QStringList{"POST create"} << QString();
        QTest::newRow("applied and closed")
            << d::appliedClosed << all << QStringLiteral("Inventario concluido. ") + tally;
        QTest::newRow("applied and kept open")
            << d::appliedKeptOpen << QStringList{"POST create", "PUT item M0", "POST apply"}
            << QStringLiteral("Ajustes aplicados. ") + tally + QStringLiteral(" Inventario mantido aberto.");
        // A failed apply must not be followed by a close: the session stays open and the message
        // names its number. The item was already saved by then, so it still counts as 1 while the
        // movements read 0.
        QTest::newRow("apply failed")
            << d::applyFailed << QStringList{"POST create", "PUT item M0", "POST apply"}
            << QStringLiteral(
                   "Falha ao aplicar os ajustes. Inventario #7 continua aberto. Itens alterados salvos: 1, "
                   "sem alteracao: 2, falhas: 0, movimentos aplicados: 0.");
        // The request list equals that of a full success, because the close is sent and refused.
        // Only the message tells the two apart.
        QTest::newRow("close failed") << d::closeFailed << all
                                      << QStringLiteral("Ajustes aplicados. ") + tally +
                                             QStringLiteral(
                                                 " Inventario mantido aberto. Nao foi possivel fechar o "
                                                 "inventario.");
        // A refused item does not stop the count: it moves from saved to failed (0 saved, 2
        // unchanged, 1 failed), and apply and close still follow. The movement count stays 1
        // because the canned reply still says so.
        QTest::newRow("item refused") << d::itemRefused << all
                                      << QStringLiteral(
                                             "Inventario concluido. Itens alterados salvos: 0, sem "
                                             "alteracao: 2, falhas: 1, movimentos aplicados: 1.");
        // "muitos" is not a number, so the movements are reported as 0 and the count still ends as
        // concluded.
        QTest::newRow("apply without a count")
            << d::noMovementCount << all
            << QStringLiteral(
                   "Inventario concluido. Itens alterados salvos: 1, "
                   "sem alteracao: 2, falhas: 0, movimentos aplicados: 0.");
        QTest::newRow("screen closed while creating")
            << d::screenClosed << QStringList{"POST create", "POST apply", "POST close"} << QString();
        // The session the server made is never left half done by a screen that goes: what is
        // still to write runs on the program's follow-ups.
        QTest::newRow("screen closed while counting")
            << d::closedWhileCounting << QStringList{"POST create", "POST apply", "POST close"} << QString();
        // The item has been written and the apply reply is held when the screen goes, so the close
        // can only come from work that outlives the screen.
        QTest::newRow("screen closed while the counts are applied")
            << d::closedWhileApplying << all << QString();
        QTest::newRow("screen closed at the close question") << d::closedAtTheQuestion << all << QString();
    }
    // Plays one row from the click on the start button to its end. Rows that destroy the screen do
    // their own checks and return early, because the checks at the bottom use the screen.
    void roads() {
        namespace d = inventory_physical_count_test_detail;
        QFETCH(d::Road, road);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        // The replies are prepared before open(), so the switches are in place well before the
        // first count request.
        if (road == d::createRefused) m_createStatus = 500;
        if (road == d::applyFailed) m_applyStatus = 500;
        if (road == d::closeFailed) m_closeStatus = 500;
        if (road == d::itemRefused) m_itemStatus = 500;
        if (road == d::noMovementCount) m_applyBody = R"({"ajustados":"muitos"})";
        if (road == d::screenClosed) m_holdCreate = true;
        if (road == d::closedWhileApplying) m_holdApply = true;
        // The screen goes; what the server has is released; the session ends closed.
        const auto closeTheScreen = [&] {
            // The reference taken from open() dangles from here on. A failed check inside this
            // lambda leaves only the lambda, so each caller returns right after calling it and
            // never touches the old screen.
            m_screen.reset();
            for (int i = 0; i < m_fx->server.heldCount(); ++i) m_fx->server.releaseHeld(i);
            // Close is the last request in the rows that come here, so its arrival means that the
            // steps before it were sent without the screen.
            QVERIFY(test::waitFor(
                [this] { return m_fx->server.requestsTo("POST", "/api/inventory/7/close").size() == 1; }));
            // Once nothing is pending, the recorded list can be compared as complete.
            QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
            inventory_physical_count_test_detail::settle();
            QCOMPARE(inventory_physical_count_test_detail::inventoryCalls(m_fx->server.requests), calls);
            // The count dialog must have gone with the screen.
            QVERIFY(!inventory_physical_count_test_detail::shownTopLevel<InventoryCountDialog>());
        };
        InventoryScreen& screen = open();
        // Taken after open(), so the load made by opening is already included.
        const int loadsBefore = materialLoads();
        // The rows that end with a message reload the stock list once, a discarded count included.
        // A refused create is the exception, since no session was ever started.
        const bool reloads = !message.isEmpty() && road != d::createRefused;

        QPushButton* start = barButton(QStringLiteral("Inventario fisico"));
        QVERIFY(start && start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(test::waitFor(
            [] { return test::openVarkenDialog(QStringLiteral("Iniciar inventario fisico")); }));
        VarkenDialog* ask = test::openVarkenDialog(QStringLiteral("Iniciar inventario fisico"));
        if (road == d::startCancelled) {
            QTest::mouseClick(ask->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        } else {
            // The blanks around the note are deliberate: the create request must carry it trimmed,
            // as "Balanco".
            QTest::keyClicks(ask->findChild<QPlainTextEdit*>(), QStringLiteral("  Balanco  "));
            QTest::mouseClick(ask->actionButton(QStringLiteral("Iniciar")), Qt::LeftButton);
            QVERIFY(
                test::waitFor([] { return d::shownTopLevel<InventoryMaterialsSelectDialog>() != nullptr; }));
            auto* select = d::shownTopLevel<InventoryMaterialsSelectDialog>();
            if (road == d::selectionCancelled) {
                QTest::mouseClick(select->cancelButton(), Qt::LeftButton);
            } else {
                // The selection is left as it opens, with all materials marked, so all three codes
                // are expected in the create request.
                QTest::mouseClick(select->continueButton(), Qt::LeftButton);
                if (road == d::screenClosed) {
                    // Waiting for the held request makes sure that create has reached the server
                    // before the screen goes. Destroying the screen earlier might mean that no
                    // session was ever asked for.
                    QVERIFY(test::waitFor([this] { return m_fx->server.heldCount() == 1; }));
                    m_screen.reset();
                    // The reply now arrives with no screen to receive it, and the new session
                    // still has to be applied and closed.
                    m_fx->server.releaseHeld(0);
                    QVERIFY(test::waitFor([this] {
                        return m_fx->server.requestsTo("POST", "/api/inventory/7/close").size() == 1;
                    }));
                    d::settle();
                    QCOMPARE(d::inventoryCalls(m_fx->server.requests), calls);
                    // A late create reply must not open a count dialog when the screen it belonged
                    // to is gone.
                    QVERIFY(d::shownTopLevel<InventoryCountDialog>() == nullptr);
                    return;
                }
            }
        }
        // These three roads end before a count dialog exists. The remaining ones that get here
        // have an open session and go on counting.
        if (road != d::startCancelled && road != d::selectionCancelled && road != d::createRefused) {
            QVERIFY(test::waitFor([] { return d::shownTopLevel<InventoryCountDialog>() != nullptr; }));
            auto* count = d::shownTopLevel<InventoryCountDialog>();
            QCOMPARE(count->windowTitle(), QStringLiteral("Inventario #7"));
            QLineEdit* cobre = count->field(QStringLiteral("M0"));
            // The system quantity 12 is shown with two decimals and a comma.
            QCOMPARE(cobre->text(), QStringLiteral("12,00"));
            // Selecting first makes the typing replace the figure instead of adding to it.
            cobre->selectAll();
            QTest::keyClicks(cobre, QStringLiteral("10,5"));
            // The line follows the typing: 10,50 counted minus 12,00 in the system gives -1,50.
            QCOMPARE(count->rowSubtitle(QStringLiteral("M0")),
                     QStringLiteral("Sistema: 12,00 KG | Real: 10,50 KG | Diferenca: -1,50 KG"));
            if (road == d::closedWhileCounting) {
                // A figure was typed but not confirmed, so this row expects apply and close
                // without an item request.
                closeTheScreen();
                return;
            }
            if (road == d::countCancelled) {
                QTest::mouseClick(count->cancelButton(), Qt::LeftButton);
                // A figure has been typed, so cancelling asks first, and the count ends only after
                // the discard button is clicked.
                QVERIFY(test::waitFor(
                    [] { return test::openVarkenDialog(QStringLiteral("Descartar contagem?")) != nullptr; }));
                QTest::mouseClick(test::openVarkenDialog(QStringLiteral("Descartar contagem?"))
                                      ->actionButton(QStringLiteral("Descartar contagem")),
                                  Qt::LeftButton);
            } else {
                QTest::mouseClick(count->applyButton(), Qt::LeftButton);
                QVERIFY(test::waitFor([] { return d::shownTopLevel<VarkenCodeConfirmDialog>() != nullptr; }));
                auto* code = d::shownTopLevel<VarkenCodeConfirmDialog>();
                QCOMPARE(code->options().title, QStringLiteral("Confirmar inventario fisico"));
                if (road == d::codeDeclined) {
                    QTest::mouseClick(code->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
                } else {
                    // The code is read from the dialog itself, so the test does not depend on how
                    // it is made up.
                    QTest::keyClicks(code->codeField(), code->expectedCode());
                    QTest::keyClick(code->codeField(), Qt::Key_Return);
                    if (road == d::closedWhileApplying) {
                        // Of the requests in this row, only apply is set to be held, so one held
                        // reply means that the item has been answered and apply is waiting.
                        QVERIFY(test::waitFor([this] { return m_fx->server.heldCount() == 1; }));
                        closeTheScreen();
                        return;
                    }
                    // A failed apply goes straight to its message. The question whether to close
                    // the inventory comes only after a successful one.
                    if (road != d::applyFailed) {
                        QVERIFY(test::waitFor([] {
                            return test::openVarkenDialog(QStringLiteral("Ajustes aplicados")) != nullptr;
                        }));
                        if (road == d::closedAtTheQuestion) {
                            closeTheScreen();
                            return;
                        }
                        VarkenDialog* close = test::openVarkenDialog(QStringLiteral("Ajustes aplicados"));
                        // The "close failed" row picks the closing button too. Its refusal comes
                        // from the server, not from the click.
                        QTest::mouseClick(close->actionButton(road == d::appliedKeptOpen
                                                                  ? QStringLiteral("Manter aberto")
                                                                  : QStringLiteral("Fechar inventário")),
                                          Qt::LeftButton);
                    }
                }
            }
        }
        // The snack follows the last reply, so it is polled for. The text has to match as a whole,
        // counts included.
        if (!message.isEmpty()) {
            QVERIFY(test::waitFor([&] { return test::snackText(&screen) == message; }));
        } else {
            // There is no event to wait for when nothing should appear. The queue and the pending
            // requests are drained first, so a late snack would have had its chance to show before
            // the check.
            d::settle();
            QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
            d::settle();
            QCOMPARE(test::snackText(&screen), QString());
        }
        if (reloads) QVERIFY(test::waitFor([&] { return materialLoads() == loadsBefore + 1; }));
        QCOMPARE(d::inventoryCalls(m_fx->server.requests), calls);
        // Each non-empty list starts with the create request and has just been matched against the
        // recording, so taking the first one is valid.
        if (!calls.isEmpty()) {
            const QList<test::RecordedRequest> creates =
                m_fx->server.requestsTo("POST", "/api/inventory/create");
            const QJsonObject body = QJsonDocument::fromJson(creates.first().body).object();
            QCOMPARE(body.value("usuario").toString(), QStringLiteral("joana"));
            QCOMPARE(body.value("observacao").toString(), QStringLiteral("Balanco"));
            // In stock-list order (by name).
            QCOMPARE(body.value("material_codes").toArray(), (QJsonArray{"M1", "M0", "M2"}));
        }
        if (calls.contains(QStringLiteral("PUT item M0"))) {
            const QJsonObject item =
                QJsonDocument::fromJson(m_fx->server.requestsTo("PUT", "/api/inventory/7/item").first().body)
                    .object();
            // The text "10,5" must arrive as the number 10.5, the counted quantity and not the
            // difference of -1.5.
            QCOMPARE(item.value("estoque_real").toDouble(), 10.5);
        }
    }

    // Only a real difference is sent: untouched fields (also a system quantity of more than two
    // decimals), a value typed back, one below a billionth, and text that is no number.
    void unchangedRule_data() {
        // "changed" is what decides whether a material is sent, and "counted" is the value read
        // from its field. The rows show that the two are separate: a figure can be read exactly
        // and still not count as a change.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("counted");
        // The field shows 1,23, but the count must stay at 1.234. Otherwise rounding for display
        // would turn each such material into an adjustment of -0.004.
        QTest::newRow("untouched rounded") << "M1" << QString() << false << 1.234;
        QTest::newRow("typed back") << "M0"
                                    << "12" << false << 12.0;
        QTest::newRow("typed back with decimals") << "M0"
                                                  << "12,000" << false << 12.0;
        // A single point followed by three digits is read as grouping, so this is twelve thousand.
        // With a comma, as in the row above, the same digits mean 12.
        QTest::newRow("a thousands point is grouping") << "M0"
                                                       << "12.000" << true << 12000.0;
        // The difference is 0.0000000005, half a billionth, so it is not sent, while the counted
        // value keeps the typed decimals. QCOMPARE on doubles tolerates about one part in 10^12,
        // fine enough to tell this value from 12.
        QTest::newRow("below the tolerance") << "M0"
                                             << "12.0000000005" << false << 12.0000000005;
        // A cleared field falls back to the system quantity and does not count as zero.
        QTest::newRow("empty") << "M0"
                               << "" << false << 12.0;
        QTest::newRow("letters") << "M0"
                                 << "abc" << false << 12.0;
        QTest::newRow("comma decimal") << "M2"
                                       << "1,5" << true << 1.5;
        // Here the point has two digits after it, so it is a decimal point. 1.23 against 1.234
        // differs by 0.004, well above the tolerance, so it is sent.
        QTest::newRow("rounded typed on purpose") << "M1"
                                                  << "1.23" << true << 1.23;
        QTest::newRow("system value typed") << "M1"
                                            << "1,234" << false << 1.234;
        // Same digits as the row above, but the point makes it 1234, which is a real change.
        QTest::newRow("system value with a thousands point") << "M1"
                                                             << "1.234" << true << 1234.0;
    }
    void unchangedRule() {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, changed);
        QFETCH(double, counted);
        const QList<InventoryItem> items{
            {"M0", "Cobre", "KG", 12.0}, {"M1", "Alumínio", "KG", 1.234}, {"M2", "Motor", "", -2.0}};
        InventoryCountDialog dialog(7, items);
        dialog.show();
        const InventoryItem& item =
            *std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.code == code; });
        // This row must never touch the field. In the others the field is emptied with a key press
        // first, so that the "empty" row, which types nothing, ends with a truly empty field.
        if (QTest::currentDataTag() != QByteArray("untouched rounded")) {
            QLineEdit* field = dialog.field(code);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
        } else {
            // The rounded text and a difference of 0,00 are what the user sees, while the checks
            // below confirm that 1.234 is kept underneath.
            QCOMPARE(dialog.field(code)->text(), QStringLiteral("1,23"));
            QVERIFY(dialog.rowSubtitle(code).endsWith(QStringLiteral("Diferenca: 0,00 KG")));
        }
        QCOMPARE(dialog.alterado(item), changed);
        QCOMPARE(dialog.contado(item), counted);
    }

    // Cancelling ends the open count without adjustments. With nothing typed, "Cancelar", Escape
    // and the window's close end it at once; once a figure was typed they ask first, Enter takes
    // neither answer, and keeping the count comes back to it with every figure where it was.
    void cancellingAsksOnceAFigureWasTyped_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("wayIn");   // 0 Escape, 1 "Cancelar", 2 the window's close
        QTest::addColumn<int>("answer");  // 0 Escape, 1 "Continuar contando", 2 "Descartar contagem"
        // Without a typed figure no question opens, so -1 stands for no answer.
        QTest::newRow("nothing typed, Escape") << false << 0 << -1;
        QTest::newRow("nothing typed, Cancelar") << false << 1 << -1;
        QTest::newRow("nothing typed, window closed") << false << 2 << -1;
        QTest::newRow("typed, Escape, Escape keeps it") << true << 0 << 0;
        QTest::newRow("typed, window closed, Continuar contando") << true << 2 << 1;
        QTest::newRow("typed, Cancelar, Descartar contagem") << true << 1 << 2;
        QTest::newRow("typed, Escape, Descartar contagem") << true << 0 << 2;
    }
    void cancellingAsksOnceAFigureWasTyped() {
        QFETCH(bool, typed);
        QFETCH(int, wayIn);
        QFETCH(int, answer);
        const QList<InventoryItem> items{{"M0", "Cobre", "KG", 12.0}, {"M1", "Latão", "KG", 3.0}};
        InventoryCountDialog dialog(7, items);
        dialog.show();
        dialog.activateWindow();
        // Escape is sent to the focused widget, and the application reports one only while one of
        // its windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* field = dialog.field(QStringLiteral("M0"));
        if (typed) {
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("10.5"));
            // Moves on to M1, so that the checks after the question can tell whether the count
            // comes back to the row it was on and not to the first one.
            QTest::keyClick(field, Qt::Key_Down);
            QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        }
        // Set up before leaving, to prove both that the question alone does not finish the dialog
        // and that discarding finishes it exactly once.
        QSignalSpy finished(&dialog, &QDialog::finished);
        const auto goOut = [&] {
            if (wayIn == 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (wayIn == 1)
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            else
                dialog.close();
        };
        goOut();
        // Whichever way was taken, the dialog is gone at once, with the result of a cancellation
        // and no question created.
        if (!typed) {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.discardQuestion());
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        auto* question = qobject_cast<VarkenDialog*>(dialog.discardQuestion());
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question, test::openVarkenDialog(QStringLiteral("Descartar contagem?")));
        QVERIFY(question->messageLabel()->text().contains(QStringLiteral("serão perdidos")));
        // With no default action and no default button, pressing Enter out of habit can neither
        // discard the count nor dismiss the question.
        QCOMPARE(question->defaultActionIndex(), -1);
        for (QPushButton* button : question->actionButtons()) QVERIFY(!button->isDefault());
        // The focus starts on keeping the count.
        QVERIFY(QTest::qWaitForWindowActive(question));
        QTRY_COMPARE(QApplication::focusWidget(),
                     question->actionButton(QStringLiteral("Continuar contando")));
        // Asking again while it asks opens no second question.
        dialog.reject();
        QCOMPARE(dialog.discardQuestion(), question);
        // The question is expected to be destroyed once answered. The guarded pointer turns null
        // then, while the plain one would dangle.
        QPointer<VarkenDialog> gone = question;
        // Escape on the question is expected to do the same as "Continuar contando": both keep the
        // count.
        if (answer == 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(question->actionButton(answer == 1 ? QStringLiteral("Continuar contando")
                                                                 : QStringLiteral("Descartar contagem")),
                              Qt::LeftButton);
        QTRY_VERIFY(!gone);
        QVERIFY(!dialog.discardQuestion());
        if (answer == 2) {
            QVERIFY(!dialog.isVisible());
            // One signal only, although the dialog was asked to close twice, first by goOut and
            // then by the extra reject.
            QCOMPARE(finished.count(), 1);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        // The same line edit serves the rows in turn, so the pointer fetched for M0 still holds
        // while M1 is current.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        // The text comes back as it was typed, with its point, not rewritten in the two-decimal
        // form.
        QCOMPARE(dialog.fieldText(QStringLiteral("M0")), QStringLiteral("10.5"));
        QVERIFY(dialog.alterado(items.first()));
    }

    // The count goes with its owner while it asks: the question goes with it, and nothing answers.
    void ownerGoneWhileAsking() {
        auto owner = std::make_unique<QWidget>();
        owner->resize(900, 700);
        owner->show();
        // A guarded pointer, because the dialog is also a child of the owner and could be
        // destroyed through it.
        QPointer<InventoryCountDialog> dialog =
            new InventoryCountDialog(7, {{"M0", "Cobre", "KG", 12.0}}, owner.get());
        dialog->show();
        QLineEdit* field = dialog->field(QStringLiteral("M0"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("3"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QPointer<QDialog> question = dialog->discardQuestion();
        QVERIFY(question);
        // No events run between this and the check below, so the question has to go within the
        // dialog's own destruction and not by a deferred delete. Deleting the dialog also takes it
        // off the owner's child list, so resetting the owner does not delete it again.
        delete dialog.data();
        QVERIFY(!question);
        owner.reset();
    }

    // The second argument of parseInventoryValue is the fallback for text that is not a number, an
    // empty text included. The prefill has two decimals and a comma, and stays empty for a value
    // that is not a number.
    void parseAndPrefill() {
        QCOMPARE(parseInventoryValue(QStringLiteral(" 1,5 "), 9), 1.5);
        QCOMPARE(parseInventoryValue(QStringLiteral("x"), 9), 9.0);
        QCOMPARE(parseInventoryValue(QString(), -2), -2.0);
        QCOMPARE(inventoryCountPrefill(12.5), QStringLiteral("12,50"));
        QCOMPARE(inventoryCountPrefill(-2), QStringLiteral("-2,00"));
        QCOMPARE(inventoryCountPrefill(std::nan("")), QString());
    }

    // The search filters; "Marcar todos" marks the hidden ones too; nothing marked, no "Continuar".
    void selectionDialog() {
        const QList<InventoryItem> items{
            {"M0", "Cobre", "KG", 12.0}, {"M1", "Alumínio", "KG", 1.234}, {"M2", "Motor", "", -2.0}};
        InventoryMaterialsSelectDialog dialog(items);
        dialog.show();
        // The dialog opens with everything marked, so the button first offers to unmark.
        QCOMPARE(dialog.toggleAllButton()->text(), QStringLiteral("Desmarcar todos"));
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("3 selecionado(s)"));
        QTest::mouseClick(dialog.toggleAllButton(), Qt::LeftButton);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("0 selecionado(s)"));
        QVERIFY(!dialog.continueButton()->isEnabled());
        // The figure in brackets is the number of materials that would be marked.
        QCOMPARE(dialog.toggleAllButton()->text(), QStringLiteral("Marcar todos (3)"));
        // Lower case finds the code "M2". Further down, "ALUM" finds "Alumínio", so both code and
        // name are searched and case does not matter.
        QTest::keyClicks(dialog.searchField(), QStringLiteral("m2"));
        inventory_physical_count_test_detail::settle();
        QCOMPARE(dialog.visiveis().size(), 1);
        // A row that is filtered out has no check box to hand out, and the lookup gives null.
        QVERIFY(dialog.checkBox("M0") == nullptr);
        QTest::mouseClick(dialog.checkBox("M2"), Qt::LeftButton);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("1 selecionado(s)"));
        QVERIFY(dialog.continueButton()->isEnabled());
        // Only M2 is visible and marked at this point, yet the count goes from 1 to 3, so the
        // button acts on the whole list and not on the filtered view.
        QTest::mouseClick(dialog.toggleAllButton(), Qt::LeftButton);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("3 selecionado(s)"));
        dialog.searchField()->clear();
        QTest::keyClicks(dialog.searchField(), QStringLiteral("ALUM"));
        inventory_physical_count_test_detail::settle();
        QCOMPARE(dialog.visiveis().size(), 1);
        QTest::mouseClick(dialog.checkBox("M1"), Qt::LeftButton);
        QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // M1, the only visible row, was just unmarked. The result still holds the hidden M0 and
        // M2, in the order of the list, so the filter does not limit what is passed on.
        QCOMPARE(dialog.selecionados().size(), 2);
        QCOMPARE(dialog.selecionados()[0].code, QStringLiteral("M0"));
        QCOMPARE(dialog.selecionados()[1].code, QStringLiteral("M2"));
    }

    // A count of three materials by keyboard, its open sheet showing the typed value, in both looks.
    // The field moves from row to row by keys and clicks over a count longer than the view; each
    // row keeps what was typed in it, its line and its colour.
    void fieldMovesBetweenRows_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void fieldMovesBetweenRows() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        QList<InventoryItem> items;
        // Forty rows are more than the view can show at once. Quantities start at 10 and grow by
        // one per row, so a row can be told by its prefill: M1 holds 11 and M20 holds 30.
        for (int i = 0; i < 40; ++i)
            items.append(
                {QStringLiteral("M%1").arg(i), QStringLiteral("Latão amarelo nº %1").arg(i), "KG", 10.0 + i});
        // A name longer than the row wraps and makes its row taller.
        items[3].name = QStringLiteral("Sucata mista de alumínio perfil com pintura eletrostática, ") +
                        QStringLiteral("borracha de vedação e parafusos de aço inoxidável");
        InventoryCountDialog dialog(7, items);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* field = dialog.editor();
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M0"));
        // The prefill arrives selected, so the first key replaces it and no clearing is needed.
        QCOMPARE(field->selectedText(), QStringLiteral("10,00"));

        QTest::keyClicks(field, QStringLiteral("11"));
        QCOMPARE(dialog.rowSubtitle(QStringLiteral("M0")),
                 QStringLiteral("Sistema: 10,00 KG | Real: 11,00 KG | Diferenca: 1,00 KG"));
        // More than the system quantity is shown in green and less in red, each with its own shade
        // for the dark and the light look.
        QCOMPARE(dialog.rowSubtitleColour(QStringLiteral("M0")),
                 dark ? QColor(0xFF81C784) : QColor(0xFF388E3C));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        QCOMPARE(field->selectedText(), QStringLiteral("11,00"));
        // M1 has 11 in the system, so 9 gives a shortage of 2.
        QTest::keyClicks(field, QStringLiteral("9"));
        QCOMPARE(dialog.rowSubtitleColour(QStringLiteral("M1")),
                 dark ? QColor(0xFFE57373) : QColor(0xFFD32F2F));
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M2"));
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        // Going back shows the raw "9" and not "9,00": what was typed is kept as text for each
        // row.
        QCOMPARE(field->text(), QStringLiteral("9"));
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M0"));
        QCOMPARE(field->text(), QStringLiteral("11"));
        // Returns to M1, so that the Tab check below starts from a row in the middle rather than
        // from the first or last one.
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        // Tab leaves the rows for the buttons below them from any row; Shift+Tab comes back to it.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.pdfButton());
        QTest::keyClick(dialog.pdfButton(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M1"));
        QCOMPARE(dialog.fieldText(QStringLiteral("M0")), QStringLiteral("11"));
        QCOMPARE(dialog.contado(items[0]), 11.0);
        QCOMPARE(dialog.contado(items[1]), 9.0);
        // M2 was visited but not typed in, and visiting a row must not mark it as changed.
        QVERIFY(!dialog.alterado(items[2]));
        QCOMPARE(dialog.fieldText(QStringLiteral("M2")), QStringLiteral("12,00"));
        QCOMPARE(dialog.rowSubtitleColour(QStringLiteral("M2")),
                 dark ? themeOf(&dialog).colors.onSurfaceVariant : QColor(0xFF616161));
        test::grabToPng(&dialog, QStringLiteral("count_rows_") +
                                     (dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Taken while M0 has a surplus, M1 a shortage and M2 no difference, so one picture covers
        // the three colours.
        const QImage shot = dialog.grab().toImage();
        // The neutral line reads as body text; the difference colours are the system's own.
        QVERIFY2(test::textContrast(shot, dialog.rowSubtitleArea(QStringLiteral("M2"))) >= 4.5,
                 "neutral row subtitle unreadable");
        for (const char* code : {"M0", "M1"})
            QVERIFY2(test::textContrast(shot, dialog.rowSubtitleArea(QString::fromLatin1(code))) >= 3.0,
                     code);

        // Down to the last row, which the view follows; Enter there stays; Tab leaves the rows.
        for (int i = 1; i < items.size() - 1; ++i) QTest::keyClick(field, Qt::Key_Down);
        // The field was on M1 and the loop presses Down 38 times (i from 1 to 38 with 40 items),
        // which lands on M39.
        QCOMPARE(dialog.currentCode(), QStringLiteral("M39"));
        // The field lying wholly inside its parent shows that the view has scrolled along with it.
        QVERIFY(field->parentWidget()->rect().contains(field->geometry()));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M39"));
        // Enter on the last row must not accept the dialog either, which would end the count by a
        // habitual key press.
        QVERIFY(dialog.isVisible());
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.pdfButton());
        QTest::keyClick(dialog.pdfButton(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(dialog.currentCode(), QStringLiteral("M39"));

        // A click on a row puts the field there.
        const QRect line = dialog.rowSubtitleArea(QStringLiteral("M20"));
        QWidget* rows = field->parentWidget();
        // The area is given in the dialog's coordinates, while the click needs those of the widget
        // that holds the rows.
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(&dialog, line.center()));
        QCOMPARE(dialog.currentCode(), QStringLiteral("M20"));
        QCOMPARE(field->selectedText(), QStringLiteral("30,00"));
        QVERIFY(rows->rect().contains(field->geometry()));
        // An unknown code gives null and leaves the other rows alone.
        QCOMPARE(dialog.field(QStringLiteral("nada")), nullptr);
        // The count has an entry for each material, the untouched ones included.
        QCOMPARE(dialog.contagem().size(), items.size());
    }

    void countByKeyboardWithItsSheet_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void countByKeyboardWithItsSheet() {
        namespace d = inventory_physical_count_test_detail;
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        const QString tag = dark ? QStringLiteral("dark") : QStringLiteral("light");
        InventoryScreen& screen = open();
        const int loadsBefore = materialLoads();
        QPushButton* start = barButton(QStringLiteral("Inventario fisico"));
        QVERIFY(start);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(test::waitFor(
            [] { return test::openVarkenDialog(QStringLiteral("Iniciar inventario fisico")); }));
        VarkenDialog* ask = test::openVarkenDialog(QStringLiteral("Iniciar inventario fisico"));
        d::settle();
        test::grabToPng(ask, QStringLiteral("count_start_") + tag);
        // Sent to whatever has the focus, so the note ends up in the request and on the sheet only
        // if the dialog opens with its text field focused.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Contagem de sexta"));
        QTest::mouseClick(ask->actionButton(QStringLiteral("Iniciar")), Qt::LeftButton);

        QVERIFY(test::waitFor([] { return d::shownTopLevel<InventoryMaterialsSelectDialog>() != nullptr; }));
        auto* select = d::shownTopLevel<InventoryMaterialsSelectDialog>();
        d::settle();
        QCOMPARE(QApplication::focusWidget(), select->searchField());
        test::grabToPng(select, QStringLiteral("count_select_") + tag);
        // Comparing with an empty list makes a failure name the offending labels or buttons.
        QCOMPARE(test::cutLabels(select), QStringList{});
        QCOMPARE(test::unreachableButtons(select), QStringList{});
        // Enter in the search field goes on with the materials marked, here all three.
        QTest::keyClick(select->searchField(), Qt::Key_Return);

        QVERIFY(test::waitFor([] { return d::shownTopLevel<InventoryCountDialog>() != nullptr; }));
        auto* count = d::shownTopLevel<InventoryCountDialog>();
        d::settle();
        // Rows in stock-list order: Alumínio (M1), Cobre (M0), Motor (M2).
        QCOMPARE(QApplication::focusWidget(), count->editor());
        QCOMPARE(count->currentCode(), QStringLiteral("M1"));
        // The rows are sorted by name, so one step down from M1 reaches M0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), count->editor());
        QCOMPARE(count->currentCode(), QStringLiteral("M0"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13,25"));
        d::settle();
        test::grabToPng(count, QStringLiteral("count_dialog_") + tag);
        QCOMPARE(test::cutLabels(count), QStringList{});
        QCOMPARE(test::unreachableButtons(count), QStringList{});
        const QImage shot = count->grab().toImage();
        const QRect area = count->rowSubtitleArea(QStringLiteral("M2"));
        QVERIFY2(test::textContrast(shot, area) >= 4.5, "neutral row subtitle unreadable");
        QVERIFY(count->rowSubtitle(QStringLiteral("M0")).endsWith(QStringLiteral("Diferenca: 1,25 KG")));

        QTest::mouseClick(count->pdfButton(), Qt::LeftButton);
        // The window can be visible before its document has loaded, so a page count above zero is
        // awaited before the text is read.
        QVERIFY(test::waitFor([] {
            auto* preview = d::shownTopLevel<PdfPreviewScreen>();
            return preview && preview->pageCount() > 0;
        }));
        auto* preview = d::shownTopLevel<PdfPreviewScreen>();
        QCOMPARE(preview->title(), QStringLiteral("Inventario #7"));
        const QString sheet = d::pdfAllText(preview->document());
        // The sheet shows the figure as typed, before anything has been saved to the server.
        QVERIFY2(sheet.contains(QStringLiteral("13,25 KG")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("#7")), qPrintable(sheet));
        QVERIFY2(sheet.contains(QStringLiteral("Contagem de sexta")), qPrintable(sheet));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::shownTopLevel<PdfPreviewScreen>() == nullptr; }));
        QVERIFY(count->isVisible());
        // Opening and closing the preview must leave the typed figures as they were.
        QCOMPARE(count->fieldText(QStringLiteral("M0")), QStringLiteral("13,25"));

        // Space presses the focused button, which keeps this step on the keyboard.
        count->applyButton()->setFocus();
        QTest::keyClick(count->applyButton(), Qt::Key_Space);
        QVERIFY(test::waitFor([] { return d::shownTopLevel<VarkenCodeConfirmDialog>() != nullptr; }));
        auto* code = d::shownTopLevel<VarkenCodeConfirmDialog>();
        // The confirmation counts the materials in the inventory, not only the one that was
        // changed.
        QVERIFY(code->messageLabel()->text().contains(QStringLiteral("(3 material(is))")));
        QTest::keyClicks(code->codeField(), code->expectedCode());
        QTest::keyClick(code->codeField(), Qt::Key_Return);
        QVERIFY(test::waitFor(
            [] { return test::openVarkenDialog(QStringLiteral("Ajustes aplicados")) != nullptr; }));
        QTest::mouseClick(test::openVarkenDialog(QStringLiteral("Ajustes aplicados"))
                              ->actionButton(QStringLiteral("Fechar inventário")),
                          Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return test::snackText(&screen) ==
                   QStringLiteral(
                       "Inventario concluido. Itens alterados salvos: 1, sem alteracao: 2, falhas: 0, "
                       "movimentos aplicados: 1.");
        }));
        QVERIFY(test::waitFor([&] { return materialLoads() == loadsBefore + 1; }));
        const QList<test::RecordedRequest> items = m_fx->server.requestsTo("PUT", "/api/inventory/7/item");
        // Of the three materials, only the retyped one is sent, with 13.25 as the counted quantity
        // and not the difference of 1.25.
        QCOMPARE(items.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(items[0].body).object().value("estoque_real").toDouble(), 13.25);
    }
};

// The class has Q_OBJECT but is defined in a .cpp file, so its generated moc code is included
// below, after the class definition it needs.
VK_TEST_CLASS(InventoryPhysicalCountTest)
#include "test_inventory_physical_count.moc"
