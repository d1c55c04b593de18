/*
 * Lets an operator pick whom and how a purchase is paid, from the payee search down to one PIX key
 * or bank account. A search row leads to a fresh read of that payee, then to a list of its keys
 * and accounts, or to a prompt to register one when there is none; the two call each other. The
 * answer travels back through nested coroutines as an optional, where no value means the operator
 * backed out. Each dialog stores its answer before it closes, and the waiting coroutine reads it
 * afterwards, so that order must hold. Since a screen or dialog can go away during any wait, the
 * code looks again at what is still open before it goes on. The preselection object shares the
 * choice between the selection flow, the banner and the buttons.
 */
#include "presentation/features/sales/widgets/purchase_payee_selection.h"
#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "utils/user_facing_error.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace purchase_payee_selection_detail {

// Fills the payee avatar, colours the register button's icon, and stands in when the combined icon
// is given an invalid colour.
const QColor kGreen(0x2E, 0x7D, 0x32);

// The colour is read once, when an icon is painted. The icons are plain pixmaps, so a later
// palette change does not recolour them; whoever holds one has to build it again.
QColor iconColorFor(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::WindowText)
                  : QApplication::palette().color(QPalette::WindowText);
}

// Strokes a diamond outline and fills a dot at its centre. Both axes use half the width, so the
// rectangle is expected to be square. For a width of 20 the half is 10, the stroke about 2.86 and
// the dot's radius 2.5; the lower bound of 1.2 keeps the outline visible at very small sizes.
void paintPix(QPainter& p, const QRectF& r, const QColor& color) {
    // The PIX mark: a diamond of four rounded petals.
    const QPointF c = r.center();
    const qreal h = r.width() / 2.0;
    QPainterPath path;
    path.moveTo(c.x(), c.y() - h);
    path.lineTo(c.x() + h, c.y());
    path.lineTo(c.x(), c.y() + h);
    path.lineTo(c.x() - h, c.y());
    path.closeSubpath();
    QPen pen(color, std::max<qreal>(1.2, r.width() / 7.0));
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, h / 4.0, h / 4.0);
}

// Every measure is a fraction of the width, heights included, so this too expects a square. At a
// width of 20 the roof takes 0 to 6.4 from the top, the columns 7.6 to 15.6 and the base 16.8 to
// 20, which leaves thin gaps that keep the parts apart.
void paintBank(QPainter& p, const QRectF& r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal w = r.width();
    QPolygonF roof;
    roof << QPointF(r.left(), r.top() + w * 0.32) << QPointF(r.center().x(), r.top())
         << QPointF(r.right(), r.top() + w * 0.32);
    p.drawPolygon(roof);
    const qreal colW = w * 0.14;
    for (int i = 0; i < 3; ++i) {
        // The columns start at 12% and step by 31% of the width. At a width of 20 they begin at
        // 2.4, 8.6 and 14.8, each 2.8 wide, so the last one ends at 17.6, nearly as far from the
        // right edge as the first is from the left.
        const qreal x = r.left() + w * 0.12 + i * (w * 0.31);
        p.drawRect(QRectF(x, r.top() + w * 0.38, colW, w * 0.40));
    }
    p.drawRect(QRectF(r.left(), r.top() + w * 0.84, w, w * 0.16));
}

void paintWallet(QPainter& p, const QRectF& r, const QColor& color) {
    QPen pen(color, std::max<qreal>(1.4, r.width() / 9.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF body = r.adjusted(r.width() * 0.05, r.height() * 0.2, -r.width() * 0.05, -r.height() * 0.1);
    p.drawRoundedRect(body, 2, 2);
    // Only the brush changes here. The outline's pen stays set, so the clasp dot is stroked as
    // well as filled and comes out larger than its radius of a tenth of the body's height.
    p.setBrush(color);
    p.drawEllipse(QPointF(body.right() - body.width() * 0.22, body.center().y()), body.height() * 0.1,
                  body.height() * 0.1);
}

void paintPersonSearch(QPainter& p, const QRectF& r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal w = r.width();
    p.drawEllipse(QPointF(r.left() + w * 0.35, r.top() + w * 0.28), w * 0.18, w * 0.18);
    p.drawRoundedRect(QRectF(r.left() + w * 0.05, r.top() + w * 0.55, w * 0.6, w * 0.35), 3, 3);
    // The head and shoulders above are filled without a pen; the lens needs the opposite, an
    // outline without a filling, so both pen and brush are switched before it is drawn.
    QPen pen(color, std::max<qreal>(1.4, w / 10.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.left() + w * 0.75, r.top() + w * 0.62), w * 0.14, w * 0.14);
    p.drawLine(QPointF(r.left() + w * 0.85, r.top() + w * 0.74), QPointF(r.right(), r.bottom()));
}

// Draws at twice the logical size so the icon stays sharp on dense screens. A size of 22 gives a
// pixmap of 44 by 44 pixels, yet the painter still works in units of 22, and the callback gets a
// square of 20 that starts at 1,1. The margin of one unit gives strokes on the edge some room. The
// callback runs before this returns, so it may borrow what its caller holds.
QIcon iconFrom(int size, const std::function<void(QPainter&, const QRectF&)>& paint) {
    const qreal dpr = 2.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(1, 1, size - 2, size - 2));
    return QIcon(pixmap);
}

// A missing value and one of blanks both come out as an empty string, so callers need a single
// isEmpty() test to leave a part out.
QString optional(const std::optional<QString>& v) {
    return v.value_or(QString()).trimmed();
}

// One row of a list of payees or options: an icon, a bold line and a grey line, and an
// optional trailing widget; the whole row is the button.
class PayeeRowButton final : public QPushButton {
  public:
    PayeeRowButton(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent)
        : QPushButton(parent) {
        // The style rules below select the button by this name; renaming one without the other
        // drops the row's look and its focus ring.
        setObjectName(QStringLiteral("payeeRow"));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // inside it. This one has neither, so the minimum height is what makes room for the two
        // lines.
        setMinimumHeight(52);
        // Read aloud as the row shows it: the key (or the bank) and its kind.
        setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
        // The rows lie on the dialog's card, of the look's window colour.
        const QColor card = QApplication::palette().color(QPalette::Window);
        setStyleSheet(QStringLiteral("QPushButton#payeeRow{text-align:left;border:none;border-radius:8px;"
                                     "padding:0px;}QPushButton#payeeRow:hover,QPushButton#payeeRow:focus{"
                                     "background:palette(alternate-base);}") +
                      focusRingRule(QStringLiteral("QPushButton#payeeRow"), card,
                                    QApplication::palette().color(QPalette::AlternateBase), QString(), 8));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 6, 6);
        row->setSpacing(10);
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon.pixmap(22, 22));
        // The labels cover most of the button. Letting the mouse pass through them means hover,
        // cursor and click are handled by the row itself, wherever the pointer is on its text.
        iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(iconLabel);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        // A long key or name is cut with an ellipsis in a narrow dialog, whole in its tooltip and
        // in the row's name, rather than running past the row's edge.
        m_title = new ElidingLabel(title, this);
        QFont bold = m_title->font();
        bold.setBold(true);
        m_title->setFont(bold);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_title);
        m_subtitle = new ElidingLabel(subtitle, this);
        QFont small = m_subtitle->font();
        small.setPointSizeF(small.pointSizeF() * 0.88);
        m_subtitle->setFont(small);
        QPalette grey = m_subtitle->palette();
        // Takes the grey from the placeholder role instead of a fixed colour, so it suits both a
        // light and a dark palette.
        grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
        m_subtitle->setPalette(grey);
        m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_subtitle);
        row->addLayout(texts, 1);
        // Kept so that addTrailing can append after the texts. These have the stretch, so whatever
        // is added later lands at the row's right edge.
        m_trailing = row;
    }
    // The layout makes the widget a child of the row, which then owns it. A button added this way
    // takes its own clicks, so pressing it does not also choose the row.
    void addTrailing(QWidget* widget) { m_trailing->addWidget(widget); }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

  private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QHBoxLayout* m_trailing = nullptr;
};

