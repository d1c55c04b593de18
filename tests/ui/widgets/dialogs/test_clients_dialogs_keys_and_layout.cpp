#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/features/clients/widgets/pagamento_picker_dialog.h"
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/features/clients/clients_screen_fixture.h"
#include "ui/features/pesagem/pesagem_veicular_fixture.h"
#include "ui/support/recording_navigator.h"
#include "utils/preference_store.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace vk;

namespace test_clients_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// The visible dialog with that object name, once it shows.
QDialog* shownNamed(const QString& name) {
    QDialog* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    });
    return found;
}

// Ana's current account as the statement reads it: an advance still open, and a payment made at
// the cash desk that may be reversed.
const QByteArray kAnaAccount =
    R"({"cliente_id":17,"nome":"Ana Souza","saldo_conta_corrente":-150,"movimentos":[)"
    R"({"id":14,"tipo_movimento":"PAGAMENTO_CLIENTE","valor":50,"data_movimento":"2025-03-10T10:00:00",)"
    R"("saldo_apos":-150,"pode_estornar":true,"origem":"CAIXA"},)"
    R"({"id":11,"tipo_movimento":"ADIANTAMENTO","valor":-200,"data_movimento":"2025-02-10T10:00:00",)"
    R"("saldo_apos":-200,"observacao":"Vale do frete"}]})";

// The notices' desk: the bell of a screen's title bar over the fake server, for a user who may see
// it, with a reminder of an employee's payment, purchases and payees waiting to be sent and a
// draft restored at start.
struct NoticesDesk {
    test::DataSourceFixture fx;
    test::RecordingNavigator navigator;
    InAppNotificationCenter notices;
    std::unique_ptr<NotificationBellController> bell;

    NoticesDesk() {
        fx.signIn();
        PermissionService::setFromLogin(false, {QStringLiteral("sistema.icone_notificacoes")}, true,
                                        QStringLiteral("gerente"));
        fx.server.onJson("GET", "/api/employees/reminders", 200,
                         R"({"count":1,"reminders":[{"nome":"José da Conceição Ávila","codigo":7,)"
                         R"("nextPaymentDate":"2026-01-20","nextPaymentAmount":"1.850,00"}]})");
        InAppNotificationItem draft;
        draft.id = QStringLiteral("rascunho-1");
        draft.title = QStringLiteral("Rascunho recuperado");
        draft.body = QStringLiteral("A compra de Ferro Velho São João foi restaurada.");
        draft.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 30));
        notices.push(draft);
        NotificationBellController::Sources sources;
        SalesLocalDataSource* ds = fx.dataSource.get();
        sources.fetchReminders = [ds] { return ds->fetchEmployeeReminders(); };
        sources.countPendingSync = []() -> QCoro::Task<int> { co_return 2; };
        sources.countPendingPagamentoSync = []() -> QCoro::Task<int> { co_return 1; };
        sources.offlineSender = ds;
        bell = std::make_unique<NotificationBellController>(notices, std::move(sources));
    }
    ~NoticesDesk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        PermissionService::resetForTests();
    }
};

using NoticesOpener = std::function<Opened(NoticesDesk&, QWidget*)>;

