/*
 * Builds the stock performance screen in two faces over one PerformanceController: a wide page
 * with cards, search and list, and a compact page whose list opens in a bottom sheet. User input
 * goes to the controller, its stateChanged signal calls render, and render hands each visible set
 * of list widgets to renderList. The widget pointers of a list live in a ListParts, filled by
 * three builders, so the wide page and the sheet share the same code. A list needs its model set
 * before renderList sees it, and the header cards are rebuilt just when their figures or layout
 * mode change.
 */
#include "presentation/features/finance/view/performance_screen.h"
#include "core/theme/css_color.h"
#include "presentation/widgets/clear_layout.h"

#include "core/models/record_list_model.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vk {

namespace performance_screen_detail {

using Model = RecordListModel<PerformanceLinhaMaterial>;

// One column, the title, is enough for the model: MaterialDelegate takes the detail and the
// right-hand value from the record itself. The parent owns the model, so a sheet that closes
// leaves its model in place for the next one.
Model* makeModel(QObject* parent) {
    std::vector<Model::Column> columns;
    columns.push_back(Model::Column::text(QStringLiteral("Material"),
                                          [](const PerformanceLinhaMaterial& r) { return r.titulo; }));
    return new Model(std::move(columns), parent);
}

// Up to maxLines lines of text in the width, the last one cut with an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Index just past the last character laid out; comparing it with the text's size tells whether
    // something was left over. With two lines covering 0-39 and 40-79, a 90-character text gives
    // 80 < 90 and the second line is elided, while an 80-character text ends exactly and keeps its
    // last line as it is.
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int length = line.textLength();
        consumed = start + length;
        lines << text.mid(start, length).trimmed();
    }
    layout.endLayout();
    if (!lines.isEmpty() && consumed < text.size()) {
        const QFontMetrics metrics(font);
        lines.last() = metrics.elidedText(text.mid(text.indexOf(lines.last())), Qt::ElideRight, width);
    }
    return lines;
}

