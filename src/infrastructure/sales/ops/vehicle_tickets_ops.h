#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct PesagemTicketOperacional;
struct MotoristaItem;

// What a weighing ticket is opened or changed with (plates, driver, carrier and client).
struct PesagemTicketCabecalho {
    QString placaVeiculo;
    QString placaCarreta;
    QString motoristaNome;
    QString transportadoraNome;
    std::optional<qint64> clienteId;
    std::optional<qint64> motoristaId;
};

// The unloaded material confirmed on a ticket.
struct PesagemDescarga {
    QString classificacao;
    std::optional<QString> descricaoMaterial;
    std::optional<qint64> materialId;
    QString observacoes;
    double pesoDescontoKg = 0.0;
    double valorKg = 0.0;
    std::optional<qint64> pesagemId;
    QString tipoCamera;
};

// Vehicle weighing ("pesagem") tickets (one truck through the yard: weighings, captures, unloading,
// finalisation or cancellation) and the register of truck drivers ("motoristas").
class SalesVehicleTicketsOps : public virtual SalesDataSourceCore {
  public:
    // Ticket operations never fail: any failure (a refused write confirmation included) gives
    // nothing, or false, and the screen shows its own message.
    QCoro::Task<std::optional<PesagemTicketOperacional>> createPesagemTicket(
        qint64 operadorId, PesagemTicketCabecalho cabecalho);
    // The operator's open ticket; none when the server says there is none (404, or an answer
    // that is not a ticket). Any other failure (a 5xx, a time-out, a lost connection) is a
    // failure, so the screen never opens a second ticket for a truck already in the yard.
    QCoro::Task<ReadResult<std::optional<PesagemTicketOperacional>>> fetchOpenPesagemTicket(
        qint64 operadorId);
    // The ticket as the server has it now; none when it has no such ticket (a 404 or an answer
    // that is no ticket), the failure when it could not be asked.
    QCoro::Task<ReadResult<std::optional<PesagemTicketOperacional>>> fetchPesagemTicket(qint64 ticketId);
    QCoro::Task<std::optional<PesagemTicketOperacional>> updatePesagemTicket(
        qint64 ticketId, PesagemTicketCabecalho cabecalho);
    // Records a weighing of the current scale weight, watched by the named camera.
    QCoro::Task<std::optional<PesagemTicketOperacional>> capturarPesagemTicket(qint64 ticketId,
                                                                               qint64 operadorId,
                                                                               QString tipoCamera,
                                                                               double pesoAtualKg);
    QCoro::Task<bool> registrarMidiaPesagemTicket(qint64 ticketId, qint64 operadorId, QString etapaOperacao,
                                                  std::optional<qint64> pesagemId, QString tipoCamera);
    QCoro::Task<std::optional<PesagemTicketOperacional>> confirmarDescargaPesagemTicket(
        qint64 ticketId, qint64 operadorId, PesagemDescarga descarga);
    QCoro::Task<std::optional<PesagemTicketOperacional>> cancelarPesagemTicket(qint64 ticketId,
                                                                               qint64 operadorId,
                                                                               std::optional<QString> motivo);
    QCoro::Task<std::optional<PesagemTicketOperacional>> finalizarPesagemTicket(qint64 ticketId,
                                                                                qint64 operadorId);

    // Active drivers with an id and a name, in the server's order, telling a failed read (no
    // answer, another status, an answer that is not an object) from no drivers.
    QCoro::Task<ReadResult<QList<MotoristaItem>>> fetchMotoristasResult(int limit = 200);
    // The new driver; nothing on any failure.
    QCoro::Task<std::optional<MotoristaItem>> createMotorista(QString nome, QString cpf, QString telefone,
                                                              QString placaVeiculoPadrao);
    // Sends every field (an empty one clears it). A server refusal with a JSON body throws
    // ApiError with its "message" (else "error"); other failures throw the http::HttpError.
    QCoro::Task<std::optional<MotoristaItem>> updateMotorista(qint64 motoristaId, QString nome, QString cpf,
                                                              QString telefone, QString placaVeiculoPadrao);
    // Deactivates the driver; failures as for updateMotorista.
    QCoro::Task<bool> softDeleteMotorista(qint64 motoristaId);
};

}  // namespace vk
