#pragma once

#include "utils/coupon_preview_helpers.h"

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace vk {

// A thermal receipt on screen as the printer would print it: a white paper strip of the
// format's width in the monospaced receipt face, with exactly the lines the thermal builder
// gives and the PIX, order and protected-data QR codes drawn as real QR images above the
// footer; optionally with the cut after the footer and the PIX data on a strip of its own.
// It computes everything from the receipt and the stored settings and writes nothing.
class CouponReceiptPreviewWidget : public QWidget {
    Q_OBJECT
  public:
    // One drawn QR block, for tests and the accessibility tree.
    struct QrBlock {
        QString caption;  // "PIX", "Pedido", "Dados do cupom (exige senha)", or empty
        QString text;
        QRectF rect;
        bool onPixStrip = false;
    };

    explicit CouponReceiptPreviewWidget(QWidget* parent = nullptr);

    // New inputs start a rebuild; the strip shown so far stays until it finishes (the one that
    // finishes last wins). The padding alone only lays the strip out again.
    void setInputs(CouponPreviewInputs inputs);
    void setPadding(QMarginsF padding);
    // Shows content already worked out for the current inputs (what a rebuild ends with).
    void showContent(CouponPreviewContent content);
    const CouponPreviewInputs& inputs() const { return m_inputs; }

    static CouponData withoutPixFields(const CouponData& data) { return couponWithoutPixFields(data); }
    static CouponData withSamplePix(const CouponData& data) { return couponWithSamplePix(data); }

    bool isLoading() const { return !m_content && !m_error; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<CouponPreviewContent>& content() const { return m_content; }
    QList<QrBlock> qrBlocks() const { return m_qrBlocks; }
    bool cutMarkerShown() const { return m_cutMarker.isValid(); }
    QRectF logoRect() const { return m_logoRect; }
    // The paper strips drawn (one, or two after a cut).
    QList<QRectF> papers() const { return m_papers; }
    // The texts of the PIX strip after the cut, in order.
    QStringList pixStripTexts() const { return m_pixStripTexts; }
    double paperWidth() const { return m_paper.width; }
    int rebuilds() const { return m_rebuilds; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  Q_SIGNALS:
    // A rebuild finished (strip or error shown).
    void rebuilt();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Item {
        enum Kind { textItem, qrItem, logoItem, spinnerItem, ruleItem } kind = textItem;
        QRectF rect;
        QString text;
        double fontPx = 10;
        bool bold = false;
        int align = Qt::AlignLeft;  // alignment and text flags
        double lineHeight = 1.25;
        QImage image;
        QColor color = Qt::black;
    };

    void rebuild();
    void relayout();
    QFont receiptFont(double px, bool bold) const;
    double advance(const QString& text, double px, bool bold) const;
    // The layout helpers each add items at y and return the new y.
    double addLine(double y, const ThermalTextLine& line);
    double addDashLine(double y);
    double addCentredBold(double y, const QString& text);
    double addQr(double y, const QString& caption, const QString& text, double side, bool pixStrip);
    double addLargeRight(double y, const QString& text, double lineHeight);
    double buildLogoHeader(double y);
    double buildBodyWithQrBlocks(double y);
    double buildCutMarker(double y);
    double buildPixAfterCutSlip(double y);
    double paperLeft() const;
    QImage qrImage(const QString& text, double side) const;

    CouponPreviewInputs m_inputs;
    QMarginsF m_padding{10, 12, 10, 16};
    CouponPreviewPaper m_paper;
    std::optional<CouponPreviewContent> m_content;
    std::optional<QString> m_error;
    QImage m_logo;
    int m_rebuilds = 0;

    QList<Item> m_items;
    QList<QRectF> m_papers;
    QList<QrBlock> m_qrBlocks;
    QStringList m_pixStripTexts;
    QRectF m_cutMarker;
    QRectF m_logoRect;
    double m_height = 120;
};

}  // namespace vk
