#pragma once

#include "domain/entities/balanca_config.h"
#include "domain/entities/dvr_config.h"

#include <QString>

#include <memory>
#include <optional>

namespace vk {

struct PesagemTicketOperacional;

// The identification and unload fields of the vehicle-weighing form, as typed.
struct PesagemVeicularFormulario {
    QString placaVeiculo;
    QString placaCarreta;
    QString motoristaNome;
    QString transportadoraNome;
    QString cliente;
    QString classificacao;
    QString observacao;
    QString valorKg;
    QString descontoKg;
    bool operator==(const PesagemVeicularFormulario&) const = default;
};

struct PesagemVeicularState {
    PesagemVeicularFormulario form;
    // The ticket on screen (shared, never changed: a new answer is a new pointer).
    std::shared_ptr<const PesagemTicketOperacional> ticket;
    bool loading = true;
    bool busy = false;
    std::optional<qint64> clienteId;
    std::optional<qint64> motoristaId;
    std::optional<qint64> materialId;
    QString materialNome;
    QString statusText = QStringLiteral("Inicializando...");
    double pesoAoVivo = 0.0;
    std::optional<BalancaConfig> balanca;
    bool lendoBalanca = false;
    // Steady-clock time of the last answer of the scale.
    std::optional<qint64> ultimaLeituraMs;
    bool balancaOnline = false;
    std::optional<DvrConfig> dvr;
    std::optional<QString> dvrSenha;
    int geracaoStreams = 0;
    bool streamsAtivos = false;

    bool operator==(const PesagemVeicularState&) const = default;
};

}  // namespace vk
