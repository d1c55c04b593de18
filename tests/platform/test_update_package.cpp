/*
 * Builds small update packages, unpacks them and checks what extraction and verification accept.
 * The two steps are separate: extractZip() judges the archive and its entry names, while
 * verifySignedManifest() and readSignedManifest() judge the folder on disk. A case can therefore
 * unpack a good package and change its files before verification. The signing key is made inside
 * each case that needs one, and its public half is what verification is given.
 */
#include "platform/update_package.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/update_package_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;

namespace test_update_package_detail {

const QByteArray kProgram = "#!/bin/sh\necho programa\n";
const QByteArray kLibrary = "biblioteca v2";

// The third field is the executable mark. The library leaves it out, so one package covers both a
// marked and an unmarked file.
QList<test::PackageEntry> plainFiles() {
    return {{QStringLiteral("varkendal"), kProgram, true},
            {QStringLiteral("lib/libvarkendal.so"), kLibrary},
            {QStringLiteral("varkendal_updater"), "#!/bin/sh\n", true}};
}

}  // namespace test_update_package_detail

// Unpacking a downloaded package stays inside its folder, and only a package whose every file is
// vouched for by the publisher's signed manifest passes.
class UpdatePackageTest : public QObject {
    Q_OBJECT

    QString unpack(const QList<test::PackageEntry>& entries, bool* ok, QString* error = nullptr) {
        // Writes the entries to a zip and extracts it into new_version. The folder path comes back
        // even when extraction fails, so the caller has to look at ok first.
        const QString zip = m_dir->filePath(QStringLiteral("update.zip"));
        test::writeFile(zip, test::makeZip(entries));
        const QString folder = m_dir->filePath(QStringLiteral("new_version"));
        // Cleared so that files from an earlier call cannot pass for files of this package.
        QDir(folder).removeRecursively();
        *ok = update_package::extractZip(zip, folder, error);
        return folder;
    }

    std::unique_ptr<QTemporaryDir> m_dir;

