/*
 * Drives the partner registration modal with key presses and clicks against a fake server, and
 * checks both what the user sees and what gets posted. A test signs the fixture in and sets the
 * server's reply, starts the modal as a task over a host window, waits for the dialog, works its
 * widgets and then reads the task's result. That result is the trimmed name after a successful
 * save and nullopt after Escape. It may be read only once the task reports done, so the tests wait
 * for that first.
 */
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/quick_partner_register_controller.h"
#include "presentation/features/sales/widgets/quick_partner_register_dialog.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;

class QuickPartnerRegisterTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A name with blanks around is registered and handed back trimmed; Enter twice sends once.
    void aNameIsRegisteredOnceAndTrimmed_data() {
        // The slot below runs once per row; QFETCH finds the value by this column name and type,
        // so both sides have to agree.
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void aNameIsRegisteredOnceAndTrimmed() {
        QFETCH(QString, look);
        // Declared first, so it is destroyed last, after the task, the window and the fixture.
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.on("POST", "/api/partners", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(201, "{}");
            // The held reply keeps the request in flight, so the second Enter and the disabled
            // buttons are tested while the save is still pending.
            r.held = true;
            return r;
        });
        QWidget window;
        window.resize(1366, 768);
        window.show();
        auto running = test::startTask(openPartnerRegistrationModal(&window, *fx.dataSource));
        QVERIFY(test::waitFor([] { return test::openDialog<QuickPartnerRegisterDialog>() != nullptr; }));
        QuickPartnerRegisterDialog* dialog = test::openDialog<QuickPartnerRegisterDialog>();
        // Focus may arrive after the dialog is found, so it is polled for instead of being checked
        // once.
        QVERIFY(test::waitFor([&] { return dialog->nameField()->hasFocus(); }));
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Nome do sócio*")));
        test::grabToPng(dialog, QStringLiteral("quick_partner_register_") + look);
        QVERIFY(test::lowContrastTexts(dialog).isEmpty());

        test::typeText(dialog->nameField(), QStringLiteral("  Zé das Sucatas  "));
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return fx.server.heldCount() == 1; }));
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        fx.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, std::optional<QString>(QStringLiteral("Zé das Sucatas")));
        const QList<test::RecordedRequest> sent = fx.server.requestsTo("POST", "/api/partners");
        // Counted after the task has ended, so a second request sent late by the other Enter would
        // show up too.
        QCOMPARE(sent.size(), 1);
        // Only the start of the body is fixed: the name comes first and already trimmed, and other
        // fields may follow it.
        QVERIFY2(sent.first().body.startsWith(R"({"nome":"Zé das Sucatas")"), sent.first().body.constData());
    }

    // Blanks are refused by the form and never sent; a refusal keeps the dialog and the name.
    void blanksAndRefusals() {
        test::DataSourceFixture fx;
        fx.signIn();
        // The 500 stands for the whole test: the blank name must never reach it, while "Ana" does.
        fx.server.onJson("POST", "/api/partners", 500, R"({"message":"x"})");
        QWidget window;
        window.resize(1366, 768);
        window.show();
        auto running = test::startTask(openPartnerRegistrationModal(&window, *fx.dataSource));
        QVERIFY(test::waitFor([] { return test::openDialog<QuickPartnerRegisterDialog>() != nullptr; }));
        QuickPartnerRegisterDialog* dialog = test::openDialog<QuickPartnerRegisterDialog>();
        test::typeText(dialog->nameField(), QStringLiteral("   "));
        test::click(dialog->saveButton());
        QVERIFY(dialog->nameError()->isVisibleTo(dialog));
        QCOMPARE(dialog->nameError()->text(), QStringLiteral("Informe o nome do sócio."));
        QVERIFY(fx.server.requestsTo("POST", "/api/partners").isEmpty());

        test::replaceText(dialog->nameField(), QStringLiteral("Ana"));
        test::click(dialog->saveButton());
        QVERIFY(test::waitFor([&] { return SnackBar::current(dialog) != nullptr; }));
        // The text is the app's own; the "x" from the server's body is not what the user reads.
        QCOMPARE(SnackBar::current(dialog)->text(), QStringLiteral("Falha ao salvar sócio."));
        QVERIFY(dialog->isVisible());
        // The error from the blank attempt has to be gone once a valid name was sent.
        QVERIFY(!dialog->nameError()->isVisibleTo(dialog));
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Ana"));
        // Enabled again, so the user can retry with the name still in the field.
        QVERIFY(dialog->saveButton()->isEnabled());

        // Closing the window is refused; Escape does what "Cancelar" does, without a name.
        dialog->close();
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, std::nullopt);
    }
};

VK_TEST_CLASS(QuickPartnerRegisterTest)
#include "test_quick_partner_register.moc"
