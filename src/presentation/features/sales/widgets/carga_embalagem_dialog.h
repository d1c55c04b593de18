#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;

namespace vk {

// "Bags / Pallets": one packaging item with balance and how many of it go with a line or with
// the whole load. It only collects the choice; the load tab checks it.
class CargaEmbalagemDialog : public QDialog {
    Q_OBJECT
  public:
    CargaEmbalagemDialog(const QString& heading, const QList<JsonObject>& embalagens,
                         std::optional<qint64> itemIdInicial, const QString& quantidadeInicial,
                         QWidget* parent = nullptr);

    QComboBox* embalagemBox() const { return m_embalagem; }
    QLineEdit* quantidadeField() const { return m_quantidade; }
    EntradaSaidaCargaTabController::EmbalagemEscolha escolha() const;

  private:
    QComboBox* m_embalagem = nullptr;
    QLineEdit* m_quantidade = nullptr;
};

// Shows the dialog; the choice when saved, none when cancelled or closed.
OwnedTask<std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha>> mostrarDialogoEmbalagemCarga(
    QWidget* context, QString heading, QList<JsonObject> embalagens, std::optional<qint64> itemIdInicial,
    QString quantidadeInicial);

}  // namespace vk