  private Q_SLOTS:
    // Qt Test calls this before every case and every data row, so each starts in an empty folder
    // and the previous one is deleted.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void unpacksFilesFoldersAndTheExecutableMark() {
        namespace d = test_update_package_detail;
        bool ok = false;
        const QString folder = unpack(d::plainFiles(), &ok);
        QVERIFY(ok);
        QCOMPARE(test::readFile(QDir(folder).filePath(QStringLiteral("lib/libvarkendal.so"))), d::kLibrary);
        QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("varkendal"))).isExecutable());
        // The mark must come from the entry and not be given to every file.
        QVERIFY(!QFileInfo(QDir(folder).filePath(QStringLiteral("lib/libvarkendal.so"))).isExecutable());
    }

    void refusesEntriesOutsideTheFolder_data() {
        // The climbs are counted along the whole path: "lib/../../fora.txt" enters one folder and
        // leaves two, so it ends above the target. Backslashes and drive letters are refused on
        // every platform, even where they could be part of a plain file name.
        QTest::addColumn<QString>("name");
        QTest::newRow("climbs out") << QStringLiteral("../fora.txt");
        QTest::newRow("climbs out deeper") << QStringLiteral("lib/../../fora.txt");
        QTest::newRow("absolute") << QStringLiteral("/tmp/fora.txt");
        QTest::newRow("backslash climb") << QStringLiteral("lib\\..\\..\\fora.txt");
        QTest::newRow("drive") << QStringLiteral("C:/Windows/fora.txt");
    }
    void refusesEntriesOutsideTheFolder() {
        namespace d = test_update_package_detail;
        QFETCH(QString, name);
        QList<test::PackageEntry> entries = d::plainFiles();
        // The bad entry goes last. The good files before it would already be on disk if names were
        // checked one at a time while writing.
        entries.append({name, "fora"});
        bool ok = true;
        QString error;
        const QString folder = unpack(entries, &ok, &error);
        QVERIFY(!ok);
        QVERIFY(error.contains(QStringLiteral("fora da pasta")));
        // Refused before anything was written.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("varkendal"))));
        // This is where "../fora.txt" would land, since the target folder sits directly inside
        // m_dir.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("fora.txt"))));
    }

    void refusesWhatIsNotAZip() {
        const QString zip = m_dir->filePath(QStringLiteral("update.zip"));
        test::writeFile(zip, "<html>Servidor em manutencao</html>");
        QString error;
        QVERIFY(!update_package::extractZip(zip, m_dir->filePath(QStringLiteral("out")), &error));
        // A zip that does not exist fails in the same way as one that cannot be read as a zip.
        QVERIFY(!update_package::extractZip(m_dir->filePath(QStringLiteral("missing.zip")),
                                            m_dir->filePath(QStringLiteral("out")), &error));
    }

    void acceptsOnlyWhatTheSignedManifestLists_data() {
        // The word in tamper selects what is spoiled, either while the package is built or on disk
        // after unpacking. An empty word leaves it as signed.
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as signed") << QString() << true;
        QTest::newRow("file changed after signing") << QStringLiteral("change") << false;
        QTest::newRow("file added") << QStringLiteral("add") << false;
        QTest::newRow("file removed") << QStringLiteral("remove") << false;
        QTest::newRow("manifest edited") << QStringLiteral("manifest") << false;
        QTest::newRow("signature of another key") << QStringLiteral("otherKey") << false;
        QTest::newRow("no signature") << QStringLiteral("noSignature") << false;
        QTest::newRow("no manifest") << QStringLiteral("noManifest") << false;
        // This file is not in the manifest and still passes, unlike the extra library in the "file
        // added" row.
        QTest::newRow("target version written later") << QStringLiteral("targetVersion") << true;
        // The signature on this one is good. It is refused because a signed manifest must also
        // name its version.
        QTest::newRow("signed before manifests named a version") << QStringLiteral("legacy") << false;
        QTest::newRow("version raised after signing") << QStringLiteral("raiseVersion") << false;
        QTest::newRow("version that is no version") << QStringLiteral("wordVersion") << false;
        QTest::newRow("version named twice") << QStringLiteral("twoVersions") << false;
    }
    void acceptsOnlyWhatTheSignedManifestLists() {
        namespace d = test_update_package_detail;
        QFETCH(QString, tamper);
        QFETCH(bool, accepted);
        // Verification below always uses this key. The otherKey row signs a complete package with
        // a second key, so the key is the one thing wrong with it.
        test::SigningKey key;
        QList<test::PackageEntry> entries;
        if (tamper == QLatin1String("otherKey")) {
            test::SigningKey other;
            entries = test::signedPackage(d::plainFiles(), other);
        } else if (tamper == QLatin1String("legacy")) {
            entries = test::signedLegacyPackage(d::plainFiles(), key);
        } else if (tamper == QLatin1String("wordVersion")) {
            // The word is signed along with the rest, so the refusal has to come from reading the
            // version and not from the signature.
            entries = test::signedPackage(d::plainFiles(), key, QStringLiteral("nova"));
        } else if (tamper == QLatin1String("twoVersions")) {
            // The second version line is added before signing. The signature therefore fits the
            // text, and the doubled line alone must cause the refusal.
            const QByteArray manifest =
                "version 3.4.2\n" +
                test::manifestOf(d::plainFiles(), QStringLiteral("3.4.1+480"), update_package::thisProduct());
            entries = d::plainFiles();
            entries.append({QStringLiteral(".varkendal_manifest"), manifest});
            entries.append({QStringLiteral(".varkendal_manifest.sig"), key.sign(manifest)});
        } else {
            entries = test::signedPackage(d::plainFiles(), key);
        }
        // Relies on signedPackage() putting the signature entry last.
        if (tamper == QLatin1String("noSignature")) entries.removeLast();
        if (tamper == QLatin1String("noManifest")) entries = d::plainFiles();
        bool ok = false;
        const QString folder = unpack(entries, &ok);
        // Even the packages that fail later unpack without error, because extraction does not look
        // at the manifest or its signature.
        QVERIFY(ok);
        const QDir dir(folder);
        if (tamper == QLatin1String("change"))
            test::writeFile(dir.filePath(QStringLiteral("lib/libvarkendal.so")), "outra");
        if (tamper == QLatin1String("add"))
            test::writeFile(dir.filePath(QStringLiteral("lib/extra.so")), "extra");
        if (tamper == QLatin1String("remove"))
            QFile::remove(dir.filePath(QStringLiteral("lib/libvarkendal.so")));
        if (tamper == QLatin1String("manifest")) {
            QByteArray manifest = test::readFile(dir.filePath(QStringLiteral(".varkendal_manifest")));
            // One letter changes case and the length stays the same, so the signed text differs by
            // a single byte.
            manifest.replace("lib/libvarkendal.so", "lib/libvarkendaL.so");
            test::writeFile(dir.filePath(QStringLiteral(".varkendal_manifest")), manifest);
        }
        if (tamper == QLatin1String("targetVersion"))
            test::writeFile(dir.filePath(QStringLiteral(".varkendal_target_version")), "3.4.1+480");
        if (tamper == QLatin1String("raiseVersion")) {
            QByteArray manifest = test::readFile(dir.filePath(QStringLiteral(".varkendal_manifest")));
            // If the manifest did not hold this exact version line, nothing would be replaced, the
            // package would stay valid and this row would fail.
            manifest.replace("version 3.4.1+480", "version 9.9.9");
            test::writeFile(dir.filePath(QStringLiteral(".varkendal_manifest")), manifest);
        }
        QString error;
        QCOMPARE(update_package::verifySignedManifest(folder, key.publicKeyDer(), &error), accepted);
        // An error text must be present for each refusal and absent for an accepted package.
        QCOMPARE(error.isEmpty(), accepted);
        // Both functions must agree on every row. This one also returns the product and version
        // that the signature covers.
        const std::optional<update_package::SignedRelease> release =
            update_package::readSignedManifest(folder, key.publicKeyDer(), &error);
        QCOMPARE(release.has_value(), accepted);
        if (release)
            QCOMPARE(*release, (update_package::SignedRelease{update_package::thisProduct(),
                                                              QStringLiteral("3.4.1+480")}));
    }

    void refusesEveryPackageWithoutAPublisherKey() {
        namespace d = test_update_package_detail;
        test::SigningKey key;
        bool ok = false;
        const QString folder = unpack(test::signedPackage(d::plainFiles(), key), &ok);
        QVERIFY(ok);
        QString error;
        // The package is properly signed, so the missing key is the only reason left to refuse it.
        // Having no key must not mean that the check is skipped.
        QVERIFY(!update_package::verifySignedManifest(folder, QByteArray(), &error));
    }

    void manifestForMatchesTheBuilder() {
        namespace d = test_update_package_detail;
        bool ok = false;
        const QString folder = unpack(d::plainFiles(), &ok);
        QVERIFY(ok);
        QList<test::PackageEntry> sorted = d::plainFiles();
        // manifestFor() lists files by name, while plainFiles() starts with the program. Sorted,
        // the order is lib/libvarkendal.so, varkendal, varkendal_updater.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        // A signature covers exact bytes, so the program and the test builder must write the same
        // manifest down to the last character.
        QCOMPARE(
            update_package::manifestFor(folder, {QStringLiteral("varkendal-erp"), QStringLiteral("3.5.0")}),
            test::manifestOf(sorted, QStringLiteral("3.5.0"), QStringLiteral("varkendal-erp")));
    }
};

VK_TEST_CLASS(UpdatePackageTest)
#include "test_update_package.moc"
