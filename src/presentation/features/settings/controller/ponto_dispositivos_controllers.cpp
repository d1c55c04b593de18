#include "presentation/features/settings/controller/ponto_dispositivos_controllers.h"

#include "core/async/guarded_spawn.h"
#include "core/config/time_clock_factory_defaults.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/ponto_sync_service.h"

#include <QUuid>

#include <memory>

namespace vk {

namespace ponto_dispositivos_controllers_detail {

const QString& nomePadrao() {
    static const QString v = QStringLiteral("Ponto Evo");
    return v;
}

EvoHttpAcesso acessoWeb(const PontoDispositivoConfig& record) {
    const EvoCredenciais c = EvoHttpService::credenciaisWebDispositivo(record.usuarioWeb, record.senhaWeb);
    return {record.host, c.usuario, c.senha};
}

}  // namespace ponto_dispositivos_controllers_detail

namespace pdc_d = ponto_dispositivos_controllers_detail;

DialogoCadastroPontoController::DialogoCadastroPontoController(
    std::optional<PontoDispositivoConfig> existente, PontoDispositivoService& service,
    PontoTcpService::OpcoesBusca busca, QObject* parent)
    : StateController<DialogoCadastroPontoState>(DialogoCadastroPontoState{}, parent),
      m_existente(std::move(existente)),
      m_service(service),
      m_busca(std::move(busca)) {
    DialogoCadastroPontoState s;
    if (m_existente) {
        const PontoDispositivoConfig& e = *m_existente;
        s.nome = e.nome;
        s.host = e.host;
        s.porta = QString::number(e.porta);
        s.serie = e.numeroSerie;
        s.usuarioLogin = e.usuarioLogin;
        s.senhaLogin = e.senhaLogin;
        s.usuarioWeb = e.usuarioWeb;
        s.senhaWeb = e.senhaWeb;
        s.modo = PontoModoRegistroRep::fromId(e.modoRegistroRep);
        s.importarDesde = e.importarRegistrosDesde;
    } else {
        s.usuarioLogin = TimeClockFactoryDefaults::usuarioIntegracao();
        s.senhaLogin = TimeClockFactoryDefaults::senhaIntegracao();
    }
    setState(std::move(s));
}

void DialogoCadastroPontoController::setNome(const QString& v) {
    auto s = state();
    s.nome = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setHost(const QString& v) {
    auto s = state();
    s.host = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setPorta(const QString& v) {
    auto s = state();
    s.porta = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setUsuarioLogin(const QString& v) {
    auto s = state();
    s.usuarioLogin = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setSenhaLogin(const QString& v) {
    auto s = state();
    s.senhaLogin = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setUsuarioWeb(const QString& v) {
    auto s = state();
    s.usuarioWeb = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setSenhaWeb(const QString& v) {
    auto s = state();
    s.senhaWeb = v;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setModo(PontoModoRegistroRep modo) {
    auto s = state();
    s.modo = modo;
    setState(std::move(s));
}
void DialogoCadastroPontoController::setImportarDesde(QDate dia) {
    if (!dia.isValid()) return;
    auto s = state();
    s.importarDesde = dia;
    setState(std::move(s));
}

void DialogoCadastroPontoController::setMensagem(std::optional<QString> mensagem) {
    auto s = state();
    s.mensagem = std::move(mensagem);
    setState(std::move(s));
}

std::optional<PontoDispositivoConfig> DialogoCadastroPontoController::montarConfig(bool temporario) {
    const DialogoCadastroPontoState& s = state();
    const QString nome = s.nome.trimmed();
    const QString host = s.host.trimmed();
    bool portaOk = false;
    const int porta = s.porta.trimmed().toInt(&portaOk, 10);
    if (nome.isEmpty()) {
        setMensagem(QStringLiteral("Informe o nome do dispositivo."));
        return std::nullopt;
    }
    if (host.isEmpty()) {
        setMensagem(QStringLiteral("Informe o IP do dispositivo."));
        return std::nullopt;
    }
    if (!portaOk || porta < 1 || porta > 65535) {
        setMensagem(QStringLiteral("Porta inválida."));
        return std::nullopt;
    }
    PontoDispositivoConfig r;
    if (m_existente)
        r.id = m_existente->id;
    else
        r.id = temporario ? QStringLiteral("tmp") : QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.nome = nome;
    r.host = host;
    r.porta = porta;
    r.protocolo = PontoProtocolo::henryEvo;
    r.numeroSerie = s.serie.trimmed();
    const QString usuario = s.usuarioLogin.trimmed();
    const QString senha = s.senhaLogin.trimmed();
    r.usuarioLogin = usuario.isEmpty() ? TimeClockFactoryDefaults::usuarioIntegracao() : usuario;
    r.senhaLogin = senha.isEmpty() ? TimeClockFactoryDefaults::senhaIntegracao() : senha;
    r.usuarioWeb = s.usuarioWeb.trimmed();
    r.senhaWeb = s.senhaWeb.trimmed();
    r.padrao = false;
    r.ativo = true;
    r.observacao.clear();
    r.modoRegistroRep = s.modo.id();
    r.apiId = m_existente ? m_existente->apiId : std::nullopt;
    r.importarRegistrosDesde = s.importarDesde;
    return r;
}

namespace ponto_dispositivos_controllers_detail {

QCoro::Task<PontoDispositivoConfig> testarESalvar(PontoDispositivoService service,
                                                  PontoDispositivoConfig record) {
    const PontoStatusConexao status = co_await PontoTcpService::testarConexao(record);
    if (status.online && !status.info.isEmpty()) record.numeroSerie = status.info;
    co_return co_await service.salvar(std::move(record));
}

}  // namespace ponto_dispositivos_controllers_detail

void DialogoCadastroPontoController::salvar() {
    if (state().salvando) return;
    std::optional<PontoDispositivoConfig> record = montarConfig();
    if (!record) return;
    auto s = state();
    s.salvando = true;
    setState(std::move(s));
    spawn(
        this, pdc_d::testarESalvar(m_service, *record),
        [this](PontoDispositivoConfig saved) { Q_EMIT salvo(saved); },
        [this](std::exception_ptr error) {
            auto st = state();
            st.salvando = false;
            st.mensagem = EvoHttpService::textoErro(error);
            setState(std::move(st));
        });
}

void DialogoCadastroPontoController::testar() {
    std::optional<PontoDispositivoConfig> record = montarConfig(true);
    if (!record) return;
    auto s = state();
    s.testando = true;
    s.mensagem.reset();
    setState(std::move(s));
    spawn(this, PontoTcpService::testarConexao(*record), [this](PontoStatusConexao status) {
        auto st = state();
        st.testando = false;
        if (status.online) {
            if (!status.info.isEmpty()) st.serie = status.info;
            st.mensagem = status.info.isEmpty() ? QStringLiteral("Conectado")
                                                : QString(QStringLiteral("Conectado · série ") + status.info);
        } else {
            st.mensagem = status.mensagem;
        }
        setState(std::move(st));
    });
}

void DialogoCadastroPontoController::testarAuth() {
    std::optional<PontoDispositivoConfig> record = montarConfig(true);
    if (!record) return;
    auto s = state();
    s.testandoAuth = true;
    s.mensagem.reset();
    setState(std::move(s));
    spawn(this, PontoSyncService::testarAutenticacao(*record), [this](PontoOperacaoResultado r) {
        auto st = state();
        st.testandoAuth = false;
        st.mensagem = r.mensagem;
        setState(std::move(st));
    });
}

void DialogoCadastroPontoController::buscarNaRede() {
    if (state().buscando) return;
    auto s = state();
    s.buscando = true;
    s.descobertos.clear();
    s.mensagem.reset();
    setState(std::move(s));
    spawn(
        this, PontoTcpService::descobrir(m_busca),
        [this](QList<PontoDispositivoDescoberto> found) {
            auto st = state();
            st.buscando = false;
            st.descobertos = found;
            if (found.isEmpty()) st.mensagem = QStringLiteral("Nenhum dispositivo encontrado na porta 3000.");
            setState(std::move(st));
        },
        [this](std::exception_ptr error) {
            auto st = state();
            st.buscando = false;
            st.mensagem = QStringLiteral("Falha na busca: ") + EvoHttpService::textoErro(error);
            setState(std::move(st));
        });
}

void DialogoCadastroPontoController::aplicarDescoberto(const PontoDispositivoDescoberto& found) {
    auto s = state();
    s.host = found.host;
    s.porta = QStringLiteral("3000");
    if (!found.info.isEmpty()) s.serie = found.info;
    const QString nome = s.nome.trimmed();
    if (nome.isEmpty() || s.nome == pdc_d::nomePadrao())
        s.nome = pdc_d::nomePadrao() + QLatin1Char(' ') + found.host;
    if (found.info.isEmpty())
        s.mensagem =
            QStringLiteral("Porta aberta em ") + found.host + QLatin1Char(':') + QString::number(found.porta);
    else
        s.mensagem = QStringLiteral("Identificado: série ") + found.info;
    setState(std::move(s));
}

void DialogoCadastroPontoController::lerModoDoRep() {
    std::optional<PontoDispositivoConfig> record = montarConfig(true);
    if (!record) return;
    auto s = state();
    s.lendoModo = true;
    s.mensagem.reset();
    setState(std::move(s));
    spawn(this, EvoHttpService::obterConfigRep(pdc_d::acessoWeb(*record)), [this](EvoHttpResult r) {
        auto st = state();
        st.lendoModo = false;
        if (r.ok && r.modo) {
            st.modo = *r.modo;
            st.mensagem = QStringLiteral("Modo lido do REP: ") + st.modo.rotulo();
        } else {
            st.mensagem = r.mensagem.isEmpty() ? QStringLiteral("Falha ao ler config do REP.") : r.mensagem;
        }
        setState(std::move(st));
    });
}

void DialogoCadastroPontoController::aplicarModoNoRep() {
    std::optional<PontoDispositivoConfig> record = montarConfig(true);
    if (!record) return;
    auto s = state();
    s.aplicandoModo = true;
    s.mensagem.reset();
    const PontoModoRegistroRep modo = s.modo;
    setState(std::move(s));
    spawn(this, EvoHttpService::aplicarModoRegistroRep(pdc_d::acessoWeb(*record), modo),
          [this, modo](EvoHttpResult r) {
              auto st = state();
              st.aplicandoModo = false;
              if (r.ok)
                  st.mensagem = QStringLiteral("Modo aplicado no REP: ") + modo.rotulo();
              else
                  st.mensagem =
                      r.mensagem.isEmpty() ? QStringLiteral("Falha ao aplicar modo no REP.") : r.mensagem;
              setState(std::move(st));
          });
}

QString DialogoCadastroPontoController::explicacaoModo(PontoModoRegistroRep modo) {
    switch (modo) {
        case PontoModoRegistroRep::facial:
            return QStringLiteral("Marcacao direta pelo reconhecimento facial.");
        case PontoModoRegistroRep::facialSenha:
            return QStringLiteral("Exige senha/codigo antes ou junto da validacao facial (1:1).");
        case PontoModoRegistroRep::facialOuSenha:
            return QStringLiteral("Colaborador pode usar face ou senha cadastrada no REP.");
        case PontoModoRegistroRep::senha:
            return QStringLiteral("Marcacao pelo teclado do REP com senha do colaborador.");
    }
    return {};
}

// ---- The page ----

PontoDispositivosController::PontoDispositivosController(PontoDispositivoService& service, QObject* parent)
    : StateController<PontoDispositivosState>(PontoDispositivosState{}, parent), m_service(service) {}

namespace ponto_dispositivos_controllers_detail {

struct ListaEAtivo {
    QList<PontoDispositivoConfig> lista;
    std::optional<PontoDispositivoConfig> ativo;
};

QCoro::Task<ListaEAtivo> lerListaEAtivo(PontoDispositivoService service) {
    ListaEAtivo out;
    out.lista = co_await service.carregarLista();
    out.ativo = co_await service.carregarAtivo();
    co_return out;
}

QCoro::Task<void> salvarSerie(PontoDispositivoService service, PontoDispositivoConfig record) {
    co_await service.salvar(std::move(record));
}

QCoro::Task<void> removerDispositivo(PontoDispositivoService service, PontoDispositivoConfig record) {
    co_await service.remover(std::move(record));
}

QCoro::Task<void> marcarPadrao(PontoDispositivoService service, PontoDispositivoConfig record) {
    co_await service.definirPadrao(std::move(record));
}

}  // namespace ponto_dispositivos_controllers_detail

void PontoDispositivosController::carregar(std::function<void()> done) {
    spawn(this, pdc_d::lerListaEAtivo(m_service), [this, done](pdc_d::ListaEAtivo r) {
        auto s = state();
        s.dispositivos = r.lista;
        if (r.ativo)
            s.ativoId = r.ativo->id;
        else if (!r.lista.isEmpty())
            s.ativoId = r.lista.first().id;
        else
            s.ativoId.reset();
        s.carregando = false;
        setState(std::move(s));
        if (!r.lista.isEmpty()) testarTodos();
        if (done) done();
    });
}

void PontoDispositivosController::testarTodos() {
    if (state().dispositivos.isEmpty()) return;
    auto s = state();
    s.testando = true;
    setState(std::move(s));
    testarSequencia(state().dispositivos, 0);
}

void PontoDispositivosController::testarSequencia(QList<PontoDispositivoConfig> devices, int index) {
    if (index >= devices.size()) {
        auto s = state();
        s.testando = false;
        setState(std::move(s));
        return;
    }
    const PontoDispositivoConfig device = devices.at(index);
    testarUm(device, [this, devices, index] { testarSequencia(devices, index + 1); });
}

void PontoDispositivosController::testarUm(const PontoDispositivoConfig& device, std::function<void()> done) {
    spawn(this, PontoTcpService::testarConexao(device), [this, device, done](PontoStatusConexao status) {
        auto s = state();
        s.statusPorDispositivo.insert(device.id, status);
        setState(std::move(s));
        if (status.online && !status.info.isEmpty() && status.info != device.numeroSerie) {
            spawn(this, pdc_d::salvarSerie(m_service, device.copyWith({.numeroSerie = status.info})),
                  [this, done] { carregar(done); });
            return;
        }
        if (done) done();
    });
}

void PontoDispositivosController::testarAuth(const PontoDispositivoConfig& device) {
    spawn(this, PontoSyncService::testarAutenticacao(device),
          [this](PontoOperacaoResultado r) { Q_EMIT aviso(r.mensagem); });
}

void PontoDispositivosController::definirPadrao(const PontoDispositivoConfig& device) {
    const QString id = device.id;
    spawn(this, pdc_d::marcarPadrao(m_service, device), [this, id] {
        auto s = state();
        s.ativoId = id;
        setState(std::move(s));
        Q_EMIT aviso(QStringLiteral("Dispositivo padrão atualizado."));
    });
}

void PontoDispositivosController::remover(const PontoDispositivoConfig& device) {
    spawn(this, pdc_d::removerDispositivo(m_service, device), [this] { carregar(); });
}

QString PontoDispositivosController::subtitulo(const PontoDispositivoConfig& device) const {
    const PontoDispositivosState& s = state();
    QString out = device.rotuloConexao();
    if (s.ativoId && *s.ativoId == device.id) out += QStringLiteral(" · Padrão");
    out += QStringLiteral(" · ");
    const auto it = s.statusPorDispositivo.constFind(device.id);
    if (it == s.statusPorDispositivo.constEnd())
        out += QStringLiteral("Não testado");
    else if (it->online)
        out +=
            it->info.isEmpty() ? QStringLiteral("Online") : QString(QStringLiteral("Online · ") + it->info);
    else
        out += QStringLiteral("Offline");
    return out;
}

}  // namespace vk
