/*
 * Lists suppliers by how their buying rhythm compares with their own history, with status cards
 * that filter, a search and a detail view for each supplier. The controller holds the rows,
 * counts, filter, search and error; user input goes to it, and stateChanged leads to render(),
 * which copies the state into the widgets. relayout() picks one of three shapes from the window's
 * and the tab's width and has buildBody() make the widgets again, while the state and the table's
 * model outlive each rebuild. Wide shapes show a table, the narrow one a handle that opens a
 * bottom sheet of cards, both fed from the same visible rows. A tapped row is resolved by the
 * controller first and then opens either the client's page or a panel dialog.
 */
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/ui/page_scroll_area.h"
#include "domain/usecases/fornecedor_comportamento_calculator.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/features/orders/widgets/pix_account_views.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/elided_cell_tips.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vk {

namespace fornecedor_tab_view_detail {

// What sets one status card apart. The filter is the value that the state's statusFilter is
// compared with, so it has to match the controller's spelling exactly.
struct CardSpec {
    const char* wide;
    const char* compact;
    QRgb color;
    const char* filter;  // null for "Todos"
};

// The order is relied on elsewhere: cardCount() and render() go by the index, and the narrow grid
// gives the fifth card a row of its own.
constexpr CardSpec kCards[] = {
    {"No comportamento esperado", "Esperado", 0x22C55E, "normal"},
    {"Em atencao", "Atencao", 0xEAB308, "atencao"},
    {"Em risco", "Risco", 0xEF4444, "risco"},
    {"Sem / insuficiente", "Sem hist.", 0x64748B, "insuficiente"},
    {"Todos", "Todos", 0x0EA5E9, nullptr},
};

int cardCount(const OrdersFornecedorComportamentoTabState& s, int index) {
    switch (index) {
        case 0:
            return s.normal;
        case 1:
            return s.atencao;
        case 2:
            return s.risco;
        case 3:
            return s.semHistorico;
        default:
            return s.total;
    }
}

// A missing key and a null value both become an empty string, so callers have one case to test.
QString raw(const JsonObject& row, const char* key) {
    const QVariant v = row.variant(key);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The median interval comes first and the mean stands in when there is none; with neither the text
// is "-". A row with no median and a mean of 15 shows the mean followed by "d".
QString intervalText(const JsonObject& row) {
    std::optional<double> v = FornecedorComportamentoPanel::readReal(row.variant("freqMedianaDias"));
    if (!v) v = FornecedorComportamentoPanel::readReal(row.variant("freqMediaDias"));
    return v ? FornecedorComportamentoPanel::decimalText(v) + QStringLiteral("d") : QStringLiteral("-");
}

// Only a missing value becomes "-"; zero days is a real figure and shows as "0".
QString daysText(const JsonObject& row) {
    const QString d = raw(row, "diasSemNegociar");
    return d.isEmpty() ? QStringLiteral("-") : d;
}

QString indexText(const JsonObject& row) {
    return FornecedorComportamentoPanel::decimalText(
        FornecedorComportamentoPanel::readReal(row.variant("indiceComportamental")));
}

QString qtdText(const JsonObject& row) {
    return FornecedorComportamentoPanel::countText(
        FornecedorComportamentoCalculator::asInt(row.variant("qtdComprasAnalisadas")));
}

// Builds a colour in style sheet syntax. That syntax separates its arguments with commas, so the
// alpha has to be written with a decimal point.
QString rgba(QColor c, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(fmt::pointDecimal(alpha, 2));
}

// A status colour dark enough to read on the window's colour.
QColor readableStatusColor(const QString& status, const QPalette& pal) {
    // The Base colour's lightness tells a light look from a dark one. darker(135) divides the
    // colour's HSV value by 1.35 and lighter(115) multiplies it by 1.15, so a value of 204 becomes
    // about 151 or 235.
    const QColor c = FornecedorComportamentoPanel::statusColor(status);
    return pal.color(QPalette::Base).lightness() > 128 ? c.darker(135) : c.lighter(115);
}

// A figure chip: the label in small muted text, then the value in bold.
QLabel* figureChip(const QString& label, const QString& value, QWidget* parent) {
    auto* chip = new QLabel(parent);
    chip->setObjectName(QStringLiteral("fornecedorFigureChip"));
    const QPalette pal = parent->palette();
    // The label is rich text, so both strings are escaped or a "<" in them would be read as
    // markup. One arg() call fills the three places together, so a "%1" inside a value isn't
    // replaced in turn.
    chip->setText(
        QStringLiteral("<span style=\"font-size:11px; color:%1\">%2 </span>"
                       "<span style=\"font-size:12px; font-weight:700\">%3</span>")
            .arg(pal.color(QPalette::PlaceholderText).name(), label.toHtmlEscaped(), value.toHtmlEscaped()));
    chip->setStyleSheet(QStringLiteral("#fornecedorFigureChip { background: %1; border: 1px solid %2; "
                                       "border-radius: 8px; padding: 3px 8px; }")
                            .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::Mid).name()));
    return chip;
}

