/*
 * Stops a purchase whose payee lacks registration data and turns the user's answer into a result
 * for the caller. confirmFinalizePurchaseWithIncompleteBeneficiario lists the missing fields,
 * draws a code, opens the dialog and awaits its end. The right code gives proceed. The wish to
 * correct leads through a search for the payee's id to the register's edit screen, and the edited
 * record goes back with proceed still false. Escape, a lost dialog or a failed search ends in a
 * result that neither proceeds nor carries a record.
 */
#include "presentation/features/sales/widgets/incomplete_beneficiario_confirm.h"

#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "utils/payment_beneficiary_rules.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace incomplete_beneficiario_confirm_detail {

QLabel* label(const QString& text, QWidget* parent, qreal scale = 1.0, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    // The scale works on the inherited point size, so the letters follow the user's font: a 10 pt
    // base with scale 2.2 gives 22 pt.
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QLabel* iconLabel(QStyle::StandardPixmap pixmap, QWidget* parent, int size = 22) {
    auto* l = new QLabel(parent);
    l->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(size, size));
    return l;
}

// A padlock in the text colour (the platform styles do not all draw one).
QLabel* lockLabel(QWidget* parent, int size = 20) {
    // Twice the pixels with a ratio of 2 keeps the drawing sharp on dense screens. The ratio has
    // to be set before the painter opens, so that size 20 fills 40 x 40 pixels while the
    // coordinates below still run from 0 to 20.
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = parent->palette().color(QPalette::WindowText);
    p.setPen(QPen(color, 2.0));
    p.setBrush(Qt::NoBrush);
    // QPainter counts angles in sixteenths of a degree, so this is the upper half of the ellipse.
    // Its box starts at 0.1 and is 0.5 high, which puts the ends of the arc at 0.35, where the two
    // straight sides take over down to the body at 0.45.
    p.drawArc(QRectF(size * 0.28, size * 0.1, size * 0.44, size * 0.5), 0, 180 * 16);
    p.drawLine(QPointF(size * 0.28, size * 0.35), QPointF(size * 0.28, size * 0.45));
    p.drawLine(QPointF(size * 0.72, size * 0.35), QPointF(size * 0.72, size * 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(size * 0.18, size * 0.45, size * 0.64, size * 0.45), 2, 2);
    auto* l = new QLabel(parent);
    l->setPixmap(pixmap);
    return l;
}

}  // namespace incomplete_beneficiario_confirm_detail

