/*
 * Drives the cash desk screen through its movements tab, session history dialog and QR reader
 * page, with a scripted server answering the calls. FakeDesk holds the server's side: a reversal
 * or a saved note changes its rows, so the reload that follows shows the change as a real server
 * would. Each test sets the desk's fields, opens the screen through a signed-in auth harness,
 * works the widgets by object name or text, and then checks both what is shown and which requests
 * went out. The clock stands at 15 January 2026, 14:00, the day of the desk's movements and
 * sessions.
 */
#include "core/config/local_app_config_store.h"
#include "core/ui/date_picker.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/caixa/controller/caixa_session_history_controller.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_movimentacoes_list.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/visible_widget_lookups.h"
#include "utils/coupon_preferences.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace vk;

namespace test_caixa_movimentacoes_detail {

// A cash desk with an open session, movements the server may reverse, and past sessions.
struct FakeDesk {
    // One movement as the server would list it. The first four fields have to be given; the rest
    // default to an active, reversible movement with no note and no order.
    struct Row {
        int id;
        QString type;
        double value;
        QString at;
        QString status = QStringLiteral("ATIVO");
        QString note;
        QString order;
        // Sent to the client as it stands and not changed by a reversal, so a tile that lacks its
        // reversal button while this is true lost it through the screen's own rules.
        bool podeEstornar = true;
    };
    QList<Row> rows;
    // Body sent for a reversal whatever the status, so a refusal needs both this and estornoStatus
    // set.
    QByteArray estornoAnswer = R"({"status":"ok"})";
    int estornoStatus = 200;
    // A switch rather than the HTTP status sent: any value but 200 makes the note call answer HTTP
    // 200 with a JSON null, and the row keeps its old note.
    int noteStatus = 200;
    // Session 7 closes at 09:30, after session 77 opened at 09:00, so a timeline sorted by time
    // mixes the events of the two sessions. Session 77 also carries the gaps the dialog must fill:
    // a blank operator, a null closing time and no final balance.
    QByteArray historyAnswer = R"([
        {"id":7,"status":"fechado","operatorName":"joao","openedAt":"2026-01-15T08:00:00",
         "closedAt":"2026-01-15T09:30:00","initialBalance":50,"finalBalance":120.5},
        {"id":77,"status":"aberto","operatorName":" ","openedAt":"2026-01-15T09:00:00","closedAt":null,
         "initialBalance":100}])";

    // Registers the answers on the server. The handlers that capture this read the fields at
    // request time, so a test may change the desk after the call; the desk itself must stay at its
    // address for as long as the server can be asked.
    void install(test::FakeApiServer& server) {
        // The open session has the id and opening time of session 77 in the history, so the status
        // and the history describe the same session.
        server.onJson("GET", "/api/caixa/session/status", 200,
                      R"({"hasOpenSession":true,"id":77,"status":"aberto","operatorName":"joao",)"
                      R"("openedAt":"2026-01-15T09:00:00","initialBalance":100})");
        // The totals are fixed at zero and do not follow the rows.
        server.onJson("GET", "/api/caixa/summary", 200,
                      R"({"totalEntradas":0,"totalSaidas":0,"saldoAtual":0,"totalEntradasDinheiro":0,)"
                      R"("totalSaidasDinheiro":0})");
        server.on("GET", "/api/caixa/movements", [this](const test::RecordedRequest&) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            // Each braced pair starts with a string, so nlohmann::json builds an object from the
            // list and the array gains one object per row, in the order of rows.
            for (const Row& r : rows)
                list.push_back({{"id", r.id},
                                {"type", r.type.toStdString()},
                                {"value", r.value},
                                {"dateTime", r.at.toStdString()},
                                {"user", "Ana"},
                                {"status", r.status.toStdString()},
                                {"observacao", r.note.toStdString()},
                                {"numero_pedido", r.order.toStdString()},
                                {"podeEstornar", r.podeEstornar}});
            return test::FakeResponse::json(200, QByteArray::fromStdString(list.dump()));
        });
        server.on("GET", "/api/caixa/session/history", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, historyAnswer);
        });
        // The path is bound to movement 2, the cash exit of 20 that init sets up; a reversal of
        // another id would need a handler of its own.
        server.on("POST", "/api/caixa/movements/2/estornar", [this](const test::RecordedRequest&) {
            if (estornoStatus == 200)
                for (Row& r : rows)
                    if (r.id == 2) r.status = QStringLiteral("ESTORNADO");
            // The compensating entry is added after the loop over rows has ended, because
            // appending may reallocate the list and invalidate the loop's references. Its type is
            // the reversed type with "estorno_" in front, and it cannot be reversed itself.
            if (estornoStatus == 200)
                rows.append(Row{3, QStringLiteral("estorno_saida_dinheiro"), 20,
                                QStringLiteral("2026-01-15T11:00:00"), QStringLiteral("ATIVO"), QString(),
                                QString(), false});
            return test::FakeResponse::json(estornoStatus, estornoAnswer);
        });
        server.on("PATCH", "/api/caixa/movements/1/observacao", [this](const test::RecordedRequest& request) {
            if (noteStatus != 200) return test::FakeResponse::json(200, "null");  // no object came back
            const auto body = nlohmann::json::parse(request.body.toStdString());
            // Writes to the first row by position, so movement 1 has to stay at the head of rows
            // in a test that saves a note.
            rows[0].note = QString::fromStdString(body.value("observacao", ""));
            return test::FakeResponse::json(200, R"({"ok":true})");
        });
    }
};

}  // namespace test_caixa_movimentacoes_detail

