/*
 * Turns a payee record into one payment option, asking the cashier only when there is a real
 * choice or a key that may be edited. resolvePickerRow fetches the full record and passes it to
 * pickPaymentOptionFromUsuario, which offers the options in a loop and calls abrirAddPix or
 * abrirEditPix on request. These steps share m_record: the form helpers replace it with the
 * server's answer, and the options are collected from it again afterwards. Because each choice
 * overwrites m_record, one chooser should run one choice at a time.
 */
#include "presentation/features/caixa/controller/payee_option_chooser.h"

#include "infrastructure/sales/ops/payees_ops.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <exception>

namespace vk {

using payee_payout::collectPaymentOptions;
using payee_payout::partyField;

PayeeOptionChooser::PayeeOptionChooser(SalesPayeesOps* ops, PayeeOptionPrompts& prompts, QObject* guard)
    : m_ops(ops), m_prompts(prompts), m_guard(guard) {}

QString PayeeOptionChooser::optionLabel(const QVariantMap& row) {
    if (payee_payout::isBankRow(row))
        return QStringLiteral("Conta: ") + partyField(row, {QStringLiteral("banco_nome")}) +
               QLatin1Char(' ') + partyField(row, {QStringLiteral("conta")});
    return QStringLiteral("PIX: ") + partyField(row, {QStringLiteral("chave_pix")}) + QStringLiteral(" (") +
           partyField(row, {QStringLiteral("tipo_chave_pix")}) + QLatin1Char(')');
}

// A missing or unreadable id counts as 0, which the callers treat as a payee that no key can be
// added to.
qint64 PayeeOptionChooser::payeeId() const {
    return payee_payout::parseInteger(partyField(m_record, {QStringLiteral("id")})).value_or(0);
}

// Finds the row of a key just sent, ignoring case and outer spaces, so " AbC" matches "abc". When
// no row matches, the first option stands in; none comes back only for a record without options.
std::optional<QVariantMap> PayeeOptionChooser::optionWithKey(const QString& key) const {
    const QList<QVariantMap> options = collectPaymentOptions(m_record);
    const QString wanted = key.trimmed().toLower();
    for (const QVariantMap& option : options)
        if (partyField(option, {QStringLiteral("chave_pix")}).toLower() == wanted) return option;
    if (!options.isEmpty()) return options.first();
    return std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> PayeeOptionChooser::pickPaymentOptionFromUsuario(
    QVariantMap record, QString titlePrefix) {
    // Turns null when the guard object is destroyed. It has to be tested after each wait, before
    // m_prompts or m_record is touched again. A chooser built with a null guard gives up after its
    // first question.
    QPointer<QObject> guard(m_guard);
    m_record = std::move(record);
    QList<QVariantMap> options = collectPaymentOptions(m_record);
    if (options.isEmpty()) {
        // Without an id there is no registered payee to attach a new key to, so the form isn't
        // opened.
        if (payeeId() < 1) co_return std::nullopt;
        std::optional<QVariantMap> added = co_await abrirAddPix();
        if (!guard) co_return std::nullopt;
        if (added) co_return added;
        // None from the form doesn't always mean cancelled: the form may have saved the key itself
        // and replaced m_record. Collecting again tells the two apart, as a record still without
        // options ends the choice.
        options = collectPaymentOptions(m_record);
        if (options.isEmpty()) co_return std::nullopt;
        if (options.size() == 1) co_return options.first();
    } else if (options.size() == 1) {
        const QVariantMap& only = options.first();
        // A lone bank account or a key of a fixed type is taken without a question. A lone key of
        // an editable type still goes to the dialog, since the cashier may want to change it
        // first.
        if (payee_payout::isBankRow(only) ||
            !payee_payout::pixTipoEditavel(partyField(only, {QStringLiteral("tipo_chave_pix")})))
            co_return only;
    }
    for (;;) {
        // Collected anew each round because an edit or an added key may have replaced m_record.
        // The answer's index refers to this round's list.
        options = collectPaymentOptions(m_record);
        const QString name = partyField(m_record, {QStringLiteral("nome_completo")});
        const QString title =
            QStringLiteral("%1 de %2").arg(titlePrefix, name.isEmpty() ? QStringLiteral("cadastro") : name);
        const bool canAdd = payeeId() > 0;
        const PayeeOptionAnswer answer = co_await m_prompts.askPaymentOption(title, options, canAdd);
        if (!guard) co_return std::nullopt;
        switch (answer.kind) {
            case PayeeOptionAnswer::Kind::none:
                co_return std::nullopt;
            case PayeeOptionAnswer::Kind::choose:
                // An index outside the list ends the choice with none rather than reading past its
                // end.
                if (answer.index >= 0 && answer.index < options.size()) co_return options.at(answer.index);
                co_return std::nullopt;
            case PayeeOptionAnswer::Kind::edit: {
                // This break leaves only the switch, so the dialog is asked again; the same holds
                // below for an edit or addition that gave no option. A key that was changed or
                // added ends the choice at once.
                if (answer.index < 0 || answer.index >= options.size()) break;
                const QVariantMap row = options.at(answer.index);
                std::optional<QVariantMap> edited = co_await abrirEditPix(row);
                if (!guard) co_return std::nullopt;
                if (edited) co_return edited;
                break;
            }
            case PayeeOptionAnswer::Kind::add: {
                std::optional<QVariantMap> added = co_await abrirAddPix();
                if (!guard) co_return std::nullopt;
                if (added) co_return added;
                break;
            }
        }
    }
}

QCoro::Task<std::optional<QVariantMap>> PayeeOptionChooser::resolvePickerRow(QVariantMap listRow) {
    QPointer<QObject> guard(m_guard);
    const qint64 id = payee_payout::parseInteger(listRow.value(QStringLiteral("id"))).value_or(0);
    std::optional<JsonObject> record;
    // A row without a usable id, or a chooser without the service, skips the request and goes on
    // with the list row.
    if (id >= 1 && m_ops) {
        const ReadResult<std::optional<JsonObject>> read = co_await m_ops->getUsuarioPagamentoResult(id);
        if (!guard) co_return std::nullopt;
        if (!read) {
            // The payee's accounts and keys are unknown: the list row alone would offer only
            // part of them.
            m_prompts.showSnack(read.error(), 4000);
            co_return std::nullopt;
        }
        // A read that succeeds can still hold no record; the list row is then used. Only a failed
        // read stops the choice.
        record = read.value();
    }
    if (!guard) co_return std::nullopt;
    QVariantMap source = record ? record->toVariantMap() : listRow;
    const QString prefix = defaultTitlePrefix();
    co_return co_await pickPaymentOptionFromUsuario(std::move(source), prefix);
}

// Gives the new key's option when the key is registered here. None covers a closed form, a
// failure, and a form that saved by itself, where the caller has to look at m_record again.
QCoro::Task<std::optional<QVariantMap>> PayeeOptionChooser::abrirAddPix() {
    QPointer<QObject> guard(m_guard);
    PayeeRegisterUi::PixFormRequest request;
    request.cpfCnpj = partyField(m_record, {QStringLiteral("cpf_cnpj")});
    request.phone = partyField(m_record, {QStringLiteral("telefone")});
    const qint64 id = payeeId();
    request.usuarioId = id > 0 ? id : 0;
    const std::optional<QVariantMap> form = co_await m_prompts.showPixForm(request);
    if (!guard || !form) co_return std::nullopt;
    if (form->value(QStringLiteral("saved")).toBool()) {
        const QVariant usuario = form->value(QStringLiteral("usuario"));
        // Only a map replaces the record; any other value leaves the earlier one in place.
        if (usuario.typeId() == QMetaType::QVariantMap) m_record = usuario.toMap();
        co_return std::nullopt;
    }
    if (!m_ops) co_return std::nullopt;
    const QString chave = payee_payout::valueText(form->value(QStringLiteral("chave_pix")));
    const QString tipo = payee_payout::valueText(form->value(QStringLiteral("tipo_chave_pix")));
    std::optional<UsuarioPagamentoPixResult> result;
    try {
        result = co_await m_ops->addPixToUsuario(id, chave, tipo);
    } catch (...) {
        // The error is shown only while the guard lives, as the prompts may be gone with it. The
        // exception stops here, so the caller sees none and can carry on.
        if (guard) m_prompts.showSnack(userFacingError(std::current_exception()), kSnackMs);
        co_return std::nullopt;
    }
    if (!guard || !result || !result->usuario) co_return std::nullopt;
    // Must come before the lookup, because optionWithKey searches m_record and the old record
    // doesn't hold the new key.
    m_record = result->usuario->toVariantMap();
    co_return optionWithKey(chave);
}

QCoro::Task<std::optional<QVariantMap>> PayeeOptionChooser::abrirEditPix(QVariantMap row) {
    QPointer<QObject> guard(m_guard);
    const qint64 pixId = payee_payout::parseInteger(partyField(row, {QStringLiteral("pix_id")})).value_or(0);
    const QString type = partyField(row, {QStringLiteral("tipo_chave_pix")}).toLower();
    // Only a stored key with its own positive pix_id and an editable type can be changed; a row
    // with pix_id 0 returns none before any form opens.
    if (pixId < 1 || !payee_payout::pixTipoEditavel(type)) co_return std::nullopt;
    PayeeRegisterUi::PixFormRequest request;
    request.cpfCnpj = partyField(m_record, {QStringLiteral("cpf_cnpj")});
    request.phone = partyField(m_record, {QStringLiteral("telefone")});
    const qint64 id = payeeId();
    request.usuarioId = id > 0 ? id : 0;
    request.editMode = true;
    request.currentKey = partyField(row, {QStringLiteral("chave_pix")});
    request.currentApiType = type;
    const std::optional<QVariantMap> form = co_await m_prompts.showPixForm(request);
    if (!guard || !form || !m_ops) co_return std::nullopt;
    const QString chave = payee_payout::valueText(form->value(QStringLiteral("chave_pix")));
    const QString tipo = payee_payout::valueText(form->value(QStringLiteral("tipo_chave_pix")));
    std::optional<JsonObject> updated;
    try {
        updated = co_await m_ops->updatePixOnUsuario(pixId, chave, tipo);
    } catch (...) {
        if (guard) m_prompts.showSnack(userFacingError(std::current_exception()), kSnackMs);
        co_return std::nullopt;
    }
    if (!guard || !updated) co_return std::nullopt;
    // The server's record takes over first, so the option returned carries the key as stored there
    // and not as typed.
    m_record = updated->toVariantMap();
    co_return optionWithKey(chave);
}

}  // namespace vk
