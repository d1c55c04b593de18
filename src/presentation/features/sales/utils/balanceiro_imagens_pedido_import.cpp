/*
 * Brings the photos of a weighing into the pending-photo queue of an order line. The import picks
 * the item's records, takes an address from each, downloads them one after another with retries,
 * and saves the panel and platform photos together in one call at the end. Read failures travel as
 * ReadResult values rather than exceptions, so one unreadable photo does not stop the others. The
 * last function words the notice for materials left without photos.
 */
#include "presentation/features/sales/utils/balanceiro_imagens_pedido_import.h"

#include "core/time/clock.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/named_few.h"

#include <QBuffer>
#include <QImageReader>

#include <array>

namespace vk {

namespace balanceiro_imagens_detail {

// Asks Qt whether the bytes look like a picture it can read, without decoding it. The buffer must
// be open for reading before the reader examines it.
bool imagem(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

}  // namespace balanceiro_imagens_detail

QList<JsonObject> resolverImagensBalanceiroItem(std::optional<qint64> itemId,
                                                const QList<JsonObject>& imagensItem,
                                                const QList<JsonObject>& imagensOperacao) {
    if (!imagensItem.isEmpty()) return imagensItem;
    QList<JsonObject> out;
    // Without a positive id no operation record can be tied to the item, so the list stays empty.
    if (!itemId || *itemId <= 0) return out;
    for (const JsonObject& registro : imagensOperacao)
        if (balanceiroToInt(registro.variant("balanceiro_item_id")) == *itemId) out.append(registro);
    return out;
}

QString enderecoImagemBalanceiro(const JsonObject& registro) {
    // Presence decides, not content: a content_url that is there but blank gives a blank address,
    // which the import skips.
    const QVariant content = registro.variant("content_url");
    if (content.isValid() && !content.isNull()) return registro.text("content_url").trimmed();
    return registro.text("gdrive_file_id").trimmed();
}

// The address is taken by value so that it lives in the coroutine across the waits; dataSource is
// a reference and must outlive the task.
QCoro::Task<ReadResult<std::optional<QByteArray>>> baixarImagemBalanceiroComRetentativas(
    SalesLocalDataSource& dataSource, QString endereco) {
    // One wait fewer than the attempts, as the first starts at once: attempt 1 uses index 0 (500
    // ms) and attempt 3 uses index 2 (1500 ms), 3 seconds of waiting in the worst case.
    static constexpr std::array<qint64, 3> kEsperasMs{500, 1000, 1500};
    // What the last attempt answered: none (the server has no such photo, or no bytes yet) or
    // its failure.
    ReadResult<std::optional<QByteArray>> ultima = std::optional<QByteArray>();
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        if (tentativa > 0)
            co_await Clock::instance().sleep(kEsperasMs[static_cast<std::size_t>(tentativa - 1)]);
        // A photo that could not be read is asked again; one the server does not have (none)
        // too, for it may be stored a moment after the weighing.
        try {
            ultima = co_await dataSource.fetchBalanceiroImagemBytes(endereco);
        } catch (...) {
            // An exception becomes an ordinary failure, so the loop goes on to the next attempt
            // instead of leaving the coroutine.
            ultima = ReadResult<std::optional<QByteArray>>::failed(
                readFailedMessage(QStringLiteral("a foto da pesagem")));
        }
        // The order matters: the value is looked at only after a success, and its bytes only when
        // there are some.
        if (!ultima || !ultima.value() || ultima.value()->isEmpty()) continue;
        // A 200 whose body no image reader knows (a proxy's page) is no photo: a failed attempt.
        if (balanceiro_imagens_detail::imagem(*ultima.value())) co_return ultima;
        ultima = ReadResult<std::optional<QByteArray>>::failed(
            readFailedMessage(QStringLiteral("a foto da pesagem")), 200);
    }
    // Only the last attempt counts: three failures followed by "no photo" end as none. Empty bytes
    // are turned into none here too, so a caller never receives an empty photo.
    if (ultima) co_return std::optional<QByteArray>();
    co_return ultima;
}

QCoro::Task<BalanceiroFotosDaLinha> importarImagensBalanceiroParaLinhaPedido(
    std::optional<qint64> itemId, SalesLocalDataSource& dataSource, QList<JsonObject> imagensItem,
    QList<JsonObject> imagensOperacao, QString lineId) {
    const QList<JsonObject> registros = resolverImagensBalanceiroItem(itemId, imagensItem, imagensOperacao);
    BalanceiroFotosDaLinha out;
    std::optional<QByteArray> painel;
    std::optional<QByteArray> plataforma;
    for (const JsonObject& registro : registros) {
        const QString tipo = registro.text("tipo").trimmed().toLower();
        const QString endereco = enderecoImagemBalanceiro(registro);
        if (endereco.isEmpty()) continue;
        // Only these two types are kept below, so a failed fetch of another type is not counted in
        // naoLidas.
        const bool usada = tipo == QLatin1String("material") || tipo == QLatin1String("balanca");
        ReadResult<std::optional<QByteArray>> bytes =
            co_await baixarImagemBalanceiroComRetentativas(dataSource, endereco);
        if (!bytes) {
            // Told by the import: the line stays, without this photo.
            if (usada) ++out.naoLidas;
            continue;
        }
        if (!bytes.value()) continue;
        // When several records share a type, the last one fetched successfully replaces the
        // earlier ones.
        if (tipo == QLatin1String("material"))
            painel = std::move(bytes).value();
        else if (tipo == QLatin1String("balanca"))
            plataforma = std::move(bytes).value();
    }
    // With nothing to store the queue is not touched, but naoLidas still reaches the caller.
    if (!painel && !plataforma) co_return out;
    // Either photo may be none here. armazenada is set only once the save has finished, so an
    // exception from it never reports a stored photo.
    co_await ItemPedidoImagensPendentes::salvar(lineId, painel, plataforma);
    out.armazenada = true;
    co_return out;
}

QString mensagemFotosBalanceiroNaoAnexadas(const QStringList& materiais) {
    // Past five materials, their count and the first five.
    const QString quais = named_few::namesEvery(materiais)
                              ? materiais.join(QStringLiteral(", "))
                              : QString::number(materiais.size()) + QStringLiteral(" materiais (") +
                                    named_few::joined(materiais) + QLatin1Char(')');
    return QStringLiteral("Não foi possível anexar as fotos da pesagem de ") + quais +
           QStringLiteral("; os itens foram importados sem elas.");
}

}  // namespace vk