// One material: the name, the two-line detail and the profit (or "SEM CUSTO") at the right, on
// the panel colour with a divider under every row but the last.
class MaterialDelegate : public QStyledItemDelegate {
  public:
    // The view is both the owner of the delegate and the source of its palette. The palette is
    // read again on each paint, so a theme change shows without making a new delegate.
    MaterialDelegate(bool compact, QWidget* view)
        : QStyledItemDelegate(view), m_compact(compact), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // A fixed height per form, independent of the row, which is what the list's uniform item
        // sizes rely on. It has to hold the title and two detail lines inside 6 px margins: 68
        // leaves 56 px, 62 leaves 50 px. Larger fonts in paint need a larger height here.
        return QSize(200, m_compact ? 62 : 68);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cast is unchecked: the view must hold a Model directly. A sort or filter proxy
        // placed between them would make this cast invalid.
        const auto* model = static_cast<const Model*>(index.model());
        const PerformanceLinhaMaterial* row = model->recordAtIndex(index);
        if (!row) return;
        const FinancePalette p = financePaletteOf(m_view);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // The order of the fills matters: the panel colour first, the translucent focus or
        // selection tint over it, and the divider last so that the tint does not cover it.
        painter->fillRect(r, p.panel);
        if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
            painter->fillRect(r, withOpacity(p.accent, 0.12));
        if (index.row() < model->rowCount() - 1)
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), p.border);
        const int pad = m_compact ? 10 : 14;
        QFont right = option.font;
        right.setPixelSize(m_compact ? 13 : 14);
        right.setBold(true);
        // The right-hand value is measured first, in its own bold font, because the title and
        // detail get what is left. In a wide row of 700 px with a value 80 px long, rightWidth is
        // 84 and the text gets 700 - 28 - 84 - 10 = 578 px. The value is thus kept whole and the
        // title is the one to be elided.
        const int rightWidth = QFontMetrics(right).horizontalAdvance(row->valorDireita) + 4;
        const QRect text(r.left() + pad, r.top() + 6, r.width() - 2 * pad - rightWidth - 10, r.height() - 12);
        QFont title = option.font;
        title.setPixelSize(m_compact ? 13 : 14);
        title.setWeight(QFont::DemiBold);
        painter->setFont(title);
        painter->setPen(p.text);
        const QFontMetrics tm(title);
        painter->drawText(QRect(text.left(), text.top(), text.width(), tm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          tm.elidedText(row->titulo, Qt::ElideRight, text.width()));
        QFont small = option.font;
        small.setPixelSize(m_compact ? 11 : 12);
        painter->setFont(small);
        painter->setPen(p.textSecondary);
        const QFontMetrics sm(small);
        int y = text.top() + tm.height() + 2;
        // The floor of 10 keeps the wrapping width positive when a narrow row and a long value
        // leave text.width() at zero or below.
        for (const QString& line : wrapped(row->detalhe, small, std::max(10, text.width()), 2)) {
            painter->drawText(QRect(text.left(), y, text.width(), sm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += sm.height();
        }
        painter->setFont(right);
        // The row's colour, darkened where the light look's panel would wash it out.
        painter->setPen(readableOn(row->corDireita, p.panel, 3.0));
        painter->drawText(QRect(r.right() - pad - rightWidth, r.top(), rightWidth, r.height()),
                          Qt::AlignRight | Qt::AlignVCenter, row->valorDireita);
        painter->restore();
    }

  private:
    bool m_compact;
    QWidget* m_view;
};

QLabel* iconLabel(AppIcon icon, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The pixmap is made for the label's device pixel ratio, so the icon stays sharp on a scaled
    // display while the label keeps its logical size.
    label->setPixmap(appIconPixmap(icon, color, size, label->devicePixelRatioF()));
    return label;
}

QScrollArea* verticalScroll(QWidget* parent) {
    auto* scroll = new PageScrollArea(Qt::Vertical, parent);
    // Both the scroll area and its viewport can paint a background, so both are turned off to let
    // the finance background behind the pages show through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Converts the controller's maps to typed rows in the same order. Filtering and sorting are
// already done by then, and the list shows the rows as they come.
std::vector<PerformanceLinhaMaterial> rowsOf(const QList<QVariantMap>& materials) {
    std::vector<PerformanceLinhaMaterial> rows;
    rows.reserve(static_cast<size_t>(materials.size()));
    for (const QVariantMap& m : materials) rows.push_back(linhaMaterialPerformance(m));
    return rows;
}

}  // namespace performance_screen_detail

PerformanceScreen::PerformanceScreen(SalesLocalDataSource& dataSource, QWidget* parent) : QWidget(parent) {
    namespace d = performance_screen_detail;
    setObjectName(QStringLiteral("financePerformanceScreen"));
    m_controller = new PerformanceController(dataSource, this);
    m_model = d::makeModel(this);

    // The order in which pages are added is a contract: index 0 is the wide face and index 1 the
    // compact one, and render switches by these numbers.
    m_pages = new QStackedWidget;
    auto* wide = new QWidget;
    auto* wideLayout = new QVBoxLayout(wide);
    wideLayout->setContentsMargins(16, 12, 16, 12);
    wideLayout->setSpacing(10);
    // An empty slot at the top of the wide page. Render clears and refills it with the title and
    // cards, while the summary, search bar and list below are built once and just updated.
    m_wideHeader = new QVBoxLayout;
    m_wideHeader->setContentsMargins(0, 0, 0, 0);
    wideLayout->addLayout(m_wideHeader);
    wideLayout->addWidget(buildResumoMateriais(m_wideParts, false));
    wideLayout->addWidget(buildBarraBuscaFiltro(m_wideParts, false));
    wideLayout->addWidget(buildListaMateriais(m_wideParts, false), 1);
    // The model has to be set before the first render, since renderList casts list->model() and
    // writes to it without a null check.
    m_wideParts.list->setModel(m_model);
    // The accessors for search, order and list point at the wide page's widgets, also while the
    // sheet shows its own copies.
    m_search = m_wideParts.search;
    m_sort = m_wideParts.sort;
    m_list = m_wideParts.list;
    // The wide face scrolls as one on a short window (the cards over the list); the compact one
    // scrolls its header and opens the list from the handle.
    QScrollArea* wideScroll = d::verticalScroll(m_pages);
    wideScroll->setObjectName(QStringLiteral("financePerformanceRolagem"));
    wideScroll->setWidget(wide);
    // QScrollArea::setWidget turns autoFillBackground on for the widget it receives, so it is
    // switched off after that call; set earlier, it would be undone.
    wide->setAutoFillBackground(false);
    m_pages->addWidget(wideScroll);

    auto* compact = new QWidget;
    auto* compactLayout = new QVBoxLayout(compact);
    compactLayout->setContentsMargins(0, 0, 0, 0);
    compactLayout->setSpacing(0);
    m_compactScroll = d::verticalScroll(compact);
    compactLayout->addWidget(m_compactScroll, 1);
    m_handle = new QWidget(compact);
    m_handle->setObjectName(QStringLiteral("financePerformanceAlca"));
    m_handle->setAccessibleName(QStringLiteral("Ver materiais"));
    giveAccessibleRole(m_handle, QAccessible::Button);
    m_handle->setFixedHeight(40);
    m_handle->setCursor(Qt::PointingHandCursor);
    // The bar is a plain widget made to act as a button: this gives it keyboard focus, the role
    // above tells assistive tools what it is, and eventFilter handles its clicks and keys.
    m_handle->setFocusPolicy(Qt::StrongFocus);
    m_handle->setAttribute(Qt::WA_StyledBackground);
    m_handle->installEventFilter(this);
    auto* handleRow = new QHBoxLayout(m_handle);
    handleRow->setContentsMargins(12, 0, 12, 0);
    handleRow->setSpacing(8);
    handleRow->addStretch(1);
    m_badge = new QLabel(m_handle);
    m_badge->setObjectName(QStringLiteral("financePerformanceBadge"));
    handleRow->addWidget(m_badge);
    handleRow->addWidget(d::iconLabel(AppIcon::arrowUp, financePaletteOf(this).text, 18, m_handle));
    handleRow->addWidget(new QLabel(QStringLiteral("Ver materiais"), m_handle));
    handleRow->addStretch(1);
    // The labels let the mouse through, so a press on the icon or the text reaches the bar itself,
    // with positions in the bar's own coordinates as eventFilter expects.
    for (QLabel* label : m_handle->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    compactLayout->addWidget(m_handle);
    m_pages->addWidget(compact);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The loading and failed faces are the program's own.
    m_load = new LoadStateView(m_pages);
    m_load->setObjectName(QStringLiteral("financePerformanceLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { m_controller->recarregar(); });
    outer->addWidget(new FinanceScreenBackground(m_load, this));

    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while the focus is on this screen or one of its children. The sheet's body gets a
    // shortcut of its own when it is built.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { m_controller->recarregar(); });

    // Connect, render, then start: the first render gives the screen a valid look from the initial
    // state, and no change made by start() is missed because the connection is already there.
    connect(m_controller, &PerformanceController::stateChanged, this, &PerformanceScreen::render);
    render();
    m_controller->start();
}

PerformanceScreen::~PerformanceScreen() = default;

int PerformanceScreen::page() const {
    // The load view translates the page index into one number that also covers its own two faces,
    // so the wide page (index 0) is reported as 2 and the compact one (index 1) as 3.
    return m_load->pageNumber(m_pages->currentIndex());
}

// Makes the five cards afresh from the current figures, stacked in one column or in rows of two
// and three. The width just chooses the arrangement; the layouts do the sizing. The figures must
// yield at least five cards, as they are read by fixed index.
QWidget* PerformanceScreen::buildKpiCards(int width) {
    const QList<PerformanceKpiCardData> cards = kpiCardsPerformance(m_controller->state().figuras);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("financePerformanceCards"));
    // Captures the card list by reference, which holds because the lambda is used and dropped
    // within this method.
    auto make = [box, &cards](int i, double height, bool compact) {
        FinanceGradientKpiCard::Options o;
        o.title = cards.at(i).titulo;
        o.value = cards.at(i).valor;
        o.subtitle = cards.at(i).subtitulo;
        o.gradient = cards.at(i).cores;
        o.icon = cards.at(i).icone;
        o.height = height;
        o.compact = compact;
        auto* card = new FinanceGradientKpiCard(o, box);
        card->setObjectName(QStringLiteral("financePerformanceCard%1").arg(i + 1));
        return card;
    };
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (financeKpiEhMobile(width)) {
        for (int i = 0; i < 5; ++i) column->addWidget(make(i, 96, false));
        return box;
    }
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    // Equal stretch shares the row evenly, two cards here and three in the second row. The top
    // alignment keeps each card at its own height instead of stretching it to the row.
    first->addWidget(make(0, 100, false), 1, Qt::AlignTop);
    first->addWidget(make(1, 100, false), 1, Qt::AlignTop);
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(make(2, 96, false), 1, Qt::AlignTop);
    second->addWidget(make(3, 96, false), 1, Qt::AlignTop);
    second->addWidget(make(4, 96, true), 1, Qt::AlignTop);
    column->addLayout(first);
    column->addLayout(second);
    return box;
}

// Title, subtitle and cards for either face. The caller passes the window width less the page's
// side margins, so the cards choose their arrangement by the room they really have.
QWidget* PerformanceScreen::buildCabecalhoDesempenho(int width) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Desempenho Estratégico"), box);
    FinanceTextStyle titleStyle = FinanceDashboardTheme::tituloSecao(this);
    titleStyle.font.setPixelSize(17);
    applyFinanceTextStyle(title, titleStyle);
    auto* subtitle =
        new QLabel(QStringLiteral("Visão de futuro baseada no estoque atual, sem recorte por data."), box);
    subtitle->setWordWrap(true);
    FinanceTextStyle subtitleStyle = FinanceDashboardTheme::subtituloSecao(this);
    subtitleStyle.font.setPixelSize(12);
    applyFinanceTextStyle(subtitle, subtitleStyle);
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(6);
    column->addWidget(buildKpiCards(width));
    return box;
}

QWidget* PerformanceScreen::buildResumoMateriais(ListParts& parts, bool compact) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("financePerformanceResumo"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 2 : 3);
    // Iterates by reference to the pointer, so the new labels are stored in the caller's
    // ListParts. They stay empty here; renderList gives them text and style.
    for (QLabel*& line : parts.summary) {
        line = new QLabel(box);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return box;
}

// Builds the search field and the order box and links both to the controller. They keep no state
// of their own: renderList writes the controller's query and order back, which is how the wide
// page and the sheet stay in step.
QWidget* PerformanceScreen::buildBarraBuscaFiltro(ListParts& parts, bool compact) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 8 : 12);
    parts.search = new QLineEdit(content);
    parts.search->setObjectName(QStringLiteral("financePerformanceBusca"));
    parts.search->setPlaceholderText(QStringLiteral("Buscar por nome ou codigo"));
    parts.search->setAccessibleName(QStringLiteral("Buscar por nome ou codigo"));
    parts.search->setClearButtonEnabled(true);
    nameClearButton(parts.search);
    // Remembered on the widget because renderList, which styles the field later, is not told which
    // form it serves: 4 px of vertical padding for compact, 7 px for wide.
    parts.search->setProperty("vkCompact", compact);
    parts.sort = new QComboBox(content);
    parts.sort->setObjectName(QStringLiteral("financePerformanceOrdenar"));
    parts.sort->setPlaceholderText(QStringLiteral("Ordenar"));
    parts.sort->setToolTip(QStringLiteral("Ordenar"));
    parts.sort->setAccessibleName(QStringLiteral("Ordenar"));
    // The enum value travels as item data, so reading a choice and finding the current one do not
    // depend on the order of the entries.
    for (PerformanceOrdenacao o : performanceOrdenacoes())
        parts.sort->addItem(rotuloPerformanceOrdenacao(o), static_cast<int>(o));
    row->addWidget(parts.search, 3);
    row->addWidget(parts.sort, 2);
    QLineEdit* search = parts.search;
    QComboBox* sort = parts.sort;
    // textChanged also fires for text set by code, which is why renderList blocks the field's
    // signals while it writes the query back.
    connect(search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setBusca(text); });
    // activated fires for a choice by the user and not for setCurrentIndex, so renderList can
    // select the current order without sending it back to the controller.
    connect(sort, &QComboBox::activated, this, [this, sort](int index) {
        if (index < 0) return;
        m_controller->setOrdenacao(static_cast<PerformanceOrdenacao>(sort->itemData(index).toInt()));
    });
    auto* panel = new FinanceDarkPanel(content, compact ? QMargins(10, 8, 10, 8) : QMargins(14, 10, 14, 10));
    panel->setObjectName(QStringLiteral("financePerformanceBarra"));
    return panel;
}

