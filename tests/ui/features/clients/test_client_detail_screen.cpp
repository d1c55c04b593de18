/*
 * Exercises the client detail screen, its tabs and its profile tab with the behaviour card against
 * a fake API server. serve() installs handlers that read the m_ fields when a request arrives, so
 * a test shapes the answers by changing those fields before open(), or between a failed load and
 * its retry. open() builds the screen with the rights and extensions then in force, and loaded()
 * waits until the profile tab's controller is idle. init() restores the default answers and rights
 * before each test, and cleanup() destroys the screen ahead of the fixture it reads from.
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/controller/client_profile_controller.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

#include <qcoro/qcorotimer.h>

using namespace vk;

namespace client_detail_screen_test_detail {

// Handling one event can post others, such as a layout after a style change, so the queue is run
// several times. The count is fixed and nothing is awaited, which is why tests turn to loaded()
// for network results.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QStringList tabTexts(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
    return out;
}

// The screen's user callback always returns this account, so differences between tests come from
// grant() and m_extensions, not from who is signed in.
UserAccount user() {
    UserAccount u;
    u.usuarioLogin = QStringLiteral("caixa");
    u.privilegio = QStringLiteral("usuario");
    return u;
}

}  // namespace client_detail_screen_test_detail

class ClientDetailScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<ClientDetailScreen> m_screen;
    // open() hands this to the screen's constructor, so a test has to fill it in beforehand. With
    // both hooks empty the screen has no score tab.
    ClientDetailScreen::Extensions m_extensions;
    QJsonObject m_detail;
    QJsonObject m_ownBehaviour;
    QJsonObject m_payeeBehaviour;
    // Separate statuses for the record, the client's own behaviour, the linked payee's behaviour
    // and the two series routes. A test can break one step of the load and leave the others
    // answering.
    int m_detailStatus = 200;
    int m_ownStatus = 200;
    int m_payeeStatus = 200;
    int m_seriesStatus = 200;

    test::FakeApiServer& server() { return m_fx->server; }

    void serve() {
        // The wildcard also catches the statement's account-current path, so that is checked
        // first. It gets a 200 whatever m_detailStatus says, which lets the record fail without
        // disturbing the statement tab.
        server().on("GET", "/api/clients/*", [this](const test::RecordedRequest& r) {
            if (r.path.contains(QStringLiteral("account-current")))
                return test::FakeResponse::json(
                    200, R"({"cliente_id":7,"nome":"Ana Souza","saldo_conta_corrente":0,"movimentos":[]})");
            if (m_detailStatus != 200)
                return test::FakeResponse::json(m_detailStatus, R"({"message":"erro"})");
            return test::FakeResponse::json(200, QJsonDocument(m_detail).toJson());
        });
        // The search the data source falls back on when the register cannot be read.
        server().on("GET", "/api/clients", [this](const test::RecordedRequest&) {
            // The search has to fail along with the record: an empty list would be a successful
            // answer, while failedLoadRetries needs the whole read to fail.
            if (m_detailStatus != 200) return test::FakeResponse::json(500, R"({"message":"fora do ar"})");
            return test::FakeResponse::json(200, "[]");
        });
        server().on("GET", "/api/fornecedores/comportamento/cliente/7", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_ownStatus, QJsonDocument(m_ownBehaviour).toJson());
        });
        server().on(
            "GET", "/api/fornecedores/comportamento/pagamento/3", [this](const test::RecordedRequest&) {
                return test::FakeResponse::json(m_payeeStatus, QJsonDocument(m_payeeBehaviour).toJson());
            });
        for (const char* path : {"/api/fornecedores/comportamento/cliente/7/evolucao",
                                 "/api/fornecedores/comportamento/pagamento/3/evolucao"})
            server().on("GET", QString::fromLatin1(path), [this](const test::RecordedRequest&) {
                // The series holds two months and a bare 3, which is not an object.
                // profileRowsPhotoAndPayeeHealth expects two entries, so the stray element must be
                // dropped without losing the others.
                return test::FakeResponse::json(
                    m_seriesStatus,
                    R"({"serie":[{"mes":"2026-01","kg":10},{"mes":"2026-02","kg":5},3],"tendenciaReducao":true})");
            });
    }

    // The summary the screen is opened with, separate from m_detail, which is what the server
    // returns for the record. The header takes its name from here, so a later change to m_detail
    // does not alter it.
    static ContactSummary ana() {
        ContactSummary c;
        c.id = QStringLiteral("7");
        c.nome = QStringLiteral("Ana Souza");
        c.codigo = QStringLiteral("C-9");
        return c;
    }

    // Waits for the window and runs the event queue, but returns without waiting for the record.
    // Rights, extensions and the answers meant for the first load must therefore be set before the
    // call, and loaded() must follow it before a test reads the rows.
    ClientDetailScreen& open(ClientDetailMainTab tab = ClientDetailMainTab::profile,
                             ClientDetailScreen::Reload reload = {}, ClientDetailScreen::EditClient edit = {},
                             int width = 1334, ContactSummary client = ana()) {
        m_screen = std::make_unique<ClientDetailScreen>(
            client, tab, *m_fx->dataSource,
            [] { return std::optional<UserAccount>(client_detail_screen_test_detail::user()); },
            std::move(reload), std::move(edit), m_extensions);
        m_screen->resize(width, 736);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        client_detail_screen_test_detail::settle();
        return *m_screen;
    }

    // Looks the tab up by type among the screen's descendants, so it is found even while another
    // tab is in front. It is null before open().
    ClientProfileTab* profile() const {
        return m_screen ? m_screen->findChild<ClientProfileTab*>() : nullptr;
    }

    // Both loading flags and the task count must be clear, because the record and the behaviour
    // load as separate steps. A failed load also ends idle, so true does not mean that data
    // arrived.
    bool loaded() {
        return test::waitFor([this] {
            ClientProfileTab* p = profile();
            return p && !p->controller().state().loading && !p->controller().state().behaviourLoading &&
                   p->controller().pendingTasks() == 0;
        });
    }

    static void grant(const QStringList& rights) {
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("usuario"));
    }

  private Q_SLOTS:
    void init() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        grant({"clientes.editar", "clientes.extrato"});
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Qt Test runs the slots on one object, so values changed by the previous test are still
        // in these fields and have to be put back.
        m_detailStatus = m_ownStatus = m_payeeStatus = m_seriesStatus = 200;
        // Some values feed the checks on the record rows: the padded phone must come out as
        // 19999990000, the empty genero must give no row, and id and nome give none either.
        // pagamento_id 3 links the client to the payee routes.
        m_detail = QJsonObject{{"id", 7},
                               {"nome", "Ana Souza"},
                               {"codigo", "C-9"},
                               {"cpf_cnpj", "123.456.789-09"},
                               {"telefone", " 19999990000 "},
                               {"genero", ""},
                               {"cliente_desde", "2024-05-01"},
                               {"apelido", "Aninha"},
                               {"tabela_precos", "Ouro"},
                               {"pagamento_id", "3"},
                               {"tipo", "cliente"}};
        // The client's own behaviour has no history by default, so the payee's, with 12 purchases,
        // is the one shown. behaviourChoice() replaces only the first of the two.
        m_ownBehaviour = QJsonObject{{"status", "sem_historico"}};
        m_payeeBehaviour = QJsonObject{{"status", "normal"}, {"qtdComprasAnalisadas", 12}};
        serve();
        m_extensions = {};
    }
    // The controller may still be reading through m_fx's data source, so its load is allowed to
    // end and the screen is destroyed before the fixture. Deferred deletions are sent in between
    // so that no widget outlives the data source.
    void cleanup() {
        if (m_screen) (void)loaded();
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.reset();
        PermissionService::clear();
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // The index counts only the tabs on offer, in the order score, statement, profile, history.
    // History is 3 with four tabs but 1 when only profile and history remain.
    void initialTab_data() {
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("score");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("index");
        const int score = static_cast<int>(ClientDetailMainTab::score);
        const int statement = static_cast<int>(ClientDetailMainTab::statement);
        const int profile = static_cast<int>(ClientDetailMainTab::profile);
        const int history = static_cast<int>(ClientDetailMainTab::history);
        QTest::newRow("all, score") << true << true << score << 0;
        QTest::newRow("all, history") << true << true << history << 3;
        // A score tab that is not on offer gives way to the statement, or to the profile when the
        // statement is missing too. Both land on index 0, because the replacement is then the
        // first tab.
        QTest::newRow("no score, score asks the statement") << true << false << score << 0;
        QTest::newRow("no score, profile") << true << false << profile << 1;
        QTest::newRow("neither, score asks the profile") << false << false << score << 0;
        QTest::newRow("neither, statement asks the profile") << false << false << statement << 0;
        QTest::newRow("neither, history") << false << false << history << 1;
        // The tabs here are score, profile and history. A refused statement goes on to the profile
        // at 1, not back to the score at 0.
        QTest::newRow("score only, statement asks the profile") << false << true << statement << 1;
    }
    void initialTab() {
        QFETCH(bool, account);
        QFETCH(bool, score);
        QFETCH(int, requested);
        QFETCH(int, index);
        QCOMPARE(resolveInitialTabIndex(account, score, static_cast<ClientDetailMainTab>(requested)), index);
    }

    // scoreHook is independent of the rights: with the hooks unset there is no score tab even when
    // it is requested, and the first tab on offer is opened instead.
    void tabsFollowTheRights_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("scoreHook");
        QTest::addColumn<int>("requested");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("current");
        const int score = static_cast<int>(ClientDetailMainTab::score);
        const int statement = static_cast<int>(ClientDetailMainTab::statement);
        QTest::newRow("statement right, score asked")
            << QStringList{"clientes.extrato"} << false << score
            << QStringList{"Extrato", "Cadastro", "Historico"} << "Extrato";
        QTest::newRow("no rights, score asked")
            << QStringList{} << false << score << QStringList{"Cadastro", "Historico"} << "Cadastro";
        QTest::newRow("no rights, statement asked")
            << QStringList{} << false << statement << QStringList{"Cadastro", "Historico"} << "Cadastro";
        QTest::newRow("score wired in")
            << QStringList{"clientes.extrato"} << true << score
            << QStringList{"Confiança", "Extrato", "Cadastro", "Historico"} << "Confiança";
    }
    void tabsFollowTheRights() {
        namespace d = client_detail_screen_test_detail;
        QFETCH(QStringList, rights);
        QFETCH(bool, scoreHook);
        QFETCH(int, requested);
        QFETCH(QStringList, tabs);
        QFETCH(QString, current);
        // Replaces the rights granted by init(). It has to come before open(), since the tabs are
        // compared as soon as the screen is built.
        grant(rights);
        if (scoreHook) {
            m_extensions.canViewScore = [](const std::optional<UserAccount>& u) { return u.has_value(); };
            // The factory only has to return a widget, so a plain label is enough to check where
            // the tab lands and that it is selected.
            m_extensions.scoreTab = [](const ContactSummary& c, QWidget* parent) {
                return new QLabel(c.nome, parent);
            };
        }
        ClientDetailScreen& screen = open(static_cast<ClientDetailMainTab>(requested));
        QCOMPARE(d::tabTexts(screen.tabs()), tabs);
        QCOMPARE(screen.tabs()->tabText(screen.tabs()->currentIndex()), current);
        QCOMPARE(screen.nameLabel()->text(), QStringLiteral("Ana Souza"));
        QCOMPARE(screen.codeLabel()->text(), QStringLiteral("Código: C-9"));
        QVERIFY(screen.codeLabel()->isVisible());
        QCOMPARE(screen.closeButton()->toolTip(), QStringLiteral("Fechar"));
    }

    void profileRowsPhotoAndPayeeHealth() {
        namespace d = client_detail_screen_test_detail;
        // A real file is written under the fixture's home directory and its path put into the
        // record before open(). shareAndMissingPhotosShowNothing_data lists the kinds of path that
        // lead to no photo.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        const QString photo = m_fx->home.file(QStringLiteral("ana.png"));
        QVERIFY(image.save(photo));
        m_detail.insert("imagem", photo);
        ClientDetailScreen& screen = open(ClientDetailMainTab::profile, {}, {}, 1334);
        QVERIFY(loaded());
        ClientProfileTab* tab = profile();
        QCOMPARE(screen.tabs()->currentWidget(), tab);
        // Blank values left out, shown as stored, the payee id kept while no payee name is stored.
        QCOMPARE(tab->recordTexts(),
                 (QStringList{"Código: C-9", "Documento: 123.456.789-09", "Telefone: 19999990000",
                              "Cliente desde: 2024-05-01", "Apelido: Aninha", "Tabela de preços: Ouro",
                              "ID pagamento: 3", "Tipo: cliente"}));
        QVERIFY(tab->photo()->isVisible());
        QVERIFY(!tab->editButton()->isVisible());  // no edit callback
        // The client's own behaviour says nothing: the linked payee's is shown, with its series.
        const auto& s = tab->controller().state();
        QVERIFY(s.behaviour);
        QCOMPARE(s.behaviour->text("status"), QStringLiteral("normal"));
        QCOMPARE(s.behaviourSeries.size(), 2);
        QVERIFY(s.reducingTrend);
        // The request log confirms that the series was read for the payee, whose behaviour was
        // chosen, and not for the client as well.
        QVERIFY(
            !server().requestsTo("GET", "/api/fornecedores/comportamento/pagamento/3/evolucao").isEmpty());
        QVERIFY(server().requestsTo("GET", "/api/fornecedores/comportamento/cliente/7/evolucao").isEmpty());
        auto* title = tab->findChild<QLabel*>(QStringLiteral("clientHealthTitle"));
        QCOMPARE(title->text(), QStringLiteral("Saúde do cliente · Normal"));
        auto* content = tab->findChild<QWidget*>(QStringLiteral("clientHealthContent"));
        // The card starts collapsed and its header opens it. That happens before the grabs, so the
        // images include the content.
        QVERIFY(!content->isVisible());
        QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("clientHealthHeader")), Qt::LeftButton);
        QVERIFY(content->isVisible());
        vk::test::grabToPng(&screen, QStringLiteral("client_detail_profile"));
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        d::settle();
        vk::test::grabToPng(&screen, QStringLiteral("client_detail_profile_dark"));
    }

    // The payee's behaviour takes over when the client's own has no history or a numeric purchase
    // count of 0 or 0.5. A missing count, or "0" given as text, keeps the client's own, and
    // without a linked payee there is nothing to switch to.
    void behaviourChoice_data() {
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("payee");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        // The end of the title is made from the status: sem_historico reads "Sem historico" and
        // risco reads "Em risco", while an empty status leaves the title without the separator.
        QTest::newRow("no history, no payee") << R"({"status":"sem_historico"})" << false << "sem_historico"
                                              << "Saúde do cliente · Sem historico";
        QTest::newRow("count 0 switches")
            << R"({"status":"risco","qtdComprasAnalisadas":0})" << true << "normal"
            << "Saúde do cliente · Normal";
        QTest::newRow("count 0.5 switches")
            << R"({"status":"risco","qtdComprasAnalisadas":0.5})" << true << "normal"
            << "Saúde do cliente · Normal";
        QTest::newRow("count missing keeps") << R"({"status":"risco"})" << true << "risco"
                                             << "Saúde do cliente · Em risco";
        QTest::newRow("count as text keeps")
            << R"({"status":"atencao","qtdComprasAnalisadas":"0"})" << true << "atencao"
            << "Saúde do cliente · Atencao";
        QTest::newRow("blank status") << R"({"status":"","qtdComprasAnalisadas":4})" << true << ""
                                      << "Saúde do cliente";
    }
    void behaviourChoice() {
        QFETCH(QString, own);
        QFETCH(bool, payee);
        QFETCH(QString, status);
        QFETCH(QString, title);
        m_ownBehaviour = QJsonDocument::fromJson(own.toUtf8()).object();
        // The link to the payee is the record's pagamento_id, so removing it is enough to leave
        // the client without one.
        if (!payee) m_detail.remove("pagamento_id");
        open();
        QVERIFY(loaded());
        const auto& s = profile()->controller().state();
        QVERIFY(s.behaviour);
        QCOMPARE(s.behaviour->text("status"), status);
        QCOMPARE(profile()->findChild<QLabel*>(QStringLiteral("clientHealthTitle"))->text(), title);
    }

    // Network shares in either slash style, an absent file, a relative name and a web address must
    // all leave photoPath unset.
    void shareAndMissingPhotosShowNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("share") << "//servidor/fotos/ana.jpg";
        QTest::newRow("windows share") << "\\\\servidor\\fotos\\ana.jpg";
        QTest::newRow("missing") << "/nao/existe/ana.jpg";
        QTest::newRow("relative") << "ana.jpg";
        QTest::newRow("address") << "http://servidor/ana.jpg";
    }
    void shareAndMissingPhotosShowNothing() {
        QFETCH(QString, path);
        m_detail.insert("imagem", path);
        open();
        QVERIFY(loaded());
        QVERIFY(!profile()->controller().state().photoPath);
        QVERIFY(!profile()->photo()->isVisible());
        // A photo that cannot be used counts as absent, not as a failure: the record still loads
        // and no error is set.
        QVERIFY(!profile()->controller().state().loadError);
    }

    void payeeNameHidesThePayeeId() {
        // pagamento_id is still 3 in m_detail, so the absent id row shows that the stored name
        // suppresses it.
        m_detail.insert("pagamento_nome", "Pagador Cinco");
        // The helper is static and needs no screen. A record without fields must give no rows at
        // all, not blank ones.
        QCOMPARE(ClientProfileController::recordRows(OrderedMap<QString>{}).size(), 0);
        open();
        QVERIFY(loaded());
        const QStringList rows = profile()->recordTexts();
        QVERIFY(rows.contains(QStringLiteral("Cadastro de pagamento: Pagador Cinco")));
        QVERIFY(!rows.join('|').contains(QStringLiteral("ID pagamento")));
    }

    void emptyRegisterSaysSo() {
        // id and nome alone give no rows. pagamento_id is gone too, so when the client's own
        // behaviour answers 404 there is no payee to turn to.
        m_detail = QJsonObject{{"id", 7}, {"nome", "Ana Souza"}};
        m_ownStatus = 404;
        open();
        QVERIFY(loaded());
        QVERIFY(profile()->findChild<QLabel*>(QStringLiteral("clientRecordEmpty")));
        QCOMPARE(profile()->findChild<QLabel*>(QStringLiteral("clientRecordEmpty"))->text(),
                 QStringLiteral("Nenhuma informação detalhada disponível."));
    }

    void failedLoadRetries() {
        m_detailStatus = 500;
        open();
        QVERIFY(loaded());
        ClientProfileTab* tab = profile();
        QCOMPARE(tab->body()->face(), LoadStateView::Face::failed);
        QCOMPARE(tab->body()->failureText(), QStringLiteral("Falha ao carregar cadastro."));
        QVERIFY(!tab->body()->showsContent());
        m_detailStatus = 200;
        QTest::mouseClick(tab->body()->retryButton(), Qt::LeftButton);
        // The wait is on the face because loaded() is already true after the failed load and could
        // return before the retry starts. The loaded() that follows covers the behaviour, which
        // loads separately.
        QVERIFY(test::waitFor([&] { return tab->body()->face() == LoadStateView::Face::content; }));
        QVERIFY(loaded());
        QVERIFY(tab->recordTexts().contains(QStringLiteral("Apelido: Aninha")));
    }

    void failedBehaviourKeepsTheRecord() {
        m_ownStatus = 500;
        m_payeeStatus = 500;
        open();
        QVERIFY(loaded());
        ClientProfileTab* tab = profile();
        const auto& s = tab->controller().state();
        QCOMPARE(s.behaviourError,
                 std::optional<QString>("Nao foi possivel carregar a saude do fornecedor."));
        QVERIFY(!s.behaviour);
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("clientHealthSubtitle"))->text(),
                 QStringLiteral("Nao foi possivel carregar a saude do fornecedor."));
        QVERIFY(tab->recordTexts().size() > 3);
        // Only the payee's route recovers, and the client's own keeps answering 500. The retry
        // therefore has to get past that failure and still take the payee's behaviour.
        m_payeeStatus = 200;
        auto* header = tab->findChild<QPushButton*>(QStringLiteral("clientHealthHeader"));
        // The retry button is in the collapsed part of the card, so the header is pressed first to
        // make it visible.
        QTest::mouseClick(header, Qt::LeftButton);
        auto* retry = tab->findChild<QPushButton*>(QStringLiteral("clientHealthRetry"));
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return tab->controller().state().behaviour.has_value(); }));
        QVERIFY(loaded());
    }

    // The series is an extra to the behaviour: when its route answers 500 the behaviour stays, the
    // series is empty, the trend flag is false and no behaviour error is raised.
    void failedSeriesOnlyEmptiesIt() {
        m_seriesStatus = 500;
        open();
        QVERIFY(loaded());
        const auto& s = profile()->controller().state();
        QVERIFY(s.behaviour);
        QVERIFY(s.behaviourSeries.isEmpty());
        QVERIFY(!s.reducingTrend);
        QVERIFY(!s.behaviourError);
    }

    void editRunsTheFormThenReloads() {
        bool release = false;
        int edits = 0;
        int reloads = 0;
        QWidget* host = nullptr;
        QString edited;
        // Stays suspended until release is set, checking every 5 ms, so the test can inspect the
        // button while an edit is in progress. The counter, the context widget and the name are
        // stored before the first suspension, so they can be read as soon as edits is 1.
        ClientDetailScreen::EditClient edit = [&](QWidget* context, ContactSummary c) -> QCoro::Task<void> {
            ++edits;
            host = context;
            edited = c.nome;
            while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        ClientDetailScreen::Reload reload = [&]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        };
        ClientDetailScreen& screen = open(ClientDetailMainTab::profile, reload, edit);
        QVERIFY(loaded());
        ClientProfileTab* tab = profile();
        QVERIFY(tab->editButton()->isVisible());
        // Taken once the first load is idle, so reads + 1 at the end means that the edit caused
        // exactly one new read of the record.
        const int reads = server().requestsTo("GET", "/api/clients/7").size();
        QTest::mouseClick(tab->editButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return edits == 1; }));
        QCOMPARE(tab->editButton()->text(), QStringLiteral("Abrindo..."));
        QVERIFY(!tab->editButton()->isEnabled());
        // A second press while it runs does nothing.
        QTest::mouseClick(tab->editButton(), Qt::LeftButton);
        QCOMPARE(host, static_cast<QWidget*>(tab));
        QCOMPARE(edited, QStringLiteral("Ana Souza"));
        // The record changes while the form is still open, so the new nickname can reach the rows
        // only through the read made after the form ends.
        m_detail.insert("apelido", "Ana S.");
        m_detail.insert("nome", "Ana Souza Lima");
        release = true;
        QVERIFY(test::waitFor([&] { return reloads == 1; }));
        QVERIFY(loaded());
        QCOMPARE(edits, 1);
        QCOMPARE(server().requestsTo("GET", "/api/clients/7").size(), reads + 1);
        QVERIFY(tab->recordTexts().contains(QStringLiteral("Apelido: Ana S.")));
        QCOMPARE(tab->editButton()->text(), QStringLiteral("Editar cadastro"));
        // The header keeps the record the dialog was opened with.
        QCOMPARE(screen.nameLabel()->text(), QStringLiteral("Ana Souza"));
    }

    // Two guards are checked. The button stays hidden although an edit callback is supplied, and
    // calling editarCadastro() directly is refused with a message and without running the
    // callback.
    void editWithoutTheRight() {
        grant({"clientes.extrato"});
        int edits = 0;
        ClientDetailScreen::EditClient edit = [&](QWidget*, ContactSummary) -> QCoro::Task<void> {
            ++edits;
            co_return;
        };
        open(ClientDetailMainTab::profile, {}, edit);
        QVERIFY(loaded());
        ClientProfileTab* tab = profile();
        QVERIFY(!tab->editButton()->isVisible());
        QString said;
        connect(&tab->controller(), &ClientProfileController::message, this,
                [&](const QString& t) { said = t; });
        // Runs the coroutine to its end, so the message has already been delivered to the lambda
        // when `said` is compared.
        test::await(tab->controller().editarCadastro());
        QCOMPARE(said, QStringLiteral("Sem permissão para editar clientes."));
        QCOMPARE(edits, 0);
    }

    // A long name takes at most two lines of the header, broken where the label breaks them,
    // and ends with an ellipsis rather than losing a line under the header's edge.
    void aLongNameReadsInTwoLines_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        const QString longName = QStringLiteral(
            "Cooperativa de Catadores de Materiais Recicláveis do Vale do Paraíba e Região Metropolitana "
            "de São José dos Campos Ltda");
        QTest::newRow("wide, short") << 1334 << QStringLiteral("Ana Souza") << false;
        QTest::newRow("wide, long") << 1334 << longName << false;
        QTest::newRow("narrow, long") << 640 << longName << true;
    }
    void aLongNameReadsInTwoLines() {
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(bool, elided);
        ContactSummary client = ana();
        client.nome = name;
        ClientDetailScreen& screen = open(ClientDetailMainTab::statement, {}, {}, width, client);
        QLabel* label = screen.nameLabel();
        // The label's parent is scanned, so clipping of the code or another label beside the name
        // fails the test as well.
        const QStringList cut = vk::test::cutLabels(label->parentWidget());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QCOMPARE(label->text().endsWith(QChar(0x2026)), elided);
        // An uncut name may still contain inserted line breaks. Turning each one into a space must
        // give back the full name, which shows that breaks only stand where spaces were and no
        // text is lost.
        if (!elided) QCOMPARE(QString(label->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), name);
        vk::test::grabToPng(&screen, QStringLiteral("client_detail_name_%1").arg(width));
    }

    // At 640 pixels the tab bar must keep its tabs at their own width and scroll, not stretch or
    // squeeze them. The statement tab is on offer because init() grants clientes.extrato.
    void narrowWindowScrollsTheTabs() {
        ClientDetailScreen& screen = open(ClientDetailMainTab::statement, {}, {}, 640);
        QVERIFY(!screen.tabs()->tabBar()->expanding());
        QVERIFY(screen.tabs()->tabBar()->usesScrollButtons());
        QCOMPARE(screen.tabs()->tabText(screen.tabs()->currentIndex()), QStringLiteral("Extrato"));
        auto* statement = qobject_cast<ClientAccountStatementScreen*>(screen.tabs()->currentWidget());
        QVERIFY(statement);
        // The profile tab exists and loads behind the statement, so its controller is waited for
        // here before the image is taken.
        QVERIFY(loaded());
        vk::test::grabToPng(&screen, QStringLiteral("client_detail_narrow"));
    }
};

VK_TEST_CLASS(ClientDetailScreenTest)
#include "test_client_detail_screen.moc"
