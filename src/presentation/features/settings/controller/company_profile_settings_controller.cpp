/*
 * Runs the company data form as a set of coroutines that publish progress through the shared state
 * and send one-off results as signals. Stored values are masked on the way out to the form and
 * normalised again on the way back, so the store holds plain values. Loading, saving and CEP
 * lookup each raise a flag in the state before suspending and lower it afterwards, and those flags
 * are what turn away overlapping calls. A save runs in a fixed order: validation, then the
 * account's right, then the write.
 */
#include "presentation/features/settings/controller/company_profile_settings_controller.h"
#include "core/async/owned_task.h"

#include "services/geo/via_cep_lookup.h"
#include "utils/cnpj_utils.h"
#include "utils/user_facing_error.h"

#include <QPointer>

namespace vk {

CompanyProfileSettingsController::CompanyProfileSettingsController(CurrentUser currentUser, QObject* parent)
    : StateController<CompanyProfileSettingsState>(CompanyProfileSettingsState{}, parent),
      m_currentUser(std::move(currentUser)) {
    // Publishes the right straight away, so the state does not wait for the first load to carry
    // it.
    update([this](CompanyProfileSettingsState& s) { s.canSave = canSave(); });
}

bool CompanyProfileSettingsController::canSave() const {
    // An empty callback counts as nobody logged in. The account is asked for on each call and not
    // kept, so a login or logout shows up at the next check.
    return AccessControl::canEditCompanyProfile(m_currentUser ? m_currentUser() : std::nullopt);
}

CompanyProfile CompanyProfileSettingsController::displayed(const CompanyProfile& stored) {
    CompanyProfile out = stored;
    out.cnpj = formatCnpjMask(stored.cnpj);
    out.cep = CompanyPreferences::formatCep(stored.cep);
    out.phone = CompanyPreferences::formatPhone(stored.phone);
    out.mobile = CompanyPreferences::formatPhone(stored.mobile);
    out.whatsapp = CompanyPreferences::formatPhone(stored.whatsapp);
    return out;
}

// Keys are field names and a field gets one message at most. Stored values are not touched; the
// checks work on trimmed or normalised copies.
QHash<QString, QString> CompanyProfileSettingsController::validate(const CompanyProfile& typed) {
    QHash<QString, QString> errors;
    if (typed.corporateName.trimmed().isEmpty())
        errors.insert(QStringLiteral("corporateName"),
                      QStringLiteral("Informe o nome empresarial da empresa."));
    // Normalised before the checks, so a CNPJ typed with its mask is judged like a bare one, and
    // input that normalises to nothing gets the "missing" message, not the "invalid" one.
    const QString cnpj = normalizeCnpj(typed.cnpj);
    if (cnpj.isEmpty())
        errors.insert(QStringLiteral("cnpj"), QStringLiteral("Informe o CNPJ da empresa."));
    else if (!isValidCnpj(cnpj))
        errors.insert(QStringLiteral("cnpj"),
                      QStringLiteral("CNPJ inválido (14 caracteres, numérico ou alfanumérico)."));
    // Optional field: " sp " becomes "SP" and passes, "S" is refused, blank is accepted.
    const QString uf = typed.state.trimmed().toUpper();
    if (!uf.isEmpty() && uf.size() != 2)
        errors.insert(QStringLiteral("state"), QStringLiteral("UF inválida"));
    const QString email = typed.email.trimmed();
    if (!email.isEmpty() && !email.contains(QLatin1Char('@')))
        errors.insert(QStringLiteral("email"), QStringLiteral("E-mail inválido"));
    return errors;
}

CompanyProfile CompanyProfileSettingsController::profileToSave(const CompanyProfile& typed,
                                                               const QString& usuarioLogin) {
    // Starts from a blank profile, not from a copy of typed, so a field added to CompanyProfile is
    // saved with its default until it is assigned here too.
    CompanyProfile p;
    p.corporateName = typed.corporateName.trimmed();
    p.tradeName = typed.tradeName.trimmed();
    p.cnpj = normalizeCnpj(typed.cnpj);
    p.cep = CompanyPreferences::digitsOnly(typed.cep);
    p.street = typed.street.trimmed();
    p.number = typed.number.trimmed();
    p.complement = typed.complement.trimmed();
    p.district = typed.district.trimmed();
    p.city = typed.city.trimmed();
    p.state = typed.state.trimmed().toUpper();
    p.phone = CompanyPreferences::digitsOnly(typed.phone);
    p.email = typed.email.trimmed();
    p.mobile = CompanyPreferences::digitsOnly(typed.mobile);
    p.whatsapp = CompanyPreferences::digitsOnly(typed.whatsapp);
    p.inscricaoEstadual = typed.inscricaoEstadual.trimmed();
    p.inscricaoMunicipal = typed.inscricaoMunicipal.trimmed();
    p.regimeTributario = typed.regimeTributario.trimmed();
    p.cnaePrincipal = typed.cnaePrincipal.trimmed();
    p.usuarioLogin = usuarioLogin;
    return p;
}

OwnedTask<void> CompanyProfileSettingsController::load() {
    update([](CompanyProfileSettingsState& s) { s.loading = true; });
    // The store answers with its snapshot or an empty profile rather than throwing.
    const CompanyProfile profile = co_await CompanyPreferences::getProfile(true);
    const bool showOnPdf = co_await CompanyPreferences::getShowCompanyDataOnPdfReports();
    // Sent while loading is still true: save() returns early during a load, so it cannot take the
    // form's values before the loaded ones have been handed over.
    Q_EMIT formFilled(displayed(profile));
    update([&](CompanyProfileSettingsState& s) {
        s.showOnPdfReports = showOnPdf;
        s.loading = false;
        s.canSave = canSave();
    });
}

OwnedTask<void> CompanyProfileSettingsController::save(CompanyProfile typed) {
    if (state().saving || state().loading) co_return;
    const QHash<QString, QString> errors = validate(typed);
    // Written even when empty, which clears the marks left by an earlier failed attempt.
    update([&](CompanyProfileSettingsState& s) { s.fieldErrors = errors; });
    if (!errors.isEmpty()) co_return;
    update([](CompanyProfileSettingsState& s) { s.saving = true; });
    // Asked again at the save itself: the button's state may be older than a logout.
    if (!canSave()) {
        update([](CompanyProfileSettingsState& s) { s.saving = false; });
        Q_EMIT message(QStringLiteral("Apenas usuários Master/Admin podem alterar os dados da empresa."));
        co_return;
    }
    // The login does not come from the typed fields, so it is carried over from the cached
    // profile; otherwise each save would blank it.
    const CompanyProfile profile = profileToSave(typed, CompanyPreferences::cachedProfile().usuarioLogin);
    const bool accepted = co_await CompanyPreferences::saveProfile(profile);
    update([](CompanyProfileSettingsState& s) { s.saving = false; });
    Q_EMIT message(accepted
                       ? QStringLiteral("Dados da empresa salvos com sucesso.")
                       : QStringLiteral("Aviso: nao foi possivel sincronizar com o servidor agora. Os dados "
                                        "ficaram salvos localmente."));
}

OwnedTask<void> CompanyProfileSettingsController::lookupCep(QString typedCep) {
    if (state().cepLookup) co_return;
    const QString digits = CompanyPreferences::digitsOnly(typedCep);
    // Counts digits after the mask is dropped, so "01310-100" gives 8 and goes on, while
    // "01310-10" gives 7 and stops here without a request.
    if (digits.size() != 8) {
        update([](CompanyProfileSettingsState& s) {
            s.cepError = QStringLiteral("Informe um CEP com 8 dígitos.");
        });
        co_return;
    }
    update([](CompanyProfileSettingsState& s) {
        s.cepLookup = true;
        s.cepError.clear();
    });
    // Stays empty on success, so the final update also clears cepError.
    QString error;
    std::optional<endereco::ViaCepResult> found;
    try {
        found = co_await endereco::lookupViaCep(digits);
        // An unknown CEP arrives as an empty result, not as an exception.
        if (!found) error = QStringLiteral("CEP não encontrado.");
    } catch (const endereco::ViaCepError& e) {
        error = e.kind() == endereco::ViaCepError::Kind::unexpectedAnswer
                    ? QStringLiteral("Resposta inesperada do serviço de CEP.")
                    : QStringLiteral("Informe um CEP com 8 dígitos.");
    } catch (...) {
        // Catching everything guarantees that the update below runs; if cepLookup stayed true, the
        // guard at the top would refuse each later lookup.
        error = QStringLiteral("Erro ao consultar CEP: ") +
                userFacingError(std::current_exception(), QStringLiteral("falha de conexão"));
    }
    if (found)
        Q_EMIT addressFound(CompanyPreferences::formatCep(digits), found->logradouro, found->bairro,
                            found->localidade, found->uf.toUpper(), found->complemento);
    update([&](CompanyProfileSettingsState& s) {
        s.cepLookup = false;
        s.cepError = error;
    });
}

OwnedTask<void> CompanyProfileSettingsController::importFromServer() {
    if (state().loading) co_return;
    update([](CompanyProfileSettingsState& s) { s.loading = true; });
    const bool imported = co_await CompanyPreferences::importProfileFromDatabase();
    // Lowered here because a failed import ends at this point; after a successful one load()
    // raises the flag again for its own work.
    update([](CompanyProfileSettingsState& s) { s.loading = false; });
    // A failed import says nothing: the form comes back as it was.
    if (imported) co_await load();
}

OwnedTask<void> CompanyProfileSettingsController::setShowOnPdfReports(bool on) {
    update([on](CompanyProfileSettingsState& s) { s.showOnPdfReports = on; });
    co_await CompanyPreferences::setShowCompanyDataOnPdfReports(on);
}

}  // namespace vk
