#pragma once

#include "domain/entities/inventory_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

enum class ProducaoTipo { prensa, desmanche };

// The wizard's steps in their order; the number is the step's position.
enum class WizardStep { escolherTipo = 0, intro = 1, origem = 2, saidas = 3, custosPerda = 4, confirmar = 5 };

// One dismantling output.
struct TargetEntry {
    InventoryItem item;
    double quantity = 0.0;  // kg, above 0
    bool operator==(const TargetEntry&) const = default;
};

// One production cost.
struct CustoEntry {
    QString tipo;        // "MAO_OBRA", "ENERGIA", "FRETE" or "OUTRO"
    QString descricao;   // trimmed, may be empty
    double valor = 0.0;  // R$, above 0
    bool operator==(const CustoEntry&) const = default;
};

// Everything the production wizard holds while its dialog is open. The text fields keep the
// text as typed: every figure and check reads them through the same parsing functions.
struct ProductionState {
    WizardStep step = WizardStep::escolherTipo;
    std::optional<ProducaoTipo> tipo;
    std::optional<InventoryItem> origem;
    std::optional<InventoryItem> produtoPrensa;
    std::optional<InventoryItem> saidaSelecionada;
    std::optional<InventoryItem> materialReclassificacao;
    int saidaSearchKey = 0;
    int reclassSearchKey = 0;

    QString origemQuantidade;
    QString observacao;
    QString pesoFinal;
    QString saidaQuantidade;
    QString faltouQuantidade;
    QString valorRecuperado = QStringLiteral("0");
    QString custoValor;
    QString custoDescricao;

    QList<TargetEntry> targets;
    QList<CustoEntry> custos;
    QString destinoPerda = QStringLiteral("DESCARTADA");
    QString custoTipo = QStringLiteral("MAO_OBRA");
    bool submitting = false;

    bool operator==(const ProductionState&) const = default;
};

}  // namespace vk
