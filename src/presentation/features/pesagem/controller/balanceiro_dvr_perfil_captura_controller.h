#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/dvr_config.h"
#include "services/dvr/balanceiro_dvr_captura.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct BalanceiroDvrPerfilCapturaState {
    std::optional<DvrConfig> dvr;
    // None also for an empty stored password.
    std::optional<QString> senha;
    bool loading = true;
    std::optional<QString> perfilSelecionadoId;
    bool capturando = false;

    // Neither a recorder nor its password: the picker can only be closed.
    bool semDvr() const { return !loading && (!dvr || !senha); }
    bool operator==(const BalanceiroDvrPerfilCapturaState&) const = default;
};

// The weigher's capture picker: which recorder its live pictures play, the profile chosen, and
// the capture of both photos of that profile into temporary files. Messages go through
// showMessage (text, milliseconds). Every step after a wait stops once the controller is gone.
class BalanceiroDvrPerfilCapturaController : public StateController<BalanceiroDvrPerfilCapturaState> {
    Q_OBJECT
  public:
    static inline const QString kSemPerfil = QStringLiteral("Selecione um perfil de câmeras para continuar.");
    static inline const QString kAguardando = QStringLiteral("Aguardando câmeras carregarem para captura...");
    static inline const QString kFalhaFotos = QStringLiteral(
        "Não foi possível capturar as fotos painel/plataforma. Aguarde os streams carregarem e tente "
        "novamente.");
    static inline const QString kFalhaGeral = QStringLiteral("Nao foi possivel capturar as fotos.");

    explicit BalanceiroDvrPerfilCapturaController(QList<BalancaDvrPerfil> perfis, QObject* parent = nullptr);

    void setShowMessage(std::function<void(const QString&, int)> show) { m_showMessage = std::move(show); }
    const QList<BalancaDvrPerfil>& perfis() const { return m_perfis; }

    // The active recorder and its password; the loading ends either way.
    OwnedTask<void> carregar();
    void selecionar(const QString& perfilId);
    // Both photos of the chosen profile as temporary files, or none (with its message shown;
    // the picker stays open). Nothing runs while a capture runs.
    OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> confirmar();

  private:
    void mensagem(const QString& text, int ms);

    QList<BalancaDvrPerfil> m_perfis;
    std::function<void(const QString&, int)> m_showMessage;
};

}  // namespace vk
