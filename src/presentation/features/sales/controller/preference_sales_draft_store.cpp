/*
 * Keeps the purchase and sale drafts as texts in the preference store. Both save methods encode
 * the state and both clear methods pass no text, and all four end in the same private write, which
 * does nothing until draftsRestored was called. The write itself is a detached coroutine that
 * swallows its failures, so callers neither wait nor see errors.
 */
#include "presentation/features/sales/controller/preference_sales_draft_store.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "utils/preference_store.h"

#include <QDebug>

namespace vk {

namespace {
// The key and text are owned copies because this coroutine is spawned and may outlive the caller's
// variables. A missing text removes the key.
QCoro::Task<void> writeIgnoringFailure(QString key, std::optional<QString> text) {
    try {
        if (text)
            co_await PreferenceStore::setString(key, *text);
        else
            co_await PreferenceStore::remove(key);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesController: falha ao gravar rascunho ") + key +
                                  QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
}
}  // namespace

void PreferenceSalesDraftStore::write(const char* key, const std::optional<QByteArray>& text) {
    if (!m_restored) return;
    std::optional<QString> value;
    if (text) value = QString::fromUtf8(*text);
    // The store takes the new value in memory at once; the file follows off the UI thread.
    spawn(writeIgnoringFailure(QString::fromLatin1(key), std::move(value)));
}

void PreferenceSalesDraftStore::savePurchaseDraft(const SalesState& state) {
    std::optional<QByteArray> text;
    try {
        text = sales_orders::encodePurchaseDraft(state);
    } catch (...) {
        // An encoder that throws leaves the stored draft as it was. An encoder that returns no
        // text goes on to write, which removes the draft.
        return;
    }
    write(sales_orders::kPurchaseDraftKey, text);
}

void PreferenceSalesDraftStore::saveSaleDraft(const SalesState& state) {
    std::optional<QByteArray> text;
    try {
        text = sales_orders::encodeSaleDraft(state);
    } catch (...) {
        return;
    }
    write(sales_orders::kSaleDraftKey, text);
}

void PreferenceSalesDraftStore::clearPurchaseDraft() {
    write(sales_orders::kPurchaseDraftKey, std::nullopt);
}

void PreferenceSalesDraftStore::clearSaleDraft() {
    write(sales_orders::kSaleDraftKey, std::nullopt);
}

// Reading does not open the store for writing; that happens only when the caller reports
// draftsRestored.
QCoro::Task<SalesDraftTexts> PreferenceSalesDraftStore::readDrafts() {
    SalesDraftTexts texts;
    texts.purchase =
        co_await PreferenceStore::getString(QString::fromLatin1(sales_orders::kPurchaseDraftKey));
    texts.sale = co_await PreferenceStore::getString(QString::fromLatin1(sales_orders::kSaleDraftKey));
    co_return texts;
}

}  // namespace vk
