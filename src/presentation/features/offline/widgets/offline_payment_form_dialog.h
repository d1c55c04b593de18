#pragma once

#include "core/async/owned_task.h"

#include "offline/models/offline_rows.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class OfflinePagamentoService;

// The payee form's texts as typed, and the kind chosen.
struct OfflinePaymentFormValues {
    QString nome;
    QString documento;
    QString telefone;
    OfflinePaymentKind kind = OfflinePaymentKind::pix;
    QString chavePix;
    QString agencia;
    QString conta;
};

// The checks run on "Salvar": the message each refused field shows, by field name ("nome",
// "documento", "telefone", "chavePix", "conta"). Empty when the form may be saved.
QMap<QString, QString> validateOfflinePaymentForm(const OfflinePaymentFormValues& values);

// Creates or edits one offline payee. Only the group of the chosen kind is saved: what was typed
// in the other group stays on screen while the dialog is open and is then dropped.
class OfflinePaymentFormDialog : public QDialog {
    Q_OBJECT
  public:
    OfflinePaymentFormDialog(OfflinePagamentoService& service, std::optional<OfflinePagamentoRecord> payment,
                             std::optional<QString> title, QWidget* parent = nullptr);
    ~OfflinePaymentFormDialog() override;

    // Shows the dialog over the context and answers the saved payee; nothing when cancelled.
    static OwnedTask<std::optional<OfflinePagamentoRecord>> ask(QWidget* context,
                                                                OfflinePagamentoService& service,
                                                                std::optional<OfflinePagamentoRecord> payment,
                                                                std::optional<QString> title = std::nullopt);

    const std::optional<OfflinePagamentoRecord>& saved() const { return m_saved; }
    OfflinePaymentKind kind() const { return m_kind; }
    void setKind(OfflinePaymentKind kind);
    OfflinePaymentFormValues values() const;
    // The message under a field ("" when none).
    QString fieldMessage(const QString& field) const;

    // Validates and, when valid, stores the payee and closes.
    void save();

  private:
    void startSave();
    QLineEdit* addField(QVBoxLayout* layout, const QString& name, const QString& label);
    void showMessages(const QMap<QString, QString>& messages);
    void setSaving(bool saving);

    OfflinePagamentoService& m_service;
    std::optional<OfflinePagamentoRecord> m_payment;
    std::optional<OfflinePagamentoRecord> m_saved;
    OfflinePaymentKind m_kind = OfflinePaymentKind::pix;
    bool m_saving = false;

    QLineEdit* m_nomeCtrl = nullptr;
    QLineEdit* m_docCtrl = nullptr;
    QLineEdit* m_telCtrl = nullptr;
    QComboBox* m_tipoChave = nullptr;
    QLineEdit* m_chavePixCtrl = nullptr;
    QLineEdit* m_bancoNomeCtrl = nullptr;
    QLineEdit* m_bancoCodigoCtrl = nullptr;
    QLineEdit* m_agenciaCtrl = nullptr;
    QLineEdit* m_contaCtrl = nullptr;
    QLineEdit* m_tipoContaCtrl = nullptr;
    QPushButton* m_pixButton = nullptr;
    QPushButton* m_contaButton = nullptr;
    QStackedWidget* m_groups = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QMap<QString, QLabel*> m_messages;
};

}  // namespace vk
