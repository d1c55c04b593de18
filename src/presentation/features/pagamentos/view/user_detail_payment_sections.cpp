// The detail sheet's "Chaves PIX" and "Contas Bancárias": one card per entry in the record's
// order, the principal one marked by a star and a badge. The actions are the controller's.
#include "core/async/guarded_spawn.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/widgets/clear_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace user_detail_payment_sections_detail {

// One amber serves both stars: `entryIcon` paints with it and `contaCard` puts it into a style
// sheet, so changing it here keeps the two alike.
const QColor kAmber(0xFF, 0xA0, 0x00);

// Both sections empty their slot through here, so they share one clearing mode. Everything in the
// slot goes, including the add button and the cards whose clicks start the actions.
void clearSlot(QVBoxLayout* slot) {
    clearLayout(slot, ClearedWidgets::hideThenDelete);
}

// Lays out glyph, title and a stretch that pushes `trailing` to the right edge. `trailing` is made
// by the caller under another parent and ends up owned by the header, so it is deleted with it.
// The theme colour and pixel ratio are read from `parent`.
QWidget* paymentHeader(QWidget* parent, const QString& title, const QString& iconName, QWidget* trailing) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 8, 0, 4);
    row->setSpacing(8);
    const QColor primary = themeOf(parent).colors.primary;
    auto* glyph = new QLabel(header);
    glyph->setPixmap(appIconPixmapNamed(iconName, primary, 20, parent->devicePixelRatioF()));
    row->addWidget(glyph);
    auto* text = new QLabel(title, header);
    text->setProperty("vkText", QStringLiteral("titleMedium"));
    // The label's palette is copied, one role is changed and the copy is set back, so the other
    // roles keep their values. `WindowText` is the role a QLabel draws its text with.
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, primary);
    text->setPalette(p);
    row->addWidget(text);
    row->addStretch(1);
    trailing->setParent(header);
    row->addWidget(trailing);
    return header;
}

QPushButton* addButton(QWidget* parent, const QString& text, const QString& name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("vkButton", QStringLiteral("text"));
    button->setIcon(appIcon(AppIcon::add, themeOf(parent).colors.primary, 18));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter pressed in
    // another field could then trigger it.
    button->setAutoDefault(false);
    return button;
}

// `name` is both the object name and the selector in the style sheet, so the two can't drift apart
// and the rule reaches this label alone, not its children. With `pixBadge` and the green pair the
// rule begins `QLabel#pixBadge { background: #c8e6c9; color: #1b5e20;`.
QLabel* principalBadge(QWidget* parent, const QString& name, const QColor& background, const QColor& text) {
    auto* badge = new QLabel(QStringLiteral("Principal"), parent);
    badge->setObjectName(name);
    badge->setStyleSheet(QStringLiteral("QLabel#%1 { background: %2; color: %3; font-weight: bold; "
                                        "font-size: 11pt; border-radius: 10px; padding: 1px 8px; }")
                             .arg(name, background.name(), text.name()));
    return badge;
}

QLabel* emptyText(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    return label;
}

}  // namespace user_detail_payment_sections_detail

// Draws the entry's glyph on a 34 by 34 canvas, with a star over its top right corner when
// principal. The canvas has the same size either way, so the texts beside it line up from card to
// card.
QPixmap UserDetailSheet::entryIcon(const QString& iconName, bool principal) const {
    const qreal ratio = devicePixelRatioF();
    QPixmap base = appIconPixmapNamed(iconName, themeOf(this).colors.onSurfaceVariant, 26, ratio);
    // The canvas is allocated in device pixels and then tagged with the ratio, so the painting
    // below can use logical coordinates. At a ratio of 1.5 it holds 51 by 51 pixels and still
    // measures 34 by 34.
    QPixmap canvas(QSize(34, 34) * ratio);
    canvas.setDevicePixelRatio(ratio);
    // A new QPixmap holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 26 px glyph covers x 2 to 28 and y 6 to 32. The star's box covers x 20 to 34 and y 0 to
    // 14, so the two overlap by 8 by 8. The glyph must be drawn first for the star to lie on top.
    painter.drawPixmap(QPointF(2, 6), base);
    if (principal) {
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(user_detail_payment_sections_detail::kAmber);
        painter.drawText(QRectF(20, 0, 14, 14), Qt::AlignCenter, QStringLiteral("★"));
    }
    return canvas;
}

