/*
 * Works out what a purchase receipt says about the seller's responsibility: the declaration text,
 * and the names and documents of who brought the material and who was paid. The name and document
 * getters read a CouponData directly and treat a missing field and a blank one alike.
 * applyTermoPrefsToCoupon is the asynchronous step: it reads the stored preferences and returns a
 * copy with the term fields filled in.
 */
#include "utils/termo_responsabilidade_sucata.h"

#include "utils/coupon_preferences.h"

namespace vk {

namespace {

QString trimmedOf(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

// Tries the texts in the order given and returns the first one trimmed; a field of spaces counts
// as missing, so {"  ", "Ana"} gives "Ana".
QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts) {
    for (const std::optional<QString>& text : texts) {
        const QString t = trimmedOf(text);
        if (!t.isEmpty()) return t;
    }
    return QStringLiteral("Nao informado");
}

}  // namespace

bool cupomEhCompra(const CouponData& data) {
    const QString t = data.transactionLabel.trimmed().toLower();
    return t.contains(QLatin1String("compra")) || t.contains(QLatin1String("purchase"));
}

QString textoTermoResponsabilidadeEfetivo(const std::optional<QString>& storedText) {
    const QString t = trimmedOf(storedText);
    if (!t.isEmpty()) return t;
    return QStringLiteral(
               "Declaro, sob minha inteira responsabilidade, que sou o legítimo proprietário dos materiais "
               "ora "
               "vendidos, que sua procedência é lícita e que assumo integral responsabilidade civil e penal "
               "pela "
               "origem dos materiais ofertados, nos termos do § 2º do art. 3º da Lei Estadual do Paraná nº "
               "21.154/2022.") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "Estou ciente de que a prestação de declaração falsa poderá sujeitar-me às "
               "responsabilidades civis, penais e administrativas cabíveis.");
}

QString nomeQuemTrouxeCupom(const CouponData& data) {
    return firstNonEmpty({data.responsavelTrouxeNome, data.pixBeneficiaryName, data.counterpartyName});
}

// Gives an empty string when neither document is known, unlike the name getters, which answer "Nao
// informado".
QString documentoQuemTrouxeCupom(const CouponData& data) {
    const QString own = trimmedOf(data.responsavelTrouxeCpfCnpj);
    return own.isEmpty() ? trimmedOf(data.pixCpfCnpj) : own;
}

QString nomeQuemRecebeuCupom(const CouponData& data) {
    return firstNonEmpty({data.pixBeneficiaryName, data.counterpartyName});
}

QString documentoQuemRecebeuCupom(const CouponData& data) {
    return trimmedOf(data.pixCpfCnpj);
}

QCoro::Task<CouponData> applyTermoPrefsToCoupon(CouponData data) {
    if (!cupomEhCompra(data)) co_return data;
    const bool print = co_await CouponPreferences::getPrintTermoResponsabilidade();
    if (!print) co_return data.copyWith({.printTermoResponsabilidade = false});
    // A blank stored text turns into the built-in declaration below, so a coupon that prints the
    // term always gets a text with it.
    const QString stored = co_await CouponPreferences::getTermoResponsabilidadeTexto();
    const bool cut = co_await CouponPreferences::getEscPosCutBeforeTermo();
    co_return data.copyWith({.printTermoResponsabilidade = true,
                             .termoResponsabilidadeTexto = textoTermoResponsabilidadeEfetivo(stored),
                             .escPosCutBeforeTermo = cut});
}

}  // namespace vk