// Builds a stack of two pages, the list at index 0 and a note at index 1, and leaves the choice
// between them to renderList. The caller still has to set a model on parts.list.
QWidget* PerformanceScreen::buildListaMateriais(ListParts& parts, bool compact) {
    namespace d = performance_screen_detail;
    const FinancePalette p = financePaletteOf(this);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    parts.stack = new QStackedWidget(box);
    auto* listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(6);
    auto* header =
        financeLabel(QStringLiteral("Detalhe por material"), p.text, compact ? 13 : 14, QFont::Bold);
    listColumn->addWidget(new FinanceDarkPanel(header, QMargins(14, 8, 14, 8)));
    parts.list = new QListView(listPage);
    parts.list->setObjectName(QStringLiteral("financePerformanceLista"));
    parts.list->setItemDelegate(new d::MaterialDelegate(compact, parts.list));
    // Lets the view measure one row and reuse its size for the rest, which holds because
    // MaterialDelegate::sizeHint ignores the row.
    parts.list->setUniformItemSizes(true);
    parts.list->setFrameShape(QFrame::NoFrame);
    parts.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    parts.list->setSelectionMode(QAbstractItemView::SingleSelection);
    parts.list->setAccessibleName(QStringLiteral("Detalhe por material"));
    // A clear border of the ring's width, so the focus changes only its colour.
    parts.list->setStyleSheet(
        QStringLiteral("QListView { background: transparent; border: 2px solid transparent; }") +
        focusRingRule(QStringLiteral("QListView"), p.background));
    listColumn->addWidget(parts.list, 1);
    parts.stack->addWidget(listPage);
    auto* emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    parts.empty = financeLabel(QString(), p.textSecondary, 12, QFont::Normal);
    parts.empty->setObjectName(QStringLiteral("financePerformanceVazio"));
    parts.empty->setWordWrap(true);
    emptyColumn->addWidget(new FinanceDarkPanel(parts.empty, QMargins(14, 12, 14, 12)));
    emptyColumn->addStretch(1);
    parts.stack->addWidget(emptyPage);
    column->addWidget(parts.stack, 1);
    return box;
}

