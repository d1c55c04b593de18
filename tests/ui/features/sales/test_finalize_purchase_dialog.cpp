/*
 * Drives the purchase finalization dialog with simulated clicks and keys, then checks what it
 * shows and what it answers. Tests build the dialog through make(), whose services read a shared
 * Script: a test sets answers and delays there and later reads back what was asked. Delays run on
 * a FakeClock that init() installs, so a delayed answer arrives only after a test advances that
 * clock. The later tests turn to themes, screen fit and keyboard order, and several save a picture
 * of the dialog on the way.
 */
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_stacking.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "presentation/widgets/wheel_selector.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

using namespace vk;

namespace test_finalize_purchase_dialog_detail {

// Key, document and phone are the same for each payee built here, so tests tell payees apart by id
// and name. The type is the CPF label unless given; bootstrapFillsThePayee passes the account
// label instead.
PixInfo person(qint64 id, const QString& name, const QString& type = pix_labels::cpf) {
    PixInfo p;
    p.id = id;
    p.name = name;
    p.type = type;
    p.key = QStringLiteral("123.456.789-09");
    p.cpfCnpj = QStringLiteral("123.456.789-09");
    p.phone = QStringLiteral("(11) 90000-0000");
    return p;
}

// What the dialog asked for and the answers it gets: searches answer after a delay of virtual
// time chosen per text, so the tests decide the order in which answers arrive.
struct Script {
    // Milliseconds for each exact text. A text with no entry is answered without sleeping. Typing
    // raises one search per character, so "mar" needs entries for "m" and "ma" too if all three
    // are to be late.
    std::map<QString, qint64> searchDelay;
    QStringList searched;
    bool confirmAnswer = true;
    int confirmations = 0;
    // Empty plays a supplier with no payee on record. That is a successful lookup with nothing in
    // it, not a failed one.
    std::optional<PixInfo> bootstrapAnswer;
    qint64 bootstrapDelay = 0;
    bool bootstrapRan = false;
};

// The stubs share the Script with the fixture, so a test can change an answer after the dialog is
// built and the next call sees it; requirePixErrorComesAfterTheConfirmation turns confirmAnswer
// off that way. The last three stubs are fixed: a chosen record passes through unchanged, defining
// an instrument yields nothing, and an incomplete payee goes straight on.
FinalizePurchaseDialogServices services(std::shared_ptr<Script> s) {
    FinalizePurchaseDialogServices out;
    out.search = [s](QString text) -> QCoro::Task<ReadResult<QList<PixInfo>>> {
        s->searched << text;
        // count() is asked first because operator[] would insert a zero entry for each unknown
        // text and so change the script.
        const qint64 delay = s->searchDelay.count(text) ? s->searchDelay[text] : 0;
        if (delay > 0) co_await Clock::instance().sleep(delay);
        // One row per answer, its id taken from the text length: "ma" gives 12 and "mar" gives 13.
        // The name repeats the text, which shows a test which search the row came from.
        co_return QList<PixInfo>{person(10 + text.size(), QStringLiteral("Resultado ") + text)};
    };
    out.bootstrap = [s]() -> QCoro::Task<ReadResult<std::optional<PixInfo>>> {
        // Set before the sleep, so this flag means that the lookup was started, not that it has
        // answered.
        s->bootstrapRan = true;
        if (s->bootstrapDelay > 0) co_await Clock::instance().sleep(s->bootstrapDelay);
        co_return s->bootstrapAnswer;
    };
    out.confirm = [s](QWidget*) -> QCoro::Task<bool> {
        ++s->confirmations;
        co_return s->confirmAnswer;
    };
    out.chooseOption = [](QWidget*, PixInfo record) -> QCoro::Task<std::optional<PixInfo>> {
        co_return record;
    };
    out.defineInstrument = [](QWidget*, PixInfo) -> QCoro::Task<std::optional<PixInfo>> {
        co_return std::nullopt;
    };
    out.incomplete = [](QWidget*, PixInfo) -> QCoro::Task<IncompleteBeneficiarioConfirmResult> {
        co_return IncompleteBeneficiarioConfirmResult::proceedNow();
    };
    return out;
}

// The register's quick creation as a script: it answers the payee queued, or nothing (closed).
class CreatingRegisterUi final : public PayeeRegisterUi {
  public:
    std::optional<JsonObject> created;
    int asked = 0;
    QCoro::Task<std::optional<JsonObject>> openManagementScreen(QWidget*, ManagementOptions) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<JsonObject>> showPixForm(QWidget*, PixFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<JsonObject>> showContaForm(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<std::optional<JsonObject>> quickCreate(QWidget*) override {
        ++asked;
        co_return created;
    }
};

}  // namespace test_finalize_purchase_dialog_detail

// "Finalizar compra" driven offscreen with the mouse and the keyboard.
class FinalizePurchaseDialogTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_tab;
    // Made anew by init() for each test. The stubs hold it as well, so it lasts as long as any
    // dialog still using them.
    std::shared_ptr<test_finalize_purchase_dialog_detail::Script> m_script;

