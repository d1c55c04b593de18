/*
 * Drives the payee form and the quick creation built around it, with one fake server for the
 * application's API and a second for the public company register. The form has a person branch and
 * a company branch that meet at the address step, and it answers with a record or with nothing
 * when given up. Quick creation takes that record through name confirmation, creation, a possible
 * challenge, the address and the key. The tests act through widgets found by object name and wait
 * on the controller's state, as the steps depend on server answers. The policy cache is shared by
 * the whole process, so it is reset around each test.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/controller/user_form_controller.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace user_form_dialog_test_detail {

// Returns the label's text only while it is visible. A hidden or absent label gives a null
// QString, which compares equal to "", so an empty expectation in a test means that no error is
// shown.
QString shownError(QWidget* dialog, const QString& name) {
    auto* label = test::findByName<QLabel>(dialog, name);
    return label && label->isVisible() ? label->text() : QString();
}

// The same button serves several steps with a changing text, for example "Criar usuario" at the
// address. Looking it up by object name keeps the tests independent of that text.
QPushButton* mainButton(QWidget* dialog) {
    return test::findByName<QPushButton>(dialog, QStringLiteral("userFormPrincipal"));
}

// The register's answer for one company. The name and the state are in lower case and the phone is
// bare digits, so the tests can see the form turn them into "ACME RECICLAGEM LTDA", "PR" and "(41)
// 3333-4444".
const QByteArray kRegistryAcme = R"({"razao_social":"acme reciclagem ltda","ddd_telefone_1":"4133334444",
    "cep":"80010-000","logradouro":"Rua XV","numero":"100","bairro":"Centro","municipio":"Curitiba","uf":"pr"})";

}  // namespace user_form_dialog_test_detail

// Qt Test runs init and cleanup around each function and each data row, so routes that a test
// scripts on either server do not reach the next one.
class UserFormDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // A server apart from the one in m_fx, because the company lookup goes to a different base
    // address. Its request list therefore counts lookups alone.
    std::unique_ptr<test::FakeApiServer> m_registry;
    std::unique_ptr<QWidget> m_window;
    // Outlives the window, so a form closed by the cleanup still has its task to end into.
    std::unique_ptr<test::RunningTask<std::optional<JsonObject>>> m_running;

    // Opens the form and returns it, or null when it does not appear. The caller's pointer is set
    // to the member that owns the task, not to the task itself, which is why the tests write
    // (*running)->done. The task stays with the class, so cleanup can still end it when a test
    // returns early.
    UserFormDialog* openForm(std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>*& running) {
        m_running = test::startTask(showUserFormDialog(m_window.get(), *m_fx->dataSource));
        UserFormDialog* dialog = nullptr;
        running = &m_running;
        (void)test::waitFor([&] { return (dialog = test::openDialog<UserFormDialog>()) != nullptr; });
        // The policy's answer is in before the test acts, so no request outlives it.
        if (dialog) (void)test::waitFor([&] { return dialog->controller()->state().policyCarregada; });
        // policyCarregada says that the policy request has come to an end, not that it succeeded;
        // after a failed read it is true as well.
        return dialog;
    }

  private Q_SLOTS:
    // The policy and the register's address have to be in place before a form opens, because the
    // form reads the policy on its own as it opens.
    void init() {
        // The cache is static, so a policy read by another test in the same process would
        // otherwise still count as loaded here.
        PixCadastroPolicyCache::resetForTests();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The company's rule for payee registers: none beyond the defaults unless a test says.
        m_fx->server.onJson("GET", "/api/pix-cadastro-policy", 200, "{}");
        // Writes the fake server's address under the key from which the company lookup takes its
        // base address. The write is awaited, so no form can start a lookup with the earlier
        // value.
        m_registry = std::make_unique<test::FakeApiServer>();
        (void)test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                           m_registry->baseUrl()));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The order matters: first the form's task ends, then the window and the deferred deletions
    // go, then the task object, and last the two servers whose data the form was using. The tests
    // that leave the form open on purpose rely on the rejection here.
    void cleanup() {
        // A form still open is cancelled, so its task ends before the window goes.
        if (m_running && !m_running->done) {
            if (auto* open = test::openDialog<UserFormDialog>()) open->reject();
            (void)test::waitFor([&] { return m_running->done; });
        }
        m_window.reset();
        // Without a running event loop, objects given to deleteLater would stay alive beyond the
        // servers; this frees them at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_running.reset();
        m_registry.reset();
        m_fx.reset();
        PixCadastroPolicyCache::resetForTests();
    }

    // Name is checked on its own, while CPF and contact are checked together: at least one of them
    // has to be usable. An empty string in an error column means that this label stays hidden.
    void personFlowChecksTheFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("cpfError");
        QTest::addColumn<QString>("contactError");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "Informe nome e sobrenome"
                                   << "Campo obrigatorio"
                                   << "Campo obrigatorio";
        // A full contact makes the CPF optional, so the name is the single error although the CPF
        // is empty.
        QTest::newRow("one word") << "maria"
                                  << ""
                                  << "41999998888"
                                  << "Informe nome e sobrenome (mínimo duas palavras)"
                                  << ""
                                  << "";
        // The nine digits 123456789 lead to the check digits 09: the weighted sums are 210 and
        // 255, with remainders 1 and 2 on division by 11, which give 0 and 9. The ending 00 is
        // therefore wrong. The empty contact is not reported, since a CPF was entered.
        QTest::newRow("wrong cpf") << "ana lima"
                                   << "12345678900"
                                   << ""
                                   << ""
                                   << "CPF inválido. Verifique os dígitos informados."
                                   << "";
        // Eight digits lack the area code and do not count as a contact. With no CPF either, both
        // fields are reported as required, just as when they are empty.
        QTest::newRow("short contact, no cpf") << "ana lima"
                                               << ""
                                               << "99998888"
                                               << ""
                                               << "Campo obrigatorio"
                                               << "Campo obrigatorio";
        // The same short contact beside a valid CPF. Now nothing is left out, so the message is
        // about the missing area code and not about a required field.
        QTest::newRow("short contact") << "ana lima"
                                       << "12345678909"
                                       << "99998888"
                                       << ""
                                       << ""
                                       << "Informe um contato com DDD válido";
    }
    void personFlowChecksTheFields() {
        namespace d = user_form_dialog_test_detail;
        QFETCH(QString, name);
        QFETCH(QString, cpf);
        QFETCH(QString, contact);
        QFETCH(QString, nameError);
        QFETCH(QString, cpfError);
        QFETCH(QString, contactError);
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        QVERIFY(dialog);
        // The focus arrives with window events after the form is shown, so it is retried instead
        // of compared once.
        QTRY_COMPARE(QApplication::focusWidget(),
                     test::findByName<QWidget>(dialog, QStringLiteral("userFormNome")));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")), name);
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCpf")), cpf);
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormContato")), contact);
        test::click(d::mainButton(dialog));
        QCOMPARE(d::shownError(dialog, QStringLiteral("userFormNomeErro")), nameError);
        QCOMPARE(d::shownError(dialog, QStringLiteral("userFormCpfErro")), cpfError);
        QCOMPARE(d::shownError(dialog, QStringLiteral("userFormContatoErro")), contactError);
        // The row with all three errors shows the most text, so it is the one worth a picture; the
        // others would write to the same name.
        if (QTest::currentDataTag() == QByteArray("all empty"))
            test::grabToPng(dialog, QStringLiteral("payee_form_errors"));
        QVERIFY(!dialog->controller()->state().etapaEndereco);
        // The field checks come before any request: a form with errors must not ask the server
        // whether the document is already registered.
        QVERIFY(m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/verificar-documento").isEmpty());
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("userFormCancelar")));
        QVERIFY(test::waitFor([&] { return (*running)->done; }));
        QVERIFY(!*(*running)->result);
    }

    // Takes the shortest valid way through the person branch: a name and a contact, no document.
    // No answer for the document check is scripted, and the form reaches the address without one.
    void personWithContactOnlyGoesToTheAddressAndAnswers() {
        namespace d = user_form_dialog_test_detail;
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        // The two spaces and the lower case are deliberate. The answer must have one space and
        // capitals, including the accented letter: "JOSÉ SILVA".
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                       QStringLiteral("josé  silva"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormContato")),
                       QStringLiteral("41999998888"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().etapaEndereco; }));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Endereço do beneficiário"));
        QCOMPARE(d::mainButton(dialog)->text(), QStringLiteral("Criar usuario"));
        auto* fields = dialog->findChild<EnderecoFormFields*>();
        test::typeText(fields->cidade(), QStringLiteral("Curitiba"));
        test::typeText(fields->uf(), QStringLiteral("pr"));
        test::grabToPng(dialog, QStringLiteral("payee_form_address"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return (*running)->done; }));
        const QVariantMap answer = (*(*running)->result)->toVariantMap();
        QCOMPARE(answer.value("nome_completo").toString(), QStringLiteral("JOSÉ SILVA"));
        QCOMPARE(answer.value("telefone").toString(), QStringLiteral("(41) 99999-8888"));
        // A CPF that was not given is absent from the answer altogether, not present as an empty
        // text.
        QVERIFY(!answer.contains("cpf_cnpj"));
        QCOMPARE(answer.value("endereco").toMap().value("cidade").toString(), QStringLiteral("Curitiba"));
        QCOMPARE(answer.value("endereco").toMap().value("estado").toString(), QStringLiteral("PR"));
    }

    void addressRequiredByThePolicy() {
        namespace d = user_form_dialog_test_detail;
        // Scripted before the form opens, and it replaces the empty policy set in init. The field
        // aceitar_sem set to false is what makes the address required.
        m_fx->server.onJson("GET", "/api/pix-cadastro-policy", 200,
                            R"({"policy":{"endereco":{"aceitar_sem":false,"avisar":false}}})");
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().enderecoObrigatorio(); }));
        QVERIFY(PixCadastroPolicyCache::loaded());
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                       QStringLiteral("ana lima"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCpf")),
                       QStringLiteral("12345678909"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().etapaEndereco; }));
        QCOMPARE(
            test::findByName<QLabel>(dialog, QStringLiteral("userFormEnderecoNota"))->text(),
            QStringLiteral("Endereço obrigatório conforme a política de cadastro Conta/PIX da empresa."));
        auto* fields = dialog->findChild<EnderecoFormFields*>();
        // A house number alone is not an address. The form stays at this step until the postal
        // code, the street or the city is filled, and the postal code typed next is enough.
        test::typeText(fields->numero(), QStringLiteral("12"));
        test::click(d::mainButton(dialog));
        QCOMPARE(d::shownError(dialog, QStringLiteral("userFormEnderecoErro")),
                 QStringLiteral(
                     "Endereço obrigatório conforme a política de cadastro da empresa. Preencha ao menos "
                     "CEP, logradouro ou cidade."));
        test::typeText(fields->cep(), QStringLiteral("80010000"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return (*running)->done; }));
        // The document is typed as bare digits and answered with its punctuation, while the postal
        // code is answered as digits.
        QCOMPARE((*(*running)->result)->text("cpf_cnpj"), QStringLiteral("123.456.789-09"));
        QCOMPARE((*(*running)->result)->toVariantMap().value("endereco").toMap().value("cep").toString(),
                 QStringLiteral("80010000"));
    }

    // A company rule that could not be read is not the lenient default: without one read before,
    // the form keeps no payee and says why; once the server answers, the same click keeps it.
    void unreadPolicyKeepsNoPayee() {
        namespace d = user_form_dialog_test_detail;
        m_fx->server.onJson("GET", "/api/pix-cadastro-policy", 500, R"({"message":"falhou"})");
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        // The failed read still ends the loading, so the form is usable and the address step can
        // be reached; the cache, however, must not report a policy.
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().policyCarregada; }));
        QVERIFY(!PixCadastroPolicyCache::loaded());
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                       QStringLiteral("ana lima"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCpf")),
                       QStringLiteral("12345678909"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().etapaEndereco; }));
        // The failure is not shown when the form opens but when the operator tries to finish,
        // since that is the moment at which the rule is needed.
        test::click(d::mainButton(dialog));
        const QString unread =
            QStringLiteral("Não foi possível consultar as regras de cadastro Conta/PIX. Tente novamente.");
        QVERIFY(test::waitFor(
            [&] { return d::shownError(dialog, QStringLiteral("userFormEnderecoErro")) == unread; }));
        QVERIFY(!(*running)->done);
        // Replaces the failing route while the form stays open. The next click reads the policy
        // again, so the operator loses none of the entered data.
        m_fx->server.onJson("GET", "/api/pix-cadastro-policy", 200, "{}");
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return (*running)->done; }));
        QVERIFY(PixCadastroPolicyCache::loaded());
        QCOMPARE((*(*running)->result)->text("cpf_cnpj"), QStringLiteral("123.456.789-09"));
    }

    // Goes through all steps of the company branch: entry, confirmation of the register's data,
    // contact, address. Each step is awaited or checked through the controller's state before the
    // next click, since the lookup and the duplicate check are answered asynchronously.
    void companyFlowThroughItsSteps() {
        namespace d = user_form_dialog_test_detail;
        m_registry->onJson("GET", "/api/cnpj/v1/11222333000181", 200, d::kRegistryAcme);
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        test::click(test::findByName<QRadioButton>(dialog, QStringLiteral("userFormTipoCnpj")));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Cadastro CNPJ"));
        // The entry step has its own lookup button, so the main button is hidden until there is
        // something to continue with.
        QVERIFY(!d::mainButton(dialog)->isVisible());
        auto* cnpj = test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCnpj"));
        // Thirteen of the fourteen characters. The lookup button must then report the length and
        // send nothing; the request count at the end would show an extra lookup.
        test::typeText(cnpj, QStringLiteral("1122233300018"));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("userFormConsultar")));
        QCOMPARE(d::shownError(dialog, QStringLiteral("userFormCnpjErro")),
                 QStringLiteral("Informe um CNPJ com 14 caracteres."));
        // The key that completes a valid CNPJ looks it up at once.
        test::typeText(cnpj, QStringLiteral("1"));
        QVERIFY(test::waitFor(
            [&] { return dialog->controller()->state().etapa == CnpjCadastroEtapa::confirmacao; }));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("userFormConfRazao"))->text(),
                 QStringLiteral("ACME RECICLAGEM LTDA"));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("userFormConfCnpj"))->text(),
                 QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("userFormConfTelefone"))->text(),
                 QStringLiteral("(41) 3333-4444"));
        test::grabToPng(dialog, QStringLiteral("payee_form_cnpj_confirm"));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("userFormConfirmarDados")));
        // Confirming needs no request, so the step is already changed when the click returns and
        // can be compared without waiting.
        QCOMPARE(dialog->controller()->state().etapa, CnpjCadastroEtapa::contato);
        auto* contato = test::findByName<QLineEdit>(dialog, QStringLiteral("userFormContatoEmpresa"));
        // The contact is filled in from the register's phone. It is replaced by another number
        // below to show that the operator's entry wins in the answer.
        QCOMPARE(contato->text(), QStringLiteral("(41) 3333-4444"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(contato));
        test::replaceText(contato, QStringLiteral("41988887777"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return dialog->controller()->state().etapaEndereco; }));
        auto* fields = dialog->findChild<EnderecoFormFields*>();
        QCOMPARE(fields->cidade()->text(), QStringLiteral("Curitiba"));
        // The field may show the postal code with punctuation, so everything but digits is removed
        // before comparing.
        QCOMPARE(fields->cep()->text().remove(QRegularExpression(QStringLiteral("\\D"))),
                 QStringLiteral("80010000"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return (*running)->done; }));
        const QVariantMap answer = (*(*running)->result)->toVariantMap();
        QCOMPARE(answer.value("nome_completo").toString(), QStringLiteral("ACME RECICLAGEM LTDA"));
        QCOMPARE(answer.value("cpf_cnpj").toString(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(answer.value("telefone").toString(), QStringLiteral("(41) 98888-7777"));
        QCOMPARE(answer.value("endereco").toMap().value("estado").toString(), QStringLiteral("PR"));
        // Looked up once by the form and once by the pre-save check.
        QCOMPARE(m_registry->requests.size(), 2);
    }

    void staysWholeInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Opens the form under each theme and checks that no label is cut and no button is out of
    // reach. The faults of both checks are joined into one list, so a failure names all of them at
    // once.
    void staysWholeInBothLooks() {
        QFETCH(bool, dark);
        // The theme is applied to the whole application, not to the form. The object has to be
        // created before the change and live to the end of the function so that it can span
        // everything done under the test's look.
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        // Submitting the empty form brings up its error texts, so the layout is checked when it
        // has more to fit than at opening.
        test::click(user_form_dialog_test_detail::mainButton(dialog));
        test::grabToPng(dialog, QStringLiteral("payee_form_%1").arg(dark ? "dark" : "light"));
        const QStringList faults = test::cutLabels(dialog) + test::unreachableButtons(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A CNPJ may contain letters, which count by character code minus 48, so A is 17. For
    // 12ABC34501DE the weighted sums are 459 and 424, with remainders 8 and 6, which give the
    // check digits 35. The number is valid, so it is looked up, and the register's 404 must not be
    // reported as a wrong number.
    void unknownAlphanumericCnpjStaysAtTheEntry() {
        m_registry->onJson("GET", "/api/cnpj/v1/*", 404, "{}");
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        test::click(test::findByName<QRadioButton>(dialog, QStringLiteral("userFormTipoCnpj")));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCnpj")),
                       QStringLiteral("12ABC34501DE35"));
        // Both conditions are needed: consultando is also false before the lookup begins, and a
        // recorded request alone does not mean that its answer has been handled.
        QVERIFY(test::waitFor(
            [&] { return !m_registry->requests.isEmpty() && !dialog->controller()->state().consultando; }));
        QCOMPARE(dialog->controller()->state().etapa, CnpjCadastroEtapa::entrada);
        QCOMPARE(SnackBar::current(dialog)->text(),
                 QStringLiteral(
                     "CNPJ valido, mas a razao social nao foi encontrada. Tente novamente mais tarde."));
    }

    // The connection is cut during the duplicate check, so there is no status and no body to read.
    // The form must say so, stay at its first step and be ready for another click. It is left open
    // here, and cleanup rejects it.
    void aDroppedLinkLeavesTheFormUsable() {
        namespace d = user_form_dialog_test_detail;
        m_fx->server.on("GET", "/api/usuarios-pagamento/verificar-documento",
                        [](const test::RecordedRequest&) {
                            test::FakeResponse r;
                            r.dropConnection = true;
                            return r;
                        });
        std::unique_ptr<test::RunningTask<std::optional<JsonObject>>>* running = nullptr;
        UserFormDialog* dialog = openForm(running);
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                       QStringLiteral("ana lima"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCpf")),
                       QStringLiteral("12345678909"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitFor([&] { return SnackBar::current(dialog) != nullptr; }));
        // Were saving to stay true after the failure, the form would remain busy with no answer
        // left to release it.
        QVERIFY(!dialog->controller()->state().saving);
        QVERIFY(!dialog->controller()->state().etapaEndereco);
        QVERIFY(d::mainButton(dialog)->isEnabled());
    }

    // "Novo" in a purchase: the form, the name after the countdown, the challenge, the address.
    void quickCreationRegistersACompany() {
        namespace d = user_form_dialog_test_detail;
        // The name confirmation has a countdown, so this test runs on a fake clock and uses the
        // paced waits instead of the plain ones.
        test::FakeClock clock;
        m_registry->onJson("GET", "/api/cnpj/v1/11222333000181", 200, d::kRegistryAcme);
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        int posts = 0;
        // The first creation request has no codigo_desafio and is answered with 428 and a
        // challenge. The second repeats the creation with the code 4821 and gets the record with
        // id 44. Exactly two requests are expected at the end.
        m_fx->server.on("POST", "/api/usuarios-pagamento", [&](const test::RecordedRequest& r) {
            ++posts;
            if (QJsonDocument::fromJson(r.body).object().value("codigo_desafio").toString() ==
                QLatin1String("4821"))
                return test::FakeResponse::json(
                    201, R"({"data":{"id":44,"nome_completo":"ACME RECICLAGEM LTDA"}})");
            return test::FakeResponse::json(428, R"({"challenge_id":"c1","challenge_code":"4821"})");
        });
        QByteArray addressBody;
        // The address goes out in a request of its own, and its path contains the id from the
        // creation answer, so it can only follow a successful creation. The body is kept for the
        // checks below.
        m_fx->server.on("PUT", "/api/usuarios-pagamento/44/endereco", [&](const test::RecordedRequest& r) {
            addressBody = r.body;
            return test::FakeResponse::json(200, R"({"data":{"cidade":"Curitiba"}})");
        });
        PayeeRegisterDialogs ui(*m_fx->dataSource);
        m_running = test::startTask(ui.quickCreate(m_window.get()));
        auto* running = &m_running;
        UserFormDialog* dialog = nullptr;
        QVERIFY(
            test::waitPaced([&] { return (dialog = test::openDialog<UserFormDialog>()) != nullptr; }, clock));
        QVERIFY(test::waitPaced([&] { return dialog->controller()->state().policyCarregada; }, clock));
        test::click(test::findByName<QRadioButton>(dialog, QStringLiteral("userFormTipoCnpj")));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCnpj")),
                       QStringLiteral("11222333000181"));
        QVERIFY(test::waitPaced(
            [&] { return dialog->controller()->state().etapa == CnpjCadastroEtapa::confirmacao; }, clock));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("userFormConfirmarDados")));
        // The contact already holds the register's phone, and the address is filled from the
        // register as well, so both steps are passed without typing.
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitPaced([&] { return dialog->controller()->state().etapaEndereco; }, clock));
        test::click(d::mainButton(dialog));
        PixNameConfirmDialog* confirm = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (confirm = test::openDialog<PixNameConfirmDialog>()) != nullptr; }, clock));
        // Runs the countdown of the confirmation down; before that, the click on the confirm
        // button would not count.
        clock.advance(3000);
        test::click(confirm->confirmButton());
        VarkenDialog* similar = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (similar = test::openVarkenDialog(QStringLiteral("Cadastro similar encontrado"))); },
            clock));
        // The challenge is answered in two dialogs: first the operator decides to go on despite
        // the similar record, then types the code. Only after both is the creation sent again.
        test::click(similar->actionButton(QStringLiteral("Prosseguir mesmo assim")));
        VarkenDialog* code = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (code = test::openVarkenDialog(QStringLiteral("Confirmação de segurança"))); },
            clock));
        test::typeText(test::findByName<QLineEdit>(code, QStringLiteral("desafioCodigo")),
                       QStringLiteral("4821"));
        test::pressKey(test::findByName<QLineEdit>(code, QStringLiteral("desafioCodigo")), Qt::Key_Return);
        // The key dialog for the new company, closed without a key: the reload finds nothing, so
        // the created record (with its address) comes back.
        PixFormDialog* key = nullptr;
        QVERIFY(test::waitPaced([&] { return (key = test::openDialog<PixFormDialog>()) != nullptr; }, clock));
        QCOMPARE(key->options().title, QStringLiteral("Adicionar chave PIX"));
        test::click(key->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitPaced([&] { return (*running)->done; }, clock));
        // One read of the new record after the key dialog closes. No answer is scripted for it, so
        // the flow has to fall back on what it already holds.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/44").size(), 1);
        QCOMPARE((*(*running)->result)->integer("id"), 44);
        QCOMPARE(posts, 2);
        QCOMPARE(QJsonDocument::fromJson(addressBody).object().value("cidade").toString(),
                 QStringLiteral("Curitiba"));
        // JsonObject is used here because the comparison covers the order of the keys, and
        // QJsonObject would return them sorted. The list also shows that complemento is sent
        // although the register's answer has none.
        QCOMPARE(JsonObject::parse(addressBody).keys(),
                 (QStringList{"cep", "logradouro", "numero", "complemento", "bairro", "cidade", "estado"}));
        QCOMPARE((*(*running)->result)->toVariantMap().value("endereco").toMap().value("cidade").toString(),
                 QStringLiteral("Curitiba"));
    }

    // Giving up at the form or at the name confirmation creates nothing.
    void quickCreationCancelledCreatesNothing_data() {
        QTest::addColumn<bool>("atForm");
        QTest::newRow("form closed") << true;
        QTest::newRow("name not confirmed") << false;
    }
    // Ends quick creation at one of its two early points and checks that both give an empty answer
    // and no creation request. Nothing may be stored before the name is confirmed.
    void quickCreationCancelledCreatesNothing() {
        namespace d = user_form_dialog_test_detail;
        QFETCH(bool, atForm);
        test::FakeClock clock;
        PayeeRegisterDialogs ui(*m_fx->dataSource);
        m_running = test::startTask(ui.quickCreate(m_window.get()));
        auto* running = &m_running;
        UserFormDialog* dialog = nullptr;
        QVERIFY(
            test::waitPaced([&] { return (dialog = test::openDialog<UserFormDialog>()) != nullptr; }, clock));
        QVERIFY(test::waitPaced([&] { return dialog->controller()->state().policyCarregada; }, clock));
        if (atForm) {
            test::click(test::findByName<QPushButton>(dialog, QStringLiteral("userFormCancelar")));
        } else {
            test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                           QStringLiteral("jose silva"));
            test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormContato")),
                           QStringLiteral("41999998888"));
            test::click(d::mainButton(dialog));
            QVERIFY(test::waitPaced([&] { return dialog->controller()->state().etapaEndereco; }, clock));
            test::click(d::mainButton(dialog));
            PixNameConfirmDialog* confirm = nullptr;
            QVERIFY(test::waitPaced(
                [&] { return (confirm = test::openDialog<PixNameConfirmDialog>()) != nullptr; }, clock));
            // Cancelling does not depend on the countdown, so the clock is not moved first.
            test::click(confirm->cancelButton());
        }
        QVERIFY(test::waitPaced([&] { return (*running)->done; }, clock));
        QVERIFY(!*(*running)->result);
        QVERIFY(m_fx->server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
    }

    // A person created with her e-mail key refused as already linked: the conflict, then the
    // message bar, and the payee still comes back, as the server has it.
    void quickCreationKeepsThePayeeWhenTheKeyIsRefused() {
        namespace d = user_form_dialog_test_detail;
        test::FakeClock clock;
        m_fx->server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200,
                            R"({"duplicado":false})");
        // The creation is accepted at once, without a challenge. This answer has no pix field,
        // unlike the answer of the later read, and that difference tells at the end which of the
        // two came back.
        m_fx->server.onJson("POST", "/api/usuarios-pagamento", 201,
                            R"({"data":{"id":45,"nome_completo":"JOSE SILVA","cpf_cnpj":"12345678909"}})");
        m_fx->server.onJson("POST", "/api/usuarios-pagamento/45/pix", 409,
                            R"({"message":"Chave PIX já vinculada a outro cadastro."})");
        m_fx->server.onJson(
            "GET", "/api/usuarios-pagamento/45", 200,
            R"({"data":{"id":45,"nome_completo":"JOSE SILVA","cpf_cnpj":"12345678909","pix":[]}})");
        PayeeRegisterDialogs ui(*m_fx->dataSource);
        m_running = test::startTask(ui.quickCreate(m_window.get()));
        auto* running = &m_running;
        UserFormDialog* dialog = nullptr;
        QVERIFY(
            test::waitPaced([&] { return (dialog = test::openDialog<UserFormDialog>()) != nullptr; }, clock));
        QVERIFY(test::waitPaced([&] { return dialog->controller()->state().policyCarregada; }, clock));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormNome")),
                       QStringLiteral("jose silva"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormCpf")),
                       QStringLiteral("12345678909"));
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("userFormContato")),
                       QStringLiteral("41999998888"));
        test::click(d::mainButton(dialog));
        QVERIFY(test::waitPaced([&] { return dialog->controller()->state().etapaEndereco; }, clock));
        test::click(d::mainButton(dialog));
        PixNameConfirmDialog* confirm = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (confirm = test::openDialog<PixNameConfirmDialog>()) != nullptr; }, clock));
        clock.advance(3000);
        test::click(confirm->confirmButton());
        PixFormDialog* key = nullptr;
        QVERIFY(test::waitPaced([&] { return (key = test::openDialog<PixFormDialog>()) != nullptr; }, clock));
        // The key dialog opens with the payee's CPF as the proposed key, already punctuated.
        QCOMPARE(key->keyField()->text(), QStringLiteral("123.456.789-09"));
        const int email = key->typeBox()->findData(QStringLiteral("email"));
        key->typeBox()->setCurrentIndex(email);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
        // It is emitted by hand so that the dialog reacts as it would to a real choice of the
        // e-mail type.
        Q_EMIT key->typeBox()->activated(email);
        test::typeText(key->keyField(), QStringLiteral("jose@exemplo.com"));
        test::click(key->confirmButton());
        VarkenDialog* conflict = nullptr;
        QVERIFY(test::waitPaced(
            [&] { return (conflict = test::openVarkenDialog(QStringLiteral("Dados já vinculados"))); },
            clock));
        QCOMPARE(conflict->messageLabel()->text(),
                 QStringLiteral("Chave PIX já vinculada a outro cadastro."));
        test::click(conflict->actionButton(QStringLiteral("Entendi")));
        QVERIFY(test::waitPaced([&] { return (*running)->done; }, clock));
        // The message bar is looked up on the window, since the dialogs are closed by now and the
        // operator would otherwise have no trace of the refused key.
        QCOMPARE(test::snackText(m_window.get()), QStringLiteral("Chave PIX já vinculada a outro cadastro."));
        QCOMPARE((*(*running)->result)->integer("id"), 45);
        // The creation answer has no pix field and the read of record 45 has an empty one, so its
        // presence shows that the payee was read again after the refusal.
        QVERIFY((*(*running)->result)->contains("pix"));
        const QJsonObject sent =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("POST", "/api/usuarios-pagamento/45/pix").first().body)
                .object();
        QCOMPARE(sent.value("tipo_chave_pix").toString(), QStringLiteral("email"));
    }
};

// As the class with Q_OBJECT is defined in a source file, its moc output has to be included after
// it.
VK_TEST_CLASS(UserFormDialogTest)
#include "test_user_form_dialog.moc"
