#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_empresa_rep.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

class SalesAdminOps;

// The employer record being written to a clock ("Empresa no REP").
struct DialogoEmpresaRepState {
    QString razaoSocial;
    QString local;
    QString documento;
    QString numeroExtra;
    QString tipoDocumento = QStringLiteral("cnpj");
    QString tipoExtra = QStringLiteral("cno");
    std::optional<QString> dispositivoId;
    bool carregando = true;
    bool salvando = false;
    // After a save that the checks stopped, the fields show their messages and follow edits.
    bool mostrarErros = false;

    bool operator==(const DialogoEmpresaRepState&) const = default;
};

// The messages under the fields that fail their check; none when the form passes.
struct EmpresaRepErros {
    std::optional<QString> razaoSocial;
    std::optional<QString> local;
    std::optional<QString> documento;
    bool valido() const { return !razaoSocial && !local && !documento; }
};

// The rules of the employer dialog: the company's data from the server, overridden by what the
// chosen clock holds, checked and sent to the clock as its employer record.
class DialogoEmpresaRepController : public StateController<DialogoEmpresaRepState> {
    Q_OBJECT
  public:
    // The first default device is chosen, else the first one. Without a data source the
    // controller holds only the rules (carregar and trocarDispositivo read nothing).
    explicit DialogoEmpresaRepController(QList<PontoDispositivoConfig> dispositivos,
                                         SalesAdminOps* dataSource = nullptr, QObject* parent = nullptr);

    const QList<PontoDispositivoConfig>& dispositivos() const { return m_dispositivos; }
    std::optional<PontoDispositivoConfig> dispositivoSelecionado() const;

    void setRazaoSocial(const QString& v);
    void setLocal(const QString& v);
    // Digits only, cut to 11 for a CPF or 14 for a CNPJ.
    void setDocumento(const QString& v);
    void setNumeroExtra(const QString& v);
    void setTipoDocumento(const QString& tipo);
    void setTipoExtra(const QString& tipo);

    // Each field takes the record's value, trimmed (the document's digits only); the types only
    // when they are one of theirs. With somentePreenchidos, a blank or missing value leaves the
    // field as it was.
    void aplicarEmpresa(const PontoEmpresaRep& empresa, bool somentePreenchidos = false);
    static QString digits(const QString& text);

    EmpresaRepErros validar() const;
    // The record the clock receives.
    PontoEmpresaRep montarRegistro() const;

    // Loading ends with carregando false (reads that fail change nothing).
    void carregamentoConcluido(const std::optional<PontoEmpresaRep>& empresaServidor,
                               const std::optional<PontoEmpresaRep>& empresaRelogio);
    // The server's company, then the selected clock's record; a device chosen meanwhile makes
    // the older answers stale. Reads that fail are not shown.
    void carregar();
    // Another clock: loading again, from the server and then that clock.
    void trocarDispositivo(const QString& id);
    void setSalvando(bool salvando);
    // Checks the form (the messages then show) and writes the record to the selected clock:
    // salvo() on success, falhou() with the clock's message otherwise, aviso() without a device.
    void salvar();
    // The clock's own web panel in the system browser; the text to show when it cannot open.
    static std::optional<QString> abrirPainelWeb(const PontoDispositivoConfig& device);

  Q_SIGNALS:
    void salvo();
    void falhou(const PontoDispositivoConfig& device, const QString& mensagem);
    void aviso(const QString& texto);

  private:
    QList<PontoDispositivoConfig> m_dispositivos;
    SalesAdminOps* m_dataSource = nullptr;
    RequestTicket m_carga;
};

}  // namespace vk