    // Belongs to the test object and is not reset by init(), so a test that relies on it has to
    // clear both fields itself.
    test_finalize_purchase_dialog_detail::CreatingRegisterUi m_register;

    // Shows a dialog over m_tab for a single purchase line and runs pending events once. The
    // caller owns the dialog although m_tab is its parent: as a local it is destroyed before
    // cleanup() deletes m_tab, and a child destroyed first leaves its parent's list, so it is not
    // deleted twice. The bootstrap answer and delay must be scripted before this call, because the
    // lookup is already loading when it returns.
    std::unique_ptr<FinalizePurchaseDialog> make(ReceiptPreference receipt = ReceiptPreference::viewOnly,
                                                 bool requirePix = false,
                                                 std::optional<PixInfo> preselected = {},
                                                 bool restricted = false) {
        namespace d = test_finalize_purchase_dialog_detail;
        FinalizePurchaseDialogFields fields;
        fields.context.screen = m_tab.get();
        fields.context.registerUi = &m_register;
        // Blanks rather than an empty name: the supplier label must still read "Não identificado"
        // for them.
        fields.state.selectedSupplier = QStringLiteral("  ");
        PurchaseLine line;
        line.material = QStringLiteral("Cobre");
        line.quantity = 2;
        line.unitPrice = 35;
        fields.state.purchases = {line};
        fields.receipt = receipt;
        fields.requirePix = requirePix;
        fields.restricted = restricted;
        fields.preselected = std::move(preselected);
        // The 33 seconds matter. An untouched date must bring them back in the answer, while a
        // date changed through the picker ends up at 10:07:00.
        fields.now = QDateTime(QDate(2026, 1, 15), QTime(10, 7, 33));
        auto dialog =
            std::make_unique<FinalizePurchaseDialog>(std::move(fields), d::services(m_script), m_tab.get());
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        // The fake goes in before any dialog exists, because the stubs take Clock::instance() at
        // the moment they sleep.
        Clock::setInstance(m_clock.get());
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1366, 768);
        m_tab->show();
        m_script = std::make_shared<test_finalize_purchase_dialog_detail::Script>();
    }
    void cleanup() {
        // Both picker hooks are global, and the one set by datePickerBounds refers to that test's
        // locals. Clearing them here also covers a test that returned early at a failed check.
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        m_tab.reset();
        // The global pointer is dropped before the clock is destroyed, so it never refers to a
        // dead object.
        Clock::setInstance(nullptr);
        m_clock.reset();
    }