// Opens the materials sheet with its own set of list widgets, driven by the same controller as the
// wide page. While a sheet exists the call does nothing, so a second key press or click cannot
// stack another one.
void PerformanceScreen::abrirPainelMateriaisDesempenho() {
    namespace d = performance_screen_detail;
    if (m_sheet) return;
    const FinancePalette p = financePaletteOf(this);
    m_sheetParts = ListParts{};
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("financePerformancePainelMateriais"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(8);
    auto* pill = new QWidget(body);
    pill->setFixedSize(42, 4);
    pill->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(cssRgba(withOpacity(p.border, 0.9))));
    column->addWidget(pill, 0, Qt::AlignHCenter);
    column->addWidget(buildResumoMateriais(m_sheetParts, true));
    column->addWidget(buildBarraBuscaFiltro(m_sheetParts, true));
    column->addWidget(buildListaMateriais(m_sheetParts, true), 1);
    // Created at the first opening and kept for later ones, as its parent is the screen and not
    // the sheet. It is separate from m_model, so the sheet and the wide list are filled
    // independently.
    if (!m_sheetModel) m_sheetModel = d::makeModel(this);
    m_sheetParts.list->setModel(m_sheetModel);
    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), body);
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { m_controller->recarregar(); });
    BottomSheet::Options options;
    options.initialFraction = 1.0;
    options.minFraction = 0.5;
    options.cornerRadius = 16;
    options.surface = p.background;
    options.objectName = QStringLiteral("financePerformanceSheet");
    // Filled before it opens: opening the sheet changes no controller state, so no render would
    // come to fill it. The model set above is needed by this call.
    renderList(m_sheetParts);
    m_sheet = BottomSheet::open(this, body, options);
    if (m_sheet) {
        // Drops the widget pointers once the sheet is dismissed. A later render then stops at the
        // null check in renderList instead of writing to widgets that go away with the sheet.
        connect(m_sheet, &BottomSheet::dismissed, this, [this] { m_sheetParts = ListParts{}; });
        m_sheetParts.search->setFocus();
    }
}