// A supplier's card in the sheet: a tap opens it.
class SheetCard : public QFrame {
  public:
    // The callback may be empty; both handlers test it. Strong focus makes the card reachable with
    // Tab, which the key handler needs.
    SheetCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("fornecedorSheetCard"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    // Acts on release and only inside the card, so a press can still be called off by dragging
    // away.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    // Enter on either keypad and Space do what a tap does. Other keys go on to the base class, so
    // keyboard handling further up still gets them.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            m_onTap) {
            m_onTap();
            return;
        }
        QFrame::keyPressEvent(event);
    }

  private:
    std::function<void()> m_onTap;
};

// Empty for zero, "1 fornecedor" for one, "3 fornecedores" for three.
QString pillText(int visible) {
    if (visible <= 0) return {};
    return QString::number(visible) + QStringLiteral(" fornecedor") +
           (visible == 1 ? QString() : QStringLiteral("es"));
}

}  // namespace fornecedor_tab_view_detail

// The card can be checked but doesn't know its siblings; render() keeps a single one chosen. The
// tooltip carries the full label because painting may cut it short.
FornecedorStatusCard::FornecedorStatusCard(QString label, QColor color, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_label(std::move(label)), m_color(std::move(color)), m_compact(compact) {
    setObjectName(QStringLiteral("fornecedorStatusCard"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_label);
    setToolTip(m_label);
}

// Schedules a repaint and nothing more: the size hint doesn't depend on the count, so the layout
// stays as it is.
void FornecedorStatusCard::setCount(int count) {
    m_count = count;
    update();
}

// A starting size; buildBody() fixes the height in each shape, and the width too in the scrolling
// strip.
QSize FornecedorStatusCard::sizeHint() const {
    return QSize(200, m_compact ? 76 : 108);
}

// Paints from back to front: gradient, focus ring, chosen line, then the label and the count as
// one block centred vertically.
void FornecedorStatusCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 px pen runs centred on this outline, so one pixel of inset keeps its outer half from
    // being clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The text's colour is chosen on the card's colour; the gradient then runs toward the side
    // that ink reads better on (darker under white text, lighter under dark text), opaque, so the
    // card reads the same in both looks.
    const QColor ink = inkOn({m_color});
    const bool white = ink == QColor(Qt::white);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, m_color);
    g.setColorAt(1, white ? m_color.darker(115) : m_color.lighter(115));
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    p.fillPath(path, g);
    // The focus ring along the edge in the ink of the text, which reads on the card; the chosen
    // filter's white line inside it, so the ring shows on a chosen card too.
    if (hasFocus()) {
        p.setPen(QPen(ink, 2));
        p.drawPath(path);
    }
    if (isChecked()) {
        // The focus ring reaches 1 px inside the outline and this line starts 2 px inside it,
        // which leaves a 1 px gap between them. The radius shrinks by the same 3 px, from 14 to
        // 11, to keep the corners parallel.
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(3, 3, -3, -3), 11, 11);
        p.setPen(QPen(QColor(Qt::white), 2));
        p.drawPath(inner);
    }
    const int pad = m_compact ? 10 : 14;
    QFont lf = font();
    lf.setPixelSize(m_compact ? 11 : 12);
    lf.setWeight(QFont::DemiBold);
    QFont cf = font();
    cf.setPixelSize(m_compact ? 18 : 22);
    cf.setWeight(QFont::ExtraBold);
    const QFontMetrics lm(lf);
    const int textWidth = width() - 2 * pad;
    QString labelText;
    int labelLines = 1;
    if (m_compact) {
        labelText = lm.elidedText(m_label, Qt::ElideRight, textWidth);
    } else {
        // Up to two lines, cut with an ellipsis.
        const QRect bound = lm.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_label);
        // The wrapped height is compared with half lines in between to absorb rounding. With a
        // line spacing of 15, a height of 30 passes 22.5 and counts as two lines, and 45 also
        // passes 37.5, so the text is cut.
        labelLines = bound.height() > lm.lineSpacing() * 1.5 ? 2 : 1;
        labelText = m_label;
        if (bound.height() > lm.lineSpacing() * 2.5)
            labelText = lm.elidedText(m_label, Qt::ElideRight, textWidth * 2 - 20);
    }
    const QString countText = FornecedorComportamentoPanel::countText(m_count);
    const int labelHeight = lm.lineSpacing() * labelLines;
    const QFontMetrics cm(cf);
    const int gap = m_compact ? 2 : 6;
    const int blockHeight = labelHeight + gap + cm.height();
    // The label's lines, the gap and the count are centred together: a block of 50 in a card of
    // 108 starts at 29.
    const int top = (height() - blockHeight) / 2;
    const QRect labelRect(pad, top, textWidth, labelHeight);
    const QRect countRect(pad, top + labelHeight + gap, textWidth, cm.height());
    // White text gets a first pass in translucent black, one pixel lower, as a shadow. Dark ink
    // starts at the second pass and is drawn once.
    for (int pass = white ? 0 : 1; pass < 2; ++pass) {
        p.setPen(pass == 0 ? QColor(0, 0, 0, 70) : ink);
        const QPoint shift = pass == 0 ? QPoint(0, 1) : QPoint(0, 0);
        p.setFont(lf);
        p.drawText(labelRect.translated(shift), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, labelText);
        p.setFont(cf);
        p.drawText(countRect.translated(shift), Qt::AlignLeft | Qt::AlignVCenter, countText);
    }
}

