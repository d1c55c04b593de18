// The cash desk confirmation's payment section: the panel of the chosen method (PIX key and QR,
// account, cash), its payee and the payee's key or account changed, and the payee pickers.
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog_internal.h"

#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/features/caixa/widgets/caixa_confirmation_sections.h"
#include "presentation/features/caixa/widgets/caixa_field_binding.h"
#include "presentation/features/caixa/widgets/caixa_materiais_sheet.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "utils/user_facing_error.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

// Draws the payment part of the dialog from a section value computed out of the controller's
// state, and sends the clicks made there back to the controller. renderPaymentSection compares the
// new section with the one last shown and replaces the whole body only when they differ; the body
// is either one unfold button or a heading with the panel from buildPaymentPanel. Clicks never
// edit the widgets directly: they change the controller, and the next render shows the result. The
// payee pickers and forms further down are awaited dialogs, each a plain function handing its
// arguments to an OwnedTask coroutine.
void CaixaFinancialConfirmationDialog::renderPaymentSection() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaOrderPaymentSection section = caixa_order_payment::section(m_controller->state());
    // An equal section leaves the widgets alone, so focus and selected text survive changes of
    // state that don't touch the payment. This relies on the section's equality covering whatever
    // is drawn below: a field left out of it would stay stale on screen.
    if (m_shownPaymentSection == section) return;
    // Stored before the return for Kind::none, so that hiding the section is remembered too and
    // the same method coming back counts as a change.
    m_shownPaymentSection = section;
    // The pressed button may be the one being replaced: the old body goes later, not now.
    if (m_paymentBody) {
        // deleteLater waits for the event loop, so the old body is hidden first or it would stand
        // beside the new one until then. The pointer is cleared because the Kind::none path
        // returns without making another body.
        m_paymentBody->hide();
        m_paymentBody->deleteLater();
        m_paymentBody = nullptr;
    }
    m_paymentSection->setVisible(section.kind != CaixaOrderPaymentSection::Kind::none);
    if (section.kind == CaixaOrderPaymentSection::Kind::none) return;
    m_paymentBody = new QWidget(m_paymentSection);
    m_paymentSectionLayout->addWidget(m_paymentBody);
    auto* bodyLayout = new QVBoxLayout(m_paymentBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(6);
    const bool bank = section.kind == CaixaOrderPaymentSection::Kind::bank;
    // A theme may carry no valid primary colour; the palette's highlight stands in for it. The
    // colour is used for the bank button only, PIX having its own ink.
    const QColor primary = themeOf(this).colors.primary.isValid() ? themeOf(this).colors.primary
                                                                  : palette().color(QPalette::Highlight);
    const QColor pixColor = pixInk(isDarkPalette(palette()));
    const QColor window = palette().color(QPalette::Window);
    // Folded, the body is this one button and the method returns early, so no QR is drawn until
    // the user asks for the data.
    if (!section.unfolded) {
        auto* unfold = new QPushButton(
            bank ? QStringLiteral("Exibir dados bancários") : QStringLiteral("Exibir dados de pagamento"),
            m_paymentBody);
        unfold->setObjectName(QStringLiteral("caixaPaymentUnfold"));
        unfold->setProperty("caixaOutlined", true);
        const QColor color = bank ? primary : pixColor;
        unfold->setIcon(appIcon(bank ? AppIcon::wallet : AppIcon::qrCodeScanner, color, 20));
        // arg fills both places of %1 with the same colour, text and border. The focus rule is
        // added after arg has run, so its own text is not searched for markers. Its padding is 1px
        // less than the normal 8px 12px on each side, which leaves room for a border of 2px in
        // place of 1px: 8 + 1 = 7 + 2, and the button keeps its size.
        unfold->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                           " padding: 8px 12px; background: transparent; font-weight: 600; }")
                .arg(color.name()) +
            focusRingRule(QStringLiteral("QPushButton"), window, QColor(), QStringLiteral("7px 11px"), 8));
        // Only the flag is set here. When the section is next rendered its unfolded value differs,
        // the equality test fails and the body holding this very button is replaced.
        connect(unfold, &QPushButton::clicked, this, [this] { m_controller->setShowPaymentData(true); });
        bodyLayout->addWidget(unfold);
        // A child made after its parent is on screen starts out hidden, so the body is shown
        // explicitly, once its own children are in place.
        m_paymentBody->show();
        return;
    }
    auto* heading = new QHBoxLayout;
    auto* title = sectionTitle(
        bank ? QStringLiteral("Dados para pagamento") : QStringLiteral("Pagamento PIX"), m_paymentBody);
    title->setObjectName(QStringLiteral("caixaPaymentHeading"));
    if (!bank) {
        auto* mark = new QLabel(m_paymentBody);
        mark->setPixmap(appIconPixmap(AppIcon::qrCodeScanner, pixColor, 22, devicePixelRatioF()));
        heading->addWidget(mark);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(pixColor.name()));
    }
    heading->addWidget(title, 1);
    auto* hide = new QPushButton(QStringLiteral("Ocultar"), m_paymentBody);
    hide->setObjectName(QStringLiteral("caixaPaymentHide"));
    hide->setFlat(true);
    connect(hide, &QPushButton::clicked, this, [this] { m_controller->setShowPaymentData(false); });
    heading->addWidget(hide);
    bodyLayout->addLayout(heading);
    // The panel takes m_paymentBody as its parent, so the body has to be assigned before this
    // call.
    QWidget* panel = buildPaymentPanel(section);
    bodyLayout->addWidget(panel);
    m_paymentBody->show();
}

