/*
 * Turns punch records into ready-made cards and keeps those cards between builds. analisar()
 * computes the maps over the active punches, and montarLinhas() joins them with each record to
 * fill texts, badges and buttons. LinhasIncrementais runs that pair per employee and day: it sorts
 * the punches into groups, takes over the groups that did not change, rebuilds the others, and
 * then lays the cards out in the order of the list. Its context, groups and id index all describe
 * the last build, so they are replaced together.
 */
#include "presentation/features/employees/utils/ponto_registro_lista.h"

#include "domain/entities/ponto_modo_identificacao.h"

#include <QStringList>

namespace vk::ponto_lista {

namespace ponto_registro_lista_detail {

const QString kSeparador = QStringLiteral(" · ");

Badge badgeTipo(TipoBatidaPonto tipo) {
    // extra leaves the switch and shares the final return, so a value outside the listed ones also
    // gets a badge.
    switch (tipo.value) {
        case TipoBatidaPonto::entrada:
            return {QStringLiteral("Entrada"), CorBadge::verde, tipo.rotulo()};
        case TipoBatidaPonto::saidaIntervalo:
            return {QStringLiteral("Interv."), CorBadge::laranja, tipo.rotulo()};
        case TipoBatidaPonto::voltaIntervalo:
            return {QStringLiteral("Volta"), CorBadge::laranja, tipo.rotulo()};
        case TipoBatidaPonto::saida:
            return {QStringLiteral("Saida"), CorBadge::azul, tipo.rotulo()};
        case TipoBatidaPonto::extra:
            break;
    }
    return {QStringLiteral("Batida extra"), CorBadge::secundario,
            QStringLiteral("Batida alem da sequencia esperada (entrada/intervalo/saida). Nao e hora extra.")};
}

// The group of the analysis a punch falls in: its employee and the day of its time.
QString chaveGrupo(const PontoRegistro& registro) {
    // The key joins reference and ISO day, for example "123|2025-03-10"; a punch without a time
    // goes into its employee's "-" group. LinhasIncrementais relies on the analysis of a punch not
    // depending on punches outside its group.
    const std::optional<QDateTime>& quando = registro.dataHora;
    return refRegistro(registro) + QLatin1Char('|') +
           (quando ? quando->date().toString(Qt::ISODate) : QStringLiteral("-"));
}

}  // namespace ponto_registro_lista_detail

namespace prl_d = ponto_registro_lista_detail;

AnaliseRegistros analisar(const QList<PontoRegistro>& registros, const PontoJornadaConfig& jornada,
                          const std::optional<PontoEscalaConfig>& escala) {
    // Invalidated punches are left out before the analysis, so they take no place in the day's
    // sequence. Invalidating one punch can therefore change the badges of its active neighbours.
    QList<PontoRegistro> ativos;
    ativos.reserve(registros.size());
    for (const PontoRegistro& r : registros)
        if (r.ativo) ativos.append(r);
    AnaliseRegistros a;
    a.classificacao = PontoBatidaClassifier::mapaPorRegistroId(ativos, jornada);
    // Takes the classification as input, so it has to run after it.
    a.desvios = PontoToleranciaService::mapaPorRegistroId(a.classificacao, escala, jornada, ativos);
    a.metadados = PontoRegistroMetadadosService::mapaPorRegistroId(ativos);
    return a;
}

QString rotuloAcao(AcaoRegistro acao, bool duplicata) {
    switch (acao) {
        case AcaoRegistro::historico:
            return QStringLiteral("Historico da batida");
        case AcaoRegistro::confirmarRh:
            return QStringLiteral("Confirmar invalidacao");
        case AcaoRegistro::reativar:
            return QStringLiteral("Reativar batida");
        case AcaoRegistro::invalidar:
            break;
    }
    return duplicata ? QStringLiteral("Invalidar duplicata") : QStringLiteral("Invalidar batida");
}

std::vector<LinhaRegistro> montarLinhas(const QList<PontoRegistro>& registros,
                                        const AnaliseRegistros& analise, const PontoMapaNomes& nomes,
                                        bool gestorRh) {
    std::vector<LinhaRegistro> linhas;
    linhas.reserve(static_cast<std::size_t>(registros.size()));
    for (const PontoRegistro& r : registros) {
        LinhaRegistro l;
        l.registro = std::make_shared<const PontoRegistro>(r);
        l.id = r.id;
        const QString& bruto = r.dataHoraEscrita;
        const std::optional<QDateTime>& quando = r.dataHora;
        const QString referencia = refRegistro(r);
        l.documento = referencia.isEmpty() ? QStringLiteral("-") : documentoRegistroPonto(r);
        const QString nome = resolverNomeRegistro(r, nomes).value_or(QString()).trimmed();
        // Judged on the trimmed name, so a name of blanks counts as none and the title falls back
        // to the document, then to "Registro".
        l.temNomeResolvido = !nome.isEmpty();
        l.nomeExibicao = l.temNomeResolvido      ? nome
                         : !referencia.isEmpty() ? l.documento
                                                 : QStringLiteral("Registro");
        l.dataHoraTexto = quando            ? quando->toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                          : bruto.isEmpty() ? QStringLiteral("-")
                                            : bruto;
        // Differs from dataHoraTexto only when there is neither a parsed time nor a raw text:
        // punch 42 then reads "#42" here and "-" on the card.
        l.rotuloHistorico = quando ? l.dataHoraTexto
                            : !bruto.isEmpty()
                                ? bruto
                                : QStringLiteral("#") + (l.id ? QString::number(*l.id) : QString());

        l.invalidado = !r.ativo;
        const bool pendente = r.pendenteConfirmacaoRh();
        const bool confirmado = l.invalidado && r.justificativaConfirmada;
        const std::optional<QString> categoria =
            r.categoriaInvalidacao ? std::optional<QString>(r.categoriaInvalidacao->rotulo()) : std::nullopt;
        const std::optional<QString>& confirmador = r.usuarioConfirmacaoLogin;

        // These stay null when the punch has no id or the map has no entry for it, so each use
        // below tests them first. They point into analise, which is not changed while the cards
        // are built.
        const PontoRegistroMetadados* meta = nullptr;
        const BatidaClassificada* classe = nullptr;
        const DesvioBatida* desvio = nullptr;
        if (l.id) {
            if (auto it = analise.metadados.constFind(*l.id); it != analise.metadados.constEnd()) meta = &*it;
            if (auto it = analise.classificacao.constFind(*l.id); it != analise.classificacao.constEnd())
                classe = &*it;
            if (auto it = analise.desvios.constFind(*l.id); it != analise.desvios.constEnd()) desvio = &*it;
        }
        l.manual = meta && meta->modo && meta->modo->value == PontoModoIdentificacao::manual;
        l.duplicata = meta && meta->duplicata;
        const std::optional<QString>& incluidoPor = r.usuarioInclusaoLogin;
        const std::optional<QString>& motivoManual = r.motivoManual;

        if (l.invalidado) {
            QStringList partes;
            if (const auto& quem = r.usuarioInvalidacaoLogin)
                partes << QStringLiteral("Invalidado por ") + *quem;
            if (const auto& motivo = r.motivoInvalidacao) partes << *motivo;
            if (confirmado && confirmador) partes << QStringLiteral("Confirmado por ") + *confirmador;
            if (pendente) partes << QStringLiteral("Aguardando confirmacao do RH");
            // Each part is optional, and joining a list keeps the separator strictly between two
            // parts; with no parts the line stays empty.
            l.linhaInvalidacao = partes.join(prl_d::kSeparador);
        }
        if (l.manual && (incluidoPor || motivoManual)) {
            QStringList partes;
            if (incluidoPor) partes << QStringLiteral("Incluido por ") + *incluidoPor;
            if (motivoManual) partes << *motivoManual;
            l.linhaManual = partes.join(prl_d::kSeparador);
        }

        // Badges in the column forms' order.
        if (l.invalidado) {
            l.badges << Badge{QStringLiteral("INVALIDADA"), CorBadge::cinza300,
                              categoria.value_or(QStringLiteral("Batida invalidada"))};
            if (categoria) l.badges << Badge{*categoria, CorBadge::cinza200, {}};
            if (pendente)
                l.badges << Badge{QStringLiteral("PENDENTE RH"), CorBadge::terciario, {}};
            else if (confirmado)
                l.badges << Badge{QStringLiteral("CONFIRMADA RH"), CorBadge::verde,
                                  confirmador ? QStringLiteral("Confirmado por ") + *confirmador
                                              : QStringLiteral("Confirmado pelo RH")};
        }
        // Taken before "Manual" is appended, so it counts the invalidation's badges alone: with a
        // category and a pending confirmation that is 3, and a "Manual" after them would stand at
        // index 3.
        const int badgesInvalidacao = static_cast<int>(l.badges.size());
        if (l.manual) {
            QStringList dica{QStringLiteral("Registro incluido manualmente")};
            if (incluidoPor) dica << QStringLiteral("por ") + *incluidoPor;
            if (motivoManual) dica << QStringLiteral("Motivo: ") + *motivoManual;
            l.badges << Badge{QStringLiteral("Manual"), CorBadge::laranja, dica.join(prl_d::kSeparador)};
        }
        l.badgesAntesDosBotoes = l.invalidado ? badgesInvalidacao : (l.manual ? 1 : 0);
        l.omitirManualNaLinha = l.invalidado && l.manual;
        if (meta && meta->modo && !l.manual && !l.invalidado)
            l.badges << Badge{meta->modo->rotulo(), CorBadge::superficie, {}};
        if (classe && !l.invalidado) {
            // duplicata is true only when there is metadata, so meta can be dereferenced in this
            // branch. The duplicate badge takes the place of the type badge.
            if (l.duplicata)
                l.badges << Badge{QStringLiteral("Duplicada"), CorBadge::vermelho,
                                  QStringLiteral("Registro repetido proximo da batida base (") +
                                      meta->duplicataBaseFmt().value_or(QStringLiteral("-")) +
                                      QLatin1Char(')')};
            else
                l.badges << prl_d::badgeTipo(classe->tipo);
        }
        if (desvio && desvio->status != DesvioTolerancia::ok && desvio->minutosAcimaTolerancia > 0)
            l.badges << Badge{
                desvio->rotuloCurto() + QLatin1Char(' ') + desvio->detalheCurto(), CorBadge::ambar,
                desvio->tooltip(quando ? quando->toString(QStringLiteral("HH:mm")) : QStringLiteral("-"))};

        // Without an id the card offers no action. The order of appending is the order of the
        // buttons, with confirmarRh between historico and reativar.
        if (l.id) {
            l.acoes << AcaoRegistro::historico;
            if (l.invalidado) {
                if (pendente && gestorRh) l.acoes << AcaoRegistro::confirmarRh;
                l.acoes << AcaoRegistro::reativar;
            } else {
                l.acoes << AcaoRegistro::invalidar;
            }
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

void LinhasIncrementais::limpar() {
    m_contexto.reset();
    m_grupos.clear();
    m_porId.clear();
    m_refeitos = 0;
}

std::vector<LinhaRegistro> LinhasIncrementais::montar(const QList<PontoRegistro>& registros,
                                                      const PontoJornadaConfig& jornada,
                                                      const std::optional<PontoEscalaConfig>& escala,
                                                      const PontoMapaNomes& nomes, bool gestorRh) {
    Contexto contexto{jornada, escala, nomes, gestorRh};
    // Each of these inputs can change any card, so one difference discards all groups. On the
    // first build m_contexto is empty, which also counts as different.
    if (m_contexto != contexto) {
        limpar();
        m_contexto = std::move(contexto);
    }
    // Each punch's group and its place there; a group is reused when it holds the same punches,
    // in the same order, as the last build's group of that key.
    struct Novo {
        QList<qint64> ids;
        QList<qsizetype> indices;  // into registros
        bool igual = true;
        bool todosComId = true;
    };
    std::vector<std::pair<QString, qsizetype>> posicoes(static_cast<std::size_t>(registros.size()));
    QHash<QString, Novo> novos;
    QHash<qint64, std::pair<QString, qsizetype>> porId;
    porId.reserve(registros.size());
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const PontoRegistro& r = registros.at(i);
        const std::optional<qint64>& id = r.id;
        QString chave;
        bool igual = false;
        if (id) {
            // The punch is compared whole with the one its old card holds. If they are equal, the
            // old key still applies and is taken over instead of being built again. The place is
            // checked against the group's size before at() uses it.
            if (const auto antes = m_porId.constFind(*id); antes != m_porId.constEnd()) {
                const auto grupo = m_grupos.constFind(antes->first);
                igual = grupo != m_grupos.constEnd() && antes->second < qsizetype(grupo->linhas.size()) &&
                        *grupo->linhas.at(static_cast<std::size_t>(antes->second)).registro == r;
                if (igual) chave = antes->first;
            }
        }
        if (!igual) chave = prl_d::chaveGrupo(r);
        Novo& grupo = novos[chave];
        // The size before the append below is the punch's own place in its group, and
        // montarLinhas() later returns the group's cards in that same order.
        const std::pair<QString, qsizetype> posicao{chave, grupo.indices.size()};
        if (id) porId.insert(*id, posicao);
        posicoes[static_cast<std::size_t>(i)] = posicao;
        grupo.indices.append(i);
        grupo.ids.append(id.value_or(0));
        grupo.igual = grupo.igual && igual;
        grupo.todosComId = grupo.todosComId && id.has_value();
    }

    QHash<QString, Grupo> grupos;
    grupos.reserve(novos.size());
    m_refeitos = 0;
    for (auto it = novos.begin(); it != novos.end(); ++it) {
        const auto antes = m_grupos.find(it.key());
        // Equal punches alone are not enough: when 8 has gone from a group of 7, 8, 9, both 7 and
        // 9 still match, but the id lists differ and the group is built again.
        if (it->igual && antes != m_grupos.end() && antes->reutilizavel && antes->ids == it->ids) {
            // The old entry may be emptied here: comparisons with old cards ended with the first
            // loop, each key comes up once, and m_grupos is replaced below.
            grupos.insert(it.key(), std::move(*antes));
            continue;
        }
        ++m_refeitos;
        QList<PontoRegistro> doGrupo;
        doGrupo.reserve(it->indices.size());
        for (const qsizetype i : std::as_const(it->indices)) doGrupo.append(registros.at(i));
        Grupo g;
        g.reutilizavel = it->todosComId;
        g.ids = std::move(it->ids);
        g.linhas = montarLinhas(doGrupo, analisar(doGrupo, jornada, escala), nomes, gestorRh);
        grupos.insert(it.key(), std::move(g));
    }

    std::vector<LinhaRegistro> linhas;
    linhas.reserve(posicoes.size());
    // The hash has no order of its own, so posicoes brings back the order of the list. Cards are
    // copied, not moved, because the groups keep theirs for the next build.
    for (const auto& [chave, indice] : posicoes)
        linhas.push_back(grupos.constFind(chave)->linhas.at(static_cast<std::size_t>(indice)));
    // Both maps change together, as a place in m_porId means something only for the groups of the
    // same build. Groups no longer listed drop out here.
    m_grupos = std::move(grupos);
    m_porId = std::move(porId);
    return linhas;
}

}  // namespace vk::ponto_lista