// Sets up what outlives a rebuild, namely the controller, the model and the outer layout, and then
// lets relayout() make the first body.
OrdersFornecedorComportamentoTab::OrdersFornecedorComportamentoTab(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("ordersFornecedorComportamentoTab"));
    // The controller takes the data source by reference, so the services have to bring one.
    m_controller = new OrdersFornecedorComportamentoTabController(*m_services.dataSource, this);
    using Col = RecordColumn<JsonObject>;
    namespace d = fornecedor_tab_view_detail;
    // The name has to stay the first column: buildBody() passes index 0 to fitValueColumns() for
    // it.
    std::vector<Col> columns;
    columns.push_back(
        Col::text(QStringLiteral("Nome"), [](const JsonObject& r) { return d::raw(r, "nome"); }));
    Col status = Col::text(QStringLiteral("Status"), [](const JsonObject& r) {
        return FornecedorComportamentoPanel::statusLabel(FornecedorComportamentoPanel::statusOf(r));
    });
    const QPalette pal = palette();
    status.foreground = [pal](const JsonObject& r) {
        return d::readableStatusColor(FornecedorComportamentoPanel::statusOf(r), pal);
    };
    columns.push_back(status);
    columns.push_back(Col::text(QStringLiteral("Freq."), d::intervalText));
    columns.push_back(Col::text(QStringLiteral("Dias"), d::daysText));
    columns.push_back(Col::text(QStringLiteral("Indice"), d::indexText));
    columns.push_back(Col::text(QStringLiteral("Conf."), [](const JsonObject& r) {
        return FornecedorComportamentoPanel::confLabel(d::raw(r, "confiabilidade"));
    }));
    columns.push_back(Col::text(QStringLiteral("Qtd"), d::qtdText));
    // The tab owns the model, not the body, so a new table after a rebuild gets the same records
    // without a new load.
    m_model = std::make_unique<RecordListModel<JsonObject>>(std::move(columns));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Forced, because nothing is built yet. It has to happen in the constructor: render() uses the
    // refresh button and the stack without null checks, and a state change could call it from now
    // on.
    relayout(true);
    // The first load runs right after the tab is made.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

// The sheet is dismissed along with the tab whose list it shows. The model is a member and is
// destroyed before QWidget's destructor deletes the child widgets, so the table lets go of it
// first.
OrdersFornecedorComportamentoTab::~OrdersFornecedorComportamentoTab() {
    if (m_sheet) m_sheet->dismiss();
    if (m_table) m_table->setModel(nullptr);
}

// The one way to load from this tab, shared by the first load, the refresh button and the retry
// button.
void OrdersFornecedorComportamentoTab::load() {
    spawn(this, m_controller->load());
}

void OrdersFornecedorComportamentoTab::selectStatus(std::optional<QString> filter) {
    m_controller->selectStatus(std::move(filter));
}

// Chooses among narrow, wide with the cards in one row, and wide with the cards in a strip. Narrow
// goes by the window's width, the single row by the tab's own.
void OrdersFornecedorComportamentoTab::relayout(bool force) {
    const bool narrow = window()->width() <= kNarrowWidth;
    const bool singleRow = width() >= kSingleRowWidth;
    // A resize within the same shape keeps the widgets, and with them focus, selection and scroll
    // position. In the narrow shape the single-row limit makes no difference, so crossing it
    // rebuilds nothing.
    if (!force && m_built && narrow == m_narrow && (narrow || singleRow == m_singleRow)) return;
    m_narrow = narrow;
    m_singleRow = singleRow;
    // The flags are set before this call because buildBody() reads them, and render() follows
    // because the new widgets are still without the state's data.
    buildBody();
    m_built = true;
    render();
}