// The combined kind is tested first, so such a record gets the joint icon whatever the bank test
// would say of it. A type that neither test knows falls through to the PIX icon.
QIcon iconOf(const PixInfo& info, const QColor& color) {
    if (isCombinedPaymentKeyType(info.type))
        return payeeInstrumentIcon(PayeeInstrumentGlyph::payments, color, 22);
    if (isBankAccountPixType(info.type)) return payeeInstrumentIcon(PayeeInstrumentGlyph::bank, color, 22);
    return payeeInstrumentIcon(PayeeInstrumentGlyph::pix, color, 22);
}

// Builds the identity by which repeated options are found. Bank "Banco X", agency "0001" and
// account "123-4" give "conta:banco x:0001:123-4". The prefix keeps accounts and keys apart, case
// is ignored, and the type is part of a key's identity, so the same text under two types stays as
// two options. Blank bank fields still leave their colons in place.
QString optionKey(const PixInfo& option) {
    if (isBankAccountPixType(option.type))
        return (QStringLiteral("conta:") + optional(option.bankName) + QLatin1Char(':') +
                optional(option.agency) + QLatin1Char(':') + optional(option.account))
            .toLower();
    return (QStringLiteral("pix:") + option.type + QLatin1Char(':') + option.key).toLower();
}

// Strips punctuation and spaces but keeps letters: "12.345-6" gives "123456" and "ana@x" gives
// "anax". The letters matter in editOption, where they stop a typed e-mail from matching a key by
// its digits alone.
QString lettersAndDigits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber()) out.append(c);
    return out;
}

QString digits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isDigit()) out.append(c);
    return out;
}

// Meant to be called from a catch block with the current exception. Without an anchor there is
// nowhere to show the message, and it is dropped.
void showError(QWidget* anchor, std::exception_ptr error) {
    if (anchor) SnackBar::show(anchor, userFacingError(error));
}

// The caller owns the dialog through the returned pointer until it releases it, so a failure
// before opening still destroys it.
std::unique_ptr<VarkenDialog> makeDialog(QWidget* parent, const QString& title, QWidget* details,
                                         QList<VarkenDialogAction> actions, int width) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = title;
    options.details = details;
    options.actions = std::move(actions);
    auto dialog = std::make_unique<VarkenDialog>(std::move(options), parent);
    dialog->setBarrierDismissible(false);
    const int host = varkenHostWidth(parent);
    // Leaves 28 pixels on either side of the host but does not go below 260. With a wanted width
    // of 460, a host of 1000 gives 460, one of 400 gives 344, and one of 300 would give 244 and so
    // gets 260.
    dialog->setFixedWidth(std::max(260, std::min(width, host - 2 * 28)));
    return dialog;
}

// The entries of the option dialog, and the key edit of an editable one.
OwnedTask<void> editOption(PurchasePaymentContext context, QPointer<VarkenDialog> dialog, PixInfo listed,
                           PixInfo option, std::shared_ptr<std::optional<PixInfo>> chosen) {
    // This runs as a spawned task with no caller waiting for its outcome, so whatever is thrown by
    // the form or the save is caught here and shown as a message.
    try {
        const std::shared_ptr<PayeeRegisterUi> ui = context.ui();
        if (!ui) co_return;
        PayeeRegisterUi::PixFormRequest request;
        // The contact data comes from the listed payee, while the key and its kind come from the
        // option being edited. Missing values go to the form as empty text or 0.
        request.cpfCnpj = listed.cpfCnpj.value_or(QString());
        request.phone = listed.phone.value_or(QString());
        request.usuarioId = listed.id.value_or(0);
        request.editMode = true;
        request.currentKey = option.key;
        request.currentApiType = purchaseMapPixTypeToApi(option.type);
        QWidget* formContext = dialog.data();
        const std::optional<JsonObject> form = co_await ui->showPixForm(formContext, request);
        if (!form || !dialog->isVisible()) co_return;
        const QString typed = form->text("chave_pix");
        const QString tipo = form->text("tipo_chave_pix");
        const std::optional<JsonObject> updated =
            co_await context.controller->updatePixOnUsuario(typed, option.pixId.value_or(0), tipo);
        if (!updated || !dialog->isVisible()) co_return;
        // The save answers with the whole payee. Its keys are read again from that answer, so the
        // choice carries the key as it was stored, not as it was typed; entries that cannot be
        // read as a record are skipped.
        QList<PixInfo> keys;
        for (const JsonObject& pix : updated->list("pix"))
            if (auto info = pixInfoFromUsuarioPrincipalPix(*updated, pix)) keys.append(*info);
        if (keys.isEmpty()) co_return;
        const QString wanted = typed.trimmed().toLower();
        const QString wantedCompact = lettersAndDigits(wanted);
        std::optional<PixInfo> pick;
        for (const PixInfo& k : keys) {
            // A numeric key is compared without its punctuation: "12.345-6" typed finds a stored
            // "123456" or "123.456", as both reduce to the same digits. A key with letters cannot
            // equal a string of digits, so an e-mail or random key is found by the second test,
            // which ignores case.
            if (digits(k.key) == wantedCompact || k.key.toLower() == wanted) {
                pick = k;
                break;
            }
        }
        // The stored form may match neither way, for instance when a prefix was added on saving.
        // The first key of the payee is then taken rather than losing the edit's answer.
        if (!pick) pick = keys.front();
        if (!dialog->isVisible()) co_return;
        *chosen = pick;
        // The choice is already stored when this runs. Closing ends the wait in
        // showPaymentOptionDialog, which reads the shared value next, so the two steps cannot be
        // swapped.
        dialog->closeWith({QString(), QVariant(true)});
    } catch (...) {
        // The message goes on the option dialog while that exists, otherwise on the screen behind
        // it.
        showError(dialog ? static_cast<QWidget*>(dialog.data()) : context.screen.data(),
                  std::current_exception());
    }
}

