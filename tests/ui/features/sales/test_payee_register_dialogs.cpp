/*
 * Drives the payee register dialogs against a harness whose server answers with canned JSON, and
 * checks which key types are offered, how an unknown payee ends the register page and what the key
 * form returns. The asynchronous calls are started as running tasks, and the test then waits for a
 * condition on the task or on the open dialogs before it looks at anything. The window is the
 * parent passed to both screens, so init builds it before every test and cleanup destroys it
 * before the harness.
 */
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace payee_register_dialogs_test_detail {

using vk::test::openVarkenDialog;

}  // namespace payee_register_dialogs_test_detail

class PayeeRegisterDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    void init() {
        m_sales = std::make_unique<test::SalesHarness>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        // Objects released with deleteLater are destroyed here, while the harness they may still
        // refer to exists; m_sales goes last for that reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
    }

    // The document decides the extra type in add mode: the punctuated 11-digit CPF adds "cpf", the
    // bare 14-digit CNPJ adds "cnpj" and an empty document adds nothing. The edit row passes a CPF
    // as well, which shows that edit mode drops the document type. The order of the list counts,
    // since whole lists are compared.
    void offeredKeyTypes_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("edit mode") << "12345678909" << true << QStringList{"telefone", "email", "aleatoria"};
        QTest::newRow("add, CPF") << "123.456.789-09" << false
                                  << QStringList{"telefone", "email", "aleatoria", "cpf"};
        QTest::newRow("add, CNPJ") << "11222333000181" << false
                                   << QStringList{"telefone", "email", "aleatoria", "cnpj"};
        QTest::newRow("add, none") << "" << false << QStringList{"telefone", "email", "aleatoria"};
    }
    void offeredKeyTypes() {
        QFETCH(QString, document);
        QFETCH(bool, edit);
        QFETCH(QStringList, types);
        QCOMPARE(PayeeRegisterDialogs::offeredApiKeyTypes(document, edit), types);
    }

    // The register page opens on the payee; one the server does not know closes it empty.
    void payeeNotFound() {
        m_sales->fx.server.onJson("GET", "/api/usuarios-pagamento/8", 404, R"({"message":"não encontrado"})");
        m_sales->fx.server.onJson("GET", "/api/usuarios-pagamento", 200, R"({"data":[]})");
        PayeeRegisterDialogs ui(*m_sales->fx.dataSource);
        PayeeRegisterUi::ManagementOptions options;
        options.initialOpenUserId = 8;
        options.closeAfterInitialOpen = true;
        auto running = test::startTask(ui.openManagementScreen(m_window.get(), options));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The result wraps the optional that the screen returns, so this dereference reaches that
        // optional and checks that it is empty.
        QVERIFY(!*running->result);
        QCOMPARE(m_sales->fx.server.requestsTo("GET", "/api/usuarios-pagamento/8").size(), 1);
        QCOMPARE(SnackBar::current(m_window.get())->text(),
                 QStringLiteral("Cadastro de pagamento não encontrado."));
    }

    // The key form opens on the payee's own CPF, read-only, and answers it as shown.
    void keyFormChecksTheDocument() {
        PayeeRegisterDialogs ui(*m_sales->fx.dataSource);
        PayeeRegisterUi::PixFormRequest request;
        request.cpfCnpj = QStringLiteral("12345678909");
        request.usuarioId = 5;
        auto running = test::startTask(ui.showPixForm(m_window.get(), request));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            // The predicate stores the dialog as it polls, so the pointer is set once the wait
            // succeeds.
            return (dialog = payee_register_dialogs_test_detail::openVarkenDialog(
                        QStringLiteral("Adicionar chave PIX")));
        }));
        auto* type = test::findByName<QComboBox>(dialog, QStringLiteral("pixFormType"));
        // Compares the item's data, the value sent as tipo_chave_pix, and not its visible label.
        QCOMPARE(type->currentData().toString(), QStringLiteral("cpf"));
        auto* key = test::findByName<QLineEdit>(dialog, QStringLiteral("pixFormKey"));
        // The request carries the bare digits 12345678909; the field shows them with the CPF mask,
        // and the mask stays in the answer checked below.
        QCOMPARE(key->text(), QStringLiteral("123.456.789-09"));
        QVERIFY(key->isReadOnly());
        test::click(dialog->actionButton(QStringLiteral("Adicionar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE((*running->result)->text("tipo_chave_pix"), QStringLiteral("cpf"));
        QCOMPARE((*running->result)->text("chave_pix"), QStringLiteral("123.456.789-09"));
    }
};

VK_TEST_CLASS(PayeeRegisterDialogsTest)
#include "test_payee_register_dialogs.moc"
