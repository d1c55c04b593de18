#pragma once

// The payee register's screens as the purchase operation reaches them: the register page, the
// PIX key form, the bank-account form and the quick creation of a payee. One seam, so that the
// purchase screens do not depend on how the register draws itself.
#include "core/json/json_object.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class PayeeRegisterUi {
  public:
    struct ManagementOptions {
        bool autoStartCreate = false;
        bool closeAfterAutoCreate = false;
        std::optional<qint64> initialOpenUserId;
        bool initialOpenUserEditMode = false;
        bool closeAfterInitialOpen = false;
    };

    struct PixFormRequest {
        QString cpfCnpj;  // the payee's document; may be empty
        QString phone;
        qint64 usuarioId = 0;
        bool editMode = false;
        QString currentKey;      // edit mode
        QString currentApiType;  // edit mode: the server key type
    };

    virtual ~PayeeRegisterUi() = default;

    // The register page over the whole window; the payee record it handed back when it closed.
    virtual QCoro::Task<std::optional<JsonObject>> openManagementScreen(QWidget* context,
                                                                        ManagementOptions options) = 0;
    // "chave_pix" and "tipo_chave_pix", or "saved" with "usuario"; none when cancelled.
    virtual QCoro::Task<std::optional<JsonObject>> showPixForm(QWidget* context, PixFormRequest request) = 0;
    // "banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"; none when cancelled.
    virtual QCoro::Task<std::optional<JsonObject>> showContaForm(QWidget* context) = 0;
    // The created payee record as the server returned it; none when the operator gave up.
    virtual QCoro::Task<std::optional<JsonObject>> quickCreate(QWidget* context) = 0;
};

}  // namespace vk