// Builds one row per option, opens the dialog and waits for it. A row click or a finished key edit
// writes to the shared answer and closes with true; other ways out yield no value.
OwnedTask<std::optional<PixInfo>> showPaymentOptionDialog(PurchasePaymentContext context, PixInfo listed,
                                                          QList<PixInfo> options) {
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Shared by the row handlers, the edit task and this coroutine. An edit can still be waiting
    // for its form when this coroutine has ended, so the value must not live in the coroutine's
    // own frame.
    auto chosen = std::make_shared<std::optional<PixInfo>>();
    std::unique_ptr<VarkenDialog> owned =
        makeDialog(context.screen, QStringLiteral("Selecionar chave ou conta de ") + listed.name, list,
                   {{QStringLiteral("Cancelar"), QVariant(), false, false}}, 460);
    QPointer<VarkenDialog> dialog = owned.get();
    const QColor color = iconColorFor(dialog);
    QList<QPair<QWidget*, QWidget*>> edits;  // a row and its key's edit button, read after it
    for (const PixInfo& option : options) {
        const bool bank = isBankAccountPixType(option.type);
        QString title;
        QString subtitle;
        // Accounts show the bank as title and fall back to a general caption. With agency "0001"
        // and no account number the second line reads "Ag: 0001 • Conta: -", so a gap in the
        // record is visible.
        if (bank) {
            title = optional(option.bankName).isEmpty() ? QStringLiteral("Conta bancária")
                                                        : optional(option.bankName);
            const QString ag =
                optional(option.agency).isEmpty() ? QStringLiteral("-") : optional(option.agency);
            const QString cc =
                optional(option.account).isEmpty() ? QStringLiteral("-") : optional(option.account);
            subtitle = QStringLiteral("Ag: ") + ag + QStringLiteral(" • Conta: ") + cc;
        } else {
            // An entry without key text shows its type on both lines, since an empty title would
            // leave the row without a name.
            title = option.key.isEmpty() ? option.type : option.key;
            subtitle = option.type;
        }
        auto* row = new PayeeRowButton(
            payeeInstrumentIcon(bank ? PayeeInstrumentGlyph::bank : PayeeInstrumentGlyph::pix, color, 22),
            title, subtitle, list);
        // The option is copied into the handler because the loop variable is a reference. With the
        // dialog as receiver, the connection ends when the dialog does.
        QObject::connect(row, &QPushButton::clicked, dialog, [dialog, chosen, option] {
            if (!dialog) return;
            *chosen = option;
            dialog->closeWith({QString(), QVariant(true)});
        });
        if (isEditablePaymentOption(option)) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("editKey"));
            setButtonAppIcon(edit, AppIcon::edit, QStringLiteral("Editar chave"));
            edit->setAutoRaise(true);
            row->addTrailing(edit);
            edits.append({row, edit});
            // The task gets copies of everything, including the shared answer, since the row that
            // started it may be gone before the form returns.
            QObject::connect(edit, &QToolButton::clicked, dialog, [context, dialog, listed, option, chosen] {
                spawn(editOption(context, dialog, listed, option, chosen));
            });
        }
        layout->addWidget(row);
        // The hands go to the first key, not to "Cancelar": Enter after adding a key picks it
        // instead of starting the purchase over.
        if (layout->count() == 1) row->setFocus(Qt::OtherFocusReason);
    }
    // The rows were made after the dialog's "Cancelar": Tab goes down the keys first.
    chainTabsInReadingOrder(dialog);
    // Must follow the general chaining, which would otherwise set its own order over it. Tab then
    // goes from a row to its own edit button before the next row.
    for (const auto& [row, edit] : edits) QWidget::setTabOrder(row, edit);
    owned->open();
    // Until here the unique pointer destroys the dialog on an early exit. From here the guard
    // declared next is given the raw pointer for the rest of the coroutine, while the QPointer
    // tells whether the dialog still exists after the wait.
    VarkenDialog* raw = owned.release();
    const DialogDroppedOnExit dropped(raw);
    const bool finished = co_await awaitDialogFinished(raw);
    std::optional<PixInfo> answer;
    // The cancel button carries an empty QVariant, which converts to false, so it gives no answer
    // even though it counts as an action. The stored choice is used only for a dialog that
    // finished, still exists and was closed with true.
    if (finished && dialog && dialog->closedByAction() && dialog->chosenValue().toBool()) answer = *chosen;
    co_return answer;
}

}  // namespace purchase_payee_selection_detail

// Looks first for a given register, then for a controller to build one on, and otherwise returns
// null, which callers must test. A register built here has no other owner, so a coroutine has to
// keep the returned pointer in a local variable for as long as it awaits one of its forms.
std::shared_ptr<PayeeRegisterUi> PurchasePaymentContext::ui() const {
    // A given register belongs to whoever built the screen; it is only borrowed here.
    if (registerUi) return std::shared_ptr<PayeeRegisterUi>(std::shared_ptr<void>(), registerUi);
    if (!controller) return nullptr;
    return std::make_shared<PayeeRegisterDialogs>(controller->dataSource());
}

// --- Icons -------------------------------------------------------------------------------

QIcon PixContaComboIcon::icon(std::optional<QColor> color, int size) {
    // No colour and an invalid colour are different cases: no value takes the palette's text
    // colour, while a default QColor() ends up as the green.
    QColor c = color.value_or(QApplication::palette().color(QPalette::WindowText));
    if (!c.isValid()) c = purchase_payee_selection_detail::kGreen;
    return purchase_payee_selection_detail::iconFrom(size, [c](QPainter& p, const QRectF& r) {
        // The two marks overlap slightly in the middle. At size 18 the square is 16, the PIX mark
        // spans 1 to about 10.9 and the bank about 8.1 to 17; the diamond leaves the corners of
        // its square blank, so the shapes remain readable.
        const qreal half = r.width() * 0.62;
        purchase_payee_selection_detail::paintPix(p, QRectF(r.topLeft(), QSizeF(half, half)), c);
        purchase_payee_selection_detail::paintBank(
            p, QRectF(r.right() - half * 0.9, r.bottom() - half * 0.9, half * 0.9, half * 0.9), c);
    });
}