// Replaces the whole body. The controller's state isn't touched, so the filter and the search
// carry over from one shape to the next.
void OrdersFornecedorComportamentoTab::buildBody() {
    namespace d = fornecedor_tab_view_detail;
    if (m_body) {
        // The old table lives on until its deferred deletion runs; cutting it off now keeps it
        // from following the model that the new table shares.
        if (m_table) m_table->setModel(nullptr);
        m_body->hide();
        m_body->deleteLater();
    }
    // Several of these exist in one shape only, and render() takes null as "not in this shape".
    // Left as they were, they would point into the body being deleted.
    m_cards.clear();
    m_table = nullptr;
    m_search = nullptr;
    m_hint = nullptr;
    m_handle = nullptr;
    m_empty = nullptr;
    m_tableStack = nullptr;
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    // Set by scrolledAboveFoot() in the narrow shape and null otherwise; the handle is added to it
    // at the end, outside the scrolled part.
    QVBoxLayout* foot = nullptr;
    QWidget* column =
        m_narrow ? analysis_tab_parts::scrolledAboveFoot(m_body, QStringLiteral("fornecedorRolagem"), foot)
                 : m_body;
    auto* v = new QVBoxLayout(column);
    if (m_narrow)
        v->setContentsMargins(0, 10, 0, 0);
    else
        v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(10);

    m_refresh = new QPushButton(QStringLiteral("Atualizar"), m_body);
    m_refresh->setObjectName(QStringLiteral("fornecedorRefresh"));
    m_refresh->setIcon(appIcon(AppIcon::refresh, palette().color(QPalette::ButtonText), 18));
    connect(m_refresh, &QPushButton::clicked, this, [this] { load(); });
    if (m_narrow) {
        m_header = new QLabel(QStringLiteral("Historico individual (sem prazo fixo)."), m_body);
        QFont f = m_header->font();
        f.setPixelSize(12);
        m_header->setFont(f);
        m_header->setWordWrap(true);
        v->addWidget(m_header);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_refresh);
        v->addLayout(row);
    } else {
        auto* row = new QHBoxLayout;
        m_header = new QLabel(QStringLiteral("Comportamento por historico individual (nao usa prazo fixo)."),
                              m_body);
        m_header->setWordWrap(true);
        row->addWidget(m_header, 1);
        row->addWidget(m_refresh);
        v->addLayout(row);
    }
    m_header->setObjectName(QStringLiteral("fornecedorHeader"));

    m_stack = new QStackedWidget(m_body);
    // The stack holds three pages, for progress, failure and content; render() picks them by
    // pointer, so their order is free.
    v->addWidget(m_stack, 1);
    m_progress = form_parts::busyPage(m_stack, {}, Qt::AlignHCenter);
    m_stack->addWidget(m_progress);

    // A list that could not be read has its own page: the reason and a new try, never the
    // cards' counts or the empty text, which would tell the yard there are no suppliers.
    m_failed = new QWidget(m_stack);
    m_failed->setObjectName(QStringLiteral("fornecedorFailed"));
    auto* fv = new QVBoxLayout(m_failed);
    fv->addStretch(1);
    m_error = new QLabel(m_failed);
    m_error->setObjectName(QStringLiteral("fornecedorError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    fv->addWidget(m_error);
    m_retry = new QPushButton(QStringLiteral("Tentar novamente"), m_failed);
    m_retry->setObjectName(QStringLiteral("fornecedorRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    fv->addWidget(m_retry, 0, Qt::AlignHCenter);
    fv->addStretch(1);
    m_stack->addWidget(m_failed);

    auto* content = new QWidget(m_stack);
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(10);
    m_stack->addWidget(content);
    m_content = content;

    for (int i = 0; i < 5; ++i) {
        const d::CardSpec& spec = d::kCards[i];
        auto* card = new FornecedorStatusCard(QString::fromUtf8(m_narrow ? spec.compact : spec.wide),
                                              QColor::fromRgb(spec.color), m_narrow, content);
        const std::optional<QString> filter =
            spec.filter ? std::optional<QString>(QString::fromLatin1(spec.filter)) : std::nullopt;
        connect(card, &QAbstractButton::clicked, this, [this, filter, card] {
            card->setChecked(true);  // tapping the chosen card again keeps it chosen
            selectStatus(filter);
        });
        m_cards.append(card);
    }
    if (m_narrow) {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        // The first four cards fill two rows of two: index 3 lands in row 1, column 1. The fifth
        // then spans both columns below them.
        for (int i = 0; i < 4; ++i) {
            m_cards[i]->setFixedHeight(76);
            grid->addWidget(m_cards[i], i / 2, i % 2);
        }
        m_cards[4]->setFixedHeight(72);
        grid->addWidget(m_cards[4], 2, 0, 1, 2);
        cv->addLayout(grid);
        m_hint =
            new QLabel(QStringLiteral("Toque na alça abaixo para ver a lista de fornecedores."), content);
        m_hint->setObjectName(QStringLiteral("fornecedorNarrowHint"));
        m_hint->setAlignment(Qt::AlignCenter);
        m_hint->setWordWrap(true);
        cv->addWidget(m_hint, 1);
    } else {
        if (m_singleRow) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            for (auto* card : m_cards) {
                card->setFixedHeight(108);
                card->setMinimumWidth(0);
                row->addWidget(card, 1);
            }
            cv->addLayout(row);
        } else {
            // Below the single-row width the cards keep their full 200 px and scroll sideways;
            // five of them with four gaps of 10 need 1040 px.
            auto* strip = new PageScrollArea(content);
            strip->setObjectName(QStringLiteral("fornecedorCardStrip"));
            strip->setFrameShape(QFrame::NoFrame);
            strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* inner = new QWidget(strip);
            auto* row = new QHBoxLayout(inner);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            for (auto* card : m_cards) {
                card->setParent(inner);
                card->setFixedSize(200, 108);
                row->addWidget(card);
            }
            strip->setWidget(inner);
            // Room for the scroll bar under the cards, so it doesn't cover them: with a bar 16 px
            // high the strip is 126 px.
            strip->setFixedHeight(108 + strip->horizontalScrollBar()->sizeHint().height() + 2);
            cv->addWidget(strip);
        }
        m_search = new QLineEdit(content);
        m_search->setObjectName(QStringLiteral("fornecedorSearch"));
        m_search->setPlaceholderText(QStringLiteral("Pesquisar fornecedor"));
        m_search->setAccessibleName(m_search->placeholderText());
        m_search->setClearButtonEnabled(true);
        new SearchFieldIcon(m_search,
                            appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 18));
        // Filled before the signal is connected, so a rebuild with a search in force doesn't send
        // that search to the controller again.
        m_search->setText(m_controller->state().search);
        connect(m_search, &QLineEdit::textChanged, this,
                [this](const QString& t) { m_controller->setSearch(t); });
        cv->addWidget(m_search);

        auto* frame = new QFrame(content);
        frame->setObjectName(QStringLiteral("fornecedorTableCard"));
        frame->setStyleSheet(
            QStringLiteral("#fornecedorTableCard { border: 1px solid %1; border-radius: 10px; }")
                .arg(palette().color(QPalette::Mid).name()));
        auto* fl = new QVBoxLayout(frame);
        fl->setContentsMargins(1, 1, 1, 1);
        m_tableStack = new QStackedWidget(frame);
        m_table = new QTableView(m_tableStack);
        m_table->setObjectName(QStringLiteral("fornecedorTable"));
        m_table->setAccessibleName(QStringLiteral("Fornecedores"));
        // Tab leaves the table for what follows; the arrows move between its rows.
        m_table->setTabKeyNavigation(false);
        m_table->setModel(m_model.get());
        fitValueColumns(m_table, 0);
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->setShowGrid(false);
        m_table->setWordWrap(false);
        m_table->setTextElideMode(Qt::ElideRight);
        m_table->verticalHeader()->hide();
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->horizontalHeader()->setHighlightSections(false);
        QFont hf = m_table->horizontalHeader()->font();
        hf.setBold(true);
        m_table->horizontalHeader()->setFont(hf);
        m_table->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; }")
                                   .arg(d::rgba(palette().color(QPalette::Mid), 0.5)));
        // An index without a record gives a null row, and nothing opens.
        const auto open = [this](const QModelIndex& index) {
            if (const JsonObject* row = m_model->recordAtIndex(index)) openDetail(*row);
        };
        connect(m_table, &QTableView::clicked, this, open);
        connect(m_table, &QTableView::activated, this, [this, open](const QModelIndex& index) {
            // A click already opened it; Enter arrives here alone.
            if (QGuiApplication::mouseButtons() == Qt::NoButton) open(index);
        });
        // The table is page 0 and the empty text page 1; render() chooses between them by these
        // numbers.
        m_tableStack->addWidget(m_table);
        m_empty = new QLabel(QStringLiteral("Nenhum fornecedor neste filtro."), m_tableStack);
        m_empty->setObjectName(QStringLiteral("fornecedorEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_tableStack->addWidget(m_empty);
        fl->addWidget(m_tableStack);
        cv->addWidget(frame, 1);
    }
    if (m_narrow) {
        m_handle = new BottomSheetHandle(QStringLiteral("Ver fornecedores"), m_body);
        connect(m_handle, &BottomSheetHandle::activated, this, [this] { abrirListaBottomSheet(); });
        foot->addWidget(m_handle);
    }
    // A child made while its parent is already on screen starts out hidden, which is the case when
    // a resize rebuilds the body.
    m_body->show();
}

// Brings the widgets in line with the state, for whichever shape is built. It runs after each
// state change and each rebuild, so it must stay free of calls that change the state.
void OrdersFornecedorComportamentoTab::render() {
    namespace d = fornecedor_tab_view_detail;
    const OrdersFornecedorComportamentoTabState& s = m_controller->state();
    m_refresh->setEnabled(!s.loading);
    m_error->setText(s.error.value_or(QString()));
    m_retry->setEnabled(!s.loading);
    // Loading wins over an error, so a retry shows progress instead of the old failure, and an
    // error wins over the content.
    m_stack->setCurrentWidget(s.loading ? m_progress : s.error ? m_failed : m_content);
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setCount(d::cardCount(s, i));
        const bool chosen = d::kCards[i].filter ? s.statusFilter == QString::fromLatin1(d::kCards[i].filter)
                                                : !s.statusFilter.has_value();
        // setChecked() doesn't emit clicked, so this can't come back as a new selection.
        m_cards[i]->setChecked(chosen);
    }
    // While the user types here the texts already match and the field is left alone, which keeps
    // the cursor in place. A difference means the search changed elsewhere, for example in the
    // sheet; the blocker then stops textChanged from sending it back.
    if (m_search && m_search->text() != s.search) {
        const QSignalBlocker block(m_search);
        m_search->setText(s.search);
    }
    // The records are compared first, so a change of state that leaves the visible rows as they
    // were doesn't disturb the table.
    if (m_model->records() != std::vector<JsonObject>(s.visible.begin(), s.visible.end()))
        m_model->setRecords(std::vector<JsonObject>(s.visible.begin(), s.visible.end()));
    if (m_tableStack) m_tableStack->setCurrentIndex(s.visible.isEmpty() ? 1 : 0);
    if (m_handle) {
        m_handle->setPillText(d::pillText(static_cast<int>(s.visible.size())));
        // After a failed load there is no list to open, so the handle goes away until the error is
        // gone.
        m_handle->setVisible(!s.error);
    }
    // The sheet may be open over the tab and shows the same rows, so it is refreshed in the same
    // pass.
    renderSheetList();
}

