/*
 * Drives the purchase side of the cash register's financial confirmation with in-memory lookups.
 * Most tests build a lookup, turn it into a confirmation state and call the account and review
 * functions on that state directly, checking texts, amounts and refusals. Three tests go further:
 * they run the confirmation controller with scripted prompts against a fake server, and check both
 * what was sent and the state left behind. The clock and the signed-in data source are rebuilt for
 * each test and each data row, so a canned server answer holds for one run only.
 */
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "presentation/features/caixa/utils/caixa_account_parties.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_pause_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;

namespace test_caixa_purchase_review_detail {

CashPurchaseItem item(qint64 id, const QString& material, double qty, double price,
                      std::optional<double> desconto = std::nullopt,
                      std::optional<QString> tipo = std::nullopt) {
    CashPurchaseItem i;
    i.id = id;
    i.materialId = id * 10;
    i.material = material;
    i.quantity = qty;
    i.unitPrice = price;
    i.total = qty * price;
    i.descontoPeso = desconto;
    i.tipoDesconto = tipo;
    return i;
}

// Wraps the lines in a restricted purchase numbered 501 with no discount, so the original and
// final values are equal. An empty account or info map leaves its optional field unset, which is a
// different case from a present but empty object.
CashPaymentLookup purchase(QList<CashPurchaseItem> items, const QVariantMap& account = {},
                           const QVariantMap& info = {}) {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("Ferro Velho São João");
    // The sum has to be taken before the list is moved into the lookup further down; after the
    // move the parameter can no longer be relied on to hold the lines.
    double total = 0;
    for (const CashPurchaseItem& i : items) total += i.total;
    p.valorOriginal = total;
    p.valorFinal = total;
    p.modoRestrito = true;
    p.items = std::move(items);
    if (!account.isEmpty()) p.clientAccount = JsonObject::fromVariantMap(account);
    if (!info.isEmpty()) p.orderPaymentInfo = JsonObject::fromVariantMap(info);
    return p;
}

// Starts the state at the same instant the fake clock is set to, so times taken from either agree.
// The right to edit materials is set by hand afterwards and needs a purchase: a lookup whose kind
// was changed to a sale gets false even when canEdit is true.
CaixaFinancialConfirmationState stateOf(const CashPaymentLookup& p, bool canEdit = true) {
    CaixaFinancialConfirmationState s =
        CaixaFinancialModel::start(p, true, {}, QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    s.canEditMateriais = s.isCompra && canEdit;
    return s;
}

// Stands in for the dialogs: questions are answered at once from preset fields, and the review
// summaries, snack messages and payee picker calls are kept for later checks. With the defaults,
// removing a material, applying a review and the final payment question are all accepted, while
// the receipt, credit, date and time questions are declined. A test may change an answer between
// two calls on the same controller.
struct ScriptedPrompts : CaixaFinancialConfirmationPrompts {
    QStringList snacks;
    QList<CaixaReviewSummary> summaries;
    // Three outcomes are possible: true agrees, false declines, and an empty optional gives no
    // answer at all.
    std::optional<bool> reviewAnswer = true;
    bool removeAnswer = true;
    // Stays empty unless a test sets it, which the picker reports as nobody chosen.
    std::optional<QVariantMap> payee;
    QStringList pickerTitles;
    QList<bool> pickerModes;
    bool finalAnswer = true;

    QCoro::Task<bool> askFinalPaymentConfirmation(QString, QList<CaixaTextLine>) override {
        co_return finalAnswer;
    }
    QCoro::Task<bool> askWantComprovante(QString, QString) override { co_return false; }
    QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante() override { co_return std::nullopt; }
    QCoro::Task<std::optional<bool>> askCreditDecision(CreditoConcessaoSimulacao) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QDate>> pickDate(QDate, QDate, QDate) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QTime>> pickTime(QTime) override { co_return std::nullopt; }
    void showSnack(const QString& message, int) override { snacks << message; }
    QCoro::Task<std::optional<QVariantMap>> pickPayee(bool optionMode, QString title) override {
        pickerModes << optionMode;
        pickerTitles << title;
        co_return payee;
    }
    QCoro::Task<bool> askRemoveMaterial(QString) override { co_return removeAnswer; }
    QCoro::Task<std::optional<bool>> askReviewConfirmation(CaixaReviewSummary summary) override {
        summaries << summary;
        co_return reviewAnswer;
    }
};

}  // namespace test_caixa_purchase_review_detail

using namespace test_caixa_purchase_review_detail;

// Qt Test pairs each slot with the slot of the same name plus _data, runs it once per row, and
// calls init and cleanup around each of those runs. Renaming one of a pair without the other
// breaks the link, and QFETCH then finds no data.
class CaixaPurchaseReviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    // The clock is created first so that the fixture and its sign-in already run at the fixed
    // time. The wedge detector and the scanner pause bridge are reset through static calls because
    // their state is not owned by this object and would otherwise carry over from an earlier test.
    void init() {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }
    // Tears down in the opposite order to init: the fixture goes while the fake clock still
    // exists. Written out because the members' own destruction order would not run between tests,
    // since one object serves them all.
    void cleanup() {
        m_fx.reset();
        m_clock.reset();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
    }

