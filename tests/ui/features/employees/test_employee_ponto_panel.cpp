/*
 * Drives a real EmployeePontoPanel in a shown window while fakes play the outside world: one
 * supplies the devices, the fixture's server keeps the links and another answers as the clock. A
 * test prepares the fakes, opens the panel, clicks buttons found by object name, waits on the
 * controller's state and then compares labels and recorded requests. The fakes must be ready
 * before the panel opens, because it loads its data at that moment. The link routes share one
 * list, so what a send posts is what the next reading returns. Fixtures are built anew for each
 * test row and taken down in a fixed order.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/controller/employee_ponto_panel_controller.h"
#include "presentation/features/employees/widgets/employee_ponto_panel.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/fake_ponto_server.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace employee_ponto_panel_test_detail {

// With comId false the "id" key is left out altogether, which gives a device known by its local id
// alone. "padrao" makes it the default device, the one the panel works with.
QJsonObject portaria(bool comId) {
    QJsonObject o;
    if (comId) o.insert(QStringLiteral("id"), 41);
    o.insert(QStringLiteral("local_id"), QStringLiteral("d-1"));
    o.insert(QStringLiteral("nome"), QStringLiteral("Portaria"));
    o.insert(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    o.insert(QStringLiteral("porta"), 3000);
    o.insert(QStringLiteral("padrao"), true);
    return o;
}

// The defaults describe an employee for whom everything works: a CPF and a code. Pass std::nullopt
// to take either away.
Employee ana(std::optional<QString> doc = QStringLiteral("529.982.247-25"),
             std::optional<qint64> codigo = 12) {
    Employee e;
    e.codigo = codigo;
    e.nome = QStringLiteral("Ana Souza");
    e.cpfCnpj = std::move(doc);
    return e;
}

}  // namespace employee_ponto_panel_test_detail

namespace eppt_d = employee_ponto_panel_test_detail;

class EmployeePontoPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeEvoClock> m_web;
    std::unique_ptr<test::FakePontoServer> m_ponto;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Owns the panel as its parent, so a panel pointer is good only until this is reset or
    // replaced.
    std::unique_ptr<QWidget> m_host;
    // What the GET route answers. The POST route replaces the whole list with its latest item,
    // which is enough for tests with one employee and one device.
    QJsonArray m_vinculos;

    // Opens the panel and returns once its first load is over, so labels and buttons can be
    // checked at once. A second call replaces the host and thereby deletes the earlier panel.
    // Callers must check for null, which means that the window never showed or the load did not
    // end in time.
    EmployeePontoPanel* abrir(const Employee& e, int largura = 1366) {
        m_host = std::make_unique<QWidget>();
        m_host->resize(largura, 768);
        auto* panel = new EmployeePontoPanel(e, *m_fx->dataSource, m_host.get());
        // The host has no layout, so the panel gets its size by hand; the width decides between
        // the wide and the narrow form.
        panel->resize(m_host->size());
        m_host->show();
        // QVERIFY cannot be used here, as it returns without a value on failure. Null carries the
        // failure to the caller's own QVERIFY.
        if (!QTest::qWaitForWindowExposed(m_host.get())) return nullptr;
        if (!test::waitFor([&] { return !panel->controller()->state().carregando; })) return nullptr;
        return panel;
    }
    QList<test::RecordedRequest> vinculosGravados() const {
        return m_fx->server.requestsTo("POST", "/api/ponto/vinculos");
    }

  private Q_SLOTS:
    void init() {
        m_web = std::make_unique<test::FakeEvoClock>();
        m_ponto = std::make_unique<test::FakePontoServer>();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_ponto->instalar(m_fx->server);
        // One test object serves all slots, so a link left by the previous row would otherwise
        // show up in this one.
        m_vinculos = QJsonArray();
        // The links as the server keeps them: one per employee and device, the device's name added.
        m_fx->server.on("GET", "/api/ponto/vinculos", [this](const test::RecordedRequest&) {
            QJsonObject o;
            o.insert(QStringLiteral("items"), m_vinculos);
            return test::FakeResponse{200, QJsonDocument(o).toJson(QJsonDocument::Compact)};
        });
        // Stores the posted body with the device's name added and answers with that item. The name
        // is thus never part of what the panel sent, but it is there when the history is drawn.
        m_fx->server.on("POST", "/api/ponto/vinculos", [this](const test::RecordedRequest& r) {
            QJsonObject item = test::bodyOf(r);
            item.insert(QStringLiteral("nome_dispositivo"), QStringLiteral("Portaria"));
            m_vinculos = QJsonArray{item};
            QJsonObject o;
            o.insert(QStringLiteral("item"), item);
            return test::FakeResponse{201, QJsonDocument(o).toJson(QJsonDocument::Compact)};
        });
    }
    // The order matters: dialogs and the panel go first, then the requests they started are waited
    // for, and only then do the servers and fakes disappear.
    void cleanup() {
        test::closeVisibleDialogs();
        m_host.reset();
        // Objects given to deleteLater are normally freed when control returns to the event loop.
        // Sending these events now removes them before the fixtures go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A request still running could reach the data source after m_fx has freed it, so the
        // count must fall to 0 first, within 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // The fixture holds the server on which m_ponto installed itself, so it goes before
        // m_ponto.
        m_fx.reset();
        m_clock.reset();
        m_ponto.reset();
        m_web.reset();
    }

    // A CPF among dots and a hyphen gives its 11 digits; anything else the code with four digits.
    void registrationNumber_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<qint64>("codigo");
        QTest::addColumn<QString>("matricula");
        QTest::newRow("cpf") << "529.982.247-25" << qint64(7) << "52998224725";
        // A CNPJ has 14 digits, not 11, so it is passed over and code 7 is padded to "0007".
        QTest::newRow("cnpj") << "11.222.333/0001-81" << qint64(7) << "0007";
        // Four digits are a minimum: a longer code is neither cut nor changed.
        QTest::newRow("long code") << "" << qint64(123456) << "123456";
        QTest::newRow("nothing") << "" << qint64(0) << "";
    }
    void registrationNumber() {
        QFETCH(QString, documento);
        QFETCH(qint64, codigo);
        QFETCH(QString, matricula);
        // The table writes "" and 0 for a missing document and a missing code; here they become
        // real absences.
        const Employee e = eppt_d::ana(documento.isEmpty() ? std::nullopt : std::optional<QString>(documento),
                                       codigo ? std::optional<qint64>(codigo) : std::nullopt);
        QCOMPARE(EmployeePontoPanelController::refPontoColaborador(e), matricula);
        EmployeePontoPanel* panel = abrir(e);
        QVERIFY(panel);
        // The number is checked twice, straight from the controller above and as the label shows
        // it here, where an empty one appears as a dash.
        QCOMPARE(test::findByName<QLabel>(panel, QStringLiteral("pontoMatricula"))->text(),
                 QStringLiteral("Matrícula no relógio: ") +
                     (matricula.isEmpty() ? QStringLiteral("—") : matricula));
        // The three buttons depend on the employee having a code. No device is set up in these
        // rows, and that alone does not disable them.
        const bool temCodigo = codigo != 0;
        for (const char* b : {"pontoEnviar", "pontoCapturar", "pontoEscala"})
            QCOMPARE(test::findByName<QPushButton>(panel, QLatin1String(b))->isEnabled(), temCodigo);
    }

    void deviceLine() {
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        QCOMPARE(
            test::findByName<QLabel>(panel, QStringLiteral("pontoDispositivo"))->text(),
            QStringLiteral("Nenhum dispositivo padrão. Configure em Configurações > Dispositivos de ponto."));
        // The button works without a device, and the click answers with advice instead of a
        // request.
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoEnviar")));
        QVERIFY(test::waitFor([&] { return panel->controller()->state().mensagem.has_value(); }));
        QCOMPARE(test::findByName<QLabel>(panel, QStringLiteral("pontoMensagem"))->text(),
                 QStringLiteral("Cadastre um dispositivo de ponto padrão."));
        // The capture does nothing without a device.
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoCapturar")));
        // Nothing is expected to happen, so there is no state to wait for. Pending events are run
        // once, and then the earlier message must still stand.
        QCoreApplication::processEvents();
        QCOMPARE(*panel->controller()->state().mensagem,
                 QStringLiteral("Cadastre um dispositivo de ponto padrão."));
        QVERIFY(vinculosGravados().isEmpty());

        // The first panel has already loaded an empty device list, so the new device is shown by
        // opening another panel. From that call on the first pointer must not be used.
        m_ponto->dispositivos.append(eppt_d::portaria(true));
        EmployeePontoPanel* outro = abrir(eppt_d::ana());
        QVERIFY(outro);
        QCOMPARE(test::findByName<QLabel>(outro, QStringLiteral("pontoDispositivo"))->text(),
                 QStringLiteral("Dispositivo: Portaria (127.0.0.1:3000)"));
        // With no links the history is hidden. isVisibleTo asks about the panel alone, whatever
        // the state of the window around it.
        QVERIFY(!test::findByName<QWidget>(outro, QStringLiteral("pontoHistorico"))->isVisibleTo(outro));
    }

    // Links the server could not give are told on the panel, never drawn as "no link yet".
    void unreadLinksAreTold() {
        // Has to be set before the panel opens, since the links are read during the first load.
        m_fx->server.onJson("GET", "/api/ponto/vinculos", 503, "{}");
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        QVERIFY(test::waitFor([&] { return panel->controller()->state().mensagem.has_value(); }));
        QCOMPARE(test::findByName<QLabel>(panel, QStringLiteral("pontoMensagem"))->text(),
                 QStringLiteral("Não foi possível consultar os vínculos com o relógio. Tente novamente."));
        // The list is empty just as it would be for an employee without links, so the message is
        // what tells the two cases apart.
        QVERIFY(panel->controller()->state().vinculos.isEmpty());
    }

    // Each send leaves its link: "ok", or "erro" with the clock's message.
    void sendWritesItsLink_data() {
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("status");
        QTest::newRow("accepted") << true << "ok";
        QTest::newRow("refused") << false << "erro";
    }
    void sendWritesItsLink() {
        QFETCH(bool, aceita);
        QFETCH(QString, status);
        // An accepted send needs two answers from the clock, the login and the save. A refused one
        // already ends at the login with 401.
        if (aceita) {
            m_web->aceitarLogin();
            m_web->server.onJson("POST", "/api/employees/save", 200, "{\"success\":true}");
        } else {
            m_web->responderLogin(401, "{\"message\":\"Usuario ou senha invalidos\"}");
        }
        m_ponto->dispositivos.append(eppt_d::portaria(true));
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        auto* enviar = test::findByName<QPushButton>(panel, QStringLiteral("pontoEnviar"));
        test::click(enviar);
        // Checked right after the click, before the answer is waited for: the send and capture
        // buttons must be locked at once so that a second click cannot start another send. The
        // schedule button does not take part in that lock.
        QVERIFY(!enviar->isEnabled());
        QVERIFY(!test::findByName<QPushButton>(panel, QStringLiteral("pontoCapturar"))->isEnabled());
        QVERIFY(test::findByName<QPushButton>(panel, QStringLiteral("pontoEscala"))->isEnabled());
        QVERIFY(test::waitFor([&] { return !panel->controller()->state().enviando; }));
        // One click leaves one link, after a refusal too.
        QCOMPARE(vinculosGravados().size(), 1);
        const QJsonObject link = test::bodyOf(vinculosGravados().first());
        // The 12 comes from ana(), the 41 from portaria(true), and the registration number is the
        // CPF without its dots and hyphen.
        QCOMPARE(link.value("codigo_funcionario").toInt(), 12);
        QCOMPARE(link.value("ponto_dispositivo_id").toInt(), 41);
        QCOMPARE(link.value("matricula_ponto").toString(), QStringLiteral("52998224725"));
        QCOMPARE(link.value("status_sync").toString(), status);
        const QString mensagem = *panel->controller()->state().mensagem;
        QVERIFY(!mensagem.isEmpty());
        QCOMPARE(test::findByName<QLabel>(panel, QStringLiteral("pontoMensagem"))->text(), mensagem);
        // After an accepted send the key is missing altogether, not sent empty. After a refusal it
        // holds the same text that the panel shows.
        QCOMPARE(link.contains("ultimo_erro"), !aceita);
        if (!aceita) QCOMPARE(link.value("ultimo_erro").toString(), mensagem);
        QStringList ordem{"codigo_funcionario", "ponto_dispositivo_id", "matricula_ponto", "status_sync"};
        if (!aceita) ordem << QStringLiteral("ultimo_erro");
        // QJsonObject sorts its keys by name and would hide the order in which they were sent, so
        // the raw body is read with JsonObject instead.
        QCOMPARE(JsonObject::parse(vinculosGravados().first().body).keys(), ordem);
        // The history is read again with the new link.
        auto* historico = test::findByName<QListView>(panel, QStringLiteral("pontoHistorico"));
        // The row appears after the POST has been stored and the list read again, hence the wait.
        QVERIFY(test::waitFor([&] { return historico->model()->rowCount() == 1; }));
        QVERIFY(historico->isVisibleTo(panel));
        const QString linha = historico->model()->index(0, 0).data().toString();
        // An entry is one text of several lines: the device, the status and, after a refusal, the
        // clock's message as the last line.
        QVERIFY(linha.startsWith(QStringLiteral("Portaria\nStatus: ") + status));
        if (!aceita) QVERIFY(linha.endsWith(QLatin1Char('\n') + mensagem));
        test::grabToPng(m_host.get(), QStringLiteral("employee_ponto_panel_") + status);
    }

    void captureOnlyTellsWhereFacesAreEnrolled() {
        // A device is present here, so the outcome differs from deviceLine(), where the capture
        // does nothing at all.
        m_ponto->dispositivos.append(eppt_d::portaria(true));
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoCapturar")));
        QVERIFY(test::waitFor([&] { return panel->controller()->state().mensagem.has_value(); }));
        QVERIFY(panel->controller()->state().mensagem->contains(QStringLiteral("015")));
        QVERIFY(vinculosGravados().isEmpty());
        // The capture is advice only: the clock receives no call, and no link is written either.
        QVERIFY(m_web->chamadas().isEmpty());
    }

    // A device the server never numbered gets no link; the send's message still shows.
    void noLinkWithoutADeviceId() {
        // The refused login gives the send a message of its own, which must reach the panel
        // although no link can be written.
        m_web->responderLogin(401, "{\"message\":\"Usuario ou senha invalidos\"}");
        m_ponto->dispositivos.append(eppt_d::portaria(false));
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoEnviar")));
        QVERIFY(test::waitFor([&] { return panel->controller()->state().mensagem.has_value(); }));
        QVERIFY(!panel->controller()->state().enviando);
        // The link names its device by the server's id. This device has only a local one, so no
        // POST may go out.
        QVERIFY(vinculosGravados().isEmpty());
        QVERIFY(test::findByName<QLabel>(panel, QStringLiteral("pontoMensagem"))->isVisibleTo(panel));
    }

    // Below 900 px the actions move into the fan menu "emp_ponto_" + code.
    void fanMenuWhenNarrow_data() {
        QTest::addColumn<int>("largura");
        // The two widths on either side of the limit: 899 is narrow, 900 is already wide.
        QTest::newRow("899") << 899;
        QTest::newRow("900") << 900;
    }
    void fanMenuWhenNarrow() {
        QFETCH(int, largura);
        m_ponto->dispositivos.append(eppt_d::portaria(true));
        EmployeePontoPanel* panel = abrir(eppt_d::ana(), largura);
        QVERIFY(panel);
        const bool estreito = largura < 900;
        QCOMPARE(panel->estreito(), estreito);
        // The button row and the fan menu exclude each other: where one is visible the other is
        // not. When wide, the menu may not exist at all, so the pointer is checked before it is
        // used.
        QCOMPARE(test::findByName<QPushButton>(panel, QStringLiteral("pontoEnviar"))->isVisibleTo(panel),
                 !estreito);
        QCOMPARE(panel->fab() != nullptr && panel->fab()->isVisibleTo(panel), estreito);
        // The list of actions is the same at both widths; only the way it is offered changes.
        const QList<MobileFanFabAction> acoes = panel->mobilePontoPanelFabActions();
        QCOMPARE(acoes.size(), 3);
        QCOMPARE(acoes.at(0).label, QStringLiteral("Enviar ao ponto"));
        QCOMPARE(acoes.at(1).label, QStringLiteral("Capturar face"));
        QCOMPARE(acoes.at(2).label, QStringLiteral("Configurar escala"));
        // The rest needs the fan menu, which the wide form does not show.
        if (!estreito) return;
        test::click(panel->fab()->mainButton());
        QCOMPARE(panel->fab()->actionButtons().size(), 3);
        // The capture from the fan menu shows its message.
        QPushButton* capturar = nullptr;
        // The button is picked by its label, so the test does not depend on the order in which the
        // fan lays out its buttons.
        for (QPushButton* b : panel->fab()->actionButtons())
            if (b->text() == QLatin1String("Capturar face")) capturar = b;
        QVERIFY(capturar);
        QVERIFY(test::waitFor([&] {
            // Open and anchored at the bottom right corner, every button inside the panel.
            MobileFanFabMenu* fab = panel->fab();
            // QRect::right() and bottom() name the last pixel inside, so a margin of 16 gives
            // width - 17. In a panel 899 wide the menu ends at column 882 and columns 883 to 898
            // stay free.
            const QRect g = fab->geometry();
            return capturar->isVisible() && g.height() >= fab->sizeHint().height() &&
                   g.bottom() == panel->height() - 17 && g.right() == panel->width() - 17 &&
                   panel->rect().contains(QRect(capturar->mapTo(panel, QPoint(0, 0)), capturar->size()));
        }));
        test::grabToPng(m_host.get(), QStringLiteral("employee_ponto_panel_narrow"));
        test::click(capturar);
        QVERIFY(test::waitFor([&] { return panel->controller()->state().mensagem.has_value(); }));
    }

    // "Configurar escala" reads the journey (the standard week without one) and opens the
    // employee's schedule; it stays enabled while a send runs.
    void scheduleOpensTheEmployeesWeek() {
        // No journey is set up for this employee and no device either; the schedule must open all
        // the same.
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoEscala")));
        VarkenDialog* escala = nullptr;
        // The dialog is found by its title, which carries the employee's name. It stays open at
        // the end, and cleanup() closes it.
        QVERIFY(test::waitFor(
            [&] { return (escala = test::openVarkenDialog(QStringLiteral("Escala - Ana Souza"))); }));
        // One click reads the journey exactly once.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/ponto/jornada").size(), 1);
    }

    // After a refused send, in both looks: nothing cut, every text readable.
    void panelInBothLooks_data() {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void panelInBothLooks() {
        QFETCH(bool, escuro);
        test::ScopedAppLook look;
        // The theme is applied before the panel is built, so the panel is created in the look
        // under test.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               escuro ? ThemeBrightness::dark : ThemeBrightness::light));
        // A refusal puts the most text on the panel: the message below the buttons and a history
        // entry with the error in it.
        m_web->responderLogin(401, "{\"message\":\"Usuario ou senha invalidos\"}");
        m_ponto->dispositivos.append(eppt_d::portaria(true));
        EmployeePontoPanel* panel = abrir(eppt_d::ana());
        QVERIFY(panel);
        test::click(test::findByName<QPushButton>(panel, QStringLiteral("pontoEnviar")));
        auto* historico = test::findByName<QListView>(panel, QStringLiteral("pontoHistorico"));
        // Waits for both, the end of the send and the new history row, without assuming which
        // comes first.
        QVERIFY(test::waitFor(
            [&] { return historico->model()->rowCount() == 1 && !panel->controller()->state().enviando; }));
        // Lets waiting layout and paint events run, so that the picture and the checks see the
        // final state.
        QCoreApplication::processEvents();
        test::grabToPng(m_host.get(), escuro ? QStringLiteral("employee_ponto_panel_escuro")
                                             : QStringLiteral("employee_ponto_panel_claro"));
        // Comparing with an empty list makes a failure show that the lists differ, where a plain
        // true or false would tell less.
        QCOMPARE(test::cutLabels(panel), QStringList());
        QCOMPARE(test::lowContrastTexts(panel), QStringList());
    }
};

VK_TEST_CLASS(EmployeePontoPanelTest)
#include "test_employee_ponto_panel.moc"
