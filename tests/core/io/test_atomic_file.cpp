/*
 * Checks that io::writeFileAtomically either puts the whole new content in place or leaves the old
 * file as it was, with no leftover beside it. Failures come from two sources: FileSizeLimit
 * restricts ordinary writes, and FailingSaveFile, installed through setSaveFileFactoryForTests,
 * breaks after a set number of bytes. The installed factory outlasts the test that sets it, so
 * cleanup has to clear it.
 */
#include "core/io/atomic_file.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTest>

using namespace vk;
using vk::test::FileSizeLimit;
using vk::test::readFile;
using vk::test::writeFile;

namespace {

// A save file whose device takes only the first bytes and then fails, as a disk that fills up
// part way through one write.
class FailingSaveFile : public QSaveFile {
  public:
    FailingSaveFile(const QString& path, qint64 capacity) : QSaveFile(path), m_capacity(capacity) {}

  protected:
    // Passes on what still fits and reports that shorter count, then fails once the room is used
    // up. With a capacity of 10 and 100 bytes to write, the first call returns 10 and the next
    // returns -1; with 0 the first call already fails. Only bytes the base class accepted are
    // added to m_taken.
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 room = m_capacity - m_taken;
        if (room <= 0) return -1;
        const qint64 n = QSaveFile::writeData(data, qMin(room, len));
        if (n > 0) m_taken += n;
        return n;
    }

  private:
    qint64 m_capacity;
    qint64 m_taken = 0;
};

}  // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT
  private:
    // Hidden and system entries are listed too, so a leftover temporary file shows up whatever its
    // name.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

  private Q_SLOTS:
    // QtTest calls this after each test function and each data row, even a failed one, so a
    // failing device does not leak into the next.
    void cleanup() { io::setSaveFileFactoryForTests({}); }

    void writesNewFileAndItsFolder() {
        test::TempHome home;
        const QString path = home.file(QStringLiteral("a/b/file.json"));
        QString error;
        QVERIFY(io::writeFileAtomically(path, "{\"k\":1}", &error));
        QCOMPARE(readFile(path), QByteArray("{\"k\":1}"));
        // Replaces an existing file with nothing: empty content is a valid write, and the error
        // pointer may be left out.
        QVERIFY(io::writeFileAtomically(path, QByteArray()));
        QCOMPARE(readFile(path), QByteArray());
        QCOMPARE(entries(QFileInfo(path).path()), QStringList{QStringLiteral("file.json")});
    }

    void permissionsApplied() {
        test::TempHome home;
        const QString path = home.file(QStringLiteral("secret.bin"));
        io::AtomicWriteOptions options;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(io::writeFileAtomically(path, "x", nullptr, options));
        const QFileDevice::Permissions p = QFileInfo(path).permissions();
        QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    // Small and large writes: a small one stays in the buffer and fails only when flushed, a
    // large one fails in the write itself. Either way the old file stays byte for byte.
    void fullDiskKeepsOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("buffered, fails at flush") << 300;
        QTest::newRow("fails in the write") << 200 * 1024;
    }
    void fullDiskKeepsOldFile() {
        QFETCH(int, size);
        test::TempHome home;
        const QString path = home.file(QStringLiteral("data/config.json"));
        const QByteArray good = "{\"device\":\"registered\",\"settings\":[1,2,3]}";
        writeFile(path, good);
        QString error;
        bool ok = true;
        {
            // The limit lasts for this block only, so the checks below run without it. At 64 bytes
            // it is under both row sizes, 300 and 204800, so each row must fail.
            const FileSizeLimit limit(64);
            ok = io::writeFileAtomically(path, QByteArray(size, 'z'), &error);
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(path), good);
        QCOMPARE(entries(QFileInfo(path).path()), QStringList{QStringLiteral("config.json")});
    }

    void failingDeviceKeepsOldFile_data() {
        QTest::addColumn<qint64>("capacity");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("cut in the middle") << qint64(10);
        // 99 of the 100 bytes are accepted, so a write that overlooked the last failure would
        // leave a file cut by one byte.
        QTest::newRow("one byte short") << qint64(99);
    }
    void failingDeviceKeepsOldFile() {
        QFETCH(qint64, capacity);
        test::TempHome home;
        const QString path = home.file(QStringLiteral("store.bin"));
        writeFile(path, "old content");
        io::setSaveFileFactoryForTests(
            [capacity](const QString& p) { return std::make_unique<FailingSaveFile>(p, capacity); });
        QVERIFY(!io::writeFileAtomically(path, QByteArray(100, 'n')));
        QCOMPARE(readFile(path), QByteArray("old content"));
        // The home may hold other entries, so only names containing "store" are compared; a
        // temporary file named after the target would appear among them.
        QCOMPARE(entries(home.path()).filter(QStringLiteral("store")),
                 QStringList{QStringLiteral("store.bin")});
        // Enough room: the same device writes the whole file.
        io::setSaveFileFactoryForTests(
            [](const QString& p) { return std::make_unique<FailingSaveFile>(p, 1000); });
        QVERIFY(io::writeFileAtomically(path, QByteArray(100, 'n')));
        QCOMPARE(readFile(path), QByteArray(100, 'n'));
    }
};

VK_TEST_CLASS(AtomicFileTest)
#include "test_atomic_file.moc"