QStringList PerformanceScreen::visibleRowTitles() const {
    const auto* model = m_sheet && m_sheetModel ? m_sheetModel : m_model;
    QStringList titles;
    for (const PerformanceLinhaMaterial& row : model->records()) titles << row.titulo;
    return titles;
}

// Derives both layout flags from the window width. At 719 px the screen is compact and the cards
// have 719 - 24 = 695 px; at 720 px it is wide and they have 720 - 32 = 688 px. The 24 and 32 are
// the side margins of the two pages and must match the widths render passes to the header.
void PerformanceScreen::updateLayoutMode() {
    const int w = width();
    m_compact = w > 0 && w < 720;
    m_cardsStacked = financeKpiEhMobile(std::max(0, m_compact ? w - 24 : w - 32));
}

void PerformanceScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the old flags to compare with the new ones, so dragging the window edge renders again
    // just when a threshold is crossed. Until content has been built once, each resize renders.
    const bool compact = m_compact;
    const bool stacked = m_cardsStacked;
    updateLayoutMode();
    if (compact != m_compact || stacked != m_cardsStacked || !m_built) render();
}

void PerformanceScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // No mode equals -1, so the next loaded render rebuilds the header. Its labels and cards
        // take their colours when they are made and would otherwise keep the old theme's.
        m_headerMode = -1;
        render();
    }
}

