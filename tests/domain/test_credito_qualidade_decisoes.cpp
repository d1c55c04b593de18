/*
 * Checks how a client credit event is classed by setting the decision taken against how the client
 * then repaid, and how a list of such events is folded into totals and a hit rate. The table test
 * builds one event per row, classes it, then gives that same event alone to the summary, so the
 * two functions must agree on what counts. The second test folds a mixed list and pins the totals,
 * the empty list and the percentage.
 */
#include "domain/usecases/credito_qualidade_decisoes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace credito_qualidade_test_detail {

// Fills just the four fields these tests vary; the rest of the event keeps its defaults.
CreditoEventoCliente evento(bool snapshot, const std::optional<QString>& decisao, bool quitou,
                            std::optional<qint64> atraso) {
    CreditoEventoCliente e;
    e.temSnapshotPre = snapshot;
    e.decisaoAlgoritmo = decisao;
    e.quitou = quitou;
    e.diasAtraso = atraso;
    return e;
}

}  // namespace credito_qualidade_test_detail

class CreditoQualidadeDecisoesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void classes_data() {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QString>("decisao");  // "-": absent
        QTest::addColumn<bool>("quitou");
        QTest::addColumn<int>("atraso");  // -1: absent
        QTest::addColumn<int>("tipo");
        // The enum travels through the table as int, so its column needs no metatype of its own.
        const int acerto = int(CreditoQualidadeTipo::acerto), fp = int(CreditoQualidadeTipo::falsoPositivo),
                  fn = int(CreditoQualidadeTipo::falsoNegativo), ind = int(CreditoQualidadeTipo::indefinido);
        // Spaces and lower case must not matter when the code is matched. Seven days late still
        // counts as repaid well; the eighth day turns the same approval into a false positive.
        QTest::newRow("approved, 7 days late") << true << " aprovar " << true << 7 << acerto;
        QTest::newRow("approved, 8 days late") << true << "aprovar" << true << 8 << fp;
        QTest::newRow("conditional, on time") << true << "APROVAR_CONDICIONAL" << true << 0 << acerto;
        QTest::newRow("conditional, no delay given") << true << "APROVAR_CONDICIONAL" << true << -1 << acerto;
        // Holding back or denying is judged the other way round: a client who repaid in time makes
        // it a false negative, a late one makes it right.
        QTest::newRow("review, on time") << true << "REVISAO_MANUAL" << true << 0 << fn;
        QTest::newRow("review, 10 days late") << true << "REVISAO_MANUAL" << true << 10 << acerto;
        QTest::newRow("denied, on time") << true << "negar" << true << 2 << fn;
        QTest::newRow("denied, late") << true << "NEGAR" << true << 30 << acerto;
        QTest::newRow("unknown code") << true << "TALVEZ" << true << 0 << ind;
        QTest::newRow("blank decision") << true << "  " << true << 0 << ind;
        QTest::newRow("no decision") << true << "-" << true << 0 << ind;
        // A valid decision is not enough: without repayment, or without the snapshot, there is
        // nothing to judge.
        QTest::newRow("not repaid yet") << true << "APROVAR" << false << 0 << ind;
        QTest::newRow("without the snapshot") << false << "APROVAR" << true << 0 << ind;
    }
    void classes() {
        namespace t = credito_qualidade_test_detail;
        QFETCH(bool, snapshot);
        QFETCH(QString, decisao);
        QFETCH(bool, quitou);
        QFETCH(int, atraso);
        // The table's marks become real absent values here: "-" for the decision, a negative
        // number for the delay.
        const CreditoEventoCliente e =
            t::evento(snapshot, decisao == "-" ? std::nullopt : std::optional<QString>(decisao), quitou,
                      atraso < 0 ? std::nullopt : std::optional<qint64>(atraso));
        QTEST(int(classificarQualidadeDecisao(e)), "tipo");
        const CreditoQualidadeResumo r = resumirQualidadeDecisoes({e});
        QCOMPARE(r.total, classificarQualidadeDecisao(e) == CreditoQualidadeTipo::indefinido ? 0 : 1);
    }

    void summary() {
        namespace t = credito_qualidade_test_detail;
        const QList<CreditoEventoCliente> eventos{
            t::evento(true, "APROVAR", true, 0),
            t::evento(true, "APROVAR", true, 9),
            t::evento(true, "NEGAR", true, 12),
            t::evento(true, "REVISAO_MANUAL", true, 1),
            t::evento(false, "APROVAR", true, 0),
            t::evento(true, "APROVAR", false, std::nullopt),
            t::evento(true, "APROVAR_CONDICIONAL", true, 3),
        };
        const CreditoQualidadeResumo r = resumirQualidadeDecisoes(eventos);
        // The events without snapshot and without repayment drop out, leaving 5. Delays of 0 and 3
        // after approval and 12 after denial are the 3 hits; 9 after approval and 1 after review
        // are one error of each kind. 3 of 5 gives 60.
        QCOMPARE(r, (CreditoQualidadeResumo{5, 3, 1, 1}));
        QCOMPARE(r.hitRatePercent(), 60.0);
        QCOMPARE(resumirQualidadeDecisoes({}), CreditoQualidadeResumo());
        // With nothing judged the rate is 0, not a division by zero.
        QCOMPARE(CreditoQualidadeResumo().hitRatePercent(), 0.0);
        QCOMPARE(qRound((CreditoQualidadeResumo{3, 2, 1, 0}).hitRatePercent()), 67);
    }
};

VK_TEST_CLASS(CreditoQualidadeDecisoesTest)
#include "test_credito_qualidade_decisoes.moc"
