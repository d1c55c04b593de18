/*
 * Covers the steps around finalizing a purchase: refusing to start while something else runs,
 * warning about a different client, building the values to submit, wording the result and
 * restoring the payee from a saved header. These are free functions that take state and return
 * values, so the tests need no window or server. PurchaseFinalizeLock is the exception: it changes
 * the state of a PurchaseSectionController for as long as it lives, and its tests follow that
 * lifetime.
 */
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/state/purchase_section_state.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_finalize_rules.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace test_purchase_finalize_rules_detail {

// Gives a payee with both Pix and bank data filled, whatever the type. What is absent from the
// submitted values was therefore left out by the rules, not missing from the input.
PixInfo payee(const QString& type) {
    PixInfo p;
    p.id = 31;
    p.name = QStringLiteral("Maria Souza");
    p.type = type;
    p.key = type == pix_labels::conta ? pix_labels::conta : QStringLiteral("maria@x.com");
    p.phone = QStringLiteral("(11) 99999-0000");
    p.cpfCnpj = QStringLiteral("123.456.789-09");
    p.bankName = QStringLiteral("Banco X");
    p.bankCode = QStringLiteral("001");
    p.agency = QStringLiteral("1234-5");
    p.account = QStringLiteral("00012-3");
    p.accountType = QStringLiteral("Corrente");
    return p;
}

}  // namespace test_purchase_finalize_rules_detail

