// The load tab's header pickers: the driver, the truck and the client chosen from their lists,
// the truck register opened from its picker (new, edit, logical deletion; the driver's is the
// shared driver picker's), and each field emptied again.
#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/json/json.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/controller/motorista_selecao.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller_internal.h"

#include <QPointer>

namespace vk {

namespace entrada_saida_carga_detail {

// The register lists the pickers offer; a list that could not be read is a failure the picker
// tells, never an empty one.
QCoro::Task<ReadResult<QList<JsonObject>>> caminhoesAtivos(SalesLocalDataSource* ds) {
    const QString oQue = QStringLiteral("os caminhões");
    // A missing data source is answered as a failed read with its own text, so the picker can tell
    // it apart from a register that holds no trucks.
    if (!ds) co_return ReadResult<QList<JsonObject>>::failed(loadFailedMessage(oQue));
    co_return cargaPickerLida(co_await ds->listCaminhoesResult(), oQue);
}

// The client names, the unidentified client once and first, whatever spelling the register
// holds it under.
QCoro::Task<ReadResult<QList<QString>>> clientes(
    std::function<QCoro::Task<ReadResult<QStringList>>()> fetch) {
    const QString oQue = QStringLiteral("os clientes");
    if (!fetch) co_return ReadResult<QList<QString>>::failed(loadFailedMessage(oQue));
    // Starts as a failure because the result needs a value before the try block. The catch sets
    // the failure again, so an exception thrown by the fetch becomes a failed read here and does
    // not escape to the caller.
    ReadResult<QStringList> nomes = ReadResult<QStringList>::failed(QString());
    try {
        nomes = co_await fetch();
    } catch (...) {
        nomes = ReadResult<QStringList>::failed(QString());
    }
    // The failed read holds a QStringList, so it goes through cargaPickerLida to reach the
    // picker's result type with the same "os clientes" wording.
    if (!nomes) co_return cargaPickerLida(std::move(nomes), oQue);
    // The list is seeded with the one constant that selecionarCliente later compares against. The
    // loop then drops every spelling isClienteNaoIdentificado recognises, and repeated names:
    // "Ana", "Ana", "Rui" gives the constant, "Ana", "Rui". An empty register therefore still
    // offers one entry.
    QList<QString> lista{kBalanceiroClienteNaoIdentificado};
    for (const QString& nome : nomes.value())
        if (!isClienteNaoIdentificado(nome) && !lista.contains(nome)) lista.append(nome);
    co_return lista;
}

// The owner kind of a truck, upper case: "EMPRESA" when the server names none.
QString proprietarioTipo(const JsonObject& caminhao) {
    // The fallback applies only when the key is missing or null. Upper-casing lets
    // rotuloCaminhaoLista compare with "CLIENTE" exactly, so a server value of "cliente" matches
    // too.
    return textoPresente(caminhao, "proprietario_tipo").value_or(QStringLiteral("EMPRESA")).toUpper();
}

}  // namespace entrada_saida_carga_detail

// Gathers what the shared driver functions need to pick, edit and delete. It is built afresh for
// each call, and the callbacks it carries are the way those functions reach this controller's
// state.
MotoristaSelecao EntradaSaidaCargaTabController::selecaoMotorista() {
    MotoristaSelecao s;
    s.ops = m_services.dataSource;
    s.limite = 200;
    s.rotulo = rotuloMotoristaComPlaca;
    s.escolher = m_ui.pickMotorista;
    s.cadastro = m_ui.cadastroMotorista;
    // The callbacks below may run after a wait. The QPointer turns null once the controller is
    // destroyed, and each callback that uses it then does nothing or answers none.
    QPointer<EntradaSaidaCargaTabController> self(this);
    // Set only when the screen supplies a confirmation. The function is copied into the lambda, so
    // asking the question does not touch the controller.
    if (m_ui.confirm)
        s.confirmarExclusao = [confirm = m_ui.confirm](QString titulo, QString texto) {
            return confirm(Pergunta{std::move(titulo), std::move(texto), QStringLiteral("Excluir"),
                                    QStringLiteral("Cancelar"), true});
        };
    s.mensagem = [self](const QString& texto) {
        if (self) self->message(texto);
    };
    // Reads the state when called, not when the selection is built, so a driver changed in the
    // meantime is the one compared.
    s.atual = [self]() -> std::optional<qint64> { return self ? self->state().motoristaId : std::nullopt; };
    s.editado = [self](const MotoristaItem& salvo) {
        if (self) self->aplicarMotorista(salvo);
    };
    s.excluido = [self] {
        if (self) self->limparMotorista();
    };
    return s;
}

OwnedTask<void> EntradaSaidaCargaTabController::selecionarMotorista() {
    const std::optional<MotoristaItem> escolhido = co_await escolherMotorista(this, selecaoMotorista());
    if (escolhido) aplicarMotorista(*escolhido);
}

void EntradaSaidaCargaTabController::aplicarMotorista(const MotoristaItem& motorista) {
    namespace d = entrada_saida_carga_detail;
    update([&motorista](EntradaSaidaCargaTabState& s) {
        // An id below 1 is stored as none while the name is still kept: id 0 with the name "Ana"
        // leaves motoristaId empty and motoristaNome "Ana".
        s.motoristaId = motorista.id >= 1 ? std::optional<qint64>(motorista.id) : std::nullopt;
        s.motoristaNome = d::naoVazio(motorista.nome);
        s.motoristaCpf = d::naoVazio(motorista.cpf.value_or(QString()));
    });
    writeHeaderSoon();
}

OwnedTask<bool> EntradaSaidaCargaTabController::editarMotorista(MotoristaItem motorista) {
    // The vk:: prefix is required: without it the name would resolve to this member, which hides
    // the free function of the same name.
    co_return co_await vk::editarMotorista(this, selecaoMotorista(), std::move(motorista));
}

// The caller must have checked m_ui.confirm first, as excluirCaminhao does; it is called here
// without a test. The question is passed without its question mark, which is appended here along
// with the note on logical deletion.
OwnedTask<bool> EntradaSaidaCargaTabController::confirmarExclusao(QString titulo, QString pergunta) {
    const Pergunta exclusao{std::move(titulo),
                            pergunta + QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica)."),
                            QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true};
    co_return co_await m_ui.confirm(exclusao);
}