// Rebuilds both sections from the controller's record, and can be called on every state change
// because an unchanged record returns early. Cards are never updated in place: a changed record
// replaces them all.
void UserDetailSheet::renderPaymentSections() {
    namespace d = user_detail_payment_sections_detail;
    const JsonObject& user = m_controller->state().user;
    // The whole record is compared, so a change in a field not shown here also rebuilds both
    // sections. Skipping equal records keeps the present widgets, and with them an open menu or
    // the focus.
    if (m_paymentsRendered && *m_paymentsRendered == user) return;
    m_paymentsRendered = user;

    d::clearSlot(m_pixSlot);
    // The block is created without a parent and filled first; adding it to the slot's layout at
    // the end hands it to the widget that owns the layout.
    auto* pixBlock = new QWidget;
    auto* pixColumn = new QVBoxLayout(pixBlock);
    pixColumn->setContentsMargins(0, 0, 0, 0);
    pixColumn->setSpacing(6);
    QPushButton* addPix =
        d::addButton(pixBlock, QStringLiteral("Adicionar chave PIX"), QStringLiteral("detailAddPix"));
    // `this` as context drops the connection when the sheet is destroyed. The task is created only
    // on the click, and `spawn` receives the controller along with it.
    connect(addPix, &QPushButton::clicked, this, [this] { spawn(m_controller, m_controller->addPix()); });
    pixColumn->addWidget(
        d::paymentHeader(pixBlock, QStringLiteral("Chaves PIX"), QStringLiteral("payments"), addPix));
    const QList<JsonObject> keys = m_controller->pixEntries();
    // With no entries the loop below adds nothing and this text stands in for the cards; the
    // header and its add button stay.
    if (keys.isEmpty())
        pixColumn->addWidget(d::emptyText(pixBlock, QStringLiteral("Nenhuma chave PIX cadastrada."),
                                          QStringLiteral("pixEmpty")));
    // The position in the list becomes part of the card's object name, `pixEntry0`, `pixEntry1`
    // and so on. It is renumbered on each rebuild, so actions go by the entry's id and not by this
    // index.
    for (int i = 0; i < keys.size(); ++i) pixColumn->addWidget(pixCard(keys[i], i, pixBlock));
    m_pixSlot->addWidget(pixBlock);

    d::clearSlot(m_contasSlot);
    auto* contasBlock = new QWidget;
    auto* contasColumn = new QVBoxLayout(contasBlock);
    contasColumn->setContentsMargins(0, 0, 0, 0);
    contasColumn->setSpacing(6);
    QPushButton* addConta =
        d::addButton(contasBlock, QStringLiteral("Adicionar conta"), QStringLiteral("detailAddConta"));
    connect(addConta, &QPushButton::clicked, this, [this] { spawn(m_controller, m_controller->addConta()); });
    contasColumn->addWidget(d::paymentHeader(contasBlock, QStringLiteral("Contas Bancárias"),
                                             QStringLiteral("account_balance"), addConta));
    const QList<JsonObject> contas = m_controller->contaEntries();
    if (contas.isEmpty())
        contasColumn->addWidget(d::emptyText(contasBlock,
                                             QStringLiteral("Nenhuma conta bancária cadastrada."),
                                             QStringLiteral("contasEmpty")));
    for (int i = 0; i < contas.size(); ++i) contasColumn->addWidget(contaCard(contas[i], i, contasBlock));
    m_contasSlot->addWidget(contasBlock);
}

