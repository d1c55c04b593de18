#pragma once

#include "core/async/owned_task.h"

#include "platform/print_service.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QPdfDocument;
class QPushButton;
class QToolButton;

namespace vk {

class PdfPreviewView;

// The one PDF preview of the system, over the whole window. Three modes follow from what the
// opener gives:
// - a receipt: the screen lays the receipt out for the format and template shown, and may let
//   the user change both (each choice becomes the default of later receipts);
// - only a layout function: a document on A4, whole on screen, with zoom buttons;
// - a layout function and a receipt format: a fixed-format document (the 80 mm load tickets),
//   without menus and without zoom (zoom would change nothing on such a page).
class PdfPreviewScreen : public QDialog {
    Q_OBJECT
  public:
    struct Options {
        PdfLayoutCallback build;
        std::optional<CouponData> data;
        std::optional<CouponFormat> initialFormat;
        bool showFormatSelector = false;
        bool showTemplateSelector = false;
        QString title;
        std::optional<CouponLayoutSettings> layout;
        // The name the document is saved under (the title when empty).
        QString shareFileName;
    };
    enum class Mode { receipt, document, fixedFormat };

    explicit PdfPreviewScreen(Options options, QWidget* parent = nullptr);
    // A finished document (document mode).
    PdfPreviewScreen(QByteArray pdf, QString title, QWidget* parent = nullptr);
    ~PdfPreviewScreen() override;

    Mode mode() const { return m_mode; }
    QString title() const;
    std::optional<CouponFormat> format() const { return m_format; }
    CouponTemplateVariant templateVariant() const { return m_template; }
    double zoom() const { return m_zoom; }
    PdfPreviewView* view() const { return m_view; }
    QPdfDocument* document() const;
    int pageCount() const;

    QToolButton* closeIcon() const { return m_closeIcon; }
    QPushButton* closeButton() const { return m_close; }
    QToolButton* zoomOutButton() const { return m_zoomOut; }
    QToolButton* zoomResetButton() const { return m_zoomReset; }
    QToolButton* zoomInButton() const { return m_zoomIn; }
    QToolButton* formatMenuButton() const { return m_formatButton; }
    QToolButton* templateMenuButton() const { return m_templateButton; }
    QLabel* hintBand() const { return m_hint; }

    // The menu choices, as the menus make them.
    void chooseFormat(CouponFormat format);
    void chooseTemplate(CouponTemplateVariant variant);
    // The zoom buttons.
    void adjustZoom(double delta);
    void resetZoom();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildUi();
    void rebuildMenus();
    void refreshView();
    void refreshZoomButtons();

    Options m_options;
    Mode m_mode = Mode::document;
    std::optional<CouponFormat> m_format;
    CouponTemplateVariant m_template = CouponTemplateVariant::standard;
    double m_zoom = 1.0;
    bool m_templateTouched = false;

    QLabel* m_title = nullptr;
    QToolButton* m_closeIcon = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomReset = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_formatButton = nullptr;
    QToolButton* m_templateButton = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_hint = nullptr;
    PdfPreviewView* m_view = nullptr;
};

// Opens the preview over the context's window and completes when it is closed.
OwnedTask<void> showPdfPreviewScreen(QWidget* context, PdfPreviewScreen::Options options);
// A finished document in document mode: the shortcut the report screens use.
OwnedTask<void> showPdfPreview(QWidget* context, QByteArray pdf, QString title);

}  // namespace vk
