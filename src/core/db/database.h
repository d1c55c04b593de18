#pragma once

// A thin RAII layer over libsqlite3: a connection, prepared statements with bound parameters,
// explicit transactions. Outside values only ever travel as bound parameters; SQL text is
// written by the program itself.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace vk::db {

// A failure of the database library, with its result code and message.
class DbError : public std::runtime_error {
  public:
    DbError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return m_message; }

  private:
    int m_code;
    QString m_message;
};

enum class OpenMode {
    // Reads only; the file must exist and is never changed.
    readOnly,
    // Reads and writes an existing file.
    readWrite,
    // Reads and writes, creating the file when missing.
    readWriteCreate,
};

class Statement;

class Database {
  public:
    // Opens the file (URI file names off). Throws DbError when it cannot be opened.
    static Database open(const QString& path, OpenMode mode);

    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const;
    // Closes now (also done by the destructor); closing twice does nothing.
    void close();

    // Throws DbError when the SQL does not compile. Only the first statement of sql is used.
    Statement prepare(const QString& sql);
    // Runs one statement without parameters to its end (schema, PRAGMA, transaction control).
    void execute(const QString& sql);

    // Switches the file to write-ahead logging (writable connections only).
    void enableWriteAheadLog();
    // How long a statement waits for another connection's lock before failing.
    void setBusyTimeout(int milliseconds);

    qint64 lastInsertRowId() const;
    int changes() const;

    sqlite3* handle() const { return m_db; }

  private:
    explicit Database(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
};

// One prepared statement. Parameters are numbered from 1; columns from 0.
class Statement {
  public:
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& text);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, double value);
    Statement& bindBlob(int index, const QByteArray& bytes);
    Statement& bindNull(int index);

    // Advances to the next row: true when there is one, false at the end. Throws DbError.
    bool step();
    // Runs the statement to its end, ignoring rows.
    void run();
    // Back to the start, bindings kept.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    // Index of the column of that name in the current result, or -1.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    // A null gives the empty text.
    QString text(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    // Null, integer, real, text or bytes as stored.
    QVariant value(int column) const;

  private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    void check(int rc) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() ran.
class Transaction {
  public:
    enum class Kind { deferred, immediate };
    explicit Transaction(Database& db, Kind kind = Kind::immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

  private:
    Database& m_db;
    bool m_open = false;
};

}  // namespace vk::db