QIcon payeeInstrumentIcon(PayeeInstrumentGlyph glyph, const QColor& color, int size) {
    namespace d = purchase_payee_selection_detail;
    return d::iconFrom(size, [glyph, color](QPainter& p, const QRectF& r) {
        // There is no default branch, so a compiler with switch warnings on points here when a
        // glyph is added; without a case it would give a transparent icon.
        switch (glyph) {
            case PayeeInstrumentGlyph::pix:
                d::paintPix(p, r, color);
                break;
            case PayeeInstrumentGlyph::bank:
                d::paintBank(p, r, color);
                break;
            case PayeeInstrumentGlyph::wallet:
                d::paintWallet(p, r, color);
                break;
            case PayeeInstrumentGlyph::personSearch:
                d::paintPersonSearch(p, r, color);
                break;
            case PayeeInstrumentGlyph::payments: {
                // Each mark takes 62% of the side, anchored in opposite corners. At size 22 the
                // PIX mark spans 1 to 13.4 and the bank 8.6 to 21.
                const qreal s = r.width() * 0.62;
                d::paintPix(p, QRectF(r.topLeft(), QSizeF(s, s)), color);
                d::paintBank(p, QRectF(r.right() - s, r.bottom() - s, s, s), color);
                break;
            }
        }
    });
}

QIcon payeeRecordIcon(const PixInfo& info, const QColor& color) {
    return purchase_payee_selection_detail::iconOf(info, color);
}

// Hands out the row as a plain QPushButton, so its class stays private to this file. The parent
// owns the result; with a null parent the caller does.
QPushButton* makePayeeRowButton(const QIcon& icon, const QString& title, const QString& subtitle,
                                QWidget* parent) {
    return new purchase_payee_selection_detail::PayeeRowButton(icon, title, subtitle, parent);
}

// --- The chooser -------------------------------------------------------------------------

bool isEditablePaymentOption(const PixInfo& option) {
    // An edit needs the stored key's own id, so an option without one, or with 0, cannot be
    // edited. Bank accounts and keys that are the payee's CPF or CNPJ are excluded as well. The
    // answer also decides whether a payee's only option is shown in a dialog or taken directly.
    return !isBankAccountPixType(option.type) && option.pixId.value_or(0) >= 1 &&
           option.type != pix_labels::cpf && option.type != pix_labels::cnpj;
}

// Lists the keys first and then the accounts, each in the order the payee's data gives them. Of
// options with the same identity the first is kept, and entries that cannot be read as a record
// are left out, so the result may be empty even when the payee has entries.
QList<PixInfo> paymentOptionsOfUsuario(const JsonObject& usuario) {
    QList<PixInfo> options;
    QSet<QString> seen;
    auto add = [&](const std::optional<PixInfo>& option) {
        if (!option) return;
        const QString key = purchase_payee_selection_detail::optionKey(*option);
        if (seen.contains(key)) return;
        seen.insert(key);
        options.append(*option);
    };
    for (const JsonObject& pix : usuario.list("pix")) add(pixInfoFromUsuarioPrincipalPix(usuario, pix));
    for (const JsonObject& conta : usuario.list("contas"))
        add(pixInfoFromUsuarioPrincipalConta(usuario, conta));
    return options;
}

// Turns a payee into one concrete key or account. The given record comes back unchanged when it
// has no id, when there is no controller, or when the read fails or finds nothing. No value is
// returned when the operator cancels a dialog, and callers treat that as no choice made.
OwnedTask<std::optional<PixInfo>> askPaymentOptionForUser(PurchasePaymentContext context, PixInfo record,
                                                          bool promptIfMissing) {
    const qint64 id = record.id.value_or(0);
    if (id < 1 || !context.controller) co_return record;
    const ReadResult<std::optional<JsonObject>> read = co_await context.controller->getUsuarioPagamento(id);
    if (!read) {
        // The payee's accounts and keys are unknown: the choice stays as it was, and is said.
        if (context.onScreen()) SnackBar::show(context.screen, read.error(), 4000);
        co_return record;
    }
    const std::optional<JsonObject>& usuario = read.value();
    if (!usuario || usuario->isEmpty() || !context.onScreen()) co_return record;
    const QList<PixInfo> options = paymentOptionsOfUsuario(*usuario);
    if (!options.isEmpty()) {
        // A single option that cannot be edited leaves nothing to decide, so it is taken without
        // asking. A single editable key still opens the dialog, as that is where the operator can
        // correct it.
        if (options.size() == 1 && !isEditablePaymentOption(options.front())) co_return options.front();
        if (!context.onScreen()) co_return std::nullopt;
        co_return co_await purchase_payee_selection_detail::showPaymentOptionDialog(context, record, options);
    }
    // The payee has no usable option. The record is rebuilt from what was just read, so that the
    // check below judges current data, and the caller's record serves if the payload cannot be
    // read.
    const PixInfo fresh = pixInfoFromCreatedUserPayload(*usuario).value_or(record);
    // This function and promptDefinePaymentInstrument call each other. The prompt passes false for
    // this flag, which stops a payee that still has no key or account after saving from being
    // asked about again without end.
    if (promptIfMissing && pixInfoLacksPaymentInstrument(fresh) && context.onScreen())
        co_return co_await promptDefinePaymentInstrument(context, fresh);
    co_return fresh;
}

