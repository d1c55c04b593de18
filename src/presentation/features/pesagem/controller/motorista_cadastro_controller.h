#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/motorista_item.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesVehicleTicketsOps;

// The driver register dialog's save: a new driver, or the given one corrected (when its id is
// 1 or more). The view keeps the four fields; messages go through showMessage.
class MotoristaCadastroController : public QObject {
    Q_OBJECT
  public:
    MotoristaCadastroController(SalesVehicleTicketsOps& dataSource, std::optional<MotoristaItem> existente,
                                QObject* parent = nullptr);

    void setShowMessage(std::function<void(const QString&)> show) { m_showMessage = std::move(show); }
    bool editando() const { return m_existente && m_existente->id >= 1; }
    const std::optional<MotoristaItem>& existente() const { return m_existente; }
    bool salvando() const { return m_salvando; }

    // The saved driver, or none (the dialog stays open with the message shown).
    OwnedTask<std::optional<MotoristaItem>> salvar(QString nome, QString cpf, QString telefone,
                                                   QString placa);

  Q_SIGNALS:
    void salvandoChanged(bool salvando);

  private:
    void setSalvando(bool salvando);

    SalesVehicleTicketsOps& m_dataSource;
    std::optional<MotoristaItem> m_existente;
    std::function<void(const QString&)> m_showMessage;
    bool m_salvando = false;
};

}  // namespace vk
