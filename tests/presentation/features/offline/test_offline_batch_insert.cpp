/*
 * Checks batch entry of offline purchase lines at four levels: number parsing and currency text,
 * the draft that validates and edits entries, the controller that picks the opening price and
 * appends lines, and the dialog itself. The controller test swaps the dialog for a callback with a
 * fixed answer, so pricing rules run against a real database without a window. The dialog tests go
 * the other way and build the request by hand, with no controller or database. Each slot runs
 * between init() and cleanup(), which renew the fake clock and reset the scanner guard singleton
 * they share.
 */
#include "core/auth/permission_service.h"
#include "offline/storage/offline_database.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "presentation/features/offline/utils/offline_batch_insert.h"
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_batch_test {

// Only the two prices vary between cases; the id 5 and the unit "kg" are asserted again in
// openingAndAppending.
OfflineMaterialRow batchMaterial(double price, double sale) {
    OfflineMaterialRow m;
    m.materialId = 5;
    m.code = QStringLiteral("COB");
    m.name = QStringLiteral("Cobre misto");
    m.unit = QStringLiteral("kg");
    m.purchasePrice = price;
    m.salePrice = sale;
    return m;
}

// The line form as the batch sees it: the chosen material and the typed price.
struct BatchForm : OfflinePurchaseFormHandle {
    // Left empty, resolveMaterial() reports that nothing is chosen, which drives the "no material"
    // case.
    std::optional<OfflineMaterialRow> material;
    double typedPrice = 0;
    // A count rather than a flag, so that focusing twice fails the test just as not focusing does.
    int focused = 0;
    void clearForm() override {}
    void focusMaterialField() override { ++focused; }
    double currentUnitPriceValue() const override { return typedPrice; }
    std::optional<OfflineMaterialRow> resolveMaterial() const override { return material; }
    void refreshUnitPriceFromTable() override {}
    void populateForEdit(const QString&, const OfflineMaterialRow&, double, double) override {}
};

// The list is taken by value so that the coroutine frame owns it; a reference could outlive the
// temporary the caller passes.
QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> batchAnswer(
    std::optional<QList<OfflineBatchInsertLine>> lines) {
    co_return lines;
}

QCoro::Task<bool> yes() {
    co_return true;
}

}  // namespace offline_batch_test

using namespace offline_batch_test;

class OfflineBatchInsertTest : public QObject {
    Q_OBJECT
  private:
    // Rebuilt for each slot, so time advanced by one test does not carry into the next.
    std::unique_ptr<test::FakeClock> m_clock;

    // showOfflineBatchInsertDialog() hands back a task and no pointer, so the dialog is looked up
    // among the top-level windows. Null means not visible yet, which lets waitFor() poll this.
    OfflineBatchInsertDialog* openDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<OfflineBatchInsertDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

