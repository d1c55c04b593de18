#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// The weighing photos of one order line as the server lists them: records with "tipo"
// ("painel_balanca", "plataforma_pesagem" or another kind), "id", the content address
// ("content_url"/"contentUrl") and the stored path ("caminho_arquivo"/"caminhoArquivo").

// True when the line's "temImagens" is the boolean true or its "imagens" is a non-empty list.
bool itemPedidoTemImagens(const QVariantMap& item);

// The map elements of the line's "imagens", panel first, then platform, then the rest, each
// kind by numeric id; empty when "imagens" is no list.
QList<QVariantMap> imagensDoItemPedido(const QVariantMap& item);

// The same order over records fetched on their own.
QList<QVariantMap> ordenarImagensItemPedido(const QList<QVariantMap>& images);

// "Painel da balanca", "Plataforma de pesagem", another kind trimmed, or "Foto".
QString rotuloTipoImagemItemPedido(const std::optional<QString>& tipo);

// One photo of the gallery: its caption and where it is kept, on the server or, for a photo
// not yet uploaded, on this machine.
struct ItemPedidoImagemSlide {
    QString rotulo;
    QString contentUrl;
    QString caminhoArquivo;
    std::optional<QString> caminhoLocal;

    static ItemPedidoImagemSlide remota(const QVariantMap& image);
    // With a caption given (the material after " • "), the kind's caption is followed by it.
    static ItemPedidoImagemSlide remota(const QVariantMap& image, const QString& material);
    static ItemPedidoImagemSlide offline(QString caminhoLocal, QString rotulo);
    // The address to read the photo from: the content address, else the stored path.
    QString reference() const;

    bool operator==(const ItemPedidoImagemSlide&) const = default;
};

}  // namespace vk