// Who may begin finalizing a purchase, what it sends and says, and the lock it holds.
class PurchaseFinalizeRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Holds the four values that change with the key type; the rest are the same in every row and
    // are checked directly. Cells are spelled out as std::optional<QString> because Qt Test
    // requires the streamed type to equal the column type, so a bare nullopt would not do.
    void submissionValues_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<QString>>("chave");
        QTest::addColumn<std::optional<QString>>("nome");
        QTest::addColumn<std::optional<QString>>("contatoPix");
        QTest::addColumn<std::optional<QString>>("bankContact");
        const std::optional<QString> phone(QStringLiteral("(11) 99999-0000"));
        const std::optional<QString> name(QStringLiteral("Maria Souza"));
        const std::optional<QString> key(QStringLiteral("maria@x.com"));
        QTest::newRow("e-mail") << pix_labels::email << key << name << phone << std::optional<QString>();
        QTest::newRow("CPF") << pix_labels::cpf << key << name << phone << std::optional<QString>();
        // A random key sends its label in place of a key and withholds name and contact, even
        // though the payee has both.
        QTest::newRow("random key") << pix_labels::aleatoria << std::optional<QString>(pix_labels::aleatoria)
                                    << std::optional<QString>() << std::optional<QString>()
                                    << std::optional<QString>();
        // A bank account sends no key, and the phone goes out twice, as the Pix contact and as the
        // bank contact.
        QTest::newRow("bank account")
            << pix_labels::conta << std::optional<QString>() << name << phone << phone;
    }
    void submissionValues() {
        namespace d = test_purchase_finalize_rules_detail;
        QFETCH(QString, type);
        QFETCH(std::optional<QString>, chave);
        QFETCH(std::optional<QString>, nome);
        QFETCH(std::optional<QString>, contatoPix);
        QFETCH(std::optional<QString>, bankContact);
        FinalizePurchaseResult r;
        r.pixInfo = d::payee(type);
        PixInfo bringer = d::payee(pix_labels::cpf);
        // A different id from the payee's 31, so swapping the two people would show up in the
        // checks.
        bringer.id = 44;
        r.trouxePixInfo = bringer;
        r.purchaseDateTime = QDateTime(QDate(2025, 3, 10), QTime(9, 15));
        // The code is trimmed and put in capitals. Account and agency lose their dash but keep
        // leading zeros, so "00012-3" becomes "000123"; the CPF, by contrast, keeps its mask.
        const FinalizePurchaseInput in = purchaseSubmissionValues(QStringLiteral(" ba-12 "), r, true);
        QCOMPARE(in.balanceiroCodigo, std::optional<QString>(QStringLiteral("BA-12")));
        QCOMPARE(in.conta, std::optional<QString>(QStringLiteral("000123")));
        QCOMPARE(in.agencia, std::optional<QString>(QStringLiteral("12345")));
        QCOMPARE(in.tipoConta, std::optional<QString>(QStringLiteral("Corrente")));
        QCOMPARE(in.bancoCodigo, std::optional<QString>(QStringLiteral("001")));
        QCOMPARE(in.bancoNome, std::optional<QString>(QStringLiteral("Banco X")));
        QCOMPARE(in.timestamp, std::optional<QDateTime>(r.purchaseDateTime));
        QCOMPARE(in.pagamentoId, std::optional<qint64>(31));
        QCOMPARE(in.cpfCnpj, std::optional<QString>(QStringLiteral("123.456.789-09")));
        QCOMPARE(in.pixKeyType, std::optional<QString>(type));
        QCOMPARE(in.chavePix, chave);
        QCOMPARE(in.nomePix, nome);
        QCOMPARE(in.contatoPix, contatoPix);
        QCOMPARE(in.bankContact, bankContact);
        QCOMPARE(in.responsavelTrouxePagamentoId, std::optional<qint64>(44));
        QCOMPARE(in.modoRestrito, std::optional<bool>(true));
    }

    void submissionWithoutPayee() {
        FinalizePurchaseResult r;
        r.purchaseDateTime = QDateTime(QDate(2025, 3, 10), QTime(9, 15));
        // A code made of blanks must be sent as absent, not as empty text, and a missing payee
        // leaves the payee fields unset.
        const FinalizePurchaseInput in = purchaseSubmissionValues(QStringLiteral("  "), r, false);
        QCOMPARE(in.balanceiroCodigo, std::optional<QString>());
        QVERIFY(!in.pagamentoId && !in.chavePix && !in.nomePix && !in.conta && !in.contatoPix && !in.cpfCnpj);
        QCOMPARE(in.responsavelTrouxePagamentoId, std::optional<qint64>());
        QCOMPARE(in.modoRestrito, std::optional<bool>(false));
        QVERIFY(!purchaseNeedsPixCadastroGate(r));
        // A payee without an id does not call for the gate; having a name is not enough.
        PixInfo noId;
        noId.name = QStringLiteral("Avulso");
        r.pixInfo = noId;
        QVERIFY(!purchaseNeedsPixCadastroGate(r));
        // The person who brought the goods counts too: one id on either side is enough, even while
        // the payee still has none.
        PixInfo bringer;
        bringer.id = 3;
        r.trouxePixInfo = bringer;
        QVERIFY(purchaseNeedsPixCadastroGate(r));
    }

    void refusal_data() {
        QTest::addColumn<bool>("inProgress");
        QTest::addColumn<bool>("submitting");
        QTest::addColumn<bool>("deskFinalizing");
        QTest::addColumn<std::optional<QString>>("message");
        const std::optional<QString> wait(QStringLiteral("Aguarde a operação anterior terminar."));
        QTest::newRow("free") << false << false << false << std::optional<QString>();
        // All three flags are set on purpose: the message about a running finalization must win
        // over the general request to wait.
        QTest::newRow("running") << true << true << true
                                 << std::optional<QString>(
                                        QStringLiteral("Aguarde: finalização em andamento."));
        QTest::newRow("submitting") << false << true << false << wait;
        QTest::newRow("desk finalizing") << false << false << true << wait;
    }
    void refusal() {
        QFETCH(bool, inProgress);
        QFETCH(bool, submitting);
        QFETCH(bool, deskFinalizing);
        QFETCH(std::optional<QString>, message);
        PurchaseSectionState tab;
        tab.finalizeInProgress = inProgress;
        tab.submitting = submitting;
        SalesState sales;
        // This flag belongs to the sales desk and not to the purchase tab, so a sale being
        // finalized there also holds back a purchase.
        sales.isFinalizingOperation = deskFinalizing;
        QCOMPARE(purchaseFinalizeRefusal(tab, sales), message);
    }

    // The warning concerns a client still selected in the sales flow who is not the supplier. An
    // absent or blank client gives no message.
    void mixWarning_data() {
        QTest::addColumn<std::optional<QString>>("client");
        QTest::addColumn<std::optional<QString>>("supplier");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::newRow("no client") << std::optional<QString>() << std::optional<QString>("Joao")
                                   << std::optional<QString>();
        QTest::newRow("blank client")
            << std::optional<QString>("  ") << std::optional<QString>("Joao") << std::optional<QString>();
        QTest::newRow("same name") << std::optional<QString>(" Joao ") << std::optional<QString>("Joao")
                                   << std::optional<QString>();
        // Names are trimmed before they are compared and also before they are quoted in the
        // message.
        QTest::newRow("another client")
            << std::optional<QString>(" Ana ") << std::optional<QString>("Joao ")
            << std::optional<QString>(QStringLiteral(
                   "Há um cliente selecionado no fluxo de vendas: \"Ana\". Deseja continuar a compra com o "
                   "fornecedor \"Joao\"?"));
        // The comparison is case-sensitive, so "joao" and "Joao" count as two people and the
        // question is asked.
        QTest::newRow("case counts") << std::optional<QString>("joao") << std::optional<QString>("Joao")
                                     << std::optional<QString>(QStringLiteral(
                                            "Há um cliente selecionado no fluxo de vendas: \"joao\". Deseja "
                                            "continuar a compra com o fornecedor \"Joao\"?"));
    }
    void mixWarning() {
        QFETCH(std::optional<QString>, client);
        QFETCH(std::optional<QString>, supplier);
        QFETCH(std::optional<QString>, message);
        QCOMPARE(purchaseMixWarningMessage(client, supplier), message);
    }

    void successMessage() {
        QCOMPARE(purchaseSuccessMessage(15, std::nullopt),
                 QStringLiteral("Compra registrada com sucesso (pedido 15)."));
        // A legacy code equal to the order number adds nothing and is left out; the next case
        // shows a different one being appended.
        QCOMPARE(purchaseSuccessMessage(15, QStringLiteral("15")),
                 QStringLiteral("Compra registrada com sucesso (pedido 15)."));
        QCOMPARE(purchaseSuccessMessage(15, QStringLiteral("AB9")),
                 QStringLiteral("Compra registrada com sucesso (pedido 15). Código legado: AB9."));
        // A blank code is treated as none, and order number 0 is printed like any other.
        QCOMPARE(purchaseSuccessMessage(0, QStringLiteral(" ")),
                 QStringLiteral("Compra registrada com sucesso (pedido 0)."));
    }

    void receiptPreferenceNames() {
        // Names are a stored form of the preference, so each value has to survive being written
        // and read back.
        for (ReceiptPreference p :
             {ReceiptPreference::printReceipt, ReceiptPreference::viewOnly, ReceiptPreference::none})
            QCOMPARE(receiptPreferenceFromName(receiptPreferenceName(p)), p);
        QCOMPARE(receiptPreferenceName(ReceiptPreference::viewOnly), QStringLiteral("viewOnly"));
        // A missing or unknown name falls back to viewOnly, so an unreadable preference does not
        // lead to printing.
        QCOMPARE(receiptPreferenceFromName(std::nullopt), ReceiptPreference::viewOnly);
        QCOMPARE(receiptPreferenceFromName(QStringLiteral("outro")), ReceiptPreference::viewOnly);
        // Getting every index back proves that the three wheel positions stand for three different
        // preferences; the line below fixes the middle one.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(receiptPreferenceWheelIndex(receiptPreferenceFromWheelIndex(i)), i);
        QCOMPARE(receiptPreferenceFromWheelIndex(1), ReceiptPreference::printReceipt);
    }

    void bootstrapFromHeader_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("name and key under their short spellings")
            << QByteArray(
                   R"({"pagamento_id":5,"nome_pix":"Maria","pix":"maria@x.com","tipo_chave_pix":"email"})")
            << "Maria" << pix_labels::email << "maria@x.com";
        // Neither a type nor a key is given. The bank fields alone make it an account, and the key
        // takes the account label. The id also has another spelling than in the first row.
        QTest::newRow("a bank account found by its fields")
            << QByteArray(
                   R"({"pagamentoId":6,"beneficiario":"Joao","banco_nome":"Banco X","agencia":"1234","conta":"5678"})")
            << "Joao" << pix_labels::conta << pix_labels::conta;
    }

    void bootstrapFromHeader() {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, key);
        // Restoring takes two steps: the header is first reduced to a saved map, and the payee is
        // then read from it. A header without payee data stops at the first step, as the last
        // check shows with an empty object.
        const std::optional<JsonObject> saved = purchaseBootstrapSavedMap(JsonObject::parse(header));
        QVERIFY(saved);
        const std::optional<PixInfo> info = pixInfoFromSavedMap(saved);
        QVERIFY(info);
        QCOMPARE(info->name, name);
        QCOMPARE(info->type, type);
        QCOMPARE(info->key, key);
        QVERIFY(info->id.has_value());
        QVERIFY(!purchaseBootstrapSavedMap(JsonObject()));
    }

    // The flag goes on at once and comes off on a normal end, on an error thrown through the
    // flow, and is harmless when the tab is gone first.
    void lockReleasedOnEveryWayOut() {
        PurchaseSectionController tab;
        {
            PurchaseFinalizeLock lock(tab);
            QVERIFY(tab.state().finalizeInProgress);
            // Set while the lock is held, to show that releasing it clears this flag as well as
            // its own.
            tab.setSubmitting(true);
        }
        QVERIFY(!tab.state().finalizeInProgress);
        QVERIFY(!tab.state().submitting);
        try {
            // Unwinding destroys the lock before the handler runs, so the flag is already off once
            // the exception has been caught.
            PurchaseFinalizeLock lock(tab);
            throw std::runtime_error("falhou");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!tab.state().finalizeInProgress);
        auto gone = std::make_unique<PurchaseSectionController>();
        // Declared after the controller, the lock would normally be destroyed first. The explicit
        // reset reverses that, so the lock's destructor runs at the end of the function with its
        // controller already gone.
        PurchaseFinalizeLock lock(*gone);
        gone.reset();
    }
};

VK_TEST_CLASS(PurchaseFinalizeRulesTest)
#include "test_purchase_finalize_rules.moc"
