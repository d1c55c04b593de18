#pragma once

#include "core/json/json_object.h"
#include "domain/entities/order_summary.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class FiscalExportSource;

struct FiscalTermosExportResult {
    QString caminhoPasta;
    std::optional<QString> caminhoZip;  // none when the zip could not be made
    int totalPedidos = 0;
    int comTermo = 0;
    int semTermo = 0;
    int dias = 0;
};

// Packs purchase orders for the accountant: one folder per day, in it one folder per order
// with its signed term PDF (else a PDF of the order with its lines) and a CSV of its lines, a
// manifest CSV and an HTML index per day, a README, a summary and a zip of the whole tree.
// Requests run one after the other with a 120 ms pause after each, on the program's clock.
// Every file is written inside the export folder: names from the data are cleaned first and
// every path is checked to stay under the folder. Folders, files and the PDFs drawn for orders
// without a term are made on worker threads, owner-only (0700/0600); the tree grows in a hidden
// folder beside the final one and takes its name only once complete, so a failed export leaves
// no half tree.
class FiscalTermosExportService {
  public:
    using Progress = std::function<void(const QString& status, double fraction)>;
    // Told each file's path on the thread that writes it, just before it is written (tests watch
    // the writer through it).
    using WriteProbe = std::function<void(const QString& path)>;

    // baseFolder: where the export folder goes; the program's own export folder (owner-only,
    // under the user's data location) when none.
    explicit FiscalTermosExportService(FiscalExportSource& dataSource,
                                       std::optional<QString> baseFolder = std::nullopt,
                                       WriteProbe probe = {});

    // Throws std::runtime_error with the Portuguese message on an empty list ("Nenhum pedido
    // de compra no período."), on a file-system failure, and when the lines, the attachments or
    // the stored term of an order could not be read (pedidosNaoLidosMensagem: the folder is
    // removed, no order is packed as one without lines or without a term).
    QCoro::Task<FiscalTermosExportResult> exportarComprasComTermos(Progress progress,
                                                                   QList<OrderSummary> orders);

    // "Não foi possível consultar o(s) pedido(s) <números> no servidor. O pacote fiscal não foi
    // gerado. Tente novamente."
    static QString pedidosNaoLidosMensagem(const QStringList& numbers);
    // The day key of an order: "yyyy-MM-dd", or "sem_data" without a timestamp.
    static QString diaDe(const OrderSummary& order);
    // The orders of a day in export order: by timestamp, then by number as text; undated last.
    static void ordenarDia(QList<OrderSummary>& orders);
    // A name fit for one folder or file inside the export folder.
    static QString limparNome(const QString& name);
    // "itens.csv" of an order, header included, lines ended by a line feed.
    static QString itensCsv(const OrderSummary& order, const QList<JsonObject>& items);
    static void writeItensCsv(const QString& orderFolder, const OrderSummary& order,
                              const QList<JsonObject>& items);
    static QByteArray buildPedidoPdf(const QList<JsonObject>& items, const OrderSummary& order);
    static QString htmlItensSummary(const QList<JsonObject>& items);
    static QString htmlDia(const QString& day, int orderCount, const QStringList& rows);
    // The folder's contents zipped beside it (folder + ".zip"); none when it could not be made.
    static std::optional<QString> tryZip(const QString& folder);
    static QString escapeHtml(const QString& text);
    // A number with that many decimals, a decimal comma and no thousands separator.
    static QString numeroCsv(double value, int decimals);
    static QString readmeText(const QDateTime& now, int orders, int days);

  private:
    // The tree itself, built in folder (the unfinished one); the folder fields stay empty.
    QCoro::Task<FiscalTermosExportResult> writeTree(Progress progress, QList<OrderSummary> orders,
                                                    QDateTime now, QString folder);

    FiscalExportSource& m_dataSource;
    std::optional<QString> m_baseFolder;
    WriteProbe m_probe;
};

}  // namespace vk
