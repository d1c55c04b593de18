#pragma once

#include "domain/entities/inventory_item.h"
#include "platform/print_service.h"
#include "utils/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// One material of a physical count's conference sheet.
struct InventoryAuditPdfLinha {
    QString codigo;
    QString material;
    QString unidade;
    double estoqueSistema = 0.0;
    double estoqueReal = 0.0;
    double diferenca = 0.0;
    bool ajustado = false;

    bool operator==(const InventoryAuditPdfLinha&) const = default;
};

// The conference sheet of one physical count on A4: the count's header on every page, the
// summary, one row per material (system, counted, difference, adjusted) and "Pagina n de N".
class InventoryAuditPdfBuilder {
  public:
    InventoryAuditPdfBuilder(qint64 id, QString status, QString usuario, std::optional<QString> observacao,
                             std::optional<QDateTime> dataInicio, std::optional<QDateTime> dataFim,
                             QList<InventoryAuditPdfLinha> linhas);

    // The lines of a past count as the server details it ("itens"); the difference is the
    // server's, not recomputed.
    static QList<InventoryAuditPdfLinha> linhasFromSessionDetail(const JsonObject& detail);
    // The lines of the count still open: each counted value with its material.
    static QList<InventoryAuditPdfLinha> linhasFromContagem(
        const QList<QPair<double, InventoryItem>>& contagem);

    // Reads the company block (when the reports carry the company data) and draws.
    QCoro::Task<QByteArray> build();
    // The document with that company block, issued at that time. Throws when the writer fails.
    QByteArray render(const QList<PdfCompanyHeaderLine>& companyBlock, const QDateTime& issuedAt) const;

    // "2.50 KG"; a blank unit reads "UN".
    static QString quantidade(const QString& unidade, double value);
    // "0" for no difference; else the sign and the quantity ("-2.50 kg", "+0.00 kg").
    static QString diferencaTexto(const QString& unidade, double value);
    int comDiferenca() const;
    int ajustados() const;

  private:
    qint64 m_id = 0;
    QString m_status;
    QString m_usuario;
    std::optional<QString> m_observacao;
    std::optional<QDateTime> m_dataInicio;
    std::optional<QDateTime> m_dataFim;
    QList<InventoryAuditPdfLinha> m_linhas;
};

// The preview's layout callback: whatever page format it offers, a new builder of these values.
PdfLayoutCallback inventoryAuditPdfLayout(qint64 id, QString status, QString usuario,
                                          std::optional<QString> observacao,
                                          std::optional<QDateTime> dataInicio,
                                          std::optional<QDateTime> dataFim,
                                          QList<InventoryAuditPdfLinha> linhas);

}  // namespace vk
