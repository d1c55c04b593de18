/*
 * Builds the two account parts of the payment confirmation: the block with the client's debt and
 * credit, and the card with the two participants. The account block creates its controls once;
 * afterwards render() copies the controller's state into them, while checkbox toggles and typed
 * text travel the other way, into the controller's setters. Nothing here calls render(), so the
 * owner has to do so once after construction and again after each change of state. The
 * participants card keeps no link to its data: it is laid out from the section it is given, and a
 * changed party needs a new card.
 */
#include "presentation/features/caixa/widgets/caixa_confirmation_sections.h"

#include "presentation/features/caixa/widgets/caixa_field_binding.h"

#include "core/theme/contrast.h"
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vk {

namespace caixa_confirmation_sections_detail {

// Judged from the palette at the moment of the call. A style sheet or pixmap made with the result
// keeps that shade if the look changes later.
QString errorColor(const QWidget* w) {
    return isDarkPalette(w->palette()) ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828");
}

// Secondary text that still reads well in both looks (a disabled label is too faint).
void muted(QLabel* label) {
    // The shade is written into the label's own sheet, so it stays fixed until this is called
    // again.
    label->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(isDarkPalette(label->palette()) ? QStringLiteral("#B0B6BE") : QStringLiteral("#5F6368")));
}

QLabel* small(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // Scaled from the inherited font, so it follows the application's text size: 10 pt becomes 9
    // pt.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

void setTextIfChanged(QLineEdit* edit, const QString& text) {
    caixa_field_binding::showText(edit, text);
}

// A round initial for a party without a registered payee.
class PartyInitial : public QLabel {
  public:
    // Surrounding spaces are dropped before the first character is taken: " maria" gives "M", and
    // a blank name gives "?".
    PartyInitial(const QString& name, QWidget* parent) : QLabel(parent) {
        const QString trimmed = name.trimmed();
        setText(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
        setAlignment(Qt::AlignCenter);
        // The radius of 28 in the sheet below is half of this side, which is what makes the square
        // a circle; change the two together.
        setFixedSize(56, 56);
        QFont font = this->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.4);
        setFont(font);
        setStyleSheet(QStringLiteral("border-radius: 28px; background: rgba(128,128,128,0.25);"));
    }
};

// Lays out one participant: picture, role, name, optional subtitle and the change button. The
// children's object names are built from the name argument, so "caixaPartyTrouxe" yields
// "caixaPartyTrouxeName" and "caixaPartyTrouxeTrocar"; renaming the card renames them all. The
// parent owns the returned box.
QWidget* partyCard(const CaixaPartyCard& card, bool enabled, const QString& name,
                   std::function<void()> onTrocar, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    QWidget* avatar = nullptr;
    // Only a party with an avatar id can have a photo; the others get the drawn initial. Both end
    // in the same pointer, so the naming and placing below are shared.
    if (card.avatarId) {
        auto* thumb = new UsuarioPagamentoAvatar(*card.avatarId, card.avatarName, card.hasPhoto,
                                                 card.photoUrl, 28, box);
        thumb->setHoverPreview(card.hasPhoto);
        avatar = thumb;
    } else {
        avatar = new PartyInitial(card.name, box);
    }
    avatar->setObjectName(name + QStringLiteral("Avatar"));
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    column->addWidget(small(card.title, box), 0, Qt::AlignHCenter);
    auto* shownName = new QLabel(card.name.isEmpty() ? QStringLiteral("—") : card.name, box);
    shownName->setObjectName(name + QStringLiteral("Name"));
    shownName->setWordWrap(true);
    shownName->setAlignment(Qt::AlignCenter);
    QFont font = shownName->font();
    font.setWeight(QFont::DemiBold);
    shownName->setFont(font);
    column->addWidget(shownName);
    // A subtitle of spaces alone counts as none, and no empty row is added for it.
    if (!card.subtitle.trimmed().isEmpty()) {
        auto* subtitle = small(card.subtitle.trimmed(), box);
        subtitle->setObjectName(name + QStringLiteral("Subtitle"));
        subtitle->setWordWrap(true);
        subtitle->setAlignment(Qt::AlignCenter);
        muted(subtitle);
        column->addWidget(subtitle);
    }
    auto* trocar = new QPushButton(QStringLiteral("Trocar"), box);
    trocar->setObjectName(name + QStringLiteral("Trocar"));
    trocar->setFlat(true);
    trocar->setIcon(appIcon(AppIcon::swapHoriz, box->palette().color(QPalette::ButtonText), 16));
    // When changes are not allowed the button stays in view but emits no clicks.
    trocar->setEnabled(enabled);
    // The lambda holds its own copy of the callback, which therefore outlives this call, and the
    // connection ends with the box. The test is needed because calling an empty std::function
    // throws.
    QObject::connect(trocar, &QPushButton::clicked, box, [onTrocar] {
        if (onTrocar) onTrocar();
    });
    column->addWidget(trocar, 0, Qt::AlignHCenter);
    // Spare height gathers below the button, so two cards side by side keep their pictures level
    // when only one has a subtitle.
    column->addStretch(1);
    return box;
}

}  // namespace caixa_confirmation_sections_detail

// The controller is held by reference and must outlive the widget. The constructor reads no state
// from it: texts and visibility are first set by render().
CaixaAccountSectionWidget::CaixaAccountSectionWidget(CaixaFinancialConfirmationController& controller,
                                                     QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    using namespace caixa_confirmation_sections_detail;
    setObjectName(QStringLiteral("caixaAccountSection"));
    // Read once: the banner and warning colours chosen here are not recomputed by render().
    const bool dark = isDarkPalette(palette());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(6);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("caixaDebtBanner"));
    m_banner->setStyleSheet(
        QStringLiteral("#caixaDebtBanner { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#caixaDebtBanner QLabel { background: transparent; border: none; color: %3; }")
            .arg(dark ? QStringLiteral("#3A2E05") : QStringLiteral("#FFF8E1"), QStringLiteral("#FFB300"),
                 dark ? QStringLiteral("#FFE082") : QStringLiteral("#4E342E")));
    auto* banner = new QVBoxLayout(m_banner);
    banner->setContentsMargins(12, 10, 12, 10);
    banner->setSpacing(4);
    m_heading = new QLabel(m_banner);
    m_heading->setObjectName(QStringLiteral("caixaDebtHeading"));
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    banner->addWidget(m_heading);
    m_saldo = new QLabel(m_banner);
    m_saldo->setObjectName(QStringLiteral("caixaDebtSaldo"));
    QFont semi = m_saldo->font();
    semi.setWeight(QFont::DemiBold);
    m_saldo->setFont(semi);
    banner->addWidget(m_saldo);
    // The operations have a layout of their own so that render() can empty it without touching the
    // heading, the balance or the warning.
    m_operations = new QVBoxLayout;
    m_operations->setSpacing(2);
    banner->addLayout(m_operations);
    // Icon and text share one widget, so a single setVisible() hides both.
    m_warningRow = new QWidget(m_banner);
    auto* warningLine = new QHBoxLayout(m_warningRow);
    warningLine->setContentsMargins(0, 4, 0, 0);
    auto* icon = new QLabel(m_warningRow);
    // Drawn at the screen's pixel ratio, so that the icon stays sharp on a scaled display.
    icon->setPixmap(appIconPixmap(AppIcon::errorOutline, QColor(errorColor(this)), 18, devicePixelRatioF()));
    warningLine->addWidget(icon, 0, Qt::AlignTop);
    m_warning = new QLabel(m_warningRow);
    m_warning->setObjectName(QStringLiteral("caixaDebtWarning"));
    m_warning->setWordWrap(true);
    QFont extra = m_warning->font();
    extra.setWeight(QFont::ExtraBold);
    m_warning->setFont(extra);
    // A widget's own sheet wins over an ancestor's, so the warning keeps the error colour in spite
    // of the banner's rule for its labels.
    m_warning->setStyleSheet(QStringLiteral("color: %1;").arg(errorColor(this)));
    warningLine->addWidget(m_warning, 1);
    banner->addWidget(m_warningRow);
    layout->addWidget(m_banner);

    // Makes a checkbox with a captioned field under it. The last two parameters are references to
    // member pointers, which the lambda fills in; the returned holder is what gets shown or
    // hidden.
    const auto fieldBox = [this](const QString& check, const QString& checkName, const QString& field,
                                 const QString& fieldName, QCheckBox*& box, QLineEdit*& edit) {
        auto* holder = new QWidget(this);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        box = new QCheckBox(check, holder);
        box->setObjectName(checkName);
        column->addWidget(box, 0, Qt::AlignLeft);
        QLabel* caption = small(field, holder);
        column->addWidget(caption);
        edit = new QLineEdit(holder);
        edit->setObjectName(fieldName);
        edit->setPlaceholderText(field);
        // The placeholder goes once a figure is typed or proposed: the caption names the field.
        edit->setAccessibleName(field);
        caption->setBuddy(edit);
        // This only suggests a keyboard layout to input methods. It rejects nothing, so the
        // controller can receive any text.
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(edit);
        return holder;
    };
    m_abaterBox = fieldBox(QStringLiteral("Abater dívida existente"), QStringLiteral("caixaUsarAbatimento"),
                           QStringLiteral("Valor a abater"), QStringLiteral("caixaAbatimentoValor"), m_abater,
                           m_abaterValor);
    layout->addWidget(m_abaterBox);
    m_creditoBox = new QWidget(this);
    auto* credit = new QVBoxLayout(m_creditoBox);
    credit->setContentsMargins(0, 0, 0, 0);
    m_creditoLine = new QLabel(m_creditoBox);
    m_creditoLine->setObjectName(QStringLiteral("caixaCreditoDisponivel"));
    m_creditoLine->setFont(semi);
    credit->addWidget(m_creditoLine);
    // Adding the holder to this layout moves it from the section into the credit box, so the
    // available credit and its field appear and vanish together.
    credit->addWidget(fieldBox(QStringLiteral("Utilizar crédito"), QStringLiteral("caixaUsarCredito"),
                               QStringLiteral("Valor a utilizar"), QStringLiteral("caixaCreditoValor"),
                               m_credito, m_creditoValor));
    layout->addWidget(m_creditoBox);

    // toggled also fires when code changes the box, not just on a click; render() has to block it
    // for that reason.
    connect(m_abater, &QCheckBox::toggled, this, [this](bool on) { m_controller.setUsarAbatimento(on); });
    connect(m_credito, &QCheckBox::toggled, this, [this](bool on) { m_controller.setUsarCredito(on); });
    caixa_field_binding::followText(m_abaterValor, this,
                                    [this](const QString& text) { m_controller.setAbatimentoText(text); });
    caixa_field_binding::followText(m_creditoValor, this,
                                    [this](const QString& text) { m_controller.setCreditoText(text); });
}

