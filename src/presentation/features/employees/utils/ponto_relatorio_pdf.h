#pragma once

#include "platform/print_service.h"
#include "services/ponto/ponto_relatorio_service.h"
#include "utils/company_preferences.h"
#include "utils/pdf_block_pager.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The A4 attendance report: one section per employee, each from a new page, with the company
// and the period on top of every page and the page numbers counted over the whole document.
class PontoRelatorioPdfBuilder {
  public:
    PontoRelatorioPdfBuilder(QString periodoRotulo, QList<PontoRelatorioColaboradorSecao> secoes,
                             CompanyProfile empresa);

    // Reads the clock and the company-data switch once, then draws.
    QCoro::Task<QByteArray> build() const;
    // The document with the company block or without, issued at `emitidoEm`. Throws when the
    // PDF writer fails.
    QByteArray render(bool mostrarEmpresa, const QDateTime& emitidoEm) const;

    // The trade name, else the corporate name, else the product's name.
    static QString nomeEmpresa(const CompanyProfile& empresa);
    // "Tel. ", "Cel. " and the e-mail, the filled ones joined by " · ".
    static QString contatoEmpresa(const CompanyProfile& empresa);
    // Street (with its number), district, city - state, "CEP ", the filled ones joined by " · ".
    static QString enderecoEmpresa(const CompanyProfile& empresa);
    // The page header: the company on the left (when shown), the title block on the right with
    // "Colaborador i de n" only when there are several sections; then the divider.
    static QList<pdf_block_pager::PdfBlock> cabecalhoEmpresa(const CompanyProfile& empresa,
                                                             bool mostrarEmpresa,
                                                             const QString& periodoRotulo,
                                                             const QDateTime& emitidoEm, int secao,
                                                             int totalSecoes);
    // One section's body, its first block opening a new page.
    static QList<pdf_block_pager::PdfBlock> conteudoColaborador(const PontoRelatorioColaboradorSecao& secao);
    // The employee's box.
    static pdf_block_pager::PdfBlock blocoColaborador(const PontoRelatorioColaboradorSecao& secao);
    // Green for "+...", red for "-...", black otherwise.
    static QColor corSaldo(const QString& saldo);

  private:
    QString m_periodoRotulo;
    QList<PontoRelatorioColaboradorSecao> m_secoes;
    CompanyProfile m_empresa;
};

// What the preview is given: the report's own A4 bytes, whatever format it asks for.
PdfLayoutCallback pontoRelatorioPdfLayout(QList<PontoRelatorioColaboradorSecao> secoes,
                                          CompanyProfile empresa, QString periodoRotulo);

}  // namespace vk
