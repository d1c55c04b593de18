#pragma once

#include "services/termo_digital/termo_digital_session.h"

#include <QString>

#include <optional>

namespace vk {

// The signing session dialog: what the operator sees while the tablet works.
struct TermoDigitalSessionState {
    std::optional<QString> sessaoId;
    // Shown in the error colour.
    std::optional<QString> mensagem;
    bool iniciando = true;
    bool aceitando = false;
    bool recusando = false;
    bool lendo = false;
    // The last phase the service reported, as it wrote it.
    QString faseWire = QStringLiteral("aguardando");
    // "dados", "materiais", "termo" or "tudo" while that reading runs.
    std::optional<QString> secao;
    // Mirrors of the session, so a change repaints.
    TermoDigitalFase fase = TermoDigitalFase::aguardandoCliente;
    bool temAssinatura = false;
    bool temSelfie = false;
    bool dadosConfirmados = false;
    quint64 revisaoImagens = 0;

    bool operator==(const TermoDigitalSessionState&) const = default;
};

}  // namespace vk
