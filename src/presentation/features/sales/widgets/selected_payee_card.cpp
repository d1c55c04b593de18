/*
 * Shows the chosen payee as a blue (bank account) or green (PIX) card and runs the dialogs that
 * swap its key or account, add a key or show its QR code. The constructor picks the card's parts
 * from the payee; clicks then either call a hook directly or spawn one of the card's coroutines.
 * Those wait on the controller or a dialog, check stillShown(), and hand a new payee out through
 * the setPayee hook. The form for a new key is a separate widget: it saves through the controller
 * and closes its dialog, and addKey() then reads what was saved.
 */
#include "presentation/features/sales/widgets/selected_payee_card.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/pix_info_dialogs.h"
#include "utils/user_facing_error.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace vk {

namespace selected_payee_card_detail {

// The scale multiplies the label's default size, so the text follows the application's font: 10pt
// at 0.95 becomes 9.5pt.
QLabel* whiteLabel(const QString& text, QWidget* parent, qreal scale = 1.0, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    return l;
}

// Hands the row's layout back through `row`, when one is given, so that the caller can append
// tools after the text; the label's stretch keeps them at the right edge. The label's object name
// is what detailTexts() searches for.
QWidget* buildDetail(const QString& text, QWidget* parent, QLayout** row) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("payeeDetail"));
    line->setStyleSheet(
        QStringLiteral("QFrame#payeeDetail{background:rgba(255,255,255,0.14);border-radius:6px;}"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* label = whiteLabel(text, line, 0.95);
    label->setObjectName(QStringLiteral("payeeDetailText"));
    layout->addWidget(label, 1);
    if (row) *row = layout;
    return line;
}

// The lighter end of the card's gradient: a ring that reads on it reads on the whole card.
QColor cardSurround(bool bank) {
    return bank ? QColor(0x15, 0x65, 0xC0) : QColor(0x2E, 0x7D, 0x32);
}

// The last colour given to the focus rule is the button's focused fill as it looks on the card:
// white at 82 of 255, about the 0.32 of the hover and focus rule, blended over the surround.
// Change the two together. The ring's padding is one pixel less per side than the resting 6px
// 12px, which makes up for a thicker edge.
QPushButton* cardButton(const QString& text, const QString& name, bool bank, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    const QColor surround = cardSurround(bank);
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:rgba(255,255,255,0.2);color:white;border:1px solid "
                       "rgba(255,255,255,0.5);border-radius:8px;padding:6px 12px;font-weight:600;}"
                       "QPushButton:hover,QPushButton:focus{background:rgba(255,255,255,0.32);}") +
        focusRingRule(QStringLiteral("QPushButton"), surround, blendOver(QColor(255, 255, 255, 82), surround),
                      QStringLiteral("5px 11px"), 8));
    return b;
}

// The text wins over the icon: the standard icon is looked up only when the text is empty, so a
// caller with a text may pass any value for it.
QToolButton* smallTool(QStyle::StandardPixmap icon, const QString& text, const QString& name, bool bank,
                       QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    if (text.isEmpty())
        b->setIcon(QApplication::style()->standardIcon(icon));
    else
        b->setText(text);
    b->setAutoRaise(true);
    // A transparent edge the focus ring takes over, so the focus moves nothing.
    b->setStyleSheet(
        QStringLiteral("QToolButton{color:white;text-decoration:underline;border:2px solid transparent;"
                       "border-radius:4px;background:transparent;padding:2px;}") +
        focusRingRule(QStringLiteral("QToolButton"), cardSurround(bank)));
    return b;
}

// A white cross: the card's own icons are white on its gradient.
QIcon whiteCross(int size) {
    // Twice the pixels at a device ratio of 2, so the drawing below stays in logical units and the
    // cross is sharp on dense screens: size 18 gives a 36 by 36 pixmap.
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's content is undefined until it is filled, so this comes before any drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    // A quarter of the size is left free on each side: at 18 the strokes run from 4.5 to 13.5.
    const qreal m = size * 0.25;
    p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
    p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    return QIcon(pixmap);
}

// The value is what the waiting code gets back from the dialog, so each caller picks a kind it can
// test: a bool, a word or a row's index.
VarkenDialogAction action(const QString& label, const QVariant& value, bool primary = false) {
    VarkenDialogAction a;
    a.label = label;
    a.value = value;
    a.primary = primary;
    return a;
}

}  // namespace selected_payee_card_detail

