#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/credit_records.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

struct VarkenDialogOptions;

// What the server's credit model says about a grant, shown before the operator decides.
class CreditoConcessaoDecisaoDialog {
  public:
    CreditoConcessaoDecisaoDialog() = delete;

    // The texts of the dialog: its rows of label and value, in order.
    static QList<std::pair<QString, QString>> metricRows(const CreditoConcessaoSimulacao& simulation);
    static QString decisionLine(const CreditoConcessaoSimulacao& simulation);
    static QString primaryLabel(const CreditoConcessaoSimulacao& simulation);

    // Yes for the main button, no for "Cancelar", nothing when closed otherwise.
    static OwnedTask<std::optional<bool>> show(QWidget* context, CreditoConcessaoSimulacao simulation);
};

}  // namespace vk
