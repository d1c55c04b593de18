#pragma once

#include "core/json/json_object.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/entities/material_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One photo the server keeps for a load or for one of its lines.
struct ImagemCargaRascunho {
    qint64 imagemId = 0;
    QString urlConteudo;              // the server's "content_url"; may be empty
    std::optional<QByteArray> bytes;  // none until downloaded

    bool operator==(const ImagemCargaRascunho&) const = default;
};

// One material line of the load draft.
struct ItemCargaRascunho {
    QString linhaKey;                    // "l" + the line counter, or the server's key
    std::optional<qint64> saidaCargaId;  // the line's row on the server
    QString rotuloLinha;                 // the material's label, the line's name everywhere
    std::optional<qint64> idMaterial;
    std::optional<double> pesoEmKg;  // present exactly when weighed
    bool pesado = false;
    std::optional<qint64> embalagemItemId;
    std::optional<QString> embalagemNome;
    std::optional<double> embalagemQtd;
    QList<ImagemCargaRascunho> fotos;

    // Packaging counts only with an item and a quantity above 0.
    bool temEmbalagem() const { return embalagemItemId.has_value() && embalagemQtd.value_or(0.0) > 0.0; }

    bool operator==(const ItemCargaRascunho&) const = default;
};

// The load arrival and exit tab: one load at a time, kept on the server as a draft of this
// computer from its first change on.
struct EntradaSaidaCargaTabState {
    QString sentido = QStringLiteral("SAIDA");  // "SAIDA" or "ENTRADA"
    QDateTime inicio;                           // when the load began ("saida_em" of new lines)
    bool loading = true;
    bool saving = false;
    std::optional<QString> loadError;

    // Supply items usable as packaging, each with "_saldo" (its stock balance) added.
    QList<JsonObject> embalagens;
    QList<MaterialItem> materiais;

    // Header: client, truck, driver.
    QString clienteNome;
    bool clienteNaoIdentificado = false;
    std::optional<qint64> caminhaoId;
    std::optional<QString> placa;             // upper case
    std::optional<QString> proprietarioTipo;  // "EMPRESA" or "CLIENTE"
    std::optional<QString> proprietarioClienteNome;
    std::optional<qint64> motoristaId;
    std::optional<QString> motoristaNome;
    std::optional<QString> motoristaCpf;

    // Item entry.
    QString materialTexto;
    QString quantidadeTexto;
    std::optional<MaterialItem> materialSelecionado;
    bool sugestoesAbertas = false;
    int sugestaoDestacada = -1;

    QList<ItemCargaRascunho> itens;
    QList<ImagemCargaRascunho> fotosOperacao;
    std::optional<QString> grupoId;  // the draft's "operacao_grupo_id"
    std::optional<qint64> numeroOperacao;
    int contadorLinhas = 0;  // last number used in a line key

    std::optional<QString> dispositivoId;
    std::optional<QString> dispositivoNome;
    std::optional<QString> aviso;  // a draft of another computer is open

    bool temCliente() const { return clienteNaoIdentificado || !clienteNome.trimmed().isEmpty(); }
    bool temCaminhao() const { return !placa.value_or(QString()).trimmed().isEmpty(); }
    bool temMotorista() const { return !motoristaNome.value_or(QString()).trimmed().isEmpty(); }
    bool temGrupo() const { return !grupoId.value_or(QString()).trimmed().isEmpty(); }
    // "Usuário não identificado", else the trimmed client name; none when blank.
    std::optional<QString> clienteNomePayload() const;
    // "GC-" + the operation number when it is 1 or more.
    std::optional<QString> codigoOperacao() const;
    // The weights of the weighed lines added up.
    double pesoTotalItens() const;
    // The truck as the summary shows it: "—", or the plate with its owner.
    QString rotuloCaminhaoCard() const;

    bool operator==(const EntradaSaidaCargaTabState&) const = default;
};

inline std::optional<QString> EntradaSaidaCargaTabState::clienteNomePayload() const {
    if (clienteNaoIdentificado) return kBalanceiroClienteNaoIdentificado;
    const QString nome = clienteNome.trimmed();
    if (nome.isEmpty()) return std::nullopt;
    return nome;
}

inline std::optional<QString> EntradaSaidaCargaTabState::codigoOperacao() const {
    if (!numeroOperacao || *numeroOperacao < 1) return std::nullopt;
    return QStringLiteral("GC-") + QString::number(*numeroOperacao);
}

inline double EntradaSaidaCargaTabState::pesoTotalItens() const {
    double total = 0.0;
    for (const ItemCargaRascunho& item : itens)
        if (item.pesado) total += item.pesoEmKg.value_or(0.0);
    return total;
}

inline QString EntradaSaidaCargaTabState::rotuloCaminhaoCard() const {
    const QString p = placa.value_or(QString()).trimmed();
    if (p.isEmpty()) return QStringLiteral("—");
    QString tipo = proprietarioTipo.value_or(QString()).trimmed().toUpper();
    if (tipo.isEmpty()) tipo = QStringLiteral("EMPRESA");
    if (tipo == QLatin1String("CLIENTE")) {
        const QString dono = proprietarioClienteNome.value_or(QString()).trimmed();
        if (dono.isEmpty()) return p + QStringLiteral(" · Cliente");
        return p + QStringLiteral(" · Cliente (") + dono + QLatin1Char(')');
    }
    return p + QStringLiteral(" · Empresa");
}

}  // namespace vk
