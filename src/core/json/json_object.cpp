/*
 * Holds an ordered JSON tree behind a pointer and gives its members out as Qt values. Lookups go
 * through member(), which points at the first spelling that is present and not null; the readers
 * then check its kind and leave the conversion to vk::json. Writers take the non-const json(),
 * which creates a tree on demand, and objectOf(), which turns any other kind into an object.
 * Without a tree, reads see one shared empty object.
 */
#include "core/json/json_object.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"

namespace vk {

namespace {

// One shared constant, so the const json() can return a reference without allocating a tree.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

bool isTextOrNumber(const Json& value) {
    return value.is_string() || value.is_number();
}

}  // namespace

JsonObject::JsonObject() = default;
JsonObject::JsonObject(const Json& value) : m_value(std::make_unique<Json>(value)) {}
JsonObject::JsonObject(Json&& value) : m_value(std::make_unique<Json>(std::move(value))) {}
JsonObject::JsonObject(const JsonObject& other)
    : m_value(other.m_value ? std::make_unique<Json>(*other.m_value) : nullptr) {}
// The moved-from object is left without a tree: it reads as {} and can be written again.
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject& other) {
    if (this != &other) m_value = other.m_value ? std::make_unique<Json>(*other.m_value) : nullptr;
    return *this;
}
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
// Defined here because unique_ptr needs the complete Json type to delete it, and the header has
// just the forward declaration.
JsonObject::~JsonObject() = default;

JsonObject JsonObject::parse(const QByteArray& bytes) {
    Json parsed = parseJson(bytes);
    if (parsed.is_discarded()) return JsonObject();
    return JsonObject(std::move(parsed));
}

JsonObject JsonObject::fromVariantMap(const QVariantMap& map) {
    return JsonObject(json::fromVariant(map));
}

const Json& JsonObject::json() const {
    return m_value ? *m_value : emptyObject();
}

Json& JsonObject::json() {
    if (!m_value) m_value = std::make_unique<Json>(Json::object());
    return *m_value;
}

bool JsonObject::isObject() const {
    return json().is_object();
}

bool JsonObject::isEmpty() const {
    // The kind is tested first: for 12 or [1] the library's empty() is false, yet neither has
    // members.
    return !json().is_object() || json().empty();
}

// The pointer leads into the tree, so it must be used before the next write, which may move the
// members.
const Json* JsonObject::member(Keys keys) const {
    return json::firstPresent(json(), keys);
}

bool JsonObject::contains(const char* key) const {
    return member({key}) != nullptr;
}
bool JsonObject::contains(Keys keys) const {
    return member(keys) != nullptr;
}

QStringList JsonObject::keys() const {
    QStringList out;
    const Json& value = json();
    if (!value.is_object()) return out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it) out.append(toQString(it.key()));
    return out;
}

QString JsonObject::text(const char* key, const QString& fallback) const {
    // The braces select the Keys overload, since a braced list prefers an initializer_list
    // parameter; a plain key would call this same method again.
    return text({key}, fallback);
}
QString JsonObject::text(Keys keys, const QString& fallback) const {
    const Json* v = member(keys);
    if (!v || v->is_array() || v->is_object()) return fallback;
    return json::stringValue(*v);
}

double JsonObject::number(const char* key, double fallback) const {
    return number({key}, fallback);
}
double JsonObject::number(Keys keys, double fallback) const {
    const Json* v = member(keys);
    // A text that cannot be read, such as "abc", still counts as present and gives 0, not the
    // fallback; a boolean or a list gives the fallback.
    return v && isTextOrNumber(*v) ? json::parseDouble(*v) : fallback;
}

std::optional<double> JsonObject::optionalNumber(Keys keys) const {
    const Json* v = member(keys);
    if (!v || !isTextOrNumber(*v)) return std::nullopt;
    // Without this check a blank text would come out of parseDouble as a real 0.
    if (v->is_string() && toQString(v->get<std::string>()).trimmed().isEmpty()) return std::nullopt;
    return json::parseDouble(*v);
}

qint64 JsonObject::integer(const char* key, qint64 fallback) const {
    return integer({key}, fallback);
}
qint64 JsonObject::integer(Keys keys, qint64 fallback) const {
    const Json* v = member(keys);
    return v && isTextOrNumber(*v) ? json::parseInt(*v) : fallback;
}

bool JsonObject::boolean(const char* key, bool fallback) const {
    return boolean({key}, fallback);
}
bool JsonObject::boolean(Keys keys, bool fallback) const {
    const Json* v = member(keys);
    return v ? json::parseBool(*v, fallback) : fallback;
}

JsonObject JsonObject::object(const char* key) const {
    return object({key});
}
JsonObject JsonObject::object(Keys keys) const {
    const Json* v = member(keys);
    return v && v->is_object() ? JsonObject(*v) : JsonObject();
}

QList<JsonObject> JsonObject::list(const char* key) const {
    return list({key});
}
QList<JsonObject> JsonObject::list(Keys keys) const {
    QList<JsonObject> out;
    const Json* v = member(keys);
    if (!v || !v->is_array()) return out;
    out.reserve(static_cast<qsizetype>(v->size()));
    for (const Json& element : *v)
        if (element.is_object()) out.append(JsonObject(element));
    return out;
}

QVariant JsonObject::variant(const char* key) const {
    return variant({key});
}
QVariant JsonObject::variant(Keys keys) const {
    const Json* v = member(keys);
    return v ? json::toVariant(*v) : QVariant();
}

namespace {

// Whatever a non-object held is dropped: setting "a" to 1 on [1,2] leaves {"a":1}.
Json& objectOf(Json& value) {
    if (!value.is_object()) value = Json::object();
    return value;
}

}  // namespace

JsonObject& JsonObject::set(const char* key, const QVariant& value) {
    objectOf(json())[key] = json::fromVariant(value);
    return *this;
}

JsonObject& JsonObject::set(const QString& key, const QVariant& value) {
    objectOf(json())[toStd(key)] = json::fromVariant(value);
    return *this;
}

JsonObject& JsonObject::set(const char* key, const JsonObject& value) {
    // Copied before the slot is made, since value may be this very object: {"x":1} set under "a"
    // in itself gives {"x":1,"a":{"x":1}}.
    Json copy = value.json();
    objectOf(json())[key] = std::move(copy);
    return *this;
}

JsonObject& JsonObject::set(const char* key, const QList<JsonObject>& values) {
    Json array = Json::array();
    for (const JsonObject& item : values) array.push_back(item.json());
    objectOf(json())[key] = std::move(array);
    return *this;
}

JsonObject& JsonObject::remove(const char* key) {
    Json& value = json();
    // Unlike set(), this leaves a value that is not an object as it is.
    if (value.is_object()) value.erase(key);
    return *this;
}

QVariantMap JsonObject::toVariantMap() const {
    return json::toVariantMap(json());
}

QByteArray JsonObject::toBytes() const {
    return dumpJson(json());
}

// Member order counts, as ordered_json compares its members in sequence: {"a":1,"b":2} differs
// from {"b":2,"a":1}. An object without a tree equals a parsed {}.
bool JsonObject::operator==(const JsonObject& other) const {
    return json() == other.json();
}

}  // namespace vk
