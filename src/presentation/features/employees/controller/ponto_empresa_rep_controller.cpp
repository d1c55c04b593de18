/*
 * Fills, checks and sends the employer record of a time clock. Loading reads the server's company
 * and then the selected clock's record, and lays the second over the first. Edits copy the state,
 * change it and publish it whole. Saving needs a loaded, valid form and a selected device, and its
 * outcome leaves through signals. The carregando and salvando flags keep loading, switching clocks
 * and saving from overlapping.
 */
#include "presentation/features/employees/controller/ponto_empresa_rep_controller.h"

#include "infrastructure/sales/ops/admin_ops.h"
#include "platform/url_launcher.h"
#include "services/ponto/evo_http_service.h"

#include <QUrl>

#include <utility>

namespace vk {

namespace ponto_empresa_rep_detail {

// Used for both reading and writing the record, so the two reach a clock with the same host and
// login.
EvoHttpAcesso acessoWeb(const PontoDispositivoConfig& device) {
    const EvoCredenciais c = EvoHttpService::credenciaisWebDispositivo(device.usuarioWeb, device.senhaWeb);
    return {device.host, c.usuario, c.senha};
}

// An empty value does not say why: the read failed or, for relogio, no device was selected.
struct EmpresasLidas {
    std::optional<PontoEmpresaRep> servidor;
    std::optional<PontoEmpresaRep> relogio;
};

// Both reads, one after the other; a failed read answers nothing.
QCoro::Task<EmpresasLidas> lerEmpresas(SalesAdminOps& dataSource,
                                       std::optional<PontoDispositivoConfig> device) {
    EmpresasLidas lidas;
    // Only a prefill of the form: what the clock holds stands, and the operator sees the form.
    const ReadResult<PontoEmpresaRep> servidor = co_await dataSource.fetchEmpresaRepResult();
    if (servidor) lidas.servidor = servidor.value();
    if (device) {
        const EvoHttpResult r = co_await EvoHttpService::obterEmpresa(acessoWeb(*device));
        // An answer can be ok and still carry no company; it then counts as nothing read.
        if (r.ok && r.empresa) lidas.relogio = r.empresa;
    }
    co_return lidas;
}

}  // namespace ponto_empresa_rep_detail

namespace per_d = ponto_empresa_rep_detail;

DialogoEmpresaRepController::DialogoEmpresaRepController(QList<PontoDispositivoConfig> dispositivos,
                                                         SalesAdminOps* dataSource, QObject* parent)
    : StateController<DialogoEmpresaRepState>(DialogoEmpresaRepState{}, parent),
      m_dispositivos(std::move(dispositivos)),
      m_dataSource(dataSource) {
    auto s = state();
    for (const PontoDispositivoConfig& d : m_dispositivos)
        if (d.padrao) {
            s.dispositivoId = d.id;
            break;
        }
    // Without a default device the first one is used. An empty list leaves the id unset, and
    // salvar() then answers with aviso().
    if (!s.dispositivoId && !m_dispositivos.isEmpty()) s.dispositivoId = m_dispositivos.first().id;
    setState(std::move(s));
}

// Gives a copy, which stays valid after the selection changes. An id that matches no device gives
// none, and carregar() then reads the server only.
std::optional<PontoDispositivoConfig> DialogoEmpresaRepController::dispositivoSelecionado() const {
    for (const PontoDispositivoConfig& d : m_dispositivos)
        if (state().dispositivoId && d.id == *state().dispositivoId) return d;
    return std::nullopt;
}

void DialogoEmpresaRepController::setRazaoSocial(const QString& v) {
    auto s = state();
    s.razaoSocial = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setLocal(const QString& v) {
    auto s = state();
    s.local = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setDocumento(const QString& v) {
    auto s = state();
    // With type cnpj, "12.345.678/0001-95" becomes the 14 digits "12345678000195"; with type cpf
    // the same text is cut to "12345678000".
    s.documento = digits(v).left(s.tipoDocumento == QLatin1String("cpf") ? 11 : 14);
    setState(std::move(s));
}
void DialogoEmpresaRepController::setNumeroExtra(const QString& v) {
    auto s = state();
    s.numeroExtra = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setTipoDocumento(const QString& tipo) {
    // Unknown types are ignored here and in aplicarEmpresa(), which lets validar() treat whatever
    // is not cpf as cnpj.
    if (tipo != QLatin1String("cpf") && tipo != QLatin1String("cnpj")) return;
    auto s = state();
    s.tipoDocumento = tipo;  // the digits already typed stay; the check tells when they no longer fit
    setState(std::move(s));
}
void DialogoEmpresaRepController::setTipoExtra(const QString& tipo) {
    if (tipo != QLatin1String("cno") && tipo != QLatin1String("cei")) return;
    auto s = state();
    s.tipoExtra = tipo;
    setState(std::move(s));
}

QString DialogoEmpresaRepController::digits(const QString& text) {
    QString out;
    // Accepts ASCII digits only; QChar::isDigit() would also let digits of other scripts into the
    // document.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

void DialogoEmpresaRepController::aplicarEmpresa(const PontoEmpresaRep& empresa, bool somentePreenchidos) {
    auto s = state();
    // A field the record leaves blank keeps what it had when only filled values count.
    const auto aplicar = [somentePreenchidos](QString& campo, const std::optional<QString>& valor,
                                              bool apenasDigitos) {
        QString v = valor.value_or(QString()).trimmed();
        // Digits are extracted before the blank test, so a document such as "--" counts as blank
        // and does not wipe the field when only filled values count.
        if (apenasDigitos) v = digits(v);
        if (!somentePreenchidos || !v.isEmpty()) campo = v;
    };
    aplicar(s.razaoSocial, empresa.razaoSocial, false);
    aplicar(s.local, empresa.local, false);
    // A missing type is the default one, unless only filled values count.
    const QString semTipo = somentePreenchidos ? QString() : QStringLiteral("cnpj");
    // With somentePreenchidos a missing type becomes an empty text, which fails the next check and
    // leaves the current type. An unknown type is also ignored, in either mode.
    const QString tipoDoc = empresa.tipoDocumento.value_or(semTipo);
    if (tipoDoc == QLatin1String("cpf") || tipoDoc == QLatin1String("cnpj")) s.tipoDocumento = tipoDoc;
    // The length is not cut here as it is in setDocumento(); a document of the wrong size is left
    // for validar() to report.
    aplicar(s.documento, empresa.documento, true);
    const QString semExtra = somentePreenchidos ? QString() : QStringLiteral("cno");
    const QString tipoExtra = empresa.tipoExtra.value_or(semExtra);
    if (tipoExtra == QLatin1String("cno") || tipoExtra == QLatin1String("cei")) s.tipoExtra = tipoExtra;
    aplicar(s.numeroExtra, empresa.numeroExtra, false);
    setState(std::move(s));
}

EmpresaRepErros DialogoEmpresaRepController::validar() const {
    const DialogoEmpresaRepState& s = state();
    EmpresaRepErros e;
    if (s.razaoSocial.trimmed().isEmpty()) e.razaoSocial = QStringLiteral("Obrigatorio");
    if (s.local.trimmed().isEmpty()) e.local = QStringLiteral("Obrigatorio");
    // Only the number of digits is checked. Switching a 14-digit document to cpf therefore gives
    // "CPF invalido" until it is retyped. The extra number is optional and has no check.
    const qsizetype n = digits(s.documento).size();
    if (s.tipoDocumento == QLatin1String("cpf")) {
        if (n != 11) e.documento = QStringLiteral("CPF invalido");
    } else if (n != 14) {
        e.documento = QStringLiteral("CNPJ invalido");
    }
    return e;
}

// Builds the record without checking it, so validar() must pass first, as salvar() ensures. Texts
// are trimmed here, while the state keeps them as typed.
PontoEmpresaRep DialogoEmpresaRepController::montarRegistro() const {
    const DialogoEmpresaRepState& s = state();
    PontoEmpresaRep m;
    m.razaoSocial = s.razaoSocial.trimmed();
    m.local = s.local.trimmed();
    m.tipoDocumento = s.tipoDocumento;
    m.documento = digits(s.documento);
    m.tipoExtra = s.tipoExtra;
    m.numeroExtra = s.numeroExtra.trimmed();
    return m;
}

void DialogoEmpresaRepController::carregamentoConcluido(
    const std::optional<PontoEmpresaRep>& empresaServidor,
    const std::optional<PontoEmpresaRep>& empresaRelogio) {
    // The server's record goes first and may blank fields; the clock's then replaces only what it
    // has filled. Server "A" and "X" with clock "B" and "" end as "B" and "X".
    if (empresaServidor) aplicarEmpresa(*empresaServidor);
    // What the clock holds wins; what it leaves blank (a clock never given an employer answers
    // empty texts) keeps the server's value instead of wiping it.
    if (empresaRelogio) aplicarEmpresa(*empresaRelogio, true);
    // The state is copied only now because aplicarEmpresa() publishes its own changes; an earlier
    // copy would undo them.
    auto s = state();
    s.carregando = false;
    setState(std::move(s));
}

void DialogoEmpresaRepController::carregar() {
    auto s = state();
    s.carregando = true;
    setState(std::move(s));
    // Without a data source carregando stays true until carregamentoConcluido() is called
    // directly, and salvar() does nothing until then.
    if (!m_dataSource) return;
    const RequestTicket::Number t = m_carga.next();
    spawn(this, per_d::lerEmpresas(*m_dataSource, dispositivoSelecionado()),
          [this, t](per_d::EmpresasLidas lidas) {
              if (m_carga.isLatest(t)) carregamentoConcluido(lidas.servidor, lidas.relogio);
          });
}

void DialogoEmpresaRepController::trocarDispositivo(const QString& id) {
    // The clock cannot change during a save, so the selection shown stays the one being written.
    if (state().salvando) return;
    auto s = state();
    s.dispositivoId = id;
    // Set together with the new id, so observers never see the new clock selected with the
    // previous record marked as loaded.
    s.carregando = true;
    setState(std::move(s));
    carregar();
}

void DialogoEmpresaRepController::salvar() {
    // While loading, the form may still hold another clock's data, and the pending answer would
    // overwrite it.
    if (state().salvando || state().carregando) return;
    // The form is checked before the device, so an incomplete form shows its field messages even
    // when no clock is registered.
    if (!validar().valido()) {
        auto s = state();
        s.mostrarErros = true;
        setState(std::move(s));
        return;
    }
    const std::optional<PontoDispositivoConfig> device = dispositivoSelecionado();
    if (!device) {
        Q_EMIT aviso(QStringLiteral("Cadastre um dispositivo de ponto."));
        return;
    }
    setSalvando(true);
    // The record is built from the form at this moment. The device is captured by value, so
    // falhou() names the clock that was written to.
    spawn(this, EvoHttpService::salvarEmpresa(montarRegistro(), per_d::acessoWeb(*device)),
          [this, device](EvoHttpResult r) {
              // Cleared before either signal, so a slot can start another save at once.
              setSalvando(false);
              if (r.ok)
                  Q_EMIT salvo();
              else
                  Q_EMIT falhou(*device, r.mensagem);
          });
}

std::optional<QString> DialogoEmpresaRepController::abrirPainelWeb(const PontoDispositivoConfig& device) {
    const QString host = device.host.trimmed();
    // The host is set as the address's host only, so a typed "x/y?z" cannot point elsewhere.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // In strict mode an invalid host leaves the address without one; the check below then returns
    // the text for opening it by hand.
    url.setHost(host, QUrl::StrictMode);
    url.setPath(QStringLiteral("/"));
    if (!host.isEmpty() && url.isValid() && !url.host().isEmpty() && UrlLauncher::instance().openUrl(url))
        return std::nullopt;
    return QStringLiteral("Abra manualmente: http://") + device.host + QStringLiteral("/");
}

void DialogoEmpresaRepController::setSalvando(bool salvando) {
    auto s = state();
    s.salvando = salvando;
    setState(std::move(s));
}

}  // namespace vk