// Works in two steps: the section derived from the state is compared with the last one shown, and
// its texts are redone only if it differs; the checkboxes and fields are then brought in line on
// every call. Safe to repeat with an unchanged state.
void CaixaAccountSectionWidget::render() {
    using namespace caixa_confirmation_sections_detail;
    const CaixaFinancialConfirmationState& s = m_controller.state();
    const CaixaAccountSection section = caixa_account::accountSection(s);
    // m_shown starts empty, and an empty optional differs from any section, so the first call
    // always fills the block.
    if (m_shown != section) {
        m_shown = section;
        m_banner->setVisible(section.banner);
        m_heading->setText(section.heading);
        m_saldo->setText(section.saldoLine);
        // The rows are rebuilt rather than matched one by one; the old labels have to go first, or
        // the new lines would be added below them.
        clearLayout(m_operations, ClearedWidgets::deleteNow);
        for (const QString& line : section.operationLines) {
            auto* label = new QLabel(line, m_banner);
            label->setWordWrap(true);
            m_operations->addWidget(label);
        }
        m_warningRow->setVisible(!section.warning.isEmpty());
        m_warning->setText(section.warning);
        m_abaterBox->setVisible(section.offerAbatimento);
        m_creditoBox->setVisible(section.offerCredito);
        m_creditoLine->setText(section.creditoLine);
    }
    // The block needs a banner or an offered credit to be seen. An offered debt offset does not
    // show it by itself.
    setVisible(section.banner || section.offerCredito);
    {
        // Without the blocker, setChecked() would emit toggled and send the state straight back to
        // the controller in the middle of a repaint. The braces end the blocking right after the
        // change.
        const QSignalBlocker block(m_abater);
        m_abater->setChecked(s.usarAbatimento);
    }
    {
        const QSignalBlocker block(m_credito);
        m_credito->setChecked(s.usarCredito);
    }
    setTextIfChanged(m_abaterValor, s.abatimentoText);
    setTextIfChanged(m_creditoValor, s.creditoText);
    // Switching an option off locks its field but does not clear it here; the text shown is still
    // the one in the state.
    m_abaterValor->setEnabled(s.usarAbatimento);
    m_creditoValor->setEnabled(s.usarCredito);
}