// Asks whether to register a key or an account, opens the matching form, saves what it returns and
// hands the payee back to askPaymentOptionForUser, so the final choice comes from stored data. A
// cancel or a failed save ends without a value.
OwnedTask<std::optional<PixInfo>> promptDefinePaymentInstrument(PurchasePaymentContext context,
                                                                PixInfo record) {
    const qint64 id = record.id.value_or(0);
    // The id says which payee the new key or account is added to, so a record without one cannot
    // go through this flow.
    if (id <= 0) {
        if (context.onScreen())
            SnackBar::show(context.screen,
                           QStringLiteral("Cadastro de pagamento invalido. Selecione outro beneficiario."),
                           4000);
        co_return std::nullopt;
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Definir forma de recebimento");
    options.message =
        QStringLiteral("O cadastro \"") + record.name +
        QStringLiteral("\" nao tem chave PIX nem conta bancaria. Defina uma para finalizar a compra.");
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Conta bancaria"), QStringLiteral("conta"), false, false},
                       {QStringLiteral("Chave PIX"), QStringLiteral("pix"), true, false}};
    QWidget* dialogContext = context.screen.data();
    const QVariant answer =
        co_await showVarkenDialog(dialogContext, std::move(options), VarkenDialogPriority::normal, false);
    // The cancel action carries an empty QVariant, so it arrives here as a null answer. The other
    // two carry the words compared below.
    if (answer.isNull() || !context.onScreen()) co_return std::nullopt;
    const std::shared_ptr<PayeeRegisterUi> ui = context.ui();
    if (!ui) co_return std::nullopt;
    const QString choice = answer.toString();
    if (choice == QLatin1String("pix")) {
        PayeeRegisterUi::PixFormRequest request;
        request.cpfCnpj = record.cpfCnpj.value_or(QString());
        request.phone = record.phone.value_or(QString());
        request.usuarioId = id;
        const std::optional<JsonObject> form = co_await ui->showPixForm(dialogContext, request);
        if (!form || !context.onScreen()) co_return std::nullopt;
        // The form can report that it has saved the key itself. Adding the key again here would be
        // a second save, so this branch only picks up the resulting payee.
        if (form->boolean("saved")) {
            std::optional<JsonObject> usuario = form->object("usuario");
            // An empty payee in the form's answer is replaced by a fresh read. If that read fails,
            // its message is shown and the variable is left without a value, which the next test
            // turns into no choice.
            if (usuario->isEmpty()) {
                const ReadResult<std::optional<JsonObject>> read =
                    co_await context.controller->getUsuarioPagamento(id);
                if (!read && context.onScreen()) SnackBar::show(context.screen, read.error(), 4000);
                usuario = read ? read.value() : std::optional<JsonObject>();
            }
            if (!usuario || !context.onScreen()) co_return std::nullopt;
            const PixInfo fromSaved = pixInfoFromCreatedUserPayload(*usuario).value_or(record);
            co_return co_await askPaymentOptionForUser(context, fromSaved, false);
        }
        // The form returned a key that is still to be saved. An empty key ends the flow, and a
        // missing type is sent as "aleatoria".
        const QString key = form->text("chave_pix");
        if (key.isEmpty()) co_return std::nullopt;
        QString tipo = form->text("tipo_chave_pix");
        if (tipo.isEmpty()) tipo = QStringLiteral("aleatoria");
        try {
            (void)co_await context.controller->addPixToUsuario(key, tipo, id);
        } catch (...) {
            // A failed save ends the flow with its message. Going on would read back a payee that
            // still has nothing to be paid with.
            purchase_payee_selection_detail::showError(context.screen, std::current_exception());
            co_return std::nullopt;
        }
        if (!context.onScreen()) co_return std::nullopt;
    } else if (choice == QLatin1String("conta")) {
        const std::optional<JsonObject> form = co_await ui->showContaForm(dialogContext);
        if (!form || !context.onScreen()) co_return std::nullopt;
        try {
            const QString agencia = form->text("agencia");
            const QString bancoCodigo = form->text("banco_codigo");
            const QString bancoNome = form->text("banco_nome");
            const QString conta = form->text("conta");
            const QString tipoConta = form->text("tipo_conta");
            (void)co_await context.controller->addContaToUsuario(agencia, bancoCodigo, bancoNome, conta,
                                                                 tipoConta, id);
        } catch (...) {
            purchase_payee_selection_detail::showError(context.screen, std::current_exception());
            co_return std::nullopt;
        }
        if (!context.onScreen()) co_return std::nullopt;
    } else {
        // Reached only for an answer that is neither of the two words, so an action added to the
        // dialog needs its own branch above.
        co_return std::nullopt;
    }
    // The payee is read again so that the new key or account arrives with its stored id. A new key
    // may therefore still open the option dialog, because an editable key is shown even when it is
    // the only one.
    co_return co_await askPaymentOptionForUser(context, record, false);
}

OwnedTask<std::optional<JsonObject>> openPurchasePaymentManagementScreen(
    PurchasePaymentContext context, PayeeRegisterUi::ManagementOptions options) {
    const std::shared_ptr<PayeeRegisterUi> ui = context.ui();
    if (!ui || !context.screen) co_return std::nullopt;
    // The management screen gets the top-level window as its context, not the page that asked for
    // it.
    QWidget* window = context.screen->window();
    co_return co_await ui->openManagementScreen(window, options);
}

// --- The selection dialog ----------------------------------------------------------------

