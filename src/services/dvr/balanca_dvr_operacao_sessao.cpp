/*
 * Manages the camera profiles used for operation photos and decides which channels a capture
 * takes. Profile list, selected id and picker live in one process-wide session; the list is read
 * from the preference store once and written back whole after each change. The selection is kept
 * only in memory, as an id that is looked up in the list whenever the profile is needed. Two
 * notifiers tell listeners about the list and the active profile. Code that changes or searches
 * the list relies on ensureLoaded having finished.
 */
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"

#include <QUuid>

namespace vk {

namespace balanca_dvr_operacao_sessao_detail {

// The carregado flag tells a list not read yet from one that was read and is empty. The selection
// is an id, not a copy of the profile, so later edits to the profile show through it.
struct SessionState {
    QList<BalancaDvrPerfil> perfis;
    bool carregado = false;
    std::optional<QString> perfilAtivoId;
    BalancaDvrPerfilPicker picker;
};

SessionState& session() {
    static SessionState s;
    return s;
}

void publishPerfis() {
    BalancaDvrPerfisPreferences::perfisNotifier().setValue(session().perfis);
}

// Replaces the stored text with the whole list in memory. It must run after ensureLoaded, or
// profiles not yet read would be overwritten.
QCoro::Task<void> storePerfis() {
    Json array = Json::array();
    for (const BalancaDvrPerfil& perfil : session().perfis) array.push_back(perfil.toJson().json());
    co_await PreferenceStore::setString(BalancaDvrPerfisPreferences::kPerfis,
                                        QString::fromUtf8(dumpJson(array)));
}

}  // namespace balanca_dvr_operacao_sessao_detail

void BalancaDvrPerfisNotifier::setValue(QList<BalancaDvrPerfil> value) {
    // Signals on each call, even for an equal list, unlike the active-profile notifier.
    m_value = std::move(value);
    Q_EMIT changed();
}

void BalancaDvrPerfilAtivoNotifier::setValue(std::optional<BalancaDvrPerfil> value) {
    // An equal value is not signalled, so preparing before each capture does not disturb listeners
    // while the profile stays the same.
    if (m_value == value) return;
    m_value = std::move(value);
    Q_EMIT changed();
}

QCoro::Task<void> BalancaDvrPerfisPreferences::ensureLoaded() {
    namespace d = balanca_dvr_operacao_sessao_detail;
    if (d::session().carregado) co_return;
    const std::optional<QString> stored = co_await PreferenceStore::getString(kPerfis);
    // Two callers can both pass the first check and wait for the store. Without this second check
    // the later one would replace a list that may have been edited meanwhile.
    if (d::session().carregado) co_return;  // another caller finished first
    // A missing key is read as an empty array, and text that is not JSON also gives an empty list,
    // so loading still completes.
    const Json doc = parseJson(stored.value_or(QStringLiteral("[]")).toUtf8());
    if (doc.is_discarded()) {
        d::session().perfis.clear();
    } else if (doc.is_array()) {
        QList<BalancaDvrPerfil> perfis;
        for (const Json& element : doc) {
            if (!element.is_object()) continue;
            BalancaDvrPerfil perfil = BalancaDvrPerfil::fromJson(JsonObject(element));
            // An entry without a name or with a channel below 1 is left out of memory, and
            // therefore disappears from the store at the next save.
            if (perfil.nome.trimmed().isEmpty() || perfil.canal1 < 1 || perfil.canal2 < 1) continue;
            perfis.append(std::move(perfil));
        }
        d::session().perfis = std::move(perfis);
    }
    d::publishPerfis();
    d::session().carregado = true;
}

QList<BalancaDvrPerfil> BalancaDvrPerfisPreferences::perfis() {
    return balanca_dvr_operacao_sessao_detail::session().perfis;
}

QCoro::Task<bool> balanceiroItemTakesDvrPhotos() {
    co_await BalanceiroPrinterPreferences::ensureLoaded();
    // An explicit choice on this setting wins in both directions. Only without one does the
    // existence of a profile decide.
    if (BalanceiroPrinterPreferences::useDvrChosen()) co_return BalanceiroPrinterPreferences::useDvr();
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    co_return !BalancaDvrPerfisPreferences::perfis().isEmpty();
}

QString balanceiroSemPerfilDvrMessage() {
    return QStringLiteral(
        "Nenhum perfil DVR cadastrado. Peça ao gerente para cadastrar um perfil em "
        "Configurações ou desligar \"Usar cameras do DVR no balanceiro\".");
}

// Searches the loaded list only, so before ensureLoaded it finds nothing. The given id is trimmed,
// then compared case-sensitively.
std::optional<BalancaDvrPerfil> BalancaDvrPerfisPreferences::buscarPorId(const std::optional<QString>& id) {
    if (!id || id->trimmed().isEmpty()) return std::nullopt;
    const QString wanted = id->trimmed();
    for (const BalancaDvrPerfil& perfil : balanca_dvr_operacao_sessao_detail::session().perfis)
        if (perfil.id == wanted) return perfil;
    return std::nullopt;
}

// Gives the refusal text to show, or none when the profile is acceptable. Checks that need only
// the arguments come first, before anything is read from the store.
QCoro::Task<std::optional<QString>> BalancaDvrPerfisPreferences::validarPerfil(QString nome, int canal1,
                                                                               int canal2,
                                                                               std::optional<QString> id) {
    const QString name = nome.trimmed();
    if (name.isEmpty()) co_return QStringLiteral("Informe o nome do perfil.");
    if (canal1 < 1 || canal2 < 1) co_return QStringLiteral("Selecione os dois canais do DVR.");
    if (canal1 == canal2) co_return QStringLiteral("Os dois canais do perfil devem ser diferentes.");
    const std::optional<int> painel = co_await BalancaDvrCanaisPreferences::carregarCanalPainel();
    // With panel channel 3 saved, a profile with channels 3 and 5 is refused. Without a saved
    // panel channel this check is passed.
    if (painel && (*painel == canal1 || *painel == canal2))
        co_return QStringLiteral("O canal painel da balanca (") + QString::number(*painel) +
            QStringLiteral(") nao pode ser usado nos perfis DVR. O canal plataforma pode.");
    co_await ensureLoaded();
    const QString self = id.value_or(QString()).trimmed();
    for (const BalancaDvrPerfil& perfil : balanca_dvr_operacao_sessao_detail::session().perfis) {
        // The profile being edited is skipped, so it can keep its own name. Any other profile
        // clashes regardless of case and outer spaces: "Patio" blocks " patio ".
        if (!self.isEmpty() && perfil.id == self) continue;
        if (perfil.nome.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            co_return QStringLiteral("Ja existe um perfil com este nome.");
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BalancaDvrPerfisPreferences::salvarPerfil(int canal1, int canal2,
                                                                              std::optional<QString> id,
                                                                              QString nome) {
    namespace d = balanca_dvr_operacao_sessao_detail;
    co_await ensureLoaded();
    const std::optional<QString> refusal = co_await validarPerfil(nome, canal1, canal2, id);
    if (refusal) co_return refusal;
    const QString trimmedId = id.value_or(QString()).trimmed();
    // A blank id means a new profile and gets a fresh UUID; a given id is kept, trimmed.
    BalancaDvrPerfil perfil{
        trimmedId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : trimmedId, nome.trimmed(),
        canal1, canal2};
    // From here to the append nothing is awaited, so no other task on this thread can change the
    // list during the search.
    QList<BalancaDvrPerfil>& perfis = d::session().perfis;
    bool replaced = false;
    for (BalancaDvrPerfil& existing : perfis) {
        if (existing.id == perfil.id) {
            existing = perfil;
            replaced = true;
            break;
        }
    }
    // A given id that matches no profile is not an error: the profile is added under that id.
    if (!replaced) perfis.append(perfil);
    // Storing comes before publishing, so listeners hear of the change once the write has
    // completed.
    co_await d::storePerfis();
    d::publishPerfis();
    co_return std::nullopt;
}

QCoro::Task<void> BalancaDvrPerfisPreferences::removerPerfil(QString id) {
    namespace d = balanca_dvr_operacao_sessao_detail;
    co_await ensureLoaded();
    // An unknown id removes nothing, yet the list is still stored and published. The selection is
    // not touched here; the next prepararParaOperacao moves it off a removed profile.
    d::session().perfis.removeIf([&](const BalancaDvrPerfil& p) { return p.id == id.trimmed(); });
    co_await d::storePerfis();
    d::publishPerfis();
}

BalancaDvrPerfisNotifier& BalancaDvrPerfisPreferences::perfisNotifier() {
    static BalancaDvrPerfisNotifier notifier;
    return notifier;
}

void BalancaDvrPerfisPreferences::resetForTests() {
    auto& s = balanca_dvr_operacao_sessao_detail::session();
    s.perfis.clear();
    // Makes the next ensureLoaded read the store again; the stored text itself is not cleared.
    s.carregado = false;
    perfisNotifier().setValue({});
}

void BalancaDvrOperacaoSessao::selecionarPerfil(const QString& perfilId) {
    auto& s = balanca_dvr_operacao_sessao_detail::session();
    s.perfilAtivoId = perfilId.trimmed();
    // The id is kept even if no loaded profile has it; listeners then receive no active profile.
    perfilAtivoNotifier().setValue(BalancaDvrPerfisPreferences::buscarPorId(s.perfilAtivoId));
}

std::optional<QString> BalancaDvrOperacaoSessao::perfilSelecionado() {
    return balanca_dvr_operacao_sessao_detail::session().perfilAtivoId;
}

std::optional<BalancaDvrPerfil> BalancaDvrOperacaoSessao::perfilAtivo() {
    return BalancaDvrPerfisPreferences::buscarPorId(
        balanca_dvr_operacao_sessao_detail::session().perfilAtivoId);
}

// Makes the selection valid before an operation: a selection that still exists stays, otherwise
// the first profile is chosen, and with no profiles the selection is cleared.
QCoro::Task<void> BalancaDvrOperacaoSessao::prepararParaOperacao() {
    auto& s = balanca_dvr_operacao_sessao_detail::session();
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    if (!s.perfis.isEmpty()) {
        if (const std::optional<BalancaDvrPerfil> ativo = perfilAtivo()) {
            // The selection is unchanged, but the profile may have been edited since it was last
            // announced, so its current content is passed on.
            perfilAtivoNotifier().setValue(ativo);
            co_return;
        }
        s.perfilAtivoId = s.perfis.first().id;
    } else {
        s.perfilAtivoId.reset();
    }
    perfilAtivoNotifier().setValue(perfilAtivo());
}

QCoro::Task<BalancaDvrCanaisResolvido> BalancaDvrOperacaoSessao::resolverCanaisCaptura() {
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    co_await prepararParaOperacao();
    // An active profile supplies both channels and the scale's own settings are not read. They are
    // used only when there is no profile at all, because the preparation above selects one
    // whenever the list has any.
    if (const std::optional<BalancaDvrPerfil> ativo = perfilAtivo())
        co_return BalancaDvrCanaisResolvido{ativo->canal1, ativo->canal2};
    co_return co_await BalancaDvrCanaisPreferences::resolverCanais();
}

QCoro::Task<bool> BalancaDvrOperacaoSessao::temCanaisParaCaptura() {
    const BalancaDvrCanaisResolvido canais = co_await resolverCanaisCaptura();
    // One usable channel is enough; an absent one counts as 0 and fails the test.
    co_return canais.canalPainel.value_or(0) >= 1 || canais.canalPlataforma.value_or(0) >= 1;
}

BalancaDvrPerfilAtivoNotifier& BalancaDvrOperacaoSessao::perfilAtivoNotifier() {
    static BalancaDvrPerfilAtivoNotifier notifier;
    return notifier;
}

void BalancaDvrOperacaoSessao::resetForTests() {
    balanca_dvr_operacao_sessao_detail::session().perfilAtivoId.reset();
    perfilAtivoNotifier().setValue(std::nullopt);
}

void setBalancaDvrPerfilPicker(BalancaDvrPerfilPicker picker) {
    balanca_dvr_operacao_sessao_detail::session().picker = std::move(picker);
}

QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(
    QList<BalancaDvrPerfil> perfis) {
    // Works on a copy, so replacing the picker while the dialog is open does not destroy the
    // function still running.
    const BalancaDvrPerfilPicker picker = balanca_dvr_operacao_sessao_detail::session().picker;
    // With no picker installed or nothing to choose from, the answer is none and no dialog is
    // opened.
    if (!picker || perfis.isEmpty()) co_return std::nullopt;
    co_return co_await picker(std::move(perfis));
}

}  // namespace vk