// Builds the framed panel of an unfolded section and leaves it to the caller to place in a layout.
// The else branch serves every kind other than bank, and each part of it depends on its own field:
// a section with a key but no payload shows the key without a QR. The two change buttons close the
// panel in both cases.
QWidget* CaixaFinancialConfirmationDialog::buildPaymentPanel(const CaixaOrderPaymentSection& section) {
    using namespace caixa_financial_confirmation_dialog_detail;
    const bool bank = section.kind == CaixaOrderPaymentSection::Kind::bank;
    auto* panel = new QFrame(m_paymentBody);
    panel->setObjectName(QStringLiteral("caixaPaymentPanel"));
    const QColor pixColor = pixInk(isDarkPalette(palette()));
    // The frame is the PIX ink at 45% opacity, written as numbers because a colour's name()
    // carries no alpha. On the dark page 0x32, 0xBC, 0xAD gives rgba(50,188,173,0.45); on the
    // light one it is rgba(0,121,107,0.45).
    const QString border = bank ? QStringLiteral("rgba(128,128,128,0.45)")
                                : QStringLiteral("rgba(%1,%2,%3,0.45)")
                                      .arg(pixColor.red())
                                      .arg(pixColor.green())
                                      .arg(pixColor.blue());
    // The border is bound to the object name, so renaming the panel loses it. A rule for QFrame
    // would not do, since QLabel is a QFrame as well and each line of text would get its own box.
    panel->setStyleSheet(QStringLiteral("#caixaPaymentPanel { border: 1px solid %1; border-radius: 10px; }"
                                        "#caixaPaymentPanel QLabel { border: none; }")
                             .arg(border));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    // Changes the weight on a copy of the label's font and returns the same label, so it can wrap
    // a new QLabel in one expression.
    const auto semibold = [](QLabel* label) {
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        return label;
    };
    if (bank) {
        auto* heading = new QLabel(QStringLiteral("Conta bancária"), panel);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
        for (const QString& line : section.bankLines) {
            auto* label = new QLabel(line, panel);
            label->setWordWrap(true);
            // The bank data has no copy button, so selecting with the mouse is how a line gets
            // copied from here.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(label);
        }
        auto* valor = semibold(new QLabel(section.valorLine, panel));
        valor->setObjectName(QStringLiteral("caixaPaymentValor"));
        layout->addWidget(valor);
    } else {
        // Without a payee id neither the photo nor its caption is added, so the caption can't
        // stand alone.
        if (section.photoPayeeId) {
            auto* avatar = new UsuarioPagamentoAvatar(*section.photoPayeeId, section.photoName, true,
                                                      section.photoUrl, 48, panel);
            avatar->setObjectName(QStringLiteral("caixaPixFoto"));
            avatar->setHoverPreview(true);
            layout->addWidget(avatar, 0, Qt::AlignHCenter);
            auto* fotoCaption = caption(QStringLiteral("Foto do cadastro PIX"), panel);
            fotoCaption->setObjectName(QStringLiteral("caixaPixFotoCaption"));
            layout->addWidget(fotoCaption, 0, Qt::AlignHCenter);
        }
        // The QR, the amount under it and the copy button come together or not at all, all
        // depending on the payload.
        if (section.payload) {
            auto* qr = new QLabel(panel);
            qr->setObjectName(QStringLiteral("caixaPixQr"));
            const qreal dpr = devicePixelRatioF();
            // The code is drawn in device pixels and then marked with the screen's ratio. At 1.5
            // that is 170 * 1.5 = 255 pixels shown as 170 logical ones, so the modules stay sharp
            // instead of being scaled up. The label keeps a fixed 170 square and centres the
            // image, should it come out smaller.
            QImage image = qr::renderToFit(*section.payload, qRound(170 * dpr));
            image.setDevicePixelRatio(dpr);
            qr->setPixmap(QPixmap::fromImage(image));
            qr->setFixedSize(170, 170);
            qr->setAlignment(Qt::AlignCenter);
            layout->addWidget(qr, 0, Qt::AlignHCenter);
            auto* valor = semibold(new QLabel(section.valorLine, panel));
            valor->setObjectName(QStringLiteral("caixaPaymentValor"));
            layout->addWidget(valor, 0, Qt::AlignHCenter);
            auto* copy = new QPushButton(QStringLiteral("Copiar copia e cola"), panel);
            copy->setObjectName(QStringLiteral("caixaPixCopy"));
            copy->setProperty("caixaOutlined", true);
            copy->setIcon(appIcon(AppIcon::contentCopy, palette().color(QPalette::ButtonText), 18));
            // The controller copies from its own data; the payload drawn here is not captured, so
            // the lambda holds no second copy of it.
            connect(copy, &QPushButton::clicked, this, [this] { m_controller->copyPixPayload(); });
            layout->addWidget(copy, 0, Qt::AlignHCenter);
        }
        if (!section.beneficiario.isEmpty()) {
            auto* name = new QLabel(QStringLiteral("Beneficiário: ") + section.beneficiario, panel);
            name->setObjectName(QStringLiteral("caixaPixBeneficiario"));
            name->setWordWrap(true);
            name->setAlignment(Qt::AlignCenter);
            name->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(name);
        }
        if (!section.chavePix.isEmpty()) {
            // The key looks like a link but is a button, so it can be reached and pressed from the
            // keyboard. Its padding drops from 2px to 0px under focus, the room a 2px ring takes
            // where there was no border.
            auto* key = new QPushButton(QStringLiteral("Chave PIX: ") + section.chavePix, panel);
            key->setObjectName(QStringLiteral("caixaPixKey"));
            key->setFlat(true);
            key->setCursor(Qt::PointingHandCursor);
            key->setToolTip(QStringLiteral("Copiar chave PIX"));
            key->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none;"
                               " padding: 2px; }")
                    .arg(pixColor.name()) +
                focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window), QColor(),
                              QStringLiteral("0px"), 4));
            connect(key, &QPushButton::clicked, this, [this] { m_controller->copyPixKey(); });
            layout->addWidget(key, 0, Qt::AlignHCenter);
        }
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto* trocarChave = new QPushButton(QStringLiteral("Trocar chave ou conta"), panel);
    trocarChave->setObjectName(QStringLiteral("caixaTrocarChaveOuConta"));
    trocarChave->setProperty("caixaOutlined", true);
    trocarChave->setIcon(appIcon(AppIcon::swapHoriz, palette().color(QPalette::ButtonText), 18));
    // changeEnabled arrives with the section, so the buttons are enabled or disabled by a rebuild
    // and not by touching the live ones.
    trocarChave->setEnabled(section.changeEnabled);
    // true changes the key or account used, false changes who receives.
    connect(trocarChave, &QPushButton::clicked, this, [this] { startPayeeChange(true); });
    auto* trocarRecebedor = new QPushButton(QStringLiteral("Trocar recebedor"), panel);
    trocarRecebedor->setObjectName(QStringLiteral("caixaTrocarRecebedor"));
    trocarRecebedor->setProperty("caixaOutlined", true);
    trocarRecebedor->setIcon(appIcon(AppIcon::personSearch, palette().color(QPalette::ButtonText), 18));
    trocarRecebedor->setEnabled(section.changeEnabled);
    connect(trocarRecebedor, &QPushButton::clicked, this, [this] { startPayeeChange(false); });
    actions->addStretch(1);
    actions->addWidget(trocarChave);
    actions->addWidget(trocarRecebedor);
    actions->addStretch(1);
    layout->addLayout(actions);
    return panel;
}

