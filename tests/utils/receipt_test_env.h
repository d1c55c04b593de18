#pragma once

#include "core/config/local_app_config_store.h"
#include "core/json/json_readers.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/temp_home.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QVariantMap>

#include <memory>

namespace vk::test {

// A fresh HOME, in-memory secure storage and no company server, with the receipt settings the
// builders read loaded from a hand-written configuration file.
class ReceiptTestEnv {
  public:
    ReceiptTestEnv() {
        m_home = std::make_unique<TempHome>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        vk::test::pointCompanyPreferencesAt(closedAddress());
        restart();
    }
    ~ReceiptTestEnv() {
        restart();
        vk::test::pointCompanyPreferencesAt(QString());
        SecureStorage::setInstance(nullptr);
    }
    ReceiptTestEnv(const ReceiptTestEnv&) = delete;
    ReceiptTestEnv& operator=(const ReceiptTestEnv&) = delete;

    static void restart() {
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

    // A new start with this configuration file (a JSON object), every receipt cache warmed as
    // the receipt service warms them.
    void start(const QByteArray& configJson) {
        writeFile(m_home->file(QStringLiteral(".varkendal/config.json")), configJson);
        restart();
        warm();
    }

    static void warm() {
        await(CouponPreferences::getShowTaraImpurezaOnPurchase());
        await(CouponPreferences::getShowTaraImpurezaOnSale());
        await(CouponPreferences::getShowSaldoDevedorAposAbatimento());
        await(CouponPreferences::getRestrictedPrintEssentials());
        await(CouponPreferences::getPrintAuthQrOnly());
        await(CouponPreferences::getCustomFooterMessage());
        await(SalesMobileSpecialPreferences::ensureLoaded());
    }

    InMemorySecureStorage& storage() { return *m_storage; }
    TempHome& home() { return *m_home; }

  private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<InMemorySecureStorage> m_storage;
};

// A JSON object text as the record maps the receipt service receives.
inline QVariantMap recordMap(const QByteArray& jsonText) {
    return json::toVariantMap(parseJson(jsonText));
}

inline QList<QVariantMap> recordMaps(const QByteArray& jsonArrayText) {
    QList<QVariantMap> out;
    for (const Json& element : parseJson(jsonArrayText)) out.append(json::toVariantMap(element));
    return out;
}

}  // namespace vk::test
