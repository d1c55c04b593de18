/*
 * Runs two vehicle forms, a pre-trip checklist and a fuel log, each as a controller that owns its
 * remote data source and changes its state through update(). The checklist seeds its marks from
 * the catalogue, and the fuel log keeps its amounts as text and parses them whenever a number is
 * needed. Each salvar checks its condition first, raises the saving flag, awaits one request, and
 * then reports the outcome through mensagem, with fechar following success alone. The truck list
 * has to be loaded before a truck is selected, because the plate is looked up in it.
 */
#include "presentation/features/coletas/controller/coletas_veiculo_controllers.h"
#include "core/async/owned_task.h"

#include "core/formatting/typed_number.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace vk {

namespace coletas_veiculo_detail {

// Turns blank text into no value, so an untouched notes field is sent as absent: "  ok " gives
// "ok", and "   " gives nullopt.
std::optional<QString> semBrancos(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace coletas_veiculo_detail

namespace cvd = coletas_veiculo_detail;

// ---- Checklist --------------------------------------------------------------------------------

ColetasChecklistController::ColetasChecklistController(CompanyApiOptions api, QObject* parent)
    : StateController<ColetasChecklistState>(ColetasChecklistState{}, parent),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {
    // Seeds every catalogue key unmarked. setCheck changes existing entries and adds none, so a
    // key left out here could not be marked later, and the order set here is the order sent.
    update([](ColetasChecklistState& s) {
        for (const ChecklistItem& i : itensObrigatorios()) s.checks.append({i.chave, false});
        for (const ChecklistItem& i : itensOpcionais()) s.checks.append({i.chave, false});
    });
}

// Defined here because the header only forward-declares the data source, and unique_ptr needs the
// complete type to delete it.
ColetasChecklistController::~ColetasChecklistController() = default;

void ColetasChecklistController::setCheck(const QString& chave, bool marcado) {
    update([&](ColetasChecklistState& s) {
        for (auto& entry : s.checks)
            if (entry.first == chave) entry.second = marcado;
    });
}

bool ColetasChecklistController::check(const QString& chave) const {
    for (const auto& entry : state().checks)
        if (entry.first == chave) return entry.second;
    // An unknown key reads as unmarked, so a mandatory item with no entry in the state keeps
    // obrigatoriosOk false.
    return false;
}

bool ColetasChecklistController::obrigatoriosOk() const {
    for (const ChecklistItem& i : itensObrigatorios())
        if (!check(i.chave)) return false;
    return true;
}

QList<QPair<QString, bool>> ColetasChecklistController::marcasParaEnvio() const {
    QList<QPair<QString, bool>> marcas = state().checks;
    // The value is a constant, not a result: it holds because salvar calls this after
    // obrigatoriosOk has passed. Another caller has to make that check first.
    marcas.append({QStringLiteral("obrigatorios_ok"), true});
    return marcas;
}

OwnedTask<void> ColetasChecklistController::salvar(QString observacoes) {
    if (state().saving) co_return;
    if (!obrigatoriosOk()) {
        Q_EMIT mensagem(QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento)."));
        co_return;
    }
    // Raised before the first suspension, so a second call made while the request runs returns at
    // the top.
    update([](ColetasChecklistState& s) { s.saving = true; });
    // Carries the error out of the catch block, so that the signals and the state change below run
    // after the handler has ended.
    std::exception_ptr falha;
    try {
        co_await m_dataSource->salvarChecklist(marcasParaEnvio(), cvd::semBrancos(observacoes));
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        // The marks and notes stay for another try.
        Q_EMIT mensagem(ColetasRemoteDataSource::userMessageFromError(falha));
        update([](ColetasChecklistState& s) { s.saving = false; });
        co_return;
    }
    Q_EMIT mensagem(QStringLiteral("Checklist salvo."));
    // The flag drops before fechar is emitted, so whoever reacts to the closing finds the
    // controller idle.
    update([](ColetasChecklistState& s) { s.saving = false; });
    Q_EMIT fechar();
}

// ---- Fuel log ---------------------------------------------------------------------------------

ColetasAbastecimentoController::ColetasAbastecimentoController(CompanyApiOptions api, QObject* parent)
    : StateController<ColetasAbastecimentoState>(ColetasAbastecimentoState{}, parent),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {}

ColetasAbastecimentoController::~ColetasAbastecimentoController() = default;

OwnedTask<void> ColetasAbastecimentoController::carregarVeiculos() {
    QList<JsonObject> veiculos;
    try {
        veiculos = co_await m_dataSource->listVeiculosEmpresa();
    } catch (...) {
        // Without the list the record goes without a truck; nothing to tell the driver.
        veiculos.clear();
    }
    // Reached after success and failure alike, so loading ends either way; the list and the flag
    // change in one update.
    update([&](ColetasAbastecimentoState& s) {
        s.veiculos = std::move(veiculos);
        s.loading = false;
    });
}

// Gives a writable reference into the state passed in, valid only as long as that state. The total
// case leaves the switch and shares the final return.
QString& ColetasAbastecimentoController::campoDe(ColetasAbastecimentoState& s, ColetasCampoValor campo) {
    switch (campo) {
        case ColetasCampoValor::valorLitro:
            return s.valorLitro;
        case ColetasCampoValor::litros:
            return s.litros;
        case ColetasCampoValor::total:
            break;
    }
    return s.total;
}

QString ColetasAbastecimentoController::texto(ColetasCampoValor campo) const {
    // Works on a copy because campoDe takes a non-const state; the text is returned by value, so
    // nothing refers to the copy afterwards.
    ColetasAbastecimentoState s = state();
    return campoDe(s, campo);
}

std::optional<double> ColetasAbastecimentoController::parse(const QString& texto) {
    return num::readTyped(texto);
}

// Typing 10 in litros and then 5 in valorLitro leaves those two as inputs, and total becomes 50.
// Typing 60 in total then pushes out litros, the oldest input, and litros is derived as 60 / 5 =
// 12.
void ColetasAbastecimentoController::setTexto(ColetasCampoValor campo, const QString& texto) {
    const bool temValor = parse(texto).has_value();
    update([&](ColetasAbastecimentoState& s) {
        campoDe(s, campo) = texto;
        // Removing the field first keeps it from being listed twice and makes a retyped one the
        // newest: {litros, valorLitro} becomes {valorLitro, litros} when litros is typed again.
        s.digitados.removeAll(campo);
        if (!temValor) return;
        s.digitados.append(campo);
        while (s.digitados.size() > 2) s.digitados.removeFirst();
    });
    // The return inside the lambda ended only the update, so the value is tested again here. With
    // fewer than two inputs nothing is derived, and the other fields keep their text.
    if (!temValor || state().digitados.size() < 2) return;
    const QList<ColetasCampoValor>& d = state().digitados;
    const auto entrada = [&d](ColetasCampoValor c) { return d.contains(c); };
    // Two distinct inputs out of three fields leave exactly one absent, and that is the one
    // computed. The derivations write through update rather than setTexto, so digitados stays as
    // it is and no further derivation starts.
    if (!entrada(ColetasCampoValor::total))
        fromLitrosLitro();
    else if (!entrada(ColetasCampoValor::litros))
        fromLitroTotal();
    else
        fromLitrosTotal();
}

void ColetasAbastecimentoController::fromLitrosLitro() {
    const auto litros = parse(state().litros);
    const auto litro = parse(state().valorLitro);
    if (!litros || !litro) return;
    const QString total = num::editableMoney(*litros * *litro);
    update([&](ColetasAbastecimentoState& s) { s.total = total; });
}

void ColetasAbastecimentoController::fromLitroTotal() {
    const auto litro = parse(state().valorLitro);
    const auto total = parse(state().total);
    // Dividing by a zero price would give infinity or NaN as text in the form; returning keeps the
    // previous litros.
    if (!litro || !total || *litro == 0) return;
    // Written as parse reads it back: 1.5 litres is "1,500", never "1.500".
    const QString litros = num::editableQuantity(*total / *litro, 3);
    update([&](ColetasAbastecimentoState& s) { s.litros = litros; });
}

void ColetasAbastecimentoController::fromLitrosTotal() {
    const auto litros = parse(state().litros);
    const auto total = parse(state().total);
    if (!litros || !total || *litros == 0) return;
    // A total of 100 over 40 litres gives a price of 2.5.
    const QString litro = num::editableQuantity(*total / *litros, 3);
    update([&](ColetasAbastecimentoState& s) { s.valorLitro = litro; });
}

// A text such as "12a" fails as a whole and gives 0, so trucks without a numeric id share that
// value.
qint64 ColetasAbastecimentoController::valorVeiculo(const JsonObject& veiculo) {
    bool ok = false;
    const qint64 v = veiculo.text("id").toLongLong(&ok);
    return ok ? v : 0;
}

// The label falls back from "rotulo" to "placa" and then to the id, so a truck with id 7 and
// neither text is shown as "7".
ColetasVeiculoOpcao ColetasAbastecimentoController::opcaoDe(const JsonObject& veiculo) {
    const qint64 valor = valorVeiculo(veiculo);
    QString rotulo = veiculo.text("rotulo");
    if (rotulo.isEmpty()) rotulo = veiculo.text("placa");
    if (rotulo.isEmpty()) rotulo = QString::number(valor);
    return ColetasVeiculoOpcao{valor, rotulo};
}

QList<ColetasVeiculoOpcao> ColetasAbastecimentoController::opcoesVeiculo() const {
    QList<ColetasVeiculoOpcao> out{ColetasVeiculoOpcao{std::nullopt, QStringLiteral("Não informado")}};
    for (const JsonObject& v : state().veiculos) out.append(opcaoDe(v));
    return out;
}

void ColetasAbastecimentoController::selecionarVeiculo(std::optional<qint64> valor) {
    update([&](ColetasAbastecimentoState& s) {
        s.veiculoId = valor;
        // Cleared before the search, so the plate of the previous truck cannot stay beside the new
        // id. An id not in the list is kept without a plate.
        s.placa.reset();
        if (!valor) return;
        for (const JsonObject& v : s.veiculos) {
            if (valorVeiculo(v) != *valor) continue;
            const QString placa = v.text("placa");
            if (!placa.isEmpty()) s.placa = placa;
            break;
        }
    });
}

OwnedTask<void> ColetasAbastecimentoController::salvar(QString posto, QString observacoes) {
    if (state().saving) co_return;
    const auto litros = parse(state().litros);
    const auto total = parse(state().total);
    // One readable amount is enough: with litros "abc" and total "80" the record goes out with no
    // litros value.
    if (!litros && !total) {
        Q_EMIT mensagem(QStringLiteral("Informe litros e/ou total."));
        co_return;
    }
    update([](ColetasAbastecimentoState& s) { s.saving = true; });
    // Filled from the state before the coroutine suspends, so amounts typed while the request runs
    // do not alter the record being sent.
    ColetasRemoteDataSource::Abastecimento registro;
    registro.litros = litros;
    registro.valor = total;
    registro.valorLitro = parse(state().valorLitro);
    registro.posto = cvd::semBrancos(posto);
    registro.observacoes = cvd::semBrancos(observacoes);
    registro.veiculoId = state().veiculoId;
    registro.placa = state().placa;
    std::exception_ptr falha;
    try {
        co_await m_dataSource->registrarAbastecimento(std::move(registro));
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        // The marks and notes stay for another try.
        Q_EMIT mensagem(ColetasRemoteDataSource::userMessageFromError(falha));
        update([](ColetasAbastecimentoState& s) { s.saving = false; });
        co_return;
    }
    Q_EMIT mensagem(QStringLiteral("Abastecimento registrado (documental)."));
    update([](ColetasAbastecimentoState& s) { s.saving = false; });
    Q_EMIT fechar();
}

}  // namespace vk
