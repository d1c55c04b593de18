#include "platform/relocation_table.h"
#include "support/test_registry.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QTest>

using namespace vk;

namespace {

// One digest over every table, in the loader's order.
QByteArray digestOf(const std::vector<std::span<const std::byte>>& tables) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::span<const std::byte>& table : tables)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(table.data()), qsizetype(table.size())));
    return hash.result();
}

}  // namespace

// The tables of load-time relocations given back after the start.
class RelocationTableTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The runner and the Qt libraries it loads are ELF files with relocations: their tables are
    // found, whole pages of them go back, and reading them afterwards gives the bytes they held
    // before (the pages come back from the files). A second release gives the same pages again.
    void givesTheWholePagesBackAndTheTablesReadTheSame() {
#if defined(__linux__) && defined(__ELF__)
        const std::vector<std::span<const std::byte>> tables = loadTimeRelocationTables();
        QVERIFY(tables.size() >= 2);
        std::size_t total = 0;
        for (const std::span<const std::byte>& table : tables) total += table.size();
        const QByteArray before = digestOf(tables);
        const std::size_t released = releaseLoadTimeRelocationTables();
        QVERIFY(released > 0);
        QVERIFY(released <= total);
        QCOMPARE(released % 4096, std::size_t(0));
        QCOMPARE(digestOf(loadTimeRelocationTables()), before);
        QCOMPARE(releaseLoadTimeRelocationTables(), released);
        QCOMPARE(digestOf(tables), before);
#else
        QVERIFY(loadTimeRelocationTables().empty());
        QCOMPARE(releaseLoadTimeRelocationTables(), std::size_t(0));
#endif
    }
};

VK_TEST_CLASS(RelocationTableTest)
#include "test_relocation_table.moc"
