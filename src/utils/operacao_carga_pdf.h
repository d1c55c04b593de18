#pragma once

#include "platform/print_service.h"
#include "utils/carga_cupom_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct OperacaoCargaPdfLinha {
    QString material;
    std::optional<double> pesoKg;
    bool pesado = false;
    std::optional<QString> embalagemNome;
    std::optional<double> embalagemQtd;
    QList<QByteArray> fotos;

    bool operator==(const OperacaoCargaPdfLinha&) const = default;
};

// The full-page document of a load arrival or exit.
struct OperacaoCargaPdfDados {
    QString codigoOperacao;
    QString sentido;  // after "Comprovante de " and in the "Sentido" row
    QString status;
    QString data;  // already formatted
    QString placa;
    QString responsavelMarcacao;
    std::optional<QString> clienteNome;
    std::optional<QString> motoristaNome;
    QList<OperacaoCargaPdfLinha> linhas;
    bool assinaturaMotorista = false;

    bool operator==(const OperacaoCargaPdfDados&) const = default;
};

// From a load ticket: status "ATIVA", no photos; a given client or driver name (even blank)
// wins over the ticket's.
OperacaoCargaPdfDados operacaoCargaPdfFromCupom(const CargaCupomDados& cupom,
                                                std::optional<QString> clienteNome, bool assinaturaMotorista,
                                                std::optional<QString> motoristaNome);
// "BAG × 2.0", "BAG", or "—" without a packaging name.
QString operacaoCargaTextoEmbalagem(const OperacaoCargaPdfLinha& linha);
// A4 pages with the company header; the page format given to the layout is not used.
QCoro::Task<QByteArray> buildOperacaoCargaPdf(OperacaoCargaPdfDados dados);
PdfLayoutCallback operacaoCargaPdfLayout(OperacaoCargaPdfDados dados);

}  // namespace vk
