/*
 * Decides whether a payment map carries diverging prices and shows two notices about a payment.
 * Fields are read leniently from a QVariantMap under several spellings, and a missing or null one
 * counts as empty text, false or zero, so a sparse map still gives a complete dialog. Each dialog
 * function first settles its names and texts, then builds the details widget, and finally awaits
 * showVarkenDialog. The confirmer's name has to be resolved before the beneficiary's, which is
 * checked against it.
 */
#include "presentation/features/caixa/widgets/caixa_payment_notices.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"

#include <QFrame>
#include <QLabel>
#include <QMetaType>
#include <QVBoxLayout>

namespace vk {

namespace caixa_payment_notices_detail {

const QColor kPaidGreen(0x2E, 0x7D, 0x32);

// Counts a real boolean and nothing else: the text "true" or the number 1 reads as false here,
// where a bare toBool would accept both.
bool isTrue(const QVariant& value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Missing and null values give an empty string, as does text made of blanks, so callers need a
// single isEmpty test. A number is converted, so 57 reads as "57".
QString trimmedText(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull()) return {};
    return value.toString().trimmed();
}

// The first of the keys whose trimmed text is neither empty nor "null".
QString firstNamed(const QVariantMap& map, std::initializer_list<const char*> keys) {
    // The order of the keys is their precedence. A value such as " NULL " is passed over like an
    // empty one, and the search goes on with the next key.
    for (const char* key : keys) {
        const QString text = trimmedText(map, key);
        if (!text.isEmpty() && text.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) return text;
    }
    return {};
}

// The first key that is present and not null wins, even if its value is 0. With precoVigente null
// and preco_vigente 12.5 the answer is 12.5; with no usable key it is 0.
double priceOf(const QVariantMap& item, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = item.value(QString::fromLatin1(key));
        if (value.isValid() && !value.isNull()) return caixa_receipt::numberOf(value);
    }
    return 0.0;
}

// Gives no items when "items" is absent or is not a QVariantList. Entries that are not maps are
// skipped, so positions in the result need not match those in the payment.
QList<QVariantMap> itemMaps(const QVariantMap& payment) {
    QList<QVariantMap> out;
    const QVariant items = payment.value(QStringLiteral("items"));
    if (items.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& entry : items.toList())
        if (entry.typeId() == QMetaType::QVariantMap) out.append(entry.toMap());
    return out;
}

// Either spelling is enough, so a false under one does not cancel a true under the other.
bool itemDiverges(const QVariantMap& item) {
    return isTrue(item.value(QStringLiteral("precoDiverge"))) ||
           isTrue(item.value(QStringLiteral("preco_diverge")));
}

// "number" goes before "orderNumber"; 57 gives "Pedido 57". Without either the chip text is empty
// rather than a bare "Pedido".
QString orderChip(const QVariantMap& map) {
    QString number = trimmedText(map, "number");
    if (number.isEmpty()) number = trimmedText(map, "orderNumber");
    return number.isEmpty() ? QString() : QStringLiteral("Pedido ") + number;
}

// The label starts without a parent and gets one when the caller's widget takes it into a layout.
// An empty style leaves the inherited look alone.
QLabel* label(const QString& text, const QString& objectName, const QString& style) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QLabel* centredSmall(const QString& text, const QString& objectName) {
    QLabel* l = label(text, objectName, QStringLiteral("font-size: 12px;"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget* card(const QColor& accent, QWidget* child) {
    return new VarkenDialogDetailCard(accent, child);
}

// Returns a widget without a parent, meant for the dialog's details. Each card sets the price in
// force against the one in the order.
QWidget* divergenceDetails(const QList<QVariantMap>& diverging) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QColor red = VarkenDialog::errorColor();
    // The order's own flag can be true while no item is flagged. There is then nothing to list,
    // and a hint points to the materials instead.
    if (diverging.isEmpty()) {
        column->addWidget(
            card(red, centredSmall(QStringLiteral("Abra Ver materiais para conferir os preços."),
                                   QStringLiteral("divergenceHint"))));
        return box;
    }
    // With 11 diverging items, 8 cards are built and the closing line counts the other 3. The cast
    // gives both arguments of std::min the same type.
    const int shown = std::min<int>(static_cast<int>(diverging.size()), caixa_notices::kMaxDivergenceCards);
    for (int i = 0; i < shown; ++i) {
        const QVariantMap& item = diverging.at(i);
        QString material = trimmedText(item, "material");
        if (material.isEmpty()) material = QStringLiteral("Item");
        auto* inner = new QWidget;
        auto* lines = new QVBoxLayout(inner);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(
            label(material, QStringLiteral("divergenceMaterial"), QStringLiteral("font-weight: 800;")));
        // The names for the price in force are tried before those for the table price, which serve
        // as a fallback.
        lines->addWidget(label(
            QStringLiteral("Vigente: ") +
                fmt::money(priceOf(item, {"precoVigente", "preco_vigente", "precoTabela", "preco_tabela"})),
            QStringLiteral("divergenceVigente"), QString()));
        lines->addWidget(
            label(QStringLiteral("No pedido: ") +
                      fmt::money(priceOf(item, {"precoInserido", "preco_inserido", "unitPrice"})),
                  QStringLiteral("divergenceNoPedido"),
                  QStringLiteral("font-weight: 700; color: %1;").arg(red.name())));
        auto* frame = card(red, inner);
        frame->setObjectName(QStringLiteral("divergenceCard"));
        column->addWidget(frame);
    }
    // Strictly greater, so exactly 8 items fill the cards and no line about "0 item(ns)" follows.
    if (diverging.size() > caixa_notices::kMaxDivergenceCards)
        column->addWidget(
            centredSmall(QStringLiteral("… e mais ") +
                             QString::number(diverging.size() - caixa_notices::kMaxDivergenceCards) +
                             QStringLiteral(" item(ns)"),
                         QStringLiteral("divergenceMore")));
    return box;
}

// An unknown confirmer still gets a line, in the placeholder colour, so the card is not left with
// a caption alone. An empty beneficiary drops the divider, the caption and the name together.
QWidget* alreadyPaidDetails(const QString& confirmer, const QString& beneficiary) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = centredSmall(QStringLiteral("Finalizado por"), QStringLiteral("paidByCaption"));
    column->addWidget(caption);
    QLabel* who = confirmer.isEmpty()
                      ? label(QStringLiteral("Usuário não identificado"), QStringLiteral("paidByName"),
                              QStringLiteral("color: palette(placeholder-text);"))
                      : label(confirmer, QStringLiteral("paidByName"),
                              QStringLiteral("font-weight: 800; font-size: 15px;"));
    who->setAlignment(Qt::AlignCenter);
    column->addWidget(who);
    if (!beneficiary.isEmpty()) {
        auto* divider = new QFrame;
        divider->setFixedHeight(1);
        // A copy, since kPaidGreen is constant. The colour must be written as HexArgb below: the
        // default name() leaves the alpha out and the line would come out solid.
        QColor faint = kPaidGreen;
        faint.setAlphaF(0.3f);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(faint.name(QColor::HexArgb)));
        column->addWidget(divider);
        column->addWidget(centredSmall(QStringLiteral("Beneficiário"), QStringLiteral("beneficiaryCaption")));
        QLabel* name = label(beneficiary, QStringLiteral("beneficiaryName"),
                             QStringLiteral("font-weight: 800; font-size: 15px;"));
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
    }
    auto* frame = card(kPaidGreen, inner);
    frame->setObjectName(QStringLiteral("alreadyPaidCard"));
    return frame;
}

}  // namespace caixa_payment_notices_detail

