#pragma once

#include "presentation/features/pagamentos/controller/payee_register_ui.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesPayeesOps;

// The cashier's answer in the option dialog: an option taken, its key to edit, a new key, or
// the dialog closed.
struct PayeeOptionAnswer {
    enum class Kind { none, choose, edit, add };
    Kind kind = Kind::none;
    int index = -1;  // choose and edit: the option's position

    static PayeeOptionAnswer chose(int i) { return {Kind::choose, i}; }
    static PayeeOptionAnswer editKey(int i) { return {Kind::edit, i}; }
    static PayeeOptionAnswer addKey() { return {Kind::add, -1}; }
};

// What choosing a payee's key or account asks the cashier. The dialogs answer with widgets;
// tests answer directly.
class PayeeOptionPrompts {
  public:
    virtual ~PayeeOptionPrompts() = default;
    // The option dialog: the title, the options in order and, for a payee with an id, the
    // "Adicionar chave PIX" entry.
    virtual QCoro::Task<PayeeOptionAnswer> askPaymentOption(QString title, QList<QVariantMap> options,
                                                            bool canAdd) = 0;
    // The PIX key form: "chave_pix" and "tipo_chave_pix", or "saved" with "usuario"; none
    // when closed.
    virtual QCoro::Task<std::optional<QVariantMap>> showPixForm(PayeeRegisterUi::PixFormRequest request) = 0;
    virtual void showSnack(const QString& message, int durationMs) = 0;
};

// One payee's keys and accounts as a payment option, with a PIX key added or edited on the
// way. Each call works on its own copy of the record, replaced by the server's answers.
class PayeeOptionChooser {
  public:
    static constexpr int kSnackMs = 4000;
    static QString defaultTitlePrefix() { return QStringLiteral("Selecionar PIX ou conta"); }

    // guard: when it is destroyed while a question is open, the choice ends with none.
    PayeeOptionChooser(SalesPayeesOps* ops, PayeeOptionPrompts& prompts, QObject* guard);

    // The chosen option row; none when the payee has nothing usable or the cashier gave up.
    QCoro::Task<std::optional<QVariantMap>> pickPaymentOptionFromUsuario(QVariantMap record,
                                                                         QString titlePrefix);

    // A payee pressed in the picker: its full record fetched (the list row itself when none
    // comes back) and one of its keys or accounts chosen.
    QCoro::Task<std::optional<QVariantMap>> resolvePickerRow(QVariantMap listRow);

    // The option dialog's entry for a row: "Conta: banco conta" or "PIX: chave (tipo)".
    static QString optionLabel(const QVariantMap& row);

  private:
    QCoro::Task<std::optional<QVariantMap>> abrirAddPix();
    QCoro::Task<std::optional<QVariantMap>> abrirEditPix(QVariantMap row);
    std::optional<QVariantMap> optionWithKey(const QString& key) const;
    qint64 payeeId() const;

    SalesPayeesOps* m_ops;
    PayeeOptionPrompts& m_prompts;
    QObject* m_guard;
    QVariantMap m_record;
};

}  // namespace vk
