#pragma once

#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/state/state_controller.h"
#include "presentation/features/settings/state/company_profile_settings_state.h"
#include "utils/company_preferences.h"

#include <QHash>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// "Dados da empresa": loads the company profile (from the server, else the local snapshot),
// fills the address from a CEP, re-imports the server's copy and saves, locally first and then
// to the server. Only Master and Admin may save; everyone may look.
class CompanyProfileSettingsController : public StateController<CompanyProfileSettingsState> {
    Q_OBJECT
  public:
    using CurrentUser = std::function<AccessControl::Account()>;

    explicit CompanyProfileSettingsController(CurrentUser currentUser, QObject* parent = nullptr);

    OwnedTask<void> load();
    // typed: the fields as the form holds them (masks included).
    OwnedTask<void> save(CompanyProfile typed);
    OwnedTask<void> lookupCep(QString typedCep);
    // "Carregar dados": the server's copy replaces the cached one, then the page loads again.
    OwnedTask<void> importFromServer();
    OwnedTask<void> setShowOnPdfReports(bool on);

    // The save's checks, in the form's order; empty when the form may be saved.
    static QHash<QString, QString> validate(const CompanyProfile& typed);
    // What is stored: texts trimmed, the CNPJ normalised, CEP and phones as digits, the state
    // upper-cased, the login of the cached profile kept.
    static CompanyProfile profileToSave(const CompanyProfile& typed, const QString& usuarioLogin);
    // A stored profile as the form shows it (CNPJ, CEP and phones with their masks).
    static CompanyProfile displayed(const CompanyProfile& stored);

  Q_SIGNALS:
    // The fields are to show these values (after a load).
    void formFilled(const vk::CompanyProfile& values);
    // A CEP lookup found an address: the fields it fills (complement only when not empty).
    void addressFound(const QString& cep, const QString& street, const QString& district, const QString& city,
                      const QString& state, const QString& complement);
    void message(const QString& text);

  private:
    bool canSave() const;
    CurrentUser m_currentUser;
};

}  // namespace vk