// Runs one of the controller's two change flows with the dialog as its context. A QCoro task
// begins when it is called, so the chosen flow has already run up to its first wait when spawn
// receives it. An exception ends as a snack bar with a text fit for the user.
void CaixaFinancialConfirmationDialog::startPayeeChange(bool keyOrAccount) {
    QCoro::Task<void> change =
        keyOrAccount ? m_controller->trocarChaveOuContaRecebedor() : m_controller->trocarRecebedor();
    spawn(this, std::move(change), {}, [this](std::exception_ptr error) {
        showSnack(userFacingError(error), SnackBar::defaultDurationMs);
    });
}

// A plain function, not a coroutine: it moves the title into the frame of pickPayeeOwned, where it
// outlives the caller's own copy while the picker is open.
QCoro::Task<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::pickPayee(bool optionMode,
                                                                                    QString title) {
    return pickPayeeOwned(optionMode, std::move(title));
}

// Opens the payee picker and returns its row. In optionMode a resolver is set as well, which turns
// the picked row into one with a payment option chosen; otherwise resolveRow stays empty.
OwnedTask<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::pickPayeeOwned(bool optionMode,
                                                                                       QString title) {
    PayeePayoutPickerConfig config;
    config.title = std::move(title);
    config.limit = 300;
    // Copied into locals so that the resolver captures these two pointers and not the dialog. What
    // they point to must stay alive as long as the picker does.
    SalesPayeesOps* ops = m_args.payeeOps;
    PayeeRegisterUi* payees = m_args.payees;
    // The resolver is itself a coroutine, and a lambda's captures live in the closure, not in the
    // coroutine's frame, so the closure has to outlive each call still running.
    if (optionMode)
        config.resolveRow = [ops, payees](QWidget* over,
                                          QVariantMap row) -> OwnedTask<std::optional<QVariantMap>> {
            // The questions open over the widget the picker passes in, not over this dialog.
            // prompts comes before chooser, which works with it, and so is destroyed after it; the
            // co_await keeps both alive until the row is resolved.
            WidgetPayeeOptionPrompts prompts(over, payees);
            PayeeOptionChooser chooser(ops, prompts, over);
            co_return co_await chooser.resolvePickerRow(std::move(row));
        };
    QWidget* context = this;
    co_return co_await showPayeePayoutPicker(context, ops, std::move(config));
}

