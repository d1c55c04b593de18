#pragma once

#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "presentation/features/settings/state/sigvel_settings_state.h"

#include <QString>

#include <memory>
#include <optional>

namespace vk {

class SigvelRemoteClient;

// The rules of the "Varkendal Sigvel" page: the tablets online and the preferred one. Every
// answer is applied only while the controller (owned by the page) exists.
class SigvelSettingsController : public StateController<SigvelSettingsState> {
    Q_OBJECT
  public:
    // `sigvel`: where the signing service is asked (the company server unless given).
    explicit SigvelSettingsController(CompanyApiOptions sigvel = {}, QObject* parent = nullptr);
    ~SigvelSettingsController() override;

    // The stored preference, then the tablets online. A failure keeps the list and the
    // preference shown before and sets the error text.
    void carregar();
    // Makes the tablet preferred; a tablet without identifier does nothing.
    void definirPreferido(const SigvelTablet& tablet);
    void limparPreferido();

    // The name, or "Sigvel (" + the identifier's first 8 characters + ")".
    static QString rotulo(const QString& nome, const QString& deviceUuid);
    bool isPreferido(const SigvelTablet& tablet) const;

    static QString falhaGravacaoTexto() {
        return QStringLiteral("Não foi possível salvar a preferência do tablet.");
    }

  Q_SIGNALS:
    // A short message for the snack bar.
    void aviso(const QString& texto);

  private:
    std::unique_ptr<SigvelRemoteClient> m_client;
};

}  // namespace vk
