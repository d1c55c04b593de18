#include "core/json/json.h"

namespace vk {

Json parseJson(const QByteArray& bytes) {
    if (json::jsonNestingExceeds(bytes)) return Json(Json::value_t::discarded);
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

QByteArray dumpJson(const Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

}  // namespace vk
