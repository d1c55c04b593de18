#pragma once

#include <QString>

namespace vk {

// The truck register dialog's fields as typed.
struct CaminhaoCadastroState {
    bool editando = false;
    bool ocupado = false;  // a vehicle lookup is running
    QString proprietarioTipo = QStringLiteral("EMPRESA");
    QString placa;
    QString descricao;
    QString modelo;
    QString marca;
    QString ano;
    QString capacidadeKg;
    QString tipoVeiculo;
    QString observacoes;
    QString clienteDono;

    bool operator==(const CaminhaoCadastroState&) const = default;
};

}  // namespace vk
