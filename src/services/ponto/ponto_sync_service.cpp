#include "services/ponto/ponto_sync_service.h"

#include "core/config/time_clock_factory_defaults.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/henry_session.h"

#include <QSet>

#include <algorithm>

namespace vk {

namespace ponto_sync_service_detail {

// The most records one listing command asks for.
constexpr qint64 kBloco = 100;
// The most later blocks one import asks for: far past what a clock holds, and an end for a clock
// that keeps answering records with ever higher numbers.
constexpr int kMaxBlocos = 20000;
// A clock whose records carry no record numbers cannot show that a block is the one asked for:
// its blocks are read while they bring records not read yet, this many at most.
constexpr int kMaxBlocosSemNumero = 50;

QString digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

// The web login names the factory user, never its password.
QString nenhumRegistro() {
    return QStringLiteral(
        "Nenhum registro retornado. Informe usuario/senha web do Evo (ex.: rep / senha de fabrica) ou ative "
        "integracao TCP.");
}

QString mensagemStatus(const HenryResposta& r) {
    if (r.status == QLatin1String("009"))
        return QStringLiteral("Comando recusado (009). Verifique integracao/API no equipamento.");
    if (r.status == QLatin1String("015"))
        return QStringLiteral(
            "Sessao criptografada recusada (015). Ative modo integracao TCP no Evo ou atualize firmware.");
    return QStringLiteral("Status ") + r.status +
           (r.payload.isEmpty() ? QString() : QStringLiteral(": ") + r.payload);
}

// The first block's size from the clock's count: 1 to 99 as given, anything else a full block.
qint64 primeiroBloco(std::optional<qint64> count) {
    return count && *count >= 1 && *count < kBloco ? *count : kBloco;
}

// What the RQ count may have been: its digits with none, one, two... of the "0"s the padding
// strip took put back (the clock pads with the same character, so "150" and "15" padded read
// alike), smallest first; nothing when the reply holds no digit at all.
QList<qint64> contagensPossiveis(const HenryResposta& rq) {
    QList<qint64> out;
    for (int zeros = 0; zeros <= rq.zerosRetirados; ++zeros) {
        const std::optional<HenryResposta> again = HenryProtocol::comZerosDeVolta(rq, zeros);
        if (!again) continue;
        bool ok = false;
        const QString digits = digitsOf(again->payload);
        // Past what a clock holds, more zeros say nothing new.
        if (digits.size() > 12) break;
        const qint64 count = digits.toLongLong(&ok);
        if (ok && !out.contains(count)) out.append(count);
    }
    std::sort(out.begin(), out.end());
    return out;
}

qint64 maiorNsr(const QList<PontoRegistro>& punches) {
    qint64 highest = 0;
    for (const PontoRegistro& p : punches) highest = qMax(highest, p.nsr.value_or(0));
    return highest;
}

// Whether the clock holds record number nsr (10 or more): the listing of the two records that end
// there. The command starts one record before, so it never ends in "0": the clock strips a
// command's final zeros as its padding too ("N]1]100" would reach it as "N]1]1").
QCoro::Task<bool> temRegistro(HenrySession& session, qint64 nsr) {
    const std::optional<HenryResposta> rr =
        co_await session.comando(HenryCommands::listarRegistrosNsr(2, nsr - 1));
    if (!rr || !rr->sucesso()) co_return false;
    const HenryRegistrosParser::Listagem lidos = HenryRegistrosParser::parseListagem(*rr);
    co_return lidos.linhas >= 2 || maiorNsr(lidos.registros) >= nsr;
}

// The count read whole. When the readings of a padded count would ask for different first
// blocks (15 or 150, 10 or 100), the clock itself is asked whether it holds the record that
// tells them apart: record 100 for a count of a full block or more, then each smaller reading
// from the largest down.
QCoro::Task<std::optional<qint64>> contagemInteira(HenrySession& session, const HenryResposta& rq) {
    const QList<qint64> possiveis = contagensPossiveis(rq);
    if (possiveis.isEmpty()) co_return std::nullopt;
    QSet<qint64> blocos;
    for (const qint64 c : possiveis) blocos.insert(primeiroBloco(c));
    if (blocos.size() == 1) co_return possiveis.first();
    const auto cheio = std::find_if(possiveis.begin(), possiveis.end(), [](qint64 c) { return c >= kBloco; });
    if (cheio != possiveis.end()) {
        const qint64 registroCem = kBloco;
        const bool temCem = co_await temRegistro(session, registroCem);
        if (temCem) co_return *cheio;
    }
    for (qsizetype i = std::distance(possiveis.begin(), cheio) - 1; i > 0; --i) {
        const qint64 candidato = possiveis.at(i);
        if (candidato < 1) break;
        const bool tem = co_await temRegistro(session, candidato);
        if (tem) co_return candidato;
    }
    co_return possiveis.first();
}

QCoro::Task<EvoHttpImportResult> tentativaWeb(const PontoDispositivoConfig& device,
                                              std::optional<QDate> desde) {
    const EvoCredenciais login =
        EvoHttpService::credenciaisWebDispositivo(device.usuarioWeb, device.senhaWeb);
    // A named value: GCC destroys a braced temporary handed to a coroutine twice.
    EvoHttpAcesso acesso{device.host, login.usuario, login.senha};
    co_return co_await EvoHttpService::importarRegistros(std::move(acesso), desde);
}

// What the Henry route came to.
struct RotaTcp {
    enum Fim { lidos, nenhum, status, erro };
    Fim fim = erro;
    QList<PontoRegistro> registros;
    QString mensagemStatus;
    // Said after the count when the reading stopped at a limit rather than at the clock's end.
    QString aviso;
};

// Whether a block asked for n records from record number inicio came back whole. What the clock
// sent decides it, never how many punches were read from it: the last record number asked for
// is there, or as many listing lines as records asked for.
bool blocoCompleto(const HenryRegistrosParser::Listagem& bloco, qint64 inicio, qint64 n) {
    return maiorNsr(bloco.registros) >= inicio + n - 1 || bloco.linhas >= n;
}

// What was read already: the record numbers, and the text of the records that carry none.
struct Vistos {
    QSet<qint64> numeros;
    QSet<QString> semNumero;
};

// Adds a block's punches, leaving out those already read; how many were new.
int acrescentar(QList<PontoRegistro>& registros, Vistos& vistos, const QList<PontoRegistro>& bloco) {
    int novos = 0;
    for (const PontoRegistro& p : bloco) {
        const qint64 nsr = p.nsr.value_or(0);
        if (nsr > 0) {
            if (vistos.numeros.contains(nsr)) continue;
            vistos.numeros.insert(nsr);
        } else {
            const QString texto = p.rawPayload.value_or(QString());
            if (vistos.semNumero.contains(texto)) continue;
            vistos.semNumero.insert(texto);
        }
        registros.append(p);
        ++novos;
    }
    return novos;
}

QString avisoLimite() {
    return QStringLiteral(" A leitura parou no limite de %1 registros por importação.")
        .arg(qint64(kMaxBlocos) * kBloco);
}

QString avisoSemNumero() {
    return QStringLiteral(
               " O relógio enviou registros sem número (NSR) e a leitura parou depois de %1 blocos: confira "
               "no "
               "relógio se há mais registros.")
        .arg(kMaxBlocosSemNumero);
}

// The later blocks: each asks for a full block from the record after the last one asked for, as
// long as the previous block came back whole. The count the clock gave never ends the reading (a
// clock adds punches while it is read, or counts short): only a block that comes back short,
// silence, a refusal or a failure does, with what was read. So does a block that brings nothing
// new, and a limit on the blocks (the answer's notice, empty when the clock's end was reached).
QCoro::Task<QString> lerBlocosSeguintes(HenrySession& session, QList<PontoRegistro>& registros,
                                        Vistos& vistos, HenryRegistrosParser::Listagem anterior,
                                        qint64 pedidos) {
    qint64 inicio = 1;
    qint64 ultimoNsr = maiorNsr(registros);
    QString payloadAnterior;
    int blocos = 0;
    int blocosSemNumero = 0;
    while (blocoCompleto(anterior, inicio, pedidos)) {
        if (blocos >= kMaxBlocos) co_return avisoLimite();
        ++blocos;
        inicio += pedidos;
        pedidos = kBloco;
        std::optional<HenryResposta> rr;
        try {
            rr = co_await session.comando(HenryCommands::listarRegistrosNsr(pedidos, inicio));
        } catch (...) {
            rr.reset();
        }
        if (!rr || !rr->sucesso()) co_return QString();
        HenryRegistrosParser::Listagem bloco = HenryRegistrosParser::parseListagem(*rr);
        if (bloco.registros.isEmpty()) co_return QString();
        // A clock that answers the same records again would keep this going for ever.
        const qint64 nsr = maiorNsr(bloco.registros);
        if (ultimoNsr > 0 && nsr > 0 && nsr <= ultimoNsr) co_return QString();
        if (nsr == 0 && rr->payload == payloadAnterior) co_return QString();
        ultimoNsr = qMax(ultimoNsr, nsr);
        payloadAnterior = rr->payload;
        // Records without numbers: only their text tells a new one from one read already, and a
        // block with nothing new (a clock answering its records in another order, or two sets
        // in turn) is the end.
        if (acrescentar(registros, vistos, bloco.registros) == 0) co_return QString();
        if (nsr == 0 && ++blocosSemNumero >= kMaxBlocosSemNumero) co_return avisoSemNumero();
        anterior = std::move(bloco);
    }
    co_return QString();
}

QCoro::Task<RotaTcp> rotaTcp(HenrySession& session) {
    RotaTcp rota;
    co_await session.conectar();
    co_await session.autenticar();
    const std::optional<HenryResposta> rq = co_await session.comando(HenryCommands::kQuantidadeRegistros);
    if (!rq) {
        rota.fim = RotaTcp::nenhum;
        co_return rota;
    }
    if (!rq->sucesso()) {
        rota.fim = RotaTcp::status;
        rota.mensagemStatus = mensagemStatus(*rq);
        co_return rota;
    }
    const qint64 n = primeiroBloco(co_await contagemInteira(session, *rq));
    const std::optional<HenryResposta> rr = co_await session.comando(HenryCommands::listarRegistrosNsr(n, 1));
    if (rr && !rr->sucesso()) {
        rota.fim = RotaTcp::status;
        rota.mensagemStatus = mensagemStatus(*rr);
        co_return rota;
    }
    HenryRegistrosParser::Listagem primeiro;
    if (rr && !rr->payload.isEmpty()) primeiro = HenryRegistrosParser::parseListagem(*rr);
    if (primeiro.registros.isEmpty()) {
        rota.fim = RotaTcp::nenhum;
        co_return rota;
    }
    Vistos vistos;
    acrescentar(rota.registros, vistos, primeiro.registros);
    rota.aviso = co_await lerBlocosSeguintes(session, rota.registros, vistos, std::move(primeiro), n);
    rota.fim = RotaTcp::lidos;
    co_return rota;
}

PontoImportResultado falha(const QString& mensagem) {
    return PontoImportResultado{false, mensagem, {}};
}

PontoImportResultado sucesso(QList<PontoRegistro> registros, qsizetype anteriores, const QString& sufixo) {
    const QString mensagem = QString::number(registros.size() + anteriores) + sufixo;
    return PontoImportResultado{true, mensagem, std::move(registros), anteriores};
}

PontoImportResultado sucesso(EvoHttpImportResult web, const QString& sufixo) {
    return sucesso(std::move(web.registros), web.anteriores, sufixo);
}

// The records read over TCP cut at the day the way the web route cuts its file.
PontoImportResultado sucessoDesde(QList<PontoRegistro> registros, std::optional<QDate> desde,
                                  const QString& sufixo) {
    if (!desde) return sucesso(std::move(registros), 0, sufixo);
    const QDateTime corte(*desde, QTime(0, 0));
    QList<PontoRegistro> mantidos;
    qsizetype anteriores = 0;
    for (PontoRegistro& r : registros) {
        if (r.dataHora && *r.dataHora < corte)
            ++anteriores;
        else
            mantidos.append(std::move(r));
    }
    return sucesso(std::move(mantidos), anteriores, sufixo);
}

}  // namespace ponto_sync_service_detail

QCoro::Task<PontoImportResultado> PontoSyncService::importarRegistros(PontoDispositivoConfig device,
                                                                      std::optional<QDate> desde) {
    using namespace ponto_sync_service_detail;
    co_await TimeClockFactoryDefaults::ensureLoaded();
    EvoHttpImportResult web = co_await tentativaWeb(device, desde);
    if (web.sucesso())
        co_return sucesso(std::move(web), QStringLiteral(" registro(s) coletado(s) via HTTP (AFD)."));
    const QString lower = web.mensagem.toLower();
    // The clock's web panel is open elsewhere: its TCP side would refuse as well.
    if (lower.contains(QLatin1String("navegador")) || lower.contains(QLatin1String("em uso")))
        co_return falha(web.mensagem);

    RotaTcp rota;
    bool raised = false;
    {
        HenrySession session(device.host, device.porta, device.usuarioLogin, device.senhaLogin);
        try {
            rota = co_await rotaTcp(session);
        } catch (...) {
            raised = true;
        }
        session.desconectar();
    }
    if (raised) {
        web = co_await tentativaWeb(device, desde);
        if (web.sucesso()) co_return sucesso(std::move(web), QStringLiteral(" registro(s) via HTTP."));
        co_return falha(web.mensagem);
    }
    if (rota.fim == RotaTcp::lidos)
        co_return sucessoDesde(std::move(rota.registros), desde,
                               QStringLiteral(" registro(s) coletado(s) via TCP.") + rota.aviso);
    if (rota.fim == RotaTcp::nenhum) co_return falha(nenhumRegistro());
    web = co_await tentativaWeb(device, desde);
    if (web.sucesso())
        co_return sucesso(std::move(web), QStringLiteral(" registro(s) via HTTP (TCP: ") +
                                              rota.mensagemStatus + QStringLiteral(")."));
    co_return falha(web.mensagem);
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::sincronizarColaborador(
    std::optional<QString> cpf, PontoDispositivoConfig device, QString nome,
    std::optional<QString> matricula) {
    using namespace ponto_sync_service_detail;
    const QString cpfDigits = cpf ? digitsOf(*cpf) : QString();
    if (cpfDigits.size() != 11)
        co_return PontoOperacaoResultado::erro(
            QStringLiteral("Informe o CPF do colaborador (11 digitos) para enviar ao REP."));
    co_await TimeClockFactoryDefaults::ensureLoaded();
    const EvoCredenciais login =
        EvoHttpService::credenciaisWebDispositivo(device.usuarioWeb, device.senhaWeb);
    QString referencia = matricula ? digitsOf(*matricula) : QString();
    if (referencia.isEmpty()) referencia = cpfDigits;
    const PontoModoRegistroRep modo = PontoModoRegistroRep::fromId(device.modoRegistroRep);
    const bool verifyBio = modo == PontoModoRegistroRep::facialSenha || modo == PontoModoRegistroRep::senha;
    EvoHttpAcesso acesso{device.host, login.usuario, login.senha};
    const EvoHttpResult sent =
        co_await EvoHttpService::salvarColaborador(std::move(acesso), cpfDigits, referencia, nome, verifyBio);
    if (!sent.ok) co_return PontoOperacaoResultado::erro(sent.mensagem);
    const bool known = sent.jaCadastrado;
    co_return PontoOperacaoResultado{
        true,
        known ? QStringLiteral("Colaborador ja cadastrado no REP. Cadastre a biometria no equipamento.")
              : QStringLiteral("Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento."),
        QStringLiteral("000")};
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::testarAutenticacao(PontoDispositivoConfig device) {
    HenrySession session(device.host, device.porta, device.usuarioLogin, device.senhaLogin);
    PontoOperacaoResultado result;
    try {
        co_await session.conectar();
        co_await session.autenticar();
        result = PontoOperacaoResultado{true, QStringLiteral("Autenticacao OK"), QStringLiteral("000")};
    } catch (const std::exception& e) {
        result = PontoOperacaoResultado::erro(QString::fromUtf8(e.what()));
    } catch (...) {
        result = PontoOperacaoResultado::erro(QStringLiteral("Falha desconhecida na autenticacao."));
    }
    session.desconectar();
    co_return result;
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::capturarBiometria() {
    co_return PontoOperacaoResultado{
        false,
        QStringLiteral(
            "A biometria facial deve ser cadastrada no proprio REP (menu do equipamento). A integracao TCP "
            "deste Evo retorna erro 015."),
        QStringLiteral("015")};
}

}  // namespace vk
