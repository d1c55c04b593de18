#pragma once

#include "utils/company_preferences.h"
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

// The live picture of the receipt header: the name line, the detail lines and the logo box,
// laid out as the style says (alignment, sizes, weights, italic, logo placement).
class CouponHeaderPreview : public QWidget {
    Q_OBJECT
  public:
    explicit CouponHeaderPreview(QWidget* parent = nullptr);

    void setHeader(const QString& nameLine, const QStringList& detailLines, const CouponCompanyStyle& style,
                   const std::optional<QByteArray>& logoBytes);

    // What is drawn, for tests: the point sizes used and whether the logo box is shown.
    double nameFontPoints() const;
    double detailFontPoints() const;
    bool showsLogoBox() const;
    // Where the logo box and the text column stand in the last layout.
    QRect logoRect() const { return m_logoRect; }
    QRect textRect() const { return m_textRect; }
    QString nameLine() const { return m_name; }
    QStringList detailLines() const { return m_details; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height the header needs at this width.
    int neededHeight(int width) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFont nameFont() const;
    QFont detailFont() const;
    QSize textBlockSize(int maxWidth) const;
    void layoutParts(int width);

    QString m_name;
    QStringList m_details;
    CouponCompanyStyle m_style;
    QImage m_logo;
    bool m_hasLogoBytes = false;
    QRect m_logoRect;
    QRect m_textRect;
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
