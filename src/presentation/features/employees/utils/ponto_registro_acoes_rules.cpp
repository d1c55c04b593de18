#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"

namespace vk::ponto_acoes {

namespace ponto_registro_acoes_rules_detail {

int contagem(const JsonObject& o, const char* chave) {
    bool ok = false;
    const int n = o.text(chave).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace ponto_registro_acoes_rules_detail

namespace prar_d = ponto_registro_acoes_rules_detail;

bool PontoInvalidarEscolha::motivoValido() const {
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
    return QString(id).replace(QLatin1Char('_'), QLatin1Char(' '));
}

PontoResumoInvalidacoes PontoResumoInvalidacoes::fromJson(const JsonObject& resumo) {
    PontoResumoInvalidacoes r;
    r.total = prar_d::contagem(resumo, "total_invalidacoes");
    r.pendentes = prar_d::contagem(resumo, "pendentes_confirmacao");
    for (const JsonObject& c : resumo.list("por_categoria"))
        r.categorias.append(
            {c.text("categoria"), prar_d::contagem(c, "total"), prar_d::contagem(c, "pendentes")});
    return r;
}

QString PontoResumoInvalidacoes::rotuloChip(const Categoria& c) {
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
    return agora.date().addDays(-365);
}

QDate ultimoDiaManual(const QDateTime& agora) {
    return agora.date().addDays(1);
}

}  // namespace vk::ponto_acoes
