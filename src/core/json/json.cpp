#include "core/json/json.h"

namespace vk {

Json parseJson(const QByteArray& bytes) {
    if (json::jsonNestingExceeds(bytes)) return Json(Json::value_t::discarded);
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

namespace json_detail {

// A text this long is a picture or a document carried as base64: the library's writer escapes a
// string byte by byte (a body of some megabytes of photos spent four fifths of its time there).
constexpr std::size_t kLongText = 4096;

std::string dumpOne(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Printable ASCII without a quote or a backslash: the writer would copy it as it is.
bool needsNoEscape(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

bool holdsLongText(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size() >= kLongText;
    if (value.is_object() || value.is_array())
        for (const Json& member : value)
            if (holdsLongText(member)) return true;
    return false;
}

void writeText(const std::string& text, std::string& out) {
    if (needsNoEscape(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += dumpOne(Json(text));
    }
}

// The library's compact form, member for member, with texts that need no escaping copied whole;
// everything else is written by the library itself.
void writeCompact(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            writeText(it.key(), out);
            out += ':';
            writeCompact(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& member : value) {
            if (!first) out += ',';
            first = false;
            writeCompact(member, out);
        }
        out += ']';
    } else if (value.is_string() && needsNoEscape(value.get_ref<const std::string&>())) {
        writeText(value.get_ref<const std::string&>(), out);
    } else {
        out += dumpOne(value);
    }
}

}  // namespace json_detail

QByteArray dumpJson(const Json& value, int indent) {
    if (indent < 0 && json_detail::holdsLongText(value)) {
        std::string out;
        json_detail::writeCompact(value, out);
        return QByteArray::fromStdString(out);
    }
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

}  // namespace vk