// Both callbacks are taken by value and moved into their halves, where either may be empty. One
// changeEnabled flag governs both buttons. The parent owns the card.
QWidget* buildCaixaPartiesCard(const CaixaPartiesSection& section, std::function<void()> onTrocarTrouxe,
                               std::function<void()> onTrocarRecebedor, QWidget* parent) {
    using namespace caixa_confirmation_sections_detail;
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("caixaPartiesCard"));
    // The second rule strips the border from the nested boxes and labels, leaving one outline
    // around the whole card.
    card->setStyleSheet(
        QStringLiteral("#caixaPartiesCard { border: 1px solid rgba(128,128,128,0.45);"
                       " border-radius: 10px; }"
                       "#caixaPartiesCard QFrame, #caixaPartiesCard QLabel { border: none; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Participantes"), card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* hint = small(QStringLiteral("Quem trouxe assina o termo · Quem receberá o pagamento"), card);
    muted(hint);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* row = new QHBoxLayout;
    // Equal stretch factors give the two parties the same share of the spare width.
    row->addWidget(partyCard(section.trouxe, section.changeEnabled, QStringLiteral("caixaPartyTrouxe"),
                             std::move(onTrocarTrouxe), card),
                   1);
    row->addWidget(partyCard(section.recebedor, section.changeEnabled, QStringLiteral("caixaPartyRecebedor"),
                             std::move(onTrocarRecebedor), card),
                   1);
    layout->addLayout(row);
    return card;
}

}  // namespace vk