OwnedTask<bool> EntradaSaidaCargaTabController::excluirMotorista(MotoristaItem motorista) {
    co_return co_await vk::excluirMotorista(this, selecaoMotorista(), std::move(motorista));
}

void EntradaSaidaCargaTabController::limparMotorista() {
    update([](EntradaSaidaCargaTabState& s) {
        s.motoristaId.reset();
        s.motoristaNome.reset();
        s.motoristaCpf.reset();
    });
    writeHeaderIfDraft();
}

// A missing permission callback counts as a refusal. This check also tells the user, so
// selecionarCaminhao tests the permission itself, and someone who only wants to choose a truck
// sees no message.
bool EntradaSaidaCargaTabController::exigirPermissaoCaminhoes() const {
    if (m_services.hasPermission && m_services.hasPermission(kPermissaoCaminhoes)) return true;
    message(QStringLiteral("Sem permissão para gerenciar caminhões."));
    return false;
}

OwnedTask<void> EntradaSaidaCargaTabController::selecionarCaminhao() {
    namespace d = entrada_saida_carga_detail;
    if (!m_ui.pickJson) co_return;
    // The loaders capture this pointer instead of the controller, so the data source has to
    // outlive the open picker.
    SalesLocalDataSource* ds = m_services.dataSource;
    CargaPicker<JsonObject> picker;
    picker.title = QStringLiteral("Selecionar caminhão");
    picker.pageSize = 50;
    picker.first = [ds] { return d::caminhoesAtivos(ds); };
    picker.reload = [ds] { return d::caminhoesAtivos(ds); };
    picker.label = [](const JsonObject& c) { return rotuloCaminhaoLista(c); };
    // Without the permission the picker only chooses. The register methods check it again when
    // they run, so hiding the buttons is not the only barrier.
    if (m_services.hasPermission && m_services.hasPermission(kPermissaoCaminhoes)) {
        picker.createLabel = QStringLiteral("Novo cadastro");
        // The lambda captures nothing on purpose to keep: a coroutine's captures live in the
        // closure, not in its frame, whereas self, being a parameter, stays valid across the wait.
        // A null self means the controller is gone.
        picker.create = ownedBy(this, [](auto self) -> OwnedTask<std::optional<JsonObject>> {
            if (!self) co_return std::nullopt;
            co_return co_await self->dialogNovoCaminhao(std::nullopt);
        });
        picker.actions = {
            CargaPickerAction<JsonObject>{QStringLiteral("Editar"),
                                          ownedBy(this,
                                                  [](auto self, JsonObject c) -> OwnedTask<bool> {
                                                      if (!self) co_return false;
                                                      co_return co_await self->editarCaminhao(std::move(c));
                                                  })},
            CargaPickerAction<JsonObject>{QStringLiteral("Excluir"),
                                          ownedBy(this,
                                                  [](auto self, JsonObject c) -> OwnedTask<bool> {
                                                      if (!self) co_return false;
                                                      co_return co_await self->excluirCaminhao(std::move(c));
                                                  })},
        };
    }
    const std::optional<JsonObject> escolhido = co_await m_ui.pickJson(std::move(picker));
    if (!escolhido) co_return;
    aplicarCaminhaoSelecionado(*escolhido);
}

