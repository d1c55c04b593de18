#pragma once

#include "core/async/owned_task.h"
#include "domain/entities/motorista_item.h"
#include "domain/errors/read_result.h"
#include "presentation/state/carga_picker.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

class SalesVehicleTicketsOps;

// The driver ("motorista") picker the vehicle weighing and the weigher's load tab share:
// "Selecionar motorista" over the drivers (opened at once, the list arriving in it), "Novo
// motorista" through the register dialog, and each row's "Editar" and "Excluir" (a logical
// deletion, asked first). What a choice, an edit or a deletion of the driver on screen does to
// the screen is the screen's own hook.
struct MotoristaSelecao {
    SalesVehicleTicketsOps* ops = nullptr;
    int limite = 200;
    std::function<QString(const MotoristaItem&)> rotulo;
    // The shared searchable picker; the chosen driver or none.
    std::function<QCoro::Task<std::optional<MotoristaItem>>(CargaPicker<MotoristaItem>)> escolher;
    // The register dialog on a driver (none: a new one); the saved driver or none.
    using Cadastro = std::function<QCoro::Task<std::optional<MotoristaItem>>(std::optional<MotoristaItem>)>;
    Cadastro cadastro;
    // The deletion's question: title and text; true for "Excluir".
    std::function<QCoro::Task<bool>(QString, QString)> confirmarExclusao;
    std::function<void(const QString&)> mensagem;
    // The id of the driver on screen, and what a new save or the deletion of that one does.
    std::function<std::optional<qint64>()> atual;
    std::function<void(const MotoristaItem&)> editado;
    std::function<void()> excluido;
};

// The drivers, at most `limite`; a read that could not be made is the failure "Não foi possível
// carregar os motoristas. Tente novamente.", never an empty list.
QCoro::Task<ReadResult<QList<MotoristaItem>>> lerMotoristas(SalesVehicleTicketsOps* ops, int limite);

// The row labels: "Zeca · ABC1D23" with the default plate, "Ana — 123" with the CPF; the
// name alone when that part is blank.
QString rotuloMotoristaComPlaca(const MotoristaItem& motorista);
QString rotuloMotoristaComCpf(const MotoristaItem& motorista);

// The picker: the chosen or newly registered driver, none when closed.
OwnedTask<std::optional<MotoristaItem>> escolherMotorista(QObject* dono, MotoristaSelecao selecao);
// "Editar": the register dialog on the driver; true when it was saved (the list is read again).
OwnedTask<bool> editarMotorista(QObject* dono, MotoristaSelecao selecao, MotoristaItem motorista);
// "Excluir": asked, then deactivated on the server; true once the server took it. A refusal or
// an error is told through `mensagem` and changes nothing.
OwnedTask<bool> excluirMotorista(QObject* dono, MotoristaSelecao selecao, MotoristaItem motorista);

}  // namespace vk
