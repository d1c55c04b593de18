#pragma once

#include "utils/coupon_shared.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The responsibility term a supplier signs under a purchase receipt: the declaration of lawful
// origin of the scrap, and who brought the material and who received the payment.
namespace vk {

// A purchase receipt: the operation label holds "compra" or "purchase".
bool cupomEhCompra(const CouponData& data);
// The stored text trimmed, or the built-in declaration when none is stored.
QString textoTermoResponsabilidadeEfetivo(const std::optional<QString>& storedText);
// Who brought the material: the responsible person, else the payee, else the counterparty;
// "Nao informado" when none is known.
QString nomeQuemTrouxeCupom(const CouponData& data);
QString documentoQuemTrouxeCupom(const CouponData& data);
// Who received the payment: the payee, else the counterparty.
QString nomeQuemRecebeuCupom(const CouponData& data);
QString documentoQuemRecebeuCupom(const CouponData& data);

// A purchase receipt with the term fields set from the receipt settings; any other receipt
// unchanged. Never fails.
QCoro::Task<CouponData> applyTermoPrefsToCoupon(CouponData data);

}  // namespace vk