// Builds a header, a scrolling body and a footer. Header and footer lie outside the scroll area,
// so the title and both buttons stay in view when the window is short.
IncompleteBeneficiarioDialog::IncompleteBeneficiarioDialog(const QString& name, const QStringList& missing,
                                                           QString code, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_code(std::move(code)) {
    // The Qt parent is the top-level window, which showEvent measures against. The widget that
    // asked is therefore passed on separately here.
    closeWithOwner(this, parent);
    namespace d = incomplete_beneficiario_confirm_detail;
    setObjectName(QStringLiteral("incompleteBeneficiarioDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Cadastro do beneficiário incompleto"));
    const QColor error = VarkenDialog::errorColor();
    QColor errorContainer = error;
    // The style rule below takes its alpha from this colour and its red, green and blue from the
    // opaque one, for a tint at 16 % behind the title.
    errorContainer.setAlphaF(0.16);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("incompleteHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#incompleteHeader{background:rgba(%1,%2,%3,%4);}")
                              .arg(error.red())
                              .arg(error.green())
                              .arg(error.blue())
                              .arg(errorContainer.alphaF()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    headerRow->addWidget(d::iconLabel(QStyle::SP_MessageBoxWarning, header, 28));
    auto* title = d::label(QStringLiteral("Cadastro do beneficiário incompleto"), header, 1.4, true);
    title->setObjectName(QStringLiteral("incompleteTitle"));
    title->setStyleSheet(QStringLiteral("color:%1;").arg(error.name()));
    headerRow->addWidget(title, 1);
    root->addWidget(header);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    auto* selected = new QFrame(body);
    selected->setObjectName(QStringLiteral("incompleteSelected"));
    selected->setStyleSheet(
        QStringLiteral("QFrame#incompleteSelected{border:1px solid palette(mid);border-radius:10px;}"));
    auto* selectedColumn = new QVBoxLayout(selected);
    selectedColumn->addWidget(d::label(QStringLiteral("Beneficiário selecionado"), selected));
    auto* nameLabel = d::label(name, selected, 1.6, true);
    nameLabel->setObjectName(QStringLiteral("incompleteName"));
    selectedColumn->addWidget(nameLabel);
    column->addWidget(selected);

    column->addWidget(d::label(QStringLiteral("Dados ausentes no cadastro"), body, 1.15, true));
    // One card for each missing field. The cards share their object name because the style rule
    // selects by it.
    for (const QString& missingLabel : missing) {
        auto* card = new QFrame(body);
        card->setObjectName(QStringLiteral("missingCard"));
        // The background is a fixed light colour, so the text gets a fixed dark one too: the
        // theme's own text colour could be pale and unreadable on it.
        card->setStyleSheet(
            QStringLiteral("QFrame#missingCard{background:#FFF3C4;border:2px solid #E65100;"
                           "border-radius:10px;} QFrame#missingCard QLabel{color:#4E2600;}"));
        auto* cardColumn = new QVBoxLayout(card);
        // A fixed height policy keeps the card at its hint; spare height goes to the stretch at
        // the end of the column.
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* top = new QHBoxLayout;
        top->addWidget(d::iconLabel(QStyle::SP_MessageBoxWarning, card, 20));
        top->addWidget(d::label(QStringLiteral("Dado faltante"), card, 1.0, true), 1);
        cardColumn->addLayout(top);
        auto* big = d::label(missingLabel, card, 2.2, true);
        big->setObjectName(QStringLiteral("missingLabel"));
        // Large letters keep their full height when the window is short (the body scrolls instead).
        big->setWordWrap(false);
        big->setMinimumHeight(QFontMetrics(big->font()).height() + 4);
        cardColumn->addWidget(big);
        cardColumn->addWidget(d::label(
            QStringLiteral("Favor atualizar o cadastro deste beneficiário antes do próximo pagamento."),
            card));
        column->addWidget(card);
    }

    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* lockBox = new QFrame(body);
    lockBox->setObjectName(QStringLiteral("incompleteLock"));
    lockBox->setStyleSheet(
        QStringLiteral("QFrame#incompleteLock{border:1px solid palette(mid);border-radius:8px;}"));
    auto* lockRow = new QHBoxLayout(lockBox);
    lockRow->addWidget(d::lockLabel(lockBox));
    lockRow->addWidget(
        d::label(
            QStringLiteral("Para continuar esta compra mesmo assim, digite o código de confirmação abaixo."),
            lockBox),
        1);
    column->addWidget(lockBox);

    auto* codeLabel = d::label(m_code, body, 3.0, true);
    codeLabel->setMinimumHeight(QFontMetrics(codeLabel->font()).height() + 4);
    codeLabel->setObjectName(QStringLiteral("incompleteCode"));
    codeLabel->setAlignment(Qt::AlignCenter);
    // Starts from the label's own font, so the size and weight set by label() stay and just the
    // spacing changes.
    QFont spaced = codeLabel->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    codeLabel->setFont(spaced);
    column->addWidget(codeLabel);

    column->addWidget(d::label(QStringLiteral("Código de confirmação"), body));
    m_field = new QLineEdit(body);
    m_field->setObjectName(QStringLiteral("incompleteCodeField"));
    // The pattern accepts zero to four digits, so the field can be cleared or half typed; an
    // incomplete code is refused later, in tryContinue. It also means that a code must be made of
    // at most four digits, or it could not be typed here.
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_field));
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setMaxLength(4);
    m_field->setMinimumHeight(40);
    m_field->setAccessibleName(QStringLiteral("Código de confirmação"));
    // At a large scale the field may lie below the scroll area's fold: with the focus it is in view.
    m_field->installEventFilter(this);
    // The viewport is watched, not the scroll area, since its resize is what moves the fold.
    scroll->viewport()->installEventFilter(this);
    m_scroll = scroll;
    column->addWidget(m_field);
    m_error = d::label(QString(), body);
    m_error->setObjectName(QStringLiteral("incompleteCodeError"));
    m_error->setStyleSheet(QStringLiteral("color:%1;").arg(error.name()));
    m_error->hide();
    column->addWidget(m_error);
    column->addStretch();
    // The scroll area takes ownership of body, which was made without a parent. Its column is
    // complete by now, so the first layout sees the full content.
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* footer = new QFrame(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 12, 20, 16);
    footerRow->setSpacing(12);
    m_correct = new QPushButton(QStringLiteral("Voltar e corrigir"), footer);
    m_correct->setObjectName(QStringLiteral("incompleteCorrect"));
    m_continue = new QPushButton(QStringLiteral("Continuar mesmo assim"), footer);
    m_continue->setObjectName(QStringLiteral("incompleteContinue"));
    // On the footer, of the dialog's window colour; the padding gives way to the ring.
    const QColor surround = palette().color(QPalette::Window);
    m_continue->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                       "padding:10px;font-weight:600;}")
            .arg(error.name()) +
        focusRingRule(QStringLiteral("QPushButton"), surround, error, QStringLiteral("8px"), 8));
    m_correct->setStyleSheet(
        QStringLiteral("QPushButton{border:1px solid palette(mid);border-radius:8px;padding:10px;}") +
        focusRingRule(QStringLiteral("QPushButton"), surround, QColor(), QStringLiteral("9px"), 8));
    for (QPushButton* b : {m_correct, m_continue}) {
        b->setMinimumHeight(44);
        // An auto-default button takes over the Enter key when the focus reaches it. Turned off,
        // the default role stays with the button named below.
        b->setAutoDefault(false);
        footerRow->addWidget(b, 1);
    }
    // Enter, in the code's field too, goes on with the code typed.
    m_continue->setDefault(true);
    root->addWidget(footer);
    setStyleSheet(QStringLiteral("QDialog#incompleteBeneficiarioDialog{background:palette(window);}"));

    // done() stores the result that the awaiting coroutine reads: 2 for this button, 1 after the
    // right code. Escape leaves QDialog's own 0, which matches neither Answer.
    connect(m_correct, &QPushButton::clicked, this, [this] { done(correct); });
    connect(m_continue, &QPushButton::clicked, this, [this] { tryContinue(); });
}

