#pragma once

#include "core/write_confirmation/write_confirmation_gate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vk {

// The gate's dialog context over a widget: asks with the typed-code dialog over its window.
class WidgetWriteConfirmationContext : public WriteConfirmationDialogContext {
  public:
    explicit WidgetWriteConfirmationContext(QWidget* widget) : m_widget(widget) {}

    bool isMounted() const override { return !m_widget.isNull(); }
    QCoro::Task<bool> showRandomCodeConfirmDialog(QString title, QString message,
                                                  QString confirmLabel) override;

  private:
    QPointer<QWidget> m_widget;
};

// Points the gate at the dialogs. widgetForDialogs answers the widget to ask over (the
// router's page, else the root view) or null when there is no screen yet.
void installWriteConfirmationDialogs(std::function<QWidget*()> widgetForDialogs);

}  // namespace vk
