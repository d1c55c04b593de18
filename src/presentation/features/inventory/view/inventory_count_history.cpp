/*
 * Shows the recorded inventory counts in a modal list and turns the chosen one into a PDF preview.
 * The dialog does no loading: it receives the sessions, and pressing a row's PDF button stores
 * that row's id and accepts. The coroutine that opens it fetches the sessions first, waits for the
 * dialog to finish, then passes the stored id to the export coroutine. That one reads the full
 * session again by id, since the list entries only feed the rows, and builds the sheet from it.
 * Both coroutines show a progress box just for the duration of their read.
 */
#include "presentation/features/inventory/view/inventory_count_history.h"

#include "core/ui/dialog_owner.h"
#include "presentation/state/load_state.h"

#include "core/json/json_object.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/selection_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

InventoryCountHistoryDialog::InventoryCountHistoryDialog(QList<InventoryCountSession> sessions,
                                                         QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_sessions(std::move(sessions)) {
    // This gets the widget passed in, while the Qt parent is that widget's window, so the dialog
    // is tied to the caller as well as to the window.
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("inventoryCountHistory"));
    setWindowTitle(QStringLiteral("Historico de inventarios fisicos"));
    setModal(true);
    const QWidget* window = parentWidget();
    const QSize area = window ? window->size() : QSize(1366, 768);
    // Leaves 24 px of the window free when it is small: a 500 x 400 window gives 476 x 376, while
    // the 1366 x 768 fallback gives the full 640 x 460.
    resize(std::min(640, area.width() - 24), std::min(460, area.height() - 24));
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Historico de inventarios fisicos"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    title->setFont(bold);
    column->addWidget(title);
    if (m_sessions.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Nenhum inventario registrado ainda."), this);
        none->setObjectName(QStringLiteral("countHistoryEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
    } else {
        auto* count =
            new QLabel(QString::number(m_sessions.size()) +
                           QStringLiteral(" inventario(s) encontrado(s). Cada sessao fica registrada no "
                                          "banco com itens e ajustes."),
                       this);
        count->setWordWrap(true);
        count->setStyleSheet(
            QStringLiteral("font-size: 12px; color: %1;").arg(scheme.onSurfaceVariant.name()));
        column->addWidget(count);
        auto* scroll = new PageScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(scroll);
        auto* rows = new QVBoxLayout(inner);
        rows->setContentsMargins(0, 0, 4, 0);
        rows->setSpacing(4);
        for (int i = 0; i < m_sessions.size(); ++i) {
            const InventoryCountSession& s = m_sessions[i];
            // Dividers go between rows, not above the first: three sessions get two lines.
            if (i > 0) {
                auto* line = new QFrame(inner);
                line->setFixedHeight(1);
                line->setStyleSheet(QStringLiteral("background: %1;").arg(scheme.outlineVariant.name()));
                rows->addWidget(line);
            }
            auto* row = new QWidget(inner);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(4, 4, 4, 4);
            auto* text = new QVBoxLayout;
            text->setSpacing(2);
            auto* name = new QLabel(s.title(), row);
            name->setObjectName(QStringLiteral("countHistoryTitle"));
            QFont f = name->font();
            f.setWeight(QFont::Medium);
            name->setFont(f);
            auto* sub = new QLabel(s.subtitle(), row);
            sub->setObjectName(QStringLiteral("countHistorySubtitle"));
            sub->setWordWrap(true);
            sub->setStyleSheet(
                QStringLiteral("font-size: 12px; color: %1;").arg(scheme.onSurfaceVariant.name()));
            text->addWidget(name);
            text->addWidget(sub);
            h->addLayout(text, 1);
            auto* pdf = new QToolButton(row);
            pdf->setObjectName(QStringLiteral("countHistoryPdf"));
            pdf->setAutoRaise(true);
            setButtonAppIcon(pdf, AppIcon::pdf, QStringLiteral("PDF"));
            // A disabled button emits no click, so a session without a PDF cannot become the
            // chosen id.
            pdf->setEnabled(s.hasPdf());
            // The id is copied so that the click handler does not hold the loop's reference into
            // the list.
            const qint64 id = s.id;
            connect(pdf, &QToolButton::clicked, this, [this, id] {
                // Stored before accept(), because finishing the dialog resumes the waiting
                // coroutine, which reads the id.
                m_chosen = id;
                accept();
            });
            // Appended in session order, so button i belongs to session i; the list stays empty
            // when there are no sessions.
            m_pdf.append(pdf);
            h->addWidget(pdf);
            rows->addWidget(row);
        }
        rows->addStretch(1);
        // Called once the layout is in place: QScrollArea does not show content whose layout is
        // added after setWidget().
        scroll->setWidget(inner);
        column->addWidget(scroll, 1);
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("countHistoryClose"));
    // Keeps Enter from pressing this button by default and closing the dialog.
    m_close->setAutoDefault(false);
    actions->addWidget(m_close);
    column->addLayout(actions);
    // Rejecting leaves the chosen id empty, which the caller takes as nothing to export.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

namespace inventory_count_history_detail {

// Closes the progress box however the flow ends.
struct ProgressCloser {
    // A QPointer, since the box can be destroyed by its parent while the read is still pending.
    QPointer<QDialog> dialog;
    ~ProgressCloser() { closeSelectionLoadingDialog(dialog); }
};

}  // namespace inventory_count_history_detail

OwnedTask<void> abrirHistoricoInventarios(InventoryScreen& screen) {
    namespace d = inventory_count_history_detail;
    SalesLocalDataSource* ds = screen.dataSource();
    if (!ds) co_return;
    // Declared outside the block so the answer outlives the progress box, which closes at the
    // brace, before a message or dialog appears.
    std::optional<ReadResult<QList<JsonObject>>> answer;
    {
        d::ProgressCloser progress{openSelectionLoadingDialog(&screen)};
        answer = co_await ds->fetchInventorySessionsResult();
    }
    // Sessions that could not be read are no empty history: the dialog does not open on them.
    if (!*answer) {
        SnackBar::show(&screen, loadFailedMessage(QStringLiteral("os inventários")), 4000);
        co_return;
    }
    QList<InventoryCountSession> sessions;
    for (const JsonObject& o : answer->value()) sessions.append(InventoryCountSession::fromJson(o));
    // The dialog is a child of the screen's window and may be deleted during the wait, so the
    // pointer is tested again before use.
    QPointer<InventoryCountHistoryDialog> dialog =
        new InventoryCountHistoryDialog(std::move(sessions), &screen);
    // open() returns at once; the wait happens in the co_await that follows, without a nested
    // event loop.
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return;
    // Copied out before the dialog is scheduled for deletion.
    const std::optional<qint64> chosen = dialog->chosenId();
    dialog->deleteLater();
    if (!chosen) co_return;
    co_await exportarPdfInventarioHistorico(screen, *chosen);
}

OwnedTask<void> exportarPdfInventarioHistorico(InventoryScreen& screen, qint64 id) {
    namespace d = inventory_count_history_detail;
    SalesLocalDataSource* ds = screen.dataSource();
    if (!ds) co_return;
    try {
        // Three outcomes are nested here: a failed read (message from the result), a good read
        // with no session for this id, and a session. The outer optional just holds the place
        // until the read returns.
        std::optional<ReadResult<std::optional<JsonObject>>> read;
        {
            d::ProgressCloser progress{openSelectionLoadingDialog(&screen)};
            read = co_await ds->fetchInventorySessionDetail(id);
        }
        // A count that could not be read is told as such; one the server does not know, as before.
        if (!*read) {
            SnackBar::show(&screen, read->error(), 4000);
            co_return;
        }
        const std::optional<JsonObject>& detail = read->value();
        if (!detail) {
            SnackBar::show(&screen, QStringLiteral("Nao foi possivel carregar o inventario."), 4000);
            co_return;
        }
        const QVariant status = detail->variant("status");
        const QVariant user = detail->variant("usuario");
        const QVariant observation = detail->variant("observacao");
        PdfPreviewScreen::Options options;
        options.title = QStringLiteral("Inventario #") + QString::number(id);
        // Absent and null fields are treated alike: status falls back to "fechado", user to an
        // empty string and observation to nullopt, so a null status prints as a closed count.
        options.build = inventoryAuditPdfLayout(
            id, status.isValid() && !status.isNull() ? status.toString() : QStringLiteral("fechado"),
            user.isValid() && !user.isNull() ? user.toString() : QString(),
            observation.isValid() && !observation.isNull() ? std::optional<QString>(observation.toString())
                                                           : std::nullopt,
            parseDt(detail->variant("data_inicio")), parseDt(detail->variant("data_fim")),
            InventoryAuditPdfBuilder::linhasFromSessionDetail(*detail));
        // Awaited inside the try, so an exception raised while previewing also reaches the
        // handlers below.
        co_await showPdfPreviewScreen(&screen, std::move(options));
    } catch (const OwnerGone&) {
        // Passed on ahead of the general handler, which would use the screen to show a message.
        throw;
    } catch (const std::exception& e) {
        SnackBar::show(&screen, QStringLiteral("Falha ao gerar PDF: ") + QString::fromUtf8(e.what()), 4000);
    }
}

}  // namespace vk
