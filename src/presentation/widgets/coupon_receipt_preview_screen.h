#pragma once

#include "core/async/owned_task.h"

#include "utils/coupon_layout_settings.h"
#include "utils/coupon_preview_helpers.h"
#include "utils/coupon_shared.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vk {

class CouponReceiptPreviewWidget;
class PdfPreviewView;

// One receipt in full over the window: the thermal formats as paper on a grey background
// (the strip of CouponReceiptPreviewWidget), A4 as the A4 PDF in the print service's preview
// with print and share. The user may switch among the formats offered and, when the opener
// asks, add sample PIX data and simulate the cut before a PIX strip. It stores nothing.
class CouponReceiptPreviewScreen : public QDialog {
    Q_OBJECT
  public:
    struct Options {
        CouponData data;
        CouponFormat initialFormat = CouponFormat::mm80;
        bool allowFormatSwitch = true;
        std::optional<CouponLayoutSettings> layoutOverride;
        QString title;
        // In this order; none: A4, 80 mm, 58 mm. An empty list is the opener's mistake.
        std::optional<QList<CouponFormat>> formats;
        bool showPixTools = false;
        bool hideQrCodes = false;
    };

    explicit CouponReceiptPreviewScreen(Options options, QWidget* parent = nullptr);
    ~CouponReceiptPreviewScreen() override;

    const CouponPreviewScreenState& state() const { return m_state; }
    QList<CouponFormat> formats() const { return m_formats; }
    CouponTemplateVariant a4Template() const { return m_a4Template; }
    QString title() const { return m_options.title; }

    CouponReceiptPreviewWidget* thermalView() const { return m_thermal; }
    PdfPreviewView* a4View() const { return m_a4; }
    QPushButton* samplePixButton() const { return m_samplePix; }
    QPushButton* cutButton() const { return m_cut; }
    // The segment of a format; none when the segments are not shown.
    QToolButton* segment(CouponFormat format) const { return m_segments.value(static_cast<int>(format)); }
    bool segmentsShown() const;
    QToolButton* backButton() const { return m_back; }

    void toggleSamplePix();
    void toggleCut();
    void selectFormat(CouponFormat format);

  private:
    void buildUi();
    void apply();

    Options m_options;
    QList<CouponFormat> m_formats;
    CouponPreviewScreenState m_state;
    CouponTemplateVariant m_a4Template = CouponTemplateVariant::standard;

    QToolButton* m_back = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_samplePix = nullptr;
    QPushButton* m_cut = nullptr;
    QWidget* m_segmentRow = nullptr;
    QMap<int, QToolButton*> m_segments;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_paperScroll = nullptr;
    CouponReceiptPreviewWidget* m_thermal = nullptr;
    PdfPreviewView* m_a4 = nullptr;
};

// Shows the receipt after an operation, over the whole window: first on the format (58 mm,
// 80 mm or A4, else the first of them), the three formats offered, no PIX tools, QR codes on.
// Completes when the preview is closed.
OwnedTask<void> openCouponPreview(QWidget* context, CouponData data, CouponFormat format, QString title,
                                  std::optional<CouponLayoutSettings> layoutOverride = std::nullopt);

}  // namespace vk
