/*
 * Saves the driver register form through the data source, either as a new record or as a
 * correction of the driver given at construction. One save runs at a time, and its progress is
 * announced through salvandoChanged. Each failure becomes a message and an empty result, so the
 * caller just checks whether a driver came back.
 */
#include "presentation/features/pesagem/controller/motorista_cadastro_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/ops/vehicle_tickets_ops.h"
#include "utils/user_facing_error.h"

#include <QPointer>

namespace vk {

MotoristaCadastroController::MotoristaCadastroController(SalesVehicleTicketsOps& dataSource,
                                                         std::optional<MotoristaItem> existente,
                                                         QObject* parent)
    : QObject(parent), m_dataSource(dataSource), m_existente(std::move(existente)) {}

void MotoristaCadastroController::setSalvando(bool salvando) {
    // Without this return a repeated value would emit salvandoChanged although nothing changed.
    if (m_salvando == salvando) return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged(salvando);
}

OwnedTask<std::optional<MotoristaItem>> MotoristaCadastroController::salvar(QString nome, QString cpf,
                                                                            QString telefone, QString placa) {
    const QString n = nome.trimmed();
    if (n.isEmpty()) {
        if (m_showMessage) m_showMessage(QStringLiteral("Informe o nome do motorista."));
        co_return std::nullopt;
    }
    // A second press during the wait ends here silently, so one form does not create two drivers.
    if (m_salvando) co_return std::nullopt;
    setSalvando(true);
    const bool edit = editando();
    std::optional<MotoristaItem> salvo;
    std::exception_ptr error;
    try {
        if (edit)
            salvo = co_await m_dataSource.updateMotorista(m_existente->id, n, cpf.trimmed(),
                                                          telefone.trimmed(), placa.trimmed().toUpper());
        else
            salvo = co_await m_dataSource.createMotorista(n, cpf.trimmed(), telefone.trimmed(),
                                                          placa.trimmed().toUpper());
    } catch (...) {
        // The error is kept instead of handled here, so the saving flag below is lowered on both
        // paths before any message appears.
        error = std::current_exception();
    }
    setSalvando(false);
    if (error) {
        if (m_showMessage) m_showMessage(userFacingError(error));
        co_return std::nullopt;
    }
    // No exception but no record either: the call ended without a saved driver.
    if (!salvo) {
        if (m_showMessage)
            m_showMessage(edit ? QStringLiteral("Nao foi possivel atualizar o motorista.")
                               : QStringLiteral("Nao foi possivel cadastrar o motorista."));
        co_return std::nullopt;
    }
    co_return salvo;
}

}  // namespace vk