bool caixaPaymentHasPriceDivergence(const QVariantMap& payment) {
    using namespace caixa_payment_notices_detail;
    if (isTrue(payment.value(QStringLiteral("precosDivergemTabela"))) ||
        isTrue(payment.value(QStringLiteral("precos_divergem_tabela"))))
        return true;
    // Reached when the order's flag is not true. A false or missing flag there does not overrule a
    // flagged item.
    for (const QVariantMap& item : itemMaps(payment))
        if (itemDiverges(item)) return true;
    return false;
}

// The payment is taken by value because this is a coroutine: its frame keeps the copy while the
// dialog is open, when a reference to the caller's map might no longer hold. The price table's
// name falls back from one spelling to the other and then to "Padrão".
OwnedTask<void> showCaixaPriceDivergenceDialog(QWidget* context, QVariantMap payment) {
    using namespace caixa_payment_notices_detail;
    QString table = trimmedText(payment, "tabelaPrecosNome");
    if (table.isEmpty()) table = trimmedText(payment, "tabela_precos_nome");
    if (table.isEmpty()) table = QStringLiteral("Padrão");
    // Holds copies of the flagged items, as the list made by itemMaps ends with the loop. It may
    // stay empty, a case divergenceDetails covers.
    QList<QVariantMap> diverging;
    for (const QVariantMap& item : itemMaps(payment))
        if (itemDiverges(item)) diverging.append(item);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = QStringLiteral("Preços divergem do vigente");
    options.contextChip = orderChip(payment);
    options.message = QStringLiteral("Há materiais com preço diferente do vigente da tabela \"") + table +
                      QStringLiteral(
                          "\". O pagamento usa o valor do pedido (fotografia). Confira em Ver materiais "
                          "antes de pagar.");
    options.details = divergenceDetails(diverging);
    options.detailsMaxHeight = 280;
    options.actions = {VarkenDialogAction{QStringLiteral("Entendi"), QVariant(), true, false}};
    const std::optional<bool> dismissible;
    // Suspends until the dialog's task is done. The options are moved in and must not be used
    // afterwards.
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, dismissible);
}

