/*
 * Turns a list of purchase orders into a package on disk: one folder per day, each with a
 * manifest, an HTML index and one folder per order holding a CSV of its lines and a PDF. The PDF
 * is the order's signed term when the server has one, else a document drawn from the lines.
 * exportarComprasComTermos has writeTree fill a hidden staging folder, renames it into place once
 * complete, then zips it. Server reads run one after another in the coroutine, while file work
 * goes to worker threads as steps holding copies of their data. A failed read or write ends the
 * whole export.
 */
#include "services/fiscal_export/fiscal_termos_export_service.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/io/atomic_file.h"
#include "core/io/private_files.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "platform/zip_library.h"
#include "services/fiscal_export/fiscal_export_source.h"
#include "services/fiscal_export/marked_orders_pdf.h"
#include "utils/named_few.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

namespace vk {

namespace fiscal_termos_export_detail {

// The wait after a successful server read, in milliseconds. It adds to the length of an export: an
// order with a term makes two such reads, so a hundred of them spend 24 seconds here, plus one
// pause per day.
constexpr int kPauseMs = 120;
// Caps only the line list shown in the HTML index; itens.csv and the drawn PDF receive the full
// list.
constexpr int kMaxItensResumo = 12;

// The message travels as UTF-8 inside the exception, and onWorker reads it back as UTF-8, so
// accented text survives the trip from the worker to the caller.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// The path under root, refused when it would leave it.
QString inside(const QString& root, const QString& relative) {
    // Both sides are cleaned before they are compared, so ".." is resolved first: under "/a/b",
    // "../c" becomes "/a/c" and is refused. The slash in the prefix test keeps a sibling such as
    // "/a/bc" out, and it also refuses a relative path that resolves to the root itself.
    const QString base = QDir::cleanPath(root);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!path.startsWith(base + QLatin1Char('/')))
        fail(QStringLiteral("Caminho fora da pasta do export: ") + relative);
    return path;
}

// A package that holds an order packed as if it had no lines or no term is no package: the
// orders that could not be read are named, and what was written goes with the unfinished tree.
[[noreturn]] void stopUnread(const QStringList& numbers) {
    fail(FiscalTermosExportService::pedidosNaoLidosMensagem(numbers));
}

// Folders and files of the package are this user's only: they hold names, CPF/CNPJ, PIX keys
// and signatures.
void makeDir(const QString& path) {
    if (!io::makeOwnerOnlyFolder(path)) fail(QStringLiteral("Não foi possível criar a pasta ") + path);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // The tree is the export's own (a fresh owner-only folder): a name met twice is replaced, and
    // the new file is made without following whatever stood there.
    QFile::remove(path);
    // Filled by the write when it fails; it ends the message, after the path, so the user sees the
    // cause too.
    QString error;
    if (!io::writeNewOwnerOnlyFile(path, bytes, &error))
        fail(QStringLiteral("Não foi possível gravar ") + path + QStringLiteral(": ") + error);
}

// Starts one step of the tree's writing on a worker thread, so the UI thread never waits on the
// disk; the future answers the step's failure message, empty when it went well. (A plain
// function: the step is named before the wait, never a temporary inside co_await.)
QFuture<QString> onWorker(std::function<void()> step) {
    // The step is owned by the job, which may run after the caller's scope has moved on. Steps
    // must therefore capture by value, as those in this file do.
    const auto job = [step = std::move(step)]() -> QString {
        try {
            step();
            return {};
        } catch (const std::exception& e) {
            // An empty string means success to check(), so an exception with no text is given a
            // general message; otherwise the failure would pass for a finished step.
            const QString message = QString::fromUtf8(e.what());
            return message.isEmpty() ? QStringLiteral("Não foi possível gravar o pacote fiscal.") : message;
        } catch (...) {
            return QStringLiteral("Não foi possível gravar o pacote fiscal.");
        }
    };
    return QtConcurrent::run(job);
}

// A step's failure goes on from here, with its message.
void check(const QString& failure) {
    if (!failure.isEmpty()) fail(failure);
}

// Where an unfinished tree is built: beside the final folder, hidden, renamed into place only
// once complete.
QString stagingOf(const QString& base, const QString& name) {
    // For the name "x" this gives ".x.parcial" in the same base folder. Sharing the parent keeps
    // the later rename a plain move within one file system, with no copying of the tree.
    return inside(base, QLatin1Char('.') + name + QStringLiteral(".parcial"));
}

// The keys are tried in the order given and the first one present with a non-null value wins, even
// if its text turns out blank. An empty answer therefore covers a missing key, a null value and
// JSON that is not an object.
QString textOf(const JsonObject& o, std::initializer_list<const char*> keys) {
    const Json& json = o.json();
    if (!json.is_object()) return {};
    for (const char* key : keys) {
        const auto it = json.find(key);
        if (it != json.end() && !it->is_null()) return json::textForm(*it);
    }
    return {};
}

// Windows reads these names as devices whatever extension follows, so "CON" and "con.txt" both
// match while "console" does not.
bool isReservedDeviceName(const QString& name) {
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

// An undated order gives an empty cell, which keeps the column count of the manifest and the index
// unchanged.
QString dataHora(const OrderSummary& order) {
    return order.timestamp ? order.timestamp->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Suspends the coroutine without blocking its thread. It goes through Clock, so whatever clock is
// installed there decides how the wait passes.
QCoro::Task<void> pause() {
    co_await Clock::instance().sleep(kPauseMs);
}

// Packs the folder's contents into "<folder>.zip" beside it, with entry names relative to the
// folder. An older zip of that name is removed first. Answers none when the zip library is not
// available, when the archive cannot be opened or when any entry or the final close fails.
std::optional<QString> zipFolder(QString folder) {
    const QString zipPath = folder + QStringLiteral(".zip");
    QFile::remove(zipPath);
    const ZipLibrary* zip = ZipLibrary::get();
    if (!zip) return std::nullopt;
    int error = 0;
    zip_t* archive = zip->open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return std::nullopt;
    const QDir root(folder);
    bool ok = true;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext()) entries << it.next();
    // Sorting gives the same entry order on every run, whatever order the disk lists the files in,
    // and puts a folder ahead of its own contents because its path is a prefix of theirs.
    std::sort(entries.begin(), entries.end());
    for (const QString& path : entries) {
        const QString name = root.relativeFilePath(path);
        const QByteArray utf8 = name.toUtf8();
        // Folders get entries of their own, so an empty one would still appear in the archive.
        if (QFileInfo(path).isDir()) {
            if (zip->dir_add(archive, utf8.constData(), ZIP_FL_ENC_UTF_8) < 0) ok = false;
            continue;
        }
        // libzip only notes the file here and reads it when the archive is closed, so the tree
        // must stay in place until then. Start 0 and length -1 mean the whole file.
        zip_source_t* source = zip->source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source ||
            zip->file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // A successful file_add hands the source over to the archive; after a failed one it
            // still belongs to this code and must be freed here.
            if (source) zip->source_free(source);
            ok = false;
        }
    }
    // The compression and the writing happen in close, so a full disk or an unreadable file shows
    // up here. A failed close leaves the archive open, and discard is what releases it.
    if (zip->close(archive) < 0) {
        zip->discard(archive);
        ok = false;
    }
    // The existence test matters as well: libzip writes no file for an archive without entries,
    // even though its close succeeds.
    if (!ok || !QFileInfo::exists(zipPath)) return std::nullopt;
    return zipPath;
}

}  // namespace fiscal_termos_export_detail