void EntradaSaidaCargaTabController::aplicarCaminhaoSelecionado(const JsonObject& caminhao) {
    namespace d = entrada_saida_carga_detail;
    const std::optional<qint64> id = d::inteiro(caminhao, "id");
    const QString placa = d::texto(caminhao, "placa").toUpper();
    const QString proprietario = d::proprietarioTipo(caminhao);
    const std::optional<QString> dono = d::naoVazio(d::texto(caminhao, "cliente_nome"));
    // The truck and its owner are replaced in one update, so the state never shows a new plate
    // beside the previous owner. limparCaminhao resets the same four fields; a field added here
    // belongs there too.
    update([&](EntradaSaidaCargaTabState& s) {
        s.caminhaoId = id;
        s.placa = placa;
        s.proprietarioTipo = proprietario;
        s.proprietarioClienteNome = dono;
    });
    writeHeaderSoon();
}

// Joins plate, owner and vehicle. A truck "ABC" of kind "CLIENTE" with a blank client name and
// only modelo "FH" reads "ABC · Cliente · FH".
QString EntradaSaidaCargaTabController::rotuloCaminhaoLista(const JsonObject& caminhao) {
    namespace d = entrada_saida_carga_detail;
    const QString proprietario = d::proprietarioTipo(caminhao);
    QString dono;
    if (proprietario == QLatin1String("CLIENTE")) {
        dono = d::texto(caminhao, "cliente_nome").trimmed();
        if (dono.isEmpty()) dono = QStringLiteral("Cliente");
    } else {
        dono = QStringLiteral("Empresa");
    }
    QString veiculo;
    // The first key present and not null wins, in this order: marca "Volvo" with modelo "FH" shows
    // only "Volvo".
    for (const char* key : {"marca", "modelo", "descricao"}) {
        if (const std::optional<QString> v = d::textoPresente(caminhao, key)) {
            veiculo = v->trimmed();
            break;
        }
    }
    QString out = d::texto(caminhao, "placa") + QStringLiteral(" · ") + dono;
    if (!veiculo.isEmpty()) out += QStringLiteral(" · ") + veiculo;
    return out;
}