// Adds a scroll to the events it watches for and leaves to the base class whether they go on to
// their target.
bool IncompleteBeneficiarioDialog::eventFilter(QObject* watched, QEvent* event) {
    // The focus came, or the fold moved under the focused field (the dialog laid out or resized).
    const bool focused = watched == m_field && event->type() == QEvent::FocusIn;
    // The focus test matters here: without it a resize would pull the view down to the field while
    // the user reads the cards above.
    const bool moved =
        m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_field->hasFocus();
    if ((focused || moved) && m_scroll) {
        // Once the layout this came with has run: the field's place is known then.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the focus may have moved between the event and this later turn
            // of the event loop.
            if (m_field->hasFocus()) m_scroll->ensureWidgetVisible(m_field);
        });
    }
    return QDialog::eventFilter(watched, event);
}

// A window of 1000 x 800 at (100, 50) gives a dialog of 976 x 736 at (112, 62), which leaves 52 px
// of the window below it. The cast drops any fraction.
QRect IncompleteBeneficiarioDialog::geometryFor(const QRect& window) {
    return QRect(window.x() + 12, window.y() + 12, window.width() - 24,
                 static_cast<int>(window.height() * 0.92));
}

void IncompleteBeneficiarioDialog::showEvent(QShowEvent* event) {
    // Comes before the base class, which would centre a dialog that has no place yet. The parent
    // is a top-level window, so its geometry is in screen coordinates, as the dialog's is.
    if (QWidget* host = parentWidget()) setGeometry(geometryFor(host->geometry()));
    QDialog::showEvent(event);
    // The focus this brings also reaches eventFilter, which scrolls the field into view.
    m_field->setFocus(Qt::OtherFocusReason);
}

void IncompleteBeneficiarioDialog::reject() {
    // Escape closes it like any other way out that is not the code: the purchase does not go on.
    QDialog::reject();
}

void IncompleteBeneficiarioDialog::tryContinue() {
    // An empty or partly typed code fails this comparison like a wrong one and gets the same
    // message.
    if (m_field->text().trimmed() == m_code) {
        done(confirmed);
        return;
    }
    // The dialog stays open with the same code, and nothing counts the attempts.
    m_error->setText(incompleteBeneficiarioWrongCodeMessage(m_code));
    // Shown before the scroll is posted: a hidden label takes no room in the column, so its place
    // would not be known.
    m_error->show();
    // On a short window the message would sit below the fold.
    if (auto* scroll = findChild<QScrollArea*>())
        QTimer::singleShot(0, scroll, [scroll, this] { scroll->ensureWidgetVisible(m_error); });
}

