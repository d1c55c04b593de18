#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "services/termo_digital/termo_digital_session.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class TermoSource;

// What a term launcher needs of the screen that started it, so the gathering stays free of
// widgets: whether the screen is still shown, the replacement question, a short message and
// the signing dialog itself.
class TermoLauncherUi {
  public:
    virtual ~TermoLauncherUi() = default;
    // False once the screen that started the launcher has gone.
    virtual bool montado() const = 0;
    // "Cancelar" / "Substituir e continuar": true only for the second.
    virtual QCoro::Task<bool> confirmarSubstituicao(QString titulo, QString texto) = 0;
    // A message for 4 seconds.
    virtual void avisar(QString texto) = 0;
    // The signing dialog, modal; true when the term was accepted and stored.
    virtual QCoro::Task<bool> abrirSessao(std::shared_ptr<TermoDigitalSession> session) = 0;
};

// A purchase order's responsibility term: asks before replacing a stored term, gathers the
// order's lines and photos, who brought the material, the payee, the legal text and the
// company, and opens the signing dialog. True only when the term was accepted and stored. A
// read that fails (the attachments, the order, its lines or photos) opens nothing: the screen
// is told the read's failure.
QCoro::Task<bool> abrirTermoDigitalParaPedido(TermoLauncherUi& ui, TermoSource& dataSource,
                                              QString usuarioLogin, QString orderNumber);

// A load exit's confirmation term, signed by the driver (the draft is `grupoId`). True under the
// same rule; a stored term that could not be looked up opens nothing.
QCoro::Task<bool> abrirTermoConfirmacaoCargaSaida(TermoLauncherUi& ui, TermoSource& dataSource,
                                                  TermoCargaSaidaPedido pedido);

// The photos of one order line as term images: embedded in the line, else read from the
// server when the line says it has some; each one shrunk. A photo the server does not have
// (404) or that does not shrink is left out; one it could not give fails the whole line.
QCoro::Task<ReadResult<QList<TermoDigitalItemImagem>>> carregarImagensItemParaSigvel(TermoSource& dataSource,
                                                                                     JsonObject linha);
QByteArray comprimirParaSigvel(const QByteArray& bytes);

namespace termo_launcher {

// A number as is; anything else as text with "," read as "."; 0 when it does not parse.
double toDouble(const QVariant& value);
// An integer as is, another number truncated, a text parsed; 0 otherwise.
qint64 toInt(const QVariant& value);
// The first of the keys whose value, as text and trimmed, is not empty; "" when none.
QString pick(const JsonObject& map, JsonObject::Keys keys);

// The replacement question's text for n stored terms (n >= 1).
QString textoTermoExistente(int n);
// The load-exit term's four paragraphs.
QString textoTermoCarga(const QString& motorista);
// The order's lines as term lines (photos not loaded): names, quantities, units and prices,
// blank lines left out. Each comes with the line it was read from.
QList<std::pair<TermoDigitalItem, JsonObject>> linhasDoPedido(const QList<JsonObject>& linhas);

}  // namespace termo_launcher

}  // namespace vk
