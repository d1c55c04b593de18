#include "presentation/features/sales/utils/balanceiro_imagens_pedido_import.h"

#include "core/time/clock.h"
#include "domain/entities/balanceiro_operacao.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <array>

namespace vk {

QList<JsonObject> resolverImagensBalanceiroItem(std::optional<qint64> itemId,
                                                const QList<JsonObject>& imagensItem,
                                                const QList<JsonObject>& imagensOperacao) {
    if (!imagensItem.isEmpty()) return imagensItem;
    QList<JsonObject> out;
    if (!itemId || *itemId <= 0) return out;
    for (const JsonObject& registro : imagensOperacao)
        if (balanceiroToInt(registro.variant("balanceiro_item_id")) == *itemId) out.append(registro);
    return out;
}

QString enderecoImagemBalanceiro(const JsonObject& registro) {
    const QVariant content = registro.variant("content_url");
    if (content.isValid() && !content.isNull()) return registro.text("content_url").trimmed();
    return registro.text("gdrive_file_id").trimmed();
}

QCoro::Task<std::optional<QByteArray>> baixarImagemBalanceiroComRetentativas(SalesLocalDataSource& dataSource,
                                                                             QString endereco) {
    static constexpr std::array<qint64, 3> kEsperasMs{500, 1000, 1500};
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        if (tentativa > 0)
            co_await Clock::instance().sleep(kEsperasMs[static_cast<std::size_t>(tentativa - 1)]);
        // A photo that could not be read is asked again; one the server does not have (none)
        // too, for it may be stored a moment after the weighing.
        std::optional<QByteArray> bytes;
        try {
            const ReadResult<std::optional<QByteArray>> read =
                co_await dataSource.fetchBalanceiroImagemBytes(endereco);
            if (read) bytes = read.value();
        } catch (...) {
            // read-default: asked again below; a photo the scale still does not give is not attached
            bytes.reset();
        }
        if (bytes && !bytes->isEmpty()) co_return bytes;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> importarImagensBalanceiroParaLinhaPedido(std::optional<qint64> itemId,
                                                           SalesLocalDataSource& dataSource,
                                                           QList<JsonObject> imagensItem,
                                                           QList<JsonObject> imagensOperacao,
                                                           QString lineId) {
    const QList<JsonObject> registros = resolverImagensBalanceiroItem(itemId, imagensItem, imagensOperacao);
    std::optional<QByteArray> painel;
    std::optional<QByteArray> plataforma;
    for (const JsonObject& registro : registros) {
        const QString tipo = registro.text("tipo").trimmed().toLower();
        const QString endereco = enderecoImagemBalanceiro(registro);
        if (endereco.isEmpty()) continue;
        std::optional<QByteArray> bytes =
            co_await baixarImagemBalanceiroComRetentativas(dataSource, endereco);
        if (!bytes) continue;
        if (tipo == QLatin1String("material"))
            painel = std::move(bytes);
        else if (tipo == QLatin1String("balanca"))
            plataforma = std::move(bytes);
    }
    if (!painel && !plataforma) co_return false;
    co_await ItemPedidoImagensPendentes::salvar(lineId, painel, plataforma);
    co_return true;
}

}  // namespace vk
