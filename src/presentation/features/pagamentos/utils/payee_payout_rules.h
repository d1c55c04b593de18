#pragma once

// How a purchase's payee is paid: the payment options (PIX keys and bank accounts) of a payee
// record, the key type a PIX payload needs, whether an order's payout data is a bank transfer,
// and the display formatters of documents, phones, keys, branches and accounts. Shared by the
// cash desk's confirmation and the order details; each screen keeps its own texts.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vk::payee_payout {

// The first of the keys whose value, as trimmed text, is not empty; an empty text otherwise.
QString partyField(const QVariantMap& map, const QStringList& keys);
// A value as text the way the server's maps hold it (numbers without a trailing ".0").
QString valueText(const QVariant& value);
// A whole number read from a value's text; none when it is not one.
std::optional<qint64> parseInteger(const QVariant& value);

// A map gives itself, a list its elements that are maps, anything else nothing.
QList<QVariantMap> nestedMaps(const QVariant& value);

// One PIX key of a payee as an option row; none when the key is blank.
std::optional<QVariantMap> rowFromUsuarioPix(const QVariantMap& record, const QVariantMap& entry);
// One bank account of a payee as an option row; none when branch, account and bank name are
// all blank.
std::optional<QVariantMap> rowFromUsuarioConta(const QVariantMap& record, const QVariantMap& entry);
// The PIX keys ("pix", then "pix_principal") and then the accounts ("contas", then
// "conta_principal") of a record, each at most once: keys compared trimmed and in lower case,
// accounts by branch and account.
QList<QVariantMap> collectPaymentOptions(const QVariantMap& record);

// A row whose "tipo_pagamento" is "banco" (any case).
bool isBankRow(const QVariantMap& row);
// The key types that may be edited here: e-mail, phone and random keys.
bool pixTipoEditavel(const QString& type);

// The key type a PIX payload is built with ("cpf", "cnpj", "mail", "celular", "aleatoria"),
// from the stored type, else from the shape of the key; an empty text when neither tells.
QString resolvePixKeyTypeForPayload(const QString& type, const QString& key);

// The display label of a key type ("CPF", "E-mail", "Celular", "Conta bancária"...).
QString normalizePixType(const QString& type, const QString& key);
QString formatPixKeyByType(const QString& key, const QString& type);
QString formatCpfCnpj(const QString& text);
QString formatTelefone(const QString& text);
QString formatAgencia(const QString& text);
QString formatConta(const QString& text);

// An order's payout data read with its key spellings (the cash desk's "orderPaymentInfo").
struct OrderPayoutInfo {
    QString nomePix;
    QString chavePix;
    QString tipoChavePix;
    QString tipoPagamento;
    QString bancoNome;
    QString bancoCodigo;
    QString agencia;
    QString conta;
    QString tipoConta;
    std::optional<qint64> pagamentoId;
    bool temFoto = false;
    QString fotoUrl;

    static OrderPayoutInfo fromMap(const QVariantMap& info);
    // Paid by bank transfer rather than to a PIX key.
    bool isBank() const;
    // A PIX QR can be drawn: a PIX payment with a key and a name, the key type not an account.
    bool canRenderPixQr() const;
    bool hasPixData() const { return canRenderPixQr() || !chavePix.isEmpty() || !nomePix.isEmpty(); }
};

}  // namespace vk::payee_payout
