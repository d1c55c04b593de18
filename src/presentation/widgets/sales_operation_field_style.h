#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace vk {

// An operation entry field with its look: the label above, the field with an underline only
// (outline colour, also when disabled; the primary colour and thicker while focused; the error
// colour while it shows a validation message) and the message under it.
class OperationFieldDecoration : public QWidget {
    Q_OBJECT
  public:
    OperationFieldDecoration(QLineEdit* field, const QString& label, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    QLabel* labelView() const { return m_label; }
    // Shows the validator's message under the field, or clears it.
    void setValidationMessage(const std::optional<QString>& message);
    std::optional<QString> validationMessage() const;

  protected:
    void changeEvent(QEvent* event) override;
    // The look is taken again once the field is on screen: made before it was placed, it has the
    // program's look, not the one of the screen it ended up in (the offline screens' dark one).
    void showEvent(QShowEvent* event) override;

  private:
    void applyLook();

    QLineEdit* m_field;
    QLabel* m_label;
    QLabel* m_message;
    QString m_appliedLook;
};

// The decoration of an operation field; the field moves into the returned widget.
OperationFieldDecoration* decoracaoCampoOperacao(QLineEdit* field, const QString& label,
                                                 QWidget* parent = nullptr);
// The colour of an operation field's text: the theme's main text colour.
QColor estiloTextoCampoOperacao(const QWidget* context);
// A group of operation fields with its padding (12, 12, 12, 8 unless told).
QWidget* painelCamposOperacao(QWidget* content, QMargins padding = QMargins(12, 12, 12, 8),
                              QWidget* parent = nullptr);

}  // namespace vk