namespace fted = fiscal_termos_export_detail;

// The data source is kept by reference and the running coroutines use it, so both it and this
// service must outlive an export in progress. Without a base folder, the program's private export
// folder is looked up when an export starts.
FiscalTermosExportService::FiscalTermosExportService(FiscalExportSource& dataSource,
                                                     std::optional<QString> baseFolder, WriteProbe probe)
    : m_dataSource(dataSource), m_baseFolder(std::move(baseFolder)), m_probe(std::move(probe)) {}

// The day is both the grouping key and the folder name. Year first with padded fields makes text
// order equal date order: "2024-03-05" comes before "2024-11-01", and "sem_data" after both
// because letters sort after digits.
QString FiscalTermosExportService::diaDe(const OrderSummary& order) {
    return order.timestamp ? order.timestamp->date().toString(QStringLiteral("yyyy-MM-dd"))
                           : QStringLiteral("sem_data");
}

// Dated orders go by time, undated ones by order number compared as text, so "10" comes before
// "9". The stable sort leaves orders with the same timestamp in the order they were given.
void FiscalTermosExportService::ordenarDia(QList<OrderSummary>& orders) {
    std::stable_sort(orders.begin(), orders.end(), [](const OrderSummary& a, const OrderSummary& b) {
        if (a.timestamp && b.timestamp) return *a.timestamp < *b.timestamp;
        if (!a.timestamp && !b.timestamp) return a.orderNumber < b.orderNumber;
        return a.timestamp.has_value();  // an undated order after a dated one
    });
}

