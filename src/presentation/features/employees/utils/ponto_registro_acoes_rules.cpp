/*
 * Holds the decisions behind the punch dialogs, free of any widget. For an invalidation or
 * reactivation, confirmar() asks podeConfirmar(), which asks motivoValido(), and a result comes
 * out only when the checks agree. The history sheet's state goes through iniciarCarga() and then
 * aplicar(), which settles what is listed and which message stands. The remaining functions turn
 * category codes, moments and audit events into display text or limit the days on offer.
 */
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"

#include <QHash>

namespace vk::ponto_acoes {

bool PontoInvalidarEscolha::motivoValido() const {
    // The trimmed length decides, so "  ab " counts 2 and fails even a reactivation. Reactivation
    // is tested first because categoria still holds a value then, and outro would otherwise raise
    // the minimum to 5.
    const qsizetype n = motivo.trimmed().size();
    if (reativar) return n >= 3;
    if (categoria.value == PontoCategoriaInvalidacao::outro) return n >= 5;
    return true;
}

bool PontoInvalidarEscolha::podeConfirmar() const {
    return motivoValido() && (!comAviso || ciente);
}

std::optional<PontoInvalidarResultado> PontoInvalidarEscolha::confirmar() const {
    if (!podeConfirmar()) return std::nullopt;
    // A reactivation ignores the chosen category and the acknowledgement: it goes out as outro
    // with the flag set to true.
    if (reativar) return PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, motivo.trimmed(), true};
    return PontoInvalidarResultado{categoria, motivo.trimmed(), ciente};
}

QString PontoInvalidarEscolha::rotuloMotivo() const {
    if (reativar) return QStringLiteral("Motivo da reativação");
    if (categoria.value == PontoCategoriaInvalidacao::outro) return QStringLiteral("Descreva o motivo");
    return QStringLiteral("Detalhe (opcional)");
}

QString rotuloCategoria(const QString& id) {
    if (const std::optional<PontoCategoriaInvalidacao> c = PontoCategoriaInvalidacao::fromId(id))
        return c->rotulo();
    // Works on a copy because replace() edits in place: "erro_de_rede" comes out as "erro de
    // rede".
    return QString(id).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString rotuloChip(const PontoResumoInvalidacoes::Categoria& c) {
    QString t = rotuloCategoria(c.categoria) + QStringLiteral(": ") + QString::number(c.total);
    if (c.pendentes >= 1)
        t += QStringLiteral(" (") + QString::number(c.pendentes) + QStringLiteral(" pend.)");
    return t;
}

QDateTime comData(const QDateTime& dataHora, const QDate& dia) {
    const QTime t = dataHora.time();
    return QDateTime(dia, QTime(t.hour(), t.minute()));
}

QDateTime comHora(const QDateTime& dataHora, const QTime& hora) {
    return QDateTime(dataHora.date(), QTime(hora.hour(), hora.minute()));
}

QDate primeiroDiaManual(const QDateTime& agora) {
    // Counts days, not a calendar year: across a 29 February, 10/03/2024 gives 11/03/2023.
    return agora.date().addDays(-365);
}

QDate ultimoDiaManual(const QDateTime& agora) {
    return agora.date().addDays(1);
}

void PontoHistoricoEstado::iniciarCarga() {
    carregando = true;
    mensagem.reset();
}

void PontoHistoricoEstado::aplicar(const std::optional<PontoRegistroHistorico>& resposta) {
    carregando = false;
    if (!resposta) {
        mensagem = QStringLiteral("Nao foi possivel carregar o historico.");
        return;
    }
    itens = resposta->itens;
    // Events that did arrive win over the notice, so the server's text is used only with an empty
    // list. Otherwise the message stays as iniciarCarga() left it.
    if (resposta->tabelaDisponivel == false && itens.isEmpty())
        mensagem =
            resposta->mensagem.isEmpty() ? QStringLiteral("Auditoria indisponivel.") : resposta->mensagem;
}

QString rotuloEvento(const PontoRegistroEvento& evento) {
    static const QHash<QString, QString> tabela{
        {QStringLiteral("ponto_registro_invalidado"), QStringLiteral("Batida invalidada")},
        {QStringLiteral("ponto_registro_reativado"), QStringLiteral("Batida reativada")},
        {QStringLiteral("ponto_registro_manual"), QStringLiteral("Inclusao manual")},
        {QStringLiteral("ponto_registro_confirmado"), QStringLiteral("Confirmacao RH")},
        {QStringLiteral("ponto_registro_manual_excluido"), QStringLiteral("Exclusao manual (legado)")},
        {QStringLiteral("INSERT"), QStringLiteral("Registro criado")},
        {QStringLiteral("UPDATE"), QStringLiteral("Alteracao")},
        {QStringLiteral("DELETE"), QStringLiteral("Exclusao")}};
    return tabela.value(evento.evento, evento.evento);
}

QStringList linhasEvento(const PontoRegistroEvento& evento) {
    QStringList out;
    // dataHoraTexto decides whether there is a line at all; the parsed value only chooses its
    // format.
    if (evento.dataHoraTexto)
        out << (evento.dataHora ? evento.dataHora->toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                : *evento.dataHoraTexto);
    if (evento.usuarioNome) out << QStringLiteral("Por ") + *evento.usuarioNome;
    if (!evento.detalhe.trimmed().isEmpty()) out << evento.detalhe;
    return out;
}

}  // namespace vk::ponto_acoes
