#pragma once

#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QHash>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class CouponHeaderCard;
class CouponPrinterSettingsController;

// "Cupom e Impressora": on one scrolling page, for this computer, the default receipt format and
// the template of each format, the default printer and the network thermal printer, the receipt
// header card, how weighed items are listed, the footer message, the QR, PIX, term, tare and
// debt options, and the sample receipt preview. Every control writes at once; only the thermal
// printer, the footer message and the term text have their own save buttons.
class CouponPrinterSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // controller: taken over. bell: the app bar's only action, taken over; may be null.
    // onBack: the back arrow, shown when given. openCompanyProfile: opens "Dados da empresa" and
    // completes when it closes (the page loads again afterwards); none opens nothing.
    explicit CouponPrinterSettingsScreen(CouponPrinterSettingsController* controller, QWidget* bell = nullptr,
                                         std::function<void()> onBack = {},
                                         std::function<QCoro::Task<void>(QWidget*)> openCompanyProfile = {},
                                         QWidget* parent = nullptr);

    CouponPrinterSettingsController& controller() const { return *m_controller; }
    bool isShowingLoading() const;

    QAbstractButton* formatChoice(CouponFormat format) const;
    QAbstractButton* templateChoice(CouponFormat format, CouponTemplateVariant variant) const;
    QAbstractButton* itemDisplayChoice(CouponItemDisplayMode mode) const;
    QComboBox* printerBox() const { return m_printerBox; }
    QLabel* noPrintersText() const { return m_noPrinters; }
    QToolButton* refreshPrintersButton() const { return m_refreshPrinters; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portField() const { return m_port; }
    QPushButton* saveEscPosButton() const { return m_saveEscPos; }
    QPlainTextEdit* footerField() const { return m_footer; }
    QPushButton* saveFooterButton() const { return m_saveFooter; }
    QToolButton* footerTemplateButton(int index) const { return m_footerTiles.value(index); }
    QPlainTextEdit* termField() const { return m_term; }
    QPushButton* restoreTermButton() const { return m_restoreTerm; }
    QPushButton* saveTermButton() const { return m_saveTerm; }
    // The switches by their name: "showQr", "pixAmount", "pixTxid", "restricted", "authQrOnly",
    // "pixAfterCut", "printTermo", "cutBeforeTermo", "taraPurchase", "taraSale", "saldoDevedor".
    QCheckBox* switchNamed(const QString& name) const { return m_switches.value(name); }
    QWidget* termOptions() const { return m_termOptions; }
    QPushButton* previewTile() const { return m_previewTile; }
    QLabel* recommendedText() const { return m_recommended; }
    CouponHeaderCard* headerCard() const { return m_headerCard; }

    // The ready-made footers (tiles 1 to 3).
    void applyPlainFooterMessage();
    void applyInstagramFooterTemplate();
    void applyGoogleMapsFooterTemplate();
    void previewSample();

  private:
    void buildCards(QWidget* content);
    void render();
    void openCompanyProfileAndReload();
    void applyFooterTemplate(int which);

    CouponPrinterSettingsController* m_controller = nullptr;
    std::function<QCoro::Task<void>(QWidget*)> m_openCompanyProfile;
    QStackedWidget* m_stack = nullptr;
    QButtonGroup* m_formats = nullptr;
    QHash<int, QButtonGroup*> m_templates;
    QButtonGroup* m_itemDisplay = nullptr;
    QLabel* m_itemDisplayNote = nullptr;
    QComboBox* m_printerBox = nullptr;
    QLabel* m_noPrinters = nullptr;
    QToolButton* m_refreshPrinters = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_saveEscPos = nullptr;
    CouponHeaderCard* m_headerCard = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    QPushButton* m_saveFooter = nullptr;
    QHash<int, QToolButton*> m_footerTiles;
    QHash<QString, QCheckBox*> m_switches;
    QWidget* m_termOptions = nullptr;
    QPlainTextEdit* m_term = nullptr;
    QPushButton* m_restoreTerm = nullptr;
    QPushButton* m_saveTerm = nullptr;
    QPushButton* m_previewTile = nullptr;
    QLabel* m_previewDetail = nullptr;
    QLabel* m_recommended = nullptr;
    bool m_previewOpen = false;
};

}  // namespace vk
