/*
 * Runs the client account statement screen against a fake server and checks the reads it sends,
 * the rows, balance and messages it shows, and the actions on its movements. The server's answers
 * are built from `m_movimentos`, `m_saldo` and a few switches when a request arrives, so a test
 * shapes them before it opens the screen or between two steps. open() creates the screen and waits
 * through idle() until no load is pending; a test that holds an answer back has to build the
 * screen itself. Rights are global state and are set again in init(), and cleanup() drops the
 * screen before the fixture whose data source it uses. Two tests at the end call the statement
 * rules directly, without a screen.
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/utils/client_statement_rules.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace vk;

namespace client_account_statement_screen_test_detail {

// Runs the events already posted and those they post in turn. It does not wait for the server;
// idle() does that.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Builds a movement as the server would send it. The balance after it is written as given and not
// worked out, so the caller keeps the list consistent. Note and order number are left out when not
// given, so the screen meets missing keys and not empty ones.
QJsonObject mv(int id, const QString& tipo, double valor, const QString& when, double saldo,
               const QString& obs = QString(), int pedido = 0) {
    QJsonObject o{{"id", id},
                  {"tipo_movimento", tipo},
                  {"valor", valor},
                  {"data_movimento", when},
                  {"saldo_apos", saldo}};
    if (!obs.isEmpty()) o.insert("observacao", obs);
    // An order number also makes the movement come from a sale; 0 stands for no order.
    if (pedido > 0) {
        o.insert("pedido_id", pedido);
        o.insert("origem", "VENDA");
    }
    return o;
}

// The visible dialog with that object name, once it shows.
QDialog* waitDialog(const QString& name) {
    QDialog* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    });
    // Null when the wait ran out without a match.
    return found;
}

// Collects the whole text of the labels below the widget, hidden ones included. As contains() on
// the list compares whole strings, a check needs the full text of one label, and a check for
// absence means that the label does not exist, not merely that it is hidden.
QStringList texts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
}

}  // namespace client_account_statement_screen_test_detail

class ClientAccountStatementScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Works on the fixture's data source, so it has to be destroyed before `m_fx`.
    std::unique_ptr<ClientAccountStatementScreen> m_screen;
    // Newest first, the order in which the screen's rows are expected.
    QJsonArray m_movimentos;
    // The balance the server reports. It is not derived from the movements, so a test that changes
    // one sets the other when it matters.
    double m_saldo = -150;
    // Makes the filtered read fail while the wide one, with limit 2000, still answers.
    bool m_filteredFails = false;
    // Holds back filtered reads in descending order, so that a later ascending one can overtake
    // them.
    bool m_holdDesc = false;
    // Returned by the routes of answerActions() as it stands when the request comes, so a test can
    // change it between two actions.
    test::FakeResponse m_actionAnswer = test::FakeResponse::json(200, R"({"ok":true})");

    // The actions button of a movement as the screen shows it, or null.
    QToolButton* actionsOf(qint64 id) const {
        // The buttons share one object name and are told apart by their `entryId` property. A
        // hidden button counts as none, which is how a closed card or a reversed movement reads
        // here.
        for (QToolButton* b : m_screen->findChildren<QToolButton*>(QStringLiteral("creditActions")))
            if (b->property("entryId").toLongLong() == id && b->isVisible()) return b;
        return nullptr;
    }
    // A disabled entry gets " (off)" after its text, so one list comparison covers which entries
    // exist, their order and whether they can be used.
    static QStringList labels(QToolButton* b) {
        QStringList out;
        for (QAction* a : b->menu()->actions()) out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    }
    // Triggers the entry without opening the menu, so no popup gets in the way of later events. A
    // label that is not there triggers nothing, and the caller's next check fails.
    static void choose(QToolButton* b, const QString& label) {
        for (QAction* a : b->menu()->actions())
            if (a->text() == label) a->trigger();
    }
    // Gives the four movements their reversal, abatement and deletion routes with one shared
    // answer. The movements themselves do not change: a deleted one is still listed by the next
    // read, and deletion() uses that to try a second time.
    void answerActions() {
        for (const int id : {11, 12, 14, 15}) {
            const QString path = QStringLiteral("/api/clients/7/account-current/entries/%1").arg(id);
            for (const char* tail : {"/estornar", "/abate"})
                server().on("POST", path + QLatin1String(tail),
                            [this](const test::RecordedRequest&) { return m_actionAnswer; });
            server().on("DELETE", path, [this](const test::RecordedRequest&) { return m_actionAnswer; });
        }
    }

    test::FakeApiServer& server() { return m_fx->server; }

    // The client record's balance of -10 differs from the -150 the server reports, so a test can
    // tell from the label which of the two is shown. Pass std::nullopt for a client whose balance
    // is not known.
    ClientAccountStatementScreen& open(int width = 1366, int height = 768,
                                       std::optional<double> saldoDoCadastro = -10.0) {
        ContactSummary c;
        c.id = QStringLiteral("7");
        c.nome = QStringLiteral("Ana Souza");
        c.saldoContaCorrente = saldoDoCadastro;
        m_screen = std::make_unique<ClientAccountStatementScreen>(c, *m_fx->dataSource);
        m_screen->controller().setCurrentUser([] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("caixa");
            user.privilegio = QStringLiteral("usuario");
            return std::optional<UserAccount>(user);
        });
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        idle();
        return *m_screen;
    }

    // Both conditions are needed: `loading` turns false when the newest load ends, while an older
    // one may still be on its way, as theNewestLoadWins() shows. The passes at the end let the
    // rows be drawn before a test looks at them.
    bool idle() {
        const bool ok = test::waitFor([this] {
            return !m_screen->controller().state().loading && m_screen->controller().pendingLoads() == 0;
        });
        client_account_statement_screen_test_detail::settle();
        return ok;
    }

    // In the order they reached the server: one load sends the filtered read first and the wide
    // one after it.
    QList<test::RecordedRequest> reads() const {
        return m_fx->server.requestsTo("GET", "/api/clients/7/account-current");
    }

  private Q_SLOTS:
    void init() {
        namespace d = client_account_statement_screen_test_detail;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        // The rights are shared by the whole program, and some tests take one away. Setting them
        // here keeps such a change from reaching the next test.
        PermissionService::setFromLogin(false, {"clientes.extrato", "clientes.extrato.lancamento"}, true,
                                        QStringLiteral("usuario"));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_filteredFails = false;
        m_holdDesc = false;
        m_saldo = -150;
        // The balances follow from the amounts, oldest at the bottom: -200, then -100 gives -300,
        // then +100 gives -200, then +50 gives -150, which is `m_saldo`. The note "ref_mov:12"
        // ties payment 13 to barter 12 and settles it in full. Payment 14 goes to advance 11 and
        // leaves 150 of its 200.
        m_movimentos = QJsonArray{
            d::mv(14, "PAGAMENTO_CLIENTE", 50, "2025-03-10T10:00:00", -150),
            d::mv(13, "PAGAMENTO_CLIENTE", 100, "2025-03-05T09:00:00", -200, "ref_mov:12", 77),
            d::mv(12, "PERMUTA", -100, "2025-02-20T10:00:00", -300),
            d::mv(11, "ADIANTAMENTO", -200, "2025-02-10T10:00:00", -200, "Vale do frete"),
        };
        // Answers with the full list whatever the query asks for. When a test sees fewer rows
        // after choosing a filter, the screen itself has narrowed them.
        server().on("GET", "/api/clients/7/account-current", [this](const test::RecordedRequest& r) {
            // The limit tells the two reads of a load apart: 2000 marks the wide one, which
            // neither fails nor is held here.
            const bool latest = r.query.queryItemValue("limit") == QLatin1String("2000");
            if (m_filteredFails && !latest) return test::FakeResponse::json(500, R"({"error":"x"})");
            // The held (older) answers carry a balance of their own, to tell them apart.
            const bool hold =
                m_holdDesc && !latest && r.query.queryItemValue("order") == QLatin1String("desc");
            const QJsonObject body{{"cliente_id", 7},
                                   {"nome", "Ana Souza"},
                                   {"saldo_conta_corrente", hold ? 999.0 : m_saldo},
                                   {"movimentos", m_movimentos}};
            test::FakeResponse response = test::FakeResponse::json(200, QJsonDocument(body).toJson());
            response.held = hold;
            return response;
        });
        // Adds the amount as sent, without looking at the kind, so it fits a credit: a payment of
        // 150 takes the balance from -150 to 0. The new movement goes to the front because the
        // list is newest first.
        server().on("POST", "/api/clients/7/account-current/entries", [this](const test::RecordedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            m_saldo += body.value("valor").toDouble();
            m_movimentos.prepend(client_account_statement_screen_test_detail::mv(
                20, body.value("tipo_movimento").toString(), body.value("valor").toDouble(),
                "2025-03-11T10:00:00", m_saldo));
            return test::FakeResponse::json(200,
                                            QJsonDocument(QJsonObject{{"saldo_conta_corrente", m_saldo},
                                                                      {"movimento", QJsonObject{{"id", 20}}}})
                                                .toJson());
        });
    }
    void cleanup() {
        // Put back here because init() does not set it.
        m_actionAnswer = test::FakeResponse::json(200, R"({"ok":true})");
        // The screen goes first, as it still refers to the data source that the fixture owns.
        m_screen.reset();
        m_fx.reset();
    }

    void loadsBothReadsAndGroups() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        const auto r = reads();
        // One load makes two reads: the filtered one, with at most 500 movements, and a wide one
        // with up to 2000.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].query.queryItemValue("order"), "desc");
        QCOMPARE(r[0].query.queryItemValue("limit"), "500");
        QVERIFY(!r[0].query.hasQueryItem("start"));
        QCOMPARE(r[1].query.queryItemValue("limit"), "2000");
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
        QCOMPARE(screen.saldoTag()->text(), "Devedor");
        // The tagged payment is a group of one; its barter stays a row (another second).
        QCOMPARE(screen.rowWidgets().size(), 4);
        // Index 1 is payment 13, as the list is newest first. Its property `groupKey` marks it as
        // a group and not a plain row.
        QWidget* group = screen.rowWidgets()[1];
        QVERIFY(group->property("groupKey").isValid());
        QVERIFY(d::texts(group).contains("Recebimento — Pedido 77"));
        QVERIFY(d::texts(group).contains("Este lançamento foi compensado automaticamente"));
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(30, 10));
        d::settle();
        // Fetched again, because opening the group draws the rows anew and the old pointer may no
        // longer be valid.
        group = screen.rowWidgets()[1];
        QVERIFY(d::texts(group).contains("Permuta"));
        // The opened group names movement 12, found through the "ref_mov:12" in the payment's
        // note; the total of R$ 100,00 is the amount of payment 13.
        QVERIFY(d::texts(group).contains("20/02/2025 · #12"));
        QVERIFY(d::texts(group).contains("Total compensado: R$ 100,00"));
        QVERIFY(d::texts(screen.rowWidgets()[3]).contains("Vale do frete"));
        QVERIFY(d::texts(screen.rowWidgets()[3]).contains("Saldo apos operacao: -R$ 200,00"));
        test::grabToPng(&screen, QStringLiteral("statement_1366_light"));
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // Loads again under the dark theme, so the second picture shows rows drawn after the
        // change.
        screen.controller().reload();
        idle();
        test::grabToPng(&screen, QStringLiteral("statement_1366_dark"));
    }

    void filtersSendTheirKeys() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        // Empties the recorded requests but keeps the routes, so reads().first() is the filtered
        // read of the step that follows. The later steps do the same.
        server().clear();
        // "Tipo" by keyboard: the second item is "Adiantamento".
        screen.tipoBox()->setFocus();
        QTest::keyClick(screen.tipoBox(), Qt::Key_Down);
        QVERIFY(idle());
        QCOMPARE(reads().first().query.queryItemValue("tipo"), "ADIANTAMENTO");

        server().clear();
        QTest::mouseClick(screen.chip("Adiantamentos"), Qt::LeftButton);
        QVERIFY(idle());
        // This chip covers a family of movements that the `tipo` key cannot express, so the key is
        // left out and the screen narrows the list itself. The type box goes back to its first
        // item and is disabled, so the two filters cannot contradict each other.
        QVERIFY(!reads().first().query.hasQueryItem("tipo"));
        QVERIFY(!screen.tipoBox()->isEnabled());
        QCOMPARE(screen.tipoBox()->currentText(), "Todos os tipos");
        // The advance's cycle: the advance and the later payment that paid part of it.
        QCOMPARE(screen.rowWidgets().size(), 2);
        QCOMPARE(screen.controller().filterDescription(), "periodo: todos | tipo: adiantamentos");
        // One cycle is offered, that of advance 11, and it is marked open because 150 of its 200
        // are still owed.
        QStringList items;
        for (int i = 0; i < screen.cycleBox()->count(); ++i) items << screen.cycleBox()->itemText(i);
        QCOMPARE(items,
                 (QStringList{"Todos os movimentos", "emprestimo #11 • 10/02/25 • R$ 200,00 (aberto)"}));

        server().clear();
        // Sorting is left to the server: the click sends a new read with the other order.
        QTest::mouseClick(screen.sortButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(reads().first().query.queryItemValue("order"), "asc");
        QCOMPARE(screen.sortButton()->toolTip(), "Mais antigos primeiro");

        server().clear();
        // The server still returns its movements of early 2025, and the screen drops those outside
        // the current month, hence the empty message. The wide read carries no dates even now.
        QTest::mouseClick(screen.chip("Mes"), Qt::LeftButton);
        QVERIFY(idle());
        QVERIFY(reads().first().query.hasQueryItem("start"));
        QVERIFY(reads().first().query.hasQueryItem("end"));
        QVERIFY(!reads().last().query.hasQueryItem("start"));
        QCOMPARE(screen.messageLabel()->text(), "Nenhum movimento no periodo.");
        Q_UNUSED(d::settle);
    }

    void theNewestLoadWins() {
        // Must be set before the screen exists, as its first load starts on its own. open() cannot
        // be used here: its idle() would wait for the held answer until the timeout.
        m_holdDesc = true;
        ContactSummary c;
        c.id = QStringLiteral("7");
        c.nome = QStringLiteral("Ana Souza");
        m_screen = std::make_unique<ClientAccountStatementScreen>(c, *m_fx->dataSource);
        m_screen->resize(1366, 768);
        m_screen->show();
        // The descending read has to be waiting at the server before the order is changed;
        // otherwise there would be no older load to overtake.
        const bool held = test::waitFor([this] { return server().heldCount() == 1; });
        QVERIFY2(held, qPrintable(QString::number(server().requests.size()) + " " +
                                  QString::number(server().heldCount())));
        // The ascending read is not held, so its -150 arrives while the first answer is still
        // waiting.
        QTest::mouseClick(m_screen->sortButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().loading; }));
        QCOMPARE(m_screen->saldoLabel()->text(), "-R$ 150,00");
        server().releaseHeld(0);
        // `loading` is already false, so the pending count is what tells that the late answer has
        // come in. Checking the label earlier would pass without having tested anything.
        QVERIFY(test::waitFor([this] { return m_screen->controller().pendingLoads() == 0; }));
        client_account_statement_screen_test_detail::settle();
        // The late answer carried a balance of 999; the label would show it if an older load could
        // still write over a newer one.
        QCOMPARE(m_screen->saldoLabel()->text(), "-R$ 150,00");
        QVERIFY(m_screen->controller().state().filters.ascending);
    }

    void firstReadFailing() {
        // Only the filtered read fails. The wide read still brings -150, yet the label keeps the
        // -10 of the client record, so a wide answer by itself does not update the balance.
        m_filteredFails = true;
        auto& screen = open();
        QCOMPARE(screen.messageLabel()->text(), "Nao foi possivel carregar o extrato.");
        QVERIFY(screen.messageLabel()->isVisible());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 10,00");
        m_filteredFails = false;
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
    }

    // Without a balance in the client record, a statement that could not be read shows no
    // "R$ 0,00 Credor": the balance is unknown until a read answers.
    void firstReadFailingWithoutAKnownBalance() {
        m_filteredFails = true;
        auto& screen = open(1366, 768, std::nullopt);
        QVERIFY(screen.messageLabel()->isVisible());
        QCOMPARE(screen.saldoLabel()->text(), QStringLiteral("—"));
        // isVisibleTo() asks whether the tag would show within the screen, so the result does not
        // hang on the window's own state.
        QVERIFY(!screen.saldoTag()->isVisibleTo(&screen));
        m_filteredFails = false;
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
        QVERIFY(screen.saldoTag()->isVisibleTo(&screen));
        // A later failure keeps the balance read.
        m_filteredFails = true;
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(screen.saldoLabel()->text(), "-R$ 150,00");
    }

    // The layout changes between these two widths: 720 still has the wide rows, and 719, one pixel
    // less, has the cards.
    void narrowCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("720 tiles") << 720 << false;
        QTest::newRow("719 cards") << 719 << true;
    }
    void narrowCards() {
        namespace d = client_account_statement_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, narrow);
        auto& screen = open(width, 768);
        QCOMPARE(screen.isNarrow(), narrow);
        QCOMPARE(screen.optionsButton()->isVisible(), narrow);
        QCOMPARE(screen.tipoBox()->isVisible(), !narrow);
        // The steps below open a card and the options panel, which exist for the narrow layout
        // alone.
        if (!narrow) return;
        QWidget* card = screen.rowWidgets().last();
        // The last card is the oldest movement, advance 11. While it is closed its note has no
        // label at all, since texts() would list a hidden one too.
        QVERIFY(!d::texts(card).contains("Vale do frete"));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 10));
        d::settle();
        QVERIFY(d::texts(screen.rowWidgets().last()).contains("Vale do frete"));
        QVERIFY(d::texts(screen.rowWidgets().last()).contains("Saldo após operação: -R$ 200,00"));
        // On a narrow window the filters wait behind this button: the type box is hidden until it
        // is pressed, and then the button offers to hide them again.
        QTest::mouseClick(screen.optionsButton(), Qt::LeftButton);
        d::settle();
        QVERIFY(screen.tipoBox()->isVisible());
        QCOMPARE(screen.optionsButton()->text(), "Ocultar opções");
        test::grabToPng(&screen, QStringLiteral("statement_719_light"));
    }

    // A narrow window's card opens from the keys as from a press: it is a Tab stop named by its
    // movement, Space opens it, the keys stay on the card drawn anew and Tab goes on to its "Ações";
    // Enter closes it again.
    void aNarrowCardOpensFromTheKeys() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open(719, 768);
        screen.activateWindow();
        // The application has a focus widget only while one of its windows is active, so the focus
        // checks below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QWidget* card = screen.rowWidgets().last();
        QCOMPARE(card->property("entryId").toLongLong(), 11);
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(card->accessibleName(), QStringLiteral("Adiantamento, -R$ 200,00"));
        // A closed card offers no actions, which is why the Tab step has to come after the card is
        // opened.
        QVERIFY(!actionsOf(11));
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Space);
        d::settle();
        // Opening replaces the card, so the new one is fetched; the focus must have moved to it,
        // or the next key would go nowhere.
        QWidget* opened = screen.rowWidgets().last();
        QVERIFY(d::texts(opened).contains("Vale do frete"));
        QCOMPARE(QApplication::focusWidget(), opened);
        test::grabToPng(&screen, QStringLiteral("statement_card_keys_light"));
        QTest::keyClick(opened, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(actionsOf(11)));
        // The focus is on the actions button after Tab, so it goes back to the card before Return
        // is pressed; otherwise the key would go to the button.
        opened->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(opened, Qt::Key_Return);
        d::settle();
        QVERIFY(!d::texts(screen.rowWidgets().last()).contains("Vale do frete"));
        QCOMPARE(QApplication::focusWidget(), screen.rowWidgets().last());
    }

    // The screens yards have, under the program's 56 px bar, in both looks, with six-digit sums:
    // every money value, button and text reads whole and at 4.5:1, every icon draws.
    // A movement of two lines beside its taller amounts and menu keeps its date under its title,
    // not pushed down by the room left over.
    void anEntrysLinesStayTogether_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");
        QTest::newRow("advance") << 16 << "Adiantamento"
                                 << "12/03/2025 08:30";
        QTest::newRow("barter") << 12 << "Permuta"
                                << "20/02/2025 10:00";
    }
    void anEntrysLinesStayTogether() {
        namespace d = client_account_statement_screen_test_detail;
        QFETCH(int, id);
        QFETCH(QString, title);
        QFETCH(QString, date);
        // Without a note, this movement has just a title and a date, like barter 12: the two-line
        // case in which spare height could push the lines apart.
        m_movimentos.prepend(d::mv(16, "ADIANTAMENTO", -80, "2025-03-12T08:30:00", -230));
        auto& screen = open(1366, 768);
        QWidget* row = nullptr;
        for (QWidget* w : screen.rowWidgets())
            if (w->property("entryId").toLongLong() == id) row = w;
        QVERIFY(row);
        QVERIFY(actionsOf(id));
        QLabel* titleLabel = test::findByText<QLabel>(row, title);
        QLabel* dateLabel = test::findByText<QLabel>(row, date);
        QVERIFY(titleLabel && dateLabel);
        // Positions are read below, so pending layout work has to be finished first.
        test::settleLayouts(&screen);
        // bottom() of a QRect is y + height - 1, so one more pixel is taken off to make touching
        // labels give 0. With a title at 8 that is 16 high, bottom() is 23, and a date at 24 gives
        // 24 - 23 - 1 = 0.
        const int gap = dateLabel->y() - titleLabel->geometry().bottom() - 1;
        QVERIFY2(gap <= 4, qPrintable(QStringLiteral("%1 px between the title and the date").arg(gap)));
        QVERIFY2(titleLabel->y() <= 10, qPrintable(QString::number(titleLabel->y())));
        // The row is no taller than its tallest part and its margins.
        const int lines = dateLabel->geometry().bottom() + 1 - titleLabel->y();
        // The row may be as tall as its text lines, its menu button or two title lines with 2 px
        // between, whichever is largest, plus 18 px. With 34 px of text, a 32 px button and a 16
        // px title this is max(34, 32, 34) = 34, so the row may be up to 52 px tall.
        const int tallest = std::max({lines, actionsOf(id)->height(), 2 * titleLabel->height() + 2});
        QVERIFY2(row->height() <= tallest + 8 + 8 + 2,
                 qPrintable(QStringLiteral("row %1 tall for %2").arg(row->height()).arg(tallest)));
    }

    void staysWholeOnYardScreens_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // Two widths and two looks give four rows, named like "1024_light"; the test uses the same
        // parts for the name of its picture.
        for (int width : {1024, 1366})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void staysWholeOnYardScreens() {
        namespace d = client_account_statement_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, dark);
        // Applied before the screen is built, so its widgets are created under the look being
        // tested.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_saldo = -198765.43;
        // The long note and the six-digit sums put the most pressure on the width, where a cut
        // text would show first.
        m_movimentos.prepend(d::mv(15, "ADIANTAMENTO", -123456.78, "2025-03-11T08:00:00", -198765.43,
                                   "Adiantamento para a compra do lote de cobre e alumínio da obra"));
        // Takes the 56 px of the program's bar off the window, which leaves a height of 712.
        auto& screen = open(width, 768 - 56);
        const QString name = QStringLiteral("statement_yard_%1_%2").arg(width).arg(dark ? "dark" : "light");
        // Taken before the checks, so there is a picture to look at when they fail.
        test::grabToPng(&screen, name);
        // The four checks are joined into one list, so a failure names all the faults found in
        // this size and look, not just the first.
        const QStringList faults = test::cutLabels(&screen, QStringLiteral("R$")) +
                                   test::unreachableButtons(&screen) + test::lowContrastTexts(&screen) +
                                   test::emptyIcons(&screen);
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

    void newEntryFollowsTheBalance() {
        namespace d = client_account_statement_screen_test_detail;
        auto& screen = open();
        QTest::mouseClick(screen.newEntryButton(), Qt::LeftButton);
        ClientAccountEntryDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            // The dialog is a top-level window of its own, so it is sought among those and not
            // below the screen.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<ClientAccountEntryDialog*>(w); e && e->isVisible()) dialog = e;
            return dialog != nullptr;
        }));
        dialog->typeBox()->setFocus();
        QTest::keyClick(dialog->typeBox(), Qt::Key_Down);  // "Pagamento do cliente (credito)"
        test::typeText(dialog->valueField(), "150");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The server adds 150 to -150 and the label follows. A balance of exactly zero is tagged
        // "Credor", as the check below expects.
        QVERIFY(test::waitFor([&] { return screen.saldoLabel()->text() == "R$ 0,00"; }));
        QVERIFY(idle());
        QCOMPARE(screen.saldoTag()->text(), "Credor");
        QCOMPARE(SnackBar::current(&screen)->text(), "Lancamento registrado com sucesso.");
        // The four rows from before and the new movement, so the list was read again after the
        // entry was stored.
        QCOMPARE(screen.rowWidgets().size(), 5);
    }

    void pdfPreviewOpensAndCloses() {
        auto& screen = open();
        QTest::mouseClick(screen.chip("Adiantamentos"), Qt::LeftButton);
        QVERIFY(idle());
        QTest::mouseClick(screen.pdfButton(), Qt::LeftButton);
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) preview = p;
            return preview != nullptr;
        }));
        QCOMPARE(preview->title(), "Extrato - Ana Souza");
        QVERIFY(preview->pageCount() >= 1);
        // The screen counts as generating for as long as the preview is open, and its button stays
        // off, so a second press cannot start another preview.
        QVERIFY(screen.generatingPdf());
        QVERIFY(!screen.pdfButton()->isEnabled());
        preview->accept();
        // The state is cleared after the preview closes, not within accept(), so it has to be
        // waited for.
        QVERIFY(test::waitFor([&] { return !screen.generatingPdf(); }));
        QVERIFY(screen.pdfButton()->isEnabled());
    }

    void newEntryRefusedWithoutTheRight() {
        auto& screen = open();
        // The right goes away after the screen was opened. The button can still be pressed, and
        // the refusal comes from a check made at that moment, before the dialog opens.
        PermissionService::setFromLogin(false, {"clientes.extrato"}, true, QStringLiteral("usuario"));
        QTest::mouseClick(screen.newEntryButton(), Qt::LeftButton);
        client_account_statement_screen_test_detail::settle();
        QCOMPARE(SnackBar::current(&screen)->text(), "Sem permissão para lançamentos na conta corrente.");
        QVERIFY(server().requestsTo("POST", "/api/clients/7/account-current/entries").isEmpty());
    }

    // Which actions each movement offers, and none without the right to change the account.
    void actionsMenuPerMovementAndRight() {
        namespace d = client_account_statement_screen_test_detail;
        QJsonObject paid = d::mv(14, "PAGAMENTO_CLIENTE", 50, "2025-03-10T10:00:00", -150);
        // The server decides whether a movement can be reversed; this key is what makes reversal()
        // find "Estornar" in the menu.
        paid.insert("pode_estornar", true);
        m_movimentos[0] = paid;
        // A new advance from which nothing has been paid, so its deletion is offered as well.
        m_movimentos.prepend(d::mv(15, "ADIANTAMENTO", -80, "2025-03-12T10:00:00", -230));
        QJsonObject reversed = d::mv(16, "ADIANTAMENTO", -30, "2025-03-13T10:00:00", -260);
        reversed.insert("status", "ESTORNADO");
        m_movimentos.prepend(reversed);
        auto& screen = open();
        QVERIFY(actionsOf(15));
        QCOMPARE(actionsOf(15)->toolTip(), QStringLiteral("Ações"));
        QCOMPARE(labels(actionsOf(15)), (QStringList{"Abater valor", "Excluir operação"}));
        // Something was already abated from the advance 11: deletion stays off.
        QCOMPARE(labels(actionsOf(11)), (QStringList{"Abater valor", "Excluir operação (off)"}));
        QVERIFY(!actionsOf(16));  // reversed: no actions at all

        // The right is checked again when an entry is chosen.
        QToolButton* menu = actionsOf(15);
        PermissionService::setFromLogin(false, {"clientes.extrato"}, true, QStringLiteral("usuario"));
        choose(menu, "Abater valor");
        d::settle();
        QCOMPARE(SnackBar::current(&screen)->text(), "Sem permissão para lançamentos na conta corrente.");
        // The menu was built while the right was there. After the reload the rows are drawn
        // without it and the button is gone.
        screen.controller().reload();
        QVERIFY(idle());
        QVERIFY(!actionsOf(15));
    }

    // Abating part of an advance: typed the Brazilian way, with an order number; then a reload.
    void abatementSendsItsBodyAndReloads() {
        namespace d = client_account_statement_screen_test_detail;
        answerActions();
        auto& screen = open();
        // Counted before the action, so a later rise proves that the screen loaded again.
        const qsizetype before = reads().size();
        choose(actionsOf(11), "Abater valor");
        QDialog* dialog = d::waitDialog("abateDialog");
        QVERIFY(dialog);
        // The advance was 200 and payment 14 took 50 off it, so 150 is left. The dialog suggests
        // that same sum in the amount field.
        QCOMPARE(dialog->findChild<QLabel*>("abateRestante")->text(), QStringLiteral("Restante: R$ 150,00"));
        auto* valor = dialog->findChild<QLineEdit*>("abateValor");
        QCOMPARE(valor->text(), QStringLiteral("150,00"));
        QCOMPARE(QApplication::focusWidget(), valor);
        test::replaceText(valor, "1.500");
        // The blanks around the number are removed before it is sent, as the body below holds
        // "55".
        test::typeText(dialog->findChild<QLineEdit*>("abatePedido"), " 55 ");
        test::grabToPng(dialog, QStringLiteral("abate_dialog"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("abateConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return !server().requestsTo("POST", "/api/clients/7/account-current/entries/11/abate").isEmpty();
        }));
        const QJsonObject body =
            QJsonDocument::fromJson(
                server().requestsTo("POST", "/api/clients/7/account-current/entries/11/abate").first().body)
                .object();
        // Above the remainder and still sent: the server judges.
        QCOMPARE(body.value("valor").toDouble(), 1500.0);
        QCOMPARE(body.value("pedido_id").toString(), QStringLiteral("55"));
        // The order type was not touched, so this is the dialog's default. A note left empty is
        // not sent at all.
        QCOMPARE(body.value("tipo_pedido").toString(), QStringLiteral("compra"));
        QVERIFY(!body.contains("observacao"));
        // The request seen above does not mean that its answer has been handled, so the reload is
        // waited for separately.
        QVERIFY(test::waitFor([&] { return reads().size() > before; }));
        QVERIFY(idle());
        QCOMPARE(SnackBar::current(&screen)->text(), "Abatimento registrado.");
    }

    void abatementRefusesBadAmounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-5";
    }
    // An amount that cannot be used is refused on the screen's snack bar, and nothing reaches the
    // server. The routes are still registered, so a request sent by mistake would be recorded and
    // answered as a success.
    void abatementRefusesBadAmounts() {
        namespace d = client_account_statement_screen_test_detail;
        QFETCH(QString, typed);
        answerActions();
        auto& screen = open();
        choose(actionsOf(11), "Abater valor");
        QDialog* dialog = d::waitDialog("abateDialog");
        QVERIFY(dialog);
        test::replaceText(dialog->findChild<QLineEdit*>("abateValor"), typed);
        QTest::mouseClick(dialog->findChild<QPushButton*>("abateConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return SnackBar::current(&screen) != nullptr; }));
        QCOMPARE(SnackBar::current(&screen)->text(), "Informe um valor válido.");
        QVERIFY(server().requestsTo("POST", "/api/clients/7/account-current/entries/11/abate").isEmpty());
    }

    void abatementFailureAndSettledOperation() {
        namespace d = client_account_statement_screen_test_detail;
        m_actionAnswer = test::FakeResponse::json(500, R"({"error":"x"})");
        answerActions();
        auto& screen = open();
        // The barter 12 was paid in full by the payment that names it.
        QVERIFY(screen.findChildren<QToolButton*>().size() > 0);
        ClientAccountEntry permuta;
        for (const auto& e : screen.controller().state().allEntries)
            if (e.id == 12) permuta = e;
        // Called on the screen directly, so the method's own check is tested whatever the menu
        // offers. Payment 13 covers the 100 of barter 12, nothing is left and no dialog is needed.
        screen.abateCreditEntry(permuta);
        d::settle();
        QCOMPARE(SnackBar::current(&screen)->text(), "Esta operação já está quitada.");
        choose(actionsOf(11), "Abater valor");
        QDialog* dialog = d::waitDialog("abateDialog");
        QVERIFY(dialog);
        // The suggested 150,00 is confirmed as it stands, so the amount is valid and the failure
        // can come only from the server's 500.
        QTest::mouseClick(dialog->findChild<QPushButton*>("abateConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return SnackBar::current(&screen)->text() == "Falha ao registrar abatimento."; }));
    }

    // Reversal: a blank reason sends nothing; a refusal is worded by the server; success reloads.
    void reversal() {
        namespace d = client_account_statement_screen_test_detail;
        QJsonObject paid = d::mv(14, "PAGAMENTO_CLIENTE", 50, "2025-03-10T10:00:00", -150);
        paid.insert("pode_estornar", true);
        // This origin selects the cash warning in the question; reversalWarnings() covers the
        // other wordings.
        paid.insert("origem", "CAIXA");
        m_movimentos[0] = paid;
        answerActions();
        // Answers yes for as long as it is in scope to the confirmations that go through it, and
        // counts them. The last check of the test uses the count to show that the reversal asked
        // for one.
        test::ScopedConfirmation confirm(true);
        auto& screen = open();
        QVERIFY(actionsOf(14));
        QCOMPARE(labels(actionsOf(14)), QStringList{"Estornar"});
        const QString path = "/api/clients/7/account-current/entries/14/estornar";

        choose(actionsOf(14), "Estornar");
        QDialog* dialog = d::waitDialog("estornoDialog");
        QVERIFY(dialog);
        const QString question = dialog->findChild<QLabel*>("estornoQuestion")->text();
        QVERIFY2(question.startsWith("Estornar ") &&
                     question.contains(" de R$ 50,00?\n\nAtenção (pagamento/caixa)"),
                 qPrintable(question));
        auto* motivo = dialog->findChild<QPlainTextEdit*>("estornoMotivo");
        QCOMPARE(QApplication::focusWidget(), motivo);
        // Blanks alone count as no reason, so the confirm button leads to a message and no
        // request.
        QTest::keyClicks(motivo, "   ");
        test::grabToPng(dialog, QStringLiteral("estorno_dialog"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("estornoConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return SnackBar::current(&screen) != nullptr; }));
        QCOMPARE(SnackBar::current(&screen)->text(), "Informe o motivo do estorno.");
        QVERIFY(server().requestsTo("POST", path).isEmpty());

        // A success answer that carries an error is a refusal.
        m_actionAnswer = test::FakeResponse::json(200, R"({"error":"Movimento já conciliado"})");
        // The dialog closed with the refused attempt, so each further attempt opens it again and
        // types a new reason.
        choose(actionsOf(14), "Estornar");
        dialog = d::waitDialog("estornoDialog");
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("estornoMotivo"), "Lancado em dobro");
        QTest::mouseClick(dialog->findChild<QPushButton*>("estornoConfirm"), Qt::LeftButton);
        QVERIFY(
            test::waitFor([&] { return SnackBar::current(&screen)->text() == "Movimento já conciliado"; }));
        QCOMPARE(
            QJsonDocument::fromJson(server().requestsTo("POST", path).first().body).object().value("motivo"),
            QJsonValue("Lancado em dobro"));
        // A refusal must release the screen; while it counted as busy, the next action could not
        // be tried.
        QVERIFY(!screen.busy());

        // When both keys are there, "mensagem" is the text shown and "error" is passed over.
        m_actionAnswer = test::FakeResponse::json(409, R"({"mensagem":"Caixa fechado","error":"x"})");
        choose(actionsOf(14), "Estornar");
        dialog = d::waitDialog("estornoDialog");
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("estornoMotivo"), "x");
        QTest::mouseClick(dialog->findChild<QPushButton*>("estornoConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return SnackBar::current(&screen)->text() == "Caixa fechado"; }));

        // A refusal that says why only in "mensagem" (or "message") is still a refusal.
        for (const QByteArray& refused : {QByteArray(R"({"mensagem":"Lançamento conciliado"})"),
                                          QByteArray(R"({"message":"Fora do prazo"})")}) {
            // The body has a single key, so its first value is the text to expect whichever name
            // the key has. Both texts differ from the message before them, so the wait below
            // cannot be met by an old snack bar.
            const QString said = QJsonDocument::fromJson(refused).object().begin().value().toString();
            m_actionAnswer = test::FakeResponse::json(409, refused);
            const qsizetype readsBefore = reads().size();
            choose(actionsOf(14), "Estornar");
            dialog = d::waitDialog("estornoDialog");
            QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("estornoMotivo"), "x");
            QTest::mouseClick(dialog->findChild<QPushButton*>("estornoConfirm"), Qt::LeftButton);
            QVERIFY(test::waitFor([&] { return SnackBar::current(&screen)->text() == said; }));
            QVERIFY(!screen.busy());
            QCOMPARE(reads().size(), readsBefore);  // nothing reloads after a refusal
        }

        m_actionAnswer = test::FakeResponse::json(200, R"({"ok":true})");
        // The refusals above caused no reload, so a count above this one can come only from the
        // successful reversal.
        const qsizetype before = reads().size();
        choose(actionsOf(14), "Estornar");
        dialog = d::waitDialog("estornoDialog");
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>("estornoMotivo"), "Erro de digitacao");
        QTest::mouseClick(dialog->findChild<QPushButton*>("estornoConfirm"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(&screen)->text() == "Estorno registrado (histórico preservado).";
        }));
        QVERIFY(test::waitFor([&] { return reads().size() > before; }));
        QVERIFY(confirm.context->asked >= 1);
    }

    void reversalWarnings_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("starts");
        // Two warnings could apply here, and the kind is looked at before the origin. The
        // lower-case "permuta", like "caixa" further down, shows that upper and lower case make no
        // difference.
        QTest::newRow("permuta wins over caixa") << "permuta"
                                                 << "CAIXA"
                                                 << "Atenção (permuta)";
        QTest::newRow("abatimento") << "ABATIMENTO_COMPRA"
                                    << ""
                                    << "Atenção (abatimento de compra/crédito)";
        QTest::newRow("credit use") << "UTILIZACAO_CREDITO"
                                    << ""
                                    << "Atenção (abatimento de compra/crédito)";
        QTest::newRow("origin caixa") << "AJUSTE"
                                      << "caixa"
                                      << "Atenção (pagamento/caixa)";
        QTest::newRow("sale") << "VENDA_PRODUTO"
                              << ""
                              << "Atenção: estorno apenas financeiro";
        // Neither kind nor origin calls for a warning of its own, so the general sentence about
        // the history is expected.
        QTest::newRow("other") << "AJUSTE"
                               << ""
                               << "O histórico é preservado";
    }
    void reversalWarnings() {
        QFETCH(QString, tipo);
        QFETCH(QString, origem);
        QFETCH(QString, starts);
        ClientAccountEntry e;
        e.tipoMovimento = tipo;
        // An empty column leaves the origin unset, the state of a movement that came without one.
        if (!origem.isEmpty()) e.origem = origem;
        QVERIFY(ClientStatementRules::estornoAviso(e).startsWith(starts));
    }

    // Deleting an untouched advance asks first, then reloads; a touched one says how much is left.
    void deletion() {
        namespace d = client_account_statement_screen_test_detail;
        // Nothing has been paid on this advance, so it can be deleted; advance 11, with 50 already
        // taken off, is the one that cannot.
        m_movimentos.prepend(d::mv(15, "ADIANTAMENTO", -80, "2025-03-12T10:00:00", -230));
        m_actionAnswer = test::FakeResponse::json(200, R"({"saldo_conta_corrente":-150})");
        answerActions();
        test::ScopedConfirmation confirm(true);
        auto& screen = open();
        ClientAccountEntry vale;
        for (const auto& e : screen.controller().state().allEntries)
            if (e.id == 11) vale = e;
        // The menu has this entry switched off for advance 11, so the method is called directly to
        // reach its own refusal. The message works out what is left: 200 - 50 = 150.
        screen.deleteCreditEntry(vale);
        d::settle();
        QCOMPARE(SnackBar::current(&screen)->text(),
                 "Não é possível excluir: já houve abatimento de R$ 50,00. Abata o restante (R$ 150,00).");

        const qsizetype before = reads().size();
        choose(actionsOf(15), "Excluir operação");
        QVERIFY(
            test::waitFor([] { return test::openVarkenDialog("Excluir operação de crédito") != nullptr; }));
        // Fetched once the wait has seen it, as the dialog opens some events after the menu entry
        // was chosen.
        VarkenDialog* ask = test::openVarkenDialog("Excluir operação de crédito");
        QVERIFY(ask->messageLabel()->text().startsWith("Excluir "));
        QVERIFY(ask->messageLabel()->text().endsWith(" de R$ 80,00?"));
        QTest::mouseClick(ask->actionButton("Excluir"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return SnackBar::current(&screen)->text() == "Movimento excluído."; }));
        // One click on the button must give exactly one request.
        QCOMPARE(server().requestsTo("DELETE", "/api/clients/7/account-current/entries/15").size(), 1);
        QVERIFY(test::waitFor([&] { return reads().size() > before; }));
        QVERIFY(idle());
        QVERIFY(!screen.busy());

        m_actionAnswer = test::FakeResponse::json(500, R"({"error":"x"})");
        // Movement 15 is still there to try again, because the server's list does not change on a
        // deletion. This time the 500 has to lead to the failure message.
        choose(actionsOf(15), "Excluir operação");
        QVERIFY(
            test::waitFor([] { return test::openVarkenDialog("Excluir operação de crédito") != nullptr; }));
        QTest::mouseClick(test::openVarkenDialog("Excluir operação de crédito")->actionButton("Excluir"),
                          Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return SnackBar::current(&screen)->text() == "Falha ao excluir movimento."; }));
    }

    // The rules are called while the rows are being built, and rules() merely compares the two
    // texts. `f` and `e` are changed between rows, so the order of the statements matters: a row
    // holds the result for the values set above it.
    void rules_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        ClientStatementFilters f;
        f.period = StatementPeriod::custom;
        QTest::newRow("custom without dates")
            << ClientStatementRules::descricaoFiltro(f) << "periodo: personalizado";
        QTest::newRow("chip without dates") << ClientStatementRules::customChipLabel(f) << "Periodo";
        f.customStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        f.customEnd = QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59));
        f.tipo = QStringLiteral("ABATIMENTO_DIVIDA");
        f.creditCycleId = 12;
        // Period, type and operation are joined by " | " in this order. The dates are shown
        // without their times, and the type appears by its label, not its code.
        QTest::newRow("custom, type and operation")
            << ClientStatementRules::descricaoFiltro(f)
            << "periodo: 01/03/2025 a 09/03/2025 | tipo: Abatimento de dívida | operacao #12";
        QTest::newRow("chip with dates") << ClientStatementRules::customChipLabel(f) << "01/03 - 09/03";
        ClientStatementFilters m;
        m.period = StatementPeriod::month;
        // The month is taken from the moment passed in, here 10 February 2024, and ends in the
        // last second of its last day. In a leap year that is the 29th.
        const auto w = ClientStatementRules::resolveRange(m, QDateTime(QDate(2024, 2, 10), QTime(12, 0)));
        QTest::newRow("leap February") << w.end->toString(Qt::ISODate) << "2024-02-29T23:59:59";
        // Blanks around a known origin are ignored. An unknown one is shown as it came with its
        // underscores turned into blanks, as the next row checks.
        QTest::newRow("origin known")
            << ClientStatementRules::origemExtratoLabel(QStringLiteral(" sale ")) << "Venda";
        QTest::newRow("origin other")
            << ClientStatementRules::origemExtratoLabel(QStringLiteral("troca_direta")) << "troca direta";
        // A kind without a label is shown as its code, so a new one from the server stays
        // readable.
        QTest::newRow("type unknown") << ClientStatementRules::contaCorrenteTipoLabel("xpto") << "xpto";
        ClientAccountEntry e;
        e.id = 3;
        e.tipoMovimento = QStringLiteral("ABATIMENTO_DIVIDA");
        e.valor = 50;
        e.pedidoId = 9;
        e.pedidoTotal = 200;
        // Agrees with the amounts above, as 50 of 200 is 25 %; the mark shows it with one decimal
        // and both sums.
        e.percentualAbatimentoPedido = 25;
        QTest::newRow("abatement mark")
            << ClientStatementRules::abatimentoPedidoLabel(e, {e}).value_or("none")
            << "Abateu 25,0% do pedido (R$ 50,00 de R$ 200,00)";
        // An order total below one cent gives no mark, although the percentage is still set.
        e.pedidoTotal = 0.009;
        QTest::newRow("no mark on a tiny order")
            << ClientStatementRules::abatimentoPedidoLabel(e, {e}).value_or("none") << "none";
    }
    void rules() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }
};

VK_TEST_CLASS(ClientAccountStatementScreenTest)
#include "test_client_account_statement_screen.moc"
