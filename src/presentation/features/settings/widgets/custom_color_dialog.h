#pragma once

#include "core/async/owned_task.h"

#include <QColor>
#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

// "Cor personalizada": one field "HEX (ARGB)" after a fixed "#", typed in capitals, checked
// only on "Aplicar"; closes with the colour, or with nothing on "Cancelar".
class CustomColorDialog : public QDialog {
    Q_OBJECT
  public:
    CustomColorDialog(const QColor& current, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }
    const std::optional<QColor>& chosen() const { return m_chosen; }

    void apply();

  private:
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    std::optional<QColor> m_chosen;
};

// Shows the dialog over the context's window and completes with the colour chosen, or none.
OwnedTask<std::optional<QColor>> showCustomColorDialog(QWidget* context, QColor current);

}  // namespace vk
