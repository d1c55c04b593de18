/*
 * Writes the signed-in user's rights as one JSON object under a single meta key and later feeds
 * that object back into PermissionService. Saving draws on both the running PermissionService and
 * the given account; applying goes through read, which filters out unusable text, and then
 * applySnapshot, which turns loose JSON into typed values. Nothing is kept between calls here: the
 * state lives in the store and in PermissionService, and a null store pointer means the
 * process-wide database.
 */
#include "offline/services/offline_rbac_snapshot_service.h"

#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "offline/storage/offline_database.h"

namespace vk {

namespace offline_rbac_detail {

OfflineDatabase& storeOr(OfflineDatabase* store) {
    return store ? *store : OfflineDatabase::instance();
}

}  // namespace offline_rbac_detail

QCoro::Task<void> OfflineRbacSnapshotService::save(std::optional<UserAccount> account,
                                                   OfflineDatabase* store) {
    // The account's own flag wins here and the service is asked only without an account; the codes
    // below go the other way round, the loaded service before the account's list.
    const bool master = account ? account->isMaster : PermissionService::isMaster();
    QStringList codes;
    // With neither a loaded service nor an account the list stays empty, and it is still written
    // over the earlier snapshot.
    if (PermissionService::isLoaded())
        codes = PermissionService::granted();
    else if (account)
        codes = account->permissoes;
    Json o = Json::object();
    o["userId"] = account ? Json(account->id) : Json(nullptr);
    o["privilegio"] = account ? Json(toStd(account->privilegio)) : Json(nullptr);
    Json list = Json::array();
    for (const QString& code : codes) list.push_back(toStd(code));
    o["permissoes"] = std::move(list);
    o["isMaster"] = master;
    o["timestamp"] = toStd(offlineStoreTimeText(Clock::instance().now()));
    co_await offline_rbac_detail::storeOr(store).setMeta(QString::fromLatin1(OfflineMetaKeys::rbac),
                                                         QString::fromUtf8(dumpJson(o)));
}

QCoro::Task<std::optional<JsonObject>> OfflineRbacSnapshotService::read(OfflineDatabase* store) {
    const std::optional<QString> text =
        co_await offline_rbac_detail::storeOr(store).getMeta(QString::fromLatin1(OfflineMetaKeys::rbac));
    if (!text || text->trimmed().isEmpty()) co_return std::nullopt;
    const Json parsed = parseJson(text->toUtf8());
    if (parsed.is_discarded() || !parsed.is_object()) co_return std::nullopt;
    co_return JsonObject(parsed);
}

void OfflineRbacSnapshotService::applySnapshot(const JsonObject& snapshot) {
    const Json& o = snapshot.json();
    // The pointer returned leads into the snapshot's own JSON, so it holds only while the snapshot
    // lives. A missing key and a non-object give the same null.
    const auto member = [&o](const char* key) -> const Json* {
        if (!o.is_object()) return nullptr;
        const auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    };
    const Json* masterValue = member("isMaster");
    // The text "true" or the number 1 gives false here.
    const bool master = masterValue && masterValue->is_boolean() && masterValue->get<bool>();
    QStringList codes;
    if (const Json* list = member("permissoes"); list && list->is_array()) {
        for (const Json& item : *list) {
            QString code;
            // A number such as 12 becomes the code "12" through dumpJson, while a null leaves the
            // code empty and the blank check below drops it.
            if (item.is_string())
                code = toQString(item.get<std::string>());
            else if (!item.is_null())
                code = QString::fromUtf8(dumpJson(item));
            code = code.trimmed();
            if (!code.isEmpty()) codes.append(code);
        }
    }
    QString privilege;
    if (const Json* p = member("privilegio"); p && !p->is_null())
        privilege = p->is_string() ? toQString(p->get<std::string>()) : QString::fromUtf8(dumpJson(*p));
    PermissionService::setFromLogin(master, codes, true, privilege);
}

QCoro::Task<void> OfflineRbacSnapshotService::applyToPermissionService(OfflineDatabase* store) {
    const std::optional<JsonObject> snapshot = co_await read(store);
    if (!snapshot) co_return;
    applySnapshot(*snapshot);
}

}  // namespace vk