    // ---- Client account ----
    void debtBanner_data() {
        QTest::addColumn<QVariantMap>("account");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("warning");
        // The three operations differ in type spelling and in how the amount is stored: a number
        // for two of them, text with a decimal comma for the loan. All must be read the same way,
        // so "50,00" shows as R$ 50,00.
        const QVariantMap permuta{{"tipo", "PERMUTA"}, {"remainingAmount", 30}};
        const QVariantMap emprestimo{{"tipo", "utilizacao_credito"}, {"remainingAmount", "50,00"}};
        const QVariantMap ajuste{{"tipo", "AJUSTE_NEGATIVO"}, {"remainingAmount", 40}};
        QTest::newRow("blank message, no operations")
            << QVariantMap{{"dividaPendente", 120}, {"debtMessage", "  "}}
            << "Este cliente possui saldo devedor em aberto." << QStringList{} << QString();
        QTest::newRow("ready message and singular warning")
            << QVariantMap{{"dividaPendente", 120},
                           {"debtMessage", "Deve desde março."},
                           {"comprasSemAbatimento", 1}}
            << "Deve desde março." << QStringList{}
            << "Já trouxe material 1 vez neste ciclo de crédito sem abater nada da dívida.";
        // The heading and the lines group differently. The negative adjustment counts as a loan in
        // the heading, giving 2 loans and 1 barter, yet its own line is labelled as credit. The
        // lines keep the order of the list, and the entry that is not a map is skipped without
        // spoiling the rest. The count arrives under the snake_case key and as text, and still
        // reads as 3.
        QTest::newRow("operations and count as text")
            << QVariantMap{{"dividaPendente", 120},
                           {"openOperations", QVariantList{permuta, emprestimo, "lixo", ajuste}},
                           {"compras_sem_abatimento", "3"}}
            << "Este cliente possui 2 empréstimos em aberto e 1 permuta em aberto."
            << QStringList{"• Permuta em aberto: R$ 30,00", "• Empréstimo em aberto: R$ 50,00",
                           "• Crédito em aberto: R$ 40,00"}
            << "Já trouxe material 3 vezes neste ciclo de crédito sem abater nada da dívida.";
        // A single map in place of the list counts as no operations, so the heading falls back to
        // the general sentence. The count is held at 9999: 12000 must not be printed as it came.
        QTest::newRow("operations not a list, count past the top")
            << QVariantMap{{"dividaPendente", 120},
                           {"openOperations", permuta},
                           {"comprasSemAbatimento", 12000}}
            << "Este cliente possui saldo devedor em aberto." << QStringList{}
            << "Já trouxe material 9999 vezes neste ciclo de crédito sem abater nada da dívida.";
        // A count that cannot be read as a number drops the warning line but leaves the banner and
        // the balance in place.
        QTest::newRow("count unreadable")
            << QVariantMap{{"dividaPendente", 120}, {"comprasSemAbatimento", "muitas"}}
            << "Este cliente possui saldo devedor em aberto." << QStringList{} << QString();
    }
    // Every row owes 120 and has no available credit, so the balance line, the offer to offset the
    // debt and the absence of a credit offer are checked as constants, whatever the other keys
    // hold.
    void debtBanner() {
        QFETCH(QVariantMap, account);
        QFETCH(QString, heading);
        QFETCH(QStringList, lines);
        QFETCH(QString, warning);
        const CaixaFinancialConfirmationState s = stateOf(purchase({item(1, "Cobre", 10, 5)}, account));
        const CaixaAccountSection section = caixa_account::accountSection(s);
        QVERIFY(section.banner);
        QCOMPARE(section.heading, heading);
        QCOMPARE(section.saldoLine, QStringLiteral("Saldo devedor total: R$ 120,00"));
        QCOMPARE(section.operationLines, lines);
        QCOMPARE(section.warning, warning);
        QVERIFY(section.offerAbatimento);
        QVERIFY(!section.offerCredito);
    }

    // The debt decides whether anything is shown. Five purchases without an offset would give a
    // warning on their own, but with a balance of 0 the banner, the offer and the warning all stay
    // away.
    void noDebtNoBanner() {
        const CaixaFinancialConfirmationState s = stateOf(
            purchase({item(1, "Cobre", 10, 5)}, {{"dividaPendente", 0}, {"comprasSemAbatimento", 5}}));
        const CaixaAccountSection section = caixa_account::accountSection(s);
        QVERIFY(!section.banner);
        QVERIFY(!section.offerAbatimento);
        QVERIFY(section.warning.isEmpty());
    }

