/*
 * Shows the PIX account base by loyalty class: five count cards, filter chips, a search field and
 * the accounts themselves. A wide window has it all on one page with a table; a narrow one keeps
 * the cards and a handle that opens the list in a bottom sheet. relayout() builds the body on the
 * first show or resize and again when the window crosses the narrow width, while the controller
 * and the model live on. Taps and typing go to the controller, and its stateChanged signal brings
 * render(), which writes the state into whichever widgets exist at that moment.
 */
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"

#include "core/theme/contrast.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/ui/page_scroll_area.h"
#include "domain/usecases/client_gains.h"
#include "presentation/features/orders/widgets/pix_account_views.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/elided_cell_tips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace fidelizacao_tab_detail {

// One count card: its title for the wide and the narrow layout, its colour as 0xRRGGBB and the
// filter a tap on it asks for.
struct CardSpec {
    const char* wide;
    const char* compact;
    quint32 color;
    FidelizacaoFiltro filtro;
};

// The position ties three things together: cardCount() picks the count by it, render() compares
// m_cards[i] with the filter here, and the narrow grid places five cards by it. Change them
// together.
constexpr CardSpec kCards[] = {
    {"Base total", "Base", client_fidelizacao::kBaseColor, FidelizacaoFiltro::todos},
    {"Observacao", "Observacao", 0x38BDF8, FidelizacaoFiltro::emObservacao},
    {"Fidelizado", "Fidelizado", 0x22C55E, FidelizacaoFiltro::fiel},
    {"Em risco", "Em risco", 0xEAB308, FidelizacaoFiltro::emRisco},
    {"Inativo", "Inativo", 0xEF4444, FidelizacaoFiltro::inativo},
};

// The labels end in an open parenthesis, since renderChips() adds the count and the closing one:
// "Em risco (" with 7 accounts becomes "Em risco (7)".
struct ChipSpec {
    const char* wide;
    const char* compact;
    FidelizacaoFiltro filtro;
    quint32 color;  // 0: no dot
};

// Same order of classes as kCards, because chipCount() passes a chip's index on to cardCount().
constexpr ChipSpec kChips[] = {
    {"Todos (", "Todos (", FidelizacaoFiltro::todos, 0},
    {"Observacao (", "Obs. (", FidelizacaoFiltro::emObservacao, 0x38BDF8},
    {"Fidelizado (", "Fidelizado (", FidelizacaoFiltro::fiel, 0x22C55E},
    {"Em risco (", "Risco (", FidelizacaoFiltro::emRisco, 0xEAB308},
    {"Inativo (", "Inativo (", FidelizacaoFiltro::inativo, 0xEF4444},
};

// `index` is a position in kCards. The last class is the default branch, so a new card needs a
// case of its own or it would show the inactive count.
qint64 cardCount(const FidelizacaoResumo& r, int index) {
    switch (index) {
        case 0:
            return r.totalBase;
        case 1:
            return r.emObservacao;
        case 2:
            return r.fieis;
        case 3:
            return r.emRisco;
        default:
            return r.inativos;
    }
}

// The first chip counts the accounts in the loaded list, while the first card shows the summary's
// own base total; the other chips share the cards' counts.
qint64 chipCount(const OrdersClientFidelizacaoTabState& s, int index) {
    return index == 0 ? static_cast<qint64>(s.all.size()) : cardCount(s.resumo, index);
}

// A class colour of 0 stands for no colour and gives an invalid QColor, which the table column
// tests for with isValid().
QColor classQColor(const FidRow& row) {
    const quint32 rgb = client_fidelizacao::classColor(row.className);
    return rgb ? QColor::fromRgb(rgb) : QColor();
}

}  // namespace fidelizacao_tab_detail

