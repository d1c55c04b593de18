#pragma once

#include "core/async/owned_task.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vk {

// One text asked for a ready-made footer message: the field, its check on "Usar mensagem" (the
// message shows under the field and the dialog stays), and the trimmed text as the answer.
class FooterTemplateInputDialog : public QDialog {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        QString label;
        QString hint;
        QString prefixText;
        int minLines = 1;
        int maxLines = 1;
        // The message of a refused text, empty when it is valid.
        std::function<QString(const QString&)> validator;
    };

    explicit FooterTemplateInputDialog(Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString errorText() const;
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* field() const;

    // Opens the dialog over `parent`; the confirmed text, or none when cancelled.
    static OwnedTask<std::optional<QString>> prompt(QWidget* parent, Options options);

  protected:
    // Enter in the one-line field is the field's own (it submits once); elsewhere it presses
    // "Usar mensagem", the default.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void submit();

    Options m_options;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace vk