    // The prefill is the smaller of the balance and what remains of the purchase after the
    // discount. With a balance of 80 and a purchase of 50, no discount gives 50,00 and a discount
    // of 10 gives 40,00. A discount of 60 leaves nothing to offset, so the field stays empty
    // instead of showing a zero or a negative amount.
    void offsetAndCreditPrefill_data() {
        QTest::addColumn<bool>("compra");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<QString>("filled");
        QTest::newRow("debt above the purchase") << true << 0.0 << QStringLiteral("50,00");
        QTest::newRow("discount above the purchase") << true << 60.0 << QString();
        QTest::newRow("discount inside") << true << 10.0 << QStringLiteral("40,00");
        QTest::newRow("sale credit") << false << 0.0 << QStringLiteral("50,00");
    }
    void offsetAndCreditPrefill() {
        QFETCH(bool, compra);
        QFETCH(double, desconto);
        QFETCH(QString, filled);
        CashPaymentLookup p =
            purchase({item(1, "Cobre", 10, 5)}, {{"dividaPendente", 80}, {"creditoDisponivel", 80}});
        // The kind must change before the state is built, because the state takes its purchase or
        // sale nature from the lookup at the start.
        if (!compra) p.kind = QStringLiteral("venda");
        p.valorDesconto = desconto;
        CaixaFinancialConfirmationState s = stateOf(p);
        if (compra) {
            caixa_account::setUsarAbatimento(s, true);
            QCOMPARE(s.abatimentoText, filled);
            // Works out the final value independently: purchase less discount less offset. For the
            // row with a discount of 10 that is 50 - 10 - 40 = 0. The floor matters for the
            // discount of 60, where 50 - 60 would otherwise give -10.
            const CaixaAmount expected =
                (CaixaAmount::fromReais(50) - CaixaAmount::fromReais(desconto) - CaixaAmount::parse(filled))
                    .atLeastZero();
            QCOMPARE(CaixaFinancialModel::valorFinal(s), expected);
            if (expected.isPositive()) QCOMPARE(s.slots[0].value, expected.inputText());
            // Switching off must empty the text, and switching on again must reach the same
            // figure. This shows that the final value, already lowered by the first offset, is not
            // what the second prefill is measured against.
            caixa_account::setUsarAbatimento(s, false);
            QVERIFY(s.abatimentoText.isEmpty());
            caixa_account::setUsarAbatimento(s, true);
            QCOMPARE(s.abatimentoText, filled);
        } else {
            QVERIFY(caixa_account::accountSection(s).offerCredito);
            QCOMPARE(caixa_account::accountSection(s).creditoLine,
                     QStringLiteral("Crédito disponível: R$ 80,00"));
            caixa_account::setUsarCredito(s, true);
            QCOMPARE(s.creditoText, filled);
            caixa_account::setUsarCredito(s, false);
            QVERIFY(s.creditoText.isEmpty());
        }
    }