// Builds the search field and an empty list, shows the sheet, and leaves the cards to
// renderSheetList(), the same code that later refreshes them.
void OrdersFornecedorComportamentoTab::abrirListaBottomSheet() {
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("fornecedorSheetSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar"));
    search->setAccessibleName(QStringLiteral("Buscar fornecedor"));
    search->setClearButtonEnabled(true);
    nameClearButton(search);
    new SearchFieldIcon(search, appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 16), 16);
    // As in the table's search field, the text goes in before the connection, so opening the sheet
    // changes no state.
    search->setText(m_controller->state().search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller->setSearch(t); });
    v->addWidget(search);
    auto* scroll = new PageScrollArea(Qt::Vertical, content);
    auto* list = new QWidget(scroll);
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(8);
    scroll->setWidget(list);
    v->addWidget(scroll, 1);
    // The search, the list and the sheet have to be stored before renderSheetList() runs, which
    // returns at once when the sheet or the list is missing.
    m_sheetSearch = search;
    m_sheetList = lv;
    m_sheet = showBottomSheet(this, QStringLiteral("Fornecedores"), content, 1.0, 0.5);
    renderSheetList();
    search->setFocus();
}

// Makes the sheet's list again from the state. Without an open sheet it merely forgets the old
// card pointers, so render() can call it in any shape.
void OrdersFornecedorComportamentoTab::renderSheetList() {
    if (!m_sheet || !m_sheetList) {
        m_sheetCards.clear();
        return;
    }
    const OrdersFornecedorComportamentoTabState& s = m_controller->state();
    if (m_sheetSearch && m_sheetSearch->text() != s.search) {
        const QSignalBlocker block(m_sheetSearch);
        m_sheetSearch->setText(s.search);
    }
    QWidget* list = m_sheetList->parentWidget();
    // The old cards are deleted later and not on the spot, so a rebuild set off from a card's own
    // handler doesn't destroy that card while its code still runs.
    clearLayout(m_sheetList, ClearedWidgets::deleteLater);
    m_sheetCards.clear();
    // Tested before the empty list, since a failed load would otherwise read as having no
    // suppliers.
    if (s.error) {
        auto* failed = new QLabel(*s.error, list);
        failed->setObjectName(QStringLiteral("fornecedorSheetError"));
        failed->setAlignment(Qt::AlignCenter);
        failed->setWordWrap(true);
        failed->setStyleSheet(QStringLiteral("color: #D32F2F;"));
        m_sheetList->addWidget(failed, 1);
        failed->show();
        return;
    }
    if (s.visible.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Nenhum fornecedor neste filtro."), list);
        empty->setObjectName(QStringLiteral("fornecedorSheetEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(
            QStringLiteral("color: %1;").arg(palette().color(QPalette::PlaceholderText).name()));
        m_sheetList->addWidget(empty, 1);
        empty->show();
        return;
    }
    for (const JsonObject& row : s.visible) {
        QWidget* card = sheetCard(row);
        m_sheetList->addWidget(card);
        card->show();
        m_sheetCards.append(card);
    }
    // Takes up the space left over, so a few cards stay at the top instead of spreading over the
    // sheet's height.
    m_sheetList->addStretch(1);
}

// Makes one supplier's card under the sheet's list widget. It needs m_sheetList set; the caller
// adds the card to the layout.
QWidget* OrdersFornecedorComportamentoTab::sheetCard(const JsonObject& row) {
    namespace d = fornecedor_tab_view_detail;
    QWidget* list = m_sheetList->parentWidget();
    // The row is captured by value: the state's list may have been replaced by the time the card
    // is tapped.
    auto* card = new d::SheetCard([this, row] { openDetail(row); }, list);
    const QPalette pal = palette();
    // A card is a Tab stop: its own border would hide the application's ring.
    card->setStyleSheet(QStringLiteral("#fornecedorSheetCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(pal.color(QPalette::Mid).name()) +
                        focusRingRule(QStringLiteral("#fornecedorSheetCard"), pal.color(QPalette::Window),
                                      QColor(), QString(), 12));
    card->setAccessibleName(d::raw(row, "nome"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* name = new QLabel(d::raw(row, "nome"), card);
    name->setObjectName(QStringLiteral("fornecedorSheetName"));
    name->setWordWrap(true);
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 8);
    QFont nf = name->font();
    nf.setPixelSize(15);
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    top->addWidget(name, 1);
    const QString status = FornecedorComportamentoPanel::statusOf(row);
    const QColor color = FornecedorComportamentoPanel::statusColor(status);
    auto* pill = new QFrame(card);
    pill->setObjectName(QStringLiteral("fornecedorStatusPill"));
    // The status colour is thinned to 15% for the fill and 45% for the border, while the text
    // below takes the readable variant, since the plain colour may be too pale on this fill.
    pill->setStyleSheet(
        QStringLiteral("#fornecedorStatusPill { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(d::rgba(color, 0.15), d::rgba(color, 0.45)));
    auto* pr = new QHBoxLayout(pill);
    pr->setContentsMargins(8, 2, 8, 2);
    pr->setSpacing(4);
    auto* mark = new QLabel(pill);
    // The mark is drawn for the screen's pixel ratio, so it stays sharp on a scaled display.
    mark->setPixmap(fornecedorStatusMark(status, 10, devicePixelRatioF()));
    pr->addWidget(mark);
    auto* pillText = new QLabel(FornecedorComportamentoPanel::statusLabel(status), pill);
    pillText->setStyleSheet(
        QStringLiteral("font-size: 11px; font-weight: 700; color: %1; background: transparent; border: none;")
            .arg(d::readableStatusColor(status, pal).name()));
    pr->addWidget(pillText);
    top->addWidget(pill, 0, Qt::AlignTop);
    v->addLayout(top);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    // The figures come from the functions that also feed the table's columns, so both views word a
    // row alike.
    chips->addWidget(d::figureChip(QStringLiteral("Dias"), d::daysText(row), card));
    chips->addWidget(d::figureChip(QStringLiteral("Freq"), d::intervalText(row), card));
    chips->addWidget(d::figureChip(QStringLiteral("Indice"), d::indexText(row), card));
    chips->addWidget(d::figureChip(QStringLiteral("Qtd"), d::qtdText(row), card));
    chips->addStretch(1);
    v->addLayout(chips);
    return card;
}

// Resolving is asynchronous, and what to open is known only when the detail arrives. The callback
// keeps its own copy of the row, because the reference may no longer be valid by then.
void OrdersFornecedorComportamentoTab::openDetail(const JsonObject& row) {
    spawn(this, m_controller->resolveDetail(row), [this, row](FornecedorComportamentoDetail detail) {
        if (detail.opensClient()) {
            ContactSummary client;
            client.nome = detail.name(row);
            client.id = QString::number(detail.id);
            // A caller's own way to open a client comes first; the built-in client page is used
            // when none was given.
            if (m_services.openClient) {
                spawn(this, m_services.openClient(this, client));
            } else if (m_services.dataSource) {
                spawn(this, openClientDetailScreen(this, client, ClientDetailMainTab::profile,
                                                   *m_services.dataSource, m_services.currentUser));
            }
            // Returns whichever way the client was opened, so the panel dialog is kept for details
            // that don't open a client.
            return;
        }
        showPanelDialog(detail, row);
    });
}

// Shows the behaviour panel on its own, filling the window's area when narrow and as a titled box
// with a close button otherwise. The narrow test is the one relayout() uses.
void OrdersFornecedorComportamentoTab::showPanelDialog(const FornecedorComportamentoDetail& detail,
                                                       const JsonObject& listRow) {
    const bool narrow = window()->width() <= kNarrowWidth;
    const QString title = detail.name(listRow);
    auto* dialog = new QDialog(window());
    // The dialog's parent is the window, so destroying the tab wouldn't take it along; this ties
    // it to the tab as its owner.
    closeWithOwner(dialog, this);
    dialog->setObjectName(QStringLiteral("fornecedorDetailDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    auto* v = new QVBoxLayout(dialog);
    // Made without a parent; it gets one when a holder's layout takes it in, in either branch
    // below.
    auto* panel = new FornecedorComportamentoPanel(detail.shown, detail.serie, detail.tendenciaReducao, true);
    auto* scroll = new PageScrollArea(Qt::Vertical, dialog);
    if (narrow) {
        // Full screen: a top bar with the close button at its start and the name.
        v->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(8, 6, 16, 6);
        auto* close = new QToolButton(dialog);
        close->setObjectName(QStringLiteral("fornecedorDetailClose"));
        setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"), 22);
        connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
        bar->addWidget(close);
        auto* titleLabel = new QLabel(title, dialog);
        QFont tf = titleLabel->font();
        tf.setPixelSize(18);
        tf.setBold(true);
        titleLabel->setFont(tf);
        bar->addWidget(titleLabel, 1);
        v->addLayout(bar);
        auto* holder = new QWidget;
        auto* hl = new QVBoxLayout(holder);
        hl->setContentsMargins(16, 16, 16, 16);
        hl->addWidget(panel);
        hl->addStretch(1);
        scroll->setWidget(holder);
        v->addWidget(scroll, 1);
        dialog->setGeometry(window()->geometry());
    } else {
        auto* titleLabel = new QLabel(title, dialog);
        titleLabel->setObjectName(QStringLiteral("fornecedorDetailTitle"));
        QFont tf = titleLabel->font();
        tf.setPixelSize(18);
        tf.setBold(true);
        titleLabel->setFont(tf);
        v->addWidget(titleLabel);
        auto* holder = new QWidget;
        auto* hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(panel);
        hl->addStretch(1);
        scroll->setWidget(holder);
        // The scroll bar's width is added to the 520, so the panel isn't squeezed when the bar
        // appears.
        scroll->setFixedWidth(520 + scroll->verticalScrollBar()->sizeHint().width());
        v->addWidget(scroll, 1);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* fechar = new QPushButton(QStringLiteral("Fechar"), dialog);
        fechar->setObjectName(QStringLiteral("fornecedorDetailFechar"));
        // As the default button it lets Enter close the dialog.
        fechar->setDefault(true);
        connect(fechar, &QPushButton::clicked, dialog, &QDialog::accept);
        actions->addWidget(fechar);
        v->addLayout(actions);
        // Leaves 40 px of the window's height free, up to a limit of 680: a window 600 high gives
        // 560, and one 900 high gives 680.
        dialog->resize(560, std::min(window()->height() - 40, 680));
    }
    m_detailDialog = dialog;
    // open() returns at once, unlike exec(), so no nested event loop runs inside the callback that
    // called this.
    dialog->open();
}

// Runs for each step of a resize; relayout() does nothing until a width limit is crossed.
void OrdersFornecedorComportamentoTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout(false);
}

// When the constructor ran, the tab may not have been placed in its window yet, and window() then
// gives the tab itself. The shape is checked again now that the real window is known.
void OrdersFornecedorComportamentoTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout(false);
}

}  // namespace vk
