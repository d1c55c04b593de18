/*
 * Checks that io::readPickedFile reads a chosen file without holding up the UI thread, keeps to a
 * size cap and gives a fixed message for each failure. The tests start the read with startTask,
 * let the event loop run until done is set and only then look at the result. SlowPipe lets a test
 * decide when bytes arrive, while the other cases use the disk or bytes already held in the
 * PickedFile.
 */
#include "core/io/picked_file_read.h"
#include "support/running_task.h"
#include "support/slow_pipe.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vk;
using vk::test::writeFile;

using Failure = io::PickedFileRead::Failure;

class PickedFileReadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A file that arrives slowly (a share standing still) is read while the UI thread goes on
    // answering, and arrives whole once the other end delivers it.
    void aSlowFileLeavesTheUiThreadAnswering() {
        test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        // 65536 bytes plus a 9-byte header come to 65545, slightly more than a Linux pipe holds by
        // default, so the content cannot arrive in a single piece.
        const QByteArray content = QByteArray(64 * 1024, 'p').prepend("%PDF-1.4\n");
        auto reading = test::startTask(io::readPickedFile(
            PickedFile{QStringLiteral("na_rede.pdf"), pipe.path(), {}}, io::pickedFileCap::kDocumentBytes));
        // The read is under way and nothing has come: the event loop still serves queued events.
        QVERIFY(test::eventLoopAnswers());
        // Has to come before release: it proves that the loop answered while the read was still
        // waiting, not after it had ended.
        QVERIFY(!reading->done);
        pipe.release(content);
        QTRY_VERIFY(reading->done);
        QVERIFY(reading->result->ok());
        QCOMPARE(reading->result->bytes, content);
    }

    void capsAndFailures_data() {
        QTest::addColumn<QString>("kind");  // "file", "pipe", "delivered", "empty", "missing", "folder"
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        // Typed as qint64 because QtTest requires each value in a row to have its column's exact
        // type; the zeros below are wrapped for the same reason.
        const qint64 mb = 1024 * 1024;
        // The cap is inclusive: 2097152 bytes pass, and the next row's 2097153 do not.
        QTest::newRow("file at the cap") << "file" << 2 * mb << 2 * mb << int(Failure::none) << "";
        QTest::newRow("file a byte past the cap")
            << "file" << 2 * mb + 1 << 2 * mb << int(Failure::tooLarge) << "O arquivo tem mais de 2 MB.";
        // A pipe has no size to ask for in advance, so the cap must be applied while reading: 3 MB
        // are offered and 1 MB is allowed.
        QTest::newRow("a pipe that goes on past the cap")
            << "pipe" << 3 * mb << mb << int(Failure::tooLarge) << "O arquivo tem mais de 1 MB.";
        QTest::newRow("delivered bytes past the cap")
            << "delivered" << mb + 1 << mb << int(Failure::tooLarge) << "O arquivo tem mais de 1 MB.";
        QTest::newRow("delivered bytes at the cap") << "delivered" << mb << mb << int(Failure::none) << "";
        QTest::newRow("a document past twenty megabytes")
            << "file" << io::pickedFileCap::kDocumentBytes + 1 << io::pickedFileCap::kDocumentBytes
            << int(Failure::tooLarge) << "O arquivo tem mais de 20 MB.";
        // An empty file counts as a failure, with the same message as a missing one.
        QTest::newRow("empty file") << "empty" << qint64(0) << mb << int(Failure::unreadable)
                                    << "Não foi possível ler o arquivo selecionado.";
        QTest::newRow("missing file") << "missing" << qint64(0) << mb << int(Failure::unreadable)
                                      << "Não foi possível ler o arquivo selecionado.";
        QTest::newRow("a folder") << "folder" << qint64(0) << mb << int(Failure::unreadable)
                                  << "Não foi possível ler o arquivo selecionado.";
    }
    void capsAndFailures() {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(qint64, cap);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QByteArray content(size, 'x');
        PickedFile file{QStringLiteral("scan.pdf"), dir.filePath(QStringLiteral("scan.pdf")), {}};
        // Declared outside the branch that fills it, so the pipe stays alive until the read has
        // finished.
        std::unique_ptr<test::SlowPipe> pipe;
        // The "missing" kind matches none of these branches, so its path names a file that was
        // never created.
        if (kind == u"file" || kind == u"empty") writeFile(file.path, content);
        if (kind == u"folder") file.path = dir.path();
        // Content already in memory comes with an empty path, and the cap applies to it just the
        // same.
        if (kind == u"delivered") {
            file.path.clear();
            file.bytes = content;
        }
        if (kind == u"pipe") {
            pipe = std::make_unique<test::SlowPipe>();
            file.path = pipe->path();
            pipe->release(content);
        }
        auto reading = test::startTask(io::readPickedFile(file, cap));
        QTRY_VERIFY(reading->done);
        const io::PickedFileRead& read = *reading->result;
        QCOMPARE(int(read.failure), failure);
        QCOMPARE(read.message, message);
        if (failure == int(Failure::none)) {
            QCOMPARE(read.bytes, content);
        } else {
            // A failed read hands over no partial content, even when it stopped at the cap after
            // reading some.
            QVERIFY(read.bytes.isEmpty());
        }
    }
};

VK_TEST_CLASS(PickedFileReadTest)
#include "test_picked_file_read.moc"
