#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "utils/item_pedido_imagens.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

class SalesItemImagesOps;

// One photo of the gallery as far as it has loaded: still loading, its bytes, or why it failed.
struct SlideCarregado {
    bool loading = true;
    std::optional<QByteArray> bytes;
    std::optional<QString> error;
    bool operator==(const SlideCarregado&) const = default;
};

struct GaleriaItemPedidoState {
    QList<SlideCarregado> carregados;
    int indice = 0;
    bool operator==(const GaleriaItemPedidoState&) const = default;
};

// The order-line photo gallery: loads its photos one after another (the first is ready first),
// moves between them, and saves or shares the one shown. Messages go through showMessage.
// Once the gallery is gone nothing more is loaded or reported.
class GaleriaItemPedidoController : public StateController<GaleriaItemPedidoState> {
    Q_OBJECT
  public:
    static inline const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo nao encontrado.");
    static inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar imagem.");
    static inline const QString kUrlAusente = QStringLiteral("URL da imagem ausente.");

    // dataSource: none for photos waiting on this machine's disk.
    GaleriaItemPedidoController(SalesItemImagesOps* dataSource, QList<ItemPedidoImagemSlide> slides,
                                QString titulo, QObject* parent = nullptr);

    void setShowMessage(std::function<void(const QString&)> show) { m_showMessage = std::move(show); }
    // What the system's dialogs are shown over.
    void setContext(QObject* context) { m_context = context; }

    const QList<ItemPedidoImagemSlide>& slides() const { return m_slides; }
    const QString& titulo() const { return m_titulo; }
    const SlideCarregado& atual() const { return state().carregados.at(state().indice); }
    bool imagemAtualPronta() const;

    // Every slide in order, each load awaited before the next.
    OwnedTask<void> carregarTodos();
    bool proxima();
    bool anterior();
    void irPara(int indice);

    // "Salvar": the save dialog with the suggested name; the bytes written to the path chosen.
    OwnedTask<void> salvar();
    // "Compartilhar": the photo as a JPEG file with the caption and the gallery's title.
    OwnedTask<void> compartilhar();

    // "Fotos - " + the trimmed title, or "Fotos da pesagem".
    static QString tituloGaleria(const QString& titulo);
    // "pesagem_<n>_<label folded to a-z0-9 and _>.jpg" ("foto" when nothing is left).
    static QString nomeArquivoSugerido(const QString& rotulo, int indice);
    // "Material: <title>\n<label>", or the label alone without a title.
    static QString legendaCompartilhamento(const QString& titulo, const QString& rotulo);

  private:
    OwnedTask<SlideCarregado> carregarSlide(ItemPedidoImagemSlide slide);
    std::optional<QString> motivoIndisponivel(bool salvar) const;
    void mensagem(const QString& text);

    SalesItemImagesOps* m_dataSource;
    QList<ItemPedidoImagemSlide> m_slides;
    QString m_titulo;
    QObject* m_context = nullptr;
    std::function<void(const QString&)> m_showMessage;
};

}  // namespace vk