// Qt Test calls init and cleanup around each test function and each data row, so no desk, screen
// or login is carried from one to the next.
class CaixaMovimentacoesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the fake server, the data source and the auth controller. The screen refers to the last
    // two, so it has to be destroyed first.
    std::unique_ptr<test::AuthHarness> m_auth;
    // A plain member instead of a local, since the server's handlers keep its address between
    // requests.
    test_caixa_movimentacoes_detail::FakeDesk m_desk;
    std::unique_ptr<CaixaScreen> m_screen;

    // Signs in, opens the screen on the movements tab and returns once the first load is done.
    // Desk fields that the first load should see must be set before this call. The caller's
    // services are kept except currentUser, which is replaced here. The default width gives the
    // timeline; 899 gives the narrow list.
    void showScreen(int width = 1366, CaixaScreenController::Services services = {}) {
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        // The lambda keeps a bare pointer to the controller, which is valid as long as the screen
        // goes before m_auth, the order cleanup follows.
        AuthController* auth = m_auth->controller.get();
        services.currentUser = [auth] { return auth->state().user; };
        CaixaRouteParams params;
        params.tab = QStringLiteral("movimentacoes");
        m_screen = std::make_unique<CaixaScreen>(*m_auth->fx.dataSource, params, services);
        m_screen->resize(width, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] { return loaded(); }));
    }
    // Not loading is not enough: a screen that has no session status yet may be idle too, and
    // would otherwise count as loaded.
    bool loaded() const {
        return m_screen->controller().state().sessionStatus.has_value() &&
               !m_screen->controller().state().loading;
    }
    int movementReads() const { return m_auth->fx.server.requestsTo("GET", "/api/caixa/movements").size(); }
    // Takes the value of movementReads from before the action that triggers the reload. Without
    // that count the wait could end at once, on the state loaded before the action.
    void waitReloaded(int before) {
        QVERIFY(test::waitFor([&] { return movementReads() > before && loaded(); }));
    }
    // Titles in the order shown, with the badge added in brackets where there is one: a reversed
    // exit reads "Saida Dinheiro [ESTORNADO]".
    QStringList tileTitles() const {
        QStringList titles;
        for (QWidget* tile : m_screen->movimentacoesList()->tiles()) {
            QString title = tile->findChild<QLabel*>(QStringLiteral("caixaTileTitle"))->text();
            if (auto* badge = tile->findChild<QLabel*>(QStringLiteral("caixaEstornoBadge")))
                title += QStringLiteral(" [") + badge->text() + QLatin1Char(']');
            titles.append(title);
        }
        return titles;
    }
    // Compares the bare title without the badge, so a movement is found under the same name before
    // and after its reversal. The first match wins where titles repeat, as "Abertura de caixa"
    // does; null means no tile has the title.
    QWidget* tileOf(const QString& title) const {
        for (QWidget* tile : m_screen->movimentacoesList()->tiles())
            if (tile->findChild<QLabel*>(QStringLiteral("caixaTileTitle"))->text() == title) return tile;
        return nullptr;
    }
    // Looks the dialog up again on each check, because it may open only after the click has been
    // handled, and goes on waiting while the open dialog has another title.
    VarkenDialog* waitDialog(const QString& title) {
        VarkenDialog* dialog = nullptr;
        test::waitFor([&] {
            dialog = test::openDialog<VarkenDialog>();
            return dialog && dialog->titleLabel()->text() == title;
        });
        return dialog;
    }
    QString snack() { return test::snackText(m_screen.get()); }

  private Q_SLOTS:
    // The clock is set before the harness and screen exist, so the period the screen picks for
    // itself is the day of the rows. The desk is reset by assignment, which drops the answers of
    // the previous test, and is then installed on the new harness's server.
    void init() {
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(14, 0)));
        m_auth = std::make_unique<test::AuthHarness>();
        m_auth->fx.signIn();
        m_desk = {};
        using Row = test_caixa_movimentacoes_detail::FakeDesk::Row;
        // Listed out of time order on purpose for the checks: 10:00, 10:30, 08:30. The third
        // belongs to order 15 and lies before the 09:00 opening of the current session.
        m_desk.rows = {Row{1, QStringLiteral("entrada_dinheiro"), 50, QStringLiteral("2026-01-15T10:00:00")},
                       Row{2, QStringLiteral("saida_dinheiro"), 20, QStringLiteral("2026-01-15T10:30:00")},
                       Row{4, QStringLiteral("saida_pix"), 80, QStringLiteral("2026-01-15T08:30:00"),
                           QStringLiteral("ATIVO"), QString(), QStringLiteral("15")}};
        m_desk.install(m_auth->fx.server);
    }
    // Takes things down from the outside in: open dialogs, the screen, then the harness it reads
    // from, and the clock last. The static settings go back too, since they would outlive the test
    // object's members.
    void cleanup() {
        setDatePickerAnswerForTests({});
        AppQrScannerPage::setFailToOpenForTests(false);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        m_screen.reset();
        // Objects passed to deleteLater are normally deleted only when control returns to the
        // event loop. Delivering those deletions here destroys them while the data source they may
        // refer to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_auth.reset();
        m_clock.reset();
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
    }

    // The timeline, newest first, with the sessions; then a reversal with a reason shows
    // "ESTORNADO" and "ESTORNO" after the reload.
    void reverseAManualExit() {
        showScreen();
        // By time the list runs 10:30, 10:00, 09:30 (session 7 closes), 09:00 (session 77 opens),
        // 08:30 and 08:00 (session 7 opens).
        QCOMPARE(tileTitles(), (QStringList{"Saida Dinheiro", "Entrada Dinheiro", "Fechamento de caixa",
                                            "Abertura de caixa", "Saida Pix", "Abertura de caixa"}));
        // The order line before the opening: neither note nor reversal.
        QVERIFY(!tileOf(QStringLiteral("Saida Pix"))
                     ->findChild<QToolButton*>(QStringLiteral("caixaTileEstornar")));
        QVERIFY(!tileOf(QStringLiteral("Saida Pix"))
                     ->findChild<QToolButton*>(QStringLiteral("caixaTileObservacao")));
        test::grabToPng(m_screen.get(), QStringLiteral("caixa_movimentacoes_timeline"));

        auto* undo = tileOf(QStringLiteral("Saida Dinheiro"))
                         ->findChild<QToolButton*>(QStringLiteral("caixaTileEstornar"));
        QVERIFY(undo && undo->isEnabled());
        QCOMPARE(undo->toolTip(), QStringLiteral("Estornar movimentação"));
        test::click(undo);
        VarkenDialog* dialog = waitDialog(QStringLiteral("Estornar movimentação"));
        QVERIFY(dialog);
        QCOMPARE(
            dialog->messageLabel()->text(),
            QString::fromUtf8("Estornar Saida Dinheiro no valor de R$ 20,00?\nO histórico será preservado e "
                              "um lançamento compensatório será criado."));
        auto* reason = dialog->findChild<QPlainTextEdit*>(QStringLiteral("caixaEstornoMotivo"));
        QVERIFY(reason && reason->hasFocus());
        // Blanks only: the dialog stays with the message under the field; a letter clears it.
        QTest::keyClicks(reason, QStringLiteral("   "));
        test::click(dialog->actionButton(QStringLiteral("Confirmar estorno")));
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("caixaEstornoErro"));
        QVERIFY(dialog->isVisible());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Informe o motivo do estorno."));
        test::grabToPng(dialog, QStringLiteral("caixa_estorno_dialog"));
        QTest::keyClicks(reason, QStringLiteral("v"));
        QVERIFY(!error->isVisible());
        QTest::keyClicks(reason, QStringLiteral("alor errado"));
        // Counted before the click, so that the reload after the reversal is told apart from the
        // first load.
        const int before = movementReads();
        test::click(dialog->actionButton(QStringLiteral("Confirmar estorno")));
        waitReloaded(before);
        const auto sent = m_auth->fx.server.requestsTo("POST", "/api/caixa/movements/2/estornar");
        // One request for two clicks on the confirm button: the attempt with blanks sent nothing.
        QCOMPARE(sent.size(), 1);
        // The field holds the three blanks typed first and then "valor errado", so this also
        // checks that the reason is trimmed before it is sent.
        QCOMPARE(sent.first().body, QByteArray(R"({"motivo":"valor errado"})"));
        QVERIFY(test::waitFor([&] { return snack() == QStringLiteral("Estorno registrado com sucesso"); }));
        QVERIFY(tileTitles().contains(QStringLiteral("Saida Dinheiro [ESTORNADO]")));
        QVERIFY(tileTitles().contains(QStringLiteral("Estorno Dinheiro [ESTORNO]")));
        // Without a reason of its own the reversal names the movement it reverses.
        QWidget* reversal = tileOf(QStringLiteral("Estorno Dinheiro"));
        QVERIFY(reversal);
        QStringList texts;
        for (auto* label : reversal->findChildren<QLabel*>()) texts << label->text();
        const QString shown = texts.join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("Motivo: Estorno de Saida Dinheiro")), qPrintable(shown));
        // The reversal's own title starts with "Estorno", so a text built from the wrong movement
        // would read as a reversal of a reversal.
        QVERIFY2(!shown.contains(QStringLiteral("Estorno de Estorno")), qPrintable(shown));
        // The server still sends podeEstornar as true for this movement; the button has to go
        // because of the reversal.
        QVERIFY(!tileOf(QStringLiteral("Saida Dinheiro"))
                     ->findChild<QToolButton*>(QStringLiteral("caixaTileEstornar")));
        test::grabToPng(m_screen.get(), QStringLiteral("caixa_movimentacoes_estornado"));
    }

    // A refused reversal leaves the desk's rows alone. The code in the error field of the 409
    // answer has to reach the user as a readable sentence, and the screen must not stay in its
    // loading state.
    void refusedReversalShowsTheServerCode() {
        m_desk.estornoStatus = 409;
        m_desk.estornoAnswer = R"({"error":"caixa_fechado"})";
        showScreen();
        test::click(tileOf(QStringLiteral("Saida Dinheiro"))
                        ->findChild<QToolButton*>(QStringLiteral("caixaTileEstornar")));
        VarkenDialog* dialog = waitDialog(QStringLiteral("Estornar movimentação"));
        QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QStringLiteral("caixaEstornoMotivo")),
                         QStringLiteral("x"));
        test::click(dialog->actionButton(QStringLiteral("Confirmar estorno")));
        QVERIFY(test::waitFor([&] {
            return snack() == QString::fromUtf8("Caixa fechado — estorno não permitido neste momento.");
        }));
        QVERIFY(!m_screen->controller().state().loading);
    }

    // The note of a manual entry: 500 characters at most; a failed call is not reported as saved.
    void editTheNoteOfAManualEntry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << 200 << QString::fromUtf8("Observação atualizada");
        // The 500 only selects the desk's null answer; the client sees HTTP 200 without an object
        // and must still report a failure.
        QTest::newRow("no answer") << 500 << QString::fromUtf8("Não foi possível atualizar a observação.");
    }
    void editTheNoteOfAManualEntry() {
        QFETCH(int, status);
        QFETCH(QString, message);
        m_desk.noteStatus = status;
        // Set before the screen loads, because the dialog fills its field from the movement
        // already loaded.
        m_desk.rows[0].note = QStringLiteral("antiga");
        showScreen();
        auto* notes = tileOf(QStringLiteral("Entrada Dinheiro"))
                          ->findChild<QToolButton*>(QStringLiteral("caixaTileObservacao"));
        QVERIFY(notes);
        test::click(notes);
        VarkenDialog* dialog = waitDialog(QString::fromUtf8("Observação do movimento"));
        QVERIFY(dialog);
        auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("caixaObservacaoField"));
        QCOMPARE(field->toPlainText(), QStringLiteral("antiga"));
        // Clears the old note first, so that the 501 letters start from an empty field and exactly
        // one of them is refused.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString(QLatin1Char('a')).repeated(501));
        QCOMPARE(field->toPlainText().size(), 500);
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("500/500")));
        // Replaces the 500 letters with a note that has a blank at each end; the request body
        // below must carry it without them.
        field->setPlainText(QStringLiteral(" sangria do dia "));
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return snack() == message; }));
        const auto sent = m_auth->fx.server.requestsTo("PATCH", "/api/caixa/movements/1/observacao");
        // Holds for both data rows: the note is sent once, and a failed answer does not make the
        // client send it again.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"observacao":"sangria do dia"})"));
    }

    // The narrow list: movements only, in load order, subtitles on several lines.
    void narrowWindowListsMovementsOnly() {
        showScreen(899);
        // Load order is the order of the desk's rows, so 08:30 comes last here although it is the
        // earliest movement, and the sessions add no tiles.
        QCOMPARE(tileTitles(), (QStringList{"Entrada Dinheiro", "Saida Dinheiro", "Saida Pix"}));
        auto* subtitle = m_screen->movimentacoesList()->tiles().last()->findChild<QLabel*>(
            QStringLiteral("caixaTileSubtitle"));
        // The last tile is the Pix exit, the one row with an order, which is why its subtitle has
        // a second line.
        QCOMPARE(subtitle->text(), QString::fromUtf8("15/01/2026 08:30 | Operador: Ana\nPedido #15"));
        test::grabToPng(m_screen.get(), QStringLiteral("caixa_movimentacoes_narrow"));
    }

    void emptyPeriod() {
        // Both sources must be emptied: in the wide timeline the sessions alone would still give
        // opening and closing tiles.
        m_desk.rows.clear();
        m_desk.historyAnswer = "[]";
        showScreen();
        QVERIFY(test::waitFor([&] { return m_screen->movimentacoesList()->emptyLabel()->isVisible(); }));
        QCOMPARE(m_screen->movimentacoesList()->emptyLabel()->text(),
                 QString::fromUtf8("Nenhuma movimentação, abertura ou fechamento encontrado no período."));
        // The notice reads whole in its card.
        test::grabToPng(m_screen.get(), QStringLiteral("caixa_movimentacoes_vazio"));
        const QStringList cut = test::cutLabels(m_screen->movimentacoesList());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // "Histórico de sessões" lists the period's sessions at once; the range clamps and reloads.
    void sessionHistoryDialog() {
        showScreen();
        // showScreen leaves the movements tab in front, while the history button is looked for
        // among the visible ones on the cash tab.
        m_screen->controller().setTabIndex(CaixaScreenState::kCaixaTab);
        // The screen reads the history for its own timeline, so the dialog's requests are counted
        // from here.
        const int before = m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size();
        test::click(test::visibleButton(m_screen.get(), QString::fromUtf8("Histórico de sessões")));
        CaixaSessionHistoryDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            dialog = m_screen->findChild<CaixaSessionHistoryDialog*>();
            return dialog && !dialog->cards().isEmpty();
        }));
        const auto requests = m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history");
        QCOMPARE(requests.size(), before + 1);
        const QUrlQuery query(requests.last().query);
        // With no date picked yet, both ends of the range are the fake clock's day.
        QCOMPARE(query.queryItemValue(QStringLiteral("start_date")), QStringLiteral("2026-01-15"));
        QCOMPARE(query.queryItemValue(QStringLiteral("end_date")), QStringLiteral("2026-01-15"));
        QCOMPARE(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("300"));
        QCOMPARE(dialog->cards().size(), 2);
        QVERIFY(test::findWidgetByText(dialog->cards()[0], QStringLiteral("Sessão #7 | FECHADO")));
        // Session 77 shows the fallbacks: a blank operator and a null closing time become "-", and
        // the final balance that was not sent reads R$ 0,00.
        QVERIFY(test::findWidgetByText(
            dialog->cards()[1], QStringLiteral("Operador: -\nAbertura: 15/01/2026 09:00\nFechamento: -\n"
                                               "Saldo inicial: R$ 100,00 | Saldo final: R$ 0,00")));
        test::grabToPng(dialog, QStringLiteral("caixa_session_history"));

        // A start after the end moves the end along.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 20); });
        test::click(dialog->startButton());
        // The load must be over before the next click, because the date buttons are off while it
        // runs.
        QVERIFY(test::waitFor([&] {
            return m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size() == before + 2 &&
                   !dialog->controller().state().loading;
        }));
        QCOMPARE(dialog->startButton()->text(), QString::fromUtf8("Início: 20/01/2026"));
        QCOMPARE(dialog->endButton()->text(), QStringLiteral("Fim: 20/01/2026"));
        // An end before the start moves the start along.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 10); });
        test::click(dialog->endButton());
        QVERIFY(test::waitFor(
            [&] { return dialog->startButton()->text() == QString::fromUtf8("Início: 10/01/2026"); }));
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaHistoricoFechar")));
        // Closing must remove the dialog from the screen's object tree; one that was only hidden
        // would still be found.
        QVERIFY(test::waitFor([&] { return !m_screen->findChild<CaixaSessionHistoryDialog*>(); }));
    }

    // Sessions that could not be read are no period without sessions: the cash timeline shows the
    // screen's failed face instead of the period's movements, and "Histórico de sessões" its
    // failed face with "Tentar novamente" instead of "Nenhuma sessão encontrada…". With the
    // server answering, both are as before.
    void unreadSessionsShowTheFailedFace_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        QTest::newRow("control: no session in the period") << 200;
    }
    // Failure rows and the control row take the same path, so a failed face is tied to the failed
    // answer and not to an empty list. The screen is checked first, then a dialog of its own.
    void unreadSessionsShowTheFailedFace() {
        QFETCH(int, status);
        if (status == 200)
            m_desk.historyAnswer = "[]";
        else
            m_auth->fx.server.on("GET", "/api/caixa/session/history", [status](const test::RecordedRequest&) {
                return test::failingAnswer(status);
            });
        const auto historyReads = [this] {
            return int(m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size());
        };
        // The steps of showScreen are written out because the wait after them differs:
        // finishAfterTimeOuts is given the fake clock, the count of history reads and the status.
        test::await(m_auth->controller->bootstrap());
        test::await(m_auth->startLogin(false));
        AuthController* auth = m_auth->controller.get();
        CaixaScreenController::Services services;
        services.currentUser = [auth] { return auth->state().user; };
        CaixaRouteParams params;
        params.tab = QStringLiteral("movimentacoes");
        m_screen = std::make_unique<CaixaScreen>(*m_auth->fx.dataSource, params, services);
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [this] { return loaded(); }, historyReads, status));
        const LoadState& figures = m_screen->controller().state().figuresLoad;
        // Only the session history fails here, while movements, summary and status still answer;
        // that one failure has to mark the figures as a whole as failed.
        QCOMPARE(figures.isFailed(), status != 200);
        if (status != 200) {
            QCOMPARE(figures.error, loadFailedMessage(QStringLiteral("o caixa")));
            // The list tells the failure where its empty text would be.
            QCOMPARE(m_screen->movimentacoesList()->emptyLabel()->text(),
                     loadFailedMessage(QStringLiteral("o caixa")));
        }

        const int before = historyReads();
        // Lives on the stack although the screen is its parent. It is destroyed when the test
        // returns, before cleanup destroys the screen, so the parent does not delete it a second
        // time.
        CaixaSessionHistoryDialog dialog(*m_auth->fx.dataSource, QDate(2026, 1, 15), QDate(2026, 1, 15),
                                         m_screen.get());
        dialog.show();
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock,
            [&] {
                const CaixaSessionHistoryState& s = dialog.controller().state();
                // Without the read count, a dialog that has not yet asked the server could pass as
                // finished.
                return historyReads() > before && !s.loading;
            },
            [&] { return historyReads() - before; }, status));
        LoadStateView* view = dialog.loadView();
        if (status == 200) {
            QCOMPARE(view->face(), LoadStateView::Face::empty);
            QCOMPARE(view->emptyText(), QStringLiteral("Nenhuma sessão encontrada no período selecionado."));
            return;
        }
        QCOMPARE(view->face(), LoadStateView::Face::failed);
        QCOMPARE(
            view->failureText(),
            QStringLiteral("Não foi possível consultar o histórico de sessões do caixa. Tente novamente."));
        QVERIFY(view->retryButton()->isVisible());
    }

    // While a load runs the buttons are off and a second load does not start.
    void historyLoadRunsOnce() {
        showScreen();
        CaixaSessionHistoryController controller(*m_auth->fx.dataSource, QDate(2026, 1, 15),
                                                 QDate(2026, 1, 14), {});
        // The range is given with its end, 14 January, before its start, 15 January; the
        // constructor moves the end up to the start.
        QCOMPARE(controller.state().endDate, QDate(2026, 1, 15));
        const int before = m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size();
        // A QCoro task starts running when it is called, so the controller is already loading
        // before anything is awaited. The second call has to return without a request of its own,
        // and the first is then awaited so that it ends while the controller still exists.
        auto first = controller.load();
        QVERIFY(controller.state().loading);
        test::await(controller.load());
        test::await(std::move(first));
        QCOMPARE(m_auth->fx.server.requestsTo("GET", "/api/caixa/session/history").size(), before + 1);
        QCOMPARE(controller.state().rows.size(), 2);
    }

    // "Escanear QR Code" opens the reader page; its code goes to the payment by code.
    void scanOpensTheReaderPage() {
        QStringList handed;
        CaixaScreenController::Services services;
        services.confirmPaymentByCode =
            [&handed](QString code, std::optional<int>) -> QCoro::Task<CaixaPaymentByCodeResult> {
            handed.append(code);
            co_return CaixaPaymentByCodeResult::cancelled;
        };
        showScreen(1366, services);
        m_screen->controller().setTabIndex(CaixaScreenState::kCaixaTab);
        test::click(test::visibleButton(m_screen.get(), QStringLiteral("Escanear QR Code")));
        AppQrScannerPage* page = nullptr;
        QVERIFY(test::waitFor([&] { return (page = test::openDialog<AppQrScannerPage>()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return page->field()->hasFocus(); }));
        test::grabToPng(page, QStringLiteral("caixa_qr_reader_page"));
        // The code's field and the page's buttons are named for a screen reader.
        const QStringList unnamed = test::unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QTest::keyClick(page->field(), Qt::Key_Return);  // empty: nothing happens
        QVERIFY(page->isVisible());
        // The blanks around the code must be gone when it is handed over. Comparing the whole list
        // also shows that the earlier Return on the empty field handed over nothing.
        QTest::keyClicks(page->field(), QStringLiteral("  4000 "));
        QTest::keyClick(page->field(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return handed == QStringList{QStringLiteral("4000")}; }));
    }
};

// Registers the class with the test runner. The moc include after it is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
VK_TEST_CLASS(CaixaMovimentacoesTest)
#include "test_caixa_movimentacoes.moc"
