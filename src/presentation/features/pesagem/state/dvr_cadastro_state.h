#pragma once

#include "domain/entities/dvr_config.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The recorder registration form, the saved recorders and what a network search found.
struct DvrCadastroState {
    QString nome = QStringLiteral("DVR Intelbras");
    QString ip;
    QString usuario = QStringLiteral("admin");
    QString senha;
    QString prefixoRede;
    int canalTara = 1;
    int canalBruto = 2;
    bool streamLeve = false;
    // The registration being edited; none for a new one.
    std::optional<QString> editandoId;
    bool salvando = false;
    bool buscando = false;
    bool ocultarSenha = true;
    QList<DvrConfig> salvos;
    QList<DvrDispositivoDescoberto> descobertos;

    bool operator==(const DvrCadastroState&) const = default;
};

}  // namespace vk
