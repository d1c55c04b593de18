#pragma once

#include "core/async/owned_task.h"

// The PIX key dialog of a purchase ("PIX da compra" compact, "Dados PIX" full) and the saved
// PIX search it offers ("Buscar beneficiario salvo").
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/utils/pix_info_form.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QVBoxLayout;

namespace vk {

class PixInfoDialogContent : public QWidget {
    Q_OBJECT
  public:
    PixInfoDialogContent(PurchasePaymentContext context, PixInfo record, bool compact,
                         QWidget* parent = nullptr);

    const PixInfoForm& form() const { return m_form; }
    const PixInfoFormErrors& errors() const { return m_errors; }
    const RegisteredDocument& registered() const { return m_registered; }
    QStringList bankSuggestions() const { return m_suggestions; }
    QStringList offeredTypes() const;
    void attach(VarkenDialog* dialog) { m_dialog = dialog; }
    std::optional<PixInfo> answer() const { return m_answer; }

    void refreshBankFilter(const QString& text);
    OwnedTask<void> confirm();
    OwnedTask<void> searchSaved();

    QLineEdit* field(const QString& objectName) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* addField(QVBoxLayout* into, const QString& name, const QString& label, const QString& hint,
                        QLabel** error);
    void syncFields();
    void updateSections();
    void showErrors();
    bool shown() const;

    PurchasePaymentContext m_context;
    PixInfo m_record;
    bool m_compact;
    PixInfoForm m_form;
    PixInfoFormErrors m_errors;
    RegisteredDocument m_registered;
    QStringList m_banks;
    QStringList m_suggestions;
    bool m_banksRequested = false;
    std::optional<PixInfo> m_answer;
    QPointer<VarkenDialog> m_dialog;

    QLineEdit *m_name = nullptr, *m_key = nullptr, *m_contact = nullptr, *m_document = nullptr,
              *m_bank = nullptr, *m_agency = nullptr, *m_account = nullptr;
    QLabel *m_nameError = nullptr, *m_keyError = nullptr, *m_contactError = nullptr,
           *m_documentError = nullptr, *m_bankError = nullptr, *m_agencyError = nullptr,
           *m_accountError = nullptr;
    QComboBox *m_type = nullptr, *m_documentKind = nullptr, *m_accountType = nullptr;
    QLabel *m_noDocumentsNote = nullptr, *m_noQrNote = nullptr, *m_autoKeyNote = nullptr,
           *m_readOnlyNote = nullptr;
    QLabel* m_documentLabel = nullptr;
    QWidget *m_typeRow = nullptr, *m_bankSection = nullptr, *m_keySection = nullptr,
            *m_contactSection = nullptr;
    QPushButton *m_pixButton = nullptr, *m_contaButton = nullptr;
    QListView* m_bankList = nullptr;
    QStringListModel* m_bankModel = nullptr;
};

// The full form ("Dados PIX", "Confirmar", with "Buscar beneficiario salvo").
OwnedTask<std::optional<PixInfo>> showPixInfoDialog(PurchasePaymentContext context, PixInfo record);
// The compact form ("PIX da compra", "Usar na compra").
OwnedTask<std::optional<PixInfo>> showPixInfoDialogCompact(PurchasePaymentContext context, PixInfo record);

class SavedPixSearchDialogContent : public QWidget {
    Q_OBJECT
  public:
    SavedPixSearchDialogContent(PurchasePaymentContext context, QString mode, QWidget* parent = nullptr);
    void attach(VarkenDialog* dialog) { m_dialog = dialog; }
    QLineEdit* searchField() const { return m_search; }
    bool loading() const { return m_loading; }
    // Why the last search could not be made (its sentence is shown instead of the rows).
    const std::optional<QString>& error() const { return m_error; }
    // The rows shown: those read as a record, of the mode and matching the query.
    QList<JsonObject> shownRows() const;
    QWidget* rowAt(int index) const;
    std::optional<PixInfo> answer() const { return m_answer; }

    OwnedTask<void> runSearch();
    OwnedTask<void> createAndSelectPayment();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void redraw();
    OwnedTask<void> selectRow(JsonObject row);
    bool shown() const;

    PurchasePaymentContext m_context;
    QString m_mode;
    QList<JsonObject> m_rows;
    QString m_query;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_started = false;
    std::optional<PixInfo> m_answer;
    QPointer<VarkenDialog> m_dialog;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_area = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_emptyRegister = nullptr;
    QLabel* m_failure = nullptr;
};

// Mode "banco", "pix" or anything else (every kind).
OwnedTask<std::optional<PixInfo>> showSavedPixSearchDialog(PurchasePaymentContext context, QString mode);
// The payee register over the whole window, every start option off.
OwnedTask<void> showPixManagementDialog(PurchasePaymentContext context);

}  // namespace vk
