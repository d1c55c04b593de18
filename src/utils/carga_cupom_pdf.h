#pragma once

#include "core/json/json_object.h"
#include "platform/print_service.h"
#include "utils/balanceiro_item_print.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The load ticket of a load arrival or exit: what the weigher printer prints and what the
// thermal-width PDF shows when it cannot.
struct CargaCupomDados {
    QString titulo;  // "Entrada de carga" or "Saída de carga"
    QString codigoOperacao;
    QDateTime dataHora;
    QString placa;
    QString responsavelMarcacao;
    QString clienteNome;
    QString motoristaNome;
    double totalEmbalagens = 0.0;
    double pesoTotalKg = 0.0;
    QList<BalanceiroCargaCupomLinha> linhas;

    // "Entrada de carga", "Saída de carga", the trimmed title, or "Carga".
    QString tituloDocumento() const;

    bool operator==(const CargaCupomDados&) const = default;
};

// The ticket of a load entry of the weigher station (or of one load line): the title from the
// direction, the time of the operation (now when it does not read), the people and the lines of
// "_carga_linhas" (else the record itself). A cancelled or discarded line is printed with its
// mark and counts in neither total.
CargaCupomDados cargaCupomDadosFromOperacao(const JsonObject& operacao);

// The ticket on the weigher printer: true once handed over; false without a weigher printer
// or when printing failed (the caller then shows the PDF). Never throws.
QCoro::Task<bool> imprimirCupomCargaComFallback(CargaCupomDados dados);

// The thermal-width PDF (80 mm when the format has no width), one page.
QCoro::Task<QByteArray> buildCargaCupomPdf(CargaCupomDados dados, PdfPageFormat format);
PdfLayoutCallback cargaCupomPdfLayout(CargaCupomDados dados);

}  // namespace vk
