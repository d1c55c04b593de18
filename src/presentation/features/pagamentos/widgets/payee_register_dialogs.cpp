/*
 * Passes requests for payee forms and pages on to the free functions that show them, adding the
 * data source this object refers to. The object keeps no state between calls, and the caller gets
 * back the task those functions return. offeredApiKeyTypes() stands apart: it is static and works
 * from its arguments alone.
 */
#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/pagamentos/widgets/conta_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "presentation/features/pagamentos/widgets/purchase_pix_quick_create.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"

namespace vk {

QStringList PayeeRegisterDialogs::offeredApiKeyTypes(const QString& cpfCnpj, bool editMode) {
    QStringList types{QStringLiteral("telefone"), QStringLiteral("email"), QStringLiteral("aleatoria")};
    // Returning here skips the document checks, so an edit gets the same three types whatever the
    // document is.
    if (editMode) return types;
    // The two checks are independent and append in this order. A document that passes only the
    // CNPJ check gives telefone, email, aleatoria, cnpj; one that passes neither leaves the three.
    if (PaymentBeneficiaryRules::isCpfDocument(cpfCnpj)) types << QStringLiteral("cpf");
    if (isValidCnpj(cpfCnpj)) types << QStringLiteral("cnpj");
    return types;
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::showPixForm(QWidget* context,
                                                                         PixFormRequest request) {
    return showPixFormDialog(context, m_dataSource, std::move(request));
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::showContaForm(QWidget* context) {
    return showContaFormDialog(context, m_dataSource);
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::quickCreate(QWidget* context) {
    return showPurchasePixQuickCreateFlow(context, m_dataSource);
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::openManagementScreen(QWidget* context,
                                                                                  ManagementOptions options) {
    PaymentUserManagementScreen::Options page;
    page.controller.autoStartCreate = options.autoStartCreate;
    page.controller.closeAfterAutoCreate = options.closeAfterAutoCreate;
    page.controller.initialOpenUserId = options.initialOpenUserId;
    page.controller.initialOpenUserEditMode = options.initialOpenUserEditMode;
    page.controller.closeAfterInitialOpen = options.closeAfterInitialOpen;
    // The caller's options do not carry this permission; it comes from the function given at
    // construction.
    page.canViewDocuments = m_canViewDocuments;
    return openPaymentUserManagementPage(context, m_dataSource, std::move(page));
}

}  // namespace vk
