#pragma once

#include "core/async/owned_task.h"

// The payee's address ("endereço") block: CEP with "Buscar CEP" and "Sem CEP", street, number, complement,
// district, city, state and an optional reference. "Buscar CEP" fills the fields from the
// postal-code service; "Sem CEP" opens a search by free text and fills them from the address
// the operator picks.
#include "presentation/features/pagamentos/controller/endereco_form_fields_controller.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class ScopedScannerPause;

class EnderecoFormFields : public QWidget {
    Q_OBJECT
  public:
    using FreeTextSearch =
        std::function<QCoro::Task<std::optional<endereco::ViaCepResult>>(QWidget*, QString)>;

    // withReference: whether the "Referencia" field is shown.
    explicit EnderecoFormFields(bool withReference, QWidget* parent = nullptr,
                                EnderecoFormFieldsController::CepLookup lookup = {},
                                FreeTextSearch search = {});

    EnderecoCamposTexto campos() const;
    void setCampos(const EnderecoCamposTexto& campos);

    QLineEdit* cep() const { return m_cep; }
    QLineEdit* logradouro() const { return m_logradouro; }
    QLineEdit* numero() const { return m_numero; }
    QLineEdit* complemento() const { return m_complemento; }
    QLineEdit* bairro() const { return m_bairro; }
    QLineEdit* cidade() const { return m_cidade; }
    QLineEdit* uf() const { return m_uf; }
    QLineEdit* referencia() const { return m_referencia; }  // null without the field
    QPushButton* buscarCep() const { return m_buscarCep; }
    QPushButton* semCep() const { return m_semCep; }
    EnderecoFormFieldsController& controller() const { return *m_controller; }

  Q_SIGNALS:
    // The block filled the address, or the operator finished editing a field with Enter.
    void changed();

  private:
    void lookupCep();
    void searchFreeText();
    void syncBusy();

    EnderecoFormFieldsController* m_controller = nullptr;
    FreeTextSearch m_search;
    QLineEdit* m_cep = nullptr;
    QLineEdit* m_logradouro = nullptr;
    QLineEdit* m_numero = nullptr;
    QLineEdit* m_complemento = nullptr;
    QLineEdit* m_bairro = nullptr;
    QLineEdit* m_cidade = nullptr;
    QLineEdit* m_uf = nullptr;
    QLineEdit* m_referencia = nullptr;
    QPushButton* m_buscarCep = nullptr;
    QPushButton* m_semCep = nullptr;
};

// "Buscar endereço (sem CEP)": a search field, the similar addresses found, a click picks one.
class AddressFreeTextSearchDialog : public QDialog {
    Q_OBJECT
  public:
    AddressFreeTextSearchDialog(const QString& initialQuery, QWidget* parent = nullptr,
                                AddressFreeTextSearchController::Search search = {});
    ~AddressFreeTextSearchDialog() override;

    std::optional<endereco::ViaCepResult> chosen() const { return m_chosen; }

    QLineEdit* query() const { return m_query; }
    QToolButton* buscarAgora() const { return m_buscarAgora; }
    QLabel* message() const { return m_message; }
    QLabel* emptyText() const { return m_empty; }
    QListWidget* results() const { return m_results; }
    QPushButton* cancelar() const { return m_cancelar; }
    AddressFreeTextSearchController& controller() const { return *m_controller; }

  protected:
    void done(int result) override;

  private:
    void sync();
    void pick(int row);

    AddressFreeTextSearchController* m_controller = nullptr;
    std::optional<endereco::ViaCepResult> m_chosen;
    QLineEdit* m_query = nullptr;
    QToolButton* m_buscarAgora = nullptr;
    QProgressBar* m_searching = nullptr;
    QLabel* m_message = nullptr;
    QStackedWidget* m_area = nullptr;
    QLabel* m_empty = nullptr;
    QListWidget* m_results = nullptr;
    QPushButton* m_cancelar = nullptr;
    // A reader's burst typed into the search is text, not a receipt code to pay.
    std::unique_ptr<ScopedScannerPause> m_scannerPause;
};

// Shows the dialog over context and answers the address picked, or none when cancelled.
OwnedTask<std::optional<endereco::ViaCepResult>> showAddressFreeTextSearchDialog(
    QWidget* context, QString initialQuery, AddressFreeTextSearchController::Search search = {});

}  // namespace vk
