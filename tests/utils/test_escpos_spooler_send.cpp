/*
 * Checks the raw spooler send against a fake that logs each call as text and fails chosen steps,
 * and against a real CUPS raw queue that feeds a local sink. sendAndCatch turns the outcome into
 * an optional message, so a test can compare the call list and the user's text side by side. The
 * expected lists spell out the clean-up rule: whatever was opened or started is ended again even
 * when a later step fails. The CUPS tests are skipped where the fixture cannot start.
 */
#include "platform/raw_spooler.h"
#include "support/async.h"
#include "support/cups_fixture.h"
#include "support/fake_raw_spooler.h"
#include "support/printer_sink.h"
#include "support/test_registry.h"
#include "utils/coupon_escpos_io.h"

#include <QTest>

#include <optional>

using namespace vk;

// Has to stand at global scope, because the macro specializes a Qt template.
Q_DECLARE_METATYPE(vk::test::FakeRawSpooler::Step)

namespace test_escpos_spooler_send_detail {

using Step = test::FakeRawSpooler::Step;

// The message of the send's failure; none when it succeeded.
std::optional<QString> sendAndCatch(QByteArray bytes, QString name,
                                    QString docName = QStringLiteral("Cupom")) {
    // Only EscPosSpoolerError becomes a message; another exception type leaves this function, so
    // it cannot pass for an expected failure.
    try {
        test::await(printEscPosBytesWindowsRaw(std::move(bytes), std::move(name), std::move(docName)));
    } catch (const EscPosSpoolerError& e) {
        return QString::fromStdString(e.what());
    }
    return std::nullopt;
}

}  // namespace test_escpos_spooler_send_detail

class EscPosSpoolerSendTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void callOrderAndMessages_data() {
        using test_escpos_spooler_send_detail::Step;
        QTest::addColumn<int>("failing");  // -1: none
        // How many calls of the failing step fail: 1 lets a retry succeed, -1 fails them all.
        QTest::addColumn<int>("times");
        // Bytes the fake leaves out of the count it reports as written. The call is still logged
        // with the size asked for.
        QTest::addColumn<int>("shortBy");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");  // empty: success

