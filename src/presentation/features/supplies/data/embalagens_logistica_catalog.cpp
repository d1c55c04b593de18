#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"

#include "core/json/json.h"

namespace vk {

namespace embalagens_logistica_detail {

QString normalizado(const QString& nome) {
    const QString decomposed = nome.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool blank = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty()) out.append(QLatin1Char(' '));
        blank = false;
        out.append(c);
    }
    return out;
}

}  // namespace embalagens_logistica_detail

bool isCategoriaEmbalagensLogistica(const QString& nome) {
    namespace d = embalagens_logistica_detail;
    const QString n = d::normalizado(nome);
    if (n.isEmpty()) return false;
    if (n == d::normalizado(QStringLiteral("Embalagens e Logística"))) return true;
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
    return isCategoriaEmbalagensLogistica(nome);
}

}  // namespace vk