PurchasePaymentSelectionDialog::PurchasePaymentSelectionDialog(PurchasePaymentContext context,
                                                               std::optional<PixInfo> preselected,
                                                               QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_preselected(std::move(preselected)) {
    namespace d = purchase_payee_selection_detail;
    // The preselected name only fills the field; no search is started for it. The hint page stays
    // up until the operator edits the text, presses Enter or uses the search mark.
    if (m_preselected) m_query = m_preselected->name.trimmed();
    const QColor color = d::iconColorFor(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    if (m_preselected) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("preselectedCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(card);
        auto* icon = new QLabel(card);
        icon->setPixmap(d::iconOf(*m_preselected, color).pixmap(22, 22));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* caption = new QLabel(QStringLiteral("Pré-selecionado para esta compra"), card);
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 0.88);
        caption->setFont(small);
        texts->addWidget(caption);
        auto* name = new QLabel(m_preselected->name, card);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        auto* summary = new QLabel(pixSummaryLabel(*m_preselected), card);
        summary->setWordWrap(true);
        texts->addWidget(summary);
        row->addLayout(texts, 1);
        layout->addWidget(card);
    }

    auto* label = new QLabel(QStringLiteral("Buscar por nome, CPF/CNPJ ou chave PIX"), this);
    layout->addWidget(label);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("payeeSearch"));
    m_search->setPlaceholderText(QStringLiteral("Digite para localizar o cadastro"));
    m_search->setText(m_query);
    m_search->setMinimumHeight(36);
    QAction* mark = m_search->addAction(payeeInstrumentIcon(PayeeInstrumentGlyph::personSearch, color, 18),
                                        QLineEdit::LeadingPosition);
    // The field's marks are buttons to a screen reader: each says in words what it is.
    mark->setText(QStringLiteral("Beneficiário"));
    // The person marks what the field holds; the lens at its end is the search it runs.
    QAction* buscar = m_search->addAction(appIcon(AppIcon::search, color, 18), QLineEdit::TrailingPosition);
    giveFieldActionKey(buscar, QStringLiteral("Buscar"), kFieldPickerKey);
    label->setBuddy(m_search);
    layout->addWidget(m_search);
    // textEdited fires for typing but not for setText, so filling the field from code does not
    // start a search. There is no delay between keystrokes: each edit starts a search, and the
    // generation number in runQuickSearch sorts out the late answers.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_query = text;
        runQuickSearch(text);
    });
    connect(buscar, &QAction::triggered, this, [this] { runQuickSearch(m_query); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { runQuickSearch(m_query); });

    m_progress = new QProgressBar(this);
    // An empty range makes the bar a moving busy sign, as the length of a search is not known.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(2);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    // The pages are addressed by index in redraw: 0 is the hint, 1 the empty result, 2 the rows
    // and 3 the failure. The order of the addWidget calls below must match.
    m_area = new QStackedWidget(this);
    // A fixed height keeps the dialog from changing size as the pages alternate during typing.
    m_area->setFixedHeight(280);
    auto* hint =
        new QLabel(QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX para localizar um cadastro."), m_area);
    hint->setObjectName(QStringLiteral("searchHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    m_area->addWidget(hint);

    auto* empty = new QWidget(m_area);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* none =
        new QLabel(QStringLiteral("Nenhum cadastro com PIX ou conta principal foi encontrado."), empty);
    none->setObjectName(QStringLiteral("noResults"));
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    emptyLayout->addWidget(none);
    auto* novoEmpty = new QPushButton(payeeInstrumentIcon(PayeeInstrumentGlyph::wallet, color, 18),
                                      QStringLiteral("Novo"), empty);
    novoEmpty->setObjectName(QStringLiteral("novoEmpty"));
    emptyLayout->addWidget(novoEmpty, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_area->addWidget(empty);
    connect(novoEmpty, &QPushButton::clicked, this, [this] { spawn(this, createPayment()); });

    auto* scroll = new PageScrollArea(m_area);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // The closing stretch pushes the rows to the top. Rows are inserted ahead of it, and it has to
    // remain the last item.
    m_rows->addStretch();
    scroll->setWidget(m_rowsHost);
    m_area->addWidget(scroll);

    auto* failed = new QWidget(m_area);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch();
    m_failureText = new QLabel(failed);
    m_failureText->setObjectName(QStringLiteral("searchFailed"));
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    failedLayout->addWidget(m_failureText);
    auto* retry = new QPushButton(QStringLiteral("Tentar novamente"), failed);
    retry->setObjectName(QStringLiteral("retrySearch"));
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failedLayout->addStretch();
    m_area->addWidget(failed);
    connect(retry, &QPushButton::clicked, this, [this] { runQuickSearch(m_query); });
    layout->addWidget(m_area);

    m_novo = new QPushButton(payeeInstrumentIcon(PayeeInstrumentGlyph::wallet, color, 18),
                             QStringLiteral("Novo"), this);
    m_novo->setObjectName(QStringLiteral("novo"));
    layout->addWidget(m_novo, 0, Qt::AlignLeft);
    connect(m_novo, &QPushButton::clicked, this, [this] { spawn(this, createPayment()); });

    // Focus is set from the event loop because the dialog is not open yet while this constructor
    // runs. The field is the timer's context object, so nothing happens if it is destroyed first.
    // With a preselection the focus is left to the dialog.
    if (!m_preselected) QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
    // Comes last because it touches the progress bar, the pages, the row layout and the button
    // made above.
    redraw();
}

// Needed before the dialog opens. Until then dialogOpen() is false, which drops search answers and
// makes createPayment return at once.
void PurchasePaymentSelectionDialog::attach(VarkenDialog* dialog) {
    m_dialog = dialog;
}

bool PurchasePaymentSelectionDialog::dialogOpen() const {
    return m_dialog && m_dialog->isVisible();
}

// An index past the end has no layout item, and the closing stretch is an item without a widget,
// so both give null. With three rows, 0 to 2 are buttons and 3 is null.
QWidget* PurchasePaymentSelectionDialog::rowAt(int index) const {
    QLayoutItem* item = m_rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

// Stores the result before closing, because the coroutine that waits for the dialog reads it right
// after. The boolean value tells that coroutine to look at result(), in contrast to the words the
// dialog's own buttons send.
void PurchasePaymentSelectionDialog::closeWith(PurchasePaymentSelectionResult result) {
    m_result = std::move(result);
    if (m_dialog) m_dialog->closeWith({QString(), QVariant(true)});
}

void PurchasePaymentSelectionDialog::runQuickSearch(const QString& text) {
    if (m_closed) return;
    const QString trimmed = text.trimmed();
    // Counted up for blank text too, so clearing the field also discards a search under way. If
    // "an" starts as 1 and "ana" as 2, a late answer to 1 no longer matches and is ignored, and
    // the busy bar stays until 2 answers.
    const quint64 generation = ++m_generation;
    if (trimmed.isEmpty()) {
        m_results.clear();
        m_searching = false;
        m_searchedNonBlank = false;
        m_failure.reset();
        redraw();
        return;
    }
    // The previous rows are kept while the new search runs, so the list does not flicker between
    // keystrokes. A previous failure gives way to the busy state for the time being.
    m_searching = true;
    redraw();
    spawn(this, searchUsuarioPagamentoOptions(*m_context.controller, trimmed),
          [this, generation](ReadResult<QList<PixInfo>> rows) {
              // The answer may come after the screen or dialog has closed, after a newer search
              // has begun, or after a new payee was already chosen; each of these makes it
              // obsolete.
              if (!m_context.onScreen() || !dialogOpen() || generation != m_generation || m_closed) return;
              if (rows) {
                  m_results = std::move(rows).value();
                  m_failure.reset();
              } else {
                  // Old rows are dropped on failure, so the operator cannot pick from a list that
                  // does not belong to the text in the field.
                  m_results.clear();
                  m_failure = rows.error();
              }
              m_searching = false;
              m_searchedNonBlank = true;
              redraw();
          });
}

// Rebuilds the visible state from the fields alone, so callers set those first and then call this.
// Failure comes before an empty result, and an empty result before the rows.
void PurchasePaymentSelectionDialog::redraw() {
    namespace d = purchase_payee_selection_detail;
    m_progress->setVisible(m_searching);
    clearLayout(m_rows, ClearedWidgets::hideThenDelete, 1);
    // A new payee cannot be created while the last search has failed. createPayment makes the same
    // test, which also covers the second button on the empty page.
    m_novo->setEnabled(!m_failure);
    if (m_failure && !m_searching) {
        m_failureText->setText(*m_failure);
        m_area->setCurrentIndex(3);
        return;
    }
    if (m_results.isEmpty()) {
        // "Nothing found" is shown only once a search for some text has finished. Before the first
        // search, while one is running with no rows yet, or with a blank field, the hint is shown.
        m_area->setCurrentIndex(m_searchedNonBlank && !m_searching && !m_query.trimmed().isEmpty() ? 1 : 0);
        return;
    }
    const QColor color = d::iconColorFor(this);
    int at = 0;
    for (const PixInfo& row : m_results) {
        QString subtitle;
        if (isCombinedPaymentKeyType(row.type)) {
            subtitle = QStringLiteral("Toque para escolher PIX ou conta bancária");
        } else if (isBankAccountPixType(row.type)) {
            // Only the parts that are present are joined, so an account without a document reads
            // "Banco: X · Conta: 123" with no stray separator.
            QStringList parts;
            if (!d::optional(row.cpfCnpj).isEmpty())
                parts << QStringLiteral("CPF/CNPJ: ") + d::optional(row.cpfCnpj);
            if (!d::optional(row.bankName).isEmpty())
                parts << QStringLiteral("Banco: ") + d::optional(row.bankName);
            if (!d::optional(row.account).isEmpty())
                parts << QStringLiteral("Conta: ") + d::optional(row.account);
            subtitle = parts.join(QStringLiteral(" · "));
        } else {
            subtitle = row.type + QStringLiteral(": ") + row.key;
        }
        auto* button = new d::PayeeRowButton(d::iconOf(row, color), row.name, subtitle, m_rowsHost);
        // The record is copied into the handler, since the results list is replaced by the next
        // search while a click may still be in progress.
        connect(button, &QPushButton::clicked, this, [this, row] { spawn(this, choose(row)); });
        m_rows->insertWidget(at++, button);
    }
    m_area->setCurrentIndex(2);
    // The rows came after the dialog's buttons: Tab still reads the dialog top to bottom.
    if (m_dialog) chainTabsInReadingOrder(m_dialog);
}

OwnedTask<void> PurchasePaymentSelectionDialog::choose(PixInfo row) {
    m_search->clearFocus();
    PurchasePaymentContext chooser = m_context;
    // Works on a copy of the context whose screen is this dialog, so the questions and messages
    // that follow appear over it rather than on the page beneath. The member context stays tied to
    // the page.
    chooser.screen = m_dialog.data();
    const std::optional<PixInfo> picked = co_await askPaymentOptionForUser(chooser, row, true);
    // When the operator backs out of the option dialog there is no value, and this dialog stays
    // open so that another row can be chosen.
    if (picked && dialogOpen()) closeWith(PurchasePaymentSelectionResult::chosen(*picked));
}

OwnedTask<void> PurchasePaymentSelectionDialog::createPayment() {
    if (!dialogOpen() || m_failure) co_return;
    m_search->clearFocus();
    const std::shared_ptr<PayeeRegisterUi> ui = m_context.ui();
    if (!ui) co_return;
    QWidget* context = m_dialog.data();
    const std::optional<JsonObject> created = co_await ui->quickCreate(context);
    // Looks again after the wait, as the creation form can stay open for long. The closed flag
    // also stops a second creation that was running from replacing the first one's result.
    if (!created || !dialogOpen() || m_closed) co_return;
    const PixInfo info = pixInfoForCreatedPayee(*created);
    // Set before closing so that search answers still on their way, and new searches, are ignored
    // from here on.
    m_closed = true;
    setFocus();
    closeWith(PurchasePaymentSelectionResult::chosen(info));
}

OwnedTask<PurchasePaymentSelectionResult> showPurchasePaymentSelectionDialog(
    PurchasePaymentContext context, std::optional<PixInfo> preselected) {
    // Later code relies on this test: runQuickSearch uses the controller without checking it
    // again.
    if (!context.onScreen() || !context.controller) co_return PurchasePaymentSelectionResult::noChange();
    const bool hasPreselection = preselected.has_value();
    auto* content = new PurchasePaymentSelectionDialog(context, std::move(preselected));
    QList<VarkenDialogAction> actions;
    // Clearing is offered only when there is something to clear.
    if (hasPreselection)
        actions.append({QStringLiteral("Limpar seleção"), QStringLiteral("clear"), false, false});
    // Closing is also the way out Escape takes: nothing chosen, the pre-selection kept.
    actions.append({QStringLiteral("Fechar"), QStringLiteral("close"), true, false, true});
    std::unique_ptr<VarkenDialog> owned = purchase_payee_selection_detail::makeDialog(
        context.screen, QStringLiteral("Selecionar cadastro PIX/Conta"), content, actions, 460);
    QPointer<VarkenDialog> dialog = owned.get();
    QPointer<PurchasePaymentSelectionDialog> guard = content;
    // Done before opening, so the content knows its dialog by the time the first key is typed.
    content->attach(dialog);
    // Handles the dialog's own buttons, which close with a word. A chosen row does not come
    // through here; it closes with a boolean from the content's closeWith. Both pointers are
    // guarded because the handler may outlive what they point to.
    dialog->setActionHandler([dialog, guard](const VarkenDialogAction& action) {
        if (!dialog) return;
        if (action.value.toString() == QLatin1String("clear") && guard) {
            guard->runQuickSearch(QString());  // late rows have nowhere to go
            dialog->closeWith({QString(), QStringLiteral("clear")});
            return;
        }
        dialog->closeWith({QString(), QStringLiteral("close")});
    });
    owned->open();
    VarkenDialog* raw = owned.release();
    const DialogDroppedOnExit dropped(raw);
    const bool finished = co_await awaitDialogFinished(raw);
    PurchasePaymentSelectionResult result;
    if (finished && dialog) {
        // The type of the value tells the ways out apart: the word "clear" removes the selection,
        // a boolean means the content holds a result, and the word "close" or no value leaves the
        // default result as it is.
        const QVariant value = dialog->chosenValue();
        if (value.toString() == QLatin1String("clear"))
            result = PurchasePaymentSelectionResult::cleared();
        else if (value.typeId() == QMetaType::Bool && guard)
            result = guard->result();
    }
    co_return result;
}

OwnedTask<void> selectPurchasePaymentBeforeFinalize(PurchasePaymentContext context,
                                                    QPointer<PurchasePaymentPreselection> preselection) {
    if (!preselection) co_return;
    const std::optional<PixInfo> current = preselection->selected();
    const PurchasePaymentSelectionResult result =
        co_await showPurchasePaymentSelectionDialog(context, current);
    // Closing without a choice leaves the preselection untouched, which is different from a change
    // that carries no payee: that one clears it below.
    if (!context.onScreen() || !result.changed) co_return;
    preselection->applyOperatorChoice(result.selected);
    if (!result.selected)
        SnackBar::show(context.screen, QStringLiteral("Pré-seleção de pagamento removida."));
    else
        SnackBar::show(context.screen, QStringLiteral("Pagamento pré-selecionado: ") + result.selected->name +
                                           QLatin1Char('.'));
}

// --- Banner and buttons ------------------------------------------------------------------

PayeeInitialAvatar::PayeeInitialAvatar(const QString& name, int radius, QWidget* parent)
    : QWidget(parent), m_radius(radius) {
    // " ana" gives "A", and a blank name gives a question mark so the circle is not left empty.
    const QString trimmed = name.trimmed();
    m_letter = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
    setFixedSize(2 * radius, 2 * radius);
}

void PayeeInitialAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(purchase_payee_selection_detail::kGreen);
    p.drawEllipse(rect());
    QFont f = font();
    f.setBold(true);
    // The letter's pixel size equals the radius, half the circle's height, so it fits whatever
    // radius is asked for.
    f.setPixelSize(m_radius);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

void PayeeInitialAvatar::enterEvent(QEnterEvent*) {
    // The callback is empty unless the owner sets it, and calling an empty std::function throws,
    // hence the test here and in leaveEvent.
    if (onHover) onHover(true);
}

void PayeeInitialAvatar::leaveEvent(QEvent*) {
    if (onHover) onHover(false);
}

// An account reads "Banco X · Conta 123", with blank parts and their separator left out; if both
// are blank the line is empty. Any other type, known or not, is shown as type and key.
QString SelectedPurchasePaymentBanner::summaryLine(const PixInfo& info) {
    if (isBankAccountPixType(info.type)) {
        QStringList parts;
        const QString bank = purchase_payee_selection_detail::optional(info.bankName);
        const QString account = purchase_payee_selection_detail::optional(info.account);
        if (!bank.isEmpty()) parts << bank;
        if (!account.isEmpty()) parts << QStringLiteral("Conta ") + account;
        return parts.join(QStringLiteral(" · "));
    }
    return info.type + QStringLiteral(": ") + info.key;
}

SelectedPurchasePaymentBanner::SelectedPurchasePaymentBanner(PurchasePaymentPreselection& preselection,
                                                             QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("selectedPaymentBanner"));
    setFrameShape(QFrame::StyledPanel);
    // As tall as its lines need at the width it gets (they wrap on a narrow side); the cart
    // under it takes the side's spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The choice is copied once, so the banner does not follow later changes of the preselection;
    // a new banner has to be built for them. Without a selection it would show an empty record,
    // which buildSelectedPurchasePaymentBanner avoids by returning null.
    const PixInfo info = preselection.selected().value_or(PixInfo());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    m_avatar = new PayeeInitialAvatar(info.name, 22, this);
    // The handlers below can run after the preselection has gone, so they hold a pointer that
    // turns null instead of the reference.
    QPointer<PurchasePaymentPreselection> holder = &preselection;
    // The hover callback is set only for a payee with a photo. Entering the avatar sends the
    // record as the preview and leaving it sends no value, which ends the preview.
    if (pixInfoTemFoto(info)) {
        m_avatar->onHover = [holder, info](bool inside) {
            if (holder)
                holder->setPaymentPhotoHoverPreview(inside ? std::optional<PixInfo>(info) : std::nullopt);
        };
    }
    row->addWidget(m_avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("Pagamento pré-selecionado para finalizar"), this);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.88);
    caption->setFont(small);
    texts->addWidget(caption);
    auto* name = new QLabel(info.name, this);
    name->setObjectName(QStringLiteral("bannerName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    auto* summary = new QLabel(summaryLine(info), this);
    summary->setObjectName(QStringLiteral("bannerSummary"));
    texts->addWidget(summary);
    // The banner never holds the summary side wider than its figures: a long caption, name or
    // key goes on to a second line on a narrow side.
    for (QLabel* text : {caption, name, summary}) text->setWordWrap(true);
    row->addLayout(texts, 1);
    m_clear = new QToolButton(this);
    setButtonAppIcon(m_clear, AppIcon::close, QStringLiteral("Limpar seleção"));
    m_clear->setAutoRaise(true);
    row->addWidget(m_clear, 0, Qt::AlignTop);
    connect(m_clear, &QToolButton::clicked, this, [holder] {
        if (holder) holder->applyOperatorChoice(std::nullopt);
    });
}

// Returns null when nothing is selected, so the caller must test the result before adding it to a
// layout.
QWidget* buildSelectedPurchasePaymentBanner(PurchasePaymentPreselection& preselection, QWidget* parent) {
    if (!preselection.selected()) return nullptr;
    return new SelectedPurchasePaymentBanner(preselection, parent);
}

PurchasePaymentButtons::PurchasePaymentButtons(PurchasePaymentContext context,
                                               PurchasePaymentPreselection& preselection, QWidget* parent,
                                               std::optional<QColor> iconColor)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_select = new QToolButton(this);
    m_select->setObjectName(QStringLiteral("selectPayment"));
    // A colour given by the caller wins; otherwise the button text colour of the current palette
    // is used. The icon is painted once and keeps that colour.
    m_select->setIcon(PixContaComboIcon::icon(
        iconColor ? iconColor : std::optional<QColor>(palette().color(QPalette::ButtonText)), 18));
    m_select->setIconSize(QSize(18, 18));
    m_select->setToolTip(preselection.tooltip());
    // The tooltip says what is chosen; the name says what the button does.
    m_select->setAccessibleName(QStringLiteral("Selecionar PIX ou conta"));
    row->addWidget(m_select);
    auto* registerButton = new QPushButton(
        payeeInstrumentIcon(PayeeInstrumentGlyph::wallet, purchase_payee_selection_detail::kGreen, 18),
        QStringLiteral("Cadastro PIX/Conta"), this);
    registerButton->setObjectName(QStringLiteral("paymentRegister"));
    // Green 800 reads on the light page; on the dark one green 400 (800 gave 3.6:1).
    const QString green = isDarkPalette(palette()) ? QStringLiteral("#66BB6A") : QStringLiteral("#2E7D32");
    // The one colour argument fills both marks, so text and border always match.
    registerButton->setStyleSheet(
        QStringLiteral("QPushButton#paymentRegister{color:%1;border:1px solid %1;"
                       "border-radius:6px;padding:4px 10px;background:transparent;}")
            .arg(green) +
        focusRingRule(QStringLiteral("QPushButton#paymentRegister"),
                      themeOf(this).components.scaffoldBackground, QColor(), QStringLiteral("3px 9px"), 6));
    // Keeps the button at the width of its text; the stretch added after it takes the rest of the
    // row.
    registerButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_register = registerButton;
    row->addWidget(registerButton);
    row->addStretch();
    QPointer<PurchasePaymentPreselection> holder = &preselection;
    // The tooltip set above is only the starting value; this keeps it in step when the selection
    // changes elsewhere, for example through the banner's clear button.
    connect(&preselection, &PurchasePaymentPreselection::selectionChanged, this, [this, holder] {
        if (holder) m_select->setToolTip(holder->tooltip());
    });
    connect(m_select, &QToolButton::clicked, this,
            [context, holder] { spawn(selectPurchasePaymentBeforeFinalize(context, holder)); });
    connect(registerButton, &QPushButton::clicked, this, [context] {
        // The context is passed as a parameter because a coroutine copies its parameters into its
        // own frame. Captures would live in the lambda object, a temporary destroyed at the end of
        // this statement, while the coroutine still waits for the screen.
        spawn([](PurchasePaymentContext c) -> OwnedTask<void> {
            (void)co_await openPurchasePaymentManagementScreen(c);
        }(context));
    });
}

}  // namespace vk
