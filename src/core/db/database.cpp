/*
 * Wraps an SQLite connection, its prepared statements and transactions in owning C++ objects. A
 * Database prepares a Statement, which is bound, stepped and read row by row, then finalised by
 * its destructor. SQLite errors from opening, preparing, binding and stepping are thrown as
 * DbError with the result code and message. A Transaction keeps a reference to its Database, which
 * must outlive it, and rolls back when destroyed without a commit.
 */
#include "core/db/database.h"

#include <sqlite3.h>

#include <utility>

namespace vk::db {

namespace {

// The connection's message is more specific, often naming the table or column. Without a handle
// only the general text for the code is left.
QString errorText(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

DbError::DbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}

// --- Database ---------------------------------------------------------------------------------

Database Database::open(const QString& path, OpenMode mode) {
    // NOMUTEX leaves out the lock around a connection, so one connection and its statements must
    // not be used by two threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case OpenMode::readOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case OpenMode::readWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case OpenMode::readWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    sqlite3* raw = nullptr;
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close.
        const QString message = errorText(raw, rc);
        sqlite3_close_v2(raw);  // a handle comes back even on failure
        throw DbError(rc, message);
    }
    // Later errors carry extended codes: a broken UNIQUE constraint gives 2067, whose low byte is
    // the plain SQLITE_CONSTRAINT, 19. Code comparing against a plain code has to mask with 0xFF.
    sqlite3_extended_result_codes(raw, 1);
    return Database(raw);
}

Database::~Database() {
    close();
}

// The source is left with a null handle, so its destructor closes nothing.
Database::Database(Database&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

bool Database::isReadOnly() const {
    // SQLite answers 1 for read-only and 0 for writable. A closed database gives false here.
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::close() {
    if (!m_db) return;
    // v2 defers the close until statements still alive are finalised, so a moved-out statement
    // never points at freed memory.
    sqlite3_close_v2(m_db);
    // Makes a second close harmless, such as the destructor's after an explicit one.
    m_db = nullptr;
}

Statement Database::prepare(const QString& sql) {
    if (!m_db) throw DbError(SQLITE_MISUSE, QStringLiteral("banco de dados fechado"));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The last argument, which would return the text after the first statement, is null: from "A;
    // B" only A is compiled.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DbError(rc, errorText(m_db, rc));
    }
    // Blank text or a lone comment compiles without error but yields no statement.
    if (!stmt) throw DbError(SQLITE_MISUSE, QStringLiteral("comando SQL vazio"));
    return Statement(m_db, stmt);
}

void Database::execute(const QString& sql) {
    Statement statement = prepare(sql);
    statement.run();
}

void Database::enableWriteAheadLog() {
    Statement statement = prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    statement.run();
}

void Database::setBusyTimeout(int milliseconds) {
    // The timeout belongs to the connection, so it must be set again on a newly opened one.
    if (m_db) sqlite3_busy_timeout(m_db, milliseconds);
}

qint64 Database::lastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const {
    // Counts the rows of the latest finished INSERT, UPDATE or DELETE; a SELECT in between does
    // not reset it.
    return m_db ? sqlite3_changes(m_db) : 0;
}

// --- Statement --------------------------------------------------------------------------------

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is released first, or it would leak and keep its connection
        // from closing fully.
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) throw DbError(rc, errorText(m_db, rc));
}

Statement& Statement::bind(int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text at once, which is
    // needed because bytes is gone when this returns. An empty string is stored as empty text;
    // NULL takes bindNull().
    check(sqlite3_bind_text(m_stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::bindBlob(int index, const QByteArray& bytes) {
    check(sqlite3_bind_blob(m_stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

// True means a row is ready for the column getters, false that the statement has finished. Text
// and blobs are copied out by the getters, so they stay valid after the next step.
bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(rc, errorText(m_db, rc));
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // Rewinds for another run and keeps the bound values. The return code would only repeat an
    // error that step() has already thrown.
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings() {
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? QString::fromUtf8(name) : QString();
}

// The match is exact, including case. With duplicate names the first column wins, and -1 means
// none matched.
int Statement::columnIndex(const QString& name) const {
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
        if (columnName(i) == name) return i;
    return -1;
}

bool Statement::isNull(int column) const {
    // Ask this before text() or blob() on the same column, because the type is undefined once
    // SQLite has converted the value.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const {
    // Columns count from 0. The text is fetched before its length because fetching may convert the
    // value, and the length must be that of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!data) return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QByteArray Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both end up
    // empty here; isNull() tells them apart.
    if (!data) return {};
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const {
    // Goes by the type stored in this row, not the declared column type, so one column may give
    // different kinds of value from row to row. NULL becomes an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(int64(column));
        case SQLITE_FLOAT:
            return QVariant(real(column));
        case SQLITE_TEXT:
            return QVariant(text(column));
        case SQLITE_BLOB:
            return QVariant(blob(column));
        default:
            return {};
    }
}

// --- Transaction ------------------------------------------------------------------------------

Transaction::Transaction(Database& db, Kind kind) : m_db(db) {
    // IMMEDIATE takes the write lock now, so a busy database shows up here rather than at the
    // first write.
    m_db.execute(kind == Kind::immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction() {
    if (!m_open) return;
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    try {
        rollback();
    } catch (...) {
        // The connection is going away or already rolled back by the library.
    }
}

void Transaction::commit() {
    if (!m_open) return;
    m_db.execute(QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeds: if it throws, for example on a busy database, the caller
    // can try again or let the destructor roll back.
    m_open = false;
}

void Transaction::rollback() {
    if (!m_open) return;
    // Cleared first, so that after a failed ROLLBACK the destructor does not send another.
    m_open = false;
    m_db.execute(QStringLiteral("ROLLBACK"));
}

}  // namespace vk::db