// Which buttons and tools exist is settled here from the payee given, so a different payee needs a
// card built anew.
SelectedPayeeCard::SelectedPayeeCard(PurchasePaymentContext context, PixInfo payee, bool restricted,
                                     double total, SelectedPayeeCardHooks hooks, MoneyFormat money,
                                     QWidget* parent)
    : QFrame(parent),
      m_context(std::move(context)),
      m_payee(std::move(payee)),
      m_restricted(restricted),
      m_total(total),
      m_hooks(std::move(hooks)),
      m_money(std::move(money)) {
    namespace d = selected_payee_card_detail;
    // Read from m_payee: the `payee` parameter has already been moved from. The same goes for the
    // other moved arguments.
    const bool bank = isBankAccountPixType(m_payee.type);
    setObjectName(QStringLiteral("selectedPayeeCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The first stop of each gradient is the colour cardSurround() returns for that kind. Keep
    // them equal, or the focus rings are worked out against a background the card does not have.
    setStyleSheet(
        bank ? QStringLiteral("QFrame#selectedPayeeCard{border-radius:14px;background:qlineargradient("
                              "x1:0,y1:0,x2:1,y2:1,stop:0 #1565C0,stop:1 #0D47A1);}")
             : QStringLiteral("QFrame#selectedPayeeCard{border-radius:14px;background:qlineargradient("
                              "x1:0,y1:0,x2:1,y2:1,stop:0 #2E7D32,stop:1 #1B5E20);}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    auto* avatar = new PayeeInitialAvatar(m_payee.name, 22, this);
    // Only a payee with a photo reports hovering. Entering sends the payee to the preview hook and
    // leaving sends nullopt, which tells the hook that the pointer is gone.
    if (pixInfoTemFoto(m_payee))
        avatar->onHover = [this](bool inside) {
            if (m_hooks.hoverPreview)
                m_hooks.hoverPreview(inside ? std::optional<PixInfo>(m_payee) : std::nullopt);
        };
    header->addWidget(avatar);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(d::whiteLabel(QStringLiteral("Dados selecionados"), this, 1.1, true));
    titles->addWidget(d::whiteLabel(QStringLiteral("Pronto para confirmar a compra"), this, 0.9));
    header->addLayout(titles, 1);
    auto* kindIcon = new QLabel(this);
    kindIcon->setPixmap(
        payeeInstrumentIcon(bank ? PayeeInstrumentGlyph::bank : PayeeInstrumentGlyph::wallet, Qt::white, 24)
            .pixmap(24, 24));
    header->addWidget(kindIcon);
    column->addLayout(header);

    const QStringList lines = selectedPayeeDetailLines(m_payee);
    for (const QString& text : lines) {
        QLayout* row = nullptr;
        column->addWidget(d::buildDetail(text, this, &row));
        // The key tools hang on the wording of the detail line: the prefix must match what
        // selectedPayeeDetailLines() writes, down to the space, or they are not added. They also
        // need a positive id, because both the key lookup and the saving of a new key go by it.
        if (!bank && text.startsWith(QStringLiteral("Chave PIX: ")) && m_payee.id && *m_payee.id > 0) {
            // With a text given, the icon argument is not used.
            auto* link = d::smallTool(QStyle::SP_CustomBase, QStringLiteral("Trocar"),
                                      QStringLiteral("switchKey"), bank, this);
            link->setAccessibleName(QStringLiteral("Trocar chave PIX"));
            connect(link, &QToolButton::clicked, this, [this] { spawn(this, switchKey()); });
            row->addWidget(link);
            auto* add =
                d::smallTool(QStyle::SP_FileDialogNewFolder, QString(), QStringLiteral("addKey"), bank, this);
            add->setToolTip(QStringLiteral("Adicionar nova chave PIX"));
            add->setAccessibleName(QStringLiteral("Adicionar nova chave PIX"));
            connect(add, &QToolButton::clicked, this, [this] { spawn(this, addKey()); });
            row->addWidget(add);
        }
    }

    auto* buttons = new QHBoxLayout;
    auto* trocar = d::cardButton(QStringLiteral("Trocar"), QStringLiteral("trocar"), bank, this);
    // The new search starts in the kind the card already shows: "banco" from a bank card, "pix"
    // otherwise.
    connect(trocar, &QPushButton::clicked, this, [this, bank] {
        if (m_hooks.restartSearch)
            m_hooks.restartSearch(bank ? QStringLiteral("banco") : QStringLiteral("pix"));
    });
    buttons->addWidget(trocar);
    if (bank) {
        auto* conta =
            d::cardButton(QStringLiteral("Trocar conta"), QStringLiteral("trocarConta"), bank, this);
        connect(conta, &QPushButton::clicked, this, [this] { spawn(this, switchAccount()); });
        buttons->addWidget(conta);
    }
    // The same test showPixQrDialog() makes at its start, so the button is offered only when the
    // dialog has something to draw.
    if (canRenderPixQr(m_payee)) {
        auto* qr = d::cardButton(QStringLiteral("Exibir QR Code"), QStringLiteral("exibirQr"), bank, this);
        connect(qr, &QPushButton::clicked, this, [this] { spawn(this, showQr()); });
        buttons->addWidget(qr);
    }
    // Takes up the free width, which pushes the remove button to the right edge.
    buttons->addStretch();
    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("remover"));
    remove->setToolTip(QStringLiteral("Remover"));
    remove->setAccessibleName(QStringLiteral("Remover recebedor"));
    remove->setIcon(d::whiteCross(18));
    remove->setAutoRaise(true);
    remove->setStyleSheet(QStringLiteral("QToolButton{border:2px solid transparent;padding:2px;}") +
                          focusRingRule(QStringLiteral("QToolButton"), d::cardSurround(bank)));
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_hooks.clearPayee) m_hooks.clearPayee();
    });
    buttons->addWidget(remove);
    column->addLayout(buttons);
}

