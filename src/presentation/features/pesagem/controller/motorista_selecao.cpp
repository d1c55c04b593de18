/*
 * Builds the driver picker and carries out its row actions, with the dialogs, messages and effects
 * on the screen supplied as hooks in MotoristaSelecao. escolherMotorista() fills the picker and
 * hands it to the escolher hook; its rows lead back to editarMotorista() and excluirMotorista().
 * Both return true once the server has taken the change, and run the screen's hook just when the
 * driver concerned is the one shown there.
 */
#include "presentation/features/pesagem/controller/motorista_selecao.h"

#include "infrastructure/sales/ops/vehicle_tickets_ops.h"
#include "presentation/state/load_state.h"
#include "utils/user_facing_error.h"

#include <QObject>
#include <QPointer>

#include <exception>

namespace vk {

QCoro::Task<ReadResult<QList<MotoristaItem>>> lerMotoristas(SalesVehicleTicketsOps* ops, int limite) {
    const QString oQue = QStringLiteral("os motoristas");
    // Without a data source the result is a failure with a text to show, so the picker does not
    // mistake it for an empty list.
    if (!ops) co_return ReadResult<QList<MotoristaItem>>::failed(loadFailedMessage(oQue));
    co_return cargaPickerLida(co_await ops->fetchMotoristasResult(limite), oQue);
}

namespace motorista_selecao_detail {

// The picker's hooks hand their arguments over: the picker that holds the hook may close
// before the dialog they open does.
QCoro::Task<std::optional<MotoristaItem>> novo(MotoristaSelecao::Cadastro cadastro) {
    // With no register dialog set, "Novo motorista" yields no driver.
    if (!cadastro) co_return std::nullopt;
    co_return co_await cadastro(std::nullopt);
}

OwnedTask<bool> editar(QPointer<QObject> dono, MotoristaSelecao selecao, MotoristaItem motorista) {
    // The QPointer turns null when the owning screen is destroyed, which makes a late action
    // return false before any dialog or server call.
    if (!dono) co_return false;
    co_return co_await editarMotorista(dono.data(), std::move(selecao), std::move(motorista));
}

OwnedTask<bool> excluir(QPointer<QObject> dono, MotoristaSelecao selecao, MotoristaItem motorista) {
    if (!dono) co_return false;
    co_return co_await excluirMotorista(dono.data(), std::move(selecao), std::move(motorista));
}

}  // namespace motorista_selecao_detail

QString rotuloMotoristaComPlaca(const MotoristaItem& motorista) {
    // A missing plate and a blank one are treated alike, so the separator never stands at the end
    // of the label.
    const QString placa = motorista.placaVeiculoPadrao.value_or(QString()).trimmed();
    return placa.isEmpty() ? motorista.nome : motorista.nome + QStringLiteral(" · ") + placa;
}

QString rotuloMotoristaComCpf(const MotoristaItem& motorista) {
    const QString cpf = motorista.cpf.value_or(QString()).trimmed();
    return cpf.isEmpty() ? motorista.nome : motorista.nome + QStringLiteral(" — ") + cpf;
}

OwnedTask<std::optional<MotoristaItem>> escolherMotorista(QObject* dono, MotoristaSelecao selecao) {
    if (!selecao.escolher) co_return std::nullopt;
    QPointer<QObject> guarda(dono);
    SalesVehicleTicketsOps* ops = selecao.ops;
    const int limite = selecao.limite;
    CargaPicker<MotoristaItem> picker;
    picker.title = QStringLiteral("Selecionar motorista");
    picker.pageSize = 50;
    // ops and limite are captured by value because the picker may call these again for a reload.
    picker.first = [ops, limite] { return lerMotoristas(ops, limite); };
    picker.reload = [ops, limite] { return lerMotoristas(ops, limite); };
    picker.label = selecao.rotulo;
    // The plate label is the fallback when the screen gives none.
    if (!picker.label) picker.label = rotuloMotoristaComPlaca;
    picker.createLabel = QStringLiteral("Novo motorista");
    picker.create = [cadastro = selecao.cadastro] { return motorista_selecao_detail::novo(cadastro); };
    // A row's action run after the screen has gone does nothing.
    picker.actions = {
        CargaPickerAction<MotoristaItem>{QStringLiteral("Editar"),
                                         [guarda, selecao](MotoristaItem m) {
                                             return motorista_selecao_detail::editar(guarda, selecao,
                                                                                     std::move(m));
                                         }},
        CargaPickerAction<MotoristaItem>{QStringLiteral("Excluir"),
                                         [guarda, selecao](MotoristaItem m) {
                                             return motorista_selecao_detail::excluir(guarda, selecao,
                                                                                      std::move(m));
                                         }},
    };
    co_return co_await selecao.escolher(std::move(picker));
}

OwnedTask<bool> editarMotorista(QObject*, MotoristaSelecao selecao, MotoristaItem motorista) {
    if (!selecao.cadastro) co_return false;
    const std::optional<MotoristaItem> salvo = co_await selecao.cadastro(motorista);
    if (!salvo) co_return false;
    // The driver on screen is asked for after the dialog closes, as it may have changed meanwhile.
    // Saving driver 9 while driver 7 is shown returns true but leaves the screen alone.
    const std::optional<qint64> atual = selecao.atual ? selecao.atual() : std::nullopt;
    if (atual && *atual == motorista.id && selecao.editado) selecao.editado(*salvo);
    co_return true;
}

OwnedTask<bool> excluirMotorista(QObject*, MotoristaSelecao selecao, MotoristaItem motorista) {
    // The question is required: without its hook nothing is deleted.
    if (!selecao.confirmarExclusao || !selecao.ops) co_return false;
    const bool sim = co_await selecao.confirmarExclusao(
        QStringLiteral("Excluir motorista"),
        QStringLiteral("Excluir o motorista ") + motorista.nome +
            QStringLiteral("?\nEle deixa de aparecer na lista (exclusão lógica)."));
    if (!sim) co_return false;
    // Capturing selecao by reference holds across the waits because the parameter lives in this
    // coroutine's frame.
    auto avisar = [&selecao](const QString& texto) {
        if (selecao.mensagem) selecao.mensagem(texto);
    };
    bool removido = false;
    std::exception_ptr erro;
    try {
        removido = co_await selecao.ops->softDeleteMotorista(motorista.id);
    } catch (...) {
        erro = std::current_exception();
    }
    if (erro) {
        avisar(userFacingError(erro));
        co_return false;
    }
    // The call ended without an exception but removed nothing; the screen's driver stays as it is.
    if (!removido) {
        avisar(QStringLiteral("Não foi possível excluir o motorista."));
        co_return false;
    }
    const std::optional<qint64> atual = selecao.atual ? selecao.atual() : std::nullopt;
    // The excluido hook runs only after the server confirmed the removal and only for the driver
    // on screen, so deleting another row does not clear the form.
    if (atual && *atual == motorista.id && selecao.excluido) selecao.excluido();
    co_return true;
}

}  // namespace vk
