#pragma once

#include "services/termo_digital/termo_digital_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The signed term's PDF with its two SHA-256 digests (lowercase hex): of the file itself and of
// the canonical evidence text printed on every page.
struct TermoDigitalPdfResult {
    QByteArray pdfBytes;
    QString sha256Pdf;
    QString sha256Evidencia;
};

// One evidence photo of the term: its caption, its decoded bytes and their SHA-256.
struct FotoEvidencia {
    QString legenda;
    QByteArray bytes;
    QString sha256;
};

// The proof of a signed term: the A4 term pages (people, materials, legal text, signature,
// selfie, evidence metadata, the validation QR when an address was reserved), then landscape
// sheets of six evidence photos. Drawn off the interface thread; a failure of the PDF writer
// reaches the caller.
QCoro::Task<TermoDigitalPdfResult> gerarTermoDigitalPdf(TermoDigitalSession session,
                                                        std::optional<QString> codigoValidacao,
                                                        std::optional<QString> urlValidacao);

namespace termo_digital_pdf {

// The same, at once; `agora` stands in for an acceptance time the session lacks.
TermoDigitalPdfResult gerar(const TermoDigitalSession& session, const std::optional<QString>& codigoValidacao,
                            const std::optional<QString>& urlValidacao, const QDateTime& agora);

// The load photos, then each line's photos, in document order; undecodable ones left out.
QList<FotoEvidencia> coletarFotosEvidencia(const TermoDigitalPayload& payload);
// The bytes of a data URL (what follows the first "base64,", else the whole trimmed text).
std::optional<QByteArray> bytesDeDataUrl(const QString& text);
// Typographic characters the PDF's plain font may lack, spelled plainly.
QString textoPdfSeguro(const QString& text);
// The canonical evidence JSON, compact UTF-8, whose SHA-256 is the evidence hash.
QByteArray evidenciaCanonica(const TermoDigitalSession& session, const QList<FotoEvidencia>& fotos,
                             const QDateTime& agora);
// The photos cut into sheets of six (the last may be shorter).
QList<QList<FotoEvidencia>> folhasDeFotos(const QList<FotoEvidencia>& fotos);

// "10" for whole quantities, else two decimals with a point ("10.50").
QString quantidadeTexto(double quantidade);
// "dd/MM/yyyy HH:mm:ss".
QString dataHoraTexto(const QDateTime& moment);

}  // namespace termo_digital_pdf

}  // namespace vk
