#pragma once

#include "core/async/owned_task.h"

#include <QDialog>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QPlainTextEdit;
class QPushButton;

namespace vk {

// "Ler QR Code": one code from the operator, read by a USB code reader (it types like a
// keyboard and ends with Enter) or typed by hand. This desktop build has no camera view; the
// page is always the typed-input body. It opens over the whole window.
class AppQrScannerPage : public QDialog {
    Q_OBJECT
  public:
    explicit AppQrScannerPage(QWidget* parent = nullptr);

    // The trimmed code confirmed, or none when the operator leaves the page. When the page
    // cannot be opened, asks for the code in the "Informar código" dialog instead.
    static OwnedTask<std::optional<QString>> scan(QWidget* context);
    // "Informar código": the typed text trimmed (possibly empty) for "Confirmar", none for
    // "Cancelar".
    static OwnedTask<std::optional<QString>> askManualCode(QWidget* context);

    // Tests make the page fail to open, to reach the fallback.
    static void setFailToOpenForTests(bool fail);

    QPlainTextEdit* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }
    QString code() const { return m_code; }

    // Closes with the trimmed text, unless it is empty.
    void submit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
    QString m_code;
};

}  // namespace vk
