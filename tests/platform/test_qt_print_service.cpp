/*
 * Runs the print service against a CUPS server started by the test, the real print dialog and a
 * fake save chooser, then checks the bytes that come out at the far end. A layout callback records
 * the page it is given and returns a fixed PDF, so a case can tell whether the document was laid
 * out and whether it arrived unchanged. Dialogs open inside an awaited call, so whatever answers
 * them is set up first: a polling timer, or a picker registered as the shared instance. Cases that
 * need CUPS are skipped when it cannot start.
 */
#include "platform/qt_widgets/qt_print_service.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/cups_fixture.h"
#include "support/fake_file_picker.h"
#include "support/printer_sink.h"
#include "support/slow_pipe.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Waits for the shown dialog of that title and hands it to act.
void whenTheDialogShows(const QString& title, std::function<void(QDialog*)> act) {
    // Call this before the code that opens the dialog: the timer needs a running event loop, and
    // the awaited call provides it. The timer has no parent and deletes itself once it has found
    // its dialog.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->windowTitle() != title) continue;
            // Stopped before act runs, so that a nested event loop in act cannot make the timer
            // fire again on the same dialog.
            poll->stop();
            poll->deleteLater();
            act(dialog);
            return;
        }
    });
    poll->start();
}

// The "Salvando..." face shown while a PDF is written, or null.
QProgressDialog* savingFace() {
    // A hidden progress dialog does not count, so null means that nothing is on screen, even if
    // the widget still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* face = qobject_cast<QProgressDialog*>(w); face && face->isVisible()) return face;
    return nullptr;
}

// The save chooser answers path, for the test's length.
struct ChosenSave {
    // Registers the address of its own member as the shared picker, so the object must not be
    // copied or moved while in use. The destructor clears the instance before the member is
    // destroyed.
    explicit ChosenSave(const QString& path) {
        picker.saveAnswers = {path};
        vk::FilePicker::setInstance(&picker);
    }
    ~ChosenSave() { vk::FilePicker::setInstance(nullptr); }
    vk::test::FakeFilePicker picker;
};

}  // namespace

class QtPrintServiceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The document is laid out for the page asked and reaches the queue as one PDF job.
    void directPrintGoesToTheQueue() {
        // The sink comes first because CUPS is given its port. It is also destroyed last, after
        // the server that sends to it.
        vk::test::PrinterSink sink;
        vk::test::CupsFixture cups(sink.port());
        QString reason;
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        vk::QtPrintService service(cups.server());
        const QByteArray pdf("%PDF-1.4\n% cupom\n%%EOF\n");
        vk::PdfPageFormat asked{226.77, 600, 0, 0, 0, 0};
        std::optional<vk::PdfPageFormat> laidOut;
        // The coroutine refers to laidOut and pdf in this frame. They stay valid because the await
        // below finishes before the function returns.
        const vk::PdfLayoutCallback layout = [&](vk::PdfPageFormat page) -> QCoro::Task<QByteArray> {
            laidOut = page;
            co_return pdf;
        };
        const vk::PrinterInfo printer{cups.queue(), QStringLiteral("Térmica do balcão")};
        bool taken = false;
        try {
            // A failure is caught here so that the end of the CUPS error log gets into the test's
            // message.
            taken = vk::test::await(
                service.directPrintPdf(printer, QStringLiteral("cupom-venda-88-mm80"), layout, asked));
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QString::fromUtf8(e.what()) + QLatin1Char('\n') + cups.errorLog().right(2000)));
        }
        QVERIFY(taken);
        // Direct printing has no dialog to change the page, so the callback must see exactly the
        // format that was asked for.
        QCOMPARE(laidOut, std::optional<vk::PdfPageFormat>(asked));
        // The service is done once the queue has taken the job, and the bytes reach the printer
        // later. Reading the sink without this wait would be a race.
        QVERIFY2(sink.waitForReceived(pdf.size()), qPrintable(cups.errorLog().right(3000)));
        QCOMPARE(sink.received(), pdf);
    }

    // The dialog comes from the print module; cancelled, nothing is laid out or printed.
    void aCancelledDialogPrintsNothing() {
        vk::QtPrintService service;
        bool laidOut = false;
        const vk::PdfLayoutCallback layout = [&](vk::PdfPageFormat) -> QCoro::Task<QByteArray> {
            laidOut = true;
            co_return QByteArray("%PDF-1.4\n");
        };
        bool seen = false;
        // Set up before layoutPdf(), because the await does not return while the dialog is open.
        whenTheDialogShows(QStringLiteral("Imprimir cupom-88"), [&](QDialog* dialog) {
            seen = true;
            dialog->reject();
        });
        const bool printed = vk::test::await(service.layoutPdf(QStringLiteral("cupom-88"), layout,
                                                               vk::PdfPageFormat{226.77, 600, 0, 0, 0, 0}));
        // Without this check the test would also pass if no dialog had opened, since printed and
        // laidOut would be false then too.
        QVERIFY(seen);
        QVERIFY(!printed);
        QVERIFY(!laidOut);
    }

    // Printing to a PDF file: laid out again for the page the dialog settled on, then written.
    void aDialogPrintingToAFileWritesThePdf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cupom.pdf"));
        vk::QtPrintService service;
        std::optional<vk::PdfPageFormat> laidOut;
        const QByteArray pdf("%PDF-1.4\n% cupom\n%%EOF\n");
        const vk::PdfLayoutCallback layout = [&](vk::PdfPageFormat page) -> QCoro::Task<QByteArray> {
            laidOut = page;
            co_return pdf;
        };
        bool fileField = false;
        whenTheDialogShows(QStringLiteral("Imprimir cupom-88"), [&](QDialog* dialog) {
            // With no printer installed the dialog prints to a file; its name is the dialog's field.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                fileField = true;
                name->setText(path);
            }
            // Accepted with or without the file field, because the await cannot end while the
            // dialog stays open. A missing field leads to the skip below.
            dialog->accept();
        });
        const bool printed = vk::test::await(service.layoutPdf(QStringLiteral("cupom-88"), layout,
                                                               vk::PdfPageFormat{226.77, 600, 0, 0, 0, 0}));
        if (!fileField) QSKIP("this machine's print dialog has no file field (a printer is installed)");
        QVERIFY(printed);
        QVERIFY(laidOut);
        // The dialog may settle on another paper than the one asked for, so only a usable size is
        // required.
        QVERIFY(laidOut->width > 0 && laidOut->height > 0);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), pdf);
    }

    // "Salvar PDF" to a folder on a slow share (a pipe the test drains when it chooses): the
    // window keeps answering and shows "Salvando..." until the bytes have gone.
    void aPdfSavedToASlowShareKeepsTheWindowAnswering_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void aPdfSavedToASlowShareKeepsTheWindowAnswering() {
        QFETCH(QString, look);
        vk::test::ScopedAppLook keepLook;
        vk::test::applyLook(look);
        vk::test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        const ChosenSave chosen(pipe.path());
        QWidget window;
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        vk::QtPrintService service;
        const QByteArray pdf("%PDF-1.4\n% tabela\n%%EOF\n");
        // The task is kept and not awaited yet. The write is stuck on the undrained pipe, which
        // gives the test time to look at the window.
        auto saving = service.sharePdf(pdf, QStringLiteral("tabela.pdf"));
        QTRY_VERIFY(savingFace());
        QCOMPARE(savingFace()->labelText(), QStringLiteral("Salvando..."));
        vk::test::grabToPng(savingFace(), QStringLiteral("pdf_saving_") + look);
        // Checked before the pipe is drained. Afterwards the write could already be over, and the
        // answer would prove nothing.
        QVERIFY(vk::test::eventLoopAnswers());
        pipe.drain();
        // Finishes the task while pdf, pipe and chosen are still alive, and checks that the save
        // reports success.
        QVERIFY(vk::test::await(std::move(saving)));
        QCOMPARE(pipe.received(), pdf);
        // The face may close a moment after the task ends, so this polls instead of checking once.
        QTRY_VERIFY(!savingFace());
        QCOMPARE(chosen.picker.savedTitles, QStringList{QStringLiteral("Salvar PDF")});
    }

    // Saved whole and for this user's eyes only; a folder it cannot go to is named.
    void aSavedPdfIsTheUsersAloneAndAFailureNamesTheFolder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cupom.pdf"));
        const QByteArray pdf("%PDF-1.4\n% cupom\n%%EOF\n");
        vk::QtPrintService service;
        {
            // The scope removes this picker before the second one registers, since each destructor
            // clears the one shared instance.
            const ChosenSave chosen(path);
            QVERIFY(vk::test::await(service.sharePdf(pdf, QStringLiteral("cupom.pdf"))));
        }
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), pdf);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Mode 0600 leaves nothing under this mask, while 0644 would leave the read bits of group
        // and others and fail.
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());

        // This folder is never created, so the save has to fail. The message must name the folder
        // and not the file inside it.
        const QString missing = dir.filePath(QStringLiteral("sem_pasta"));
        const ChosenSave chosen(missing + QStringLiteral("/cupom.pdf"));
        try {
            (void)vk::test::await(service.sharePdf(pdf, QStringLiteral("cupom.pdf")));
            QFAIL("a folder that is not there took the PDF");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Não foi possível salvar o PDF na pasta \"") + missing +
                         QStringLiteral("\"."));
        }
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
        // The server is running and answers, so the error comes from the queue name, which does
        // not exist there.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 vk::test::await(service.directPrintPdf(
                                     vk::PrinterInfo{QStringLiteral("sem_fila"), QStringLiteral("X")},
                                     QStringLiteral("cupom"), layout, vk::PdfPageFormat{})));
        // The failure must come before anything is sent: the printer has not seen even one
        // connection.
        QCOMPARE(sink.connections(), 0);
    }
};

VK_TEST_CLASS(QtPrintServiceTest)
#include "test_qt_print_service.moc"
