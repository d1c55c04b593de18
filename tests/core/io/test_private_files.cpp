#include "core/io/private_files.h"
#include "support/file_modes.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace vk;
using vk::test::modeOf;
using vk::test::readFile;
using vk::test::writeFile;

class PrivateFilesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Under the usual umask the program's folders are this user's only, inside the user's own
    // application folders and never in the shared temporary folder.
    void theFoldersAreTheUsersOwn_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("location");
        QTest::newRow("scratch") << int(io::PrivateArea::scratch) << int(QStandardPaths::CacheLocation);
        QTest::newRow("exports") << int(io::PrivateArea::exports) << int(QStandardPaths::AppDataLocation);
    }
    void theFoldersAreTheUsersOwn() {
        QFETCH(int, area);
        QFETCH(int, location);
        test::TempHome home;
        test::SharedUmask umask;
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        const int homeMode = modeOf(home.path());
        const QString folder = io::privateFolder(io::PrivateArea(area));
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder.startsWith(
            QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location)) + QLatin1Char('/')));
        QCOMPARE(modeOf(folder), 0700);
        // A folder an older version left open is closed on the next use.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        QCOMPARE(io::privateFolder(io::PrivateArea(area)), folder);
        QCOMPARE(modeOf(folder), 0700);
        // The home folder itself is not the program's to close.
        QCOMPARE(modeOf(home.path()), homeMode);
    }

    // An action's files: owner-only, under the names given, gone with the action.
    void aScratchFolderIsOwnerOnlyAndGoesWithItsAction() {
        test::TempHome home;
        test::SharedUmask umask;
        QString folder;
        QString file;
        {
            io::ScratchFolder scratch;
            QVERIFY(scratch.isValid());
            folder = scratch.path();
            QVERIFY(folder.startsWith(io::privateFolder(io::PrivateArea::scratch) + QLatin1Char('/')));
            file = scratch.write(QStringLiteral("danfe_42.pdf"), QByteArray("%PDF-1.4 danfe"));
            QCOMPARE(file, QDir(folder).filePath(QStringLiteral("danfe_42.pdf")));
            QCOMPARE(readFile(file), QByteArray("%PDF-1.4 danfe"));
            QCOMPARE(test::notOwnerOnly(folder), QStringList());
            // A name that tries to leave the folder stays a plain name inside it.
            const QString escaped = scratch.write(QStringLiteral("../../fora.pdf"), QByteArray("x"));
            QCOMPARE(QFileInfo(escaped).absolutePath(), folder);
            // Two actions never share a folder.
            io::ScratchFolder other;
            QVERIFY(other.path() != folder);
        }
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A new file never replaces what stands at its path, and never follows a link planted there.
    void aNewFileNeverFollowsALinkNorTruncates_data() {
        QTest::addColumn<QString>("standing");  // "link", "file"
        QTest::newRow("a link to another file") << "link";
        QTest::newRow("a file already there") << "file";
    }
    void aNewFileNeverFollowsALinkNorTruncates() {
        QFETCH(QString, standing);
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("outro.txt"));
        writeFile(victim, QByteArray("de outra conta"));
        const QString path = dir.filePath(QStringLiteral("danfe_42.pdf"));
        if (standing == u"link")
            QVERIFY(QFile::link(victim, path));
        else
            writeFile(path, QByteArray("antigo"));
        QString error;
        QVERIFY(!io::writeNewOwnerOnlyFile(path, QByteArray("novo"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(victim), QByteArray("de outra conta"));
        if (standing == u"file") QCOMPARE(readFile(path), QByteArray("antigo"));
    }

    void aNewFileIsOwnerOnlyUnderTheSharedUmask() {
        QTemporaryDir dir;
        test::SharedUmask umask;
        const QString path = dir.filePath(QStringLiteral("novo.csv"));
        QVERIFY(io::writeNewOwnerOnlyFile(path, QByteArray("a;b\n")));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(readFile(path), QByteArray("a;b\n"));
        const QString nested = dir.filePath(QStringLiteral("a/b/c"));
        QVERIFY(io::makeOwnerOnlyFolder(nested));
        QCOMPARE(modeOf(nested), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a/b"))), 0700);
    }
};

VK_TEST_CLASS(PrivateFilesTest)
#include "test_private_files.moc"
