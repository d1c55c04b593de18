#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>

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

void PontoHistoricoEstado::iniciarCarga() {
    carregando = true;
    mensagem.reset();
}

void PontoHistoricoEstado::aplicar(const std::optional<JsonObject>& resposta) {
    carregando = false;
    if (!resposta) {
        mensagem = QStringLiteral("Nao foi possivel carregar o historico.");
        return;
    }
    itens = resposta->list("itens");
    const QVariant tabela = resposta->variant("tabelaDisponivel");
    if (tabela.typeId() == QMetaType::Bool && !tabela.toBool() && itens.isEmpty()) {
        const QString m = resposta->variant("mensagem").isValid() ? resposta->text("mensagem") : QString();
        mensagem = m.isEmpty() ? QStringLiteral("Auditoria indisponivel.") : m;
    }
}

QString rotuloEvento(const JsonObject& evento) {
    static const QHash<QString, QString> tabela{
        {QStringLiteral("ponto_registro_invalidado"), QStringLiteral("Batida invalidada")},
        {QStringLiteral("ponto_registro_reativado"), QStringLiteral("Batida reativada")},
        {QStringLiteral("ponto_registro_manual"), QStringLiteral("Inclusao manual")},
        {QStringLiteral("ponto_registro_confirmado"), QStringLiteral("Confirmacao RH")},
        {QStringLiteral("ponto_registro_manual_excluido"), QStringLiteral("Exclusao manual (legado)")},
        {QStringLiteral("INSERT"), QStringLiteral("Registro criado")},
        {QStringLiteral("UPDATE"), QStringLiteral("Alteracao")},
        {QStringLiteral("DELETE"), QStringLiteral("Exclusao")}};
    const QString t = evento.text({"rotulo", "evento", "acao"}).trimmed();
    return tabela.value(t, t);
}

QStringList linhasEvento(const JsonObject& evento) {
    QStringList out;
    if (evento.variant("data_hora").isValid()) {
        const QString bruto = evento.text("data_hora");
        // Read as written: the server's wall-clock time, no zone conversion.
        const QDateTime quando =
            QDateTime::fromString(QString(bruto).replace(QLatin1Char('T'), QLatin1Char(' ')).left(16),
                                  QStringLiteral("yyyy-MM-dd HH:mm"));
        out << (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : bruto);
    }
    if (const QVariant quem = evento.variant("usuario_nome"); quem.isValid() && !quem.isNull())
        out << QStringLiteral("Por ") + evento.text("usuario_nome");
    if (const QString detalhe = evento.text("detalhe"); !detalhe.trimmed().isEmpty()) out << detalhe;
    return out;
}

}  // namespace vk::ponto_acoes
