#include "core/json/qt_json.h"

#include <QJsonDocument>

namespace vk::json {

QJsonObject toQJsonObject(const Json& object) {
    if (!object.is_object()) return {};
    return QJsonDocument::fromJson(dumpJson(object)).object();
}

QList<QJsonObject> objectsOf(const Json& list) {
    QList<QJsonObject> out;
    if (!list.is_array()) return out;
    for (const Json& element : list) {
        if (element.is_object()) out.append(toQJsonObject(element));
    }
    return out;
}

Json fromQJsonObject(const QJsonObject& object) {
    const Json value = parseJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return value.is_object() ? value : Json::object();
}

Json fromQJsonObjects(const QList<QJsonObject>& objects) {
    Json out = Json::array();
    for (const QJsonObject& object : objects) out.push_back(fromQJsonObject(object));
    return out;
}

}  // namespace vk::json
