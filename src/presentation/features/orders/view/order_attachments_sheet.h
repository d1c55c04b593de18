#pragma once

#include "core/async/owned_task.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class SalesLocalDataSource;

// The proofs of one order ("Comprovantes - Pedido N"): PIX receipts, NF-e files and signed
// terms the server keeps. Opens images and PDFs in the program, hands other safe kinds to the
// system, uploads a PIX or NF-e proof and deletes one. A reopened sheet shows the last known list
// at once and refreshes it quietly.
class OrderAttachmentsSheet : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDuplicateWindowMs = 20000;

    OrderAttachmentsSheet(SalesLocalDataSource& dataSource, QString orderNumber, bool mayAdd, bool mayDelete,
                          QWidget* parent = nullptr);
    ~OrderAttachmentsSheet() override;

    QList<QVariantMap> attachments() const { return m_attachments; }
    bool isLoading() const { return m_loading; }
    bool isUploading() const { return m_uploading; }
    // The failure of the last load (the failed face's sentence), else empty.
    QString errorText() const { return m_error; }
    LoadStateView* loadView() const { return m_load; }
    int loadGeneration() const { return m_generation; }

    OwnedTask<void> load(bool silent = false);
    OwnedTask<void> openAttachment(QVariantMap attachment);
    OwnedTask<void> deleteAttachment(QVariantMap attachment);
    OwnedTask<void> addAttachment();
    void openUrl(const QString& url);

  Q_SIGNALS:
    void loadFinished();

  protected:
    void done(int result) override;

  private:
    OwnedTask<void> loadInternal(bool silent);
    OwnedTask<void> openPdfInApp(QString name, QByteArray bytes);
    OwnedTask<std::optional<QString>> pickTipo();
    OwnedTask<std::optional<QString>> pickOrigem();
    void render();
    QWidget* buildRow(const QVariantMap& attachment);
    void removeCopies();

    SalesLocalDataSource& m_dataSource;
    QString m_orderNumber;
    bool m_mayAdd = false;
    bool m_mayDelete = false;
    QList<QVariantMap> m_attachments;
    bool m_loading = true;
    bool m_uploading = false;
    QString m_error;
    std::optional<QString> m_lastUploadSignature;
    std::optional<qint64> m_lastUploadMs;
    int m_generation = 0;
    bool m_loadRunning = false;
    bool m_closed = false;
    // The copies handed to the system's viewer; removed when the sheet closes.
    QStringList m_copies;
    QLabel* m_spinner = nullptr;
    bool m_reading = false;  // the picked file is still arriving
    QToolButton* m_add = nullptr;
    QToolButton* m_refresh = nullptr;
    LoadStateView* m_load = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace vk
