/*
 * Drives a FinalizePurchaseController directly and checks it through state() and result(), with
 * hand-made people in place of real lookups. Searches come in two halves: the begin call may
 * return a ticket, and the apply call hands that ticket back with the rows and reports whether
 * they were accepted. Holding tickets in local variables lets a test deliver answers late, out of
 * order or after close(). Each test builds its own controllers, so the slots share nothing but the
 * helper function and the fixed time, and can run in any order.
 */
#include "presentation/features/sales/controller/finalize_purchase_controller.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;

namespace test_finalize_purchase_controller_detail {

// The default type is one that leads to the payment kind "pix"; pass pix_labels::conta to get
// "banco". Everybody gets the same key, so tests tell people apart by id and name only.
PixInfo someone(qint64 id, const QString& name, const QString& type = pix_labels::cpf) {
    PixInfo p;
    p.id = id;
    p.name = name;
    p.type = type;
    p.key = QStringLiteral("123.456.789-09");
    return p;
}

// A fixed moment instead of the current time, so the purchase time in the result can be compared
// exactly.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 30));

}  // namespace test_finalize_purchase_controller_detail

// The rules of "Finalizar compra" without its widgets: which search answers count, what must be
// chosen before the purchase closes, and the answer it closes with.
class FinalizePurchaseControllerTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void startsFromTheTabsPayee_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("pix key") << pix_labels::cpf << "pix";
        QTest::newRow("bank account") << pix_labels::conta << "banco";
    }
    // The first controller is the same for both rows and covers trimming: " Ana " must become the
    // query "Ana". Only the second uses the row's type, so the payment kind is seen to follow the
    // payee.
    void startsFromTheTabsPayee() {
        namespace d = test_finalize_purchase_controller_detail;
        QFETCH(QString, type);
        QFETCH(QString, kind);
        FinalizePurchaseController c(ReceiptPreference::none, d::someone(3, QStringLiteral(" Ana ")),
                                     d::kNow);
        QCOMPARE(c.state().receipt, ReceiptPreference::none);
        QCOMPARE(c.state().query, QStringLiteral("Ana"));
        QCOMPARE(c.state().paymentKind, QStringLiteral("pix"));
        FinalizePurchaseController b(ReceiptPreference::viewOnly, d::someone(4, QStringLiteral("Bia"), type),
                                     d::kNow);
        QCOMPARE(b.state().paymentKind, kind);
        QCOMPARE(b.result().purchaseDateTime, d::kNow);
    }

    // Answers that arrive out of order: only the latest request's rows are shown, a blank text
    // empties the list at once, and nothing lands once the dialog closed.
    void searchAnswersCountOnlyWhenLatest() {
        namespace d = test_finalize_purchase_controller_detail;
        FinalizePurchaseController c(ReceiptPreference::viewOnly, std::nullopt, d::kNow);
        // Both tickets are held at once so that they can be answered in reverse order below.
        const auto first = c.beginSearch(QStringLiteral("an"));
        const auto second = c.beginSearch(QStringLiteral(" ana "));
        QVERIFY(first && second);
        QVERIFY(c.state().searching);
        // The newer request is answered first. Its padded text " ana " still counts as a real
        // search and gets a ticket.
        QVERIFY(c.applySearch(*second, QList<PixInfo>{d::someone(1, QStringLiteral("Ana"))}));
        // The refusal must also leave the rows alone: the list still holds one entry, Ana, and not
        // Antônio.
        QVERIFY(!c.applySearch(*first, QList<PixInfo>{d::someone(2, QStringLiteral("Antônio"))}));
        QCOMPARE(c.state().results.size(), 1);
        QCOMPARE(c.state().results[0].name, QStringLiteral("Ana"));
        QVERIFY(!c.state().searching);

        const auto pending = c.beginSearch(QStringLiteral("bruno"));
        // A blank text yields no ticket, yet it still has to outdate the pending one; otherwise
        // Bruno would appear under an empty search box.
        QVERIFY(!c.beginSearch(QStringLiteral("   ")));
        QVERIFY(c.state().results.isEmpty());
        QVERIFY(!c.state().searching);
        QVERIFY(!c.applySearch(*pending, QList<PixInfo>{d::someone(5, QStringLiteral("Bruno"))}));

        const auto late = c.beginSearch(QStringLiteral("carla"));
        // close() returns true only for the call that really closes, so a second call can be told
        // apart and ignored.
        QVERIFY(c.close());
        QVERIFY(!c.close());
        QVERIFY(!c.applySearch(*late, QList<PixInfo>{d::someone(6, QStringLiteral("Carla"))}));
        QVERIFY(c.state().results.isEmpty());
        QVERIFY(!c.beginSearch(QStringLiteral("carla")));
    }

    // A payee picked from the list drops the list and the error, and a search still on its way
    // no longer fills the list behind the card.
    void pickingAPayee() {
        namespace d = test_finalize_purchase_controller_detail;
        FinalizePurchaseController c(ReceiptPreference::viewOnly, std::nullopt, d::kNow);
        const auto ticket = c.beginSearch(QStringLiteral("ana"));
        QVERIFY(c.applySearch(*ticket, QList<PixInfo>{d::someone(1, QStringLiteral("Ana"))}));
        // Set by hand so that the pick has an error to clear.
        c.setPayeeError(FinalizePurchaseController::kMsgRequirePix);
        // Left unanswered on purpose: the pick that follows has to invalidate this ticket.
        const auto again = c.beginSearch(QStringLiteral("ana s"));
        c.pickPayee(d::someone(1, QStringLiteral("Ana")));
        QVERIFY(!c.applySearch(*again, QList<PixInfo>{d::someone(9, QStringLiteral("Ana Souza"))}));
        QVERIFY(c.state().results.isEmpty());
        QVERIFY(!c.state().payeeError);
        QCOMPARE(c.state().payee->id, std::optional<qint64>(1));

        // Takes a payment kind, not a search text: the chosen payee is dropped and the kind moves
        // from "pix" to "banco".
        c.restartSearch(QStringLiteral("banco"));
        QVERIFY(!c.state().payee);
        QCOMPARE(c.state().paymentKind, QStringLiteral("banco"));
    }

    // The bringer has a search, ticket and result list separate from the payee's, so Ana must come
    // through every step here unchanged.
    void whoBroughtIt() {
        namespace d = test_finalize_purchase_controller_detail;
        FinalizePurchaseController c(ReceiptPreference::printReceipt, d::someone(1, QStringLiteral("Ana")),
                                     d::kNow);
        c.setTrouxeOn(true);
        c.setTrouxeQuery(QStringLiteral("bru"));
        const auto ticket = c.beginTrouxeSearch(QStringLiteral("bru"));
        QVERIFY(c.applyTrouxeSearch(*ticket, QList<PixInfo>{d::someone(2, QStringLiteral("Bruno"))}));
        // The picked row is read from the very list that the pick then empties; the result must
        // still name Bruno.
        c.pickBringer(c.state().trouxeResults[0]);
        QCOMPARE(c.result().trouxePixInfo->name, QStringLiteral("Bruno"));
        QVERIFY(c.state().trouxeResults.isEmpty());

        // Off forgets the bringer and the search; the answer carries nobody.
        const auto late = c.beginTrouxeSearch(QStringLiteral("brun"));
        // At this point Bruno is chosen and a search is open, so this one call has to drop both
        // and outdate the ticket.
        c.setTrouxeOn(false);
        QVERIFY(!c.applyTrouxeSearch(*late, QList<PixInfo>{d::someone(3, QStringLiteral("Bruna"))}));
        QVERIFY(!c.state().bringer);
        QVERIFY(c.state().trouxeQuery.isEmpty());
        QVERIFY(!c.result().trouxePixInfo);
        QCOMPARE(c.result().pixInfo->name, QStringLiteral("Ana"));
        QCOMPARE(c.result().receiptPreference, ReceiptPreference::printReceipt);
    }

    void checkChoices_data() {
        QTest::addColumn<bool>("requirePix");
        QTest::addColumn<bool>("withPayee");
        QTest::addColumn<bool>("trouxeOn");
        QTest::addColumn<bool>("withBringer");
        QTest::addColumn<QString>("payeeError");
        QTest::addColumn<QString>("trouxeError");
        const QString pix = FinalizePurchaseController::kMsgRequirePix;
        const QString trouxe = FinalizePurchaseController::kMsgTrouxeMissing;
        QTest::newRow("optional, nobody") << false << false << false << false << ""
                                          << "";
        QTest::newRow("required, nobody") << true << false << false << false << pix << "";
        QTest::newRow("required, payee") << true << true << false << false << ""
                                         << "";
        // The payee is present here, so the missing bringer is the only possible reason for
        // refusal.
        QTest::newRow("switch on, nobody brought") << false << true << true << false << "" << trouxe;
        QTest::newRow("switch on, bringer") << false << true << true << true << ""
                                            << "";
        QTest::newRow("both missing: the payee first") << true << false << true << false << pix << "";
    }
    void checkChoices() {
        namespace d = test_finalize_purchase_controller_detail;
        QFETCH(bool, requirePix);
        QFETCH(bool, withPayee);
        QFETCH(bool, trouxeOn);
        QFETCH(bool, withBringer);
        QFETCH(QString, payeeError);
        QFETCH(QString, trouxeError);
        FinalizePurchaseController c(
            ReceiptPreference::viewOnly,
            withPayee ? std::optional(d::someone(1, QStringLiteral("Ana"))) : std::nullopt, d::kNow);
        // The switch goes first because turning it off forgets the bringer.
        c.setTrouxeOn(trouxeOn);
        if (withBringer) c.pickBringer(d::someone(2, QStringLiteral("Bruno")));
        // The expected verdict is derived from the two error columns: true only when neither holds
        // a text. The call must come before the comparisons below, since it is what sets the
        // errors.
        QCOMPARE(c.checkChoices(requirePix), payeeError.isEmpty() && trouxeError.isEmpty());
        QCOMPARE(c.state().payeeError.value_or(QString()), payeeError);
        QCOMPARE(c.state().trouxeError.value_or(QString()), trouxeError);
    }

    // The starting-payee lookup shows what it found as if chosen; a late end after the dialog
    // closed changes nothing, and one state change is announced per real change.
    void bootstrap() {
        namespace d = test_finalize_purchase_controller_detail;
        FinalizePurchaseController c(ReceiptPreference::viewOnly, std::nullopt, d::kNow);
        // Connected before the first call, so that no signal is missed.
        QSignalSpy changes(&c, &StateControllerBase::stateChanged);
        c.beginBootstrap();
        // Loading is already on, so the repeat announces nothing and the count stays at 1.
        c.beginBootstrap();
        QCOMPARE(changes.size(), 1);
        QVERIFY(c.state().bootstrapLoading);
        // The found payee goes through the same steps as one given to the constructor: the name is
        // trimmed for the query, and its type turns the kind into "banco".
        c.endBootstrap(d::someone(7, QStringLiteral(" Conta Silva "), pix_labels::conta));
        QVERIFY(!c.state().bootstrapLoading);
        QCOMPARE(c.state().payee->id, std::optional<qint64>(7));
        QCOMPARE(c.state().query, QStringLiteral("Conta Silva"));
        QCOMPARE(c.state().paymentKind, QStringLiteral("banco"));

        FinalizePurchaseController gone(ReceiptPreference::viewOnly, std::nullopt, d::kNow);
        gone.beginBootstrap();
        // Closing between the begin and the end of the lookup is the case under test: the late
        // payee must not be stored.
        QVERIFY(gone.close());
        gone.endBootstrap(d::someone(7, QStringLiteral("Conta Silva")));
        QVERIFY(!gone.state().payee);
    }

    // A search that went unanswered leaves no rows and keeps its sentence until an answer comes;
    // an edited order whose payee could not be read does not close without a payee.
    void unansweredReads() {
        namespace d = test_finalize_purchase_controller_detail;
        const QString searchFailed = readFailedMessage(QStringLiteral("os cadastros Conta/PIX"));
        FinalizePurchaseController c(ReceiptPreference::viewOnly, std::nullopt, d::kNow);
        const auto first = c.beginSearch(QStringLiteral("ana"));
        // True here means the ticket was current, not that the read succeeded; a failed answer is
        // still accepted, so its sentence can be shown.
        QVERIFY(c.applySearch(*first, ReadResult<QList<PixInfo>>::failed(searchFailed, 503)));
        QVERIFY(c.state().results.isEmpty());
        QCOMPARE(c.state().searchFailure.value_or(QString()), searchFailed);
        const auto second = c.beginSearch(QStringLiteral("ana"));
        QVERIFY(c.applySearch(*second, QList<PixInfo>{d::someone(1, QStringLiteral("Ana"))}));
        QVERIFY(!c.state().searchFailure);

        const QString orderFailed = readFailedMessage(QStringLiteral("o pedido"));
        c.beginBootstrap();
        // A failed lookup of the starting payee is reported as a payee error, not as a search
        // failure.
        c.endBootstrap(ReadResult<std::optional<PixInfo>>::failed(orderFailed));
        QCOMPARE(c.state().payeeError.value_or(QString()), orderFailed);
        // False means a payee is not required, and a fresh controller passes with the same
        // argument. Here the failed read alone blocks the purchase, until a payee is picked.
        QVERIFY(!c.checkChoices(false));
        c.pickPayee(d::someone(1, QStringLiteral("Ana")));
        QVERIFY(c.checkChoices(false));
    }
};

// The .moc include after this is needed because a Q_OBJECT class defined in a .cpp file has its
// generated code compiled in that same file.
VK_TEST_CLASS(FinalizePurchaseControllerTest)
#include "test_finalize_purchase_controller.moc"
