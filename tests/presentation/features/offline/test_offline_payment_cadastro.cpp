/*
 * Drives the offline payee screen and its form through real widgets, from clicks and key strokes
 * down to the rows saved in the local database. A fixture fills a temporary store with two
 * suppliers and two payees, one local and one copied from the server, and installs it as the
 * global instance before a screen opens. The supplier id passed to open() decides whether the
 * screen manages payees or picks one for a supplier. Results are read from the screen, its
 * callback and the store. Saving is asynchronous, so the tests wait for a visible sign before they
 * look at stored rows.
 */
#include "core/ui/snack_bar.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "support/async.h"
#include "support/screen_checks.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_payment_cadastro_test {

// A CPF whose check digits hold: the first nine digits weighted 10 to 2 sum to 295, 295 mod 11 is
// 9 and 11 - 9 gives 2; with that 2 added and weights 11 to 2 the sum is 347, remainder 6, giving
// 5. Hence the ending 25, while refusedFieldsKeepTheFormOpen types 24.
const QString kCadastroAnaCpf = QStringLiteral("52998224725");

// The form is looked for among the top-level widgets of the application, not under the screen, and
// a hidden one is skipped. A null result therefore also tells a test that the dialog has closed,
// and a form left open by one test would be found by the next.
OfflinePaymentFormDialog* shownForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<OfflinePaymentFormDialog*>(w); form && form->isVisible()) return form;
    return nullptr;
}

// The search is repeated because the dialog may appear some turns of the event loop after the
// click. The outcome of waitFor is not used: on a timeout form keeps the null of the last poll,
// which callers catch with QVERIFY.
OfflinePaymentFormDialog* waitForCadastroForm() {
    OfflinePaymentFormDialog* form = nullptr;
    test::waitFor([&] {
        form = shownForm();
        return form != nullptr;
    });
    return form;
}

QLineEdit* field(QWidget* form, const QString& name) {
    return test::findByName<QLineEdit>(form, name);
}

// What the operator types in one kind's group of the form, after choosing that kind.
void fillKind(OfflinePaymentFormDialog* form, const QString& kind) {
    if (kind == QLatin1String("pix")) {
        test::click(test::findByName<QPushButton>(form, QStringLiteral("kindPix")));
        test::replaceText(field(form, QStringLiteral("chavePix")), QStringLiteral("ana@exemplo.com"));
        return;
    }
    // The button goes first, as it brings up the group that holds these fields. They start empty
    // in the cases that get here, a new form or the edit of a payee stored with a PIX key only, so
    // plain typing gives exactly the texts the test later reads from the store.
    test::click(test::findByName<QPushButton>(form, QStringLiteral("kindConta")));
    test::typeText(field(form, QStringLiteral("banco")), QStringLiteral("Caixa"));
    test::typeText(field(form, QStringLiteral("bancoCodigo")), QStringLiteral("104"));
    test::typeText(field(form, QStringLiteral("agencia")), QStringLiteral("1234"));
    test::typeText(field(form, QStringLiteral("conta")), QStringLiteral("56789-0"));
    test::typeText(field(form, QStringLiteral("tipoConta")), QStringLiteral("Corrente"));
}

// Member order matters here: store is opened on a path inside home, so home has to be built first
// and, since members die in reverse order, removed last. The two global instances point at members
// of this object, which is why no screen may outlive it and why the destructor clears them.
struct CadastroFixture {
    test::TempHome home;
    InMemorySecureStorage secure;
    OfflineDatabase store{home.file(QStringLiteral("offline.db"))};
    std::unique_ptr<OfflinePaymentCadastroScreen> screen;
    QList<OfflinePagamentoRecord> selected;
    OfflinePagamentoRecord ana;

