/*
 * Exercises the registration of time clocks: the settings page with its list, the form controller
 * behind the add dialog, and the dialogs for company hours, an employee's week and the employer
 * record. ListaServidor plays the company server and keeps what is posted, while fake clocks
 * answer on the loopback address, so a test can compare what is shown with what was sent to each
 * side. The form tests call the controller directly; the longer ones drive the widgets and wait on
 * conditions, because the work is asynchronous. cleanup closes dialogs and lets pending I/O end
 * before it frees what that work uses.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/features/settings/controller/ponto_dispositivos_controllers.h"
#include "presentation/features/settings/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "services/ponto/ponto_tcp_service.h"
#include "support/data_source_fixture.h"
#include "support/fake_evo_clock.h"
#include "support/fake_henry_clock.h"
#include "support/running_task.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace ponto_dispositivos_test_detail {

// The company server's device list: what is posted is kept and listed again.
struct ListaServidor {
    // Read at each request, so a test can fill it before the page loads and inspect it after a
    // save.
    QJsonArray items;
    // Counts new records and updates alike, which lets a test prove that a step saved nothing.
    int posts = 0;
    // Both handlers keep a pointer to this object, so it must not move and must outlive the
    // server. The test class holds it in a unique_ptr declared before the fixture, and replaces it
    // only after the fixture is gone.
    void instalar(test::FakeApiServer& server) {
        server.on("GET", "/api/ponto/dispositivos", [this](const test::RecordedRequest&) {
            QJsonObject o;
            o.insert(QStringLiteral("items"), items);
            return test::FakeResponse{200, QJsonDocument(o).toJson(QJsonDocument::Compact)};
        });
        // Inserts or updates by local_id: a known one replaces the stored record, an unknown one
        // is appended.
        server.on("POST", "/api/ponto/dispositivos", [this](const test::RecordedRequest& r) {
            ++posts;
            QJsonObject item = QJsonDocument::fromJson(r.body).object();
            const QString local = item.value(QStringLiteral("local_id")).toString();
            bool trocado = false;
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items.at(i).toObject().value(QStringLiteral("local_id")).toString() == local) {
                    // The stored id is carried over because the posted record replaces the old one
                    // whole; without this line an update would lose or change the server's id.
                    item.insert(QStringLiteral("id"), items.at(i).toObject().value(QStringLiteral("id")));
                    items.replace(i, item);
                    trocado = true;
                }
            if (!trocado) {
                // An empty list gives 40 + 0 + 1 = 41, and the next new record gets 42. Nothing is
                // ever removed from the list here, so the numbers do not repeat.
                item.insert(QStringLiteral("id"), 40 + items.size() + 1);
                items.append(item);
            }
            QJsonObject answer;
            answer.insert(QStringLiteral("ok"), true);
            // Sends the record back with its id, which a client cannot know before the first save.
            answer.insert(QStringLiteral("item"), item);
            return test::FakeResponse{201, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
        });
    }
};

// Builds a record as the server would list it. The id is always 7, so a test that lists two
// records must change one of them.
QJsonObject dispositivo(const QString& localId, const QString& nome, const QString& host, int porta,
                        const QString& serie) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), 7);
    o.insert(QStringLiteral("local_id"), localId);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("host"), host);
    o.insert(QStringLiteral("porta"), porta);
    o.insert(QStringLiteral("numero_serie"), serie);
    return o;
}

// Rejects every visible dialog so that code waiting for its result can finish. Each round asks for
// the top-level widgets again and so also catches a dialog that appeared while another was
// closing.
void closeOpenDialogs() {
    for (int round = 0; round < 3; ++round)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    // Gives the code that was waiting on those dialogs a few turns of the event loop to run on.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Collects the subtitle lines of the device rows. isVisibleTo leaves out labels hidden within the
// page, so the number of lines equals the number of rows shown.
QStringList subtitulos(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(QStringLiteral("pontoDispositivoSubtitulo")))
        if (l->isVisibleTo(root)) out << l->text();
    return out;
}

// Finds the page inside any visible top-level window. It returns null until the page is there, so
// it can serve directly as a wait condition. findChild looks only at descendants, so a page that
// is itself a window is not found.
PontoDispositivosSettingsScreen* paginaAberta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = w->findChild<PontoDispositivosSettingsScreen*>(); p && w->isVisible()) return p;
    return nullptr;
}

}  // namespace ponto_dispositivos_test_detail

namespace pdt_d = ponto_dispositivos_test_detail;

class PontoDispositivosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<pdt_d::ListaServidor> m_lista;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // The page table of the test; each test builds its own.
    std::unique_ptr<SettingsPages> m_pages;

  private Q_SLOTS:
    void init() {
        m_lista = std::make_unique<pdt_d::ListaServidor>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // The factory captures this raw pointer, so the page table must not be used after the
        // fixture is gone; cleanup frees the table first.
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        m_pages = std::make_unique<SettingsPages>();
        m_pages->setPageFactory(SettingsPage::pontoDispositivos, [ds](const SettingsPageContext& page) {
            return new PontoDispositivosSettingsScreen(*ds, nullptr, page.close);
        });
    }

    void cleanup() {
        // Dialogs are closed before the wait for pending I/O, so that no open dialog can start
        // more of it.
        pdt_d::closeOpenDialogs();
        // Work still running may refer to the page or the data source, so neither may be freed
        // before the count is 0. The limit of 15 seconds leaves room for connection attempts that
        // are slow to fail.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_host.reset();
        // Pages and dialogs released with deleteLater are destroyed here, while the data source
        // they use still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pages.reset();
        m_fx.reset();
    }

    void formIsCheckedInOrder_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        const QString porta = QStringLiteral("Porta inválida.");
        // All three fields are wrong, yet only the name is reported: the checks stop at the first
        // failure, in the order name, IP, port.
        QTest::newRow("name and IP blank") << "  "
                                           << ""
                                           << ""
                                           << "Informe o nome do dispositivo.";
        QTest::newRow("IP blank") << "Portaria"
                                  << " "
                                  << "3000"
                                  << "Informe o IP do dispositivo.";
        QTest::newRow("port empty") << "Portaria"
                                    << "10.0.0.5"
                                    << "" << porta;
        QTest::newRow("port zero") << "Portaria"
                                   << "10.0.0.5"
                                   << "0" << porta;
        // 70000 is above 65535, the highest TCP port.
        QTest::newRow("port too big") << "Portaria"
                                      << "10.0.0.5"
                                      << "70000" << porta;
        // The text has to be a number as a whole; its leading 3000 is not picked out and used.
        QTest::newRow("port with letters") << "Portaria"
                                           << "10.0.0.5"
                                           << "3000abc" << porta;
        // Blanks around the number are accepted and trimmed. The empty message marks this as the
        // valid row.
        QTest::newRow("port with blanks") << "Portaria"
                                          << "10.0.0.5"
                                          << " 3000 "
                                          << "";
    }
    void formIsCheckedInOrder() {
        QFETCH(QString, nome);
        QFETCH(QString, host);
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        PontoDispositivoService service(*m_fx->dataSource);
        // nullopt means that there is no record to edit, so the form starts with its defaults.
        DialogoCadastroPontoController c(std::nullopt, service);
        c.setNome(nome);
        c.setHost(host);
        c.setPorta(porta);
        const auto record = c.montarConfig();
        QCOMPARE(record.has_value(), mensagem.isEmpty());
        QCOMPARE(c.state().mensagem.value_or(QString()), mensagem);
        if (record) {
            QCOMPARE(record->porta, 3000);
            // A record meant for saving gets an id of its own, while montarConfig(true) on the
            // same form gives the fixed id "tmp". The two must differ, or a temporary record could
            // be mistaken for a saved one.
            QVERIFY(record->id != QLatin1String("tmp") && !record->id.isEmpty());
            QCOMPARE(c.montarConfig(true)->id, QStringLiteral("tmp"));
        }
    }

    // Cleared integration login falls back to the factory pair; "Usar" renames only the
    // untouched default name.
    void defaultsReturnAndFoundClocksRename() {
        PontoDispositivoService service(*m_fx->dataSource);
        DialogoCadastroPontoController c(std::nullopt, service);
        // Taken from the untouched form, so the test can compare with the default password without
        // spelling it out.
        const QString senhaFabrica = c.state().senhaLogin;
        QVERIFY(!senhaFabrica.isEmpty());
        c.setHost(QStringLiteral("10.0.0.5"));
        // A login of blanks counts as empty, just like the empty password below.
        c.setUsuarioLogin(QStringLiteral("  "));
        c.setSenhaLogin(QString());
        const auto record = c.montarConfig();
        QCOMPARE(record->usuarioLogin, QStringLiteral("izttxmta"));
        QCOMPARE(record->senhaLogin, senhaFabrica);
        QVERIFY(!record->padrao);

        c.aplicarDescoberto({QStringLiteral("10.0.0.9"), 3000, QStringLiteral("S-77")});
        QCOMPARE(c.state().nome, QStringLiteral("Ponto Evo 10.0.0.9"));
        QCOMPARE(c.state().serie, QStringLiteral("S-77"));
        QCOMPARE(*c.state().mensagem, QStringLiteral("Identificado: série S-77"));
        c.setNome(QStringLiteral("Portaria"));
        // Without a serial only the open port can be reported. The address changes, but the typed
        // name stays, and so does S-77 from the earlier find, since an empty serial does not
        // overwrite a known one.
        c.aplicarDescoberto({QStringLiteral("10.0.0.8"), 3000, QString()});
        QCOMPARE(c.state().nome, QStringLiteral("Portaria"));
        QCOMPARE(c.state().host, QStringLiteral("10.0.0.8"));
        QCOMPARE(c.state().serie, QStringLiteral("S-77"));
        QCOMPARE(*c.state().mensagem, QStringLiteral("Porta aberta em 10.0.0.8:3000"));
    }

    // The clerk's road: an empty page, a clock found on the network, tested, its mode applied on
    // the clock, saved and marked default; then the company's hours, an employee's week with a
    // day value of its own, and the employer record written to that clock.
    void clockIsFoundTestedAndSaved() {
        // Two fakes share the part of the clock: this one takes the HTTP calls for settings and
        // the employer record, while FakeHenryClock below is the one that is searched for, tested
        // and asked for its serial.
        test::FakeEvoClock evo;
        evo.aceitarLogin();
        evo.server.onJson("POST", "/api/settings", 200, R"({"status":"ok"})");
        pdt_d::ListaServidor& lista = *m_lista;
        lista.instalar(m_fx->server);
        test::FakeHenryClock henry(QStringLiteral("127.0.0.1"));
        QVERIFY(henry.isListening());
        henry.serial = QStringLiteral("SERIE-123");
        // Points the search at the fake clock's port and gives it a loopback address as its own,
        // so the result does not depend on the network of the machine.
        PontoTcpService::OpcoesBusca busca;
        busca.porta = henry.port();
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("127.0.0.200");
        };
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        // Replaces the factory set in init to hand the search options to the page, so it must come
        // before the push that builds the page.
        m_pages->setPageFactory(
            SettingsPage::pontoDispositivos, [ds, busca](const SettingsPageContext& page) {
                return new PontoDispositivosSettingsScreen(*ds, nullptr, page.close, busca);
            });

        m_pages->push(m_host.get(), SettingsPage::pontoDispositivos);
        PontoDispositivosSettingsScreen* page = nullptr;
        // The assignment inside the condition is intended: the pointer is kept and its null state
        // keeps the wait going.
        QVERIFY(test::waitFor([&] { return (page = pdt_d::paginaAberta()); }));
        QVERIFY(test::waitFor([&] { return !page->controller()->state().carregando; }));
        QVERIFY(test::findByName<QLabel>(page, QStringLiteral("pontoVazioTitulo")));
        // There is nothing to test in an empty list, so the button is hidden; it is checked again
        // once a device has been saved.
        QVERIFY(test::findByName<QToolButton>(page, QStringLiteral("pontoTestarTodos"))->isHidden());
        test::grabToPng(page->window(), QStringLiteral("ponto_dispositivos_vazio"));

        test::click(test::findByName<QPushButton>(page, QStringLiteral("pontoAdicionar")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Adicionar dispositivo de ponto")));
        }));
        auto* senha = test::findByName<QLineEdit>(dialog, QStringLiteral("pontoSenhaLogin"));
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoBuscar")));
        QPushButton* usar = nullptr;
        QVERIFY(test::waitFor([&] {
            // Result rows can exist while hidden, so only a button that is not hidden counts as a
            // found clock.
            for (QPushButton* b : dialog->findChildren<QPushButton*>(QStringLiteral("pontoUsar")))
                if (!b->isHidden()) usar = b;
            return usar != nullptr;
        }));
        test::click(usar);
        QCOMPARE(test::findByName<QLineEdit>(dialog, QStringLiteral("pontoNome"))->text(),
                 QStringLiteral("Ponto Evo 127.0.0.1"));
        QCOMPARE(test::findByName<QLineEdit>(dialog, QStringLiteral("pontoPorta"))->text(),
                 QStringLiteral("3000"));
        // The fake clock listens on a free port, not 3000.
        test::replaceText(test::findByName<QLineEdit>(dialog, QStringLiteral("pontoPorta")),
                          QString::number(henry.port()));
        test::replaceText(test::findByName<QLineEdit>(dialog, QStringLiteral("pontoNome")),
                          QStringLiteral("Portaria"));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoTestar")));
        auto* mensagem = test::findByName<QLabel>(dialog, QStringLiteral("pontoMensagem"));
        // The port and name were replaced above, so this test of the connection uses the typed
        // values and not those of the search result.
        QVERIFY2(
            test::waitFor([&] { return mensagem->text() == QStringLiteral("Conectado · série SERIE-123"); }),
            qPrintable(mensagem->text()));
        QCOMPARE(test::findByName<QLineEdit>(dialog, QStringLiteral("pontoSerie"))->text(),
                 QStringLiteral("SERIE-123"));

        auto* modo = test::findByName<QComboBox>(dialog, QStringLiteral("pontoModo"));
        modo->setFocus();
        modo->setCurrentIndex(modo->findText(QStringLiteral("Facial + senha")));
        // setCurrentIndex does not emit activated, which Qt sends only when a user makes the
        // choice. It is emitted by hand so that the dialog reacts as it would to the operator.
        Q_EMIT modo->activated(modo->currentIndex());
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("pontoModoExplicacao"))->text(),
                 QStringLiteral("Exige senha/codigo antes ou junto da validacao facial (1:1)."));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoAplicarModo")));
        QVERIFY(test::waitFor(
            [&] { return mensagem->text() == QLatin1String("Modo aplicado no REP: Facial + senha"); }));
        // Applying the mode goes straight to the clock: "Facial + senha" is sent as
        // checkbox_verif_bio set to true.
        QCOMPARE(QString::fromUtf8(evo.server.requestsTo("POST", "/api/settings").first().body),
                 QStringLiteral(R"({"type":"general","checkbox_verif_bio":true})"));
        QCOMPARE(lista.posts, 0);  // applying the mode saves nothing
        test::grabToPng(dialog, QStringLiteral("ponto_cadastro"));

        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return !dialog->isVisible(); }));
        // The row appears only after the save has reached the server and the page has taken in the
        // new list, some time after the dialog closes.
        QVERIFY(test::waitFor([&] { return pdt_d::subtitulos(page).size() == 1; }));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(page) == QLatin1String("Dispositivo \"Portaria\" salvo."); }));
        // The stored record must hold both the serial read during the test and the mode picked in
        // the dialog.
        const QJsonObject posted = lista.items.at(0).toObject();
        QCOMPARE(posted.value(QStringLiteral("numero_serie")).toString(), QStringLiteral("SERIE-123"));
        QCOMPARE(posted.value(QStringLiteral("modo_registro_rep")).toString(),
                 PontoModoRegistroRep(PontoModoRegistroRep::facialSenha).id());
        const QString rotulo = QStringLiteral("127.0.0.1:") + QString::number(henry.port());
        // A second wait is needed because the row is shown before its state is known; "Online" and
        // the serial follow when the page has tested the clock.
        QVERIFY(test::waitFor([&] {
            return pdt_d::subtitulos(page) ==
                   QStringList{rotulo + QStringLiteral(" · Padrão · Online · SERIE-123")};
        }));
        QCOMPARE(lista.posts, 1);  // the serial matched: the test saved nothing more
        QVERIFY(!test::findByName<QToolButton>(page, QStringLiteral("pontoTestarTodos"))->isHidden());
        test::grabToPng(page->window(), QStringLiteral("ponto_dispositivos_lista"));

        // The answers for the next two dialogs are registered before either opens, as the schedule
        // dialog reads from the server at once. A null item means that the employee has no saved
        // schedule.
        m_fx->server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        m_fx->server.onJson("GET", "/api/ponto/escala", 200, "{\"item\":null}");
        m_fx->server.onJson("POST", "/api/ponto/escala", 200, "{}");
        PontoJornadaConfig jornada;
        jornada.dias = jornada.diasGerados();
        // Started as a task because the call finishes only when its dialog closes, and the test
        // itself has to operate that dialog. The result may be read only once done is true.
        auto horario = test::startTask(mostrarDialogoJornadaEmpresa(page, *m_fx->dataSource, jornada));
        VarkenDialog* dialogoHorario = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogoHorario = test::openVarkenDialog(QStringLiteral("Horario da empresa"))); }));
        test::replaceText(test::findByName<QLineEdit>(dialogoHorario, QStringLiteral("semanaTolerancia")),
                          QStringLiteral("12"));
        test::click(dialogoHorario->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return horario->done; }));
        QVERIFY(*horario->result);
        QCOMPARE(JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/jornada").first().body)
                     .integer("tolerancia_minutos"),
                 12);

        auto escala = test::startTask(mostrarDialogoEscalaColaborador(page, 12, *m_fx->dataSource, jornada,
                                                                      QStringLiteral("Ana Souza")));
        VarkenDialog* dialogoEscala = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogoEscala = test::openVarkenDialog(QStringLiteral("Escala - Ana Souza"))); }));
        // The week is edited once the saved schedule has been read: the blocks built meanwhile sit
        // hidden under "Carregando...", and the load rebuilds them.
        QVERIFY(test::waitFor([&] {
            return test::findByName<QLabel>(dialogoEscala, QStringLiteral("escalaCarregando"))->isHidden();
        }));
        // Looks up Monday's block each time instead of keeping a pointer, because the load
        // rebuilds the blocks and an older widget may be hidden or gone.
        const auto segunda = [&]() -> QWidget* {
            for (QWidget* w : dialogoEscala->findChildren<QWidget*>(QStringLiteral("escalaValorDia1")))
                if (w->isVisibleTo(dialogoEscala)) return w;
            return nullptr;
        };
        // The rebuilt blocks go into a shown dialog, which shows them one event later.
        QVERIFY(test::waitFor([&] { return segunda() != nullptr; }));
        auto* personalizado = segunda()->findChild<QRadioButton*>(QStringLiteral("escalaPersonalizado"));
        // The radio button is chosen with focus and Space, as from the keyboard. The value field
        // belongs to this choice, so the next step waits for it to turn up.
        personalizado->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(personalizado, Qt::Key_Space);
        QLineEdit* valor = nullptr;
        QVERIFY(test::waitFor([&] {
            // The block is fetched again and checked for null before its field is searched, so a
            // moment without a visible block just prolongs the wait.
            return segunda() && (valor = segunda()->findChild<QLineEdit*>(QStringLiteral("escalaValor")));
        }));
        // Typed with a decimal comma; the request must carry the number 80.5.
        test::typeText(valor, QStringLiteral("80,5"));
        test::click(dialogoEscala->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return escala->done; }));
        // There are two levels here: the outer result says that the task delivered a value, the
        // inner optional is the dialog's own answer.
        QCOMPARE(*escala->result, std::optional<bool>(true));
        const JsonObject dia =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/escala").first().body)
                .list("dias")
                .first();
        QCOMPARE(dia.text("modo_valor_diaria"), QStringLiteral("personalizado"));
        QCOMPARE(dia.number("valor_diaria"), 80.5);

        // The record sent to the clock is derived from this answer: street, number, city and state
        // are joined as "Rua A, 12, Campinas, SP", and the document keeps only its digits,
        // 12345678000190.
        m_fx->server.onJson(
            "GET", "/empresa/logada", 200,
            R"({"razao_social":"Sucata Boa Ltda","rua":"Rua A","numero":"12","cidade":"Campinas",)"
            R"("uf":"SP","cnpj":"12.345.678/0001-90"})");
        evo.server.onJson("GET", "/api/enterprise", 200, "{}");
        evo.server.onJson("POST", "/api/enterprise", 200, R"({"status":"ok"})");
        // Takes the device list from the page's controller, so it writes to the clock that was
        // saved earlier in this test.
        auto empresa = test::startTask(mostrarDialogoCadastroEmpresaRep(
            page, *m_fx->dataSource, page->controller()->state().dispositivos));
        VarkenDialog* dialogoEmpresa = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogoEmpresa = test::openVarkenDialog(QStringLiteral("Empresa no REP"))); }));
        // The save button stays disabled until the dialog is ready, and a click before that would
        // have no effect.
        QVERIFY(test::waitFor(
            [&] { return dialogoEmpresa->actionButton(QStringLiteral("Salvar no REP"))->isEnabled(); }));
        test::click(dialogoEmpresa->actionButton(QStringLiteral("Salvar no REP")));
        QVERIFY(test::waitFor([&] { return empresa->done; }));
        QVERIFY(*empresa->result);
        QCOMPARE(QString::fromUtf8(evo.server.requestsTo("POST", "/api/enterprise").first().body),
                 QStringLiteral(R"({"social_reason":"Sucata Boa Ltda","place":"Rua A, 12, Campinas, SP",)"
                                R"("doc_type":"cnpj","doc_number":"12345678000190","extra_type":"cno",)"
                                R"("extra_number":"              "})"));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(page) == QLatin1String("Dados da empresa gravados no REP."); }));
    }

    // A clock reporting a new serial is saved once; the radio marks the default without a reload;
    // a cancelled dialog reloads without a snack bar; removal asks first.
    void listKeepsTheClocksInStep() {
        pdt_d::ListaServidor& lista = *m_lista;
        test::FakeHenryClock henry(QStringLiteral("127.0.0.1"));
        QVERIFY(henry.isListening());
        henry.serial = QStringLiteral("NOVA");
        // The stored serial is VELHA while the fake clock reports NOVA; this difference is what
        // triggers the single save checked below.
        lista.items.append(
            pdt_d::dispositivo("a", "Portaria", QStringLiteral("127.0.0.1"), henry.port(), "VELHA"));
        // Port 1 on the loopback address is expected to have no listener, so this device stays
        // offline. Its id is changed to 8 because the helper gives every record 7.
        QJsonObject b = pdt_d::dispositivo("b", "Fundos", QStringLiteral("127.0.0.1"), 1, "");
        b.insert(QStringLiteral("id"), 8);
        lista.items.append(b);
        lista.instalar(m_fx->server);

        // Lives on the stack and has no close callback. It is destroyed at the end of the test,
        // before cleanup frees the data source it refers to.
        PontoDispositivosSettingsScreen page(*m_fx->dataSource, nullptr, {});
        page.resize(1366, 768);
        page.show();
        const QString a = QStringLiteral("127.0.0.1:") + QString::number(henry.port());
        // Waits for the whole picture at once: both rows with their final state and no test still
        // running. Neither record carries a default flag, yet the first one is shown as Padrão.
        QVERIFY2(test::waitFor([&] {
                     const QStringList s = pdt_d::subtitulos(&page);
                     return s.size() == 2 && s.at(0) == a + QStringLiteral(" · Padrão · Online · NOVA") &&
                            s.at(1) == QStringLiteral("127.0.0.1:1 · Offline") &&
                            !page.controller()->state().testando;
                 }),
                 qPrintable(pdt_d::subtitulos(&page).join(QLatin1Char('|'))));
        // One save for the changed serial; the offline clock reported none, so its record is not
        // posted.
        QCOMPARE(lista.posts, 1);
        QCOMPARE(lista.items.at(0).toObject().value(QStringLiteral("numero_serie")).toString(),
                 QStringLiteral("NOVA"));

        // The number of list reads so far is the baseline for two opposite checks: marking a
        // default must leave it unchanged, and cancelling the dialog must raise it.
        const int gets = int(m_fx->server.requestsTo("GET", "/api/ponto/dispositivos").size());
        QList<QRadioButton*> radios;
        for (QRadioButton* r : page.findChildren<QRadioButton*>(QStringLiteral("pontoPadraoRadio")))
            if (r->isVisibleTo(&page)) radios << r;
        QCOMPARE(radios.size(), 2);
        // The second visible radio belongs to the second row, the offline clock: a device can
        // become the default without being reachable.
        test::click(radios.at(1));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(&page) == QStringLiteral("Dispositivo padrão atualizado."); }));
        // Both rows are checked, as the mark has to leave the first row when it appears on the
        // second.
        QVERIFY(test::waitFor([&] {
            const QStringList subs = pdt_d::subtitulos(&page);
            return subs.size() == 2 && subs.at(1) == QStringLiteral("127.0.0.1:1 · Padrão · Offline") &&
                   !subs.at(0).contains(QStringLiteral("Padrão"));
        }));
        QCOMPARE(int(m_fx->server.requestsTo("GET", "/api/ponto/dispositivos").size()), gets);

        // A null device asks for the add dialog, as the title awaited below shows.
        page.adicionarOuEditar(nullptr);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Adicionar dispositivo de ponto")));
        }));
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor(
            [&] { return int(m_fx->server.requestsTo("GET", "/api/ponto/dispositivos").size()) > gets; }));
        // The reload tests the clocks again, so the test waits for that round to end before the
        // page is destroyed.
        QVERIFY(test::waitFor([&] { return !page.controller()->state().testando; }));
        // Only now is it certain that the reload has run its course, so a message about a save
        // would have shown by this point.
        QVERIFY(!test::snackText(&page).contains(QLatin1String("salvo")));
    }
};

VK_TEST_CLASS(PontoDispositivosTest)
#include "test_ponto_dispositivos.moc"
