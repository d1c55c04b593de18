#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vk {

// Recognises the product's order links and turns them into the cash desk route. The links
// come as the web address "https://<product domain>/pedido?...", as "varkendal://app/pedido?..."
// or as "varkendal://pedido?...", and carry the order number ("numero", "pedido" or "id") and,
// when the order has one, its authentication code ("authCode" or "codigo").
class OrderDeepLink {
  public:
    OrderDeepLink() = delete;

    static bool isOrderDeepLink(const QUrl& uri);
    // "/caixa?authCode=<code, else the order number>"; none for anything else.
    static std::optional<QString> resolveDeepLinkRoute(const QUrl& uri);
};

}  // namespace vk