  private Q_SLOTS:
    void init() {
        ScannerEnterGuard::instance().resetForTests();
        // The clock exists before the guard attaches, and cleanup() resets the guard before
        // dropping the clock. Keep that nesting when adding set-up steps.
        m_clock = std::make_unique<test::FakeClock>();
        ScannerEnterGuard::instance().ensureAttached();
    }
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        m_clock.reset();
    }

    void parsesAndFormats_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << " 1.5 " << 1.5;
        // With a comma after it the point is grouping: "1.234,5" gives 1234.5, while the lone
        // point in " 1.5 " is the decimal mark.
        QTest::newRow("grouped pt_BR") << "1.234,5" << 1234.5;
        QTest::newRow("comma before a point reads as nothing") << "1,234.5" << 0.0;
        // Unreadable text and a true zero both give 0.0, so a caller cannot tell them apart; the
        // draft refuses both with the same message.
        QTest::newRow("garbage") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
    }
    void parsesAndFormats() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE is tolerant for doubles, but the tolerance scales with the smaller value, so
        // the rows expecting 0.0 need an exact zero.
        QCOMPARE(parseOfflineBatchInput(text), value);
    }
    void currencyText() {
        QCOMPARE(formatOfflineBatchCurrency(1.5), QStringLiteral("1,50"));
        // Rounds to two decimals and adds no grouping point: 1234.567 becomes "1234,57".
        QCOMPARE(formatOfflineBatchCurrency(1234.567), QStringLiteral("1234,57"));
        // Values that are not finite fall back to zero text, so "nan" or "inf" never reaches the
        // price field through here.
        QCOMPARE(formatOfflineBatchCurrency(std::nan("")), QStringLiteral("0,00"));
        QCOMPARE(formatOfflineBatchCurrency(INFINITY), QStringLiteral("0,00"));
    }

    void refusalsInsideTheDraft_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        // An empty error marks a row whose entry must be accepted.
        QTest::addColumn<QString>("error");
        QTest::newRow("zero quantity") << false << "0"
                                       << "10"
                                       << "Informe uma quantidade maior que zero.";
        // The quantity parses to 0, so it meets the same refusal as a typed zero.
        QTest::newRow("garbage quantity") << false << "1,234.5"
                                          << "10"
                                          << "Informe uma quantidade maior que zero.";
        QTest::newRow("zero price") << false << "2"
                                    << "0"
                                    << "Informe um valor unitario maior que zero.";
        QTest::newRow("locked ignores the text") << true << "2"
                                                 << "99"
                                                 << "";
    }
    void refusalsInsideTheDraft() {
        QFETCH(bool, locked);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, error);
        // 7.0 is the table price. It differs from the 99 typed in the locked row, so the stored
        // price shows which of the two was used.
        OfflineBatchInsertDraft draft(locked, 7.0);
        const bool taken = draft.addOrUpdate(quantity, price);
        QCOMPARE(taken, error.isEmpty());
        // A draft without an error holds no value; value_or() turns that into the empty string the
        // accepted row expects.
        QCOMPARE(draft.error().value_or(QString()), error);
        if (taken) QCOMPARE(draft.entries().at(0).unitPrice, 7.0);
        // A locked draft built on price 0 refuses even a valid quantity, with a message about the
        // table since the operator cannot correct the price.
        OfflineBatchInsertDraft badTable(true, 0.0);
        QVERIFY(!badTable.addOrUpdate(QStringLiteral("1"), QString()));
        QCOMPARE(*badTable.error(), QStringLiteral("Preço da tabela inválido para este material."));
    }

    void editIndexFollowsRemovals() {
        OfflineBatchInsertDraft d(false, 0);
        QVERIFY(d.addOrUpdate(QStringLiteral("1"), QStringLiteral("10")));
        QVERIFY(d.addOrUpdate(QStringLiteral("2"), QStringLiteral("10")));
        QVERIFY(d.addOrUpdate(QStringLiteral("3"), QStringLiteral("10")));
        // Entry 1, quantity 2, goes into editing; its price comes back as field text, so 10 reads
        // "10,00".
        const auto texts = d.edit(1);
        QCOMPARE(texts->unitPrice, QStringLiteral("10,00"));
        // Removing the entry before the edited one moves the edit index from 1 to 0. The false
        // result says the edited entry survived, so the fields keep their text.
        QVERIFY(!d.remove(0));
        QCOMPARE(d.editIndex(), std::optional<int>(0));
        // The index now points at 0, so this replaces quantity 2 instead of appending: the list
        // becomes 2.5 at 11 and 3 at 10. A stale index of 1 would have overwritten the 3.
        QVERIFY(d.addOrUpdate(QStringLiteral("2,5"), QStringLiteral("11")));
        QCOMPARE(d.entries().size(), 2);
        QCOMPARE(d.entries().at(0), (OfflineBatchInsertLine{2.5, 11}));
        // A successful update ends the edit, so the next add appends again.
        QVERIFY(!d.editIndex());
        (void)d.edit(1);
        QVERIFY(d.remove(1));  // the one being edited: the quantity field empties
        QVERIFY(!d.editIndex());
        QCOMPARE(d.entries().size(), 1);
    }

    void openingAndAppending_data() {
        QTest::addColumn<bool>("hasMaterial");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<double>("tablePrice");
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<double>("typedPrice");
        QTest::addColumn<QString>("message");
        // Whether the request reaches the dialog callback at all; openedPrice matters only when it
        // does.
        QTest::addColumn<bool>("opened");
        QTest::addColumn<double>("openedPrice");
        QTest::newRow("no material")
            << false << false << 30.0 << 41.0 << 0.0
            << "Selecione um material no formulário antes de usar inserir itens em lote." << false << 0.0;
        // Without a purchase or a sale price the table gives 0: the dialog stays shut.
        QTest::newRow("restricted, zero table price")
            << true << true << 0.0 << 0.0 << 0.0
            << "Preço da tabela indisponível para este material. Não é permitido inserir com preço 0 no modo "
               "restrito."
            << false << 0.0;
        // A typed price of 0 counts as empty, so the dialog opens with the purchase price 30
        // rather than 0.
        QTest::newRow("empty form price takes the table's")
            << true << false << 30.0 << 41.0 << 0.0 << "2 item(ns) inserido(s) em lote." << true << 30.0;
        // Outside restricted mode a typed 12 wins over the table's 30.
        QTest::newRow("typed price") << true << false << 30.0 << 41.0 << 12.0
                                     << "2 item(ns) inserido(s) em lote." << true << 12.0;
        QTest::newRow("restricted keeps the table price")
            << true << true << 30.0 << 41.0 << 0.0 << "2 item(ns) inserido(s) em lote." << true << 30.0;
        // A material bought at no price of its own is priced at its sale price.
        QTest::newRow("restricted, no purchase price takes the sale price")
            << true << true << 0.0 << 41.0 << 0.0 << "2 item(ns) inserido(s) em lote." << true << 41.0;
    }
    void openingAndAppending() {
        QFETCH(bool, hasMaterial);
        QFETCH(bool, restricted);
        QFETCH(double, tablePrice);
        QFETCH(double, salePrice);
        QFETCH(double, typedPrice);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        QFETCH(double, openedPrice);
        // The operator may change the price: without a loaded right the batch would keep it.
        PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra.editar_preco")}, true,
                                        QStringLiteral("usuario"));
        // A shared_ptr runs its deleter even for a null pointer, so the rights are reset on
        // leaving the slot, also when a failed QCOMPARE returns early.
        const std::shared_ptr<void> rights(nullptr, [](void*) { PermissionService::resetForTests(); });
        test::TempHome home;
        // This and the temporary home are declared before the store, so both outlive it.
        InMemorySecureStorage secure;
        SecureStorage::setInstance(&secure);
        OfflineDatabase store(home.file(QStringLiteral("offline.db")));
        await(store.replaceCatalog({batchMaterial(tablePrice, salePrice)}, {}));
        BatchForm form;
        // The catalogue holds one row in every case, so the "no material" refusal comes from the
        // empty form and not from an empty table.
        if (hasMaterial) form.material = await(store.listMaterials()).at(0);
        form.typedPrice = typedPrice;
        QStringList messages;
        // Stays empty unless the controller calls batchDialog, which is how the test sees whether
        // the dialog opened.
        std::optional<OfflineBatchDialogRequest> asked;
        OfflinePurchaseSectionController::Ui ui;
        ui.showMessage = [&](const QString& m) { messages << m; };
        ui.confirmItem = [](QString, QString, QString) { return offline_batch_test::yes(); };
        ui.batchDialog = [&](OfflineBatchDialogRequest r) {
            asked = r;
            // Whatever the dialog held as price, a restricted purchase keeps the table price.
            return batchAnswer(QList<OfflineBatchInsertLine>{{2, 99}, {3, 99}});
        };
        {
            // The inner block ends the section before the form, the store and the captured locals
            // its callbacks refer to.
            OfflinePurchaseSectionController section({&store, nullptr, std::nullopt}, ui);
            section.setForm(&form);
            await(section.reload());
            if (hasMaterial) {
                // A line loaded into the form for editing loses its highlight after the batch.
                section.handleSubmit(*form.material, 1, 1, std::nullopt);
                await(section.handleEdit(section.state().lines.at(0)));
                QVERIFY(section.state().editingLineId);
            }
            await(section.openBatchDialog(restricted));
            // Comparing the whole list also proves that the set-up submit and edit showed no
            // message of their own.
            QCOMPARE(messages, QStringList{message});
            QCOMPARE(asked.has_value(), opened);
            if (opened) {
                QCOMPARE(asked->unitPrice, openedPrice);
                QCOMPARE(asked->priceLocked, restricted);
                QCOMPARE(asked->materialUnit, QStringLiteral("kg"));
                // Skips the line submitted above for editing; what remains are the two batch
                // lines.
                const QList<PurchaseLine> lines = section.state().lines.mid(1);
                QCOMPARE(lines.size(), 2);
                QCOMPARE(lines[0].quantity, 2.0);
                QCOMPARE(lines[1].quantity, 3.0);
                // The callback answers 99 for both lines. Unrestricted, 99 is kept whatever price
                // the dialog opened with; restricted, it is replaced by the table price, 30 or 41
                // in these rows.
                QCOMPARE(lines[0].unitPrice, restricted ? openedPrice : 99.0);
                QCOMPARE(lines[0].materialId, std::optional<qint64>(5));
                QCOMPARE(lines[0].saleUnitPrice, salePrice);
                QVERIFY(lines[0].id != lines[1].id);
                QVERIFY(!section.state().editingLineId);
            }
            // Back to the material field after the batch and after a missing material; the zero
            // price refusal leaves the focus where it was.
            QCOMPARE(form.focused, opened || !hasMaterial ? 1 : 0);
            (void)await(store.getMeta(QStringLiteral("x")));
        }
        // The global pointer refers to a local of this slot, so it is cleared before that local
        // goes.
        SecureStorage::setInstance(nullptr);
    }

    void dialogWithTheKeyboard() {
        QWidget host;
        host.resize(1366, 768);
        host.show();
        // Focus and visibility are checked below, so the host must really be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        OfflineBatchDialogRequest r;
        r.materialName = QStringLiteral("Cobre misto");
        // The spaces and lower case are deliberate input: the label must read "(KG)".
        r.materialUnit = QStringLiteral(" kg ");
        r.unitPrice = 30;
        std::optional<QList<OfflineBatchInsertLine>> result;
        bool done = false;
        // The coroutine reaches its captures through the closure object, so the lambda is kept in
        // a named local that lives until the task ends; calling a temporary lambda would leave
        // them dangling.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await showOfflineBatchInsertDialog(&host, r);
            done = true;
        };
        // The task suspends while the dialog is open, and the test goes on to drive it. Holding
        // the task keeps it tied to this scope.
        auto running = run();
        OfflineBatchInsertDialog* d = nullptr;
        QVERIFY(test::waitFor([&] { return (d = openDialog()) != nullptr; }));
        QCOMPARE(d->windowTitle(), QStringLiteral("Inserir itens em lote"));
        QVERIFY(test::findByText<QLabel>(d, QStringLiteral("Quantidade (KG)")));
        QCOMPARE(d->unitPriceField()->text(), QStringLiteral("30,00"));
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == d->quantityField(); }));
        QVERIFY(!d->finishButton()->isEnabled());

        // Keys are spaced on the fake clock and Enter follows a pause, so the scanner guard takes
        // them for hand typing.
        test::typeAtPace(d->quantityField(), QStringLiteral("1,5"), *m_clock);
        test::enterAfterPause(d->quantityField(), *m_clock);
        QCOMPARE(d->draft().entries().size(), 1);
        QCOMPARE(d->quantityField()->text(), QString());
        QVERIFY(d->finishButton()->isEnabled());
        test::typeAtPace(d->quantityField(), QStringLiteral("abc0"), *m_clock);  // only digits pass
        QCOMPARE(d->quantityField()->text(), QStringLiteral("0"));
        test::enterAfterPause(d->quantityField(), *m_clock);
        QCOMPARE(d->errorLabel()->text(), QStringLiteral("Informe uma quantidade maior que zero."));
        QVERIFY(d->errorLabel()->isVisible());
        // Typing alone hides the error; no new submit is needed.
        test::typeAtPace(d->quantityField(), QStringLiteral("2"), *m_clock);
        QVERIFY(!d->errorLabel()->isVisible());
        // Sets the field to exactly "2", whatever the refused zero and the last key left in it.
        test::replaceText(d->quantityField(), QStringLiteral("2"));
        test::enterAfterPause(d->quantityField(), *m_clock);
        // A scanner's burst and Enter add nothing.
        test::typeAtPace(d->quantityField(), QStringLiteral("7891234567895"), *m_clock, 8);
        QTest::keyClick(d->quantityField(), Qt::Key_Return);
        QCOMPARE(d->draft().entries().size(), 2);
        // Clears any digits of the burst still in the field before the edit begins.
        d->quantityField()->clear();

        // Edit the first entry through its button: the button reads "Atualizar".
        QList<QToolButton*> edits;
        // findChildren() returns hidden children too, so only visible buttons are counted, one for
        // each entry.
        for (auto* b : d->findChildren<QToolButton*>(QStringLiteral("offlineBatchEntryEdit")))
            if (b->isVisible()) edits << b;
        QCOMPARE(edits.size(), 2);
        QTest::mouseClick(edits.first(), Qt::LeftButton);
        QCOMPARE(d->addButton()->text(), QStringLiteral("Atualizar"));
        QCOMPARE(d->quantityField()->text(), QStringLiteral("1,50"));
        test::replaceText(d->quantityField(), QStringLiteral("4"));
        test::grabToPng(d, QStringLiteral("offline_batch_dialog"));
        QTest::mouseClick(d->addButton(), Qt::LeftButton);
        QCOMPARE(d->addButton()->text(), QStringLiteral("Adicionar"));
        // The update lands in place: 1.5 becomes 4 at index 0 and the count stays at two.
        QCOMPARE(d->draft().entries().at(0).quantity, 4.0);

        QTest::mouseClick(d->finishButton(), Qt::LeftButton);
        // An empty result cannot tell "still open" from "closed without lines", hence the separate
        // flag.
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(result->size(), 2);
        QCOMPARE(result->at(0), (OfflineBatchInsertLine{4, 30}));
        QCOMPARE(result->at(1), (OfflineBatchInsertLine{2, 30}));
    }

    void restrictedDialogLocksThePrice() {
        QWidget host;
        host.show();
        OfflineBatchDialogRequest r;
        r.restricted = true;
        r.priceLocked = true;
        r.materialName = QStringLiteral("Cobre");
        r.unitPrice = 12.5;
        // Declared after its parent, so it is destroyed first; otherwise the host would try to
        // delete an object on the stack.
        OfflineBatchInsertDialog d(r, &host);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Inserir pesos em lote"));
        QVERIFY(!d.unitPriceField()->isEnabled());
        QVERIFY(test::findByText<QLabel>(&d, QStringLiteral("Travado pela tabela do fornecedor")));
        QVERIFY(test::findByText<QLabel>(&d, QStringLiteral("Valor unitario (tabela)")));
        test::grabToPng(&d, QStringLiteral("offline_batch_restricted"));
        QTest::keyClicks(d.quantityField(), QStringLiteral("3"));
        // Called directly, with no Enter key, so the unpaced typing above is not put to the
        // scanner guard's Enter check.
        d.addOrUpdateDraft();
        QCOMPARE(d.draft().entries().at(0), (OfflineBatchInsertLine{3, 12.5}));
        // Prices show in restricted mode too.
        QVERIFY(test::findByText<QLabel>(&d, QStringLiteral("3,00 KG x R$ 12,50")));
    }
};

// The class has Q_OBJECT inside a .cpp, so the moc output must be included after it for the slots
// to be found.
VK_TEST_CLASS(OfflineBatchInsertTest)
#include "test_offline_batch_insert.moc"
