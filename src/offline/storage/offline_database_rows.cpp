/*
 * Carries values between SQLite statements and the store's C++ row types. The bind helpers cover
 * the writing side, where a NaN or an empty optional needs its own treatment. On the reading side,
 * a column struct is built once from a statement, and the matching row reader then uses its
 * positions for each result row. The row readers go through textOf, integerOf and doubleOf, which
 * absorb missing columns, NULLs and unreadable text, so the choice of a default stays visible
 * field by field.
 */
#include "offline/storage/offline_database_worker.h"

#include "core/json/json_readers.h"

#include <QVariant>

#include <cmath>

namespace vk::offline_database_detail {

// Only NaN is replaced; infinities and negative figures are bound as they are.
void bindReal(db::Statement& s, int index, double value) {
    s.bind(index, std::isnan(value) ? 0.0 : value);
}

// The empty optional is the one case that becomes NULL; an optional holding an empty string still
// goes through bind.
void bindOptionalText(db::Statement& s, int index, const std::optional<QString>& text) {
    if (text)
        s.bind(index, *text);
    else
        s.bindNull(index);
}

void bindOptionalInteger(db::Statement& s, int index, const std::optional<qint64>& value) {
    if (value)
        s.bind(index, *value);
    else
        s.bindNull(index);
}

std::optional<QString> textOf(const db::Statement& s, int column) {
    // The index is tested first, so -1 never reaches the statement. Callers get the same answer
    // for a missing column and for NULL.
    if (column < 0 || s.isNull(column)) return std::nullopt;
    return s.text(column);
}

std::optional<qint64> integerOf(const db::Statement& s, int column) {
    const std::optional<QString> text = textOf(s, column);
    if (!text) return std::nullopt;
    bool ok = false;
    // The whole text has to be one integer in the qint64 range: " 42 " gives 42, while "3.0",
    // "abc", an empty text or too many digits leave ok false and give nothing.
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

double doubleOf(const db::Statement& s, int column) {
    if (column < 0 || s.isNull(column)) return 0.0;
    const QVariant value = s.value(column);
    // SQLite types each value, not the column, so one column can hold a number in one row and text
    // in the next. The check is therefore made for every value read.
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return value.toDouble();
        default:
            break;
    }
    // A figure this program stored as text: the point notation it writes.
    return json::readPointDecimal(s.text(column)).value_or(0.0);
}

// The positions fit only the statement passed in; a query with another column order needs its own
// object. A misspelt name here raises no error: the position is -1 and the field quietly takes its
// default in orderFromRow.
OrderColumns::OrderColumns(const db::Statement& s)
    : uuid(s.columnIndex(QStringLiteral("uuid"))),
      supplierName(s.columnIndex(QStringLiteral("supplier_name"))),
      supplierId(s.columnIndex(QStringLiteral("supplier_id"))),
      total(s.columnIndex(QStringLiteral("total"))),
      status(s.columnIndex(QStringLiteral("status"))),
      payloadJson(s.columnIndex(QStringLiteral("payload_json"))),
      createdAt(s.columnIndex(QStringLiteral("created_at"))),
      syncedAt(s.columnIndex(QStringLiteral("synced_at"))),
      serverOrderNumber(s.columnIndex(QStringLiteral("server_order_number"))),
      lastError(s.columnIndex(QStringLiteral("last_error"))),
      localOrderNumber(s.columnIndex(QStringLiteral("local_order_number"))) {}

SupplierColumns::SupplierColumns(const db::Statement& s)
    : id(s.columnIndex(QStringLiteral("id"))),
      name(s.columnIndex(QStringLiteral("name"))),
      code(s.columnIndex(QStringLiteral("code"))),
      document(s.columnIndex(QStringLiteral("document"))),
      pagamentoId(s.columnIndex(QStringLiteral("pagamento_id"))),
      isSelectable(s.columnIndex(QStringLiteral("is_selectable"))),
      priceTable(s.columnIndex(QStringLiteral("price_table"))) {}

MaterialColumns::MaterialColumns(const db::Statement& s)
    : materialId(s.columnIndex(QStringLiteral("material_id"))),
      code(s.columnIndex(QStringLiteral("code"))),
      name(s.columnIndex(QStringLiteral("name"))),
      unit(s.columnIndex(QStringLiteral("unit"))),
      purchasePrice(s.columnIndex(QStringLiteral("purchase_price"))),
      salePrice(s.columnIndex(QStringLiteral("sale_price"))) {}

PagamentoColumns::PagamentoColumns(const db::Statement& s)
    : id(s.columnIndex(QStringLiteral("id"))),
      nomeCompleto(s.columnIndex(QStringLiteral("nome_completo"))),
      cpfCnpj(s.columnIndex(QStringLiteral("cpf_cnpj"))),
      telefone(s.columnIndex(QStringLiteral("telefone"))),
      paymentKind(s.columnIndex(QStringLiteral("payment_kind"))),
      chavePix(s.columnIndex(QStringLiteral("chave_pix"))),
      tipoChavePix(s.columnIndex(QStringLiteral("tipo_chave_pix"))),
      bancoNome(s.columnIndex(QStringLiteral("banco_nome"))),
      bancoCodigo(s.columnIndex(QStringLiteral("banco_codigo"))),
      agencia(s.columnIndex(QStringLiteral("agencia"))),
      conta(s.columnIndex(QStringLiteral("conta"))),
      tipoConta(s.columnIndex(QStringLiteral("tipo_conta"))),
      pendingSync(s.columnIndex(QStringLiteral("pending_sync"))),
      updatedAt(s.columnIndex(QStringLiteral("updated_at"))) {}

// A field added to the row needs three matching changes: the position in OrderColumns, its lookup
// in the constructor and the read here.
OfflineOrderRow orderFromRow(const db::Statement& s, const OrderColumns& c, const QDateTime& now) {
    OfflineOrderRow row;
    row.uuid = textOf(s, c.uuid).value_or(QString());
    row.supplierName = textOf(s, c.supplierName).value_or(QString());
    row.supplierId = integerOf(s, c.supplierId).value_or(0);
    row.total = doubleOf(s, c.total);
    row.status = OfflineOrderSyncStatuses::parse(textOf(s, c.status).value_or(QString()));
    // The default is an empty JSON object rather than an empty text, so the field still holds
    // valid JSON when the column is NULL.
    row.payloadJson = textOf(s, c.payloadJson).value_or(QStringLiteral("{}"));
    const std::optional<QString> created = textOf(s, c.createdAt);
    // An absent text and one that cannot be parsed both end as an empty optional here, and the
    // next line turns either into now.
    const std::optional<QDateTime> createdAt = created ? parseOfflineStoreTime(*created) : std::nullopt;
    row.createdAt = createdAt ? *createdAt : now;
    // Both order numbers stay optional, so "no number" is not mistaken for 0 as it would be for
    // supplierId above.
    row.localOrderNumber = integerOf(s, c.localOrderNumber);
    row.serverOrderNumber = integerOf(s, c.serverOrderNumber);
    const std::optional<QString> synced = textOf(s, c.syncedAt);
    // Unlike createdAt, an unreadable time gets no substitute: now would make the order look
    // synced at this moment.
    row.syncedAt = synced ? parseOfflineStoreTime(*synced) : std::nullopt;
    row.lastError = textOf(s, c.lastError);
    return row;
}

OfflineSupplierRow supplierFromRow(const db::Statement& s, const SupplierColumns& c) {
    OfflineSupplierRow row;
    row.id = integerOf(s, c.id).value_or(0);
    row.name = textOf(s, c.name).value_or(QString());
    row.code = textOf(s, c.code);
    row.document = textOf(s, c.document);
    row.pagamentoId = integerOf(s, c.pagamentoId);
    row.priceTable = textOf(s, c.priceTable);
    // The default is 1, so a missing column, a NULL or an unreadable flag leaves the supplier
    // selectable; only a stored 0 switches it off. The name has to be read before this point,
    // because the next check uses it.
    const qint64 selectable = integerOf(s, c.isSelectable).value_or(1);
    // The system supplier is never offered for a purchase, whatever its column says.
    row.isSelectable = selectable != 0 && !OfflineCatalogConstants::isUnknownSupplierName(row.name);
    return row;
}

OfflineMaterialRow materialFromRow(const db::Statement& s, const MaterialColumns& c) {
    OfflineMaterialRow row;
    row.materialId = integerOf(s, c.materialId).value_or(0);
    row.code = textOf(s, c.code).value_or(QString());
    row.name = textOf(s, c.name).value_or(QString());
    row.unit = textOf(s, c.unit).value_or(QString());
    // A NULL price and a stored 0 both arrive as 0.0, so the caller cannot tell them apart.
    row.purchasePrice = doubleOf(s, c.purchasePrice);
    row.salePrice = doubleOf(s, c.salePrice);
    return row;
}

// Only id, name and kind are given defaults. The contact, Pix and bank texts stay optional, which
// keeps an absent detail distinct from an empty one.
OfflinePagamentoRecord pagamentoFromRow(const db::Statement& s, const PagamentoColumns& c) {
    OfflinePagamentoRecord r;
    r.id = integerOf(s, c.id).value_or(0);
    r.nomeCompleto = textOf(s, c.nomeCompleto).value_or(QString());
    r.cpfCnpj = textOf(s, c.cpfCnpj);
    r.telefone = textOf(s, c.telefone);
    r.paymentKind = OfflinePaymentKinds::parse(textOf(s, c.paymentKind).value_or(QString()));
    r.chavePix = textOf(s, c.chavePix);
    r.tipoChavePix = textOf(s, c.tipoChavePix);
    r.bancoNome = textOf(s, c.bancoNome);
    r.bancoCodigo = textOf(s, c.bancoCodigo);
    r.agencia = textOf(s, c.agencia);
    r.conta = textOf(s, c.conta);
    r.tipoConta = textOf(s, c.tipoConta);
    // The default here is 0, the reverse of isSelectable: NULL means not pending, and any non-zero
    // integer, 1 or 2 alike, means pending.
    r.pendingSync = integerOf(s, c.pendingSync).value_or(0) != 0;
    const std::optional<QString> updated = textOf(s, c.updatedAt);
    r.updatedAt = updated ? parseOfflineStoreTime(*updated) : std::nullopt;
    return r;
}

}  // namespace vk::offline_database_detail
