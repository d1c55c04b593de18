#pragma once

// What the card of a purchase's chosen payee shows and decides: the key and phone in display
// form, the detail lines of a key or an account, when a PIX QR can be drawn and with which
// amount, and the rules of the dialog that adds a key to the payee. Pure computation.
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

QString formatPixKeyForDisplay(const QString& key, const QString& label);
QString formatPhoneForDisplay(const std::optional<QString>& phone);
// The server key type for a label; an unknown label gives "telefone".
QString mapShellPixKeyTypeToApi(const QString& label);

// The detail lines of the card, in order, each as its whole text.
QStringList selectedPayeeDetailLines(const PixInfo& info);

bool canRenderPixQr(const PixInfo& info);
// The amount the QR carries: the total when not restricted and above 0.
std::optional<double> pixQrAmount(bool restricted, double total);
// The QR text: the key, the name, the amount and the key type, no transaction id.
QString pixQrPayload(const PixInfo& info, bool restricted, double total);

// --- "Nova chave PIX" --------------------------------------------------------------------
inline const QString kChaveAleatoriaShown = QStringLiteral("Chave aleatória");

struct NewPixKeyDocument {
    bool isCpf = false;
    bool isCnpj = false;
    QString normalized;  // the document's canonical form

    static NewPixKeyDocument of(const std::optional<QString>& cpfCnpj);
};

// (shown text, label) of the types offered, in order.
QList<std::pair<QString, QString>> newPixKeyOfferedTypes(const NewPixKeyDocument& document);
QString newPixKeyInitialType(const NewPixKeyDocument& document);
// The key text a type starts with: the document in its mask for a matching document type.
QString newPixKeyTextForType(const NewPixKeyDocument& document, const QString& type);
// The message shown for the typed key, or none when it may be saved.
std::optional<QString> validateNewPixKey(const NewPixKeyDocument& document, const QString& type,
                                         const QString& text);
// What is sent: the label itself for a random key, else the key normalised for its type.
QString newPixKeyValueToSave(const QString& type, const QString& text);
// The payee after a key was saved: same id, name, phone and document, the new key.
PixInfo pixInfoWithNewKey(const PixInfo& payee, const QString& type, const QString& savedKey);
// The account copy handed to the compact key dialog by "Trocar conta".
PixInfo bankAccountCopyForSwitch(const PixInfo& payee);

}  // namespace vk
