#include "utils/item_pedido_imagens.h"

#include <QMetaType>
#include <QVariantList>

#include <algorithm>

namespace vk {

namespace item_pedido_imagens_detail {

int kindPriority(const QVariantMap& image) {
    const QString kind = image.value(QStringLiteral("tipo")).toString().trimmed().toLower();
    if (kind == QLatin1String("painel_balanca")) return 0;
    if (kind == QLatin1String("plataforma_pesagem")) return 1;
    return 2;
}

qint64 numericId(const QVariantMap& image) {
    bool ok = false;
    const qint64 id = image.value(QStringLiteral("id")).toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QString firstText(const QVariantMap& map, const char* a, const char* b) {
    const QVariant first = map.value(QString::fromLatin1(a));
    if (first.isValid() && !first.isNull()) return first.toString();
    return map.value(QString::fromLatin1(b)).toString();
}

}  // namespace item_pedido_imagens_detail

bool itemPedidoTemImagens(const QVariantMap& item) {
    const QVariant flag = item.value(QStringLiteral("temImagens"));
    if (flag.typeId() == QMetaType::Bool && flag.toBool()) return true;
    const QVariant images = item.value(QStringLiteral("imagens"));
    return images.typeId() == QMetaType::QVariantList && !images.toList().isEmpty();
}

QList<QVariantMap> ordenarImagensItemPedido(const QList<QVariantMap>& images) {
    if (images.size() <= 1) return images;
    QList<QVariantMap> sorted = images;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int pa = item_pedido_imagens_detail::kindPriority(a);
        const int pb = item_pedido_imagens_detail::kindPriority(b);
        if (pa != pb) return pa < pb;
        return item_pedido_imagens_detail::numericId(a) < item_pedido_imagens_detail::numericId(b);
    });
    return sorted;
}

QList<QVariantMap> imagensDoItemPedido(const QVariantMap& item) {
    const QVariant images = item.value(QStringLiteral("imagens"));
    if (images.typeId() != QMetaType::QVariantList) return {};
    QList<QVariantMap> records;
    for (const QVariant& element : images.toList())
        if (element.typeId() == QMetaType::QVariantMap) records.append(element.toMap());
    return ordenarImagensItemPedido(records);
}

QString rotuloTipoImagemItemPedido(const std::optional<QString>& tipo) {
    const QString trimmed = tipo.value_or(QString()).trimmed();
    const QString kind = trimmed.toLower();
    if (kind == QLatin1String("painel_balanca")) return QStringLiteral("Painel da balanca");
    if (kind == QLatin1String("plataforma_pesagem")) return QStringLiteral("Plataforma de pesagem");
    if (!trimmed.isEmpty()) return trimmed;
    return QStringLiteral("Foto");
}

ItemPedidoImagemSlide ItemPedidoImagemSlide::remota(const QVariantMap& image) {
    ItemPedidoImagemSlide slide;
    const QVariant tipo = image.value(QStringLiteral("tipo"));
    slide.rotulo = rotuloTipoImagemItemPedido(
        tipo.isValid() && !tipo.isNull() ? std::optional<QString>(tipo.toString()) : std::nullopt);
    slide.contentUrl = item_pedido_imagens_detail::firstText(image, "content_url", "contentUrl");
    slide.caminhoArquivo = item_pedido_imagens_detail::firstText(image, "caminho_arquivo", "caminhoArquivo");
    return slide;
}

ItemPedidoImagemSlide ItemPedidoImagemSlide::remota(const QVariantMap& image, const QString& material) {
    ItemPedidoImagemSlide slide = remota(image);
    if (!material.isEmpty()) slide.rotulo += QStringLiteral(" \u2022 ") + material;
    return slide;
}

ItemPedidoImagemSlide ItemPedidoImagemSlide::offline(QString caminhoLocal, QString rotulo) {
    ItemPedidoImagemSlide slide;
    slide.rotulo = std::move(rotulo);
    slide.caminhoLocal = std::move(caminhoLocal);
    return slide;
}

QString ItemPedidoImagemSlide::reference() const {
    const QString content = contentUrl.trimmed();
    if (!content.isEmpty()) return content;
    return caminhoArquivo.trimmed();
}

}  // namespace vk
