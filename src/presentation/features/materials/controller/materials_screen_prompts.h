#pragma once

#include "presentation/features/materials/state/materials_screen_state.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the materials screen asks its user. The screen answers with its dialogs; tests answer
// directly or drive the dialogs.
class MaterialsScreenPrompts {
  public:
    virtual ~MaterialsScreenPrompts() = default;

    // The assignment dialog of one table: the ticked option keys after "Salvar", none after
    // "Cancelar".
    virtual QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString tableName,
                                                                      QList<CounterpartyOption> options,
                                                                      QSet<QString> initial) = 0;
    virtual void showMessage(const QString& text) = 0;
};

}  // namespace vk
