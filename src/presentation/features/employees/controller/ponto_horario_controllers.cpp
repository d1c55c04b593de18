/*
 * Holds the editing logic of two time-clock dialogs: the company's weekly hours and one employee's
 * schedule. Edits go through update() into the state struct, and the record to send is built from
 * that state when salvar runs. The employee controller keeps times and pay apart, times in
 * diasEditor and pay entries in valoresDia, and joins them by weekday on saving. The caller awaits
 * the task from carregar or salvar, then hands the answer to aplicarEscalaCarregada or
 * salvamentoConcluido, which clear the carregando and salvando flags.
 */
#include "presentation/features/employees/controller/ponto_horario_controllers.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "infrastructure/sales/ops/time_clock_ops.h"

namespace vk {

namespace ponto_horario_controllers_detail {

// The result points into `dias`, so it is valid only while that list lives and is not changed; an
// empty list gives null, which callers must test.
const PontoJornadaDiaConfig* primeiroTrabalhadoOuPrimeiro(const QList<PontoJornadaDiaConfig>& dias) {
    for (const PontoJornadaDiaConfig& d : dias)
        if (d.trabalha) return &d;
    return dias.isEmpty() ? nullptr : &dias.first();
}

// A typed amount, as every field reads one; anything else is not a number.
std::optional<double> lerValor(const QString& texto) {
    return num::readTyped(texto);
}

}  // namespace ponto_horario_controllers_detail

namespace phc_d = ponto_horario_controllers_detail;

// The base class is initialized before the members, so the days and tolerance are read from
// `jornada` before it is moved into m_jornada.
PontoJornadaEmpresaController::PontoJornadaEmpresaController(PontoJornadaConfig jornada,
                                                             SalesTimeClockOps& dataSource, QObject* parent)
    : StateController<PontoJornadaEmpresaState>(
          PontoJornadaEmpresaState{
              jornada.dias.isEmpty() ? PontoJornadaConfig::padraoSemanal().dias : jornada.dias,
              jornada.toleranciaMinutos, false},
          parent),
      m_jornada(std::move(jornada)),
      m_dataSource(dataSource) {}

void PontoJornadaEmpresaController::setDias(QList<PontoJornadaDiaConfig> dias) {
    update([&](PontoJornadaEmpresaState& s) { s.dias = std::move(dias); });
}

void PontoJornadaEmpresaController::setTolerancia(int minutos) {
    update([&](PontoJornadaEmpresaState& s) { s.tolerancia = minutos; });
}

// Days off keep their own times. With Monday off at 08:00, Tuesday worked at 09:00 and Wednesday
// worked at 10:00, Tuesday is the reference: Wednesday becomes 09:00 and Monday stays at 08:00.
// When no day is worked the list comes back unchanged.
QList<PontoJornadaDiaConfig> PontoJornadaEmpresaController::aplicarHorarioPadraoATodos(
    QList<PontoJornadaDiaConfig> dias) {
    const PontoJornadaDiaConfig* ref = phc_d::primeiroTrabalhadoOuPrimeiro(dias);
    if (!ref) return dias;
    // Copied because the loop below writes to the same list that `ref` points into.
    const PontoJornadaDiaConfig base = *ref;
    for (PontoJornadaDiaConfig& d : dias)
        if (d.trabalha)
            d = d.copyWith(std::nullopt, base.entrada, base.saidaIntervalo, base.voltaIntervalo, base.saida,
                           base.usaIntervalo);
    return dias;
}

void PontoJornadaEmpresaController::aplicarHorarioPadraoATodos() {
    setDias(aplicarHorarioPadraoATodos(state().dias));
}

// Starting from a copy of the opened journey carries over whatever fields the dialog does not
// edit. The single set of base times is worked out again from the edited days, so it follows them
// without being stored in the state.
PontoJornadaConfig PontoJornadaEmpresaController::montarJornada() const {
    PontoJornadaConfig j = m_jornada;
    if (const PontoJornadaDiaConfig* ref = phc_d::primeiroTrabalhadoOuPrimeiro(state().dias)) {
        j.entrada = ref->entrada;
        j.saidaIntervalo = ref->saidaIntervalo;
        j.voltaIntervalo = ref->voltaIntervalo;
        j.saida = ref->saida;
        j.usaIntervalo = ref->usaIntervalo;
    }
    j.toleranciaMinutos = state().tolerancia;
    j.dias = state().dias;
    return j;
}

// Not a coroutine: the flag is set and the journey built before the task is returned, so edits
// made while the caller waits do not enter the journey being sent.
QCoro::Task<bool> PontoJornadaEmpresaController::salvar() {
    update([](PontoJornadaEmpresaState& s) { s.salvando = true; });
    return m_dataSource.savePontoJornada(montarJornada());
}

// Success and failure both end the saving state here; the answer itself is not used, and the
// edited days stay as they are.
void PontoJornadaEmpresaController::salvamentoConcluido(bool) {
    update([](PontoJornadaEmpresaState& s) { s.salvando = false; });
}

PontoEscalaColaboradorController::PontoEscalaColaboradorController(qint64 codigoFuncionario,
                                                                   PontoJornadaConfig jornada,
                                                                   SalesTimeClockOps& dataSource,
                                                                   QObject* parent)
    : StateController<PontoEscalaColaboradorState>({}, parent),
      m_codigo(codigoFuncionario),
      m_jornada(std::move(jornada)),
      m_dataSource(dataSource) {
    // The default week is built from m_codigo and m_jornada. valoresDia stays empty until an
    // answer is applied or the company week is copied; valorDiariaDia covers that gap by deriving
    // an entry from the day.
    update([this](PontoEscalaColaboradorState& s) {
        s.escala = PontoEscalaConfig::padraoSemanal(m_codigo, m_jornada);
        s.diasEditor = escalaParaEditor(s.escala);
    });
}

QList<PontoJornadaDiaConfig> PontoEscalaColaboradorController::escalaParaEditor(
    const PontoEscalaConfig& escala) {
    QList<PontoJornadaDiaConfig> out;
    for (const PontoEscalaDiaConfig& d : escala.dias)
        out.append({d.diaSemana, d.trabalha, d.entrada, d.saidaIntervalo, d.voltaIntervalo, d.saida,
                    d.usaIntervalo});
    return out;
}

// Rebuilds both editing views from s.escala, dropping unsaved edits. It works on the state it is
// given because its callers are already inside update(). Without the clear, a weekday absent from
// the new roster would keep the pay entry of the old one.
void PontoEscalaColaboradorController::syncDiasEditor(PontoEscalaColaboradorState& s) const {
    s.diasEditor = escalaParaEditor(s.escala);
    s.valoresDia.clear();
    for (const PontoEscalaDiaConfig& d : s.escala.dias) s.valoresDia.insert(d.diaSemana, d);
}

QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> PontoEscalaColaboradorController::carregar() {
    return m_dataSource.fetchPontoEscalaResult(m_codigo);
}

// Three outcomes: a failed read records the error and keeps the current roster, an answer with no
// schedule or no days keeps it without an error, and one with days replaces it. The editor is
// synchronized in all three.
void PontoEscalaColaboradorController::aplicarEscalaCarregada(
    const ReadResult<std::optional<PontoEscalaConfig>>& resposta) {
    update([&](PontoEscalaColaboradorState& s) {
        if (!resposta) {
            s.erroCarregamento = resposta.error();
        } else if (resposta.value() && !resposta.value()->dias.isEmpty()) {
            s.escala = *resposta.value();
        }
        // A later successful read lifts the block that an earlier failure put on salvar.
        if (resposta) s.erroCarregamento.reset();
        syncDiasEditor(s);
        s.carregando = false;
    });
}

// Only the times and flags change here; the pay entries in valoresDia stay and meet the new days
// again by weekday in mergeEditorComValores.
void PontoEscalaColaboradorController::setDiasEditor(QList<PontoJornadaDiaConfig> dias) {
    update([&](PontoEscalaColaboradorState& s) { s.diasEditor = std::move(dias); });
}

void PontoEscalaColaboradorController::copiarPadraoEmpresa() {
    update([this](PontoEscalaColaboradorState& s) {
        s.escala = PontoEscalaConfig::padraoSemanal(m_codigo, m_jornada);
        syncDiasEditor(s);
    });
}

// A stored entry is returned as it was stored, so its times can differ from those now in the
// editor. Take the pay mode and value from it, and the hours from `dia`.
PontoEscalaDiaConfig PontoEscalaColaboradorController::valorDiariaDia(
    const PontoJornadaDiaConfig& dia) const {
    const auto it = state().valoresDia.constFind(dia.diaSemana);
    if (it != state().valoresDia.constEnd()) return *it;
    return PontoEscalaDiaConfig::fromJornadaDia(dia);
}

void PontoEscalaColaboradorController::guardarValor(int diaSemana, const PontoEscalaDiaConfig& entrada) {
    update([&](PontoEscalaColaboradorState& s) { s.valoresDia.insert(diaSemana, entrada); });
}

// A weekday missing from the editor is handled as a default day carrying just its number. Any mode
// other than "personalizado" is stored as "herda_base".
void PontoEscalaColaboradorController::escolherModo(int diaSemana, const QString& modo) {
    PontoJornadaDiaConfig dia;
    dia.diaSemana = diaSemana;
    for (const PontoJornadaDiaConfig& d : state().diasEditor)
        if (d.diaSemana == diaSemana) dia = d;
    const PontoEscalaDiaConfig entrada = valorDiariaDia(dia);
    if (modo == QLatin1String("personalizado"))
        guardarValor(diaSemana, entrada.copyWith(modo, entrada.valorDiaria.value_or(0.0)));
    else
        guardarValor(diaSemana, entrada.copyWith(QStringLiteral("herda_base")));
}

// The mode becomes "personalizado" whatever the text is, so typing in the field is enough to leave
// "herda_base".
void PontoEscalaColaboradorController::alterarValorTexto(int diaSemana, const QString& texto) {
    PontoJornadaDiaConfig dia;
    dia.diaSemana = diaSemana;
    for (const PontoJornadaDiaConfig& d : state().diasEditor)
        if (d.diaSemana == diaSemana) dia = d;
    guardarValor(diaSemana,
                 valorDiariaDia(dia).copyWith(QStringLiteral("personalizado"), phc_d::lerValor(texto)));
}

// Zero and negative values also give an empty field, so the 0 that escolherModo stores for a new
// custom value is not shown.
QString PontoEscalaColaboradorController::textoInicialValor(const PontoEscalaDiaConfig& entrada) {
    if (!entrada.valorDiaria || !(*entrada.valorDiaria > 0.0)) return {};
    return num::editableMoney(*entrada.valorDiaria);
}

std::optional<QString> PontoEscalaColaboradorController::valorPorHoraTexto(
    const PontoJornadaDiaConfig& dia) const {
    const PontoEscalaDiaConfig entrada = valorDiariaDia(dia);
    if (entrada.modoValorDiaria != QLatin1String("personalizado") || !entrada.valorDiaria ||
        !(*entrada.valorDiaria > 0.0))
        return std::nullopt;
    // The hours come from the day being edited and not from the stored entry, so the rate follows
    // a change of times at once.
    const qint64 minutos = std::chrono::duration_cast<std::chrono::minutes>(
                               PontoEscalaDiaConfig::fromJornadaDia(dia).cargaEsperada())
                               .count();
    // Less than one minute, negative durations included, counts as no hours, which keeps the
    // division below from running on zero.
    const double horas = minutos < 1 ? 0.0 : double(minutos) / 60.0;
    if (!(horas > 0.0)) return std::nullopt;
    return QStringLiteral("Valor/hora neste dia: ") + fmt::money(*entrada.valorDiaria / horas);
}

// The editor decides which days exist: an entry for a weekday it does not list is dropped, and a
// day without an entry keeps what fromJornadaDia gives it. An entry without a value passes on its
// mode alone.
QList<PontoEscalaDiaConfig> PontoEscalaColaboradorController::mergeEditorComValores(
    const QList<PontoJornadaDiaConfig>& dias, const QMap<int, PontoEscalaDiaConfig>& valores) {
    QList<PontoEscalaDiaConfig> out;
    for (const PontoJornadaDiaConfig& dia : dias) {
        PontoEscalaDiaConfig d = PontoEscalaDiaConfig::fromJornadaDia(dia);
        const auto it = valores.constFind(dia.diaSemana);
        if (it != valores.constEnd()) {
            d.modoValorDiaria = it->modoValorDiaria;
            if (it->valorDiaria) d.valorDiaria = it->valorDiaria;
        }
        out.append(d);
    }
    return out;
}

// The days are joined from the editing state and not taken from state().escala, which does not
// receive the edits. A roster without its own tolerance is sent with the company's: none there and
// 10 in the journey gives 10.
PontoEscalaConfig PontoEscalaColaboradorController::montarEscala() const {
    PontoEscalaConfig e;
    e.id = state().escala.id;
    e.nome = state().escala.nome;
    e.codigoFuncionario = m_codigo;
    e.toleranciaMinutos = state().escala.toleranciaMinutos.value_or(m_jornada.toleranciaMinutos);
    e.dias = mergeEditorComValores(state().diasEditor, state().valoresDia);
    return e;
}

OwnedTask<bool> PontoEscalaColaboradorController::salvar() {
    // Saving defaults that stand for a schedule that could not be read would overwrite it.
    if (state().erroCarregamento) co_return false;
    // Set only after the check above, so a refused save does not leave the dialog marked as
    // saving.
    update([](PontoEscalaColaboradorState& s) { s.salvando = true; });
    co_return co_await m_dataSource.savePontoEscala(montarEscala());
}

void PontoEscalaColaboradorController::salvamentoConcluido(bool) {
    update([](PontoEscalaColaboradorState& s) { s.salvando = false; });
}

}  // namespace vk
