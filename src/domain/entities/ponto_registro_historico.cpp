/*
 * Reads a punch's audit trail from the server's answer, one event per map in "itens", keeping
 * their order. An event whose moment cannot be parsed stays in the list with its text, so nothing
 * received is dropped for a bad date.
 */
#include "domain/entities/ponto_registro_historico.h"

#include "core/json/json_object.h"

#include <QMetaType>
#include <QVariant>

namespace vk {

namespace ponto_registro_historico_detail {

// The member's text when the server sent the member at all (null is not sent).
std::optional<QString> textoPresente(const JsonObject& o, const char* chave) {
    if (!o.contains(chave)) return std::nullopt;
    return o.text(chave);
}

}  // namespace ponto_registro_historico_detail

PontoRegistroEvento PontoRegistroEvento::fromJson(const JsonObject& evento) {
    namespace d = ponto_registro_historico_detail;
    PontoRegistroEvento e;
    e.evento = evento.text({"rotulo", "evento", "acao"});
    e.dataHoraTexto = d::textoPresente(evento, "data_hora");
    if (e.dataHoraTexto) {
        // Sixteen characters reach just past the minutes: "2024-03-05T07:02:33-03:00" becomes
        // "2024-03-05 07:02", with seconds and offset cut off.
        const QDateTime quando = QDateTime::fromString(
            QString(*e.dataHoraTexto).replace(QLatin1Char('T'), QLatin1Char(' ')).left(16),
            QStringLiteral("yyyy-MM-dd HH:mm"));
        if (quando.isValid()) e.dataHora = quando;
    }
    e.usuarioNome = d::textoPresente(evento, "usuario_nome");
    e.detalhe = evento.text("detalhe");
    return e;
}

PontoRegistroHistorico PontoRegistroHistorico::fromJson(const JsonObject& historico) {
    PontoRegistroHistorico h;
    for (const JsonObject& e : historico.list("itens")) h.itens.append(PontoRegistroEvento::fromJson(e));
    const QVariant tabela = historico.variant("tabelaDisponivel");
    // A text such as "false" is not a boolean and leaves the field unset, which stays distinct
    // from a real false.
    if (tabela.typeId() == QMetaType::Bool) h.tabelaDisponivel = tabela.toBool();
    h.mensagem = historico.text("mensagem");
    return h;
}

}  // namespace vk
