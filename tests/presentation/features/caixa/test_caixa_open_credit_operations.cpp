/*
 * Pins how loosely typed maps describing a client's open credit operations become typed values,
 * and how a list of them becomes the lock message. The current time is passed in, so the fallback
 * date can be checked exactly.
 */
#include "presentation/features/caixa/utils/caixa_open_credit_operations.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class CaixaOpenCreditOperationsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsEveryField() {
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-20T15:00:00"), Qt::ISODate);
        // Amounts mix plain numbers and Brazilian text on purpose: "1.500,00" must read as 1500
        // and "1249,5" as 1249.5.
        const QVariantMap raw{{"movementId", 41},      {"tipo", "PERMUTA"},
                              {"label", "permuta"},    {"startDate", "2026-03-01T10:00:00"},
                              {"daysOpen", 19},        {"originalAmount", "1.500,00"},
                              {"abatedAmount", 250.5}, {"remainingAmount", "1249,5"}};
        const ClientOpenCreditOperation op = caixaOpenCreditOperation(raw, now);
        QCOMPARE(op.movementId, 41);
        QCOMPARE(op.tipo, QStringLiteral("PERMUTA"));
        QCOMPARE(op.label, QStringLiteral("permuta"));
        QCOMPARE(op.startDate, QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00"), Qt::ISODate));
        QCOMPARE(op.daysOpen, 19);
        QCOMPARE(op.originalAmount, 1500.0);
        QCOMPARE(op.abatedAmount, 250.5);
        QCOMPARE(op.remainingAmount, 1249.5);
        // The map has no deletion flag, and absence must mean no permission.
        QVERIFY(!op.canDelete);
    }

    void fallbacks() {
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-20T15:00:00"), Qt::ISODate);
        // A missing label borrows the type, an unreadable date becomes `now`, and unreadable or
        // missing numbers become 0.
        const ClientOpenCreditOperation op = caixaOpenCreditOperation(
            QVariantMap{{"tipo", "ADIANTAMENTO"}, {"startDate", "ontem"}, {"remainingAmount", "abc"}}, now);
        QCOMPARE(op.movementId, 0);
        QCOMPARE(op.label, QStringLiteral("ADIANTAMENTO"));
        QCOMPARE(op.startDate, now);
        QCOMPARE(op.daysOpen, 0);
        QCOMPARE(op.remainingAmount, 0.0);
        const ClientOpenCreditOperation empty = caixaOpenCreditOperation({}, now);
        QCOMPARE(empty.tipo, QString());
        QCOMPARE(empty.label, QString());
    }

    void onlyMapsOfAList() {
        const QDateTime now = QDateTime::currentDateTime();
        // Entries that are not maps are dropped, not turned into blank operations, so four entries
        // yield two and the second map moves to index 1.
        const QVariantList list{QVariantMap{{"tipo", "PERMUTA"}}, 3, QStringLiteral("x"),
                                QVariantMap{{"tipo", "AJUSTE_NEGATIVO"}}};
        const QList<ClientOpenCreditOperation> ops = caixaOpenCreditOperations(list, now);
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[1].tipo, QStringLiteral("AJUSTE_NEGATIVO"));
        // A lone map is not treated as a list of one.
        QVERIFY(caixaOpenCreditOperations(QVariantMap{{"tipo", "PERMUTA"}}, now).isEmpty());
        QVERIFY(caixaOpenCreditOperations(QVariant(), now).isEmpty());
        // The banner's heading reads the type alone.
        QCOMPARE(buildOpenCreditLockMessage(ops),
                 QStringLiteral("Este cliente possui 1 empréstimo em aberto e 1 permuta em aberto."));
    }
};

VK_TEST_CLASS(CaixaOpenCreditOperationsTest)
#include "test_caixa_open_credit_operations.moc"
