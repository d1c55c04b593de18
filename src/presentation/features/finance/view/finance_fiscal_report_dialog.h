#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;
class QScrollArea;

namespace vk {

// "Relatório Fiscal — Compras de Hoje": the day's purchases by payee, one card each, with the
// day total, "Salvar PDF" (the report in the PDF preview, above this dialog) and "Fechar". A
// click outside does not close it. Without the right to export, "Salvar PDF" stays disabled and
// says why.
class FinanceFiscalReportDialog : public QDialog {
    Q_OBJECT
  public:
    FinanceFiscalReportDialog(QDateTime dataRelatorio, QList<FinanceFiscalFornecedorGrupo> grupos,
                              bool podeExportar, QWidget* parent = nullptr);

    static QString refusalText();
    // The card of one payee.
    static QWidget* buildFornecedorRelatorioFiscalCard(const FinanceFiscalFornecedorGrupo& grupo,
                                                       QWidget* context);

    QLabel* subtitle() const { return m_subtitle; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    QToolButton* closeIcon() const { return m_closeIcon; }
    QScrollArea* cards() const { return m_scroll; }
    const QList<FinanceFiscalFornecedorGrupo>& grupos() const { return m_grupos; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    QDateTime m_dataRelatorio;
    QList<FinanceFiscalFornecedorGrupo> m_grupos;
    double m_total = 0.0;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_refusal = nullptr;
    QToolButton* m_closeIcon = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    bool m_restyling = false;
};

// Shows the dialog over the context and completes when it closes.
OwnedTask<void> mostrarDialogoRelatorioFiscal(QWidget* context, QDateTime dataRelatorio,
                                              QList<FinanceFiscalFornecedorGrupo> grupos, bool podeExportar);

// The report in the PDF preview above the dialog; completes when the preview is closed. A
// failure to open it is logged and told in a snack bar on the dialog.
OwnedTask<void> exportarRelatorioFiscalPdf(QWidget* dialog, QDateTime dataRelatorio,
                                           QList<FinanceFiscalFornecedorGrupo> grupos);

}  // namespace vk
