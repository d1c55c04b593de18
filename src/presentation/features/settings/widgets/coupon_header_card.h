#pragma once

#include "utils/company_preferences.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QWidget;

namespace vk {

class CouponPrinterSettingsController;

// The receipt header as the chosen printer prints it: the picture the receipt's own renderers
// draw for the format (the ESC/POS header's dots on a roll, the A4 PDF's header row on A4),
// shown on its white paper inside the card's tinted frame, scaled down only when the card is
// narrower than the paper.
class CouponHeaderPreview : public QWidget {
    Q_OBJECT
  public:
    explicit CouponHeaderPreview(QWidget* parent = nullptr);

    // The receipt carrying the header (company name, header lines, style, logo bytes), the
    // format of the chosen printer and that format's layout.
    void setHeader(const CouponData& receipt, CouponFormat format, const CouponLayoutSettings& layout);

    // What is drawn, for tests: the renderer's picture, where it stands and at what scale.
    const QImage& picture() const { return m_picture; }
    CouponFormat format() const { return m_format; }
    QRect paperRect() const;
    QString nameLine() const { return m_receipt.companyName; }
    QStringList detailLines() const { return m_receipt.headerLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height the header needs at this width.
    int neededHeight(int width) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect paperRectAt(int width) const;

    CouponData m_receipt;
    CouponFormat m_format = CouponFormat::mm80;
    QImage m_picture;
};

// "Cabeçalho do cupom": which company data the receipt header prints and how it looks, the
// logo, the live preview and the way to the company's data. It writes through the page's
// controller; openCompanyProfile opens "Dados da empresa".
class CouponHeaderCard : public QFrame {
    Q_OBJECT
  public:
    CouponHeaderCard(CouponPrinterSettingsController* controller, std::function<void()> openCompanyProfile,
                     QWidget* parent = nullptr);

    void render();

    QCheckBox* fieldBox(CompanyHeaderField field) const {
        return m_fieldBoxes.value(static_cast<int>(field));
    }
    QToolButton* alignmentSegment(CompanyHeaderAlignment a) const {
        return m_alignment.value(static_cast<int>(a));
    }
    QSlider* nameSizeSlider() const { return m_nameSize; }
    QSlider* detailSizeSlider() const { return m_detailSize; }
    QLabel* nameSizeValue() const { return m_nameSizeValue; }
    QLabel* detailSizeValue() const { return m_detailSizeValue; }
    QComboBox* nameWeight() const { return m_nameWeight; }
    QComboBox* detailWeight() const { return m_detailWeight; }
    QCheckBox* fullBoldSwitch() const { return m_fullBold; }
    QCheckBox* italicSwitch() const { return m_italic; }
    QCheckBox* uppercaseSwitch() const { return m_uppercase; }
    QCheckBox* showLogoSwitch() const { return m_showLogo; }
    QWidget* logoOptions() const { return m_logoOptions; }
    QButtonGroup* placementGroup() const { return m_placement; }
    QPushButton* pickLogoButton() const { return m_pickLogo; }
    QPushButton* defaultLogoButton() const { return m_defaultLogo; }
    CouponHeaderPreview* preview() const { return m_preview; }
    QPushButton* editCompanyTile() const { return m_editCompany; }

  private:
    void build();
    void changeStyle(const std::function<void(CouponCompanyStyleChanges&)>& change);

    CouponPrinterSettingsController* m_controller;
    std::function<void()> m_openCompanyProfile;
    QHash<int, QCheckBox*> m_fieldBoxes;
    QHash<int, QToolButton*> m_alignment;
    QSlider* m_nameSize = nullptr;
    QSlider* m_detailSize = nullptr;
    QLabel* m_nameSizeValue = nullptr;
    QLabel* m_detailSizeValue = nullptr;
    QComboBox* m_nameWeight = nullptr;
    QComboBox* m_detailWeight = nullptr;
    QCheckBox* m_fullBold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_uppercase = nullptr;
    QCheckBox* m_showLogo = nullptr;
    QWidget* m_logoOptions = nullptr;
    QButtonGroup* m_placement = nullptr;
    QPushButton* m_pickLogo = nullptr;
    QPushButton* m_defaultLogo = nullptr;
    CouponHeaderPreview* m_preview = nullptr;
    QPushButton* m_editCompany = nullptr;
};

}  // namespace vk
