/*
 * Pins the pure helpers that turn a cash movement's raw fields into what the cash screen shows:
 * direction, label, payment method, details line, operator, reversal reason and per-method totals.
 * The table-driven tests pair a `_data` function, which fills columns, with a test of the same
 * name that runs once per row. The other tests feed literal values straight to the helpers. No
 * state passes between the tests. Rows are built by one local factory, so each test spells out
 * just the fields its rule depends on.
 */
#include "presentation/features/caixa/utils/caixa_balance.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::caixa;

namespace test_caixa_movement_rows_detail {

// Defaults give an active row with a null date, so a test that passes only type and value gets a
// movement that counts towards totals. Pass a status to make it reversed.
CashMovement movement(const QString& type, double value, const QString& status = QStringLiteral("ATIVO"),
                      const QString& at = QString()) {
    CashMovement m;
    m.type = type;
    m.value = value;
    m.status = status;
    m.dateTime = at;
    return m;
}

}  // namespace test_caixa_movement_rows_detail

class CaixaMovementRowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The direction columns are separate flags because a type can be neither entry nor exit, as
    // "ajuste" is. The key is what totals group by, while the label is only for display, so the
    // two are expected independently.
    void vocabulary_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<bool>("reversal");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        // Outer spaces, capitals and the accent must not hide the direction or the method. The
        // label still keeps the accent: "  Saída_Dinheiro " becomes "Saída Dinheiro", with the key
        // "dinheiro".
        QTest::newRow("accented exit") << "  Saída_Dinheiro " << false << true << false << "Saída Dinheiro"
                                       << "dinheiro";
        QTest::newRow("known") << "entrada_pix" << true << false << false << "Entrada Pix"
                               << "pix";
        // This label is a fixed phrase. Splitting on underscores, as for other types, would give
        // "Saida Abatimento".
        QTest::newRow("abatimento") << "saida_abatimento" << false << true << false << "Abatimento de dívidas"
                                    << "abatimento";
        // A reversal launch keeps the direction named after the prefix, so estorno_saida_pix still
        // counts as an exit. Its label drops that direction when a method follows: "Estorno Pix",
        // not "Estorno Saida Pix".
        QTest::newRow("reversal launch") << "estorno_saida_pix" << false << true << true << "Estorno Pix"
                                         << "pix";
        QTest::newRow("reversal credit")
            << "estorno_saida_credito_cliente" << false << true << true << "Estorno Credito Cliente"
            << "credito_cliente";
        // With no method after the direction, the direction stays in the label, and the key falls
        // back to "outros".
        QTest::newRow("reversal no method") << "estorno_entrada" << true << false << true << "Estorno Entrada"
                                            << "outros";
        QTest::newRow("empty") << "" << false << false << false << "-"
                               << "outros";
        // Underscores alone leave no words once split, so the label is the same dash as for an
        // empty type.
        QTest::newRow("underscores") << "___" << false << false << false << "-"
                                     << "outros";
        // Two methods occur in one type. Cash is matched ahead of pix, so reordering the checks in
        // the key lookup would change this result.
        QTest::newRow("first test wins")
            << "entrada_dinheiro_pix" << true << false << false << "Entrada Dinheiro Pix"
            << "dinheiro";
        // Only client credit has its own key. Matching on "credito" alone would wrongly file
        // supplier credit under credito_cliente.
        QTest::newRow("supplier credit")
            << "saida_credito_fornecedor" << false << true << false << "Saida Credito Fornecedor"
            << "outros";
        QTest::newRow("especie") << "entrada_especie" << true << false << false << "Entrada Especie"
                                 << "dinheiro";
        QTest::newRow("ted") << "saida_ted" << false << true << false << "Saida Ted"
                             << "transferencia";
        QTest::newRow("unknown") << "ajuste" << false << false << false << "Ajuste"
                                 << "outros";
        QTest::newRow("generic accents") << "saída_boleto" << false << true << false << "Saída Boleto"
                                         << "outros";
    }
    // QTEST compares each result with the column named in its second argument for the current row.
    // The value 1 plays no part, since these helpers look at the type.
    void vocabulary() {
        QFETCH(QString, type);
        const CashMovement row = test_caixa_movement_rows_detail::movement(type, 1);
        QTEST(isEntryMovementType(type), "entry");
        QTEST(isExitMovementType(type), "exit");
        QTEST(movementIsEstornoLancamento(row), "reversal");
        QTEST(formatMovementType(type), "label");
        QTEST(movementMethodKey(type), "key");
    }

    // Filters may hold either the key or the label, so a label passed back in must give the same
    // label, and must also lead back to its key.
    void methodLabelsGiveThemselvesBack_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("dinheiro") << "dinheiro"
                                  << "Dinheiro";
        QTest::newRow("pix") << "pix"
                             << "PIX";
        QTest::newRow("cartao") << "cartao"
                                << "Cartão";
        QTest::newRow("transferencia") << "transferencia"
                                       << "Transferência";
        QTest::newRow("permuta") << "permuta"
                                 << "Permuta";
        QTest::newRow("credito") << "credito_cliente"
                                 << "Crédito Cliente";
        QTest::newRow("abatimento") << "abatimento"
                                    << "Abatimento de dívidas";
        QTest::newRow("manual") << "manual"
                                << "Manual";
        // An unlisted key such as "xyz" becomes "Outros". Its original key can't be recovered from
        // that, which is why the test skips the way back for this row.
        QTest::newRow("outros") << "xyz"
                                << "Outros";
    }
    void methodLabelsGiveThemselvesBack() {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(movementMethodLabel(key), label);
        QCOMPARE(movementMethodLabel(label), label);
        if (label != QLatin1String("Outros")) QCOMPARE(movementMethodKey(label), key);
    }

    // The name and the note are the same in each row, so the expected lines differ only in the
    // order part.
    void detailsLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("line");
        QTest::newRow("sale") << "venda"
                              << "15"
                              << "Venda #15 • Ana • Obs: troco";
        // The kind is matched after trimming and without regard to case.
        QTest::newRow("purchase") << " COMPRA "
                                  << "15"
                                  << "Compra #15 • Ana • Obs: troco";
        // A number without a kind is still worth showing, so it gets the neutral word "Pedido".
        QTest::newRow("no kind") << ""
                                 << "15"
                                 << "Pedido #15 • Ana • Obs: troco";
        // Without a number the whole order part goes, even though the kind is known, and no
        // separator is left at the front.
        QTest::newRow("no number") << "venda"
                                   << ""
                                   << "Ana • Obs: troco";
    }
    void detailsLine() {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        CashMovement row = test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_pix"), 1);
        row.orderKind = kind;
        row.orderNumber = number;
        row.clientName = QStringLiteral(" Ana ");
        row.observacao = QStringLiteral("troco");
        QTEST(buildMovementDetailsLine(row), "line");
        // A movement with no order, client or note gives an empty string, not stray bullets or a
        // dash.
        QCOMPARE(buildMovementDetailsLine(
                     test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_pix"), 1)),
                 QString());
    }

    // The stored operator may be an id or free text. Only an id equal to the given user's is
    // replaced by the name; other text comes back as it was, and blank text becomes a dash.
    void operatorName() {
        UserAccount ana;
        ana.id = 12;
        ana.nomeCompleto = QStringLiteral("Ana");
        const std::optional<UserAccount> user = ana;
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("12"), user), QStringLiteral("Ana"));
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("7"), user), QStringLiteral("7"));
        // A leading zero prevents the match, so comparing the two as parsed numbers would break
        // this case: both would be 12.
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("012"), user), QStringLiteral("012"));
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("joao"), user), QStringLiteral("joao"));
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("   "), user), QStringLiteral("-"));
        QCOMPARE(resolveMovementOperatorName(QStringLiteral("12"), std::nullopt), QStringLiteral("12"));
    }

    void statusReversalAndNumbers() {
        // A row without a status counts as not reversed.
        QVERIFY(!movementIsEstornado(
            test_caixa_movement_rows_detail::movement(QStringLiteral("saida_pix"), 1, QString())));
        QVERIFY(movementIsEstornado(test_caixa_movement_rows_detail::movement(
            QStringLiteral("saida_pix"), 1, QStringLiteral(" estornado "))));
        // The reason is derived from the type: the estorno prefix is removed and the rest is
        // formatted as a label. Dereferencing assumes a value is present, which holds for types
        // with that prefix in either case.
        QCOMPARE(*movementMotivoEstorno(test_caixa_movement_rows_detail::movement(
                     QStringLiteral("estorno_entrada_dinheiro"), 1)),
                 QStringLiteral("Estorno de Entrada Dinheiro"));
        QCOMPARE(*movementMotivoEstorno(
                     test_caixa_movement_rows_detail::movement(QStringLiteral("ESTORNO_SAIDA_PIX"), 1)),
                 QStringLiteral("Estorno de Saida Pix"));
        QVERIFY(!movementMotivoEstorno(
            test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_dinheiro"), 1)));
        // Numbers may arrive in Brazilian notation, where the comma marks decimals and the dot
        // groups thousands. Hence "1.500" is 1500, not 1.5, and "1.234,50" is 1234.5. Unreadable
        // text and an invalid QVariant give 0.
        QCOMPARE(vk::caixa::toDouble(QStringLiteral("12,5")), 12.5);
        QCOMPARE(vk::caixa::toDouble(7), 7.0);
        QCOMPARE(vk::caixa::toDouble(QStringLiteral("abc")), 0.0);
        QCOMPARE(vk::caixa::toDouble(QStringLiteral("1.234,50")), 1234.5);
        QCOMPARE(vk::caixa::toDouble(QStringLiteral("1.500")), 1500.0);
        QCOMPARE(vk::caixa::toDouble(QVariant()), 0.0);
        CashMovement row;
        // A fractional id is truncated: 42.9 gives 42, where rounding would give 43.
        row.id = 42.9;
        QCOMPARE(movementIdFromRow(row), 42);
        row.id = QStringLiteral("42");
        QCOMPARE(movementIdFromRow(row), 42);
        row.id = QStringLiteral("x");
        QCOMPARE(movementIdFromRow(row), 0);
    }

    // Covers grouping, exclusion and ordering with one list. Eight movements shrink to four
    // summaries: the "ajuste" of 100 has no direction, and the reversed 30 and its reversal launch
    // of 30 are both left out.
    void summariesSortedByLabel() {
        const QList<CashMovement> rows{
            test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_pix"), 70),
            test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_especie"), 5),
            test_caixa_movement_rows_detail::movement(QStringLiteral("saida_dinheiro"), 20),
            test_caixa_movement_rows_detail::movement(QStringLiteral("saida_dinheiro"), 30,
                                                      QStringLiteral("ESTORNADO")),
            test_caixa_movement_rows_detail::movement(QStringLiteral("estorno_saida_dinheiro"), 30),
            test_caixa_movement_rows_detail::movement(QStringLiteral("entrada_permuta"), 9),
            test_caixa_movement_rows_detail::movement(QStringLiteral("ajuste"), 100),
            test_caixa_movement_rows_detail::movement(QStringLiteral("saida_cartao"), 4),
        };
        const QList<PaymentMethodSummary> summaries = buildPaymentMethodSummaries(rows);
        QCOMPARE(summaries.size(), 4);
        QCOMPARE(summaries[0], (PaymentMethodSummary{QStringLiteral("Cartão"), 0, 4}));
        // Entries are the 5 of "especie" and exits the 20 that is still active. Counting the
        // reversed pair would raise the exits to 80.
        QCOMPARE(summaries[1], (PaymentMethodSummary{QStringLiteral("Dinheiro"), 5, 20}));
        QCOMPARE(summaries[2], (PaymentMethodSummary{QStringLiteral("PIX"), 70, 0}));
        QCOMPARE(summaries[3], (PaymentMethodSummary{QStringLiteral("Permuta"), 9, 0}));
        // "especie" files under Dinheiro but is no cash for the balance.
        QCOMPARE(sumMoneyMovementsFromLoadedList(rows, true), 0.0);
        // Only the active saida_dinheiro of 20 counts. The card exit is not cash, and the reversed
        // 30 and its launch add nothing.
        QCOMPARE(sumMoneyMovementsFromLoadedList(rows, false), 20.0);
        QVERIFY(buildPaymentMethodSummaries({}).isEmpty());
    }
};

VK_TEST_CLASS(CaixaMovementRowsTest)
#include "test_caixa_movement_rows.moc"
