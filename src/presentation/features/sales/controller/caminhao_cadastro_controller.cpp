/*
 * Holds the typed fields of the truck dialog, saves them, and fills them from a vehicle lookup.
 * The fields live as text in the state; dadosParaEnvio turns them into the typed request that
 * salvar checks and sends as an update or, after a search for the plate, as a creation.
 * buscarDados wraps the lookup with the busy flag; the lookup asks by plate first and falls back
 * to the assisted price-table walk, and both results go through aplicarDadosVeiculoNosControllers.
 * The dialog may close during a wait, so aberto is checked before a late result touches the state.
 */
#include "presentation/features/sales/controller/caminhao_cadastro_controller.h"
#include "core/async/owned_task.h"

#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/state/checked_read.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QRegularExpression>

#include <iterator>

namespace vk {

namespace caminhao_cadastro_detail {

// The value's text: "" when missing or null; numbers as JSON writes them.
QString texto(const JsonObject& object, const char* key) {
    const Json& root = object.json();
    if (!root.is_object()) return {};
    const auto it = root.find(key);
    if (it == root.end() || it->is_null()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    // A value that is not a string is written as its JSON text, so the number 2015 becomes "2015"
    // and can go straight into a text field.
    return toQString(it->dump());
}

// Turns blank input into "not given": "  " yields nullopt and " Baú " yields "Baú".
std::optional<QString> naoVazio(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The text of a failed plate lookup: the server's words without the price-table marker.
QString textoDoErro(std::exception_ptr error) {
    QString text;
    // Rethrowing is how the type behind an exception_ptr is found. Only an ApiError has its own
    // message cleaned below; other errors get the general user-facing text.
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        text = e.message();
    } catch (...) {
        return userFacingError(error);
    }
    // The prefix has to go before the marker, because the marker is matched only at the start.
    // "Exception: FIPE_SUGERIDA|Sem dados" becomes "FIPE_SUGERIDA|Sem dados" and then "Sem dados".
    const QString exception = QStringLiteral("Exception: ");
    const int at = static_cast<int>(text.indexOf(exception));
    if (at >= 0) text.remove(at, exception.size());
    const QString marker = QStringLiteral("FIPE_SUGERIDA|");
    if (text.startsWith(marker)) text.remove(0, marker.size());
    return text;
}

// The state's text of each field, in the order of Campo.
using Field = QString CaminhaoCadastroState::*;
// Indexed by the numeric value of Campo, so a new field needs an entry here at the same position
// as its enumerator.
constexpr Field kFields[] = {
    &CaminhaoCadastroState::placa,       &CaminhaoCadastroState::descricao,
    &CaminhaoCadastroState::modelo,      &CaminhaoCadastroState::marca,
    &CaminhaoCadastroState::ano,         &CaminhaoCadastroState::capacidadeKg,
    &CaminhaoCadastroState::tipoVeiculo, &CaminhaoCadastroState::observacoes,
    &CaminhaoCadastroState::clienteDono,
};
// Checks the number of entries against the last enumerator, not their order: two swapped entries
// would still compile and make setCampo write the wrong field. An enumerator added after
// clienteDono must also replace it here.
static_assert(std::size(kFields) ==
              static_cast<std::size_t>(CaminhaoCadastroController::Campo::clienteDono) + 1);

Field fieldOf(CaminhaoCadastroController::Campo campo) {
    return kFields[static_cast<std::size_t>(campo)];
}

}  // namespace caminhao_cadastro_detail

// Without an existing truck the state keeps its defaults and editando stays as it was, which later
// makes salvar create instead of update. With one, its values are copied into the text fields,
// numbers included.
CaminhaoCadastroController::CaminhaoCadastroController(SalesLocalDataSource& dataSource,
                                                       std::optional<JsonObject> existente, QObject* parent)
    : StateController<CaminhaoCadastroState>(CaminhaoCadastroState{}, parent),
      m_dataSource(dataSource),
      m_existente(std::move(existente)) {
    namespace d = caminhao_cadastro_detail;
    if (!m_existente) return;
    const JsonObject& c = *m_existente;
    update([&c](CaminhaoCadastroState& s) {
        s.editando = true;
        s.placa = SalesTrucksOps::normalizarPlaca(d::texto(c, "placa"));
        s.descricao = d::texto(c, "descricao");
        s.modelo = d::texto(c, "modelo");
        s.marca = d::texto(c, "marca");
        s.tipoVeiculo = d::texto(c, "tipo_veiculo");
        s.observacoes = d::texto(c, "observacoes");
        s.clienteDono = d::texto(c, "cliente_nome");
        s.ano = d::texto(c, "ano");
        s.capacidadeKg = d::texto(c, "capacidade_kg");
        // An owner type other than CLIENTE, including a missing one, falls back to EMPRESA. "
        // cliente " is trimmed and upper-cased first, so it still counts as CLIENTE.
        const QString tipo = d::texto(c, "proprietario_tipo").trimmed().toUpper();
        s.proprietarioTipo = tipo == QLatin1String("CLIENTE") ? tipo : QStringLiteral("EMPRESA");
    });
}

void CaminhaoCadastroController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

void CaminhaoCadastroController::setCampo(Campo campo, const QString& text) {
    // A pointer to member picks the field, so one setter and one getter serve the whole form.
    QString CaminhaoCadastroState::*const field = caminhao_cadastro_detail::fieldOf(campo);
    update([field, &text](CaminhaoCadastroState& s) { s.*field = text; });
}

QString CaminhaoCadastroController::campo(Campo campo) const {
    return state().*caminhao_cadastro_detail::fieldOf(campo);
}

void CaminhaoCadastroController::setProprietarioTipo(const std::optional<QString>& tipo) {
    const QString valor = tipo ? tipo->toUpper() : QStringLiteral("EMPRESA");
    update([&valor](CaminhaoCadastroState& s) { s.proprietarioTipo = valor; });
}

// Blank texts become absent values. A number that does not read is also left absent here, without
// an error; salvar finds that case by comparing the result with the typed text.
CaminhaoDados CaminhaoCadastroController::dadosParaEnvio() const {
    namespace d = caminhao_cadastro_detail;
    const CaminhaoCadastroState& s = state();
    CaminhaoDados dados;
    dados.placa = SalesTrucksOps::normalizarPlaca(s.placa);
    dados.proprietarioTipo = s.proprietarioTipo;
    dados.descricao = d::naoVazio(s.descricao);
    dados.modelo = d::naoVazio(s.modelo);
    dados.marca = d::naoVazio(s.marca);
    dados.tipoVeiculo = d::naoVazio(s.tipoVeiculo);
    dados.observacoes = d::naoVazio(s.observacoes);
    // The owner's name goes out only for a CLIENTE truck. A name typed before switching back to
    // EMPRESA stays in the state but is not sent.
    if (s.proprietarioTipo == QLatin1String("CLIENTE")) dados.clienteNome = d::naoVazio(s.clienteDono);
    bool ok = false;
    // The whole trimmed text must be a number: " 2015 " gives 2015, while "2015/2016" fails and
    // leaves the year unset.
    const int ano = s.ano.trimmed().toInt(&ok, 10);
    if (ok) dados.ano = ano;
    if (const std::optional<double> capacidade = num::readTyped(s.capacidadeKg))
        dados.capacidadeKg = *capacidade;
    return dados;
}

// Returns whether the dialog should close and with which truck. A default Salvamento keeps it
// open, which is the answer to refused input and to failures. An empty plate is refused without a
// message.
OwnedTask<CaminhaoCadastroController::Salvamento> CaminhaoCadastroController::salvar() {
    namespace d = caminhao_cadastro_detail;
    // Taken once, before the first wait, so the checks and the request work on the same values
    // even if the fields change while the server is answering.
    const CaminhaoDados dados = dadosParaEnvio();
    if (dados.placa.isEmpty()) co_return Salvamento{};
    if (state().proprietarioTipo == QLatin1String("CLIENTE") && state().clienteDono.trimmed().isEmpty()) {
        message(QStringLiteral("Informe o cliente dono do caminhão."));
        co_return Salvamento{};
    }
    // A typed number that does not read is told, never left out of the save as if not typed.
    if (!state().ano.trimmed().isEmpty() && !dados.ano) {
        message(QStringLiteral("Ano inválido: informe só o número, como 2015."));
        co_return Salvamento{};
    }
    if (!state().capacidadeKg.trimmed().isEmpty() && !dados.capacidadeKg) {
        message(QStringLiteral("Capacidade inválida: informe só o número em kg, como 14.500."));
        co_return Salvamento{};
    }
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the recovery below has to wait for another lookup.
    std::exception_ptr error;
    try {
        // An edit goes straight to the update and skips the plate search, which guards only
        // against creating a second truck.
        if (state().editando) {
            qint64 id = 0;
            if (m_existente) id = m_existente->integer("id");
            std::optional<JsonObject> salvo = co_await m_dataSource.updateCaminhao(id, dados);
            co_return Salvamento{true, std::move(salvo)};
        }
        // Without the register read, a second truck could be made for the plate.
        ReadResult<std::optional<JsonObject>> existente =
            co_await m_dataSource.findCaminhaoByPlaca(dados.placa);
        if (failedAndTold(existente, this, &CaminhaoCadastroController::message)) co_return Salvamento{};
        // The plate is already registered: that truck is returned as it is, and the typed values
        // are not written over it.
        if (existente.value()) co_return Salvamento{true, std::move(existente).value()};
        std::optional<JsonObject> criado = co_await m_dataSource.createCaminhao(dados);
        co_return Salvamento{true, std::move(criado)};
    } catch (...) {
        error = std::current_exception();
    }
    // Once the dialog is closed there is nobody to tell, so the error is dropped before another
    // request is made.
    if (!aberto()) co_return Salvamento{};
    const QString texto = userFacingError(error);
    const QString lower = texto.toLower();
    // A duplicate plate is recognised by words in the error text: "Placa já existe" contains both
    // "placa" and "exist". If the wording changes, this branch stops matching and the error is
    // simply shown.
    if (lower.contains(QLatin1String("placa")) && lower.contains(QLatin1String("exist"))) {
        // The server already holds this plate: that truck is the answer.
        ReadResult<std::optional<JsonObject>> registrado =
            co_await m_dataSource.findCaminhaoByPlaca(state().placa);
        if (registrado && registrado.value() && aberto())
            co_return Salvamento{true, std::move(registrado).value()};
    }
    // Also reached when the second lookup fails or finds no truck; the user then sees the error of
    // the save itself.
    message(texto);
    co_return Salvamento{};
}

// Keeps the error until the busy flag is cleared and then rethrows it, so a failed lookup does not
// leave the dialog busy and the caller still learns of the failure.
OwnedTask<void> CaminhaoCadastroController::buscarDados() {
    update([](CaminhaoCadastroState& s) { s.ocupado = true; });
    std::exception_ptr error;
    try {
        co_await buscarDadosVeiculoParaCadastro();
    } catch (...) {
        error = std::current_exception();
    }
    if (aberto()) update([](CaminhaoCadastroState& s) { s.ocupado = false; });
    if (error) std::rethrow_exception(error);
}

OwnedTask<void> CaminhaoCadastroController::buscarDadosVeiculoParaCadastro() {
    namespace d = caminhao_cadastro_detail;
    // The length is tested on the normalized plate, not on the raw text of the field.
    const QString placa = SalesTrucksOps::normalizarPlaca(state().placa);
    if (placa.size() < 6) {
        message(QStringLiteral("Informe a placa antes de buscar."));
        co_return;
    }
    // A register that could not be read does not say the plate is new: nothing is filled in
    // for a truck that may already be registered.
    const ReadResult<std::optional<JsonObject>> registrado = co_await m_dataSource.findCaminhaoByPlaca(placa);
    if (!aberto()) co_return;
    if (failedAndTold(registrado, this, &CaminhaoCadastroController::message)) co_return;
    if (registrado.value())
        message(QStringLiteral("Placa ") + placa +
                QStringLiteral(" já está no cadastro. Use a lista ou edite o item."));
    std::optional<JsonObject> dados;
    // A failure and an answer without data both lead to the price-table walk below. They differ
    // only in that a failure is told to the user first.
    std::exception_ptr error;
    try {
        dados = co_await m_dataSource.consultarVeiculoPorPlaca(placa);
    } catch (...) {
        error = std::current_exception();
    }
    if (!aberto()) co_return;
    if (!error && dados) {
        aplicarDadosVeiculoNosControllers(*dados);
        message(QStringLiteral("Dados do veículo preenchidos."));
        co_return;
    }
    if (error) message(d::textoDoErro(error));
    const std::optional<JsonObject> fipe = co_await dialogFipeAssistida();
    if (fipe && aberto()) aplicarDadosVeiculoNosControllers(*fipe);
}

QString CaminhaoCadastroController::anoDoTexto(const QString& text) {
    // The first run of four digits wins: "2014/2015" gives "2014". Without one, the digits are
    // collected, so "ano 98" gives "98", and a text without digits gives an empty string.
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    const QRegularExpressionMatch m = fourDigits.match(text);
    if (m.hasMatch()) return m.captured(0);
    QString digits;
    // isDigit accepts digits of other scripts too; the limit of 128 keeps just 0 to 9, which the
    // later number conversion can read.
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128) digits.append(c);
    return digits;
}

void CaminhaoCadastroController::aplicarDadosVeiculoNosControllers(const JsonObject& dados) {
    namespace d = caminhao_cadastro_detail;
    const QString marca = d::texto(dados, "marca").trimmed();
    const QString modelo = d::texto(dados, "modelo").trimmed();
    const QString tipo = d::texto(dados, "tipo_veiculo").trimmed();
    const QString ano = anoDoTexto(d::texto(dados, "ano"));
    const QString descricao = d::texto(dados, "descricao").trimmed();
    const QString capacidade = d::texto(dados, "capacidade_kg");
    // An empty value in the data never erases a field. With a typed capacity of "14000", a
    // looked-up capacity is ignored, while a looked-up brand replaces the typed one.
    update([&](CaminhaoCadastroState& s) {
        if (!marca.isEmpty()) s.marca = marca;
        if (!modelo.isEmpty()) s.modelo = modelo;
        if (!ano.isEmpty()) s.ano = ano;
        if (!tipo.isEmpty()) s.tipoVeiculo = tipo;
        if (!descricao.isEmpty() && s.descricao.trimmed().isEmpty()) s.descricao = descricao;
        if (!capacidade.isEmpty() && s.capacidadeKg.trimmed().isEmpty()) s.capacidadeKg = capacidade;
    });
}

OwnedTask<std::optional<JsonObject>> CaminhaoCadastroController::escolher(QString title,
                                                                          QList<JsonObject> items) {
    namespace d = caminhao_cadastro_detail;
    // Without a picker the answer is the same as a cancelled choice, so callers need to handle a
    // single empty case.
    if (!m_ui.pickJson) co_return std::nullopt;
    CargaPicker<JsonObject> picker;
    picker.title = std::move(title);
    picker.pageSize = 80;
    // The price-table lists are read (and their failures told) before the picker opens.
    picker.first = [items] { return cargaPickerPronta<JsonObject>(items); };
    picker.label = [](const JsonObject& o) { return d::texto(o, "nome"); };
    co_return co_await m_ui.pickJson(std::move(picker));
}

// Awaits the read here so that its exception is caught in one place. The result separates two
// cases: nullopt means that the read failed, and an empty list means that it worked but found
// nothing, which callers report in their own words.
OwnedTask<std::optional<QList<JsonObject>>> CaminhaoCadastroController::listaFipe(
    QCoro::Task<QList<JsonObject>> leitura) {
    std::exception_ptr error;
    try {
        co_return co_await std::move(leitura);
    } catch (...) {
        error = std::current_exception();
    }
    if (aberto()) message(userFacingError(error));
    co_return std::nullopt;
}

// Each list depends on the choice before it: the type selects the brands, the brand's code the
// models, and both codes the years. A cancelled choice, a failed read or a closed dialog ends the
// walk with nullopt, and no field is changed.
OwnedTask<std::optional<JsonObject>> CaminhaoCadastroController::dialogFipeAssistida() {
    namespace d = caminhao_cadastro_detail;
    if (!m_ui.escolherTipoFipe) co_return std::nullopt;
    const std::optional<QString> tipo = co_await m_ui.escolherTipoFipe();
    if (!tipo || !aberto()) co_return std::nullopt;

    const std::optional<QList<JsonObject>> marcas = co_await listaFipe(m_dataSource.listFipeMarcas(*tipo));
    if (!marcas || !aberto()) co_return std::nullopt;
    if (marcas->isEmpty()) {
        message(QStringLiteral("Nenhuma marca FIPE retornada."));
        co_return std::nullopt;
    }
    const std::optional<JsonObject> marca = co_await escolher(QStringLiteral("FIPE — marca"), *marcas);
    if (!aberto() || !marca) co_return std::nullopt;
    const QString marcaCodigo = d::texto(*marca, "codigo");
    const QString marcaNome = d::texto(*marca, "nome");

    const std::optional<QList<JsonObject>> modelos =
        co_await listaFipe(m_dataSource.listFipeModelos(marcaCodigo, *tipo));
    if (!modelos || !aberto()) co_return std::nullopt;
    if (modelos->isEmpty()) {
        message(QStringLiteral("Nenhum modelo FIPE para ") + marcaNome + QLatin1Char('.'));
        co_return std::nullopt;
    }
    const std::optional<JsonObject> modelo =
        co_await escolher(QStringLiteral("FIPE — modelo (") + marcaNome + QLatin1Char(')'), *modelos);
    if (!aberto() || !modelo) co_return std::nullopt;
    const QString modeloCodigo = d::texto(*modelo, "codigo");
    const QString modeloNome = d::texto(*modelo, "nome");

    // Uses the same keys that aplicarDadosVeiculoNosControllers reads, so a walk result and a
    // plate lookup can be applied by the same code. It is built before the years are read because
    // a model without years still gives a usable result.
    Json out = Json::object();
    out["marca"] = toStd(marcaNome);
    out["modelo"] = toStd(modeloNome);
    out["tipo_veiculo"] = *tipo == QLatin1String("caminhoes") ? "Caminhão" : "Veículo";
    out["descricao"] = toStd(marcaNome + QLatin1Char(' ') + modeloNome);
    out["fonte"] = "fipe";

    const std::optional<QList<JsonObject>> anos =
        co_await listaFipe(m_dataSource.listFipeAnos(marcaCodigo, modeloCodigo, *tipo));
    if (!anos || !aberto()) co_return std::nullopt;
    // No years is not an error: the result goes back without "ano", and the year field keeps its
    // text. Cancelling the year choice, in contrast, discards the whole walk.
    if (anos->isEmpty()) co_return JsonObject(std::move(out));
    const std::optional<JsonObject> ano = co_await escolher(QStringLiteral("FIPE — ano"), *anos);
    if (!aberto() || !ano) co_return std::nullopt;
    bool ok = false;
    const qint64 valor = d::texto(*ano, "ano").trimmed().toLongLong(&ok, 10);
    // A year that does not read is stored as null, which texto turns into an empty string, so the
    // typed year is kept. "2015" is stored as the number 2015 and comes back as "2015".
    out["ano"] = ok ? Json(valor) : Json(nullptr);
    co_return JsonObject(std::move(out));
}

}  // namespace vk
