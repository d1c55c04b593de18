#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A payment method a manual movement may use: the value sent ("dinheiro", "pix", ...) and its
// label.
struct ManualMovementMethod {
    QString value;
    QString label;

    bool operator==(const ManualMovementMethod&) const = default;
};

// What the movement dialog gives back: the amount as typed, the chosen method's value and the
// trimmed note.
struct ManualMovementDraft {
    QString amountText;
    QString method;
    QString note;
};

// The questions the cash desk asks its operator. The page implements them with the standard
// dialogs; tests answer them directly.
class CaixaScreenPrompts {
  public:
    virtual ~CaixaScreenPrompts() = default;

    // The typed initial cash, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> askInitialBalance() = 0;
    // Whether "Fechar caixa" was chosen.
    virtual QCoro::Task<bool> confirmCloseSession() = 0;
    // The movement dialog; none when cancelled.
    virtual QCoro::Task<std::optional<ManualMovementDraft>> askManualMovement(
        bool isEntry, QList<ManualMovementMethod> methods, QString selected, bool sessionOpen) = 0;
    // The last question before a movement is sent; true only for "Confirmar".
    virtual QCoro::Task<bool> confirmFinancialMovement(QString kindLabel, double amount) = 0;
    // A day between first and last, opening on initial; none when cancelled.
    virtual QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) = 0;
    // The reversal dialog for a movement of that label and value: the trimmed reason when
    // "Confirmar estorno" was chosen (the dialog itself refuses a blank one), else none.
    virtual QCoro::Task<std::optional<QString>> askEstornoReason(QString label, double value) = 0;
    // The note dialog holding the current note: the typed note (untrimmed, possibly empty)
    // when "Salvar" was chosen, else none.
    virtual QCoro::Task<std::optional<QString>> askMovementObservacao(QString current) = 0;

    virtual void showInfo(const QString& message) = 0;
    virtual void showSuccess(const QString& message) = 0;
};

}  // namespace vk
