/*
 * Decides whether a category name, and through it a supply item, means packaging and logistics.
 * Names are first brought to one plain spelling and tested on that. The id search runs the name
 * test over a category list, while the item test compares ids first and falls back on the name. No
 * state is shared.
 */
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"

#include "core/json/json.h"

namespace vk {

namespace embalagens_logistica_detail {

// Trimmed, lower-cased, the Portuguese accents of a, e, i, o, u and the cedilla taken off (other
// marks, such as è or ü, stay), and every run of blanks made one blank.
QString norm(const QString& nome) {
    // Composing comes first so that an é stored as e plus a combining accent becomes the single
    // character the switch knows; otherwise its accent would stay in the result.
    const QString lower = nome.normalized(QString::NormalizationForm_C).trimmed().toLower();
    QString out;
    out.reserve(lower.size());
    bool blank = false;
    for (const QChar c : lower) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows it, so a run gives one and none
        // can end the text.
        if (blank && !out.isEmpty()) out.append(QLatin1Char(' '));
        blank = false;
        switch (c.unicode()) {
            case 0x00E1:  // á
            case 0x00E0:  // à
            case 0x00E3:  // ã
            case 0x00E2:  // â
                out.append(QLatin1Char('a'));
                break;
            case 0x00E9:  // é
            case 0x00EA:  // ê
                out.append(QLatin1Char('e'));
                break;
            case 0x00ED:  // í
                out.append(QLatin1Char('i'));
                break;
            case 0x00F3:  // ó
            case 0x00F4:  // ô
            case 0x00F5:  // õ
                out.append(QLatin1Char('o'));
                break;
            case 0x00FA:  // ú
                out.append(QLatin1Char('u'));
                break;
            case 0x00E7:  // ç
                out.append(QLatin1Char('c'));
                break;
            default:
                out.append(c);
        }
    }
    return out;
}

}  // namespace embalagens_logistica_detail

bool isCategoriaEmbalagensLogistica(const QString& nome) {
    namespace d = embalagens_logistica_detail;
    const QString n = d::norm(nome);
    if (n.isEmpty()) return false;
    if (n == d::norm(QStringLiteral("Embalagens e Logística"))) return true;
    // Both stems may stand anywhere, in either order: "Logística de Embalagem" passes. With only
    // one of them, "Embalagens plásticas" fails here and in the whole-name test below.
    if (n.contains(QLatin1String("embalag")) && n.contains(QLatin1String("logistic"))) return true;
    return n == QLatin1String("embalagens") || n == QLatin1String("embalagem");
}

std::optional<qint64> embalagemInteiro(const JsonObject& object, const char* key) {
    const Json& root = object.json();
    if (!root.is_object()) return std::nullopt;
    const auto it = root.find(key);
    if (it == root.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_unsigned()) return static_cast<qint64>(it->get<quint64>());
    // Other kinds are parsed from their JSON text: the string " 12 " gives 12, while 7.0 or true
    // is no decimal integer and gives none.
    const QString text = it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<qint64> idCategoriaEmbalagensLogistica(const QList<JsonObject>& categorias) {
    for (const JsonObject& categoria : categorias) {
        if (!isCategoriaEmbalagensLogistica(categoria.text("nome"))) continue;
        if (const auto id = embalagemInteiro(categoria, "id")) return id;
        // The first match decides alone: when its id cannot be read, later categories are not
        // tried.
        return std::nullopt;
    }
    return std::nullopt;
}

bool itemPertenceEmbalagensLogistica(const JsonObject& item, std::optional<qint64> categoriaId,
                                     const QHash<qint64, QString>& nomesPorId) {
    const std::optional<qint64> propria = embalagemInteiro(item, "categoria_id");
    if (propria && categoriaId && *propria == *categoriaId) return true;
    QString nome;
    if (propria)
        nome = nomesPorId.value(*propria);
    else
        nome = item.text("categoria_nome");
    // An id missing from nomesPorId leaves the name empty, which is no match; the item's own
    // "categoria_nome" is not consulted then.
    return isCategoriaEmbalagensLogistica(nome);
}

}  // namespace vk
