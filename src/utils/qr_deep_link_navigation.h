#pragma once

#include <QString>

#include <optional>

namespace vk {

// The code to pay that a scanned or typed text stands for: the order digits of this program's
// PIX transaction id (alone or inside a PIX payload); nothing for any other PIX payload; the
// code, else the order number, of an address with a query or of an order link; an all-digit
// text as it is; a text of at least 4 letters, digits and hyphens in upper case; else nothing.
std::optional<QString> resolvePaymentAuthCodeFromQr(const QString& text);

// The cash desk route for that code: "/caixa?authCode=<code>", plus "pixTenant" with the
// tenant of this program's PIX transaction id, so the cash desk can refuse another
// company's receipt.
std::optional<QString> resolveQrCodeToAppRoute(const QString& text);

}  // namespace vk
