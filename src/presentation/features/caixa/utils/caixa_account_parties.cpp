/*
 * Turns the loosely typed account and payment maps held in the dialog state into display sections:
 * accountSection builds the debt and credit block, partiesSection the two people of a purchase.
 * Both only read the state and return a fresh section, so they can be run again after each change.
 * The setUsar pair edits the state in place, first the flag, then the amount text, then the
 * payment parts that depend on both. applyTrouxeLocal returns a changed copy of the payment info
 * under the keys partiesSection reads, so a chosen person shows once that copy is the state's
 * orderPaymentInfo.
 */
#include "presentation/features/caixa/utils/caixa_account_parties.h"

#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "domain/usecases/client_credit_cycles.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"

#include <algorithm>
#include <cmath>

namespace vk::caixa_account {

namespace caixa_account_parties_detail {

// The first key whose value is present and not null ("else" reads the next only then).
QVariant firstPresent(const QVariantMap& map, std::initializer_list<const char*> keys) {
    // Keys are tried in the order given, so the preferred spelling goes first. A missing key
    // yields an invalid variant and is passed over like an explicit null, but an empty text counts
    // as present and ends the search.
    for (const char* key : keys) {
        const QVariant v = map.value(QLatin1String(key));
        if (v.isValid() && !v.isNull()) return v;
    }
    return {};
}

// Only a real boolean passes: the number 1 or the text "true" gives false, as does a missing key.
bool isTrue(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString text(const QVariant& value) {
    return payee_payout::valueText(value).trimmed();
}

// The order info's text under the key, else its aliases, the first not empty.
QString infoString(const QVariantMap& info, std::initializer_list<const char*> keys) {
    QStringList list;
    for (const char* key : keys) list.append(QLatin1String(key));
    return payee_payout::partyField(info, list);
}

// The separator appears only between two texts; a single one stands alone, and two empty ones give
// an empty string, which callers test for.
QString joinNonEmpty(const QString& a, const QString& b) {
    QStringList parts;
    if (!a.isEmpty()) parts.append(a);
    if (!b.isEmpty()) parts.append(b);
    return parts.join(QStringLiteral(" · "));
}

// Fills each field even from an incomplete map, because buildOpenCreditLockMessage takes typed
// records: a missing or unreadable id or day count becomes 0, and an absent or null label falls
// back to "tipo".
ClientOpenCreditOperation operationRecord(const QVariantMap& raw) {
    ClientOpenCreditOperation op;
    op.movementId = payee_payout::parseInteger(raw.value(QStringLiteral("movementId"))).value_or(0);
    op.tipo = text(raw.value(QStringLiteral("tipo")));
    const QVariant label = firstPresent(raw, {"label", "tipo"});
    op.label = text(label);
    // An operation without a readable start date counts as started now.
    op.startDate = parseApiDateTime(raw.value(QStringLiteral("startDate"))).value_or(Clock::instance().now());
    op.daysOpen =
        static_cast<int>(payee_payout::parseInteger(raw.value(QStringLiteral("daysOpen"))).value_or(0));
    op.originalAmount =
        CaixaFinancialModel::readAmount(raw.value(QStringLiteral("originalAmount"))).toReais();
    op.abatedAmount = CaixaFinancialModel::readAmount(raw.value(QStringLiteral("abatedAmount"))).toReais();
    op.remainingAmount =
        CaixaFinancialModel::readAmount(raw.value(QStringLiteral("remainingAmount"))).toReais();
    return op;
}

}  // namespace caixa_account_parties_detail

QList<QVariantMap> openOperationsRaw(const std::optional<QVariantMap>& account) {
    QList<QVariantMap> out;
    if (!account) return out;
    const QVariant value = account->value(QStringLiteral("openOperations"));
    // Also covers a missing key, since the invalid variant it yields is not a list.
    if (value.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& entry : value.toList())
        if (entry.typeId() == QMetaType::QVariantMap) out.append(entry.toMap());
    return out;
}

// The known types decide the label before the account's own "label" is looked at, in upper or
// lower case alike. So "permuta" gives "Permuta" whatever its label says; another type shows its
// label, or "Crédito" when that is absent or null.
QString openOperationLabel(const QVariantMap& operation) {
    const QString tipo = payee_payout::valueText(operation.value(QStringLiteral("tipo"))).toUpper();
    if (tipo == QLatin1String("PERMUTA")) return QStringLiteral("Permuta");
    if (tipo == QLatin1String("ADIANTAMENTO")) return QStringLiteral("Adiantamento");
    if (tipo == QLatin1String("UTILIZACAO_CREDITO")) return QStringLiteral("Empréstimo");
    const QVariant label = operation.value(QStringLiteral("label"));
    if (!label.isValid() || label.isNull()) return QStringLiteral("Crédito");
    return payee_payout::valueText(label);
}

int comprasSemAbatimentoCount(const std::optional<QVariantMap>& account) {
    if (!account) return 0;
    const QVariant v = caixa_account_parties_detail::firstPresent(
        *account, {"comprasSemAbatimento", "compras_sem_abatimento"});
    if (!v.isValid()) return 0;
    qint64 n = 0;
    // Numbers and text are read apart, so that a fraction is cut off while text must be a whole
    // number: 3.7 gives 3, " 12 " gives 12, and "3.5" gives 0.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d)) return 0;
            // Clamped before the cast, because converting a double beyond the range of qint64 is
            // undefined. The bounds lie one outside the final range, so 1e300 becomes 10000 here
            // and 9999 at the return, and -5 becomes -1 and then 0.
            n = static_cast<qint64>(std::clamp(std::trunc(d), -1.0, 10000.0));
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            n = v.toLongLong();
            break;
        default: {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            // Text that is not a whole number counts as no purchases, so no warning is shown.
            if (!ok) return 0;
        }
    }
    return static_cast<int>(std::clamp<qint64>(n, 0, 9999));
}

// One purchase needs the singular "vez", hence its own sentence; below 1 the text is empty.
QString comprasSemAbatimentoWarning(int count) {
    if (count < 1) return {};
    if (count == 1)
        return QStringLiteral("Já trouxe material 1 vez neste ciclo de crédito sem abater nada da dívida.");
    return QStringLiteral("Já trouxe material ") + QString::number(count) +
           QStringLiteral(" vezes neste ciclo de crédito sem abater nada da dívida.");
}

// Picks the heading in three steps: the account's own "debtMessage" if it is not blank, else a
// message built from the open operations, else a general sentence when there are none to describe.
QString debtBannerMessage(const std::optional<QVariantMap>& account) {
    if (account) {
        const QString message =
            caixa_account_parties_detail::text(account->value(QStringLiteral("debtMessage")));
        if (!message.isEmpty()) return message;
    }
    const QList<QVariantMap> raw = openOperationsRaw(account);
    if (raw.isEmpty()) return QStringLiteral("Este cliente possui saldo devedor em aberto.");
    QList<ClientOpenCreditOperation> operations;
    for (const QVariantMap& op : raw) operations.append(caixa_account_parties_detail::operationRecord(op));
    return buildOpenCreditLockMessage(operations);
}

// Without a loaded account the section stays empty, even if the state holds a debt or credit. The
// total comes from dividaPendente, not from adding up the operation lines, so the two need not
// agree.
CaixaAccountSection accountSection(const CaixaFinancialConfirmationState& s) {
    CaixaAccountSection out;
    if (!s.clientAccount) return out;
    // Compares raw units instead of using isPositive: a debt of 0.005 (50 units) still raises the
    // banner, though it is below the 0.009 tolerance.
    if (s.dividaPendente.units() > 0) {
        out.banner = true;
        out.heading = debtBannerMessage(s.clientAccount);
        out.saldoLine =
            QStringLiteral("Saldo devedor total: ") + CaixaFinancialModel::money(s.dividaPendente);
        for (const QVariantMap& op : openOperationsRaw(s.clientAccount))
            out.operationLines.append(QStringLiteral("• ") + openOperationLabel(op) +
                                      QStringLiteral(" em aberto: ") +
                                      CaixaFinancialModel::money(CaixaFinancialModel::readAmount(
                                          op.value(QStringLiteral("remainingAmount")))));
        out.warning = comprasSemAbatimentoWarning(comprasSemAbatimentoCount(s.clientAccount));
        // A sale shows the banner too, but only a purchase can offset the debt.
        out.offerAbatimento = s.isCompra;
    }
    // Independent of the debt: a sale may show the banner and offer credit at once.
    if (!s.isCompra && s.creditoDisponivel.units() > 0) {
        out.offerCredito = true;
        out.creditoLine =
            QStringLiteral("Crédito disponível: ") + CaixaFinancialModel::money(s.creditoDisponivel);
    }
    return out;
}

void setUsarAbatimento(CaixaFinancialConfirmationState& s, bool on) {
    s.usarAbatimento = on;
    // An amount already typed is kept when the box is ticked; only a blank field is filled.
    if (on && s.abatimentoText.trimmed().isEmpty()) {
        // The smaller of debt and limit is proposed: with 80,00 owed and a limit of 50,00 the
        // field gets "50,00". The flag is already set here, so deductionLimit sees the state with
        // the offset on. A negative debt counts as 0.
        const CaixaAmount offset =
            minAmount(s.dividaPendente.atLeastZero(), CaixaFinancialModel::deductionLimit(s));
        // At or below 0.009 the field stays blank.
        if (offset.isPositive()) s.abatimentoText = offset.inputText();
    } else if (!on) {
        s.abatimentoText.clear();
    }
    // Must come last, since the payment parts have to follow the flag and text as they now stand.
    CaixaFinancialModel::syncPaymentPartsAfterFinalValueChange(s);
}

// Mirrors setUsarAbatimento for a sale's credit: with 40,00 of credit and a limit of 100,00, a
// blank field gets "40,00".
void setUsarCredito(CaixaFinancialConfirmationState& s, bool on) {
    s.usarCredito = on;
    if (on && s.creditoText.trimmed().isEmpty()) {
        const CaixaAmount credit =
            minAmount(s.creditoDisponivel.atLeastZero(), CaixaFinancialModel::deductionLimit(s));
        if (credit.isPositive()) s.creditoText = credit.inputText();
    } else if (!on) {
        s.creditoText.clear();
    }
    // The parts follow the new pending balance at once, as when the amount is typed; left
    // alone, a part would keep offering more than the sale still owes.
    CaixaFinancialModel::onFinalValueDriversChanged(s);
}

// Reads the payee first, then who brought the material, because the payee's data fills the gaps of
// the second card. Sales get a default section with shown false.
CaixaPartiesSection partiesSection(const CaixaFinancialConfirmationState& s) {
    using namespace caixa_account_parties_detail;
    CaixaPartiesSection out;
    if (!s.isCompra) return out;
    out.shown = true;
    out.changeEnabled = !s.changingPayee;
    // An empty map stands in for missing info, so the reads below need no check of their own and
    // end in empty values or the lookup's.
    const QVariantMap info = s.orderPaymentInfo.value_or(QVariantMap());
    const bool hasInfo = s.orderPaymentInfo.has_value();

    const QString pixName = infoString(info, {"nome_pix", "nomePix", "nome"});
    const QString payeeDoc = infoString(info, {"cpf_cnpj", "cpfCnpj", "documento"});
    const QString payeeContact = infoString(info, {"contato_pix", "contatoPix", "contato", "telefone"});
    // The info's keys first, then the lookup's own.
    QVariant payeeIdValue = firstPresent(info, {"pagamento_id", "pagamentoId"});
    if (!payeeIdValue.isValid() && !s.lookupPagamentoId.isNull()) payeeIdValue = s.lookupPagamentoId;
    const std::optional<qint64> payeeId = payee_payout::parseInteger(payeeIdValue);
    const QString payeeUrl = text(firstPresent(info, {"foto_url", "fotoUrl"}));
    // A photo address is enough to count as having a photo, even without a true flag.
    const bool payeePhoto =
        hasInfo && (isTrue(info, "tem_foto") || isTrue(info, "temFoto") || !payeeUrl.isEmpty());

    QVariant trouxeNameValue =
        firstPresent(info, {"responsavel_trouxe_nome", "responsavelTrouxeNome", "nome_quem_trouxe"});
    // The lookup's name is used only when none of the three keys holds a value; an empty name in
    // the info keeps it out.
    if (!trouxeNameValue.isValid() && !s.lookupTrouxeNome.isNull()) trouxeNameValue = s.lookupTrouxeNome;
    QString trouxeName = text(trouxeNameValue);
    const QString trouxeDoc =
        text(firstPresent(info, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"}));
    const QString trouxeContact =
        text(firstPresent(info, {"responsavel_trouxe_contato", "responsavelTrouxeContato"}));
    std::optional<qint64> trouxeId = payee_payout::parseInteger(
        firstPresent(info, {"responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId"}));
    QString trouxeUrl = text(firstPresent(info, {"responsavel_trouxe_foto_url", "responsavelTrouxeFotoUrl"}));
    bool trouxePhoto = hasInfo && (isTrue(info, "responsavel_trouxe_tem_foto") ||
                                   isTrue(info, "responsavelTrouxeTemFoto") || !trouxeUrl.isEmpty());

    // Nobody named as who brought it: the payee stands for them.
    if (trouxeName.isEmpty() && (!trouxeId || *trouxeId < 1) && payeeId && *payeeId >= 1) {
        // Id, photo and name move together so that the avatar matches the name shown. This happens
        // only with a payee id of 1 or more; otherwise the card keeps its empty name.
        trouxeId = payeeId;
        trouxePhoto = payeePhoto;
        trouxeUrl = payeeUrl;
        trouxeName = pixName.isEmpty() ? s.clientName : pixName;
    }
    const QString payeeShown = pixName.isEmpty() ? s.clientName : pixName;
    const QString payeeSubtitle = joinNonEmpty(payeeDoc, payeeContact);
    QString trouxeSubtitle = joinNonEmpty(trouxeDoc, trouxeContact);
    // The same name as the payee with no document or contact of its own borrows the payee's, which
    // also completes the card filled in just above.
    if (trouxeSubtitle.isEmpty() && trouxeName == payeeShown) trouxeSubtitle = payeeSubtitle;

    out.trouxe.title = QStringLiteral("Quem trouxe (termo)");
    out.trouxe.name = trouxeName;
    out.trouxe.subtitle = trouxeSubtitle;
    // Without a usable id the avatar fields keep their defaults, and the name and subtitle still
    // show.
    if (trouxeId && *trouxeId >= 1) {
        out.trouxe.avatarId = trouxeId;
        out.trouxe.avatarName = trouxeName.isEmpty() ? QStringLiteral("Quem trouxe") : trouxeName;
        out.trouxe.hasPhoto = trouxePhoto;
        out.trouxe.photoUrl = trouxeUrl;
    }
    out.recebedor.title = QStringLiteral("Quem receberá o pagamento");
    out.recebedor.name = payeeShown;
    out.recebedor.subtitle = payeeSubtitle;
    if (payeeId && *payeeId >= 1) {
        out.recebedor.avatarId = payeeId;
        out.recebedor.avatarName = payeeShown.isEmpty() ? QStringLiteral("Recebedor") : payeeShown;
        out.recebedor.hasPhoto = payeePhoto;
        out.recebedor.photoUrl = payeeUrl;
    }
    return out;
}

// Converts to local time before dropping the hour, so the day can shift: 01:00 UTC on 10 March
// reads 09/03 three hours behind UTC.
QString formatDueDate(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("—");
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed) return text;
    return parsed->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QVariantMap applyTrouxeLocal(const std::optional<QVariantMap>& current, const QVariantMap& row) {
    using payee_payout::partyField;
    QVariantMap info = current.value_or(QVariantMap());
    // Both spellings are written because partiesSection takes the first one present; updating one
    // alone could leave the earlier person's value in front.
    const auto both = [&info](const char* a, const char* b, const QVariant& value) {
        info.insert(QLatin1String(a), value);
        info.insert(QLatin1String(b), value);
    };
    const std::optional<qint64> id = payee_payout::parseInteger(partyField(row, {QStringLiteral("id")}));
    // An unreadable id is stored as null, which firstPresent skips, so the earlier person's id
    // does not survive.
    both("responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId", id ? QVariant(*id) : QVariant());
    both("responsavel_trouxe_nome", "responsavelTrouxeNome",
         partyField(row, {QStringLiteral("nome_completo"), QStringLiteral("nome_pix")}));
    both("responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj",
         partyField(row, {QStringLiteral("cpf_cnpj")}));
    both("responsavel_trouxe_contato", "responsavelTrouxeContato",
         partyField(row, {QStringLiteral("telefone"), QStringLiteral("contato_pix")}));
    const QVariant foto = caixa_account_parties_detail::firstPresent(row, {"tem_foto", "temFoto"});
    if (foto.isValid())
        both("responsavel_trouxe_tem_foto", "responsavelTrouxeTemFoto",
             foto.typeId() == QMetaType::Bool && foto.toBool());
    const QString url = partyField(row, {QStringLiteral("foto_url"), QStringLiteral("fotoUrl")});
    if (!url.isEmpty()) both("responsavel_trouxe_foto_url", "responsavelTrouxeFotoUrl", url);
    return info;
}

}  // namespace vk::caixa_account