// Builds one key's card: icon, key with its type below, and a menu holding all its actions.
// `entry` refers to an element of the caller's local list, which is gone by the time a menu item
// is picked, so the handlers capture by value.
QWidget* UserDetailSheet::pixCard(const JsonObject& entry, int index, QWidget* parent) {
    namespace d = user_detail_payment_sections_detail;
    const bool principal = UserDetailSheetController::isPrincipal(entry);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("pixEntry%1").arg(index));
    card->setProperty("vkRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto* glyph = new QLabel(card);
    glyph->setObjectName(principal ? QStringLiteral("pixPrincipalStar") : QString());
    glyph->setPixmap(entryIcon(QStringLiteral("payments"), principal));
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(entry.text("chave_pix"), card);
    title->setObjectName(QStringLiteral("pixKey"));
    // QLabel guesses the format by default and would render a stored value that looks like markup;
    // plain text shows it exactly as recorded.
    title->setTextFormat(Qt::PlainText);
    title->setProperty("vkText", QStringLiteral("bodyLarge"));
    texts->addWidget(title);
    auto* subtitleRow = new QHBoxLayout;
    subtitleRow->setSpacing(8);
    auto* subtitle = new QLabel(entry.text("tipo_chave_pix"), card);
    subtitle->setObjectName(QStringLiteral("pixType"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setProperty("vkText", QStringLiteral("bodySmall"));
    subtitleRow->addWidget(subtitle);
    if (principal)
        subtitleRow->addWidget(d::principalBadge(card, QStringLiteral("pixBadge"), QColor(0xC8, 0xE6, 0xC9),
                                                 QColor(0x1B, 0x5E, 0x20)));
    subtitleRow->addStretch(1);
    texts->addLayout(subtitleRow);
    row->addLayout(texts, 1);

    auto* options = new QToolButton(card);
    options->setObjectName(QStringLiteral("pixMenu"));
    setButtonAppIcon(options, AppIcon::moreVert, QStringLiteral("Opções da chave PIX"));
    options->setAutoRaise(true);
    options->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(options);
    menu->setObjectName(QStringLiteral("pixMenuList"));
    const qint64 id = entry.integer("id");
    // The controller decides which actions this entry gets and in what order; the loop only turns
    // names into menu items. The last branch takes every name not matched before it, so a new
    // action needs its own branch above the removal.
    for (const QString& action : UserDetailSheetController::pixMenuActions(entry)) {
        if (action == QLatin1String("principal")) {
            QAction* a = menu->addAction(QStringLiteral("Definir como chave principal"));
            connect(a, &QAction::triggered, this,
                    [this, id] { spawn(m_controller, m_controller->setPixPrincipal(id)); });
        } else if (action == QLatin1String("editar")) {
            QAction* a = menu->addAction(appIcon(AppIcon::edit, palette().color(QPalette::Text), 18),
                                         QStringLiteral("Editar chave PIX"));
            // Editing needs the full entry, so a copy is captured; the other two actions get by
            // with the id.
            connect(a, &QAction::triggered, this,
                    [this, entry] { spawn(m_controller, m_controller->editPix(entry)); });
        } else {
            // The menu cannot colour one entry's text; its icon carries the error colour.
            QAction* a = menu->addAction(appIcon(AppIcon::deleteOutline, themeOf(this).colors.error, 18),
                                         QStringLiteral("Remover chave PIX"));
            connect(a, &QAction::triggered, this,
                    [this, id] { spawn(m_controller, m_controller->deletePix(id)); });
        }
    }
    // `setMenu` does not take ownership; the menu is deleted with the button because the button
    // was passed as its parent.
    options->setMenu(menu);
    row->addWidget(options);
    return card;
}

// Builds one account's card. Unlike the key's card it has no menu: a star button marks the account
// as principal and a second button removes it. Both texts come ready-made from the controller's
// static helpers.
QWidget* UserDetailSheet::contaCard(const JsonObject& entry, int index, QWidget* parent) {
    namespace d = user_detail_payment_sections_detail;
    const bool principal = UserDetailSheetController::isPrincipal(entry);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("contaEntry%1").arg(index));
    card->setProperty("vkRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto* glyph = new QLabel(card);
    glyph->setPixmap(entryIcon(QStringLiteral("account_balance"), principal));
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(UserDetailSheetController::contaTitle(entry), card);
    title->setObjectName(QStringLiteral("contaTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setProperty("vkText", QStringLiteral("bodyLarge"));
    texts->addWidget(title);
    auto* subtitle = new QLabel(UserDetailSheetController::contaSubtitle(entry), card);
    subtitle->setObjectName(QStringLiteral("contaSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setProperty("vkText", QStringLiteral("bodySmall"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // Left alignment keeps the badge at its own width; without it the column would stretch the
    // coloured background across the card.
    if (principal)
        texts->addWidget(d::principalBadge(card, QStringLiteral("contaBadge"), QColor(0xBB, 0xDE, 0xFB),
                                           QColor(0x0D, 0x47, 0xA1)),
                         0, Qt::AlignLeft);
    row->addLayout(texts, 1);

    const qint64 id = entry.integer("id");
    auto* star = new QToolButton(card);
    star->setObjectName(QStringLiteral("contaStar"));
    star->setAutoRaise(true);
    star->setText(principal ? QStringLiteral("★") : QStringLiteral("☆"));
    const QString tip =
        principal ? QStringLiteral("Conta principal") : QStringLiteral("Marcar como principal");
    star->setToolTip(tip);
    // The button's text is just a star glyph, so the tooltip's wording is also given to screen
    // readers.
    star->setAccessibleName(tip);
    QFont starFont = star->font();
    starFont.setPixelSize(20);
    star->setFont(starFont);
    // The rule names no state, so the star stays amber when the button is disabled, as it is on
    // the principal account.
    star->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(d::kAmber.name()));
    // The principal account's star is only an indicator: disabled and not connected. The card
    // offers no way to clear the mark, only to set it on another account.
    star->setEnabled(!principal);
    if (!principal)
        connect(star, &QToolButton::clicked, this,
                [this, id] { spawn(m_controller, m_controller->setContaPrincipal(id)); });
    row->addWidget(star);
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("contaRemove"));
    remove->setAutoRaise(true);
    remove->setIcon(appIcon(AppIcon::deleteOutline, themeOf(this).colors.error, 20));
    remove->setToolTip(QStringLiteral("Remover conta"));
    remove->setAccessibleName(QStringLiteral("Remover conta"));
    // The click goes straight to the controller with the id; this card asks nothing first and does
    // not remove itself. It disappears when a changed record leads to a rebuild.
    connect(remove, &QToolButton::clicked, this,
            [this, id] { spawn(m_controller, m_controller->deleteConta(id)); });
    row->addWidget(remove);
    return card;
}

}  // namespace vk
