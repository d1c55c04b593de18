/*
 * Checks which title, buttons, labels and answers the offline sync error dialog gives for an
 * OfflineSyncErrorInfo. The first two tests build the dialog directly with
 * createOfflineSyncErrorDialog and read its labels and buttons. The last one awaits
 * showOfflineSyncErrorDialog in a coroutine, drives the window from outside with a click or a key,
 * and then looks at what the coroutine received. The expected texts are the Portuguese ones the
 * user sees, so changing a label in the dialog means changing it here too.
 */
#include "core/ui/varken_dialog.h"
#include "offline/models/offline_sync_error.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vk;
using SyncKind = OfflineSyncErrorKind;

namespace offline_sync_error_dialog_test {

// Keeps the order of actionButtons(), so comparing the result checks the position of the buttons
// as well as their texts.
QStringList buttonLabels(VarkenDialog* dialog) {
    QStringList labels;
    for (QPushButton* b : dialog->actionButtons()) labels << b->text();
    return labels;
}

// findChildren searches the whole tree below root, however deep the layout nests. The tests look
// for whole label texts in the list, so a label that merely contains the wanted words does not
// match.
QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// The records differ on purpose: number 1 has its name under nome_completo and also a document,
// number 2 has its name under nome and no document, and from number 3 on there is only an id.
OfflineSyncErrorInfo similarInfo(int count) {
    OfflineSyncErrorInfo info;
    info.kind = SyncKind::paymentSuspectDuplicate;
    info.message = QStringLiteral("Encontramos um cadastro muito parecido no sistema online.");
    info.hints = {QStringLiteral("Confira o nome.")};
    for (int i = 1; i <= count; ++i) {
        QVariantMap m{{QStringLiteral("id"), i}};
        if (i == 1) m.insert(QStringLiteral("nome_completo"), QStringLiteral("ANA SOUZA"));
        if (i == 2) m.insert(QStringLiteral("nome"), QStringLiteral("Ana S."));
        if (i == 1) m.insert(QStringLiteral("cpf_cnpj"), QStringLiteral("529.982.247-25"));
        info.similar.append(m);
    }
    return info;
}

}  // namespace offline_sync_error_dialog_test

using namespace offline_sync_error_dialog_test;

class OfflineSyncErrorDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void choicesPerKind_data() {
        QTest::addColumn<vk::OfflineSyncErrorKind>("kind");
        QTest::addColumn<bool>("pagamento");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addRow("duplicate order")
            << SyncKind::orderDuplicate << false << QStringLiteral("Pedido possivelmente duplicado")
            << QStringList{"Tentar novamente", "Não enviar este pedido", "Cancelar envio"};
        QTest::addRow("validation") << SyncKind::validation << false << QStringLiteral("Revise o pedido")
                                    << QStringList{"Não enviar este pedido", "Cancelar envio"};
        // With pagamento true the leaving-out button speaks of a "cadastro"; the rows with false
        // speak of a "pedido".
        QTest::addRow("document duplicate, payees")
            << SyncKind::paymentDocumentDuplicate << true << QStringLiteral("Documento já cadastrado")
            << QStringList{"Usar cadastro online existente", "Corrigir dados", "Não importar este cadastro",
                           "Cancelar envio"};
        QTest::addRow("offline, orders") << SyncKind::networkOffline << false << QStringLiteral("Sem conexão")
                                         << QStringList{"Tentar novamente", "Enviar sem PIX/conta",
                                                        "Não enviar este pedido", "Cancelar envio"};
    }
    void choicesPerKind() {
        QFETCH(vk::OfflineSyncErrorKind, kind);
        QFETCH(bool, pagamento);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QWidget host;
        OfflineSyncErrorInfo info;
        info.kind = kind;
        info.message = QStringLiteral("Mensagem");
        // Declared after host, so the dialog is destroyed first and host never gets to delete a
        // child that the pointer owns.
        std::unique_ptr<VarkenDialog> dialog(
            createOfflineSyncErrorDialog(&host, info, QStringLiteral("OFF-3"), pagamento));
        QCOMPARE(dialog->titleLabel()->text(), title);
        QCOMPARE(buttonLabels(dialog.get()), buttons);
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("OFF-3"));
        QVERIFY(!dialog->barrierDismissible());
        QCOMPARE(dialog->accentColor(), QColor(0xDC, 0x26, 0x26));
    }

    void detailsShowLeadHintsAndAtMostFiveSimilar() {
        QWidget host;
        host.resize(1366, 768);
        std::unique_ptr<VarkenDialog> dialog(
            createOfflineSyncErrorDialog(&host, similarInfo(7), QStringLiteral("ANA SOUZA"), true));
        const QStringList texts = labelTexts(dialog.get());
        QVERIFY(
            texts.contains(QStringLiteral("Se for outra pessoa, continue o cadastro novo e confirme o "
                                          "código. Se for a mesma, use o cadastro online "
                                          "existente.")));
        QVERIFY(texts.contains(QStringLiteral("O que fazer")));
        QVERIFY(texts.contains(QStringLiteral("- Confira o nome.")));
        QVERIFY(texts.contains(QStringLiteral("Cadastros semelhantes no sistema online")));
        QVERIFY(texts.contains(QStringLiteral("- ANA SOUZA (529.982.247-25)")));
        QVERIFY(texts.contains(QStringLiteral("- Ana S.")));
        // Seven records go in and five are listed: two have a name, which leaves 5 - 2 = 3 lines
        // with the fallback text.
        QCOMPARE(texts.count(QStringLiteral("- Sem nome")), 3);
        dialog->show();
        // The picture is taken only once the window system has exposed the window.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        test::grabToPng(dialog.get(), QStringLiteral("offline_sync_error_dialog"));
    }

    void showAnswersTheChoiceOrNothing() {
        QWidget host;
        host.show();
        for (const bool cancel : {false, true}) {
            // The outer optional tells whether the coroutine has finished, the inner one whether a
            // choice was made. A cancelled dialog therefore ends as a filled outer optional around
            // an empty inner one.
            std::optional<std::optional<OfflineSyncResolution>> answer;
            OfflineSyncErrorInfo info;
            info.kind = SyncKind::paymentSuspectDuplicate;
            info.message = QStringLiteral("Parecido");
            // The coroutine reaches its captures through the lambda object, so the lambda has to
            // be a named variable that lives until the task ends. Called as a temporary, it would
            // leave the coroutine with dangling references after the first suspension.
            auto run = [&]() -> QCoro::Task<void> {
                answer = co_await showOfflineSyncErrorDialog(&host, info, QStringLiteral("ANA"), true);
            };
            auto task = run();
            VarkenDialog* dialog = nullptr;
            // qWaitFor runs the event loop until the dialog is up. The active modal widget is
            // tried first, then any visible top-level VarkenDialog, for platforms where the window
            // is shown but not yet active.
            QVERIFY(QTest::qWaitFor([&] {
                dialog = qobject_cast<VarkenDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) dialog = d;
                return dialog != nullptr;
            }));
            if (cancel) {
                // Escape answers "Cancelar envio", as a click on it would.
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                QPushButton* button = dialog->actionButton(QStringLiteral("Continuar cadastro novo"));
                // A label that is not found has to stop the test here, before the click uses the
                // pointer.
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            }
            // The answer may arrive only when the event loop resumes the coroutine, so it is
            // waited for and not read straight after the input.
            QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }));
            if (cancel)
                QVERIFY(!answer->has_value());
            else
                QVERIFY(answer->value() == OfflineSyncResolution::confirmDespiteSimilar);
        }
    }
};

VK_TEST_CLASS(OfflineSyncErrorDialogTest)
#include "test_offline_sync_error_dialog.moc"