// The notices' panel and the weighbridge's enlarged camera, each opened over the host window as
// its screen opens it.
const QList<QPair<QString, NoticesOpener>>& noticeDialogs() {
    static const QList<QPair<QString, NoticesOpener>> all = {
        {QStringLiteral("Notificações"),
         [](NoticesDesk& desk, QWidget* host) {
             auto* bell = new NotificationBell(*desk.bell, desk.navigator, host);
             bell->move(host->width() - 60, 8);
             bell->show();
             desk.bell->start();
             (void)test::waitFor([bell] { return bell->button()->isVisible(); });
             test::click(bell->button());
             Opened o;
             o.dialog = shownNamed(QStringLiteral("notificationsPanel"));
             // Its "Fechar" only closes it, as Escape does.
             o.primary = buttonTitled(o.dialog, QStringLiteral("Fechar"));
             o.wayOut = o.primary;
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Câmera ampliada"),
         [](NoticesDesk& desk, QWidget* host) {
             static test::PesagemVeicularFixture pv;
             test::PesagemVeicularFixture::storeRecorder();
             desk.fx.server.on("GET", "/api/pesagem/tickets/aberto", [](const test::RecordedRequest&) {
                 return test::FakeResponse::json(
                     200, R"({"ticket":{"id":15,"codigo_ticket":"PV-0015","status":"PRIMEIRA_PESAGEM",)"
                          R"("placa_veiculo":"ABC1D23"}})");
             });
             auto* screen = new PesagemVeicularScreen(pv.services(*desk.fx.dataSource), host);
             screen->resize(host->size());
             screen->show();
             (void)test::waitFor([screen] { return screen->chavesCameras().size() == 4; });
             // A click on a thumbnail opens it large.
             if (QFrame* frame = screen->cameraFrame(1))
                 QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = screen->cameraAmpliada()) && o.dialog->isVisible(); });
             if (o.dialog && o.dialog->objectName() != QLatin1String("pesagemCameraAmpliada"))
                 return Opened{};
             // Its one button closes it, as Escape does.
             o.wayOut = o.dialog ? o.dialog->findChild<QToolButton*>(QStringLiteral("pesagemCameraFechar"))
                                 : nullptr;
             o.escapeRejects = true;
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_clients_dialogs_keys_and_layout_detail

// The dialogs the clients list opens from a row's menu beyond its forms: the client's record, the
// question before an advance to a client in debt, the payee's assignment, and over the record's
// statement the reversal, the abatement and the statement's PDF. Each opened over a window of a
// 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no control cut or
// under another, no label cut, every control named, every Tab stop shows its ring in reading
// order, Enter presses its primary action and Escape answers it as its way out.
class ClientsRowDialogsKeysAndLayoutTest : public test::ClientsScreenFixture {
    Q_OBJECT

    using Opener = std::function<test::Opened(ClientsRowDialogsKeysAndLayoutTest&, QWidget*)>;

    // The list on a window of the host's size.
    ClientsScreen& openOver(QWidget* host) { return open(host->width(), host->height()); }

    // Ana's statement as "Extrato financeiro" opens it on her record, once it is read.
    ClientAccountStatementScreen* statementOver(QWidget* host) {
        openOver(host);
        choose(QStringLiteral("Ana Souza"), QStringLiteral("Extrato financeiro"));
        QDialog* record = detailDialog();
        ClientAccountStatementScreen* statement =
            record ? record->findChild<ClientAccountStatementScreen*>() : nullptr;
        if (!statement) return nullptr;
        (void)test::waitFor([statement] {
            const ClientAccountStatementController& c = statement->controller();
            return !c.state().loading && c.pendingLoads() == 0 && !statement->rowWidgets().isEmpty();
        });
        return statement;
    }

    // The actions button of Ana's movement `id`; on a narrow statement its card is opened first,
    // as a press on it does.
    static QToolButton* actionsOf(ClientAccountStatementScreen* statement, qint64 id) {
        const auto find = [statement, id]() -> QToolButton* {
            for (QToolButton* b : statement->findChildren<QToolButton*>(QStringLiteral("creditActions")))
                if (b->property("entryId").toLongLong() == id) return b;
            return nullptr;
        };
        if (QToolButton* b = find()) return b;
        const qsizetype cards = statement->findChildren<QWidget*>(QStringLiteral("entryCard")).size();
        for (qsizetype i = 0; i < cards; ++i) {
            const QList<QWidget*> shown = statement->findChildren<QWidget*>(QStringLiteral("entryCard"));
            if (i >= shown.size()) break;
            QTest::mouseClick(shown.at(i), Qt::LeftButton, {}, QPoint(12, 12));
            const auto& state = statement->controller().state();
            (void)test::waitFor([&] { return state.expandedEntryId.has_value(); });
            if (state.expandedEntryId != id) continue;
            QToolButton* found = nullptr;
            (void)test::waitFor([&] { return (found = find()); });
            return found;
        }
        return nullptr;
    }

    // The entry `label` of the actions of Ana's movement `id`, as its menu starts it.
    bool creditAction(ClientAccountStatementScreen* statement, qint64 id, const QString& label) {
        if (!statement) return false;
        if (QToolButton* b = actionsOf(statement, id); b && b->menu())
            for (QAction* a : b->menu()->actions())
                if (a->text() == label && a->isEnabled()) {
                    a->trigger();
                    return true;
                }
        return false;
    }

    static const QList<QPair<QString, Opener>>& dialogs() {
        namespace d = test_clients_dialogs_keys_and_layout_detail;
        static const QList<QPair<QString, Opener>> all = {
            {QStringLiteral("Ficha do cliente"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Visualizar"));
                 test::Opened o;
                 o.dialog = d::shownNamed(QStringLiteral("clientDetailDialog"));
                 // Its close button only closes it, as Escape does.
                 o.wayOut = o.dialog ? o.dialog->findChild<QToolButton*>(QStringLiteral("clientDetailClose"))
                                     : nullptr;
                 o.escapeRejects = true;
                 return o;
             }},
            {QStringLiteral("Empréstimo com dívida em aberto"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Novo lançamento"));
                 ClientAccountEntryDialog* entry = nullptr;
                 (void)test::waitFor([&] { return (entry = test::openDialog<ClientAccountEntryDialog>()); });
                 if (!entry) return test::Opened{};
                 // An advance to a client who still owes.
                 auto* value = entry->findChild<QLineEdit*>(QStringLiteral("clientAccountEntryValue"));
                 QTest::keyClicks(value, QStringLiteral("300"));
                 auto* term = entry->findChild<QLineEdit*>(QStringLiteral("clientAccountEntryTerm"));
                 if (term && term->text().isEmpty()) QTest::keyClicks(term, QStringLiteral("30"));
                 test::click(entry->findChild<QPushButton*>(QStringLiteral("clientAccountEntrySave")));
                 // Lending more to a debtor is a danger question: Enter takes no action there.
                 test::Opened o = test::waitForDialog(QStringLiteral("Empréstimo com dívida em aberto"),
                                                      QString(), QStringLiteral("Cancelar"));
                 o.enterTakesNothing = true;
                 return o;
             }},
            {QStringLiteral("Atribuir pagamento"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.openOver(host);
                 t.choose(QStringLiteral("Ana Souza"), QStringLiteral("Atribuir pagamento"));
                 test::Opened o = test::waitForDialog(QStringLiteral("Atribuir pagamento para Ana Souza"),
                                                      QString(), QString(), true);
                 auto* picker = qobject_cast<PagamentoPickerDialog*>(o.dialog.data());
                 if (!picker) return test::Opened{};
                 // Its list as read: a row picks the payee, no button is the default.
                 (void)test::waitFor([picker] { return picker->optionsView()->model()->rowCount() == 2; });
                 o.wayOut = picker->cancelButton();
                 return o;
             }},
            {QStringLiteral("Estornar lançamento"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.creditAction(t.statementOver(host), 14, QStringLiteral("Estornar"));
                 QDialog* dialog = d::shownNamed(QStringLiteral("estornoDialog"));
                 test::Opened o;
                 o.dialog = dialog;
                 o.wayOut = test::buttonTitled(dialog, QStringLiteral("Cancelar"));
                 // Its "Cancelar" only rejects it, as Escape does; a reversal changes the
                 // client's balance and no code guards it: Enter takes no action there.
                 o.escapeRejects = true;
                 o.enterTakesNothing = true;
                 return o;
             }},
            {QStringLiteral("Abater operação de crédito"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 t.creditAction(t.statementOver(host), 11, QStringLiteral("Abater valor"));
                 QDialog* dialog = d::shownNamed(QStringLiteral("abateDialog"));
                 test::Opened o;
                 o.dialog = dialog;
                 o.primary = test::buttonTitled(dialog, QStringLiteral("Registrar abatimento"));
                 o.wayOut = test::buttonTitled(dialog, QStringLiteral("Cancelar"));
                 o.escapeRejects = true;
                 return o;
             }},
            {QStringLiteral("Extrato - Ana Souza"),
             [](ClientsRowDialogsKeysAndLayoutTest& t, QWidget* host) {
                 ClientAccountStatementScreen* statement = t.statementOver(host);
                 if (!statement) return test::Opened{};
                 test::click(statement->pdfButton());
                 test::Opened o;
                 PdfPreviewScreen* preview = nullptr;
                 (void)test::waitFor([&] {
                     for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* p = qobject_cast<PdfPreviewScreen*>(w);
                             p && p->isVisible() && p->windowTitle() == QLatin1String("Extrato - Ana Souza"))
                             preview = p;
                     return preview != nullptr;
                 });
                 if (!preview) return o;
                 (void)test::waitFor([preview] { return preview->view()->isReady(); });
                 o.dialog = preview;
                 // Its way out only closes it, as Escape does.
                 o.wayOut = preview->closeButton();
                 o.escapeRejects = true;
                 return o;
             }},
        };
        return all;
    }

  private Q_SLOTS:
    void init() {
        ClientsScreenFixture::init();
        server().onJson("GET", "/api/clients/17/account-current", 200,
                        test_clients_dialogs_keys_and_layout_detail::kAnaAccount);
    }
    void cleanup() {
        test::closeVisibleDialogs();
        ClientsScreenFixture::cleanup();
    }

    void everyDialogPassesTheChecks_data() { test::addScaledRows(test::rowNames(dialogs())); }
    void everyDialogPassesTheChecks() {
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*this, host); }, look, scale,
            test_clients_dialogs_keys_and_layout_detail::knownFaults(name));
    }
};

// The notices' panel the bell of a title bar opens and the weighbridge's camera opened large,
// checked as above.
class NoticesDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_clients_dialogs_keys_and_layout_detail::NoticesDesk> m_desk;

  private Q_SLOTS:
    void init() {
        PreferenceStore::resetForTests();
        m_desk = std::make_unique<test_clients_dialogs_keys_and_layout_detail::NoticesDesk>();
    }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_clients_dialogs_keys_and_layout_detail::noticeDialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_clients_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::noticeDialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(ClientsRowDialogsKeysAndLayoutTest, 2)
VK_TEST_CLASS(NoticesDialogsKeysAndLayoutTest)
#include "test_clients_dialogs_keys_and_layout.moc"
