#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_modo_registro_rep.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The clock registration dialog: its eight inputs as typed, the clocks of the last search and
// what is running.
struct DialogoCadastroPontoState {
    QString nome = QStringLiteral("Ponto Evo");
    QString host;
    QString porta = QStringLiteral("3000");
    QString serie;
    QString usuarioLogin;
    QString senhaLogin;
    QString usuarioWeb;
    QString senhaWeb;
    QList<PontoDispositivoDescoberto> descobertos;
    bool buscando = false;
    bool testando = false;
    bool testandoAuth = false;
    bool salvando = false;
    bool lendoModo = false;
    bool aplicandoModo = false;
    PontoModoRegistroRep modo = PontoModoRegistroRep::facial;
    std::optional<QDate> importarDesde;
    std::optional<QString> mensagem;

    bool operator==(const DialogoCadastroPontoState&) const = default;
};

// The page of registered clocks.
struct PontoDispositivosState {
    bool carregando = true;
    QList<PontoDispositivoConfig> dispositivos;
    std::optional<QString> ativoId;
    QHash<QString, PontoStatusConexao> statusPorDispositivo;
    bool testando = false;

    bool operator==(const PontoDispositivosState&) const = default;
};

}  // namespace vk