// The card paints its own text, so the title is also set as the accessible name and as the
// tooltip, which still shows it whole when the painted one is cut short.
FidelizacaoKpiCard::FidelizacaoKpiCard(QString title, QColor color, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_title(std::move(title)), m_color(std::move(color)), m_compact(compact) {
    setObjectName(QStringLiteral("fidelizacaoKpiCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_title);
    setToolTip(m_title);
}

// update() only asks for a repaint, so setting the count and the current mark in one render()
// leads to a single paint.
void FidelizacaoKpiCard::setCount(qint64 count) {
    m_count = count;
    update();
}

void FidelizacaoKpiCard::setCurrent(bool current) {
    m_current = current;
    update();
}

// The heights match the ones buildBody() fixes on the cards; the width is a wish the layout may
// stretch.
QSize FidelizacaoKpiCard::sizeHint() const {
    return {160, m_compact ? 72 : 96};
}

// Paints from back to front: the tinted card, the focus ring, then title and count as one block.
void FidelizacaoKpiCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one pixel inset leaves room for the focus ring: a 2 pixel pen is centred on the path and
    // would be clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    QColor fill = m_color;
    fill.setAlphaF(fillOpacity());
    p.fillPath(path, fill);
    // No style draws this button, so keyboard focus would be invisible without the ring.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawPath(path);
    }
    const int pad = m_compact ? 10 : 14;
    QFont tf = font();
    tf.setPixelSize(m_compact ? 12 : 13);
    tf.setWeight(QFont::DemiBold);
    QFont cf = font();
    cf.setPixelSize(m_compact ? 20 : 26);
    cf.setWeight(QFont::ExtraBold);
    const QFontMetrics tm(tf);
    const QFontMetrics cm(cf);
    // Title, gap and count are centred as a block: with font heights of 16 and 30 the block is 50,
    // which in a 96 pixel card starts at 23.
    const int block = tm.height() + 4 + cm.height();
    const int top = (height() - block) / 2;
    const QRect titleRect(pad, top, width() - 2 * pad, tm.height());
    const QRect countRect(pad, top + tm.height() + 4, width() - 2 * pad, cm.height());
    // White text where it reads on the card's colour as painted; on the light ones (yellow, light
    // blue) a near-black one, since no shadow brings white on yellow to a readable contrast.
    const QColor ink = inkOn({blendOver(fill, palette().color(QPalette::Window))});
    const bool white = ink == QColor(Qt::white);
    // Pass 0 draws a soft shadow one pixel lower and pass 1 the text itself. Dark ink starts at
    // pass 1, since a dark shadow would only blur it.
    for (int pass = white ? 0 : 1; pass < 2; ++pass) {
        p.setPen(pass == 0 ? QColor(0, 0, 0, 90) : ink);
        const QPoint shift = pass == 0 ? QPoint(0, 1) : QPoint(0, 0);
        p.setFont(tf);
        p.drawText(titleRect.translated(shift), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(m_title, Qt::ElideRight, titleRect.width()));
        p.setFont(cf);
        p.drawText(countRect.translated(shift), Qt::AlignLeft | Qt::AlignVCenter,
                   client_gains::countText(m_count));
    }
}

// Sets up the controller, the columns and the model but no body: which layout to build depends on
// the window's width, so that is left to relayout().
OrdersClientFidelizacaoTab::OrdersClientFidelizacaoTab(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = fidelizacao_tab_detail;
    setObjectName(QStringLiteral("ordersClientFidelizacaoTab"));
    // Reads m_services because `services` has been moved from by now. The data source is
    // dereferenced here, so the pointer must be set.
    m_controller = new OrdersClientFidelizacaoTabController(*m_services.dataSource, this);
    using Col = RecordColumn<FidRow>;
    std::vector<Col> columns;
    columns.push_back(Col::text(QStringLiteral("Nome"), [](const FidRow& r) { return r.name; }));
    Col status = Col::text(QStringLiteral("Fidelizacao"),
                           [](const FidRow& r) { return client_fidelizacao::plainLabel(r.status); });
    // The palette is captured by value, so the column's closure doesn't depend on the tab.
    const QPalette pal = palette();
    status.foreground = [pal](const FidRow& r) {
        const QColor c = d::classQColor(r);
        return c.isValid() ? analysis_tab_parts::readableOnBase(c, pal) : QColor();
    };
    // The cell shows plainLabel() of the status and the tooltip its label().
    status.toolTip = [](const FidRow& r) { return client_fidelizacao::label(r.status); };
    columns.push_back(status);
    Col qtd = Col::text(QStringLiteral("Pedidos"),
                        [](const FidRow& r) { return client_gains::countText(r.qtdPedidos); });
    qtd.alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns.push_back(qtd);
    columns.push_back(Col::money(QStringLiteral("Total"), [](const FidRow& r) { return r.valorTotal; }));
    columns.push_back(Col::text(QStringLiteral("Cadastro"),
                                [](const FidRow& r) { return client_gains::dateText(r.dataCadastro); }));
    columns.push_back(Col::text(QStringLiteral("Ultimo"), [](const FidRow& r) {
        return client_gains::dateText(r.ultimaMovimentacao);
    }));
    // Owned by the tab through a smart pointer, not by a Qt parent. The table and the sheet's list
    // both read from it, and it outlives each rebuild of the body.
    m_model = std::make_unique<RecordListModel<FidRow>>(std::move(columns));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Queued, so the first load starts once the constructor has returned and the event loop runs.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

// The members are destroyed right after this body, before QWidget's destructor deletes the child
// views, so the views must let go of m_model first.
OrdersClientFidelizacaoTab::~OrdersClientFidelizacaoTab() {
    if (m_table) m_table->setModel(nullptr);
    if (m_sheetList) m_sheetList->setModel(nullptr);
}

void OrdersClientFidelizacaoTab::load() {
    spawn(this, m_controller->load());
}

// Rebuilds the body on the first call, when forced, or when the window has crossed kNarrowWidth;
// other resizes return at once. m_narrow must be set before buildBody(), which reads it, and
// m_built before render(), which does nothing without it.
void OrdersClientFidelizacaoTab::relayout(bool force) {
    // Measures the whole window, not the tab, so the layout follows the window's width even where
    // the tab has less of it.
    const bool narrow = window()->width() <= kNarrowWidth;
    if (!force && m_built && narrow == m_narrow) return;
    m_narrow = narrow;
    buildBody();
    m_built = true;
    render();
}

// Makes the chip strip for the wide page or, with `compact`, for the sheet. `into` gets the
// buttons in kChips order, on which renderChips() relies; until that runs the labels lack their
// count.
QWidget* OrdersClientFidelizacaoTab::buildChips(QWidget* parent, bool compact, QList<QPushButton*>& into) {
    namespace d = fidelizacao_tab_detail;
    auto* strip = new PageScrollArea(Qt::Horizontal, parent);
    strip->setObjectName(QStringLiteral("fidelizacaoChips"));
    auto* inner = new QWidget(strip);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Drops the pointers of an earlier strip; the buttons belong to their parent widget and aren't
    // deleted here.
    into.clear();
    for (const d::ChipSpec& spec : d::kChips) {
        QPushButton* c =
            analysis_tab_parts::chip(QString::fromUtf8(compact ? spec.compact : spec.wide), inner);
        if (spec.color) c->setIcon(analysis_tab_parts::dotIcon(QColor::fromRgb(spec.color)));
        const FidelizacaoFiltro filtro = spec.filtro;
        // A tap on the chosen chip keeps it chosen.
        connect(c, &QPushButton::clicked, this, [this, filtro] {
            m_controller->setFiltro(filtro);
            render();  // the press toggled the chip; the filter decides what shows as chosen
        });
        row->addWidget(c);
        into.append(c);
    }
    row->addStretch(1);
    strip->setWidget(inner);
    // Leaves room for the horizontal scroll bar under the chips, so that it doesn't cover them
    // when they are wider than the strip.
    strip->setFixedHeight(inner->sizeHint().height() + strip->horizontalScrollBar()->sizeHint().height() + 2);
    return strip;
}

// Replaces the body with one for the current m_narrow. Pointers to parts that one layout lacks
// stay null, and render() tests them before use.
void OrdersClientFidelizacaoTab::buildBody() {
    namespace d = fidelizacao_tab_detail;
    if (m_body) {
        // The old table lives on until the event loop deletes it, so it is taken off the shared
        // model now.
        if (m_table) m_table->setModel(nullptr);
        m_body->hide();
        // Deletion is put off because a rebuild can happen while an event of one of the old
        // widgets is still being handled; hiding it avoids two bodies on screen meanwhile.
        m_body->deleteLater();
    }
    // The lists and pointers below would otherwise refer to the old body's widgets. The sheet's
    // own pointers are left alone, as its content isn't part of the body.
    m_cards.clear();
    m_chips.clear();
    m_search = nullptr;
    m_tableStack = nullptr;
    m_table = nullptr;
    m_empty = nullptr;
    m_hint = nullptr;
    m_handle = nullptr;
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    QVBoxLayout* foot = nullptr;
    // In the narrow layout the helper returns the scrolling column and sets `foot`, the layout
    // below it; in the wide one `foot` stays null and isn't used.
    QWidget* column =
        m_narrow ? analysis_tab_parts::scrolledAboveFoot(m_body, QStringLiteral("fidelizacaoRolagem"), foot)
                 : m_body;
    auto* v = new QVBoxLayout(column);
    if (m_narrow)
        v->setContentsMargins(0, 10, 0, 0);
    else
        v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(10);

    auto* headerRow = new QHBoxLayout;
    m_header =
        new QLabel(m_narrow ? QStringLiteral("Base PIX completa (todas as contas).")
                            : QStringLiteral("Fidelizacao da base PIX completa (nao limitada ao periodo de "
                                             "cadastro)."),
                   m_body);
    m_header->setObjectName(QStringLiteral("fidelizacaoHeader"));
    m_header->setWordWrap(true);
    headerRow->addWidget(m_header, 1);
    // The narrow layout has an icon button and the wide one a button with text; m_refresh holds
    // either, so the connection and render() treat them alike.
    if (m_narrow) {
        auto* refresh = new QToolButton(m_body);
        setButtonAppIcon(refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 22);
        m_refresh = refresh;
    } else {
        auto* refresh = new QPushButton(QStringLiteral("Atualizar"), m_body);
        refresh->setIcon(appIcon(AppIcon::refresh, palette().color(QPalette::ButtonText), 18));
        m_refresh = refresh;
    }
    m_refresh->setObjectName(QStringLiteral("fidelizacaoRefresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { load(); });
    headerRow->addWidget(m_refresh);
    v->addLayout(headerRow);

    m_error = analysis_tab_parts::errorLine(QStringLiteral("fidelizacaoError"), m_body);
    v->addWidget(m_error);
    m_stack = new QStackedWidget(m_body);
    m_progress = analysis_tab_parts::progressPage(m_stack);
    // The order of the pages matters: render() shows index 0, the progress page, while loading and
    // index 1, the content, otherwise.
    m_stack->addWidget(m_progress);
    auto* content = new QWidget(m_stack);
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(10);
    m_stack->addWidget(content);
    v->addWidget(m_stack, 1);

    for (const d::CardSpec& spec : d::kCards) {
        auto* card = new FidelizacaoKpiCard(QString::fromUtf8(m_narrow ? spec.compact : spec.wide),
                                            QColor::fromRgb(spec.color), m_narrow, content);
        card->setFixedHeight(m_narrow ? 72 : 96);
        const FidelizacaoFiltro filtro = spec.filtro;
        // A card tap goes through tapCard(), where the chips call setFiltro(), so the controller
        // can treat the two differently.
        connect(card, &QAbstractButton::clicked, this, [this, filtro] { m_controller->tapCard(filtro); });
        m_cards.append(card);
    }
    if (m_narrow) {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        // Cards 0 to 3 fill two rows of two, card 3 landing in row 1, column 1; the fifth spans
        // both columns below them.
        for (int i = 0; i < 4; ++i) grid->addWidget(m_cards[i], i / 2, i % 2);
        grid->addWidget(m_cards[4], 2, 0, 1, 2);
        cv->addLayout(grid);
        m_hint = new QLabel(QStringLiteral("Toque na alça para ver a lista e filtrar por status."), content);
        m_hint->setObjectName(QStringLiteral("fidelizacaoNarrowHint"));
        m_hint->setAlignment(Qt::AlignCenter);
        m_hint->setWordWrap(true);
        cv->addWidget(m_hint, 1);
        m_handle = new BottomSheetHandle(QStringLiteral("Ver contas PIX"), m_body);
        m_handle->setObjectName(QStringLiteral("fidelizacaoHandle"));
        connect(m_handle, &BottomSheetHandle::activated, this, [this] { abrirListaBottomSheet(); });
        // Placed in the foot, outside the scrolling column, so the handle stays in view however
        // far the cards are scrolled.
        foot->addWidget(m_handle);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (auto* card : m_cards) row->addWidget(card, 1);
        cv->addLayout(row);
        m_search = analysis_tab_parts::searchField(QStringLiteral("fidelizacaoSearch"),
                                                   QStringLiteral("Pesquisar conta PIX"), content);
        // Brings the search text over a rebuild. It is set before the connection is made, so it
        // isn't sent back to the controller.
        m_search->setText(m_controller->state().search);
        connect(m_search, &QLineEdit::textChanged, this,
                [this](const QString& t) { m_controller->setSearch(t); });
        cv->addWidget(m_search);
        // m_chips is filled in this branch alone; in the narrow layout it stays empty and
        // renderChips() has nothing to do for it.
        cv->addWidget(buildChips(content, false, m_chips));
        // Page 0 is the table and page 1 the empty line; render() picks them by index.
        m_tableStack = new QStackedWidget(content);
        m_table = analysis_tab_parts::table(QStringLiteral("fidelizacaoTable"), m_model.get(), m_tableStack);
        m_table->setAccessibleName(QStringLiteral("Contas da base"));
        m_table->horizontalHeader()->setSectionsClickable(false);
        fitValueColumns(m_table, 0);
        m_tableStack->addWidget(m_table);
        m_empty = new QLabel(QStringLiteral("Nenhuma conta neste filtro."), m_tableStack);
        m_empty->setObjectName(QStringLiteral("fidelizacaoEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_tableStack->addWidget(m_empty);
        cv->addWidget(m_tableStack, 1);
    }
    // Qt leaves a child added to an already visible parent hidden until it is shown, and a rebuild
    // happens with the tab on screen.
    m_body->show();
}

// Pairs chips[i] with kChips[i], so the list must come from buildChips(). With 12 accounts the
// second chip reads "Obs. (12)" when compact.
void OrdersClientFidelizacaoTab::renderChips(const QList<QPushButton*>& chips, bool compact) {
    namespace d = fidelizacao_tab_detail;
    const OrdersClientFidelizacaoTabState& s = m_controller->state();
    for (int i = 0; i < chips.size(); ++i) {
        const d::ChipSpec& spec = d::kChips[i];
        chips[i]->setText(QString::fromUtf8(compact ? spec.compact : spec.wide) +
                          client_gains::countText(d::chipCount(s, i)) + QStringLiteral(")"));
        // setChecked() doesn't emit clicked, so marking the chips here doesn't set the filter
        // again.
        chips[i]->setChecked(s.filtro == spec.filtro);
    }
}

// Writes the state into the body and, if it is open, the sheet. It runs on each state change,
// after a rebuild, after a chip tap and when the sheet opens.
void OrdersClientFidelizacaoTab::render() {
    namespace d = fidelizacao_tab_detail;
    // The state can change before the first layout, when the widgets used below don't exist yet.
    if (!m_built) return;
    const OrdersClientFidelizacaoTabState& s = m_controller->state();
    m_refresh->setEnabled(!s.loading);
    m_error->setText(s.error.value_or(QString()));
    m_error->setVisible(s.error.has_value());
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setCount(d::cardCount(s.resumo, i));
        m_cards[i]->setCurrent(s.filtro == d::kCards[i].filtro);
    }
    renderChips(m_chips, false);
    renderChips(m_sheetChips, true);
    // The field is written just when its text differs, because setText() moves the cursor to the
    // end and would disturb typing. The blocker keeps textChanged from sending the text back to
    // the controller. This is also how text typed in one field reaches the other.
    if (m_search && m_search->text() != s.search) {
        const QSignalBlocker block(m_search);
        m_search->setText(s.search);
    }
    if (m_sheetSearch && m_sheetSearch->text() != s.search) {
        const QSignalBlocker block(m_sheetSearch);
        m_sheetSearch->setText(s.search);
    }
    std::vector<FidRow> rows(s.visible.begin(), s.visible.end());
    // Unchanged rows are left in place, so a change such as a new error text doesn't make the
    // views reload.
    if (m_model->records() != rows) m_model->setRecords(std::move(rows));
    if (m_tableStack) m_tableStack->setCurrentIndex(s.visible.isEmpty() ? 1 : 0);
    if (m_sheetStack) m_sheetStack->setCurrentIndex(s.visible.isEmpty() ? 1 : 0);
    // The handle shows how many accounts pass the filter and search, not the size of the base.
    if (m_handle) m_handle->setPillText(client_gains::accountsBadge(s.visible.size()));
}

// Opens the account list as a sheet over the narrow layout. It shares the model and the controller
// with the body, so a filter or search made here also holds for the page and remains after the
// sheet closes.
void OrdersClientFidelizacaoTab::abrirListaBottomSheet() {
    namespace d = fidelizacao_tab_detail;
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    QLineEdit* search = analysis_tab_parts::searchField(QStringLiteral("fidelizacaoSheetSearch"),
                                                        QStringLiteral("Buscar"), content);
    // Set before connecting, so the current search is shown without being sent to the controller
    // again.
    search->setText(m_controller->state().search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller->setSearch(t); });
    v->addWidget(search);
    v->addWidget(buildChips(content, true, m_sheetChips));
    auto* stack = new QStackedWidget(content);
    auto* delegate = new PixAccountCardDelegate(
        [this](int row) {
            PixAccountCardLook look;
            // A row outside the model gets an empty card; the look is built from the record on
            // request, so it follows the model's current rows.
            if (row < 0 || row >= m_model->rowCount()) return look;
            const FidRow& r = m_model->recordAt(row);
            look.name = r.name;
            look.statusLabel = client_fidelizacao::plainLabel(r.status);
            look.statusColor = d::classQColor(r);
            look.pills = {{QStringLiteral("Pedidos"), client_gains::countText(r.qtdPedidos)},
                          {QStringLiteral("Total"), fmt::money(r.valorTotal)},
                          {QStringLiteral("Cadastro"), client_gains::dateText(r.dataCadastro)},
                          {QStringLiteral("Ultimo"), client_gains::dateText(r.ultimaMovimentacao)}};
            return look;
        },
        true, stack);
    QListView* list =
        analysis_tab_parts::cardList(m_model.get(), delegate, QStringLiteral("fidelizacaoSheetList"), stack);
    // Read aloud by what it lists, as the sheet's title says.
    list->setAccessibleName(QStringLiteral("Contas PIX"));
    // As with the wide page's stack, the list must be page 0 and the empty line page 1.
    stack->addWidget(list);
    auto* empty = new QLabel(QStringLiteral("Nenhuma conta neste filtro."), stack);
    empty->setObjectName(QStringLiteral("fidelizacaoSheetEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    stack->addWidget(empty);
    v->addWidget(stack, 1);
    // Stored before render() is called below, which through these members fills in the counts, the
    // chosen chip and the right page.
    m_sheetSearch = search;
    m_sheetList = list;
    m_sheetEmpty = empty;
    m_sheetStack = stack;
    m_sheet = showBottomSheet(this, QStringLiteral("Contas PIX"), content, 1.0, 0.5);
    // The list holds plain pointers, which don't turn null with the sheet's buttons; left filled,
    // it would have the next render() write to chips that are gone.
    connect(m_sheet, &BottomSheet::dismissed, this, [this] { m_sheetChips.clear(); });
    render();
    // Comes last, once the sheet is up, so that the user can type at once.
    search->setFocus();
}

// Called often during a drag; relayout(false) returns early unless the window has crossed the
// narrow width.
void OrdersClientFidelizacaoTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout(false);
}

// Covers a tab that was hidden while the window changed size: the width is checked again before
// the user sees it.
void OrdersClientFidelizacaoTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout(false);
}

}  // namespace vk
