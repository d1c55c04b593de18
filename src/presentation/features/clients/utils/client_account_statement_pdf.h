#pragma once

#include "domain/entities/client_account.h"
#include "domain/usecases/client_credit_cycles.h"
#include "utils/pdf_report_company_header.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The client's account statement ("extrato") as a PDF.
//
// What the client's credit amounted to, over all the client's movements whatever the filter.
struct ResumoFinanceiroExtrato {
    double adiantamentosConcedidos = 0.0;
    double permutasRealizadas = 0.0;
    double totalJaPago = 0.0;
    double saldoDevedor = 0.0;
    int quantidadeAdiantamentos = 0;
    int quantidadePermutas = 0;

    bool operator==(const ResumoFinanceiroExtrato&) const = default;
};

// What the statement PDF prints.
struct ClientAccountStatementPdfInput {
    QList<ClientCreditCycleView> cycles;  // as the screen shows them
    QString clientName;
    QString filterDescription;
    QDateTime issuedAt;  // also the present moment of the cycles' durations
    QList<ClientAccountEntry> movements;
    QList<ClientAccountEntry> allMovements;
    double balance = 0.0;
};

class ClientAccountStatementPdf {
  public:
    ClientAccountStatementPdf() = delete;

    static ResumoFinanceiroExtrato calcularResumoFinanceiro(const QList<ClientAccountEntry>& all,
                                                            double balance);
    static QString tipoMovimentoPdfLabel(const QString& tipo);
    // The observation cell: the shown observation, the order's abatement on its first payment.
    static QString observacaoPdf(const ClientAccountEntry& entry, const QList<ClientAccountEntry>& all);
    // A4 portrait, header and "Pagina N de M" footer on every page. Throws when writing fails.
    static QByteArray render(const ClientAccountStatementPdfInput& input,
                             const QList<PdfCompanyHeaderLine>& company);
};

// With the company block when the reports carry it.
QCoro::Task<QByteArray> buildClientAccountStatementPdf(ClientAccountStatementPdfInput input);

// The preview's layout callback over the captured values.
std::function<QCoro::Task<QByteArray>()> clientAccountStatementPdfLayout(
    ClientAccountStatementPdfInput input);

}  // namespace vk