        const QString open = QStringLiteral("open EPSON TM-T20");
        const QString doc = QStringLiteral("startDoc Cupom RAW");
        const QStringList all{open, doc, "startPage", "write 5", "endPage", "endDoc", "close"};
        QTest::newRow("every step succeeds") << -1 << 0 << 0 << all << QString();
        QTest::newRow("open fails")
            << int(Step::open) << -1 << 0 << QStringList{open}
            << "Nao foi possivel abrir a impressora USB \"EPSON TM-T20\". Verifique se esta ligada.";
        // No document was begun, so endDoc is absent, but the open handle is still closed.
        QTest::newRow("start document fails")
            << int(Step::startDoc) << -1 << 0 << QStringList{open, doc, "close"}
            << "Nao foi possivel iniciar a impressao na impressora USB \"EPSON TM-T20\".";
        QTest::newRow("start page fails: the document is ended, no page")
            << int(Step::startPage) << -1 << 0 << QStringList{open, doc, "startPage", "endDoc", "close"}
            << "Nao foi possivel iniciar a pagina na impressora USB \"EPSON TM-T20\".";
        QTest::newRow("write fails: page, document, printer undone")
            << int(Step::write) << -1 << 0
            << QStringList{open, doc, "startPage", "write 5", "endPage", "endDoc", "close"}
            << "Nao foi possivel enviar o cupom para a impressora USB \"EPSON TM-T20\".";
        // With 2 bytes short, 3 of the 5 are taken. Page and document are still ended normally
        // before the error is reported.
        QTest::newRow("short write")
            << -1 << 0 << 2 << all
            << "Envio incompleto para a impressora USB \"EPSON TM-T20\". Tente de novo.";
        // The retry comes after endDoc and fails as well, since times is -1. The document did end,
        // so the send counts as a success.
        QTest::newRow("end page fails: retried, never reported")
            << int(Step::endPage) << -1 << 0
            << QStringList{open, doc, "startPage", "write 5", "endPage", "endDoc", "endPage", "close"}
            << QString();
        QTest::newRow("end document fails once: the retry finishes the job")
            << int(Step::endDoc) << 1 << 0
            << QStringList{open, doc, "startPage", "write 5", "endPage", "endDoc", "endDoc", "close"}
            << QString();
        // Two attempts are made and no third. Unlike a failing endPage this is reported, because
        // the job was not completed.
        QTest::newRow("end document never succeeds: no print, no success")
            << int(Step::endDoc) << -1 << 0
            << QStringList{open, doc, "startPage", "write 5", "endPage", "endDoc", "endDoc", "close"}
            << "Nao foi possivel concluir a impressao na impressora USB \"EPSON TM-T20\".";
    }
    void callOrderAndMessages() {
        QFETCH(int, failing);
        QFETCH(int, times);
        QFETCH(int, shortBy);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        test::FakeRawSpooler spooler;
        // -1 is no Step value, so it must not reach the cast.
        if (failing >= 0) spooler.failStep(static_cast<test::FakeRawSpooler::Step>(failing), times);
        spooler.setShortWriteBy(static_cast<quint32>(shortBy));
        // The blanks around the name are expected to be gone from the logged open call and from
        // the messages. The literal is 5 bytes long, as the hex escape stops at the @, and that
        // gives the \"write 5\" in the table.
        const std::optional<QString> error = test_escpos_spooler_send_detail::sendAndCatch(
            QByteArrayLiteral("\x1b@abc"), QStringLiteral("  EPSON TM-T20 "));
        QCOMPARE(spooler.calls(), calls);
        QCOMPARE(error.value_or(QString()), message);
        // Holds for each row, including those where a step failed halfway.
        QCOMPARE(spooler.openHandles(), 0);
    }

    void blankPrinterNameNeverTouchesTheSpooler() {
        test::FakeRawSpooler spooler;
        QCOMPARE(test_escpos_spooler_send_detail::sendAndCatch(QByteArrayLiteral("x"), QStringLiteral("   ")),
                 std::optional<QString>(QStringLiteral("Selecione a impressora USB nas configuracoes.")));
        // The name is rejected before the open call, so the log stays empty.
        QVERIFY(spooler.calls().isEmpty());
    }

    void emptyBytesWriteNothingAndSucceed() {
        test::FakeRawSpooler spooler;
        QCOMPARE(test_escpos_spooler_send_detail::sendAndCatch(QByteArray(), QStringLiteral("P"),
                                                               QStringLiteral("Pesagem 12")),
                 std::nullopt);
        // A write of length 0 is still made, and the job goes through the same steps as a full
        // one. The document name given here replaces the default in startDoc.
        QCOMPARE(spooler.calls(), (QStringList{"open P", "startDoc Pesagem 12 RAW", "startPage", "write 0",
                                               "endPage", "endDoc", "close"}));
    }

    void bytesReachAPrivateCupsRawQueueUnchanged() {
        test::PrinterSink sink;
        test::CupsFixture cups(sink.port());
        QString reason;
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        CupsRawSpooler spooler(cups.server());
        RawSpooler::setInstance(&spooler);
        // The explicit lengths fix the head and the tail at 5 bytes each. With the 3000 between
        // them the job has 3010 bytes, and each byte value from 0 to 255 occurs at least 11 times,
        // so a filter that altered text or control bytes would be noticed.
        QByteArray bytes("\x1b@\x1bt\x10", 5);
        for (int i = 0; i < 3000; ++i) bytes.append(static_cast<char>(i % 256));
        bytes.append("\n\x1dV\x42\x01", 5);
        const std::optional<QString> error =
            test_escpos_spooler_send_detail::sendAndCatch(bytes, cups.queue(), QStringLiteral("Cupom"));
        // Cleared ahead of the checks: QVERIFY2 returns from the function on failure, and the
        // global pointer would then outlast the local spooler.
        RawSpooler::setInstance(nullptr);
        QVERIFY2(!error,
                 qPrintable(error.value_or(QString()) + QLatin1Char('\n') + cups.errorLog().right(3000)));
        // The job reaches the sink through CUPS after the send has returned, so the test waits for
        // the full size and for the connection to close before comparing.
        QVERIFY2(sink.waitForReceived(bytes.size()) && sink.waitForClosedBySender(1),
                 qPrintable(cups.errorLog().right(3000)));
        QCOMPARE(sink.received(), bytes);
    }

    void unknownCupsQueueIsTheOpenMessage() {
        test::PrinterSink sink;
        test::CupsFixture cups(sink.port());
        QString reason;
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        CupsRawSpooler spooler(cups.server());
        RawSpooler::setInstance(&spooler);
        // The quotes are part of the queue name. The message adds its own pair, hence the doubled
        // quotes in the expected text.
        const std::optional<QString> error = test_escpos_spooler_send_detail::sendAndCatch(
            QByteArrayLiteral("x"), QStringLiteral("\"nao_existe\""));
        RawSpooler::setInstance(nullptr);
        QCOMPARE(
            error.value_or(QString()),
            QStringLiteral(
                "Nao foi possivel abrir a impressora USB \"\"nao_existe\"\". Verifique se esta ligada."));
        QCOMPARE(sink.connections(), 0);
    }
};

VK_TEST_CLASS(EscPosSpoolerSendTest)
#include "test_escpos_spooler_send.moc"