// Both arguments are taken by value: the coroutine goes on after its caller's statement has ended,
// and a reference could then point to something gone.
OwnedTask<ReadResult<std::optional<qint64>>> resolverUsuarioPagamentoIdBeneficiario(
    PurchasePaymentContext context, PixInfo pixInfo) {
    // An id of zero or less counts as no id and leads to the search by name.
    if (pixInfo.id && *pixInfo.id > 0) co_return pixInfo.id;
    const QString name = pixInfo.name.trimmed();
    // Nothing to search by, or nothing to search with, is an answer without an id and not a
    // failure, so the caller reports a payee not found.
    if (name.isEmpty() || !context.controller) co_return std::optional<qint64>();
    const ReadResult<QList<JsonObject>> found =
        co_await context.controller->dataSource().listUsuariosPagamentoResult(1000, name);
    // The failure is handed on whole, because the caller shows its text to the user.
    if (!found) co_return found.failure();
    co_return firstUsuarioPagamentoIdFromRows(found.value());
}

OwnedTask<IncompleteBeneficiarioConfirmResult> confirmFinalizePurchaseWithIncompleteBeneficiario(
    PurchasePaymentContext context, PixInfo pixInfo, RandomByteSource random) {
    // An absent phone or document is checked as an empty text, so the two cases count alike.
    const QStringList missing = PaymentBeneficiaryRules::missingFieldLabels(
        pixInfo.phone.value_or(QString()), pixInfo.cpfCnpj.value_or(QString()));
    if (missing.isEmpty()) co_return IncompleteBeneficiarioConfirmResult::proceedNow();
    const QString code = drawIncompleteBeneficiarioCode(random);
    // The dialog can be deleted while this coroutine is suspended, for instance with its parent
    // window. The QPointer then reads null, which the check after the wait relies on.
    QPointer<IncompleteBeneficiarioDialog> dialog =
        new IncompleteBeneficiarioDialog(pixInfo.name, missing, code, context.screen);
    dialog->open();
    QDialog* raw = dialog.data();
    // Zero stands for no answer. It remains when the wait was cut short or the dialog is gone, and
    // the purchase then does not go on.
    int answer = 0;
    {
        // The guard lives to the end of this block, so the dialog's result has to be read inside
        // it. The block closes before the register opens.
        const DialogDroppedOnExit dropped(raw);
        const bool finished = co_await awaitDialogFinished(raw);
        if (finished && dialog) answer = dialog->result();
    }
    // Two cases leave here: confirmed makes proceed true, and no answer makes it false.
    if (answer != IncompleteBeneficiarioDialog::correct)
        co_return IncompleteBeneficiarioConfirmResult{answer == IncompleteBeneficiarioDialog::confirmed,
                                                      std::nullopt};

    const ReadResult<std::optional<qint64>> found =
        co_await resolverUsuarioPagamentoIdBeneficiario(context, pixInfo);
    // A failed search and an empty one both leave no id; found is still needed to choose the
    // message.
    const std::optional<qint64> id = found ? found.value() : std::nullopt;
    if (!id || *id <= 0) {
        // A search that went unanswered is said as such, not as a payee that is not there.
        if (context.onScreen())
            SnackBar::show(context.screen,
                           found ? QStringLiteral("Não foi possível localizar o cadastro para correção.")
                                 : found.error());
        co_return IncompleteBeneficiarioConfirmResult::stop();
    }
    // The register opens on the id just resolved, which may come from the name search when the
    // payee carried none.
    PayeeRegisterUi::ManagementOptions options;
    options.initialOpenUserId = *id;
    options.initialOpenUserEditMode = true;
    options.closeAfterInitialOpen = true;
    const std::optional<JsonObject> edited = co_await openPurchasePaymentManagementScreen(context, options);
    // No edited record came back, so there is nothing to hand to the purchase.
    if (!edited) co_return IncompleteBeneficiarioConfirmResult::stop();
    std::optional<PixInfo> record = pixInfoFromCreatedUserPayload(*edited);
    // A returned record without a usable id takes the one that was opened: with 42 resolved and 0
    // returned, the caller gets 42. The fields are copied by hand, so one added to PixInfo must be
    // added here too or it is lost on this path.
    if (record && !(record->id && *record->id > 0)) {
        PixInfo copy;
        copy.id = *id;
        copy.name = record->name;
        copy.type = record->type;
        copy.key = record->key;
        copy.phone = record->phone;
        copy.cpfCnpj = record->cpfCnpj;
        copy.bankName = record->bankName;
        copy.bankCode = record->bankCode;
        copy.agency = record->agency;
        copy.account = record->account;
        copy.accountType = record->accountType;
        record = copy;
    }
    // A correction does not approve the purchase: proceed stays false and the caller has to look
    // at pixInfo. If no record could be read from the payload, this equals stop().
    co_return IncompleteBeneficiarioConfirmResult{false, record};
}

}  // namespace vk
