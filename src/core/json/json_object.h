#pragma once

// A free-form server answer (or a record stored as JSON), readable with Qt types and light to
// include: this header does not pull in the JSON library, so screens and widely included
// headers may use it directly.
//
// Reading values:
//     const QString nome = answer.text("nome");            // "" when absent
//     const qint64 id = answer.integer({"id", "ID"});      // first present spelling wins
//     const double peso = answer.number("peso");           // "1.234,56" reads as 1234.56
//     const bool ativo = answer.boolean("ativo", true);    // true, 1, "sim", "s"... are true
//     const JsonObject endereco = answer.object("endereco");
//     for (const JsonObject& item : answer.list("itens")) ...
//     for (const QString& key : answer.keys()) ...          // in the server's order
// Writing a body, member by member in the order the server expects it:
//     JsonObject body;
//     body.set("codigo", 12).set("peso", 12.0).set("nome", nome);   // 12 and 12.0 stay apart
//     body.set("itens", itens);                                      // a QList<JsonObject>
// A second set of the same key replaces its value where it stands.
// A key that is absent, null or holds a value of the wrong kind (a list where a text was
// expected) gives the reader's fallback; a value that is not an object has no keys. Readers
// never throw. Infrastructure code that builds or inspects the tree itself includes
// core/json/json.h and uses json().
#include "core/json/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <optional>

namespace vk {

class JsonObject {
  public:
    // Spellings of one member, tried in order; the first present and not null is read.
    using Keys = std::initializer_list<const char*>;

    // An empty object.
    JsonObject();
    explicit JsonObject(const Json& value);
    explicit JsonObject(Json&& value);
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    // The answer's bytes as JSON; text that is not JSON gives an empty object. A value that is
    // not an object is kept as it is (json() shows it) but has no keys.
    static JsonObject parse(const QByteArray& bytes);
    static JsonObject fromVariantMap(const QVariantMap& map);

    bool isObject() const;
    // No members (also true for a value that is not an object).
    bool isEmpty() const;
    // Present and not null under any of the spellings.
    bool contains(const char* key) const;
    bool contains(Keys keys) const;
    // The member names in the order the server wrote them.
    QStringList keys() const;

    // A text trimmed; a number or boolean in its JSON text form ("12", "12.0", "true").
    QString text(const char* key, const QString& fallback = {}) const;
    QString text(Keys keys, const QString& fallback = {}) const;
    // A number, or a text read by the shared pt_BR rule ("1.234,56", "1.500", "12.5"; an
    // unreadable text is 0).
    double number(const char* key, double fallback = 0.0) const;
    double number(Keys keys, double fallback = 0.0) const;
    // As number, but nothing for an absent key, a wrong kind or a blank text.
    std::optional<double> optionalNumber(Keys keys) const;
    // An integer; a real truncated toward zero; a text holding an integer literal. Anything
    // beyond 64 bits is 0.
    qint64 integer(const char* key, qint64 fallback = 0) const;
    qint64 integer(Keys keys, qint64 fallback = 0) const;
    // A boolean, a number (non-zero is true) or a text such as "true", "1", "sim", "s", "false",
    // "0", "não"; any other value gives the fallback.
    bool boolean(const char* key, bool fallback = false) const;
    bool boolean(Keys keys, bool fallback = false) const;
    // The member when it is an object, else an empty object.
    JsonObject object(const char* key) const;
    JsonObject object(Keys keys) const;
    // The objects of a list member in order (elements that are not objects are skipped); empty
    // when the member is not a list.
    QList<JsonObject> list(const char* key) const;
    QList<JsonObject> list(Keys keys) const;
    // Any member as a Qt value (see toVariant): an invalid QVariant when absent.
    QVariant variant(const char* key) const;
    QVariant variant(Keys keys) const;
    // A deep copy as Qt values: integers qlonglong (12 apart from 12.0), lists QVariantList,
    // objects QVariantMap; empty for a value that is not an object.
    QVariantMap toVariantMap() const;
    // Compact JSON text.
    QByteArray toBytes() const;

    // Writes one member (appended, or replaced where it stands). A Qt value goes as toVariant
    // reads it back: a null or invalid QVariant is null, ints and qlonglong stay integers, a
    // double stays a real, a QVariantList a list; a nested QVariantMap would sort its keys, so
    // an object member goes as a JsonObject. A value that is not an object becomes an empty
    // object first.
    JsonObject& set(const char* key, const QVariant& value);
    JsonObject& set(const QString& key, const QVariant& value);
    JsonObject& set(const char* key, const JsonObject& value);
    JsonObject& set(const char* key, const QList<JsonObject>& values);
    // Takes the member out (nothing when absent).
    JsonObject& remove(const char* key);

    // The tree itself, for infrastructure code (include core/json/json.h to use it).
    const Json& json() const;
    Json& json();

    bool operator==(const JsonObject& other) const;

  private:
    const Json* member(Keys keys) const;

    // Empty for a default-constructed or moved-from value: json() then reads an empty object.
    std::unique_ptr<Json> m_value;
};

}  // namespace vk
