#pragma once

#include "domain/entities/recuperado_venda.h"
#include "domain/entities/recuperado_venda_linha.h"
#include "utils/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The receipt ("cupom") of a sale of the recovered-products ("recuperados") store, titled
// "VENDA DE SUCATA": from the cart just sold, or from a sale recorded on the server. Values
// only: nothing here prints, waits or fails; the company header and coupon style come from the
// caches of CompanyPreferences.
//
// Weights on these receipts are kilograms only: a cart line is weighed when its product is sold
// by kg or is a recyclable piece from a weighed origin material; a recorded item is weighed when
// its unit is kg, or when it names an origin material and the stock it took differs from the
// amount sold. Only weighed lines add to the total weight and show their weight; counted pieces,
// resale units and litres are never printed as kilograms.
namespace vk {

using RecuperadoMoneyFormat = std::function<QString(double)>;

// The common builder: every receipt field these sales fill.
CouponData buildRecuperadoCouponData(const QList<CouponLine>& linhas,
                                     const std::optional<QString>& clienteNome,
                                     const std::optional<QString>& operador, const QDateTime& dataHora,
                                     qint64 vendaId, double total, double pesoTotal);
// Right after a sale: the lines as sold, their total and weight, the id the server gave.
CouponData buildRecuperadoCouponDataFromCarrinho(const RecuperadoMoneyFormat& money,
                                                 const QList<RecuperadoVendaLinha>& linhas,
                                                 const std::optional<QString>& clienteNome,
                                                 const std::optional<QString>& operador,
                                                 const QDateTime& dataHora, qint64 vendaId);
// A recorded sale: its own total, dated when it was made (now when that does not read).
CouponData buildRecuperadoCouponDataFromVenda(const RecuperadoMoneyFormat& money,
                                              const RecuperadoVenda& venda);

CouponLine buildRecuperadoCupomLineFromCarrinho(const RecuperadoMoneyFormat& money,
                                                const RecuperadoVendaLinha& linha);
CouponLine buildRecuperadoCupomLineFromVendaItem(const RecuperadoMoneyFormat& money,
                                                 const RecuperadoVendaItem& item,
                                                 const std::optional<QString>& descricao);

// Whether a line or a recorded item is weighed (see above).
bool isRecuperadoLinhaPesada(const RecuperadoVendaLinha& linha);
bool isRecuperadoItemPesado(const RecuperadoVendaItem& item);

// The kilograms of the weighed lines or items.
double somarPesoTotalRecuperadoCarrinho(const QList<RecuperadoVendaLinha>& linhas);
double somarPesoTotalRecuperadoVenda(const QList<RecuperadoVendaItem>& itens);

// "12,500 kg": pt_BR, always three decimals.
QString formatRecuperadoPesoKg(double peso);
// "12,500 kg Cobre, 3 un Motor"; "Sem itens registrados" without items.
QString formatRecuperadoVendaItensResumo(const QList<RecuperadoVendaItem>& itens);
QString formatRecuperadoVendaItemResumo(const RecuperadoVendaItem& item);

}  // namespace vk