    CadastroFixture() {
        SecureStorage::setInstance(&secure);
        OfflineDatabase::setInstance(&store);
        OfflineSupplierRow silva;
        silva.id = 7;
        silva.name = QStringLiteral("Silva");
        OfflineSupplierRow souza;
        souza.id = 8;
        souza.name = QStringLiteral("Souza");
        await(store.replaceCatalog({}, {silva, souza}));
        OfflinePagamentoService service(nullptr, &store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.cpfCnpj = kCadastroAnaCpf;
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = QStringLiteral("ana@exemplo.com");
        in.tipoChavePix = QStringLiteral("E-mail");
        ana = await(service.createLocal(in));  // -1, waiting to be sent
        // This one goes straight into the store with a positive id of its own and without setting
        // pendingSync, which makes the screen treat it as a server copy: no pending mark on its
        // card and no editing.
        OfflinePagamentoRecord online;
        online.id = 40;
        online.nomeCompleto = QStringLiteral("JOSE LIMA");
        online.paymentKind = OfflinePaymentKind::pix;
        online.chavePix = QStringLiteral("11987654321");
        online.tipoChavePix = QStringLiteral("Celular");
        await(store.upsertPagamento(online));
    }
    ~CadastroFixture() {
        // The screen goes first, while the store and the global instances it was opened with are
        // still there. Left to the member destructors it would be destroyed only after both
        // instances were cleared.
        screen.reset();
        OfflineDatabase::setInstance(nullptr);
        SecureStorage::setInstance(nullptr);
    }

    // Having a value at all is what selects the mode: nullopt opens the screen for managing
    // payees, while 7, 0 and -3 each open it for selection.
    OfflinePaymentCadastroScreen& open(std::optional<qint64> supplierId) {
        screen = std::make_unique<OfflinePaymentCadastroScreen>(
            supplierId, [this](const OfflinePagamentoRecord& p) { selected << p; });
        screen->resize(1366, 768);
        screen->show();
        test::waitFor([this] { return !screen->isLoading(); });
        // Widgets handed to deleteLater stay children of the screen until this event is delivered.
        // Flushing it keeps findChildren in cardTap from returning a card the load has already
        // replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *screen;
    }

    // The card of a payee: the tap area and the trailing button.
    QPushButton* cardTap(const QString& name) const {
        // The accessible name carries the payee's name as stored, in capitals, so callers must
        // pass it in that form or get null.
        for (QPushButton* b : screen->findChildren<QPushButton*>(QStringLiteral("payeeTap")))
            if (b->accessibleName() == name) return b;
        return nullptr;
    }
    QToolButton* cardTrailing(const QString& name) const {
        QPushButton* tap = cardTap(name);
        return tap ? tap->parentWidget()->findChild<QToolButton*>() : nullptr;
    }

    std::optional<qint64> supplierPayee(qint64 supplierId) {
        for (const OfflineSupplierRow& s : await(store.listSuppliers()))
            if (s.id == supplierId) return s.pagamentoId;
        return std::nullopt;
    }

    QString snackText() const {
        SnackBar* bar = SnackBar::current(screen.get());
        return bar ? bar->text() : QString();
    }

    // A new payee typed into the form the "Novo cadastro" button opens, and saved.
    void registerNew(const QString& name) {
        // Only name, phone and key are typed. The document stays blank, which the form accepts
        // because a phone is given, and neither the kind nor the key type is touched, so the
        // defaults PIX and Celular apply.
        test::click(test::findByName<QPushButton>(screen.get(), QStringLiteral("newPayee")));
        OfflinePaymentFormDialog* form = waitForCadastroForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Novo PIX / Conta"));
        test::typeText(field(form, QStringLiteral("nome")), name);
        test::typeText(field(form, QStringLiteral("telefone")), QStringLiteral("11912345678"));
        test::typeText(field(form, QStringLiteral("chavePix")), QStringLiteral("11912345678"));
        test::pressKey(field(form, QStringLiteral("chavePix")), Qt::Key_Return);
    }
};

}  // namespace offline_payment_cadastro_test

class OfflinePaymentCadastroTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cardsShowWhatWaits() {
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(std::nullopt);
        QVERIFY(!screen.isSelectionMode());
        QCOMPARE(f.cardTap(QStringLiteral("ANA SOUZA"))->text(),
                 QStringLiteral("ANA SOUZA\nE-mail: ana@exemplo.com · pendente sync"));
        QCOMPARE(f.cardTap(QStringLiteral("JOSE LIMA"))->text(),
                 QStringLiteral("JOSE LIMA\nCelular: 11987654321"));
        QCOMPARE(f.cardTrailing(QStringLiteral("ANA SOUZA"))->toolTip(), QStringLiteral("Editar cadastro"));
        // The button that registers a payee says so beside its icon.
        auto* newPayee = test::findByName<QPushButton>(&screen, QStringLiteral("newPayee"));
        QCOMPARE(newPayee->text(), QStringLiteral("Novo cadastro"));
        QVERIFY(!newPayee->icon().isNull());
        test::grabToPng(&screen, QStringLiteral("offline_payment_cadastro"));

        // A server copy is changed online only; a local payee opens its form.
        test::click(f.cardTap(QStringLiteral("JOSE LIMA")));
        QCOMPARE(f.snackText(), QStringLiteral("Cadastro online: altere pela versão online."));
        QVERIFY(!offline_payment_cadastro_test::shownForm());
        test::click(f.cardTrailing(QStringLiteral("ANA SOUZA")));
        OfflinePaymentFormDialog* form = offline_payment_cadastro_test::waitForCadastroForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar cadastro"));
        QCOMPARE(offline_payment_cadastro_test::field(form, QStringLiteral("documento"))->text(),
                 offline_payment_cadastro_test::kCadastroAnaCpf);
        test::grabToPng(form, QStringLiteral("offline_payment_form"));
        QCOMPARE(test::lowContrastTexts(form), QStringList());
        test::click(test::findByText<QPushButton>(form, QStringLiteral("Cancelar")));
        // Waiting for the close matters beyond this test, since shownForm would find a form that
        // is still open in a later one.
        QVERIFY(test::waitFor([] { return !offline_payment_cadastro_test::shownForm(); }));
    }

    // Both ways of choosing are covered, and both signs of id: the tap area with local id -1 and
    // the link icon with server id 40. Linking has to work alike for a negative and a positive id.
    void selectionLinksTheSupplier_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byIcon");
        QTest::addColumn<qint64>("id");
        QTest::addRow("a tap on a local payee") << QStringLiteral("ANA SOUZA") << false << qint64(-1);
        QTest::addRow("the link icon of a server copy") << QStringLiteral("JOSE LIMA") << true << qint64(40);
    }
    void selectionLinksTheSupplier() {
        QFETCH(QString, name);
        QFETCH(bool, byIcon);
        QFETCH(qint64, id);
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(7);
        QVERIFY(screen.isSelectionMode());
        QToolButton* link = f.cardTrailing(name);
        QCOMPARE(link->objectName(), QStringLiteral("linkPayee"));
        QCOMPARE(link->toolTip(), QStringLiteral("Vincular ao fornecedor"));
        test::click(byIcon ? static_cast<QWidget*>(link) : f.cardTap(name));
        QVERIFY(test::waitFor([&] { return screen.chosen().has_value(); }));
        QCOMPARE(screen.chosen()->id, id);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(!screen.isVisible());
        // One entry shows that the callback ran once for the choice; supplier 8 below must stay
        // untouched by a link made for supplier 7.
        QCOMPARE(f.selected.size(), 1);
        QCOMPARE(f.selected.front().id, id);
        QCOMPARE(f.supplierPayee(7), std::optional<qint64>(id));
        QVERIFY(!f.supplierPayee(8));
        QVERIFY(!offline_payment_cadastro_test::shownForm());
    }

    void selectionSavesANewPayeeAndLinksIt() {
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(8);
        f.registerNew(QStringLiteral("Caio Lima"));
        QVERIFY(test::waitFor([&] { return screen.chosen().has_value(); }));
        QCOMPARE(screen.chosen()->nomeCompleto, QStringLiteral("CAIO LIMA"));
        // Local ids count down: the fixture's payee took -1, so the next one is -2.
        QCOMPARE(screen.chosen()->id, qint64(-2));
        QCOMPARE(f.supplierPayee(8), std::optional<qint64>(-2));
        QCOMPARE(f.selected.size(), 1);
        QVERIFY(!screen.isVisible());
    }

    // No supplier row is stored under these ids. They still open selection mode, but there is
    // nothing to link, so the screen must neither close nor report a choice.
    void supplierIdZeroOrBelowLinksNothing_data() {
        QTest::addColumn<qint64>("supplierId");
        QTest::addRow("zero") << qint64(0);
        QTest::addRow("negative") << qint64(-3);
    }
    void supplierIdZeroOrBelowLinksNothing() {
        QFETCH(qint64, supplierId);
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(supplierId);
        QVERIFY(screen.isSelectionMode());
        test::click(f.cardTap(QStringLiteral("ANA SOUZA")));
        test::click(f.cardTrailing(QStringLiteral("JOSE LIMA")));
        QVERIFY(screen.isVisible());
        QVERIFY(!screen.chosen());

        // A new payee is only saved: the list shows it, nothing is linked, the page stays.
        f.registerNew(QStringLiteral("Caio Lima"));
        QVERIFY(test::waitFor([&] { return f.snackText() == QStringLiteral("Cadastro salvo offline."); }));
        QCOMPARE(screen.payees().size(), 3);
        QVERIFY(screen.isVisible());
        QVERIFY(!screen.chosen());
        QVERIFY(f.selected.isEmpty());
        for (const OfflineSupplierRow& s : await(f.store.listSuppliers())) QVERIFY(!s.pagamentoId);
    }

    void hiddenKindIsNotSaved_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QStringList>("typed");  // kinds in the order typed; the last one is saved
        // Each row leaves data in the group that is hidden at the moment of saving, either typed
        // in this session or, as in the last row, loaded from the stored payee.
        QTest::addRow("new: PIX typed, saved as Conta") << false << QStringList{"pix", "conta"};
        QTest::addRow("new: Conta typed, saved as PIX") << false << QStringList{"conta", "pix"};
        QTest::addRow("edit of a PIX payee saved as Conta") << true << QStringList{"conta"};
    }
    void hiddenKindIsNotSaved() {
        QFETCH(bool, edit);
        QFETCH(QStringList, typed);
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(std::nullopt);
        if (edit)
            test::click(f.cardTap(QStringLiteral("ANA SOUZA")));
        else
            test::click(test::findByName<QPushButton>(&screen, QStringLiteral("newPayee")));
        OfflinePaymentFormDialog* form = offline_payment_cadastro_test::waitForCadastroForm();
        QVERIFY(form);
        if (!edit) {
            test::typeText(offline_payment_cadastro_test::field(form, QStringLiteral("nome")),
                           QStringLiteral("bia costa"));
            QCOMPARE(offline_payment_cadastro_test::field(form, QStringLiteral("nome"))->text(),
                     QStringLiteral("BIA COSTA"));
            test::typeText(offline_payment_cadastro_test::field(form, QStringLiteral("documento")),
                           offline_payment_cadastro_test::kCadastroAnaCpf);
        }
        for (const QString& kind : typed) offline_payment_cadastro_test::fillKind(form, kind);
        // The last kind typed is the one selected when save is clicked: for pix then conta the
        // account is stored and the key must be gone.
        const bool savedConta = typed.last() == QLatin1String("conta");
        QCOMPARE(form->kind(), savedConta ? OfflinePaymentKind::conta : OfflinePaymentKind::pix);
        // The hidden group keeps what was typed while the dialog is open.
        if (typed.contains(QStringLiteral("pix")) || edit)
            QCOMPARE(offline_payment_cadastro_test::field(form, QStringLiteral("chavePix"))->text(),
                     QStringLiteral("ana@exemplo.com"));
        if (typed.contains(QStringLiteral("conta")))
            QCOMPARE(offline_payment_cadastro_test::field(form, QStringLiteral("agencia"))->text(),
                     QStringLiteral("1234"));
        test::click(test::findByName<QPushButton>(form, QStringLiteral("save")));
        const QString done =
            edit ? QStringLiteral("Cadastro atualizado.") : QStringLiteral("Cadastro salvo offline.");
        QVERIFY(test::waitFor([&] { return f.snackText() == done; }));
        QVERIFY(!offline_payment_cadastro_test::shownForm() && !screen.isLoading());

        const auto stored = await(f.store.getPagamento(edit ? f.ana.id : qint64(-2)));
        QVERIFY(stored);
        QVERIFY(stored->pendingSync);
        if (savedConta) {
            QCOMPARE(stored->paymentKind, OfflinePaymentKind::conta);
            // Switching kinds only hides a group, so the save itself has to drop its values. In
            // the edit row this also removes a key that was already in the store.
            QVERIFY(!stored->chavePix);
            QVERIFY(!stored->tipoChavePix);
            QCOMPARE(stored->bancoNome, std::optional<QString>(QStringLiteral("Caixa")));
            QCOMPARE(stored->bancoCodigo, std::optional<QString>(QStringLiteral("104")));
            QCOMPARE(stored->agencia, std::optional<QString>(QStringLiteral("1234")));
            QCOMPARE(stored->conta, std::optional<QString>(QStringLiteral("56789-0")));
            QCOMPARE(stored->tipoConta, std::optional<QString>(QStringLiteral("Corrente")));
        } else {
            QCOMPARE(stored->paymentKind, OfflinePaymentKind::pix);
            QCOMPARE(stored->chavePix, std::optional<QString>(QStringLiteral("ana@exemplo.com")));
            // Celular is the preselected key type, which fillKind leaves alone. Only new payees
            // reach this branch, as the one edit row saves an account.
            QCOMPARE(stored->tipoChavePix, std::optional<QString>(QStringLiteral("Celular")));
            QVERIFY(!stored->bancoNome && !stored->bancoCodigo && !stored->agencia && !stored->conta &&
                    !stored->tipoConta);
        }
    }

    void refusedFieldsKeepTheFormOpen() {
        offline_payment_cadastro_test::CadastroFixture f;
        OfflinePaymentCadastroScreen& screen = f.open(std::nullopt);
        test::click(test::findByName<QPushButton>(&screen, QStringLiteral("newPayee")));
        OfflinePaymentFormDialog* form = offline_payment_cadastro_test::waitForCadastroForm();
        QVERIFY(form);
        QCOMPARE(form->kind(), OfflinePaymentKind::pix);
        QCOMPARE(test::findByName<QComboBox>(form, QStringLiteral("tipoChave"))->currentText(),
                 QStringLiteral("Celular"));
        test::typeText(offline_payment_cadastro_test::field(form, QStringLiteral("nome")),
                       QStringLiteral("Bia"));
        // The ending is 24 where the check digits require 25, so the length is right and only the
        // check fails.
        test::typeText(offline_payment_cadastro_test::field(form, QStringLiteral("documento")),
                       QStringLiteral("529.982.247-24"));
        test::typeText(offline_payment_cadastro_test::field(form, QStringLiteral("telefone")),
                       QStringLiteral("119876543"));
        // Return in a field other than the last one also submits, and the refused form reports its
        // messages together, the untouched key included.
        test::pressKey(offline_payment_cadastro_test::field(form, QStringLiteral("telefone")),
                       Qt::Key_Return);
        QVERIFY(form->isVisible());
        // Only digits reach the document offline_payment_cadastro_test::field.
        QCOMPARE(offline_payment_cadastro_test::field(form, QStringLiteral("documento"))->text(),
                 QStringLiteral("52998224724"));
        QVERIFY(!form->fieldMessage(QStringLiteral("nome")).isEmpty());
        QVERIFY(!form->fieldMessage(QStringLiteral("documento")).isEmpty());
        QVERIFY(!form->fieldMessage(QStringLiteral("telefone")).isEmpty());
        QCOMPARE(form->fieldMessage(QStringLiteral("chavePix")), QStringLiteral("Informe a chave PIX"));
        test::click(test::findByText<QPushButton>(form, QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([] { return !offline_payment_cadastro_test::shownForm(); }));
        QCOMPARE(await(f.store.listPagamentos()).size(), 2);
    }
};

VK_TEST_CLASS(OfflinePaymentCadastroTest)
#include "test_offline_payment_cadastro.moc"
