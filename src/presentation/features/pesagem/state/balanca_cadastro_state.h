#pragma once

#include "domain/entities/balanca_config.h"
#include "services/balanca/balanca_serial_service_io.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The registration dialog's form and what it lists, with the values a new dialog starts with.
struct BalancaCadastroState {
    QString nome = QStringLiteral("Balança");
    BalancaTipoConexao tipo = BalancaTipoConexao::serial;
    QString portaSerial = QStringLiteral("COM1");
    int baudRate = 9600;
    QString host = QStringLiteral("127.0.0.1");
    QString portaRede = QStringLiteral("4001");
    QString comando;
    BalancaProtocolo protocolo = BalancaProtocolo::automatico;

    QList<BalancaConfig> salvas;
    QStringList portas;
    QList<BalancaSerialDescoberta> descobertas;
    // The saved scale on the form; none for a new record.
    std::optional<QString> editandoId;
    bool carregado = false;
    bool buscando = false;
    bool salvando = false;

    bool operator==(const BalancaCadastroState& o) const {
        return nome == o.nome && tipo.value == o.tipo.value && portaSerial == o.portaSerial &&
               baudRate == o.baudRate && host == o.host && portaRede == o.portaRede && comando == o.comando &&
               protocolo.value == o.protocolo.value && salvas == o.salvas && portas == o.portas &&
               descobertas == o.descobertas && editandoId == o.editandoId && carregado == o.carregado &&
               buscando == o.buscando && salvando == o.salvando;
    }
};

}  // namespace vk
