/*
 * Builds a text field with a list of matches below it and keeps both in step with asynchronous
 * searches. Typed text passes through a debounce timer into runSearch(), whose answer or failure
 * is stored in members and then drawn by renderResults() and renderTrailing(). A press on a row
 * comes back through eventFilter() to select(), which stores the id and notifies the owner. Two
 * guards hold this together: the timer id, 0 when nothing is pending, and a request ticket that
 * makes late answers harmless.
 */
#include "presentation/features/produtos_recuperados/view/recuperado_material_search_field.h"

#include "core/ui/page_scroll_area.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/load_state_view.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

RecuperadoMaterialSearchField::RecuperadoMaterialSearchField(Search search, std::optional<qint64> selectedId,
                                                             std::optional<QString> selectedName,
                                                             OnChanged onChanged, QWidget* parent)
    : QWidget(parent),
      m_search(std::move(search)),
      m_onChanged(std::move(onChanged)),
      m_selectedId(selectedId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Material origem *"), this);
    column->addWidget(caption);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Digite codigo ou nome do material"));
    m_edit->setAccessibleName(QStringLiteral("Material origem *"));
    m_edit->setText(selectedName.value_or(QString()));
    caption->setBuddy(m_edit);
    row->addWidget(m_edit, 1);
    m_clear = new QToolButton(this);
    setButtonAppIcon(m_clear, AppIcon::close, QStringLiteral("Limpar"), 18);
    row->addWidget(m_clear);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(18, 4);
    row->addWidget(m_busy);
    m_searchIcon = new QLabel(this);
    m_searchIcon->setPixmap(
        appIconPixmap(AppIcon::search, palette().color(QPalette::PlaceholderText), 18, devicePixelRatioF()));
    row->addWidget(m_searchIcon);
    column->addLayout(row);

    m_box = new PageScrollArea(this);
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setWidgetResizable(true);
    m_box->setMaximumHeight(kMaxResultsHeight);
    m_rowsHost = new QWidget(m_box);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Rows keep their own height; the box below is as tall as they are, up to its limit.
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_box->setWidget(m_rowsHost);
    // The layout posts LayoutRequest to this host when its rows change size, for instance after a
    // font change; eventFilter() then refits the box.
    m_rowsHost->installEventFilter(this);
    // A search that could not be made says so, with "Tentar novamente", instead of passing for
    // one that found nothing.
    m_load = new LoadStateView(m_box, this);
    m_load->hide();
    column->addWidget(m_load);
    // Retry searches for the text now in the field, not the one that failed, and skips the
    // debounce. It sets m_searching itself because runSearch() only ever resets that flag.
    connect(m_load, &LoadStateView::retryRequested, this, [this] {
        const QString texto = m_edit->text().trimmed();
        if (texto.isEmpty()) return;
        m_searching = true;
        renderTrailing();
        runSearch(texto);
    });

    // Connected after the initial name was set, so a field that opens with a selection starts no
    // search. m_settingText does the same for the label that select() writes later.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_settingText) onQueryChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { clear(); });
    renderTrailing();
}

RecuperadoMaterialSearchField::~RecuperadoMaterialSearchField() {
    // The pending callback captures this, so it is cancelled before the field goes away.
    if (m_debounce) Clock::instance().cancel(m_debounce);
}

QString RecuperadoMaterialSearchField::materialLabel(const MaterialItem& material) {
    const QString code = material.code.trimmed();
    if (code.isEmpty()) return material.name;
    return code + QStringLiteral(" — ") + material.name;
}

// Each change cancels the wait started by the one before, so only a pause of kDebounceMs lets a
// search start.
void RecuperadoMaterialSearchField::onQueryChanged(const QString& text) {
    if (m_debounce) {
        Clock::instance().cancel(m_debounce);
        m_debounce = 0;
    }
    const QString texto = text.trimmed();
    if (texto.isEmpty()) {
        // A search already on its way cannot be recalled; invalidating its ticket makes its answer
        // be dropped instead of filling the list under an empty field.
        m_ticket.invalidate();
        m_results.clear();
        m_searching = false;
        m_failed = false;
        renderResults();
        renderTrailing();
        return;
    }
    // Set before the timer starts, so the busy bar also covers the debounce wait.
    m_searching = true;
    renderTrailing();
    m_debounce = Clock::instance().schedule(kDebounceMs, this, [this, texto] {
        // The timer has fired, so its id is forgotten; otherwise later code would cancel a timer
        // that is no longer pending.
        m_debounce = 0;
        runSearch(texto);
    });
}

void RecuperadoMaterialSearchField::runSearch(QString texto) {
    if (!m_search) {
        m_searching = false;
        renderTrailing();
        return;
    }
    const auto ticket = m_ticket.next();
    spawn(
        this, m_search(std::move(texto)),
        [this, ticket](QList<MaterialItem> found) {
            // Answers may arrive out of order. If "co" and then "cobre" were searched, a late
            // answer to "co" holds an older ticket and leaves the list, the flags and the busy bar
            // alone.
            if (!m_ticket.isLatest(ticket)) return;
            m_results = std::move(found);
            m_searching = false;
            m_failed = false;
            renderResults();
            renderTrailing();
        },
        [this, ticket](std::exception_ptr) {
            if (!m_ticket.isLatest(ticket)) return;
            // Rows from an earlier search are dropped, so they cannot pass for matches of the text
            // that failed.
            m_results.clear();
            m_searching = false;
            m_failed = true;
            renderResults();
            renderTrailing();
        });
}