// As in the divergence notice, the arguments are held by value across the wait. The message is a
// fallback for an unnamed confirmer.
OwnedTask<void> showCaixaAlreadyPaidDialog(QWidget* context, std::optional<QString> message,
                                           QVariantMap info) {
    using namespace caixa_payment_notices_detail;
    const QString confirmer = caixa_notices::resolveConfirmedByName(info).trimmed();
    const QString beneficiary = caixa_notices::resolveBeneficiaryName(info, confirmer);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Pagamento já realizado");
    options.contextChip = orderChip(info);
    // With a confirmer known, the details card tells who finished the payment and the caller's
    // message is left out. Otherwise the message is shown, and a missing or blank one gives way to
    // the standard sentence.
    if (confirmer.isEmpty()) {
        const QString text = message.value_or(QString()).trimmed();
        options.message = text.isEmpty() ? QStringLiteral("Esta operação já foi processada.") : text;
    }
    options.details = alreadyPaidDetails(confirmer, beneficiary);
    options.actions = {VarkenDialogAction{QStringLiteral("Entendi"), QVariant(), true, false}};
    const std::optional<bool> dismissible;
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::normal, dismissible);
}

namespace caixa_notices {

QString resolveConfirmedByName(const QVariantMap& info) {
    using namespace caixa_payment_notices_detail;
    const QString both = trimmedText(info, "confirmedByFirstName") + QLatin1Char(' ') +
                         trimmedText(info, "confirmedByLastName");
    // Trimming the joined text covers a missing half: "Ana" without a last name stays "Ana", and
    // two missing names leave a single blank that becomes empty, so the search goes on.
    const QString joined = both.trimmed();
    if (!joined.isEmpty()) return joined;
    const QString confirmedBy = trimmedText(info, "confirmedBy");
    if (!confirmedBy.isEmpty()) return confirmedBy;
    // Last resort, in order of preference; the answer is empty if none of these keys holds a name.
    return firstNamed(info, {"confirmedByName", "paidBy", "paidByName", "usuario_pagamento",
                             "usuarioPagamento", "usuario"});
}

QString resolveBeneficiaryName(const QVariantMap& info, const QString& confirmer) {
    using namespace caixa_payment_notices_detail;
    // These keys name the beneficiary outright, so the result is not compared with the confirmer
    // and may be the same person.
    const QString named = firstNamed(
        info, {"beneficiario", "nomeBeneficiario", "nome_pix", "nomePix", "paymentBeneficiaryName"});
    if (!named.isEmpty()) return named;
    const QString name = firstNamed(info, {"name"});
    // The plain "name" key is weaker evidence. "ANA SILVA" with the confirmer "Ana Silva" gives an
    // empty result, because the comparison ignores case, and the dialog then shows no beneficiary.
    if (name.isEmpty() || name.compare(confirmer.trimmed(), Qt::CaseInsensitive) == 0) return {};
    return name;
}

}  // namespace caixa_notices

}  // namespace vk
