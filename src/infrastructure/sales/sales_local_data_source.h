#pragma once

#include "infrastructure/sales/ops/admin_ops.h"
#include "infrastructure/sales/ops/cash_ops.h"
#include "infrastructure/sales/ops/cashier_payment_ops.h"
#include "infrastructure/sales/ops/clients_ops.h"
#include "infrastructure/sales/ops/company_ops.h"
#include "infrastructure/sales/ops/current_account_ops.h"
#include "infrastructure/sales/ops/dispatch_ops.h"
#include "infrastructure/sales/ops/employees_ops.h"
#include "infrastructure/sales/ops/finance_ops.h"
#include "infrastructure/sales/ops/inventory_ops.h"
#include "infrastructure/sales/ops/item_images_ops.h"
#include "infrastructure/sales/ops/legacy_order_flow_ops.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "infrastructure/sales/ops/order_attachments_ops.h"
#include "infrastructure/sales/ops/order_pages_ops.h"
#include "infrastructure/sales/ops/order_read_ops.h"
#include "infrastructure/sales/ops/order_submit_ops.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "infrastructure/sales/ops/price_tables_ops.h"
#include "infrastructure/sales/ops/recovered_products_ops.h"
#include "infrastructure/sales/ops/skips_ops.h"
#include "infrastructure/sales/ops/supplies_ops.h"
#include "infrastructure/sales/ops/time_clock_ops.h"
#include "infrastructure/sales/ops/trucks_ops.h"
#include "infrastructure/sales/ops/vehicle_tickets_ops.h"
#include "infrastructure/sales/ops/weigher_ops.h"
#include "services/fiscal_export/fiscal_export_source.h"
#include "services/ponto/ponto_pagamento_source.h"
#include "services/termo_digital/termo_source.h"

namespace vk {

// The one client of the company server's REST API. Each family of operations is its own
// class under ops/ (a caller that needs one family can take that class); this joins them.
class SalesLocalDataSource final : public SalesAdminOps,
                                   public SalesMaterialsOps,
                                   public SalesOrderReadOps,
                                   public SalesOrderSubmitOps,
                                   public SalesOrderPagesOps,
                                   public SalesOrderAttachmentsOps,
                                   public SalesCashOps,
                                   public SalesCashierPaymentOps,
                                   public SalesClientsOps,
                                   public SalesCurrentAccountOps,
                                   public SalesFinanceOps,
                                   public SalesPriceTablesOps,
                                   public SalesPayeesOps,
                                   public SalesEmployeesOps,
                                   public SalesTimeClockOps,
                                   public SalesSuppliesOps,
                                   public SalesInventoryOps,
                                   public SalesWeigherOps,
                                   public SalesDispatchOps,
                                   public SalesVehicleTicketsOps,
                                   public SalesTrucksOps,
                                   public SalesSkipsOps,
                                   public SalesRecoveredProductsOps,
                                   public SalesItemImagesOps,
                                   public SalesLegacyOrderFlowOps,
                                   public SalesCompanyOps,
                                   public FiscalExportSource,
                                   public TermoSource,
                                   public PontoPagamentoSource {
  public:
    SalesLocalDataSource() : SalesDataSourceCore() {}
    // `events` hears the expired session and the connection's alerts.
    explicit SalesLocalDataSource(ConnectionEvents* events) : SalesDataSourceCore(events) {}
    explicit SalesLocalDataSource(const QString& baseUrl, ConnectionEvents* events = nullptr)
        : SalesDataSourceCore(baseUrl, events) {}

    // The reads the services' own interfaces name, each the family's operation.
    QCoro::Task<OrderItemsRead> fetchOrderItemsBatchRead(QStringList orderNumbers) override {
        return SalesOrderReadOps::fetchOrderItemsBatchRead(std::move(orderNumbers));
    }
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderAttachments(QString orderNumber) override {
        return SalesOrderAttachmentsOps::fetchOrderAttachments(std::move(orderNumber));
    }
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchOrderAttachmentImageBytes(
        QString name, std::optional<QString> publicUrl, QString orderNumber) override {
        return SalesOrderAttachmentsOps::fetchOrderAttachmentImageBytes(std::move(name), std::move(publicUrl),
                                                                        std::move(orderNumber));
    }
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrder(QString orderNumber) override {
        return SalesOrderReadOps::fetchOrder(std::move(orderNumber));
    }
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchOrderHeader(QString orderNumber) override {
        return SalesOrderReadOps::fetchOrderHeader(std::move(orderNumber));
    }
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchOrderDetailsResult(QString orderNumber) override {
        return SalesOrderReadOps::fetchOrderDetailsResult(std::move(orderNumber));
    }
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchItemPedidoImagens(qint64 itemId) override {
        return SalesItemImagesOps::fetchItemPedidoImagens(itemId);
    }
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchItemPedidoImagemBytes(
        QString reference) override {
        return SalesItemImagesOps::fetchItemPedidoImagemBytes(std::move(reference));
    }
    QCoro::Task<ReadResult<std::optional<JsonObject>>> getUsuarioPagamentoResult(qint64 usuarioId) override {
        return SalesPayeesOps::getUsuarioPagamentoResult(usuarioId);
    }
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchSaidaCargaTermo(QString rascunhoId) override {
        return SalesDispatchOps::fetchSaidaCargaTermo(std::move(rascunhoId));
    }
    QCoro::Task<ReadResult<std::optional<RegraPagamento>>> fetchRegraPagamentoResult(
        qint64 employeeCode) override {
        return SalesEmployeesOps::fetchRegraPagamentoResult(employeeCode);
    }
    QCoro::Task<ReadResult<std::optional<PontoJornadaConfig>>> fetchPontoJornadaResult() override {
        return SalesTimeClockOps::fetchPontoJornadaResult();
    }
    QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> fetchPontoEscalaResult(
        qint64 codigoFuncionario) override {
        return SalesTimeClockOps::fetchPontoEscalaResult(codigoFuncionario);
    }
    QCoro::Task<ReadResult<QList<PontoRegistro>>> fetchPontoRegistros(
        QString start, QString end, int limit,
        std::optional<qint64> codigoFuncionario = std::nullopt) override {
        return SalesTimeClockOps::fetchPontoRegistros(std::move(start), std::move(end), limit,
                                                      codigoFuncionario);
    }
};

}  // namespace vk
