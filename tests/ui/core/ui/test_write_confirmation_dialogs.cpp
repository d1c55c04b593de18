/*
 * Drives the dialogs that ask for a typed code before a protected write goes out. Each request
 * test starts a DELETE through the interceptor and may hold its suspended task while it acts on
 * the dialog or on the window; the task's outcome then tells whether the write was let through or
 * refused. Grants and installed dialogs outlive a test object, so the gate is reset both before
 * and after each test.
 */
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/write_confirmation_dialogs.h"
#include "dialog_test_helpers.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;
using http::HttpError;
using http::HttpErrorKind;

class WriteConfirmationDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<http::HttpClient> m_client;
    WriteConfirmationInterceptor m_gate;
    http::RequestOptions m_request;

    // The request sits in a member so that it is still there while the returned task waits for an
    // answer. A second call overwrites it, so finish the earlier step first.
    QCoro::Task<void> deleteClient() {
        m_request = http::RequestOptions();
        m_request.method = QStringLiteral("DELETE");
        m_request.path = QStringLiteral("/api/clients/5");
        return m_gate.onRequest(m_request, *m_client);
    }

    // The request step's failure, or null when the request may go on.
    std::exception_ptr finish(QCoro::Task<void>&& step) {
        return test::await(test::outcomeOf(std::move(step))).failure;
    }

  private Q_SLOTS:
    void init() {
        WriteConfirmationGate::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 768);
        m_window->show();
        m_client = std::make_unique<http::HttpClient>(http::ClientOptions{});
        // The lambda looks the window up when it is called, so a test that resets m_window
        // afterwards yields null here and not a stale pointer.
        installWriteConfirmationDialogs([this] { return m_window.get(); });
    }
    void cleanup() {
        WriteConfirmationGate::resetForTests();
        // The window goes first and takes its child dialogs along. The deferred deletes are
        // flushed at the end, so no widget of this test is left for the next one's openDialog() to
        // find.
        m_window.reset();
        m_client.reset();
        m_clock.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void protectedDeleteWaitsForTheTypedCode() {
        auto step = deleteClient();
        QVERIFY(!step.isReady());
        auto* dialog = test::openDialog<VarkenCodeConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), m_window.get());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Confirmar alteração"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("Digite o código abaixo para excluir este cliente."));
        QVERIFY(dialog->actionButton(QStringLiteral("Confirmar")));

        QTest::keyClicks(dialog->codeField(), QStringLiteral("000000"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        // A wrong code neither ends nor refuses the step: the same task stays pending and the next
        // click can still complete it.
        QVERIFY(!step.isReady());
        QCOMPARE(dialog->errorText(), QStringLiteral("Código incorreto. Digite exatamente o código."));

        // keyClicks() types into whatever text is there, so the wrong digits have to go first.
        dialog->codeField()->clear();
        QTest::keyClicks(dialog->codeField(), dialog->expectedCode());
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        QVERIFY(!finish(std::move(step)));
        QCOMPARE(WriteConfirmationGate::grantScope(), std::optional<QString>(QStringLiteral("financeiro")));

        // Granted: the next write of the area asks nothing.
        QVERIFY(!finish(deleteClient()));
        QVERIFY(!test::openDialog<VarkenCodeConfirmDialog>());
    }

    void cancelRefusesTheRequest() {
        auto step = deleteClient();
        auto* dialog = test::openDialog<VarkenCodeConfirmDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        const std::exception_ptr failure = finish(std::move(step));
        QVERIFY(failure);
        // An exception_ptr can be inspected only by throwing it again.
        try {
            std::rethrow_exception(failure);
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpErrorKind::cancel);
            QCOMPARE(error.message(), QStringLiteral("Gravação cancelada pelo usuário."));
        }
    }

    void windowGoneMidQuestionRefuses() {
        auto step = deleteClient();
        QVERIFY(test::openDialog<VarkenCodeConfirmDialog>());
        // Destroying the parent window destroys the open dialog too. The waiting step must then
        // end with a failure, or the request would hang for good.
        m_window.reset();
        QVERIFY(finish(std::move(step)));
    }

    void noWindowLetsTheWriteThrough() {
        // With no window there is nowhere to ask, and the gate's answer is to let the write pass
        // rather than block it.
        m_window.reset();
        QVERIFY(!finish(deleteClient()));
        QVERIFY(!test::openDialog<VarkenCodeConfirmDialog>());
    }

    void contextFollowsItsWidget() {
        auto widget = std::make_unique<QWidget>();
        WidgetWriteConfirmationContext context(widget.get());
        QVERIFY(context.isMounted());
        widget.reset();
        QVERIFY(!context.isMounted());
    }
};

VK_TEST_CLASS(WriteConfirmationDialogsTest)
#include "test_write_confirmation_dialogs.moc"
