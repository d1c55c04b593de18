/*
 * Checks the wrapper around SQLite: opening in each mode, preparing, binding, stepping and
 * reading, and transactions tied to a scope. Failures arrive as DbError exceptions, not as return
 * values. Parameters are numbered from 1 and columns from 0, as in SQLite itself. Each test has
 * its own database file in a temporary home that is declared first, so the folder is removed after
 * the connection is gone.
 */
#include "core/db/database.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vk;
using vk::db::Database;
using vk::db::DbError;
using vk::db::OpenMode;
using vk::db::Statement;
using vk::db::Transaction;

namespace {
// Counts the rows of table t, which the caller must have created. The -1 for "no row came" cannot
// be mistaken for a count.
qint64 countRows(Database& db) {
    Statement s = db.prepare(QStringLiteral("SELECT COUNT(*) FROM t"));
    return s.step() ? s.int64(0) : -1;
}
}  // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void bindsAndReadsEveryKindOfValue() {
        vk::test::TempHome home;
        Database db = Database::open(home.file("a.db"), OpenMode::readWriteCreate);
        db.execute(QStringLiteral("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n TEXT)"));
        Statement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating
        // point would show. The quote in the text shows that values are bound and not pasted into
        // the SQL.
        insert.bind(1, qint64(9007199254740993LL))
            .bind(2, 12.5)
            .bind(3, QStringLiteral("ação ' OR 1=1 --"))
            .bindBlob(4, QByteArray("\x00\x01\x02", 3))
            .bindNull(5);
        insert.run();
        QCOMPARE(db.changes(), 1);
        QCOMPARE(db.lastInsertRowId(), qint64(1));

        Statement select = db.prepare(QStringLiteral("SELECT i, r, s, b, n FROM t WHERE s = ?"));
        select.bind(1, QStringLiteral("ação ' OR 1=1 --"));
        QVERIFY(select.step());
        QCOMPARE(select.columnCount(), 5);
        QCOMPARE(select.columnIndex(QStringLiteral("s")), 2);
        // An unknown column name answers -1 and does not throw.
        QCOMPARE(select.columnIndex(QStringLiteral("missing")), -1);
        QCOMPARE(select.int64(0), qint64(9007199254740993LL));
        QCOMPARE(select.real(1), 12.5);
        QCOMPARE(select.text(2), QStringLiteral("ação ' OR 1=1 --"));
        // The length is given because the first byte is zero; without it the literal would be read
        // as an empty string.
        QCOMPARE(select.blob(3), QByteArray("\x00\x01\x02", 3));
        QVERIFY(select.isNull(4));
        // Text from a NULL column compares equal to an empty string, so only isNull() or an
        // invalid value() tells NULL from "".
        QCOMPARE(select.text(4), QString());
        QVERIFY(!select.value(4).isValid());
        QCOMPARE(select.value(0).toLongLong(), qint64(9007199254740993LL));
        // False means that there are no more rows; it is not an error.
        QVERIFY(!select.step());

        // Reset keeps the binding: the same row again.
        select.reset();
        QVERIFY(select.step());
    }

    void readOnlyNeverCreatesNorWrites() {
        vk::test::TempHome home;
        const QString missing = home.file("missing.db");
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(missing, OpenMode::readOnly));
        // Write access alone does not create the file either; only readWriteCreate does. The check
        // below makes sure that neither failed open left an empty file behind.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(missing, OpenMode::readWrite));
        QVERIFY(!QFileInfo::exists(missing));

        const QString path = home.file("ro.db");
        {
            // The inner scope closes the writing connection before the bytes are taken for the
            // comparison.
            Database db = Database::open(path, OpenMode::readWriteCreate);
            db.execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
            db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        }
        const QByteArray before = vk::test::readFile(path);
        Database ro = Database::open(path, OpenMode::readOnly);
        QVERIFY(ro.isReadOnly());
        QCOMPARE(countRows(ro), qint64(1));
        QVERIFY_THROWS_EXCEPTION(DbError, ro.execute(QStringLiteral("INSERT INTO t VALUES (2)")));
        ro.close();
        // Compared after the close, so a write made while closing would show too.
        QCOMPARE(vk::test::readFile(path), before);
    }

    void errorsCarryTheLibraryMessage() {
        vk::test::TempHome home;
        Database db = Database::open(home.file("e.db"), OpenMode::readWriteCreate);
        // Caught by hand because the message and the code are checked, not just the type. SQLite
        // looks up table names when it prepares a statement, so the error comes without any step.
        try {
            db.prepare(QStringLiteral("SELECT * FROM nowhere"));
            QFAIL("expected a DbError");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("nowhere")));
            QVERIFY(e.code() != 0);
        }
        db.close();
        // A second close does nothing and must not throw.
        db.close();
        QVERIFY(!db.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, db.prepare(QStringLiteral("SELECT 1")));
    }

    void transactionRollsBackUnlessCommitted() {
        vk::test::TempHome home;
        Database db = Database::open(home.file("tx.db"), OpenMode::readWriteCreate);
        db.enableWriteAheadLog();
        {
            // Asks SQLite which journal mode is really in use. The scope ends this statement
            // before the table is created.
            Statement mode = db.prepare(QStringLiteral("PRAGMA journal_mode"));
            QVERIFY(mode.step());
            QCOMPARE(mode.text(0), QStringLiteral("wal"));
        }
        db.execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        {
            // Left without commit(), so the end of the scope takes the insert back and the count
            // is 0.
            Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        }
        QCOMPARE(countRows(db), qint64(0));
        {
            Transaction tx(db);
            // The same insert with commit() stays after the scope, which shows that the commit
            // makes the difference.
            db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
            tx.commit();
        }
        QCOMPARE(countRows(db), qint64(1));
    }

    void statementOutlivingItsConnectionIsSafe() {
        vk::test::TempHome home;
        // An optional lets the statement be declared outside the scope of the connection that
        // fills it.
        std::optional<Statement> kept;
        {
            Database db = Database::open(home.file("s.db"), OpenMode::readWriteCreate);
            kept.emplace(db.prepare(QStringLiteral("SELECT 1")));
        }
        // The Database object is already destroyed here, yet the statement still runs and gives
        // its row.
        QVERIFY(kept->step());
        QCOMPARE(kept->int64(0), qint64(1));
        kept.reset();
    }
};

VK_TEST_CLASS(DatabaseTest)
#include "test_database.moc"
