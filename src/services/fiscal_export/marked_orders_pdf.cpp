#include "services/fiscal_export/marked_orders_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "utils/coupon_pdf_painting.h"

#include <QMap>

namespace vk {

namespace marked_orders_pdf_detail {

using coupon_pdf_painting::PdfCanvas;

constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 24.0;

double numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        QString text = toQString(value.get<std::string>());
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double parsed = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0.0;
    }
    return 0.0;
}

const Json* firstPresent(const JsonObject& item, std::initializer_list<const char*> keys) {
    const Json& o = item.json();
    if (!o.is_object()) return nullptr;
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it != o.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// Lines of text flowing down the pages.
class Flow {
  public:
    explicit Flow(const QString& title) : m_canvas(kPageWidth, kPageHeight, title) { m_y = kMargin; }

    void line(const QString& text, double size, bool bold, double after = 2.0) {
        const QFont font = coupon_pdf_painting::sansFont(size, bold);
        const double width = kPageWidth - 2 * kMargin;
        const double height = coupon_pdf_painting::wrappedHeightOf(font, text, width);
        if (m_y + height > kPageHeight - kMargin) {
            m_canvas.newPage();
            m_y = kMargin;
        }
        auto& p = m_canvas.painter();
        p.setFont(font);
        p.setPen(QColor(0x21, 0x21, 0x21));
        p.drawText(QRectF(kMargin, m_y, width, height), Qt::TextWordWrap | Qt::AlignLeft, text);
        m_y += height + after;
    }
    void gap(double points) { m_y += points; }
    QByteArray finish() { return m_canvas.finish(); }

  private:
    PdfCanvas m_canvas;
    double m_y = 0;
};

void materialSummary(Flow& flow, const QList<MarkedOrderPdfEntry>& entries, const QString& type,
                     const QString& heading) {
    QMap<QString, QPair<double, double>> totals;  // material -> quantity, value
    bool any = false;
    for (const MarkedOrderPdfEntry& e : entries) {
        if (e.typeLabel != type) continue;
        any = true;
        for (const JsonObject& item : e.items) {
            QString name = resolveMarkedPdfMaterialName(item);
            if (name.isEmpty()) name = QStringLiteral("-");
            auto& t = totals[name];
            t.first += resolveMarkedPdfQuantity(item);
            t.second += resolveMarkedPdfLineTotal(item);
        }
    }
    if (!any) return;
    flow.gap(6);
    flow.line(heading, 11, true);
    if (totals.isEmpty()) flow.line(QStringLiteral("Sem itens"), 9, false);
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        flow.line(it.key() + QStringLiteral(" · ") + fmt::number(it.value().first, 3) +
                      QStringLiteral(" · ") + fmt::money(it.value().second),
                  9, false);
}

}  // namespace marked_orders_pdf_detail

double markedPdfNumber(const JsonObject& item, const char* key) {
    const Json* value = marked_orders_pdf_detail::firstPresent(item, {key});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

double resolveMarkedPdfUnitPrice(const JsonObject& item) {
    const Json* value = marked_orders_pdf_detail::firstPresent(
        item, {"unitPrice", "unit_price", "valor", "valor_unitario", "preco_unitario", "preco"});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

double resolveMarkedPdfQuantity(const JsonObject& item) {
    const Json* value = marked_orders_pdf_detail::firstPresent(item, {"quantity", "quantidade"});
    return value ? marked_orders_pdf_detail::numberOf(*value) : 0.0;
}

double resolveMarkedPdfLineTotal(const JsonObject& item) {
    if (const Json* value =
            marked_orders_pdf_detail::firstPresent(item, {"total", "line_total", "valor_total"})) {
        const double total = marked_orders_pdf_detail::numberOf(*value);
        if (total > 0) return total;
    }
    return resolveMarkedPdfQuantity(item) * resolveMarkedPdfUnitPrice(item);
}

QString resolveMarkedPdfMaterialName(const JsonObject& item) {
    const Json& o = item.json();
    if (!o.is_object()) return {};
    for (const char* key :
         {"material", "name", "descricao", "description", "nome_material", "material_nome"}) {
        const auto it = o.find(key);
        if (it == o.end() || it->is_null()) continue;
        const QString text = json::textForm(*it).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

QByteArray buildOrdersDetailedPdfDocument(const QList<MarkedOrderPdfEntry>& entries, const QString& title,
                                          const OrdersDetailedPdfOptions& options) {
    namespace d = marked_orders_pdf_detail;
    d::Flow flow(title);
    flow.line(title, 15, true, 6);
    if (options.periodLabel) flow.line(QStringLiteral("Período: ") + *options.periodLabel, 10, false);
    flow.line(QStringLiteral("Quantidade de pedidos: ") + QString::number(entries.size()), 10, false);
    for (const QString& line : options.summaryLines) flow.line(line, 10, false);

    bool compras = false;
    bool vendas = false;
    for (const MarkedOrderPdfEntry& e : entries) {
        compras = compras || e.typeLabel == u"Compra";
        vendas = vendas || e.typeLabel == u"Venda";
    }
    if (compras)
        d::materialSummary(flow, entries, QStringLiteral("Compra"),
                           QStringLiteral("RESUMO POR MATERIAL - COMPRAS"));
    if (vendas)
        d::materialSummary(flow, entries, QStringLiteral("Venda"),
                           QStringLiteral("RESUMO POR MATERIAL - VENDAS"));

    flow.gap(8);
    flow.line(QStringLiteral("DETALHAMENTO POR PEDIDO"), 11, true, 4);
    for (const MarkedOrderPdfEntry& e : entries) {
        flow.gap(4);
        QString head =
            e.typeLabel + QStringLiteral(" ") + e.orderNumber + QStringLiteral(" · ") + e.counterpartName;
        if (e.timestamp)
            head += QStringLiteral(" · ") + e.timestamp->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        flow.line(head, 10, true);
        flow.line(QStringLiteral("Total: ") + fmt::money(e.total), 9, false);
        if (e.items.isEmpty()) flow.line(QStringLiteral("Sem itens"), 9, false);
        for (const JsonObject& item : e.items) {
            QString name = resolveMarkedPdfMaterialName(item);
            if (name.isEmpty()) name = QStringLiteral("-");
            flow.line(name + QStringLiteral(" · ") + fmt::number(resolveMarkedPdfQuantity(item), 3) +
                          QStringLiteral(" × ") + fmt::money(resolveMarkedPdfUnitPrice(item)) +
                          QStringLiteral(" = ") + fmt::money(resolveMarkedPdfLineTotal(item)),
                      9, false);
        }
    }
    return flow.finish();
}

}  // namespace vk
