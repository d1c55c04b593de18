#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// One order as the details page holds it: the server's header and item lines as they came
// (string-keyed maps, several spellings of each value), and for sales the financial status.
// Replaced whole when a load ends (a load that fails keeps what was shown and says why); the
// three flags change on their own.
struct OrdersDetailsState {
    bool loading = false;
    // "Enviar imagens do pedido no WhatsApp": lives only as long as the page, never stored.
    bool enviarImagens = false;
    // Totals and profit shown; the stored preference replaces it once read.
    bool exibirTotaisLucro = true;
    std::optional<QVariantMap> header;
    QList<QVariantMap> items;
    std::optional<QVariantMap> financialStatus;
    // The last load could not read the order: the page shows this sentence instead of an empty
    // order (what an earlier load showed stays under it).
    std::optional<QString> loadError;

    bool operator==(const OrdersDetailsState&) const = default;
};

// How a purchase is paid out, read from the header's bank and PIX values.
enum class OrderPayoutForm { none, pix, bank };

// What the page shows of the current state, worked out once per repaint. Money texts are
// already masked ("••••••") where the restricted view or the hidden totals ask for it.
struct OrdersDetailsView {
    struct Item {
        QString material;
        bool hasImages = false;
        QList<QVariantMap> images;  // imagensDoItemPedido, already ordered
        std::optional<qint64> itemId;
        QString quantityLine;  // "12 KG  X  R$ 2,00" (price masked in the restricted view)
        QString totalLine;     // "Total: R$ 24,00"
    };

    QString title;      // "Pedido " + the number the page was opened with
    QString typeLabel;  // "compra", "venda", "sociedade", the type as it came, or "Pedido"
    bool purchase = false;
    bool sale = false;
    bool restricted = false;
    bool totalsShown = false;
    bool actionsEnabled = false;  // a header or at least one item
    QString orderNumber;          // the header's, else the page's
    QString orderLine;            // "Pedido: 123"
    bool eyeShown = false;
    QString eyeTooltip;
    QString profitText;  // "Lucro: R$ 5,00", "Lucro previsto: -R$ 1,00" or empty
    bool profitNegative = false;
    QString counterpartyLine;  // "Cliente: Maria"
    QString totalLine;         // "Total: R$ 50,00", "Total: ••••••" or empty (hidden)
    double total = 0.0;        // the order total behind totalLine, unmasked
    QString itemsLine;         // "Itens: 2 | Peso total: 12.50 kg"
    QString dateLine;
    QString payoutLine;
    OrderPayoutForm payoutForm = OrderPayoutForm::none;
    bool showFinancial = false;
    QString financialStatusLine;
    QString valorRecebidoLine;
    QString valorPendenteLine;
    QString lastPaymentLine;
    QString caixaCode;           // what "Abrir no Caixa" hands to the cash desk; may be empty
    QString authenticationCode;  // empty: no QR block
    QString qrPayload;
    QList<Item> items;
    QString closingTotalLine;  // "TOTAL: R$ 50,00" or "TOTAL: ••••••"
};

}  // namespace vk
