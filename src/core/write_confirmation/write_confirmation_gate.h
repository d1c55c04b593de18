#pragma once

#include "core/http/http_client.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Where the gate shows its typed-code question. The UI library implements it with the
// standard dialogs; the core only sees this interface, so it stays free of widgets.
class WriteConfirmationDialogContext {
  public:
    virtual ~WriteConfirmationDialogContext() = default;
    // False once the screen behind it is gone; the write then goes on unconfirmed.
    virtual bool isMounted() const = 0;
    // Shows a random code that the user must type; true only when typed and confirmed.
    virtual QCoro::Task<bool> showRandomCodeConfirmDialog(QString title, QString message,
                                                          QString confirmLabel) = 0;
};

// Holds edits and deletions of company data until the operator types a random code. A
// confirmation covers its data area for 300 seconds; one grant at a time. Process-wide, as
// every client of the company server shares it.
class WriteConfirmationGate {
  public:
    using DialogContextResolver = std::function<std::shared_ptr<WriteConfirmationDialogContext>()>;

    static constexpr qint64 grantDurationMs = 300 * 1000;

    // Set by the root view once it can show dialogs.
    static void setDialogContextResolver(DialogContextResolver resolver);
    static const DialogContextResolver& dialogContextResolver();

    // Adds the gate's request step to the client once; later calls for the same client do
    // nothing. Returns true when it was added now.
    static bool attachTo(http::HttpClient& client);

    static bool shouldConfirm(const http::RequestOptions& options);
    // Asks for the code (sharing a question already on screen); a yes grants the data area.
    static QCoro::Task<bool> confirm(http::RequestOptions options);
    static QString describeOperation(const http::RequestOptions& options);

    // Data area of a request path: "estoque", "financeiro", "caixa", "cacambas" or "geral".
    static QString scopeForPath(const QString& path);
    static std::optional<QString> grantScope();
    static bool hasActiveGrant(const http::RequestOptions& options);

    // Forgets the resolver, the grant and any pending question.
    static void resetForTests();
};

// The gate's request step. Refuses a declined code with an HttpError of kind cancel.
class WriteConfirmationInterceptor : public http::Interceptor {
  public:
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient& client) override;
};

// Message of the refusal of a declined code.
QString writeCancelledByUserMessage();

}  // namespace vk