// Turns the handle bar into a button that can also be pulled up. A left press arms it; an upward
// move, a release inside the bar, or Enter or Space opens the sheet. Events not handled here go on
// to the base class.
bool PerformanceScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_handle) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) break;
                m_handlePressed = true;
                m_handlePress = e->position().toPoint();
                return true;
            }
            case QEvent::MouseMove: {
                if (!m_handlePressed) break;
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                // Screen y grows downwards, so a positive difference is an upward move. The
                // reference point moves along with each event: going from y = 30 to y = 22 in one
                // step gives 8 > 5 and opens the sheet. Disarming first keeps the release that
                // follows from opening it again.
                if (m_handlePress.y() - at.y() > 5) {
                    m_handlePressed = false;
                    abrirPainelMateriaisDesempenho();
                }
                m_handlePress = at;
                return true;
            }
            case QEvent::MouseButtonRelease: {
                if (!m_handlePressed) break;
                m_handlePressed = false;
                // The bar keeps receiving the mouse after a press even when the pointer leaves it,
                // so the position is checked: releasing outside cancels the click.
                if (m_handle->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                    abrirPainelMateriaisDesempenho();
                return true;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                    abrirPainelMateriaisDesempenho();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the controller's state into one set of list widgets: summary, query, order, rows, note
// and styles. It serves the wide page and the sheet alike and can be repeated freely. Parts
// without a list, as after a dismissed sheet, are left alone.
void PerformanceScreen::renderList(ListParts& parts) {
    namespace d = performance_screen_detail;
    if (!parts.list) return;
    const PerformanceState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);
    const QStringList summary = linhasResumoMateriaisPerformance(s.figuras);
    for (int i = 0; i < 3; ++i) {
        parts.summary[i]->setText(summary.at(i));
        if (i == 0) {
            FinanceTextStyle style = FinanceDashboardTheme::subtituloSecao(this);
            style.font.setPixelSize(12);
            applyFinanceTextStyle(parts.summary[i], style);
        } else {
            styleFinanceLabel(parts.summary[i], p.text, 12, QFont::DemiBold);
        }
    }
    // Writing happens just when the texts differ, so typing does not reset the cursor. The blocker
    // stops textChanged from sending the same query to the controller again.
    if (parts.search->text() != s.busca) {
        const QSignalBlocker block(parts.search);
        parts.search->setText(s.busca);
    }
    const int sortIndex = parts.sort->findData(static_cast<int>(s.ordenacao));
    if (parts.sort->currentIndex() != sortIndex) parts.sort->setCurrentIndex(sortIndex);
    const QList<QVariantMap> visible = m_controller->materiaisVisiveis();
    auto* model = static_cast<d::Model*>(parts.list->model());
    model->setRecords(d::rowsOf(visible));
    // Two different reasons for an empty list: no material at all, or none that matches the
    // search. The first is tested first, because without materials the visible list is empty as
    // well.
    if (s.materiais.isEmpty()) {
        parts.empty->setText(QStringLiteral("Nenhum material com estoque disponível para projeção."));
        parts.stack->setCurrentIndex(1);
    } else if (visible.isEmpty()) {
        parts.empty->setText(QStringLiteral("Nenhum material encontrado para a busca atual."));
        parts.stack->setCurrentIndex(1);
    } else {
        parts.stack->setCurrentIndex(0);
    }
    const QString field = QStringLiteral(
                              "background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
                              "padding: %4px 10px;")
                              .arg(cssRgba(p.raised), cssRgba(p.text), cssRgba(p.border))
                              .arg(parts.search->property("vkCompact").toBool() ? 4 : 7);
    // Focus changes the border's colour and keeps its width at 1 px, so the text does not shift
    // when the field gains focus.
    parts.search->setStyleSheet(QStringLiteral("QLineEdit { %1 } QLineEdit:focus { border: 1px solid %2; }")
                                    .arg(field, cssRgba(p.accent)));
    parts.sort->setStyleSheet(QStringLiteral("QComboBox { %1 } QComboBox:focus { border: 1px solid %2; }")
                                  .arg(field, cssRgba(p.accent)));
    // Render runs many times over the field's life; this check keeps it from adding another
    // magnifier on each pass.
    if (parts.search->actions().isEmpty()) {
        QAction* magnifier = parts.search->addAction(appIcon(AppIcon::search, p.textSecondary, 18),
                                                     QLineEdit::LeadingPosition);
        // The magnifier is a button to a screen reader; it is named, it shows no text.
        for (QObject* shown : magnifier->associatedObjects())
            if (auto* icon = qobject_cast<QWidget*>(shown); icon && icon != parts.search)
                icon->setAccessibleName(QStringLiteral("Buscar"));
    }
}

// Brings the whole screen in line with the controller's state and the current width. Content is
// touched just in the loaded state; while loading or after a failure the pages keep what they had
// and the load view decides what is seen.
void PerformanceScreen::render() {
    namespace d = performance_screen_detail;
    const PerformanceState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);
    updateLayoutMode();
    m_handle->setStyleSheet(
        QStringLiteral("#financePerformanceAlca { background: %1; border-top: 1px solid %2; }"
                       "#financePerformanceAlca:focus { border-top: 2px solid %3; }"
                       "#financePerformanceAlca QLabel { color: %4; font-weight: 600; }"
                       "#financePerformanceBadge { background: %5; border-radius: 8px; "
                       "padding: 2px 8px; }")
            .arg(cssRgba(p.raised), cssRgba(withOpacity(p.border, 0.6)), cssRgba(p.accent), cssRgba(p.text),
                 cssRgba(withOpacity(p.accent, 0.25))));
    const LoadState load = LoadState::from(s.carregando, s.erro, false);
    if (load.isLoaded()) {
        m_built = true;
        // Before the widget has a width, the cards are arranged as for a 1366 px window.
        const int w = width() > 0 ? width() : 1366;
        // Packs both flags into one number: 0 wide, 1 wide with stacked cards, 2 compact, 3
        // compact with stacked cards. Since the faces never share a value, moving from one to the
        // other always rebuilds the header of the face about to be shown.
        const int mode = (m_compact ? 2 : 0) + (m_cardsStacked ? 1 : 0);
        const bool rebuildHeader = mode != m_headerMode || !(s.figuras == m_headerFiguras);
        m_headerMode = mode;
        m_headerFiguras = s.figuras;
        if (!m_compact) {
            if (rebuildHeader) {
                // Old cards are deleted later, once control is back in the event loop, since
                // render can run inside an event or signal still being handled.
                clearLayout(m_wideHeader, ClearedWidgets::deleteLater);
                m_wideHeader->addWidget(buildCabecalhoDesempenho(w - 32));
            }
            renderList(m_wideParts);
            m_pages->setCurrentIndex(0);
        } else {
            if (rebuildHeader) {
                auto* scrolled = new QWidget;
                scrolled->setObjectName(QStringLiteral("financePerformanceScrolled"));
                scrolled->setStyleSheet(
                    QStringLiteral("#financePerformanceScrolled { background: transparent; }"));
                auto* column = new QVBoxLayout(scrolled);
                column->setContentsMargins(12, 12, 12, 12);
                column->addWidget(buildCabecalhoDesempenho(w - 24));
                column->addStretch(1);
                // takeWidget hands the old header back so it can be deleted later. Left in place,
                // it would be deleted at once by setWidget.
                if (QWidget* old = m_compactScroll->takeWidget()) old->deleteLater();
                m_compactScroll->setWidget(scrolled);
            }
            const QString badge = badgeMateriaisPerformance(s.materiais.size());
            m_badge->setText(badge);
            m_badge->setVisible(!badge.isEmpty());
            // The wide list follows too, so a wider window shows the same rows at once.
            renderList(m_wideParts);
            m_pages->setCurrentIndex(1);
        }
    }
    m_load->setState(load);
    // An open sheet follows each change except during loading, when it keeps its current rows
    // until the reload has ended.
    if (m_sheet && !s.carregando) renderList(m_sheetParts);
}

}  // namespace vk