// None opens the register for a new truck, an existing one opens it for editing. The answer is
// also none when permission is refused or no dialog is supplied, so callers read none as nothing
// saved.
OwnedTask<std::optional<JsonObject>> EntradaSaidaCargaTabController::dialogNovoCaminhao(
    std::optional<JsonObject> existente) {
    if (!exigirPermissaoCaminhoes() || !m_ui.cadastroCaminhao) co_return std::nullopt;
    co_return co_await m_ui.cadastroCaminhao(std::move(existente));
}

OwnedTask<bool> EntradaSaidaCargaTabController::editarCaminhao(JsonObject caminhao) {
    const std::optional<JsonObject> salvo = co_await dialogNovoCaminhao(std::move(caminhao));
    co_return salvo.has_value();
}

OwnedTask<bool> EntradaSaidaCargaTabController::excluirCaminhao(JsonObject caminhao) {
    namespace d = entrada_saida_carga_detail;
    if (!exigirPermissaoCaminhoes()) co_return false;
    // A missing or unreadable id becomes 0 and is stopped by the next check, before any question
    // is asked.
    const qint64 id = d::inteiro(caminhao, "id").value_or(0);
    if (id <= 0 || !m_ui.confirm || !m_services.dataSource) co_return false;
    const bool ok =
        co_await confirmarExclusao(QStringLiteral("Excluir caminhão"),
                                   QStringLiteral("Excluir o caminhão ") + rotuloCaminhaoLista(caminhao));
    if (!ok) co_return false;
    const bool removido =
        co_await chamarServidor<bool>([&] { return m_services.dataSource->softDeleteCaminhao(id); },
                                      QStringLiteral("Não foi possível excluir o caminhão."));
    if (!removido) co_return false;
    // The header is emptied only after the server confirms, and only for the same truck: deleting
    // 7 while 9 is selected leaves 9 in place.
    if (state().caminhaoId && *state().caminhaoId == id) limparCaminhao();
    co_return true;
}

void EntradaSaidaCargaTabController::limparCaminhao() {
    update([](EntradaSaidaCargaTabState& s) {
        s.caminhaoId.reset();
        s.placa.reset();
        s.proprietarioTipo.reset();
        s.proprietarioClienteNome.reset();
    });
    writeHeaderIfDraft();
}

OwnedTask<void> EntradaSaidaCargaTabController::selecionarCliente() {
    namespace d = entrada_saida_carga_detail;
    ReadResult<QList<QString>> lista = co_await d::clientes(m_services.fetchClients);
    if (!m_ui.pickText) co_return;
    CargaPicker<QString> picker;
    picker.title = QStringLiteral("Selecionar cliente");
    picker.pageSize = 50;
    // The list was already read above, so the first page uses it without a second fetch, failure
    // included; only reload asks the server again.
    picker.first = [lista = std::move(lista)] { return cargaPickerPronta(lista); };
    picker.reload = [fetch = m_services.fetchClients] { return d::clientes(fetch); };
    picker.label = [](const QString& nome) { return nome; };
    const std::optional<QString> escolhido = co_await m_ui.pickText(std::move(picker));
    if (!escolhido) co_return;
    const QString nome = *escolhido;
    update([&nome](EntradaSaidaCargaTabState& s) {
        // The flag and the name exclude each other: the unidentified client sets the flag and
        // empties the name, any other choice does the reverse.
        if (nome == kBalanceiroClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else {
            s.clienteNaoIdentificado = false;
            s.clienteNome = nome;
        }
    });
    writeHeaderSoon();
}

// Flag off and name empty means no client chosen, which differs from the unidentified client,
// where the flag is on.
void EntradaSaidaCargaTabController::limparCliente() {
    update([](EntradaSaidaCargaTabState& s) {
        s.clienteNaoIdentificado = false;
        s.clienteNome.clear();
    });
    writeHeaderIfDraft();
}

}  // namespace vk
