#include "presentation/features/pagamentos/widgets/payee_register_dialogs.h"

#include "core/async/spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace vk {

namespace payee_register_dialogs_detail {

QLineEdit* addField(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& name,
                    const QString& text = QString()) {
    auto* caption = new QLabel(label, parent);
    layout->addWidget(caption);
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setMinimumHeight(32);
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

QLabel* addError(QVBoxLayout* layout, QWidget* parent) {
    auto* label = new QLabel(parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, VarkenDialog::errorColor());
    label->setPalette(p);
    label->setWordWrap(true);
    label->hide();
    layout->addWidget(label);
    return label;
}

// Shows a form; `submit` answers the result to close with, or none to stay open (it shows its
// own messages). Cancelling answers none.
QCoro::Task<std::optional<JsonObject>> runForm(
    QWidget* context, const QString& title, QWidget* form, const QString& confirmLabel,
    std::function<QCoro::Task<std::optional<JsonObject>>()> submit) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = title;
    options.details = form;
    options.actions = {{QStringLiteral("Cancelar"), QStringLiteral("cancel"), false, false},
                       {confirmLabel, QStringLiteral("confirm"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    auto answer = std::make_shared<std::optional<JsonObject>>();
    auto busy = std::make_shared<bool>(false);
    dialog->setActionHandler([dialog, submit, answer, busy](const VarkenDialogAction& action) {
        if (!dialog || *busy) return;
        if (action.value.toString() != QLatin1String("confirm")) {
            dialog->closeWith({QString(), QVariant()});
            return;
        }
        *busy = true;
        spawn([](QPointer<VarkenDialog> d, std::function<QCoro::Task<std::optional<JsonObject>>()> s,
                 std::shared_ptr<std::optional<JsonObject>> a, std::shared_ptr<bool> b) -> QCoro::Task<void> {
            std::optional<JsonObject> result = co_await s();
            *b = false;
            if (!result || !d || !d->isVisible()) co_return;
            *a = std::move(result);
            d->closeWith({QString(), QVariant(true)});
        }(dialog, submit, answer, busy));
    });
    dialog->open();
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    std::optional<JsonObject> result;
    if (finished && dialog && dialog->chosenValue().toBool()) result = *answer;
    if (dialog) dialog->deleteLater();
    co_return result;
}

void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace payee_register_dialogs_detail

QStringList PayeeRegisterDialogs::offeredApiKeyTypes(const QString& cpfCnpj, bool editMode) {
    QStringList types{QStringLiteral("telefone"), QStringLiteral("email"), QStringLiteral("aleatoria")};
    if (editMode) return types;
    if (PaymentBeneficiaryRules::isCpfDocument(cpfCnpj)) types << QStringLiteral("cpf");
    if (isValidCnpj(cpfCnpj)) types << QStringLiteral("cnpj");
    return types;
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::showPixForm(QWidget* context,
                                                                         PixFormRequest request) {
    namespace d = payee_register_dialogs_detail;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Tipo de chave"), form));
    auto* type = new QComboBox(form);
    type->setObjectName(QStringLiteral("apiKeyType"));
    for (const QString& api : offeredApiKeyTypes(request.cpfCnpj, request.editMode))
        type->addItem(mapPixTypeFromApi(api), api);
    if (request.editMode) {
        const int at = type->findData(request.currentApiType.trimmed().toLower());
        if (at >= 0) type->setCurrentIndex(at);
    }
    layout->addWidget(type);
    QLineEdit* key = d::addField(layout, form, QStringLiteral("Chave PIX"), QStringLiteral("pixKey"),
                                 request.editMode ? request.currentKey : QString());
    QLabel* error = d::addError(layout, form);
    QObject::connect(type, &QComboBox::activated, form, [type, key, request] {
        const QString api = type->currentData().toString();
        if (api == QLatin1String("cpf")) key->setText(applyCpfMask(normalizeSearchDigits(request.cpfCnpj)));
        if (api == QLatin1String("cnpj")) key->setText(applyCnpjMask(normalizeCnpj(request.cpfCnpj)));
    });
    QPointer<QComboBox> typeGuard = type;
    QPointer<QLineEdit> keyGuard = key;
    QPointer<QLabel> errorGuard = error;
    const QString document = request.cpfCnpj;
    auto submit = [typeGuard, keyGuard, errorGuard, document]() -> QCoro::Task<std::optional<JsonObject>> {
        if (!typeGuard || !keyGuard) co_return std::nullopt;
        const QString api = typeGuard->currentData().toString();
        const QString label = mapPixTypeFromApi(api);
        const QString value = keyGuard->text().trimmed();
        std::optional<QString> problem = validatePixKey(value, label);
        // A key by document must be the payee's own document.
        if (!problem && (api == QLatin1String("cpf") || api == QLatin1String("cnpj")) &&
            normalizeCnpj(value) != normalizeCnpj(document))
            problem = QStringLiteral("A chave deve ser o documento do cadastro");
        if (problem) {
            payee_register_dialogs_detail::showError(errorGuard, *problem);
            co_return std::nullopt;
        }
        QVariantMap map;
        map.insert(QStringLiteral("chave_pix"), value);
        map.insert(QStringLiteral("tipo_chave_pix"), api);
        co_return JsonObject::fromVariantMap(map);
    };
    co_return co_await d::runForm(
        context, request.editMode ? QStringLiteral("Editar chave PIX") : QStringLiteral("Nova chave PIX"),
        form, QStringLiteral("Salvar"), submit);
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::showContaForm(QWidget* context) {
    namespace d = payee_register_dialogs_detail;
    QPointer<QWidget> host = context;
    const QStringList banks = co_await m_dataSource.fetchRegisteredBanks();
    if (!host) co_return std::nullopt;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Banco"), form));
    auto* bank = new QComboBox(form);
    bank->setObjectName(QStringLiteral("bankName"));
    bank->setEditable(true);
    bank->addItems(banks);
    bank->setCurrentIndex(-1);
    layout->addWidget(bank);
    QLineEdit* agency = d::addField(layout, form, QStringLiteral("Agência"), QStringLiteral("agency"));
    QLineEdit* account = d::addField(layout, form, QStringLiteral("Conta"), QStringLiteral("account"));
    layout->addWidget(new QLabel(QStringLiteral("Tipo de conta"), form));
    auto* kind = new QComboBox(form);
    kind->addItem(QStringLiteral("Corrente"), QStringLiteral("corrente"));
    kind->addItem(QStringLiteral("Poupança"), QStringLiteral("poupanca"));
    layout->addWidget(kind);
    QLabel* error = d::addError(layout, form);
    QPointer<QComboBox> bankGuard = bank;
    QPointer<QLineEdit> agencyGuard = agency, accountGuard = account;
    QPointer<QComboBox> kindGuard = kind;
    QPointer<QLabel> errorGuard = error;
    auto submit = [=]() -> QCoro::Task<std::optional<JsonObject>> {
        if (!bankGuard || !agencyGuard || !accountGuard) co_return std::nullopt;
        const QString agencia = agencyGuard->text().trimmed();
        const QString conta = accountGuard->text().trimmed();
        if (agencia.isEmpty() || conta.isEmpty()) {
            payee_register_dialogs_detail::showError(errorGuard, QStringLiteral("Informe agência e conta"));
            co_return std::nullopt;
        }
        QVariantMap map;
        const QString banco = bankGuard->currentText().trimmed();
        map.insert(QStringLiteral("banco_nome"), banco.isEmpty() ? QVariant() : QVariant(banco));
        map.insert(QStringLiteral("banco_codigo"), QVariant());
        map.insert(QStringLiteral("agencia"), agencia);
        map.insert(QStringLiteral("conta"), conta);
        map.insert(QStringLiteral("tipo_conta"), kindGuard ? kindGuard->currentData().toString() : QString());
        co_return JsonObject::fromVariantMap(map);
    };
    co_return co_await d::runForm(context, QStringLiteral("Nova conta bancária"), form,
                                  QStringLiteral("Salvar"), submit);
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::quickCreate(QWidget* context) {
    QPointer<QWidget> host = context;
    const std::optional<JsonObject> form = co_await showUserFormDialog(context, m_dataSource);
    if (!form || !host) co_return std::nullopt;
    const QString nome = form->text("nome_completo");
    const QString nomeExibido = PaymentBeneficiaryRules::formatNameDisplay(nome);
    const bool confirmed = co_await confirmarNomeTitularPixCountdown(host, nomeExibido);
    if (!confirmed || !host || !host->isVisible()) co_return std::nullopt;
    // Named, not temporaries of the awaited call: the compiler mishandles those in a co_await.
    std::optional<QString> documento;
    if (!form->text("cpf_cnpj").isEmpty()) documento = form->text("cpf_cnpj");
    std::optional<QString> telefone;
    if (!form->text("telefone").isEmpty()) telefone = form->text("telefone");
    const QString nomeSalvo = PaymentBeneficiaryRules::normalizeNameForSave(nome);
    std::optional<JsonObject> created =
        co_await salvarUsuarioPagamentoComDesafio(host, documento, m_dataSource, false, nomeSalvo, telefone);
    if (!created) co_return std::nullopt;
    // The address is best effort once the payee exists: a failed save leaves it to be completed.
    const qint64 id = created->integer("id");
    const QVariantMap endereco = form->toVariantMap().value(QStringLiteral("endereco")).toMap();
    bool anyValue = false;
    for (auto it = endereco.cbegin(); it != endereco.cend(); ++it)
        anyValue = anyValue || !it.value().toString().trimmed().isEmpty();
    if (id > 0 && anyValue) {
        try {
            const JsonObject body = JsonObject::fromVariantMap(endereco);
            const std::optional<JsonObject> saved =
                co_await m_dataSource.saveUsuarioPagamentoEndereco(id, body);
            const QVariant savedAddress =
                saved ? saved->toVariantMap().value(QStringLiteral("endereco")) : QVariant();
            QVariantMap map = created->toVariantMap();
            if (savedAddress.typeId() == QMetaType::QVariantMap)
                map.insert(QStringLiteral("endereco"), savedAddress);
            else if (saved && !saved->isEmpty())
                map.insert(QStringLiteral("endereco"), saved->toVariantMap());
            created = JsonObject::fromVariantMap(map);
        } catch (...) {
        }
    }
    co_return created;
}

QCoro::Task<std::optional<JsonObject>> PayeeRegisterDialogs::openManagementScreen(QWidget* context,
                                                                                  ManagementOptions options) {
    PaymentUserManagementScreen::Options page;
    page.controller.autoStartCreate = options.autoStartCreate;
    page.controller.closeAfterAutoCreate = options.closeAfterAutoCreate;
    page.controller.initialOpenUserId = options.initialOpenUserId;
    page.controller.initialOpenUserEditMode = options.initialOpenUserEditMode;
    page.controller.closeAfterInitialOpen = options.closeAfterInitialOpen;
    page.canViewDocuments = m_canViewDocuments;
    co_return co_await openPaymentUserManagementPage(context, m_dataSource, std::move(page));
}

}  // namespace vk