QCoro::Task<PayeeOptionAnswer> CaixaFinancialConfirmationDialog::askPaymentOption(QString title,
                                                                                  QList<QVariantMap> options,
                                                                                  bool canAdd) {
    return askPaymentOptionOwned(std::move(title), std::move(options), canAdd);
}

// The prompts object lives in this coroutine's frame. Handing back its task without awaiting it
// would destroy the object while the question is still open.
OwnedTask<PayeeOptionAnswer> CaixaFinancialConfirmationDialog::askPaymentOptionOwned(
    QString title, QList<QVariantMap> options, bool canAdd) {
    WidgetPayeeOptionPrompts prompts(this, m_args.payees);
    co_return co_await prompts.askPaymentOption(std::move(title), std::move(options), canAdd);
}

QCoro::Task<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::showPixForm(
    PayeeRegisterUi::PixFormRequest request) {
    return showPixFormOwned(std::move(request));
}

// Awaits the form for the same reason as askPaymentOptionOwned: prompts must last until the
// answer. An empty result is passed on to the caller as it is.
OwnedTask<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::showPixFormOwned(
    PayeeRegisterUi::PixFormRequest request) {
    WidgetPayeeOptionPrompts prompts(this, m_args.payees);
    co_return co_await prompts.showPixForm(std::move(request));
}

}  // namespace vk