    // Who brought the material and the payee's id may come at the lookup's own level: read
    // after the payment info's keys, before the payee stands in.
    void broughtByFromTheLookupItself_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QVariant>("lookupName");
        QTest::addColumn<QVariant>("lookupPayee");
        QTest::addColumn<QString>("trouxe");
        QTest::addColumn<QString>("recebedor");
        // An invalid QVariant in the two lookup columns stands for a key that did not come at all.
        // The name with spaces around it must be trimmed before it is shown.
        const QVariantMap payee{{"pagamento_id", 12}, {"nome_pix", "Maria"}};
        QTest::newRow("lookup name") << payee << QVariant("  João ") << QVariant() << "João"
                                     << "Maria";
        QTest::newRow("the info's name first")
            << QVariantMap{{"pagamento_id", 12}, {"nome_pix", "Maria"}, {"responsavelTrouxeNome", "Ana"}}
            << QVariant("João") << QVariant() << "Ana"
            << "Maria";
        // Here the payment info has no payee id, so the id can only come from the lookup, and it
        // comes as text.
        QTest::newRow("lookup payee id, no name")
            << QVariantMap{{"nome_pix", "Maria"}} << QVariant() << QVariant("12") << "Maria"
            << "Maria";
        QTest::newRow("neither") << payee << QVariant() << QVariant() << "Maria"
                                 << "Maria";
    }
    void broughtByFromTheLookupItself() {
        QFETCH(QVariantMap, info);
        QFETCH(QVariant, lookupName);
        QFETCH(QVariant, lookupPayee);
        QFETCH(QString, trouxe);
        QFETCH(QString, recebedor);
        CashPaymentLookup lookup = purchase({item(1, "Cobre", 10, 5)}, {}, info);
        lookup.responsavelTrouxeNome = lookupName;
        lookup.pagamentoId = lookupPayee;
        const CaixaPartiesSection parties = caixa_account::partiesSection(stateOf(lookup));
        QCOMPARE(parties.trouxe.name, trouxe);
        QCOMPARE(parties.recebedor.name, recebedor);
        // Checked just for the row that supplies the id through the lookup: the text "12" must
        // become the number 12, and the person who brought the material takes it over along with
        // the payee's name.
        if (lookupPayee.isValid()) QCOMPARE(parties.trouxe.avatarId, std::optional<qint64>(12));
    }

    // The payee stands for who brought the material when nobody else is named.
    void partiesFallBackOnThePayee() {
        const QVariantMap info{{"pagamento_id", 12},
                               {"nome_pix", "Maria"},
                               {"cpf_cnpj", "12345678901"},
                               {"contato_pix", "11987654321"},
                               {"tem_foto", true}};
        const CaixaPartiesSection parties =
            caixa_account::partiesSection(stateOf(purchase({item(1, "Cobre", 10, 5)}, {}, info)));
        QVERIFY(parties.shown);
        QCOMPARE(parties.trouxe.name, QStringLiteral("Maria"));
        QCOMPARE(parties.recebedor.name, QStringLiteral("Maria"));
        QCOMPARE(parties.trouxe.subtitle, QStringLiteral("12345678901 · 11987654321"));
        QCOMPARE(parties.recebedor.subtitle, parties.trouxe.subtitle);
        QCOMPARE(parties.trouxe.avatarId, std::optional<qint64>(12));
        QCOMPARE(parties.recebedor.avatarId, std::optional<qint64>(12));
        QVERIFY(parties.trouxe.hasPhoto);

        // Once somebody else is named, nothing of the payee may leak into that person's entry. The
        // payee's document, contact and photo flag are still in the map, yet the subtitle is empty
        // and no photo is claimed. The id given as the text "30" replaces 12 as the avatar.
        QVariantMap other = info;
        other.insert("responsavel_trouxe_nome", "João");
        other.insert("responsavel_trouxe_pagamento_id", "30");
        const CaixaPartiesSection named =
            caixa_account::partiesSection(stateOf(purchase({item(1, "Cobre", 10, 5)}, {}, other)));
        QCOMPARE(named.trouxe.name, QStringLiteral("João"));
        QVERIFY(named.trouxe.subtitle.isEmpty());
        QCOMPARE(named.trouxe.avatarId, std::optional<qint64>(30));
        QVERIFY(!named.trouxe.hasPhoto);
    }

    // ---- Materials and review ----
    void typingMovesTheValueAndTheSinglePart() {
        CaixaFinancialConfirmationState s =
            stateOf(purchase({item(1, "Cobre", 10, 5), item(2, "Latão", 4, 2.5)}));
        QCOMPARE(s.itemQtyTexts, (QStringList{"10,000", "4,000"}));
        QCOMPARE(s.itemPriceTexts, (QStringList{"5,00", "2,50"}));
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(60));
        // Typed as Brazilians type it: the comma is the decimal point, the dot groups thousands.
        CaixaPurchaseReview::setItemQtyText(s, 0, QStringLiteral("12,5"));
        QVERIFY(s.itemsDirty);
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(72.5));
        QCOMPARE(s.slots[0].value, QStringLiteral("72,50"));
        CaixaPurchaseReview::setItemQtyText(s, 0, QStringLiteral("1.234,5"));
        QCOMPARE(CaixaPurchaseReview::itemQty(s, 0), 1234.5);
        // With two parts the parts stay as they are.
        CaixaFinancialModel::addPaymentPart(s);
        // A copy, not a reference, so the comparison after the next edit is against the parts as
        // they were. Once the user has split the payment, the purchase value still follows the
        // typing, back to 60 here, but the split is left alone.
        const QList<CaixaPaymentSlot> before = s.slots;
        CaixaPurchaseReview::setItemQtyText(s, 0, QStringLiteral("10"));
        QCOMPARE(s.slots, before);
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(60));
        // All prices cleared: the value keeps its last reading.
        CaixaPurchaseReview::setItemPriceText(s, 0, QString());
        CaixaPurchaseReview::setItemPriceText(s, 1, QString());
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(10));
        CaixaPurchaseReview::setItemQtyText(s, 1, QString());
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(10));
    }

    // The typed texts and the index of the line being edited run parallel to the item list, so
    // removing a line has to shift them together. If one were missed, the 6 typed for the second
    // material would end up beside another one.
    void removalKeepsWhatWasTyped() {
        CaixaFinancialConfirmationState s = stateOf(
            purchase({item(1, "Cobre", 10, 5), item(2, "Latão", 4, 2.5), item(3, "Ferro", 100, 0.5)}));
        CaixaPurchaseReview::setItemQtyText(s, 1, QStringLiteral("6"));
        CaixaPurchaseReview::toggleEditing(s, 2);
        // Only asks whether removal is allowed; the list is untouched until removeItem, which is
        // why the message can still name the first material and its weight.
        QVERIFY(CaixaPurchaseReview::prepareRemoval(s, 0));
        QCOMPARE(CaixaPurchaseReview::removalMessage(s, 0),
                 QStringLiteral(
                     "Remover \"Cobre\" (10 kg) deste pedido?\n\nAo aplicar a revisão, o estoque "
                     "será recalculado (sai a entrada deste material). Esta ação exige motivo e só vale "
                     "em compra ainda não paga."));
        CaixaPurchaseReview::removeItem(s, 0);
        QCOMPARE(s.items.size(), 2);
        QCOMPARE(s.itemQtyTexts.first(), QStringLiteral("6"));
        // The line open for editing was at index 2 and moves to 1 when index 0 goes away. The
        // value becomes 6 x 2.5 + 100 x 0.5 = 65.
        QCOMPARE(s.editingItemIndex, std::optional<int>(1));
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(65));
        // This removes the very line being edited, so the index must be cleared and not left
        // pointing past the end. One material is left, and removing it is refused with a message.
        CaixaPurchaseReview::removeItem(s, 1);
        QVERIFY(!s.editingItemIndex);
        QVERIFY(!CaixaPurchaseReview::prepareRemoval(s, 0));
        QCOMPARE(s.reviewError, std::optional<QString>(
                                    QStringLiteral("Não é possível excluir o único material do pedido.")));
        // A user who may not correct the purchase removes nothing.
        CaixaFinancialConfirmationState readOnly =
            stateOf(purchase({item(1, "Cobre", 10, 5), item(2, "Latão", 4, 2.5)}), false);
        // Refused for lack of the right to edit, not for being the last material, and without
        // setting an error: the two refusals differ in what the user sees.
        QVERIFY(!CaixaPurchaseReview::prepareRemoval(readOnly, 0));
        QVERIFY(!readOnly.reviewError);
    }

    // Each row breaks one rule while the earlier ones hold, except the first, which also lacks a
    // reason and so proves that the check for changes runs before it. The order is: something
    // changed, reason, quantity, price. The reason is measured after trimming, so "  abcd  " has 4
    // characters and fails while "abcde" passes.
    void reviewChecksInOrder_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("error");
        QTest::newRow("no change comes first") << false << ""
                                               << ""
                                               << ""
                                               << "Altere algum item antes de aplicar a revisão.";
        QTest::newRow("short reason") << true << "  abcd  "
                                      << "11"
                                      << "5"
                                      << "Informe o motivo da revisão (mín. 5 caracteres).";
        QTest::newRow("weight of 0") << true << "abcde"
                                     << "0"
                                     << "5"
                                     << "Quantidade inválida no item \"Cobre\".";
        QTest::newRow("unreadable weight") << true << "abcde"
                                           << "muito"
                                           << "5"
                                           << "Quantidade inválida no item \"Cobre\".";
        QTest::newRow("negative price") << true << "abcde"
                                        << "11"
                                        << "-1"
                                        << "Preço unitário inválido no item \"Cobre\".";
        // An empty price reads as 0 and is accepted, whereas a quantity of 0 is not. Only a price
        // below zero is refused.
        QTest::newRow("price of 0 passes") << true << "abcde"
                                           << "11"
                                           << ""
                                           << "";
    }
    void reviewChecksInOrder() {
        QFETCH(bool, edit);
        QFETCH(QString, reason);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, error);
        CaixaFinancialConfirmationState s = stateOf(purchase({item(1, "Cobre", 10, 5)}));
        // Even typing the same price again marks the items as changed, so the row meant to have no
        // change must skip both setters.
        if (edit) {
            CaixaPurchaseReview::setItemQtyText(s, 0, qty);
            CaixaPurchaseReview::setItemPriceText(s, 0, price);
        }
        s.reviewReason = reason;
        QCOMPARE(CaixaPurchaseReview::checkBeforeReview(s), error.isEmpty());
        QCOMPARE(s.reviewError.value_or(QString()), error);
    }

    // Fixes the smallest differences that count as a change: 0.001 kg in weight and 0.01 in price.
    // The rows on either side of each limit guard the comparison, since 10.001 - 10 in binary
    // floating point is not exactly 0.001 and a bare comparison could drop the change.
    void changeListThresholds_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("qtyChanged");
        QTest::addColumn<bool>("priceChanged");
        QTest::newRow("same values typed back") << "10"
                                                << "5" << false << false;
        QTest::newRow("0.0004 kg") << "10,0004"
                                   << "5" << false << false;
        QTest::newRow("0.001 kg") << "10,001"
                                  << "5" << true << false;
        QTest::newRow("price by 0.009") << "10"
                                        << "5,009" << false << false;
        QTest::newRow("price by 0.01") << "10"
                                       << "5,01" << false << true;
    }
    void changeListThresholds() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(bool, qtyChanged);
        QFETCH(bool, priceChanged);
        // A line without an id cannot be matched to its earlier self. Its quantity goes from 1 to
        // 3, yet it appears neither as changed nor as removed, so the expected number of changes
        // depends on the first line alone.
        CashPurchaseItem noId = item(0, "Sem id", 1, 1);
        noId.id.reset();
        CaixaFinancialConfirmationState s = stateOf(purchase({item(1, "Cobre", 10, 5), noId}));
        CaixaPurchaseReview::setItemQtyText(s, 0, qty);
        CaixaPurchaseReview::setItemPriceText(s, 0, price);
        CaixaPurchaseReview::setItemQtyText(s, 1, QStringLiteral("3"));
        const CaixaReviewSummary summary = CaixaPurchaseReview::reviewSummary(s);
        QVERIFY(summary.removed.isEmpty());
        QCOMPARE(summary.changes.size(), qtyChanged || priceChanged ? 1 : 0);
        if (!summary.changes.isEmpty()) {
            QCOMPARE(summary.changes.first().qtyChanged, qtyChanged);
            QCOMPARE(summary.changes.first().priceChanged, priceChanged);
            QCOMPARE(summary.changes.first().material, QStringLiteral("Cobre"));
        }
        // The total before the review still includes the line without an id: 50 + 1 = 51.
        QCOMPARE(summary.totalBefore, CaixaAmount::fromReais(51));
    }

    // Gross weight, discount and discount type go into the payload as a set or not at all. The
    // first line has a net weight of 10 and a discount of 2, so the gross weight is 12, and the
    // type is sent without its surrounding spaces. The second has no discount, so all three fields
    // stay unset.
    void payloadKeysGoTogether() {
        CashPurchaseItem noType = item(3, "Ferro", 100, 0.5, 4.0);
        CaixaFinancialConfirmationState s = stateOf(purchase(
            {item(1, "Cobre", 10, 5, 2.0, QStringLiteral(" TARA ")), item(2, "Latão", 4, 2.5), noType}));
        // Typing the value that was already there still leaves the line in the payload. It holds
        // every line that remains, changed or not, so its size is 2 after one of three is removed.
        CaixaPurchaseReview::setItemQtyText(s, 0, QStringLiteral("10"));
        CaixaPurchaseReview::setItemPriceText(s, 1, QStringLiteral("2,555"));
        CaixaPurchaseReview::removeItem(s, 2);
        QCOMPARE(CaixaPurchaseReview::grossWeightLine(s, 0),
                 QStringLiteral("Peso bruto: 12 kg • Tara: 2 kg"));
        const QList<CashPurchaseItem> payload = CaixaPurchaseReview::buildReviewItemsPayload(s);
        QCOMPARE(payload.size(), 2);
        QCOMPARE(payload[0].pesoBruto, std::optional<double>(12));
        QCOMPARE(payload[0].descontoPeso, std::optional<double>(2));
        QCOMPARE(payload[0].tipoDesconto, std::optional<QString>(QStringLiteral("TARA")));
        QCOMPARE(payload[0].materialId, std::optional<qint64>(10));
        // The unit price keeps its third decimal: 4 x 2.555 = 10.22. Rounding the price to 2.56
        // first would give 10.24. QCOMPARE compares doubles with a tolerance, so the product needs
        // no exact match.
        QCOMPARE(payload[1].total, 10.22);
        QVERIFY(!payload[1].pesoBruto && !payload[1].descontoPeso && !payload[1].tipoDesconto);
        const CaixaReviewSummary summary = CaixaPurchaseReview::reviewSummary(s);
        QCOMPARE(summary.removed, QStringList{QStringLiteral("Ferro")});
        // Before the review the three lines add up to 50 + 10 + 50 = 110; afterwards the removed
        // one is gone and the new price counts, 50 + 10.22 = 60.22.
        QCOMPARE(summary.totalBefore, CaixaAmount::fromReais(110));
        QCOMPARE(summary.totalAfter, CaixaAmount::fromReais(60.22));
    }

    // ---- Against the server ----
    void reviewIsSentAndTheModelRebuilt() {
        m_fx->server.onJson("POST", "/api/caixa/review-purchase", 200,
                            R"({"status":"ok","orderNumber":"501","total":55,
                "payment":{"kind":"compra","number":"501","valorOriginal":55,"valorFinal":55,"modoRestrito":true,
                           "precos_divergem_tabela":true,
                           "clientAccount":{"dividaPendente":20},
                           "items":[{"id":1,"material":"Cobre","quantity":11,"unitPrice":5,"total":55}]}})");
        ScriptedPrompts prompts;
        CaixaFinancialConfirmationController::Services services;
        services.canReviewRestrictedPurchase = true;
        // A plain pointer into the fixture is enough here: the fixture lives until cleanup, which
        // runs after the controller and its services have gone out of scope.
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        services.reviewPurchase = [ds](QList<CashPurchaseItem> items, QString reason, double expected) {
            return ds->reviewCashPurchase(QStringLiteral("CX501"), std::move(items), std::move(reason), 7,
                                          expected);
        };
        services.loadPixQrIncludeOrderTxid = []() -> QCoro::Task<bool> { co_return true; };
        // The prompts object is shared with the controller, not copied: the test reads its
        // recorded calls afterwards. It therefore has to be declared before the controller so that
        // it outlives it.
        CaixaFinancialConfirmationController controller(
            purchase({item(1, "Cobre", 10, 5), item(2, "Latão", 4, 2.5)}, {{"dividaPendente", 80}}), true, {},
            prompts, services);
        controller.setItemQtyText(0, QStringLiteral("11"));
        controller.setReviewReason(QStringLiteral("Balança conferida"));
        QCOMPARE(controller.state().slots[0].value, QStringLiteral("65,00"));
        // Unapplied edits: no payment.
        bool sheetAsked = false;
        // Both signals are connected before confirm runs, since a signal emitted earlier would be
        // lost. With edits not yet applied, confirm must ask for the materials sheet, set the
        // error and stop before announcing a payment.
        connect(&controller, &CaixaFinancialConfirmationController::materialsSheetRequested, this,
                [&sheetAsked] { sheetAsked = true; });
        bool confirmed = false;
        connect(&controller, &CaixaFinancialConfirmationController::confirmed, this,
                [&confirmed](const CaixaFinancialConfirmPayload&) { confirmed = true; });
        test::await(controller.confirm());
        QVERIFY(sheetAsked);
        QVERIFY(!confirmed);
        QCOMPARE(controller.state().errorMessage,
                 std::optional<QString>(
                     QStringLiteral("Aplique a revisão dos materiais antes de confirmar o pagamento.")));

        // The removal has to come before the review, as the review sends the lines as they stand
        // at that moment. The removal question is answered yes by default.
        test::await(controller.removeMaterial(1));
        test::await(controller.applyReview());
        QCOMPARE(prompts.summaries.size(), 1);
        QCOMPARE(prompts.summaries.first().removed, QStringList{QStringLiteral("Latão")});
        const auto sent = m_fx->server.requestsTo("POST", "/api/caixa/review-purchase");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = bodyOf(sent.first());
        QCOMPARE(body.value("motivo").toString(), QStringLiteral("Balança conferida"));
        // The expected total is the one from before any edit, 10 x 5 + 4 x 2.5 = 60. Neither the
        // 65 shown after typing 11 nor the 55 left after the removal may be sent in its place.
        QCOMPARE(body.value("expectedTotal").toDouble(), 60.0);
        QCOMPARE(body.value("codigo").toString(), QStringLiteral("CX501"));
        const QJsonArray items = body.value("items").toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].toObject().value("quantity").toDouble(), 11.0);
        QCOMPARE(items[0].toObject().value("total").toDouble(), 55.0);
        // A line without a discount leaves the key out of the request altogether; a zero would be
        // a different statement.
        QVERIFY(!items[0].toObject().contains("pesoBruto"));

        // After success the typed edits, the busy flag and the reason are cleared, and the
        // snapshot has one line, so later changes are compared with the reviewed purchase. The
        // error set by the blocked confirm must be gone too.
        const CaixaFinancialConfirmationState& s = controller.state();
        QVERIFY(!s.itemsDirty);
        QVERIFY(!s.applyingReview);
        QVERIFY(s.reviewReason.isEmpty());
        QCOMPARE(s.valorOriginal, CaixaAmount::fromReais(55));
        QCOMPARE(s.itemsTotalApplied, CaixaAmount::fromReais(55));
        QCOMPARE(s.itemsSnapshot.size(), 1);
        QCOMPARE(s.itemQtyTexts, QStringList{QStringLiteral("11,000")});
        QVERIFY(s.precosDivergemTabela);
        QCOMPARE(s.dividaPendente, CaixaAmount::fromReais(20));
        QCOMPARE(s.slots[0].value, QStringLiteral("55,00"));
        QVERIFY(prompts.snacks.contains(QStringLiteral("Revisão da compra aplicada com sucesso.")));
        QVERIFY(!s.errorMessage);

        // Now the payment goes on, on the reviewed value.
        controller.setUsarAbatimento(true);
        QCOMPARE(controller.state().abatimentoText, QStringLiteral("20,00"));
        CaixaFinancialConfirmPayload payload;
        connect(&controller, &CaixaFinancialConfirmationController::confirmed, this,
                [&payload](const CaixaFinancialConfirmPayload& p) { payload = p; });
        test::await(controller.confirm());
        // Set by the connection made before the blocked attempt, which is still active; it was
        // false until this second confirm.
        QVERIFY(confirmed);
        QCOMPARE(payload.abatimentoDivida, 20.0);
        QCOMPARE(payload.paymentParts.size(), 1);
        QCOMPARE(payload.paymentParts.first().value, 35.0);
    }

    // A conflict with an empty body gives a fixed sentence telling the user to reload, while a
    // message supplied by the server is shown in its own words.
    void refusedReviewShowsUnderTheReason_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("409") << 409 << QByteArray("{}")
                             << "O pedido foi alterado. Atualize e tente novamente.";
        QTest::newRow("server words")
            << 422 << QByteArray(R"({"message":"Compra já paga."})") << "Compra já paga.";
    }
    // After a refusal the edits and the reason must survive so the user can try again without
    // retyping, and the busy flag must drop. The error goes to the review's own field.
    void refusedReviewShowsUnderTheReason() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        m_fx->server.onJson("POST", "/api/caixa/review-purchase", status, answer);
        ScriptedPrompts prompts;
        CaixaFinancialConfirmationController::Services services;
        services.canReviewRestrictedPurchase = true;
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        services.reviewPurchase = [ds](QList<CashPurchaseItem> items, QString reason, double expected) {
            return ds->reviewCashPurchase(QStringLiteral("CX501"), std::move(items), std::move(reason), 7,
                                          expected);
        };
        services.loadPixQrIncludeOrderTxid = []() -> QCoro::Task<bool> { co_return true; };
        CaixaFinancialConfirmationController controller(purchase({item(1, "Cobre", 10, 5)}), true, {},
                                                        prompts, services);
        controller.setItemQtyText(0, QStringLiteral("12"));
        controller.setReviewReason(QStringLiteral("Peso errado"));
        test::await(controller.applyReview());
        QCOMPARE(controller.state().reviewError, std::optional<QString>(error));
        QVERIFY(controller.state().itemsDirty);
        QVERIFY(!controller.state().applyingReview);
        QCOMPARE(controller.state().reviewReason, QStringLiteral("Peso errado"));
        // Cancelling the question sends nothing.
        prompts.reviewAnswer = false;
        test::await(controller.applyReview());
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/caixa/review-purchase").size(), 1);
    }

    // "Trocar" on "Quem trouxe (termo)" writes the brought-by keys to the order at once.
    void broughtByIsWrittenToTheOrder_data() {
        // The id column is a QVariant because the picker's map may hold anything there: a number
        // in two rows and unreadable text in the third.
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::newRow("saved") << QVariant(30) << 200 << "Quem trouxe atualizado no pedido.";
        QTest::newRow("refused") << QVariant(30) << 500 << "Não foi possível gravar quem trouxe.";
        QTest::newRow("no id clears") << QVariant("abc") << 200 << "Quem trouxe atualizado no pedido.";
    }
    // The checks on the state are the same for every status: even when the server answers 500, the
    // new name stays in the local payment info, and only the snack tells the user that saving
    // failed.
    void broughtByIsWrittenToTheOrder() {
        QFETCH(QVariant, id);
        QFETCH(int, status);
        QFETCH(QString, snack);
        m_fx->server.onJson("POST", "/api/orders/501/payment", status, "{}");
        ScriptedPrompts prompts;
        prompts.payee = QVariantMap{{"id", id},
                                    {"nome_completo", "João Silva"},
                                    {"cpf_cnpj", "98765432100"},
                                    {"telefone", "11912345678"}};
        CaixaFinancialConfirmationController::Services services;
        services.orderOps = m_fx->dataSource.get();
        services.loadPixQrIncludeOrderTxid = []() -> QCoro::Task<bool> { co_return true; };
        CaixaFinancialConfirmationController controller(
            purchase({item(1, "Cobre", 10, 5)}, {}, {{"pagamento_id", 12}, {"nome_pix", "Maria"}}), true, {},
            prompts, services);
        test::await(controller.trocarTrouxe());
        QCOMPARE(prompts.pickerTitles, QStringList{QStringLiteral("Quem trouxe (termo)")});
        QCOMPARE(prompts.pickerModes, QList<bool>{false});
        QVERIFY(!controller.state().changingPayee);
        // Brought-by values can be read under both snake_case and camelCase keys, so the checks
        // mix the two spellings on purpose. The payee's own key must keep its old value, as this
        // exchange concerns the person who brought the material and not who gets paid.
        const QVariantMap info = *controller.state().orderPaymentInfo;
        QCOMPARE(info.value("responsavel_trouxe_nome").toString(), QStringLiteral("João Silva"));
        QCOMPARE(info.value("responsavelTrouxeCpfCnpj").toString(), QStringLiteral("98765432100"));
        QCOMPARE(info.value("nome_pix").toString(), QStringLiteral("Maria"));
        const CaixaPartiesSection parties = caixa_account::partiesSection(controller.state());
        QCOMPARE(parties.trouxe.name, QStringLiteral("João Silva"));
        QCOMPARE(parties.recebedor.name, QStringLiteral("Maria"));
        QCOMPARE(prompts.snacks, QStringList{snack});
        const auto sent = m_fx->server.requestsTo("POST", "/api/orders/501/payment");
        // QVERIFY leaves the test on failure, so the call to first below never runs on an empty
        // list.
        QVERIFY(!sent.isEmpty());
        const QJsonObject body = bodyOf(sent.first());
        // An id that is not a number clears the link. Locally the key may be absent or null, but
        // the request must carry it.
        if (id.toString() == QLatin1String("abc")) {
            QVERIFY(!info.value("responsavel_trouxe_pagamento_id").isValid() ||
                    info.value("responsavel_trouxe_pagamento_id").isNull());
            // The fallback of -1 tells a missing key from a sent 0: only an explicit 0 in the body
            // passes, whereas a plain toInt would return 0 in both cases.
            QCOMPARE(body.value("responsavel_trouxe_pagamento_id").toInt(-1), 0);
        } else {
            QCOMPARE(info.value("responsavelTrouxePagamentoId").toLongLong(), 30);
            QCOMPARE(body.value("responsavel_trouxe_pagamento_id").toInt(), 30);
        }
    }

    // Gathers the small display rules. A due date that is empty shows a dash, one that cannot be
    // read as a date is shown trimmed as it came, and an ISO date and time loses its time and
    // becomes day/month/year.
    void orderInformationRules() {
        QCOMPARE(caixa_account::formatDueDate(QString()), QStringLiteral("—"));
        QCOMPARE(caixa_account::formatDueDate(QStringLiteral("  amanhã ")), QStringLiteral("amanhã"));
        QCOMPARE(caixa_account::formatDueDate(QStringLiteral("2024-03-05T12:00:00")),
                 QStringLiteral("05/03/2024"));
        // The materials button depends on the restricted mode and on the kind, not on there being
        // lines: it shows for a purchase with none, goes away when the mode is off, and at the end
        // stays hidden for a sale that is restricted and has a line.
        CaixaFinancialConfirmationState s = stateOf(purchase({}));
        QVERIFY(CaixaPurchaseReview::showMateriaisButton(s));
        s.modoRestrito = false;
        QVERIFY(!CaixaPurchaseReview::showMateriaisButton(s));
        CashPurchaseItem flagged = item(1, "Cobre", 3, 5);
        // One line flagged as diverging is enough for the purchase as a whole to count as
        // diverging.
        flagged.precoDiverge = true;
        s = stateOf(purchase({flagged}));
        QVERIFY(CaixaPurchaseReview::precosDivergem(s));
        const QList<CaixaItemEntry> entries = CaixaPurchaseReview::checklistEntries(s);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().title, QStringLiteral("1. Cobre"));
        QCOMPARE(entries.first().subtitle, QStringLiteral("Quantidade: 3 kg · Valor unitário: R$ 5,00"));
        QCOMPARE(entries.first().id, QStringLiteral("1"));
        CashPaymentLookup sale = purchase({item(1, "Cobre", 10, 5)});
        sale.kind = QStringLiteral("venda");
        QVERIFY(!CaixaPurchaseReview::showMateriaisButton(stateOf(sale)));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included below it, after the
// full definition; without it the meta-object functions would be undefined at link time.
VK_TEST_CLASS(CaixaPurchaseReviewTest)
#include "test_caixa_purchase_review.moc"