// The search is recursive, as it must be: the labels sit inside the detail rows and are not direct
// children of the card.
QStringList SelectedPayeeCard::detailTexts() const {
    QStringList texts;
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("payeeDetailText"))) texts << l->text();
    return texts;
}

// Null when the payee's card has no such button, as with "trocarConta" on a PIX card. "switchKey",
// "addKey" and "remover" are tool buttons and are found through toolButton().
QPushButton* SelectedPayeeCard::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QToolButton* SelectedPayeeCard::toolButton(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

// Reads the payee's registered keys and lets the user pick one. No usable key changes nothing, a
// single one is taken without asking, and several open a dialog. A failed read shows its error and
// leaves the payee as it was.
OwnedTask<void> SelectedPayeeCard::switchKey() {
    if (!m_context.controller || !m_payee.id) co_return;
    // Copied before the wait, so the request does not depend on the card's own field.
    const qint64 id = *m_payee.id;
    const ReadResult<std::optional<JsonObject>> read = co_await m_context.controller->getUsuarioPagamento(id);
    if (!stillShown()) co_return;
    if (!read) {
        // The payee's keys are unknown: the key in use stays, and is said.
        SnackBar::show(this, read.error(), 4000);
        co_return;
    }
    const std::optional<JsonObject>& usuario = read.value();
    if (!usuario) co_return;
    QList<PixInfo> options;
    // Entries that give no PixInfo are left out, so the row numbers below count `options` and not
    // the list that was read. With three entries and the second unusable, row 1 is the third
    // entry.
    for (const JsonObject& entry : usuario->list("pix"))
        if (std::optional<PixInfo> info = pixInfoFromUsuarioPrincipalPix(*usuario, entry))
            options.append(*info);
    if (options.isEmpty()) co_return;
    if (options.size() == 1) {
        if (m_hooks.setPayee) m_hooks.setPayee(options.front());
        co_return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    // Declared ahead of the rows because the dialog is made after them, taking their list as its
    // details. The click handlers hold it by reference so that they see the dialog assigned later;
    // a copy taken here would stay null.
    QPointer<VarkenDialog> dialogRef;
    for (int i = 0; i < options.size(); ++i) {
        const PixInfo& option = options[i];
        // A key without text is titled by its type, so that its row is not blank.
        QPushButton* row = makePayeeRowButton(
            payeeInstrumentIcon(PayeeInstrumentGlyph::wallet, palette().color(QPalette::WindowText)),
            option.key.isEmpty() ? option.type : option.key, option.type, list);
        // The row's index travels as the value of an unlabelled action and comes back through
        // chosenValue().
        connect(row, &QPushButton::clicked, row, [&dialogRef, i] {
            if (dialogRef) dialogRef->closeWith(selected_payee_card_detail::action(QString(), i));
        });
        rows->addWidget(row);
    }
    VarkenDialogOptions opts;
    opts.type = VarkenDialogType::payment;
    opts.title = QStringLiteral("Selecionar chave PIX");
    opts.details = list;
    auto* dialog = new VarkenDialog(std::move(opts), this);
    dialogRef = dialog;
    dialog->setObjectName(QStringLiteral("selectPixKeyDialog"));
    dialog->open();
    // The dialog is a child of the card and can be destroyed with it during the wait, so it is
    // reached only through this pointer afterwards.
    QPointer<VarkenDialog> guard = dialog;
    const bool finished = co_await awaitDialogFinished(dialog);
    QVariant chosen;
    if (finished && guard) chosen = guard->chosenValue();
    if (guard) guard->deleteLater();
    // Validity has to be tested before the conversion: toInt() turns an invalid value into 0, so
    // closing the dialog without a choice would pick the first key.
    if (!chosen.isValid() || chosen.isNull() || !stillShown()) co_return;
    const int index = chosen.toInt();
    if (index >= 0 && index < options.size() && m_hooks.setPayee) m_hooks.setPayee(options[index]);
}

// Works in two steps: a warning that the key must belong to the same name, then the form. The
// payee changes only if the form reports a saved key.
OwnedTask<void> SelectedPayeeCard::addKey() {
    VarkenDialogOptions warn;
    warn.type = VarkenDialogType::warning;
    warn.title = QStringLiteral("Adicionar nova chave PIX");
    warn.message = QStringLiteral(
                       "Atenção: ao adicionar uma nova chave PIX, confirme com o cliente/fornecedor se a "
                       "chave pertence a \"") +
                   m_payee.name +
                   QStringLiteral(
                       "\".\n\nCaso não seja o mesmo nome, use o botão \"Buscar\" para encontrar o "
                       "cadastro correto.");
    warn.actions = {selected_payee_card_detail::action(QStringLiteral("Cancelar"), false),
                    selected_payee_card_detail::action(QStringLiteral("Continuar"), true, true)};
    QWidget* self = this;
    const QVariant go = co_await showVarkenDialog(self, std::move(warn));
    // A dialog left without an answer gives a value that converts to false, the same as
    // "Cancelar".
    if (!go.toBool() || !stillShown()) co_return;

    auto* content = new NewPixKeyDialogContent(m_context, m_payee);
    VarkenDialogOptions opts;
    opts.type = VarkenDialogType::payment;
    opts.title = QStringLiteral("Nova chave PIX");
    opts.details = content;
    opts.actions = {
        selected_payee_card_detail::action(QStringLiteral("Cancelar"), QStringLiteral("cancelar")),
        selected_payee_card_detail::action(QStringLiteral("Salvar"), QStringLiteral("salvar"), true)};
    auto* dialog = new VarkenDialog(std::move(opts), this);
    dialog->setObjectName(QStringLiteral("newPixKeyDialog"));
    // The dialog takes the content as its details, so the content exists first and learns of its
    // dialog here. This must come before the user can save, since save() closes that dialog on
    // success.
    content->attach(dialog);
    QPointer<NewPixKeyDialogContent> contentRef = content;
    // "Salvar" does not close the dialog: it starts save(), which closes it only on success, so a
    // refused key leaves the form open with its message. Other actions close it at once.
    dialog->setActionHandler([dialog, contentRef](const VarkenDialogAction& a) {
        if (a.value.toString() == QLatin1String("salvar")) {
            if (contentRef) spawn(contentRef.data(), contentRef->save());
            return;
        }
        dialog->closeWith(a);
    });
    dialog->open();
    QPointer<VarkenDialog> guard = dialog;
    (void)co_await awaitDialogFinished(dialog);
    std::optional<std::pair<QString, QString>> saved;
    // Taken before the dialog is released, because the result lives in the content shown inside
    // it. After a cancel it is empty and the payee stays.
    if (contentRef) saved = contentRef->saved();
    if (guard) guard->deleteLater();
    if (!saved || !stillShown()) co_return;
    // The pair holds the type first and the key second, in the order save() stores them.
    if (m_hooks.setPayee) m_hooks.setPayee(pixInfoWithNewKey(m_payee, saved->first, saved->second));
}

// Opens the compact payee dialog on a copy prepared for the switch, not on the card's own payee;
// without an answer nothing is replaced.
OwnedTask<void> SelectedPayeeCard::switchAccount() {
    const PixInfo copy = bankAccountCopyForSwitch(m_payee);
    const std::optional<PixInfo> answer = co_await showPixInfoDialogCompact(m_context, copy);
    if (answer && stillShown() && m_hooks.setPayee) m_hooks.setPayee(*answer);
}

OwnedTask<void> SelectedPayeeCard::showQr() {
    QWidget* self = this;
    co_await showPixQrDialog(self, m_restricted, m_payee, m_total, m_money);
}

// The payee and the formatter are taken by value because the coroutine can outlive the caller's
// arguments. `context` is a plain pointer, used for the message and as the dialog's parent.
OwnedTask<void> showPixQrDialog(QWidget* context, bool restricted, PixInfo pixInfo, double total,
                                MoneyFormat money) {
    // Checked here as well as on the card, for callers that come without the card's button. The
    // message needs a visible widget; otherwise the call ends silently.
    if (!canRenderPixQr(pixInfo)) {
        if (context && context->isVisible())
            SnackBar::show(context, QStringLiteral("Dados PIX sem chave/nome para gerar QR."));
        co_return;
    }
    const QString payload = pixQrPayload(pixInfo, restricted, total);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setAlignment(Qt::AlignHCenter);
    auto* image = new QLabel(body);
    image->setObjectName(QStringLiteral("pixQrImage"));
    image->setPixmap(QPixmap::fromImage(qr::renderToFit(payload, 220)));
    // The label keeps the full 220 by 220 even if the picture comes out smaller; it is then
    // centred, and the white ground fills the light margin a QR code needs on any theme.
    image->setFixedSize(220, 220);
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet(QStringLiteral("background:white;"));
    column->addWidget(image, 0, Qt::AlignHCenter);
    // A restricted view gets no value line. Otherwise the caller's formatter writes the total,
    // with fmt::money() standing in when none was given.
    if (!restricted) {
        auto* value =
            new QLabel(QStringLiteral("Valor: ") + (money ? money(total) : fmt::money(total)), body);
        value->setObjectName(QStringLiteral("pixQrValor"));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        value->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
    }
    auto* name = new QLabel(pixInfo.name, body);
    name->setObjectName(QStringLiteral("pixQrNome"));
    QFont small = name->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    name->setFont(small);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    column->addWidget(name);
    VarkenDialogOptions opts;
    opts.type = VarkenDialogType::payment;
    opts.title = QStringLiteral("QR Code PIX");
    opts.details = body;
    opts.actions = {selected_payee_card_detail::action(QStringLiteral("Fechar"), true, true)};
    (void)co_await showVarkenDialog(context, std::move(opts), VarkenDialogPriority::normal, false);
}

// --- "Nova chave PIX" --------------------------------------------------------------------

void NewPixKeyDialogContent::attach(VarkenDialog* dialog) {
    // Kept so that save() can tell whether the dialog is still open and close it.
    m_dialog = dialog;
}

// m_document is worked out from m_payee, so m_payee must stay declared before it in the class:
// members are initialised in the order of declaration, and the parameter is already moved from.
NewPixKeyDialogContent::NewPixKeyDialogContent(PurchasePaymentContext context, PixInfo payee, QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_payee(std::move(payee)),
      m_document(NewPixKeyDocument::of(m_payee.cpfCnpj)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("newPixKeyType"));
    m_type->setAccessibleName(QStringLiteral("Tipo de chave PIX"));
    // Each item shows the first text and carries the second as its data; type() returns the data,
    // so the shown wording can change without touching the rules.
    for (const auto& [text, label] : newPixKeyOfferedTypes(m_document)) m_type->addItem(text, label);
    // findData() gives -1 when the initial type is not among those offered; the first item is then
    // chosen.
    m_type->setCurrentIndex(std::max(0, m_type->findData(newPixKeyInitialType(m_document))));
    column->addWidget(m_type);
    if (!m_document.isCpf && !m_document.isCnpj) {
        auto* note =
            new QLabel(QStringLiteral("Cadastro sem CPF/CNPJ: chaves por documento indisponíveis."), this);
        note->setObjectName(QStringLiteral("newPixKeyNoDocument"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    m_keySection = new QWidget(this);
    auto* keyColumn = new QVBoxLayout(m_keySection);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    auto* keyCaption = new QLabel(QStringLiteral("Chave PIX"), m_keySection);
    keyColumn->addWidget(keyCaption);
    m_key = new QLineEdit(m_keySection);
    m_key->setObjectName(QStringLiteral("newPixKeyField"));
    keyCaption->setBuddy(m_key);
    keyColumn->addWidget(m_key);
    m_readOnlyNote = new QLabel(QStringLiteral("Preenchida do cadastro"), m_keySection);
    keyColumn->addWidget(m_readOnlyNote);
    column->addWidget(m_keySection);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("newPixKeyError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:%1;").arg(VarkenDialog::errorColor().name()));
    m_error->hide();
    column->addWidget(m_error);

    // Connected after the first choice is made, so that choice does not run it; the constructor's
    // last two lines do the same work by hand. The old error goes, since it spoke of the previous
    // type's key.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        setError(QString());
        m_key->setText(newPixKeyTextForType(m_document, type()));
        typeChanged();
    });
    // textEdited fires for the user's typing only, so the setText() below does not call this
    // handler again.
    connect(m_key, &QLineEdit::textEdited, this, [this](const QString& text) {
        const PixKeyConfig config = pixKeyConfig(type());
        if (config.formatter) {
            const QString formatted = config.formatter->formatEditUpdate(text);
            // Skipped when the formatter changes nothing, because setText() would send the cursor
            // to the end on every keystroke.
            if (formatted != text) m_key->setText(formatted);
        }
        setError(QString());
    });
    m_key->setText(newPixKeyTextForType(m_document, type()));
    typeChanged();
}

QString NewPixKeyDialogContent::type() const {
    return m_type->currentData().toString();
}

// Brings the key section in line with the chosen type. It does not touch the key's text, which the
// callers set beforehand.
void NewPixKeyDialogContent::typeChanged() {
    const QString t = type();
    m_keySection->setVisible(!isPixKeyTypeWithoutQr(t));
    // CPF and CNPJ keys are the payee's own document, filled in from the record, so the field is
    // locked and the note says why.
    const bool fromDocument = t == pix_labels::cpf || t == pix_labels::cnpj;
    m_key->setReadOnly(fromDocument);
    m_readOnlyNote->setVisible(fromDocument);
    m_key->setPlaceholderText(pixKeyConfig(t).hint);
}

// An empty text hides the label, so it takes no room in the form; this is how callers clear an
// error.
void NewPixKeyDialogContent::setError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Validates the key, sends it to the payee's record and, on success, stores the result and closes
// the dialog. A press while a request is still out returns at once, so one key is not sent twice.
OwnedTask<void> NewPixKeyDialogContent::save() {
    if (m_saving || !m_context.controller || !m_payee.id) co_return;
    const QString t = type();
    const QString text = m_key->text().trimmed();
    if (const std::optional<QString> message = validateNewPixKey(m_document, t, text)) {
        setError(*message);
        co_return;
    }
    // What is sent may differ from what the field shows; this same value, not the field's text,
    // goes into m_saved and so onto the card.
    const QString key = newPixKeyValueToSave(t, text);
    const QString apiType = mapShellPixKeyTypeToApi(t);
    const qint64 id = *m_payee.id;
    m_saving = true;
    std::optional<JsonObject> answer;
    QString failure;
    try {
        answer = co_await m_context.controller->addPixToUsuario(key, apiType, id);
    } catch (...) {
        // The failure is only noted here, so that m_saving is cleared on both paths before
        // anything is shown; left set, it would block the next try.
        failure = userFacingError(std::current_exception());
    }
    m_saving = false;
    if (!failure.isEmpty()) {
        setError(failure);
        co_return;
    }
    // Without an answer, or with the dialog already closed, nothing is stored and addKey() finds
    // no saved key.
    if (!answer || !m_dialog || !m_dialog->isVisible()) co_return;
    // Stored before done(): closing the dialog ends the wait in addKey(), which then reads this
    // pair.
    m_saved = std::make_pair(t, key);
    m_dialog->done(QDialog::Accepted);
}

}  // namespace vk