    // Each row pairs a stored preference with the wheel position expected for it. The enum travels
    // as an int, so the column needs no meta-type of its own.
    void wheelStartsFromTheLastChoice_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("preview") << int(ReceiptPreference::viewOnly) << 0;
        QTest::newRow("print") << int(ReceiptPreference::printReceipt) << 1;
        QTest::newRow("none") << int(ReceiptPreference::none) << 2;
    }
    void wheelStartsFromTheLastChoice() {
        QFETCH(int, stored);
        QFETCH(int, index);
        auto dialog = make(static_cast<ReceiptPreference>(stored));
        QCOMPARE(dialog->receiptWheel()->lastReportedIndex(), index);
        QCOMPARE(test::findByName<QLabel>(dialog.get(), QStringLiteral("supplierLabel"))->text(),
                 QStringLiteral("Não identificado"));
        QCOMPARE(dialog->dateLabel()->text(), QStringLiteral("Data: 15/01/2026  10:07"));
        QVERIFY(test::findByName<QLabel>(dialog.get(), QStringLiteral("purchaseTotal")));
        // A tap on "Imprimir" chooses printing.
        WheelSelector* wheel = dialog->receiptWheel();
        // In the "print" row the wheel already stands on index 1, so the tap there has to leave
        // the choice alone. In the other two rows it has to move it.
        const QPoint at = wheel->optionRect(1).center().toPoint();
        QTest::mouseClick(wheel, Qt::LeftButton, {}, at);
        QVERIFY(test::waitFor([&] { return dialog->receiptPreference() == ReceiptPreference::printReceipt; },
                              m_clock.get(), 5000, 16));
    }

    // The payee is checked only after the user was asked: the first click raises the question,
    // gets a yes and then shows the error, with the dialog still open and no answer set.
    void requirePixErrorComesAfterTheConfirmation() {
        m_script->bootstrapAnswer.reset();
        auto dialog = make(ReceiptPreference::printReceipt, true);
        // No delay is scripted, so the lookup has its empty answer before the click. The error is
        // then about a supplier without a payee, not about a lookup still under way.
        m_clock->advance(10);
        QCoreApplication::processEvents();
        QVERIFY(m_script->bootstrapRan);
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return dialog->payeeError()->isVisible(); }));
        QCOMPARE(m_script->confirmations, 1);
        QCOMPARE(dialog->payeeError()->text(),
                 QStringLiteral("Selecione PIX ou conta bancária para finalizar a compra."));
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->answer());
        // A "Não" leaves the dialog as it was.
        m_script->confirmAnswer = false;
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return m_script->confirmations == 2; }));
        QVERIFY(dialog->isVisible());
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_require_pix"));
    }

    void searchAnswersOutOfOrderKeepTheLast() {
        // Delays shrink as the text grows, so the answers come in the reverse of the order asked:
        // "mar" after 100 ms, "ma" after 200 and "m" after 300.
        m_script->searchDelay = {
            {QStringLiteral("m"), 300}, {QStringLiteral("ma"), 200}, {QStringLiteral("mar"), 100}};
        auto dialog = make();
        test::typeText(dialog->searchField(), QStringLiteral("mar"));
        QCOMPARE(m_script->searched,
                 (QStringList{QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar")}));
        QVERIFY(dialog->searching());
        // At 150 ms only "mar" has answered. searching() must already be false then, although the
        // two older searches are still asleep.
        m_clock->advance(150);
        QVERIFY(test::waitFor([&] { return !dialog->searching(); }));
        // The clock now stands at 550 ms, past both older answers. Every answer holds one row, so
        // the size alone would not show a replacement; the name does.
        m_clock->advance(400);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->results().size(), 1);
        QCOMPARE(dialog->results().first().name, QStringLiteral("Resultado mar"));
        // A row tapped becomes the payee and the search gives way to its card.
        QWidget* row = dialog->resultRow(0);
        QVERIFY(row);
        test::click(row);
        QVERIFY(test::waitFor([&] { return dialog->payee().has_value(); }));
        QCOMPARE(dialog->payee()->name, QStringLiteral("Resultado mar"));
        QVERIFY(!dialog->searchField()->isVisible());
    }

    // While the switch is on, the person who brought the material is mandatory, and finalizing
    // without one shows an error. Switching it off drops the choice, and the purchase then
    // finalizes with the preselected payee alone.
    void whoBroughtSwitch() {
        namespace d = test_finalize_purchase_dialog_detail;
        auto dialog = make(ReceiptPreference::none, false, d::person(3, QStringLiteral("Maria")));
        // A payee handed in at the start takes the place of the bootstrap lookup.
        QVERIFY(!m_script->bootstrapRan);
        test::click(dialog->trouxeSwitch());
        QVERIFY(dialog->trouxeField()->isVisible());
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return dialog->trouxeError()->isVisible(); }));
        QCOMPARE(dialog->trouxeError()->text(),
                 QStringLiteral("Selecione o cadastro de quem trouxe o material."));
        test::typeText(dialog->trouxeField(), QStringLiteral("pe"));
        m_clock->advance(10);
        QVERIFY(test::waitFor(
            [&] { return dialog->trouxeRow(0) != nullptr && !dialog->trouxeResults().isEmpty(); }));
        test::click(dialog->trouxeRow(0));
        QVERIFY(dialog->bringer().has_value());
        // Off and on again: nobody is chosen and the field is empty.
        test::click(dialog->trouxeSwitch());
        test::click(dialog->trouxeSwitch());
        QVERIFY(!dialog->bringer());
        QCOMPARE(dialog->trouxeField()->text(), QString());
        test::click(dialog->trouxeSwitch());
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return dialog->answer().has_value(); }));
        QCOMPARE(dialog->answer()->receiptPreference, ReceiptPreference::none);
        QCOMPARE(dialog->answer()->pixInfo->name, QStringLiteral("Maria"));
        QVERIFY(!dialog->answer()->trouxePixInfo);
        QCOMPARE(dialog->answer()->purchaseDateTime, QDateTime(QDate(2026, 1, 15), QTime(10, 7, 33)));
    }

    void datePickerBounds() {
        QDate first;
        QDate last;
        // Plays the date picker: it keeps the limits it was offered and picks a fixed day. The
        // range must begin on 1 January 2020 and end one day after now, so on 16 January 2026 for
        // a now on the 15th.
        setDatePickerAnswerForTests([&](QDate, QDate f, QDate l) -> std::optional<QDate> {
            first = f;
            last = l;
            return QDate(2025, 12, 24);
        });
        setTimePickerAnswerForTests([](QTime) -> std::optional<QTime> { return std::nullopt; });
        auto dialog = make();
        test::click(dialog->changeDateButton());
        QVERIFY(test::waitFor([&] { return dialog->purchaseDateTime().date() == QDate(2025, 12, 24); }));
        QCOMPARE(first, QDate(2020, 1, 1));
        QCOMPARE(last, QDate(2026, 1, 16));
        // The time picker dismissed keeps the hour and minute, without the seconds.
        QCOMPARE(dialog->purchaseDateTime(), QDateTime(QDate(2025, 12, 24), QTime(10, 7)));
        QCOMPARE(dialog->dateLabel()->text(), QStringLiteral("Data: 24/12/2025  10:07"));
    }

    // "Novo" creates the payee in the register and shows it as chosen; closing the register
    // leaves the search as it was.
    void novoCreatesThePayee_data() {
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << true;
        QTest::newRow("register closed") << false;
    }
    void novoCreatesThePayee() {
        QFETCH(bool, created);
        m_register.asked = 0;
        m_register.created.reset();
        // Id 44 is not one the search stub gives here, since "ma" yields 12. A payee carrying it
        // can only have come from the register.
        if (created)
            m_register.created = JsonObject::parse(
                R"({"id":44,"nome_completo":"maria nova","cpf_cnpj":"12345678909",)"
                R"("pix_principal":{"chave_pix":"maria@nova.com","tipo_chave_pix":"email"}})");
        auto dialog = make(ReceiptPreference::viewOnly, true);
        // Goes past the lookup's time limit, so the bootstrap is out of the way before the typing
        // starts.
        m_clock->advance(kPurchasePixBootstrapLimitMs + 10);
        test::typeText(dialog->searchField(), QStringLiteral("ma"));
        QVERIFY(test::waitFor([&] { return !dialog->results().isEmpty(); }));
        test::click(dialog->novoButton());
        QVERIFY(test::waitFor([&] { return m_register.asked == 1; }));
        // asked rises before quickCreate() hands back its answer, so the wait above can end too
        // early. Running events lets the dialog take the answer in before it is inspected.
        QCoreApplication::processEvents();
        if (created) {
            QVERIFY(dialog->payee().has_value());
            QCOMPARE(dialog->payee()->id, std::optional<qint64>(44));
            QCOMPARE(dialog->payee()->key, QStringLiteral("maria@nova.com"));
            QVERIFY(dialog->results().isEmpty());
            QVERIFY(!dialog->searchField()->isVisible());
        } else {
            QVERIFY(!dialog->payee());
            QCOMPARE(dialog->results().size(), 1);
            QCOMPARE(dialog->searchField()->text(), QStringLiteral("ma"));
        }
    }

    // The loading state must hold while the scripted 500 ms run, and be over once the clock
    // reaches 600 and the payee is in.
    void bootstrapFillsThePayee() {
        namespace d = test_finalize_purchase_dialog_detail;
        m_script->bootstrapAnswer = d::person(8, QStringLiteral(" Conta Joao "), pix_labels::conta);
        m_script->bootstrapDelay = 500;
        auto dialog = make();
        QVERIFY(dialog->bootstrapLoading());
        m_clock->advance(600);
        QVERIFY(test::waitFor([&] { return dialog->payee().has_value(); }));
        QVERIFY(!dialog->bootstrapLoading());
        QCOMPARE(dialog->payee()->id, std::optional<qint64>(8));
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_bootstrap"));
    }

    // Loading has to stop at the limit even though the lookup itself is still asleep for its 20
    // seconds.
    void bootstrapTimesOut() {
        namespace d = test_finalize_purchase_dialog_detail;
        m_script->bootstrapAnswer = d::person(8, QStringLiteral("Tarde"));
        m_script->bootstrapDelay = 20000;
        auto dialog = make();
        m_clock->advance(kPurchasePixBootstrapLimitMs + 10);
        QCoreApplication::processEvents();
        QVERIFY(!dialog->bootstrapLoading());
        // Another 20 seconds takes the clock past the scripted delay whatever the limit is. The
        // late answer now has its chance to land and must not fill the payee.
        m_clock->advance(20000);
        QCoreApplication::processEvents();
        QVERIFY(!dialog->payee());
        // The supplier's payee did not arrive: said, never taken for a supplier without one.
        QCOMPARE(dialog->payeeError()->text(),
                 QStringLiteral("Não foi possível consultar o cadastro Conta/PIX. Tente novamente."));
    }

    // Cancels with three calls asleep, the lookup and the searches for "j" and "jo", and checks
    // that none of them changes the closed dialog.
    void cancelDuringTheBootstrap() {
        namespace d = test_finalize_purchase_dialog_detail;
        m_script->bootstrapAnswer = d::person(8, QStringLiteral("Tarde"));
        m_script->bootstrapDelay = 1000;
        m_script->searchDelay = {{QStringLiteral("j"), 1000}, {QStringLiteral("jo"), 1000}};
        auto dialog = make();
        m_clock->advance(10);
        test::typeText(dialog->searchField(), QStringLiteral("jo"));
        test::click(dialog->cancelButton());
        QVERIFY(!dialog->isVisible());
        // The lookup is due at 1000 ms and the searches at 1010, all within this step. The dialog
        // is hidden but still owned here, so an answer that got through would show in its state.
        m_clock->advance(2000);
        QCoreApplication::processEvents();
        QVERIFY(!dialog->answer());
        QVERIFY(!dialog->payee());
        QVERIFY(dialog->results().isEmpty());
    }

    // The dark look keeps the texts and the error readable.
    void darkLook() {
        // Declared ahead of the dialog, so it is destroyed after it, and taken before the theme
        // changes because cleanup() does not touch the theme.
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        auto dialog = make(ReceiptPreference::printReceipt, true);
        // With the switch on and nobody chosen, both the bringer and the required payee are
        // lacking. The payee's error must show in that case too.
        test::click(dialog->trouxeSwitch());
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return dialog->payeeError()->isVisible(); }));
        // Lightness runs from 0 to 255, so a value below 128 lies in the dark half.
        QVERIFY(dialog->palette().color(QPalette::Window).lightness() < 128);
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_dark"));
    }

    // At 1366x768 and 150 % the screen is 910x512 device-independent pixels: the dialog
    // scrolls inside and its two buttons stay on screen; Esc cancels.
    void fitsAScaledScreen() {
        auto dialog = make();
        // The multiplication has to come first in integer arithmetic: 1366 * 2 / 3 gives 910 and
        // 768 * 2 / 3 gives 512, while 2 / 3 by itself would be 0.
        const QRect screen(0, 0, 1366 * 2 / 3, 768 * 2 / 3);
        DialogStacking::fitToScreen(dialog.get(), screen);
        dialog->move(screen.topLeft() + QPoint(8, 8));
        QCoreApplication::processEvents();
        QVERIFY(screen.contains(dialog->frameGeometry()));
        for (QPushButton* button : {dialog->cancelButton(), dialog->finalizeButton()}) {
            // A widget's own position is relative to its parent, so the corner is mapped to global
            // coordinates before it is compared with the screen.
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(onScreen), qPrintable(button->text()));
            QVERIFY(button->isVisible());
        }
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_150_percent"));
        // Enter in the payee search searches; it does not finalize the purchase too.
        QTest::keyClicks(dialog->searchField(), QStringLiteral("jo"));
        // In a QDialog an unhandled Return presses the default button. Zero confirmations shows
        // that finalizing was not even begun.
        QTest::keyClick(dialog->searchField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->answer());
        QCOMPARE(m_script->confirmations, 0);
        QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->answer());
    }

    // With the keys, top to bottom: the receipt drum, the payee card's "Trocar", the add-key icon,
    // the card's buttons and its "×", the switch, the date, then "Cancelar" and "Finalizar"; no
    // stop shows nothing, each shows a ring at 3:1 on what it sits on (the card's white ring on
    // its green), in both looks, and every control has a name.
    void keysGoTopToBottom_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void keysGoTopToBottom() {
        namespace d = test_finalize_purchase_dialog_detail;
        QFETCH(QString, look);
        test::ScopedAppLook keep;
        test::applyLook(look);
        auto dialog =
            make(ReceiptPreference::printReceipt, false, d::person(5, QStringLiteral("Ferro Velho Silva")));
        dialog->activateWindow();
        // Qt reports a focus widget only while one of its windows is active, so the Tab walk below
        // depends on this activation.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QVERIFY(dialog->payee().has_value());
        auto* card = dialog->findChild<SelectedPayeeCard*>();
        // The card's buttons are used without a check further down. A failed QVERIFY returns from
        // the test, so a card that was not found is never dereferenced.
        QVERIFY(card && card->toolButton(QStringLiteral("addKey")));
        QStringList faults = test::tabChainFaults(dialog.get(), {}, dialog->receiptWheel());
        faults += test::unnamedControls(dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The walk went through the card before the dialog's own buttons.
        QList<QWidget*> order;
        dialog->receiptWheel()->setFocus(Qt::TabFocusReason);
        // Ends when Tab comes back to a widget already seen, which closes one full round. The
        // bound of 30 stops the loop if focus never comes back.
        for (int i = 0; i < 30 && !order.contains(QApplication::focusWidget()); ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // indexOf gives -1 for a widget the walk did not reach. The wheel was focused first and
        // stands at 0, so a skipped "switchKey" fails the first comparison.
        const auto at = [&](QWidget* w) { return order.indexOf(w); };
        QVERIFY(at(card->toolButton(QStringLiteral("switchKey"))) > at(dialog->receiptWheel()));
        QVERIFY(at(card->toolButton(QStringLiteral("addKey"))) >
                at(card->toolButton(QStringLiteral("switchKey"))));
        QVERIFY(at(dialog->cancelButton()) > at(card->toolButton(QStringLiteral("remover"))));
        QVERIFY(at(dialog->finalizeButton()) > at(dialog->cancelButton()));
        card->toolButton(QStringLiteral("addKey"))->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_foco_") + look);
    }

    // At 125, 150 and 200 % on a 1366 × 768 screen, fitted to the screen's area: every control
    // of the dialog inside it, none under another, in both looks.
    void nothingOutOfReachAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dark");
        // Three scales in two looks make six rows, with names such as "125_dark".
        for (int scale : {125, 150, 200}) {
            QTest::addRow("%d_light", scale) << scale << false;
            QTest::addRow("%d_dark", scale) << scale << true;
        }
    }
    void nothingOutOfReachAtLargeScales() {
        QFETCH(int, scale);
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        auto dialog = make(ReceiptPreference::printReceipt, true);
        const QRect screen(QPoint(0, 0), test::windowAtScale(scale));
        DialogStacking::fitToScreen(dialog.get(), screen);
        dialog->move(screen.topLeft());
        // Fitting and moving change the geometry, so the layouts must settle before the picture is
        // taken and positions are measured.
        test::settleLayouts(dialog.get());
        test::grabAtScale(dialog.get(),
                          QStringLiteral("finalize_scale_%1_%2").arg(scale).arg(dark ? "dark" : "light"),
                          scale);
        QVERIFY(screen.contains(dialog->frameGeometry()));
        const QStringList faults = test::misplacedControls(dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // In restricted mode there must be no total label to find, yet the purchase still finalizes.
    // No payee is required here, so the answer comes with an empty pixInfo.
    void restrictedHidesTheTotal() {
        auto dialog = make(ReceiptPreference::viewOnly, false, {}, true);
        QVERIFY(!test::findByName<QLabel>(dialog.get(), QStringLiteral("purchaseTotal")));
        test::click(dialog->finalizeButton());
        QVERIFY(test::waitFor([&] { return dialog->answer().has_value(); }));
        QVERIFY(!dialog->answer()->pixInfo);
    }
};

// The class has Q_OBJECT and lives in a .cpp, so its moc output is included after it; without that
// the meta-object code would not link.
VK_TEST_CLASS(FinalizePurchaseDialogTest)
#include "test_finalize_purchase_dialog.moc"