// Makes one path component out of free text, never a path: separators, characters that Windows
// forbids and control characters each become "_". So "12/7" gives "12_7", ".." gives "__" and
// "aux.pdf" gives "_aux.pdf".
QString FiscalTermosExportService::limparNome(const QString& name) {
    QString out = name.trimmed();
    for (QChar& c : out) {
        if (c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|' || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (out.isEmpty()) return QStringLiteral("item");
    // Names the file system reads as something else stay plain names inside the folder: "." and
    // ".." (and any trailing dots or blanks) turn into "_", device names get "_" in front.
    for (qsizetype i = out.size() - 1; i >= 0 && (out[i] == u'.' || out[i] == u' '); --i)
        out[i] = QLatin1Char('_');
    // Checked last, on the cleaned text, because that is the name the disk will see.
    if (fted::isReservedDeviceName(out)) out.prepend(QLatin1Char('_'));
    return out;
}

// The decimal comma does not split a column, since the CSV files here separate their fields with
// semicolons.
QString FiscalTermosExportService::numeroCsv(double value, int decimals) {
    return num::editableQuantity(value, decimals);  // a decimal comma, no grouping
}

// Fit for element text and for attributes in double quotes, the two places the index uses it.
// Single quotes are left alone, so an attribute written with them would need more.
QString FiscalTermosExportService::escapeHtml(const QString& text) {
    QString out = text;
    // The ampersand has to go first: replaced later, it would also hit the entities just written
    // and turn "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

// Chooses among three wordings: one order, more orders than the message can name, and a list short
// enough to name in full. stopUnread raises the result as the error of the whole export.
QString FiscalTermosExportService::pedidosNaoLidosMensagem(const QStringList& numbers) {
    if (numbers.size() == 1)
        return QStringLiteral(
                   "Não foi possível consultar o pedido %1 no servidor. O pacote fiscal não foi gerado. "
                   "Tente "
                   "novamente.")
            .arg(numbers.first());
    // A package over many days may miss many orders: the count and the first five say enough.
    if (!named_few::namesEvery(numbers))
        return QStringLiteral(
                   "Não foi possível consultar %1 pedidos no servidor (%2). O pacote fiscal não foi gerado. "
                   "Tente novamente.")
            .arg(numbers.size())
            .arg(named_few::joined(numbers));
    // Reached only when every number fits, so the list is written out without a count.
    return QStringLiteral(
               "Não foi possível consultar os pedidos %1 no servidor. O pacote fiscal não foi gerado. Tente "
               "novamente.")
        .arg(numbers.join(QStringLiteral(", ")));
}

// An order without lines still gets one row, marked "(sem itens)" with zeros, so the file is never
// a bare header. A semicolon in a material name becomes a comma, since fields are written without
// quotes: "A; B" is stored as "A, B". Quantities take up to three decimals, money two.
QString FiscalTermosExportService::itensCsv(const OrderSummary& order, const QList<JsonObject>& items) {
    QString out = QStringLiteral("pedido;material;quantidade;unitario;subtotal\n");
    if (items.isEmpty()) return out + order.orderNumber + QStringLiteral(";(sem itens);0;0;0\n");
    for (const JsonObject& item : items) {
        out += order.orderNumber + QLatin1Char(';') +
               resolveMarkedPdfMaterialName(item).replace(QLatin1Char(';'), QLatin1Char(',')) +
               QLatin1Char(';') + numeroCsv(resolveMarkedPdfQuantity(item), 3) + QLatin1Char(';') +
               numeroCsv(resolveMarkedPdfUnitPrice(item), 2) + QLatin1Char(';') +
               numeroCsv(resolveMarkedPdfLineTotal(item), 2) + QLatin1Char('\n');
    }
    return out;
}

// Writes on the calling thread and does not create the order folder itself. writeTree takes the
// same text from itensCsv but writes it inside a worker step.
void FiscalTermosExportService::writeItensCsv(const QString& orderFolder, const OrderSummary& order,
                                              const QList<JsonObject>& items) {
    fted::writeFile(fted::inside(orderFolder, QStringLiteral("itens.csv")), itensCsv(order, items).toUtf8());
}

// Draws the one-order document used when there is no term to save. It works only from its
// arguments, which lets writeTree call it on a worker thread. The type label is fixed to "Compra",
// so the caller must pass purchases only.
QByteArray FiscalTermosExportService::buildPedidoPdf(const QList<JsonObject>& items,
                                                     const OrderSummary& order) {
    MarkedOrderPdfEntry entry;
    entry.orderNumber = order.orderNumber;
    entry.counterpartName = order.clientName;
    entry.total = order.total;
    entry.typeLabel = QStringLiteral("Compra");
    entry.timestamp = order.timestamp;
    entry.items = items;
    OrdersDetailedPdfOptions options;
    options.periodLabel = QStringLiteral("Gerado no export fiscal (substituto do termo ausente)");
    options.summaryLines = {QStringLiteral("Fornecedor/cliente: ") + order.clientName,
                            QStringLiteral("Total do pedido: ") + fmt::money(order.total),
                            QStringLiteral("Linhas: ") + QString::number(items.size()),
                            QStringLiteral("Tipo: Compra")};
    return buildOrdersDetailedPdfDocument(
        {entry}, QStringLiteral("Pedido ") + order.orderNumber + QStringLiteral(" — sem termo digital"),
        options);
}

// A short line list for one cell of the index. With 15 lines it shows the first 12 and then "… +3
// linha(s)"; with exactly 12 there is no closing remark.
QString FiscalTermosExportService::htmlItensSummary(const QList<JsonObject>& items) {
    if (items.isEmpty()) return QStringLiteral("<span class=\"muted\">Sem itens</span>");
    QString out = QStringLiteral("<ul class=\"itens\">");
    const int shown = std::min<int>(items.size(), fted::kMaxItensResumo);
    for (int i = 0; i < shown; ++i) {
        QString name = resolveMarkedPdfMaterialName(items[i]);
        if (name.isEmpty()) name = QStringLiteral("-");
        out += QStringLiteral("<li>") + escapeHtml(name) + QStringLiteral(" · ") +
               fmt::number(resolveMarkedPdfQuantity(items[i]), 3) + QStringLiteral(" · ") +
               fmt::money(resolveMarkedPdfLineTotal(items[i])) + QStringLiteral("</li>");
    }
    if (items.size() > fted::kMaxItensResumo)
        out += QStringLiteral("<li class=\"muted\">… +") +
               QString::number(items.size() - fted::kMaxItensResumo) + QStringLiteral(" linha(s)</li>");
    return out + QStringLiteral("</ul>");
}

// The day is escaped here, but the rows are inserted as they come, so each must already be
// complete, escaped HTML. Their cells have to follow the eight header columns in the same order,
// and writeTree builds them to match.
QString FiscalTermosExportService::htmlDia(const QString& day, int orderCount, const QStringList& rows) {
    const QString d = escapeHtml(day);
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>Export "
               "fiscal — ") +
           d +
           QStringLiteral(
               "</title>\n<style>\nbody { font-family: system-ui, sans-serif; margin: 24px; }\n"
               "table { width: 100%; border-collapse: collapse; }\n"
               "th, td { border: 1px solid #ccc; padding: 4px 6px; vertical-align: top; }\n"
               "th { background: #eee; text-align: left; }\n.muted { color: #777; }\n"
               "ul.itens { margin: 4px 0 0 16px; padding: 0; font-size: 12px; }\n"
               "td.num { text-align: right; }\n</style>\n</head>\n<body>\n<h1>Export fiscal · ") +
           d + QStringLiteral("</h1>\n<p class=\"muted\">") + QString::number(orderCount) +
           QStringLiteral(
               " pedido(s) de compra · termo digital quando existir;<br>\nsem termo gera pedido.pdf com "
               "itens · itens.csv em cada pasta · fase 1 (sem fotos)</p>\n<table>\n<tr><th>Pedido</th>"
               "<th>Data/hora</th><th>Cliente/fornecedor</th><th>Total</th><th>Itens</th><th>Termo</th>"
               "<th>Arquivo principal</th><th>Itens</th></tr>\n") +
           rows.join(QString()) + QStringLiteral("</table>\n</body>\n</html>\n");
}

// Describes to the reader the layout that writeTree produces, so a change of folders or file names
// there has to be repeated here. "{numero}" is literal text, not a placeholder that gets filled
// in.
QString FiscalTermosExportService::readmeText(const QDateTime& now, int orders, int days) {
    const QStringList lines = {
        QStringLiteral("Export fiscal Varkendal — termos + itens (fase 1)"),
        QStringLiteral("Gerado em: ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
        QStringLiteral("Pedidos de compra no filtro: ") + QString::number(orders),
        QStringLiteral("Dias: ") + QString::number(days),
        QString(),
        QStringLiteral("Estrutura: uma pasta por dia → pedidos/{numero}/"),
        QStringLiteral("  · termo.pdf (quando houver anexo tipo=termo)"),
        QStringLiteral("  · pedido.pdf com cabeçalho + itens (sempre quando não há termo;"),
        QStringLiteral("    também gerado se o download do termo falhar)"),
        QStringLiteral("  · itens.csv com as linhas do pedido (sempre)"),
        QStringLiteral("Fotos não são incluídas nesta fase."),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The zip is an extra on top of the finished folder: any exception turns into "no zip", so a
// package already in place is not reported as failed.
std::optional<QString> FiscalTermosExportService::tryZip(const QString& folder) {
    try {
        return fted::zipFolder(folder);
    } catch (...) {
        return std::nullopt;
    }
}

// Takes the orders as given, without filtering them by type or period. The result carries the
// final folder and, when it could be made, the zip; failures reach whoever awaits the task as
// exceptions.
QCoro::Task<FiscalTermosExportResult> FiscalTermosExportService::exportarComprasComTermos(
    Progress progress, QList<OrderSummary> orders) {
    if (orders.isEmpty()) fted::fail(QStringLiteral("Nenhum pedido de compra no período."));
    // Read once, so the folder name and the date in the README agree. An export at 14:07:09 on 5
    // March 2024 gets a name ending in "20240305_140709".
    const QDateTime now = Clock::instance().now();
    QString base;
    if (m_baseFolder) {
        base = *m_baseFolder;
    } else {
        // The program's own export folder: kept across restarts, readable by this user only.
        base = io::privateFolder(io::PrivateArea::exports);
        if (base.isEmpty()) fted::fail(QStringLiteral("Não foi possível criar a pasta de exportação."));
    }
    const QString name =
        QStringLiteral("Varkendal_ExportFiscal_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString folder = fted::inside(base, name);
    const QString staging = fted::stagingOf(base, name);
    {
        // Clears what an interrupted run may have left under the same name, so the tree starts
        // empty and holds nothing but this export's files.
        const auto step = [staging] {
            if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively())
                fted::fail(QStringLiteral("Não foi possível substituir a pasta ") + staging);
            fted::makeDir(staging);
        };
        QFuture<QString> writing = fted::onWorker(step);
        const QString failure = co_await writing;
        fted::check(failure);
    }

    // A failure anywhere leaves no half tree: the unfinished folder goes, then the error goes on.
    std::exception_ptr stopped;
    FiscalTermosExportResult result;
    try {
        // writeTree is given the staging path only; nothing appears under the final name while
        // files are still being written.
        result = co_await writeTree(progress, std::move(orders), now, staging);
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the error is kept here and the
        // clean-up that has to wait on a worker runs after it.
        stopped = std::current_exception();
    }
    if (stopped) {
        {
            // The outcome of the removal is not looked at, so the error that goes on is the one
            // that stopped the export and not a problem met while cleaning up.
            const auto step = [staging] { QDir(staging).removeRecursively(); };
            QFuture<QString> writing = fted::onWorker(step);
            const QString failure = co_await writing;
            fted::check(failure);
        }
        std::rethrow_exception(stopped);
    }
    {
        // An existing folder of that name has to go first, because a rename does not replace a
        // folder that has contents. If either action fails, the staging tree is removed as well
        // before the error is raised.
        const auto step = [staging, folder] {
            if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) {
                QDir(staging).removeRecursively();
                fted::fail(QStringLiteral("Não foi possível substituir a pasta ") + folder);
            }
            if (!QDir().rename(staging, folder)) {
                QDir(staging).removeRecursively();
                fted::fail(QStringLiteral("Não foi possível criar a pasta ") + folder);
            }
        };
        QFuture<QString> writing = fted::onWorker(step);
        const QString failure = co_await writing;
        fted::check(failure);
    }
    // Set only now that the rename has succeeded; writeTree fills in the counts and knows nothing
    // of the final place.
    result.caminhoPasta = folder;

    if (progress) progress(QStringLiteral("Compactando pacote..."), 0.98);
    // The zip runs off the interface thread; its path comes back through a shared slot.
    auto zipped = std::make_shared<std::optional<QString>>();
    // The slot is held by both sides, so it stays valid whichever ends first. The worker writes it
    // before its future finishes and this coroutine reads it after the wait, so no lock is needed.
    QFuture<void> zipping = QtConcurrent::run([folder, zipped] {
        *zipped = FiscalTermosExportService::tryZip(folder);
        // The zip library creates this file itself, not through writeFile, so the owner-only
        // access is applied afterwards.
        if (*zipped) io::ensureOwnerOnlyFile(**zipped);
    });
    co_await zipping;
    // Stays empty when no zip could be made; the export still counts as done.
    result.caminhoZip = *zipped;
    if (progress) progress(QStringLiteral("Concluído"), 1.0);
    co_return result;
}

// Builds the whole tree under the given folder, day by day and order by order. Arguments are taken
// by value because the coroutine goes on after its first wait, when references to a caller's
// temporaries could be gone. It throws at the first failure and leaves the removal of the partial
// tree to its caller.
QCoro::Task<FiscalTermosExportResult> FiscalTermosExportService::writeTree(Progress progress,
                                                                           QList<OrderSummary> orders,
                                                                           QDateTime now, QString folder) {
    // Holds references into this coroutine's own frame, so it may be called here but must not be
    // handed to a worker step.
    const auto report = [&](const QString& status, double fraction) {
        if (progress) progress(status, fraction);
    };
    // Copied to a local so that the write function does not capture the service. The probe runs on
    // the worker just before each file is written; if it throws, that file is not written and the
    // export fails with its message.
    const WriteProbe probe = m_probe;
    // Every file of the tree is written through here, on the worker.
    const auto write = [probe](const QString& path, const QByteArray& bytes) {
        if (probe) probe(path);
        fted::writeFile(path, bytes);
    };

    QMap<QString, QList<OrderSummary>> byDay;  // keys sorted as text: "sem_data" after every date
    for (const OrderSummary& order : orders) byDay[diaDe(order)].append(order);
    FiscalTermosExportResult result;
    result.totalPedidos = int(orders.size());
    result.dias = int(byDay.size());
    {
        const QString path = fted::inside(folder, QStringLiteral("README_LEIA-ME.txt"));
        const QByteArray text = readmeText(now, result.totalPedidos, result.dias).toUtf8();
        {
            const auto step = [write, path, text] { write(path, text); };
            QFuture<QString> writing = fted::onWorker(step);
            const QString failure = co_await writing;
            fted::check(failure);
        }
    }

    // A double, so that n / total below is a fraction; with two integers 3 / 10 would give 0.
    const double total = result.totalPedidos;
    int n = 0;
    int pdfs = 0;
    for (auto day = byDay.begin(); day != byDay.end(); ++day) {
        QList<OrderSummary>& list = day.value();
        // Sorted in place before anything else uses the list, so the request, the manifest and the
        // index all follow the same order.
        ordenarDia(list);
        // Here n still counts the orders of earlier days: with 4 of 10 behind, the day starts at
        // 0.4.
        report(QStringLiteral("Carregando itens do dia ") + day.key() + QStringLiteral("..."), n / total);
        QStringList numbers;
        for (const OrderSummary& order : list) numbers << order.orderNumber;
        // One request covers the lines of all the day's orders; the loop below only looks them up.
        const OrderItemsRead read = co_await m_dataSource.fetchOrderItemsBatchRead(numbers);
        if (!read.unread.isEmpty()) fted::stopUnread(read.unread);
        const QMap<QString, QList<JsonObject>>& itemsByOrder = read.items;
        co_await fted::pause();
        const QString dayFolder = fted::inside(folder, limparNome(day.key()));
        const QString pedidosFolder = fted::inside(dayFolder, QStringLiteral("pedidos"));
        {
            const auto step = [pedidosFolder] { fted::makeDir(pedidosFolder); };
            QFuture<QString> writing = fted::onWorker(step);
            const QString failure = co_await writing;
            fted::check(failure);
        }

        QString manifest = QStringLiteral(
            "numero_pedido;data_hora;cliente;total;qtd_itens;tem_termo;arquivo_principal;arquivo_itens\n");
        QStringList rows;
        for (const OrderSummary& order : list) {
            // Counted before the report, so the first of ten orders reads "1/10".
            ++n;
            report(QStringLiteral("Dia ") + day.key() + QStringLiteral(" · pedido ") + order.orderNumber +
                       QStringLiteral(" (") + QString::number(n) + QLatin1Char('/') +
                       QString::number(result.totalPedidos) + QLatin1Char(')'),
                   n / total);
            // The cleaned form serves for the folder and the links, while the manifest and the
            // table show the number as received: order "12/7" lives in "pedidos/12_7".
            const QString orderName = limparNome(order.orderNumber);
            const QString orderFolder = fted::inside(pedidosFolder, orderName);
            QList<JsonObject> items;
            // The answer may be keyed by the number without its surrounding blanks, so that form
            // is tried second. With neither key the list is empty and the order is written as
            // having no lines; orders whose lines could not be read have already stopped the
            // export.
            if (itemsByOrder.contains(order.orderNumber))
                items = itemsByOrder.value(order.orderNumber);
            else
                items = itemsByOrder.value(order.orderNumber.trimmed());
            {
                const QString csvPath = fted::inside(orderFolder, QStringLiteral("itens.csv"));
                const QByteArray csv = itensCsv(order, items).toUtf8();
                {
                    // The folder is made in the same step, ahead of its first file. The term or
                    // the drawn PDF written later relies on it being there.
                    const auto step = [write, orderFolder, csvPath, csv] {
                        fted::makeDir(orderFolder);
                        write(csvPath, csv);
                    };
                    QFuture<QString> writing = fted::onWorker(step);
                    const QString failure = co_await writing;
                    fted::check(failure);
                }
            }

            // Attachments that could not be read say nothing of a signed term.
            const ReadResult<QList<JsonObject>> attachments =
                co_await m_dataSource.fetchOrderAttachments(order.orderNumber);
            if (!attachments) fted::stopUnread({order.orderNumber});
            co_await fted::pause();
            std::optional<JsonObject> termo;
            for (const JsonObject& a : attachments.value()) {
                // The presence of "tipo" decides which key is read: when it exists but is null,
                // the type is blank and "type" is not consulted.
                const QString tipo =
                    a.contains("tipo") ? fted::textOf(a, {"tipo"}) : fted::textOf(a, {"type"});
                // Blanks and letter case are ignored, so " Termo " counts. The first match is
                // taken and later ones are not looked at.
                if (tipo.trimmed().toLower() == u"termo") {
                    termo = a;
                    break;
                }
            }
            QString mainFile;
            bool comTermo = false;
            if (termo) {
                QString termName = fted::textOf(*termo, {"nome", "name", "filename"}).trimmed();
                if (termName.isEmpty()) termName = QStringLiteral("termo.pdf");
                QString address = fted::textOf(*termo, {"content_url", "contentUrl", "url"}).trimmed();
                const ReadResult<std::optional<QByteArray>> termRead =
                    co_await m_dataSource.fetchOrderAttachmentImageBytes(
                        termName, address.isEmpty() ? std::nullopt : std::optional<QString>(address),
                        order.orderNumber);
                // A read that failed differs from a term that is not there: the first stops the
                // export, since the package would wrongly show the order as unsigned, while the
                // second goes on to the drawn PDF.
                if (!termRead) fted::stopUnread({order.orderNumber});
                co_await fted::pause();
                // A term the server lists but no longer holds: the order's own PDF stands in.
                const std::optional<QByteArray>& bytes = termRead.value();
                // An empty file is treated like a missing one, so no blank term is saved as the
                // main file.
                if (bytes && !bytes->isEmpty()) {
                    // "contrato" becomes "contrato.pdf", and "TERMO.PDF" stays as it is. The
                    // forced ending also keeps a term from taking the place of itens.csv in the
                    // same folder.
                    QString fileName = termName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                           ? termName
                                           : termName + QStringLiteral(".pdf");
                    fileName = limparNome(fileName);
                    const QString termPath = fted::inside(orderFolder, fileName);
                    const QByteArray termBytes = *bytes;
                    {
                        const auto step = [write, termPath, termBytes] { write(termPath, termBytes); };
                        QFuture<QString> writing = fted::onWorker(step);
                        const QString failure = co_await writing;
                        fted::check(failure);
                    }
                    // Relative to the day folder, where the manifest and the index are, and always
                    // with "/", so the links still work after the package is moved or unzipped.
                    mainFile = QStringLiteral("pedidos/") + orderName + QLatin1Char('/') + fileName;
                    comTermo = true;
                    ++result.comTermo;
                }
            }
            if (!comTermo) {
                // Drawn on the worker as well: QPdfWriter and QPainter need no UI thread.
                const QString pdfPath = fted::inside(orderFolder, QStringLiteral("pedido.pdf"));
                {
                    // The lines and the order are copied into the step, so the worker shares no
                    // data with this coroutine while it draws.
                    const auto step = [write, pdfPath, items, order] {
                        write(pdfPath, buildPedidoPdf(items, order));
                    };
                    QFuture<QString> writing = fted::onWorker(step);
                    const QString failure = co_await writing;
                    fted::check(failure);
                }
                mainFile = QStringLiteral("pedidos/") + orderName + QStringLiteral("/pedido.pdf");
                // Each order adds to exactly one of comTermo and semTermo, and pdfs rises together
                // with the latter.
                ++result.semTermo;
                ++pdfs;
            }
            const QString itensFile = QStringLiteral("pedidos/") + orderName + QStringLiteral("/itens.csv");
            const QString totalText = numeroCsv(order.total, 2);
            // The fields follow the manifest header one by one. The client name is copied first
            // because replace works in place and the order is const; its semicolons become commas
            // so that they do not open a new column.
            manifest += order.orderNumber + QLatin1Char(';') + fted::dataHora(order) + QLatin1Char(';') +
                        QString(order.clientName).replace(QLatin1Char(';'), QLatin1Char(',')) +
                        QLatin1Char(';') + totalText + QLatin1Char(';') + QString::number(items.size()) +
                        QLatin1Char(';') + (comTermo ? QStringLiteral("sim") : QStringLiteral("nao")) +
                        QLatin1Char(';') + mainFile + QLatin1Char(';') + itensFile + QLatin1Char('\n');
            // Text from the order is escaped here because htmlDia inserts rows untouched;
            // htmlItensSummary returns finished HTML and must not be escaped again.
            rows << QStringLiteral("<tr><td>") + escapeHtml(order.orderNumber) + QStringLiteral("</td><td>") +
                        escapeHtml(fted::dataHora(order)) + QStringLiteral("</td><td>") +
                        escapeHtml(order.clientName) + QStringLiteral("</td><td class=\"num\">") +
                        escapeHtml(totalText) + QStringLiteral("</td><td class=\"num\">") +
                        QString::number(items.size()) + QStringLiteral("</td><td>") +
                        (comTermo ? QStringLiteral("Sim") : QStringLiteral("Não → PDF do pedido")) +
                        QStringLiteral("</td><td><a href=\"") + escapeHtml(mainFile) + QStringLiteral("\">") +
                        escapeHtml(mainFile) + QStringLiteral("</a></td><td><a href=\"") +
                        escapeHtml(itensFile) + QStringLiteral("\">itens.csv</a><br>") +
                        htmlItensSummary(items) + QStringLiteral("</td></tr>\n");
        }
        // Both files are written after the day's last order, since each needs a row for every
        // order with the name of the PDF it ended up with.
        const QString manifestPath = fted::inside(dayFolder, QStringLiteral("manifesto.csv"));
        const QString indexPath = fted::inside(dayFolder, QStringLiteral("indice.html"));
        const QByteArray manifestBytes = manifest.toUtf8();
        const QByteArray indexBytes = htmlDia(day.key(), int(list.size()), rows).toUtf8();
        {
            const auto step = [write, manifestPath, indexPath, manifestBytes, indexBytes] {
                write(manifestPath, manifestBytes);
                write(indexPath, indexBytes);
            };
            QFuture<QString> writing = fted::onWorker(step);
            const QString failure = co_await writing;
            fted::check(failure);
        }
    }
    // Put together after the last day, when the counts are final, unlike the README, whose two
    // figures are known before any order is read.
    const QString resumo =
        QStringLiteral("Pedidos processados: ") + QString::number(result.totalPedidos) +
        QStringLiteral("\nCom termo baixado: ") + QString::number(result.comTermo) +
        QStringLiteral("\nSem termo (PDF do pedido gerado): ") + QString::number(result.semTermo) +
        QStringLiteral("\nPDFs de pedido gerados: ") + QString::number(pdfs) +
        QStringLiteral("\nPastas por dia: ") + QString::number(result.dias) +
        QStringLiteral("\nCada pasta de pedido contém itens.csv com as linhas do pedido.\n");
    const QString resumoPath = fted::inside(folder, QStringLiteral("resumo.txt"));
    const QByteArray resumoBytes = resumo.toUtf8();
    {
        const auto step = [write, resumoPath, resumoBytes] { write(resumoPath, resumoBytes); };
        QFuture<QString> writing = fted::onWorker(step);
        const QString failure = co_await writing;
        fted::check(failure);
    }
    co_return result;
}

}  // namespace vk
