#pragma once

// The payee register as the purchase operation reaches it: the register page (also opened on
// one payee to complete), the PIX key form, the bank-account form and the quick creation of a
// payee.
#include "presentation/features/pagamentos/controller/payee_register_ui.h"

#include <functional>

namespace vk {

class SalesLocalDataSource;

class PayeeRegisterDialogs final : public PayeeRegisterUi {
  public:
    // canViewDocuments: whether the signed-in user may view payee documents (none: nobody).
    explicit PayeeRegisterDialogs(SalesLocalDataSource& dataSource,
                                  std::function<bool()> canViewDocuments = {})
        : m_dataSource(dataSource), m_canViewDocuments(std::move(canViewDocuments)) {}

    QCoro::Task<std::optional<JsonObject>> openManagementScreen(QWidget* context,
                                                                ManagementOptions options) override;
    QCoro::Task<std::optional<JsonObject>> showPixForm(QWidget* context, PixFormRequest request) override;
    QCoro::Task<std::optional<JsonObject>> showContaForm(QWidget* context) override;
    QCoro::Task<std::optional<JsonObject>> quickCreate(QWidget* context) override;

    SalesLocalDataSource& dataSource() const { return m_dataSource; }

    // The server key types the key form offers: in edit mode e-mail, phone and random; when
    // adding, also CPF and CNPJ when the payee's document is one.
    static QStringList offeredApiKeyTypes(const QString& cpfCnpj, bool editMode);

  private:
    SalesLocalDataSource& m_dataSource;
    std::function<bool()> m_canViewDocuments;
};

}  // namespace vk
