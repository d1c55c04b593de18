#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

namespace vk {

// A PDF shown in full over the window, with its title and "Fechar".
class PdfPreviewScreen : public QDialog {
    Q_OBJECT
  public:
    PdfPreviewScreen(QByteArray pdf, QString title, QWidget* parent = nullptr);
    ~PdfPreviewScreen() override;

    QString title() const;
    QPdfDocument* document() const { return m_document; }
    int pageCount() const;

  private:
    QByteArray m_pdf;
    QBuffer* m_buffer = nullptr;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
};

// Opens the preview over the context's window and completes when it is closed.
QCoro::Task<void> showPdfPreview(QWidget* context, QByteArray pdf, QString title);

}  // namespace vk
