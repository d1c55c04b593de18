#pragma once

#include "platform/print_service.h"
#include "utils/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vk {

// The fiscal report's PDF: purchase orders ("pedidos") grouped by payee ("fornecedor"), their
// materials and each day's totals.
//
// One material of a purchase order, or of all the orders of one payee.
struct FinanceFiscalItemLinha {
    QString material;  // never empty: "Material" stands in for a missing name
    double quantidade = 0.0;
    double valorUnitario = 0.0;
    double total = 0.0;

    bool operator==(const FinanceFiscalItemLinha&) const = default;
};

// One purchase order, or every order of one payee once merged.
struct FinanceFiscalPedidoLinha {
    int pagamentoId = 0;  // the payee's register id; 0 when the order names none
    QStringList pedidos;
    // "dd/MM/yyyy HH:mm" per order, "-" for an order without a readable time.
    QStringList horas;
    QString fornecedor;
    double total = 0.0;
    QString nomePix;
    QString cpfCnpj;
    QString contato;
    QString formaPagamento;
    QString chavePix;
    QList<FinanceFiscalItemLinha> itens;

    // "-", "#12", or "#100, #99".
    QString rotuloPedidos() const;
    // The distinct non-empty times joined by " · "; "-" when there is none.
    QString rotuloHoras() const;

    bool operator==(const FinanceFiscalPedidoLinha&) const = default;
};

// One payee of the day's fiscal report.
struct FinanceFiscalFornecedorGrupo {
    QString nome;
    QString cpfCnpj;
    QList<FinanceFiscalPedidoLinha> linhas;

    double total() const;
    int quantidadePedidos() const;

    bool operator==(const FinanceFiscalFornecedorGrupo&) const = default;
};

// The day's totals, computed once per document.
struct TotaisDiaRelatorioFiscal {
    double totalGeral = 0.0;
    double quantidadeTotal = 0.0;
    // One entry per material over the whole day (names compared trimmed and lower-cased, the
    // first spelling kept), sorted by name.
    QList<FinanceFiscalItemLinha> materiais;
};

// The day's purchases by payee as an A4 report: the title block with the company on page 1, a
// summary of the payees, a section per payee with its orders and items, and on every page a
// footer with the day's totals (on the last one also the weight per material).
class FinanceFiscalReportPdfBuilder {
  public:
    FinanceFiscalReportPdfBuilder(QDateTime dataRelatorio, QList<FinanceFiscalFornecedorGrupo> grupos,
                                  QDateTime geradoEm);

    // Reads the company block (when the company shows its data on reports) and draws.
    QCoro::Task<QByteArray> build();
    // The document with the company block given. Throws when the PDF writer fails.
    QByteArray render(const QList<PdfCompanyHeaderLine>& blocoEmpresa) const;

    static TotaisDiaRelatorioFiscal calcularTotaisDia(const QList<FinanceFiscalFornecedorGrupo>& grupos);

  private:
    QDateTime m_dataRelatorio;
    QList<FinanceFiscalFornecedorGrupo> m_grupos;
    QDateTime m_geradoEm;
};

// The preview's layout callback: whatever page format it offers, a new builder of these values.
PdfLayoutCallback financeFiscalReportPdfLayout(QDateTime dataRelatorio,
                                               QList<FinanceFiscalFornecedorGrupo> grupos,
                                               QDateTime geradoEm);

}  // namespace vk
