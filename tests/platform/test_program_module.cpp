/*
 * Checks how a module library is found, loaded once and refused. Each case builds a ProgramModule
 * from a short name, asks it for a PrintDialogModule table and, where the table is null, can read
 * the reason from errorString(). The list of search folders belongs to the class and not to one
 * module, so a folder added to it serves modules made later.
 */
#include "platform/program_module.h"
#include "platform/qt_print/print_dialog_module.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace vk;

namespace {

// The print module as the build made it.
QString builtModuleFile(const QString& name) {
    // The first folder that holds the file wins, in search order. An empty string means no folder
    // has it, so the caller checks before copying.
    for (const QString& dir : ProgramModule::searchDirs()) {
        const QString file =
            QDir(dir).filePath(QStringLiteral("libvarkendal_") + name + QStringLiteral(".so"));
        if (QFile::exists(file)) return file;
    }
    return {};
}

}  // namespace

class ProgramModuleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aBuiltModuleHandsOutItsTable() {
        ProgramModule module(QStringLiteral("print"));
        const PrintDialogModule* table = module.table<PrintDialogModule>();
        QVERIFY2(table, qPrintable(module.errorString()));
        QVERIFY(table->printers && table->openDialog && table->choiceOf);
        QVERIFY(module.errorString().isEmpty());
        // Loaded once: the same table again.
        QCOMPARE(module.table<PrintDialogModule>(), table);
    }

    // Two threads asking at once both get the table, never the "nothing yet" of a load under way.
    void aFirstUseFromTwoThreadsGivesBothTheTable() {
        // A module loads once, so only its first use can race. Each round therefore takes a new
        // module.
        for (int round = 0; round < 20; ++round) {
            ProgramModule module(QStringLiteral("print"));
            std::atomic<bool> go{false};
            const PrintDialogModule* seen[2] = {nullptr, nullptr};
            // The thread spins on go so that both calls start close together. Each thread writes
            // its own slot of seen, and join() comes before slot 1 is read, so the array needs no
            // lock.
            std::thread other([&] {
                while (!go.load()) std::this_thread::yield();
                seen[1] = module.table<PrintDialogModule>();
            });
            go.store(true);
            seen[0] = module.table<PrintDialogModule>();
            other.join();
            QVERIFY2(seen[0] && seen[0] == seen[1], qPrintable(module.errorString()));
        }
    }

    void aMissingModuleIsNoneWithItsReason() {
        ProgramModule module(QStringLiteral("nao_existe"));
        QVERIFY(!module.table<PrintDialogModule>());
        QVERIFY(module.errorString().contains(QStringLiteral("varkendal_nao_existe")));
    }

    // A library of that name in the working folder is never taken; only the folders the
    // program names are searched.
    void onlyTheProgramsFoldersAreSearched() {
        const QString built = builtModuleFile(QStringLiteral("print"));
        QVERIFY(!built.isEmpty());
        QTemporaryDir dir;
        // The copy gets a name of its own: "copia" cannot be satisfied by the built print module
        // in a regular search folder.
        QVERIFY(QFile::copy(built, dir.filePath(QStringLiteral("libvarkendal_copia.so"))));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        ProgramModule fromWorkingFolder(QStringLiteral("copia"));
        const bool loaded = fromWorkingFolder.table<PrintDialogModule>() != nullptr;
        // Restored before the check, because a failing QVERIFY returns at once and would leave
        // later cases in a folder that is being deleted.
        QDir::setCurrent(before);
        QVERIFY(!loaded);

        ProgramModule::addSearchDir(dir.path());
        // A fresh module, so the result does not depend on what the failed one remembers.
        ProgramModule named(QStringLiteral("copia"));
        QVERIFY2(named.table<PrintDialogModule>(), qPrintable(named.errorString()));
    }

    // A module of another build answers nothing for this one's version: it is never called.
    void aModuleOfAnotherBuildIsRefused() {
        ProgramModule module(QStringLiteral("outra_versao"));
        QVERIFY(!module.table<PrintDialogModule>());
        // A missing file would give a null table too. The text shows that the library was found
        // and then refused.
        QVERIFY2(module.errorString().contains(QStringLiteral("outra versão")),
                 qPrintable(module.errorString()));
    }

    void sameBuild_data() {
        QTest::addColumn<QByteArray>("build");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("same");
        // Version and table size must both match: 24 against 24 passes, while 16 against 24 fails
        // even with the right version.
        QTest::newRow("this build") << QByteArray(build::kVersion) << 24 << true;
        QTest::newRow("another version") << QByteArray("0.0.1+1") << 24 << false;
        QTest::newRow("another table") << QByteArray(build::kVersion) << 16 << false;
    }
    void sameBuild() {
        QFETCH(QByteArray, build);
        QFETCH(int, size);
        QFETCH(bool, same);
        QCOMPARE(program_module_detail::sameBuild(build.constData(), std::size_t(size), 24), same);
        // A library that reports no build string is refused although its size matches.
        QVERIFY(!program_module_detail::sameBuild(nullptr, 24, 24));
    }
};

VK_TEST_CLASS(ProgramModuleTest)
#include "test_program_module.moc"