bool RecuperadoMaterialSearchField::select(const MaterialItem& material) {
    bool ok = false;
    // The id arrives as text: " 12 " gives 12, while "abc", "" and "0" are refused here, before
    // any state has changed.
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) return false;
    m_selectedId = id;
    // setText() emits textChanged synchronously; without the flag the chosen label would itself be
    // searched for and the list would open again.
    m_settingText = true;
    m_edit->setText(materialLabel(material));
    m_settingText = false;
    // Both a waiting timer and a search in flight must be stopped, or either could reopen the list
    // after the choice.
    if (m_debounce) {
        Clock::instance().cancel(m_debounce);
        m_debounce = 0;
    }
    m_ticket.invalidate();
    m_results.clear();
    m_searching = false;
    m_failed = false;
    renderResults();
    renderTrailing();
    // Called last, so a callback that reads this field sees the new id and a closed list.
    if (m_onChanged) m_onChanged(material);
    return true;
}

void RecuperadoMaterialSearchField::clear() {
    m_selectedId.reset();
    m_edit->clear();  // empties the list through onQueryChanged
    // QLineEdit emits textChanged only when the text really changes, so this direct call covers a
    // field that was already empty. Running twice does no harm.
    onQueryChanged(QString());
    renderTrailing();
    if (m_onChanged) m_onChanged(std::nullopt);
}

// m_rows also holds the dividers, which carry no materialIndex: three results make five widgets
// there, and three are returned.
QList<QWidget*> RecuperadoMaterialSearchField::resultRows() const {
    QList<QWidget*> rows;
    for (QWidget* row : m_rows)
        if (row->property("materialIndex").isValid()) rows.append(row);
    return rows;
}

// Exactly one of the three widgets is visible. A selection takes precedence, so the busy bar stays
// hidden during a search while a material is chosen.
void RecuperadoMaterialSearchField::renderTrailing() {
    const bool chosen = m_selectedId.has_value();
    m_clear->setVisible(chosen);
    m_busy->setVisible(!chosen && m_searching);
    m_searchIcon->setVisible(!chosen && !m_searching);
}

void RecuperadoMaterialSearchField::renderResults() {
    // Out of the layout at once, so the box is measured without them (a row may be the one
    // whose press chose it: deleted later).
    clearLayout(m_rowsLayout, ClearedWidgets::detachThenDelete);
    m_rows.clear();
    for (int i = 0; i < m_results.size(); ++i) {
        const MaterialItem& material = m_results[i];
        auto* row = new QFrame(m_rowsHost);
        row->setCursor(Qt::PointingHandCursor);
        row->setProperty("materialIndex", i);
        row->setFrameShape(QFrame::NoFrame);
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(0);
        layout->addWidget(new QLabel(material.name, row));
        if (!material.code.trimmed().isEmpty()) {
            auto* code = new QLabel(QStringLiteral("Codigo: ") + material.code, row);
            setRecuperadoMutedText(code);
            layout->addWidget(code);
        }
        // The labels inside a row ignore mouse presses, which then propagate to this frame, so one
        // filter per row covers its whole area.
        row->installEventFilter(this);
        if (i > 0) {
            auto* divider = new QFrame(m_rowsHost);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setEnabled(false);
            m_rowsLayout->addWidget(divider);
            m_rows.append(divider);
        }
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    fitBox();
    LoadState load;
    if (m_failed)
        load.fail(loadFailedMessage(QStringLiteral("os materiais")));
    else
        load.succeed(m_results.isEmpty());
    m_load->setState(load);
    // A search that found nothing hides the frame altogether; only rows or a failure show it.
    m_load->setVisible(m_failed || !m_results.isEmpty());
    // Fitted again because the height depends on size hints read from m_load, whose state has just
    // been set.
    fitBox();
}

void RecuperadoMaterialSearchField::fitBox() {
    // The box is as tall as its rows (a single suggestion is one row high), scrolling past the
    // limit; measured once the rows wear their style, and again whenever their layout changes.
    m_rowsHost->ensurePolished();
    // With rows 100 px high and a 1 px frame this gives 102; rows of 400 px are held to
    // kMaxResultsHeight, 180, and scroll.
    const int rows = m_rowsLayout->sizeHint().height() + 2 * m_box->frameWidth();
    m_box->setFixedHeight(std::min(rows, kMaxResultsHeight));
    // The frame around it is as tall as its tallest face (the failed one, with its button): the
    // rows take only their box, and the failed face its own height.
    if (m_failed) {
        // Undoes the setFixedHeight() of an earlier pass, which pinned both minimum and maximum.
        m_load->setMinimumHeight(0);
        m_load->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // Its faces sit inside room of its own (the notice's margins): that room comes on top.
        const QWidget* faces = m_box->parentWidget();
        // If m_load asks for 90 px and the faces inside it for 70, around is 20, and a box of 102
        // px gets a frame of 122.
        const int around = faces ? m_load->minimumSizeHint().height() - faces->minimumSizeHint().height() : 0;
        m_load->setFixedHeight(m_box->height() + std::max(0, around));
    }
}

bool RecuperadoMaterialSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_rowsHost && event->type() == QEvent::LayoutRequest) fitBox();
    // A row is chosen as soon as the pointer goes down on it, before the field loses focus.
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant index = watched->property("materialIndex");
        if (index.isValid()) {
            const int i = index.toInt();
            if (i >= 0 && i < m_results.size()) {
                // A copy, not a reference: select() empties m_results before it passes the
                // material to the callback.
                const MaterialItem material = m_results[i];
                select(material);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
