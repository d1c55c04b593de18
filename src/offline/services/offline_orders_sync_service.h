#pragma once

#include "offline/models/offline_rows.h"
#include "offline/models/offline_sync_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class OfflinePagamentoService;
class SalesLocalDataSource;

// How one queued purchase is sent.
struct OfflineSyncOptions {
    // Neither a payee id nor payee data goes with the purchase.
    bool sendWithoutPayment = false;
    // A server payee chosen by the operator; the stored payee is then neither read nor sent.
    std::optional<qint64> pagamentoId;
};

// The outcome of one send.
struct OfflineSyncProgress {
    bool success = false;
    std::optional<qint64> serverOrderNumber;
    std::optional<QString> message;
    std::optional<OfflineSyncErrorInfo> error;
    // The queued order's own label ("OFF-7"), so the provisional receipt can be matched to the
    // server's order; set by the sync screen.
    std::optional<QString> orderLabel;
};

// The local checks of a queued purchase.
struct OfflineOrderValidation {
    QStringList errors;    // block the send
    QStringList warnings;  // only warn
    bool isValid() const { return errors.isEmpty(); }
};

// Sends queued offline purchases to the server, one per call, at most once each: the order's
// uuid is the idempotency key, a payee registered offline is pushed first, and the outcome
// (server number or error) is written back to the queue. Never fails upwards.
class OfflineOrdersSyncService {
  public:
    // Without a data source one of its own is made; without a store the process-wide one.
    explicit OfflineOrdersSyncService(SalesLocalDataSource* dataSource = nullptr,
                                      OfflineDatabase* store = nullptr);
    ~OfflineOrdersSyncService();
    OfflineOrdersSyncService(const OfflineOrdersSyncService&) = delete;
    OfflineOrdersSyncService& operator=(const OfflineOrdersSyncService&) = delete;

    QCoro::Task<QList<OfflineOrderRow>> listPending();
    QCoro::Task<QList<OfflineOrderRow>> listFailed();
    // Pending then failed. A "syncing" order no send of this process is waiting for (the
    // program stopped mid-send) first turns failed, so it can be sent again; the uuid makes the
    // resend safe.
    QCoro::Task<QList<OfflineOrderRow>> listAwaitingSync();
    static OfflineOrderValidation validateOrder(const OfflineOrderRow& order);
    QCoro::Task<OfflineSyncProgress> syncOne(QString uuid, OfflineSyncOptions options = {});
    QCoro::Task<bool> dismissOrder(QString uuid);

    static QString interruptedSendMessage();

  private:
    OfflineDatabase& store() const;
    SalesLocalDataSource& dataSource();

    SalesLocalDataSource* m_dataSource;
    std::unique_ptr<SalesLocalDataSource> m_ownDataSource;
    OfflineDatabase* m_store;
    std::unique_ptr<OfflinePagamentoService> m_pagamentoService;
};

}  // namespace vk
