#pragma once

#include "core/json/json_object.h"
#include "utils/company_preferences.h"
#include "utils/pdf_block_pager.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One piece of protective equipment handed over.
struct EpiEntregaItemLinha {
    QString item;
    // As the server sent it (2, 2.0, "2,5"); "-" when it sent none.
    QString quantidade;
    std::optional<QDateTime> data;

    bool operator==(const EpiEntregaItemLinha&) const = default;
};

// Everything one employee received, newest first as the history lists it.
struct EpiEntregaColaboradorSecao {
    QString nome;
    QString cracha;  // "" when no delivery named a badge
    QList<EpiEntregaItemLinha> itens;

    bool operator==(const EpiEntregaColaboradorSecao&) const = default;
};

// The deliveries to employees among the withdrawals shown ("EPI_FUNCIONARIO" only), one
// section per employee ("Não identificado" without name and login), the first badge met kept,
// the sections in plain code-unit order of the name.
QList<EpiEntregaColaboradorSecao> coletarEntregasEpi(const QList<JsonObject>& retiradas);

// The A4 delivery report to be signed: on page 1 the company (when the reports carry it) and
// the title block, one box per employee with the table "EPI", "Qtd", "Data" and the signing
// line, "Página N de M" on every page. A box taller than a page goes on over the next one,
// with the employee's name and the table's header repeated.
class EpiEntregasReportPdfBuilder {
  public:
    EpiEntregasReportPdfBuilder(QString periodo, QList<EpiEntregaColaboradorSecao> secoes,
                                CompanyProfile empresa);

    // Reads the company switch and the clock, then draws.
    QCoro::Task<QByteArray> build() const;
    // The document with the company column or without, issued at `emitidoEm`. Throws when the
    // PDF writer fails.
    QByteArray render(bool mostrarEmpresa, const QDateTime& emitidoEm) const;

    // One employee's box as pieces the pager may spread over pages.
    static QList<pdf_block_pager::PdfBlock> blocoColaborador(const EpiEntregaColaboradorSecao& secao);
    // "relatorio_entrega_epi_" + the label with every run of other than [A-Za-z0-9_-] as one "_".
    static QString nomeArquivoSugerido(const QString& periodo);

  private:
    QString m_periodo;
    QList<EpiEntregaColaboradorSecao> m_secoes;
    CompanyProfile m_empresa;
};

// Builds the report and awaits the print dialog; errors go to the caller.
QCoro::Task<void> imprimirRelatorioEntregasEpi(QList<EpiEntregaColaboradorSecao> secoes,
                                               CompanyProfile empresa, QString periodo);

}  // namespace vk
