#include "platform/qt_widgets/qt_print_service.h"
#include "support/async.h"
#include "support/cups_fixture.h"
#include "support/printer_sink.h"
#include "support/test_registry.h"

#include <QTest>

class QtPrintServiceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The document is laid out for the page asked and reaches the queue as one PDF job.
    void directPrintGoesToTheQueue() {
        vk::test::PrinterSink sink;
        vk::test::CupsFixture cups(sink.port());
        QString reason;
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        vk::QtPrintService service(cups.server());
        const QByteArray pdf("%PDF-1.4\n% cupom\n%%EOF\n");
        vk::PdfPageFormat asked{226.77, 600, 0, 0, 0, 0};
        std::optional<vk::PdfPageFormat> laidOut;
        const vk::PdfLayoutCallback layout = [&](vk::PdfPageFormat page) -> QCoro::Task<QByteArray> {
            laidOut = page;
            co_return pdf;
        };
        const vk::PrinterInfo printer{cups.queue(), QStringLiteral("Térmica do balcão")};
        bool taken = false;
        try {
            taken = vk::test::await(
                service.directPrintPdf(printer, QStringLiteral("cupom-venda-88-mm80"), layout, asked));
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QString::fromUtf8(e.what()) + QLatin1Char('\n') + cups.errorLog().right(2000)));
        }
        QVERIFY(taken);
        QCOMPARE(laidOut, std::optional<vk::PdfPageFormat>(asked));
        QVERIFY2(sink.waitForReceived(pdf.size()), qPrintable(cups.errorLog().right(3000)));
        QCOMPARE(sink.received(), pdf);
    }

    void unknownQueueFails() {
        vk::test::PrinterSink sink;
        vk::test::CupsFixture cups(sink.port());
        QString reason;
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        vk::QtPrintService service(cups.server());
        const vk::PdfLayoutCallback layout = [](vk::PdfPageFormat) -> QCoro::Task<QByteArray> {
            co_return QByteArray("%PDF-1.4\n");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 vk::test::await(service.directPrintPdf(
                                     vk::PrinterInfo{QStringLiteral("sem_fila"), QStringLiteral("X")},
                                     QStringLiteral("cupom"), layout, vk::PdfPageFormat{})));
        QCOMPARE(sink.connections(), 0);
    }
};

VK_TEST_CLASS(QtPrintServiceTest)
#include "test_qt_print_service.moc"
