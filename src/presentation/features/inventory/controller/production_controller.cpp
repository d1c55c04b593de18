/*
 * Drives the production wizard: it holds the form, decides when a step may be left and sends the
 * finished production to the server. Input goes into the state unchecked, and the rules in the
 * production namespace judge it when the user moves on. Step changes after the choice of type pass
 * through go, which also prepares the missing quantity for a dismantling. submit checks all the
 * rules again, sends a snapshot of the form, and then either emits produced or shows why it
 * failed.
 */
#include "presentation/features/inventory/controller/production_controller.h"

#include "core/async/guarded_spawn.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/utils/production_rules.h"
#include "utils/auth_preferences.h"

#include <QPointer>

namespace vk {

namespace production_controller_detail {

// The default source of the remembered login; the password loaded along with it is ignored.
QCoro::Task<std::optional<QString>> storedLogin() {
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    co_return stored.username;
}

}  // namespace production_controller_detail

ProductionController::ProductionController(QList<InventoryItem> items, SalesLocalDataSource& dataSource,
                                           Services services, QObject* parent)
    : StateController<ProductionState>(ProductionState{}, parent),
      m_items(std::move(items)),
      m_dataSource(dataSource),
      m_services(std::move(services)) {
    // Filled in only when the caller gave none, so a supplied source takes precedence over the
    // stored login.
    if (!m_services.rememberedLogin) m_services.rememberedLogin = &production_controller_detail::storedLogin;
}

void ProductionController::message(const QString& text) {
    if (m_services.showMessage) m_services.showMessage(text);
}

// Choosing a type restarts at the intro but keeps what was already entered, apart from a loss
// destination the new type does not offer.
void ProductionController::selecionarTipo(ProducaoTipo tipo) {
    update([tipo](ProductionState& s) {
        s.tipo = tipo;
        s.step = WizardStep::intro;
        // A press offers no reclassification: its remainder is discarded or sold.
        if (tipo == ProducaoTipo::prensa && s.destinoPerda == production::kReprocessada) {
            // The chosen material only has meaning for a reclassification, so it goes together
            // with the destination. The search key is raised with it, as in setDestinoPerda.
            s.destinoPerda = production::kDescartada;
            s.materialReclassificacao.reset();
            ++s.reclassSearchKey;
        }
    });
}

// The missing quantity is worked out on entering the costs step, whether forward or back, because
// the outputs it depends on may have changed since. It is filled in the same update as the step,
// so observers never see the new step with the old value.
void ProductionController::go(WizardStep step) {
    update([step](ProductionState& s) {
        if (step == WizardStep::custosPerda && s.tipo == ProducaoTipo::desmanche)
            s.faltouQuantidade = production::missingQuantityFill(s);
        s.step = step;
    });
}

// On a step with no predecessor this does nothing.
void ProductionController::voltar() {
    if (const std::optional<WizardStep> back = production::previousStep(state().step)) go(*back);
}

// Moving forward checks only the step being left. While a submission is running the button is
// ignored, so the wizard cannot move under it.
void ProductionController::primaryAction() {
    if (state().submitting) return;
    switch (state().step) {
        case WizardStep::escolherTipo:
            return;
        case WizardStep::intro:
            go(WizardStep::origem);
            return;
        case WizardStep::origem:
            if (validarOrigem()) go(WizardStep::saidas);
            return;
        case WizardStep::saidas:
            if (validarSaidas()) go(WizardStep::custosPerda);
            return;
        case WizardStep::custosPerda:
            if (validarCustosPerda()) go(WizardStep::confirmar);
            return;
        case WizardStep::confirmar:
            // This method is not a coroutine and cannot await, so the submission is spawned with
            // this controller as its guard.
            spawn(this, submit());
            return;
    }
}

// The production:: prefix selects the rule and not this method of the same name. The rule answers
// with the text of what is broken, or nothing when the step is in order. The two checks after this
// one work the same way.
bool ProductionController::validarOrigem() {
    const std::optional<QString> broken = production::validarOrigem(state());
    if (broken) message(*broken);
    return !broken;
}

bool ProductionController::validarSaidas() {
    const std::optional<QString> broken = production::validarSaidas(state());
    if (broken) message(*broken);
    return !broken;
}

bool ProductionController::validarCustosPerda() {
    const std::optional<QString> broken = production::validarCustosPerda(state());
    if (broken) message(*broken);
    return !broken;
}

void ProductionController::adicionarSaidaDesmanche() {
    // This check has to come first: the update below dereferences the selected material and the
    // parsed quantity without testing them again.
    if (const std::optional<QString> broken = production::validarNovaSaida(state())) {
        message(*broken);
        return;
    }
    update([](ProductionState& s) {
        s.targets.append({*s.saidaSelecionada, *production::parseNumber(s.saidaQuantidade)});
        // The draft is emptied once its output is in the list, ready for the next one.
        s.saidaSelecionada.reset();
        s.saidaQuantidade.clear();
        ++s.saidaSearchKey;
    });
}

// An index outside the list is ignored, for instance one from a row that has already been removed.
void ProductionController::removeTarget(int index) {
    if (index < 0 || index >= state().targets.size()) return;
    update([index](ProductionState& s) { s.targets.removeAt(index); });
}

void ProductionController::addCusto() {
    const std::optional<double> value = production::custoValorValido(state());
    if (!value) {
        message(QStringLiteral("Informe o valor do custo adicional."));
        return;
    }
    update([value](ProductionState& s) {
        // The cost type is left as chosen, so several costs of one type can be entered in a row;
        // only the value and the description are cleared.
        s.custos.append({s.custoTipo, s.custoDescricao.trimmed(), *value});
        s.custoValor.clear();
        s.custoDescricao.clear();
    });
}

void ProductionController::removeCusto(int index) {
    if (index < 0 || index >= state().custos.size()) return;
    update([index](ProductionState& s) { s.custos.removeAt(index); });
}

// The candidates come from the list given at construction, so stock loaded later does not appear
// in them. Materials sharing a code are offered once.
QList<InventoryItem> ProductionController::origemCandidates() const {
    return production::uniqueByCode(m_items);
}

// Each of the three target lists passes the current pick of its own field to the filter; passing
// another field's pick would filter against the wrong choice.
QList<InventoryItem> ProductionController::prensaCandidates() const {
    return production::uniqueByCode(production::availableTargets(m_items, state(), state().produtoPrensa));
}

QList<InventoryItem> ProductionController::saidaCandidates() const {
    return production::uniqueByCode(production::availableTargets(m_items, state(), state().saidaSelecionada));
}

QList<InventoryItem> ProductionController::reclassCandidates() const {
    return production::uniqueByCode(
        production::availableTargets(m_items, state(), state().materialReclassificacao));
}

// The setters down to setCustoDescricao store what they get without checking it. A bad value is
// reported when the step is left, or when an output or cost is added.
void ProductionController::setOrigem(std::optional<InventoryItem> item) {
    update([&](ProductionState& s) { s.origem = std::move(item); });
}
void ProductionController::setProdutoPrensa(std::optional<InventoryItem> item) {
    update([&](ProductionState& s) { s.produtoPrensa = std::move(item); });
}
void ProductionController::setSaidaSelecionada(std::optional<InventoryItem> item) {
    update([&](ProductionState& s) { s.saidaSelecionada = std::move(item); });
}
void ProductionController::setMaterialReclassificacao(std::optional<InventoryItem> item) {
    update([&](ProductionState& s) { s.materialReclassificacao = std::move(item); });
}
// Quantities are kept as typed text, so a half-written number such as "12," can stand in the field
// until a rule parses it.
void ProductionController::setOrigemQuantidade(const QString& text) {
    update([&](ProductionState& s) { s.origemQuantidade = text; });
}
void ProductionController::setObservacao(const QString& text) {
    update([&](ProductionState& s) { s.observacao = text; });
}
void ProductionController::setPesoFinal(const QString& text) {
    update([&](ProductionState& s) { s.pesoFinal = text; });
}
void ProductionController::setSaidaQuantidade(const QString& text) {
    update([&](ProductionState& s) { s.saidaQuantidade = text; });
}
void ProductionController::setFaltouQuantidade(const QString& text) {
    update([&](ProductionState& s) { s.faltouQuantidade = text; });
}
void ProductionController::setValorRecuperado(const QString& text) {
    update([&](ProductionState& s) { s.valorRecuperado = text; });
}
void ProductionController::setCustoValor(const QString& text) {
    update([&](ProductionState& s) { s.custoValor = text; });
}
void ProductionController::setCustoDescricao(const QString& text) {
    update([&](ProductionState& s) { s.custoDescricao = text; });
}

// A code not offered for the current type is ignored, which keeps a press from ending up with a
// destination it has no use for.
void ProductionController::setDestinoPerda(const QString& code) {
    bool offered = false;
    for (const production::CodeLabel& d : production::destinosPerda(state().tipo)) offered |= d.code == code;
    if (!offered) return;
    update([&](ProductionState& s) {
        s.destinoPerda = code;
        if (code != production::kReprocessada) {
            s.materialReclassificacao.reset();
            ++s.reclassSearchKey;
        }
        // The recovered value belongs to a sale only. Switching from sold with "150" to discarded
        // puts it back to "0", so the old amount is not sent with the loss.
        if (code != production::kVendida) s.valorRecuperado = QStringLiteral("0");
    });
}

void ProductionController::setCustoTipo(const QString& code) {
    update([&](ProductionState& s) { s.custoTipo = code; });
}

// The signed-in login is read before the await and the remembered one after it. Both go to
// usuarioProducao, which decides between them, and either may be missing.
OwnedTask<QString> ProductionController::usuario() {
    const std::optional<QString> signedIn =
        m_services.signedInLogin ? m_services.signedInLogin() : std::optional<QString>();
    std::optional<QString> remembered;
    if (m_services.rememberedLogin) remembered = co_await m_services.rememberedLogin();
    co_return production::usuarioProducao(remembered, signedIn);
}

OwnedTask<void> ProductionController::submit() {
    // Nothing is awaited between this test and setting the flag, so a second submission started
    // meanwhile stops here.
    if (state().submitting || !state().tipo) co_return;
    // The checks stop at the first broken one, so the user gets one message at a time. They are
    // repeated here because earlier steps can be edited after they were passed.
    if (!validarOrigem() || !validarSaidas() || !validarCustosPerda()) co_return;
    update([](ProductionState& s) { s.submitting = true; });
    // The form can still change while the login and the answer are awaited. This copy keeps the
    // request and the success message on the values that were just checked.
    const ProductionState sent = state();
    const QString user = co_await usuario();
    SalesLocalDataSource& ds = m_dataSource;
    const std::optional<JsonObject> answer = co_await ds.createProduction(
        production::custosJson(sent), sent.observacao.trimmed(), production::perdaJson(sent),
        production::sourceJson(sent), production::targetsJson(sent), production::tipoApi(*sent.tipo), user);
    // The flag is cleared before the outcome is announced, so a receiver of produced already finds
    // the controller idle and a failed production can be sent again.
    update([](ProductionState& s) { s.submitting = false; });
    if (production::producaoRegistrada(answer)) {
        Q_EMIT produced(production::mensagemSucesso(*sent.tipo));
        co_return;
    }
    message(production::falhaProducao(answer));
}

}  // namespace vk
