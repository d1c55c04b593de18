/*
 * Draws the month summary: a month selector, four total cards, and the composition of expenses and
 * revenue. The controller holds the state, and its stateChanged leads to render(), which throws
 * the old cards and lists away and builds new ones from the current snapshot. A wide window shows
 * cards and compositions together; a narrow one shows the cards and a bar that opens the
 * compositions in a bottom sheet. Colours and the card arrangement are fixed when a widget is
 * built, so a theme change or a crossed width limit renders again. The build functions return
 * widgets without a parent, which the caller must place in a layout or scroll area.
 */
#include "presentation/features/finance/view/finance_resumo_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/css_color.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace finance_resumo_screen_detail {

// Neither the area nor its viewport paints a background, so whatever lies behind the screen or the
// sheet shows through.
QScrollArea* verticalScroll(QWidget* parent) {
    auto* scroll = new PageScrollArea(Qt::Vertical, parent);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Replaces the content of a scroll area and hands the new widget over to it. The content may
// already have a name, which is kept; otherwise it gets one here, since the style rule below needs
// a name to select.
void setScrollContent(QScrollArea* scroll, QWidget* content) {
    content->setAutoFillBackground(false);
    if (content->objectName().isEmpty()) content->setObjectName(QStringLiteral("financeResumoScrolled"));
    // Selecting by name limits the rule to the content itself; a bare background rule would also
    // reach the cards and labels inside it.
    content->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(content->objectName()));
    // setWidget() would delete the previous content on the spot. Taking it out first allows a
    // deferred delete, which matters when a click on a button inside that content, such as "Ir
    // para o mês atual", is what led to the new one.
    if (QWidget* old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(content);
}

// The pixmap is drawn once, for the colour and pixel ratio at this moment; a label that must
// follow a new theme has to be built again.
QLabel* iconLabel(AppIcon icon, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(appIconPixmap(icon, color, size, label->devicePixelRatioF()));
    return label;
}

// The purchase comparison: a teal-to-blue card with white texts.
class ComparativoCard : public QWidget {
  public:
    explicit ComparativoCard(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("financeResumoComparativo"));
        // The same height as the gradient cards beside it and as the blank box that stands in when
        // there is nothing to compare.
        setFixedHeight(156);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        QColor shade = QColor::fromRgba(0xFF0284C7);
        shade.setAlphaF(0.35);
        shadow->setColor(shade);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 6);
        // The widget takes ownership of the effect.
        setGraphicsEffect(shadow);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs from corner to corner, so the slant of the colours follows the shape of the card.
        // The area outside the rounded corners is left unpainted.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(0xFF2DD4BF));
        gradient.setColorAt(1, QColor::fromRgba(0xFF0284C7));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, gradient);
    }
};

QLabel* white(const QString& text, int px, int weight, QWidget* parent) {
    return financeLabel(text, Qt::white, px, weight, parent);
}

}  // namespace finance_resumo_screen_detail

// ---- FinanceTrendSparklinePainter

FinanceTrendSparklinePainter::FinanceTrendSparklinePainter(bool subindo, QWidget* parent)
    : QWidget(parent), m_subindo(subindo) {
    // The mark has one fixed size, and the mouse passes through it to the card below.
    setFixedSize(36, 22);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FinanceTrendSparklinePainter::setSubindo(bool subindo) {
    // The same direction again costs no repaint.
    if (subindo == m_subindo) return;
    m_subindo = subindo;
    update();
}

void FinanceTrendSparklinePainter::paintEvent(QPaintEvent*) {
    const std::optional<TrendMarkGeometry> g = trendMarkGeometry(m_subindo, QSizeF(size()));
    // Without a geometry for this size the widget stays blank.
    if (!g) return;
    const QColor color = trendMarkColor(m_subindo);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(g->linha.constData(), int(g->linha.size()));
    // The arrow head is drawn only from exactly three points, the number passed to drawPolygon()
    // below; the line stands on its own without it.
    if (g->ponta.size() == 3) {
        // With the pen still set, its 2.4 px outline would make the head larger than its geometry.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(g->ponta.constData(), 3);
    }
}

// ---- FinanceResumoScreen

FinanceResumoScreen::FinanceResumoScreen(SalesLocalDataSource& dataSource, QWidget* parent)
    : QWidget(parent) {
    namespace d = finance_resumo_screen_detail;
    setObjectName(QStringLiteral("financeResumoScreen"));
    // Made before the selector, whose first label and "next" state are read from it. As a child of
    // the screen it goes away with it.
    m_controller = new FinanceResumoController(dataSource, this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);

    FinanceMonthSelector::Options options;
    options.label = m_controller->rotuloMes();
    options.nextEnabled = m_controller->nextEnabled();
    options.onPrevious = [this] { m_controller->irMesAnteriorResumo(); };
    options.onNext = [this] { m_controller->irProximoMesResumo(); };
    options.onPick = [this] { escolherMes(); };
    m_selector = new FinanceMonthSelector(options, content);
    m_selector->setObjectName(QStringLiteral("financeResumoMes"));
    auto* selectorRow = new QHBoxLayout;
    selectorRow->setContentsMargins(12, 0, 12, 0);
    selectorRow->addWidget(m_selector);
    column->addLayout(selectorRow);

    // render() picks the pages by index, so the order of the two addWidget() calls is part of the
    // contract: wide first, compact second.
    m_pages = new QStackedWidget;
    // 0: wide: the top part, then the compositions filling the rest.
    m_wide = new QWidget;
    auto* wideLayout = new QVBoxLayout(m_wide);
    wideLayout->setContentsMargins(0, 0, 0, 0);
    wideLayout->setSpacing(12);
    m_wideTop = new QVBoxLayout;
    m_wideTop->setContentsMargins(0, 0, 0, 0);
    wideLayout->addLayout(m_wideTop);
    m_wideList = d::verticalScroll(m_wide);
    m_wideList->setObjectName(QStringLiteral("financeResumoComposicoes"));
    wideLayout->addWidget(m_wideList, 1);
    m_pages->addWidget(m_wide);
    // 1: compact: the top part scrolling, the "Ver composição" bar at the bottom edge.
    m_compactPage = new QWidget;
    auto* compactLayout = new QVBoxLayout(m_compactPage);
    compactLayout->setContentsMargins(0, 0, 0, 0);
    compactLayout->setSpacing(0);
    m_compactScroll = d::verticalScroll(m_compactPage);
    m_compactScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    compactLayout->addWidget(m_compactScroll, 1);
    m_handle = new QWidget(m_compactPage);
    m_handle->setObjectName(QStringLiteral("financeResumoAlca"));
    m_handle->setAccessibleName(QStringLiteral("Ver composição"));
    giveAccessibleRole(m_handle, QAccessible::Button);
    m_handle->setFixedHeight(44);
    m_handle->setCursor(Qt::PointingHandCursor);
    m_handle->setFocusPolicy(Qt::StrongFocus);
    // Lets this plain widget paint the background and top border that render() gives it by style
    // sheet.
    m_handle->setAttribute(Qt::WA_StyledBackground);
    // The bar is a bare widget without button behaviour; clicks, upward drags and keys are all
    // handled in eventFilter().
    m_handle->installEventFilter(this);
    auto* handleRow = new QHBoxLayout(m_handle);
    handleRow->setContentsMargins(12, 0, 12, 0);
    handleRow->setSpacing(8);
    handleRow->addStretch(1);
    handleRow->addWidget(d::iconLabel(AppIcon::arrowUp, financePaletteOf(this).text, 18, m_handle));
    handleRow->addWidget(new QLabel(QStringLiteral("Ver composição"), m_handle));
    m_handleCount = new QLabel(m_handle);
    m_handleCount->setObjectName(QStringLiteral("financeResumoAlcaItens"));
    handleRow->addWidget(m_handleCount);
    handleRow->addStretch(1);
    // Presses on the icon or the texts go straight to the bar, in its own coordinates. This has to
    // come after the last label is added, since the search finds only the children that exist by
    // now.
    for (QLabel* label : m_handle->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    compactLayout->addWidget(m_handle);
    m_pages->addWidget(m_compactPage);
    // The loading and failed faces are the program's own.
    m_load = new LoadStateView(m_pages, content);
    m_load->setObjectName(QStringLiteral("financeResumoLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { m_controller->recarregar(); });
    column->addWidget(m_load, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FinanceScreenBackground(content, this));

    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Works while the focus is on the screen or on a widget inside it; the sheet brings an F5 of
    // its own.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { m_controller->recarregar(); });

    // Connected before start(), so that no change of state during the start is missed. The
    // render() in between gives the screen its first face from the state the controller begins
    // with.
    connect(m_controller, &FinanceResumoController::stateChanged, this, &FinanceResumoScreen::render);
    render();
    m_controller->start();
}

// The index within the stack, 0 for wide and 1 for compact, is passed through the load view, which
// has the last word on the number reported.
int FinanceResumoScreen::page() const {
    return m_load->pageNumber(m_pages->currentIndex());
}

// The controller sets the starting date and the limits and deals with the answer; the screen only
// lends it the way to ask. The picker keeps a guarded pointer, which turns null instead of
// dangling if the screen is deleted before the picker runs.
void FinanceResumoScreen::escolherMes() {
    const QPointer<FinanceResumoScreen> self(this);
    FinanceResumoController::MonthPicker picker = [self](QDate initial, QDate first, QDate last) {
        return pickDate(self, initial, first, last, QStringLiteral("Selecione o mês"));
    };
    spawn(this, m_controller->escolherMesResumo(std::move(picker)));
}

void FinanceResumoScreen::updateLayoutMode() {
    // A width that is not known yet counts as wide.
    const int w = width();
    // 719 is compact and 720 is wide; 0 is wide too.
    m_compact = w > 0 && w < 720;
    // The 24 are the two side margins of 12 around the cards, so a window of 800 is judged by its
    // 776 of usable room. buildTopoFixoResumo() subtracts the same amount, and the two must stay
    // equal for the stored flag to match the cards that were built.
    m_cardsStacked = financeKpiEhMobile(std::max(0, w - 24));
}

// Layouts absorb ordinary resizing; a rebuild happens only when one of the two arrangements flips
// or nothing has been built yet. Going from 730 to 710 crosses the limit of 720 and renders.
void FinanceResumoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = m_compact;
    const bool stacked = m_cardsStacked;
    updateLayoutMode();
    if (compact != m_compact || stacked != m_cardsStacked || m_builtWidth < 0) render();
}

void FinanceResumoScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Palette colours are written into labels, icons and style sheets while they are built, so a
    // new look needs new widgets.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) render();
}

// Turns the bar into a button that can also be pulled up. A left press arms it, a move may open
// the sheet, and a release over the bar counts as a click. Handled events return true and go no
// further; the rest take the normal path.
bool FinanceResumoScreen::eventFilter(QObject* watched, QEvent* event) {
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
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint at = e->position().toPoint();
                // An upward drag of more than 5 px in one move opens the sheet.
                if (m_handlePress.y() - at.y() > 5) {
                    // Disarmed before opening, so that the release ending this drag is not taken
                    // for a click as well.
                    m_handlePressed = false;
                    abrirPainelComposicaoResumo();
                }
                // The reference point follows the pointer, so small steps do not add up: moves
                // from 30 to 27 to 24 are 3 px each and open nothing, while one move from 30 to 24
                // is 6 px and opens the sheet.
                m_handlePress = at;
                return true;
            }
            case QEvent::MouseButtonRelease: {
                if (!m_handlePressed) break;
                m_handlePressed = false;
                auto* e = static_cast<QMouseEvent*>(event);
                // Letting go outside the bar cancels the click. A slow drag that ends inside it
                // still opens the sheet.
                if (m_handle->rect().contains(e->position().toPoint())) abrirPainelComposicaoResumo();
                return true;
            }
            case QEvent::KeyPress: {
                auto* e = static_cast<QKeyEvent*>(event);
                // Gives the keyboard what a real button would offer: the main Enter, the keypad's
                // Enter and Space.
                if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
                    abrirPainelComposicaoResumo();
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

// Builds the sheet's content from the current state and opens it. m_sheet and m_sheetList are kept
// so that render() can refresh the list while the sheet is open.
void FinanceResumoScreen::abrirPainelComposicaoResumo() {
    namespace d = finance_resumo_screen_detail;
    // One sheet at a time: another click or key while it is open changes nothing.
    if (m_sheet) return;
    const FinancePalette p = financePaletteOf(this);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("financeResumoPainelComposicao"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(10);
    auto* pill = new QWidget(body);
    pill->setFixedSize(42, 4);
    pill->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(cssRgba(withOpacity(p.border, 0.9))));
    column->addWidget(pill, 0, Qt::AlignHCenter);
    // The list holds no control: "Fechar" is where the keys rest (F5 and Escape work from it).
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(financeLabel(QStringLiteral("Composição do mês"), p.text, 16, QFont::Bold, body), 1);
    auto* close = new QToolButton(body);
    close->setObjectName(QStringLiteral("financeResumoFecharComposicao"));
    close->setAutoRaise(true);
    setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"), 22);
    header->addWidget(close);
    column->addLayout(header);
    m_sheetList = d::verticalScroll(body);
    // The same list as on the wide page, but a separate set of widgets, since a widget can have
    // only one parent.
    d::setScrollContent(m_sheetList, buildListaComposicaoResumo());
    column->addWidget(m_sheetList, 1);
    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), body);
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { m_controller->recarregar(); });
    BottomSheet::Options options;
    options.initialFraction = 0.92;
    options.minFraction = 0.45;
    options.cornerRadius = 16;
    options.surface = p.background;
    options.objectName = QStringLiteral("financeResumoSheet");
    m_sheet = BottomSheet::open(this, body, options);
    // Possible only now, because the sheet does not exist before open() returns.
    connect(close, &QToolButton::clicked, m_sheet.data(), &BottomSheet::dismiss);
}

// Builds the shortcut back to the current month and the total cards for a given screen width.
// Without a snapshot it returns an empty box, so callers can place the result without checking.
QWidget* FinanceResumoScreen::buildTopoFixoResumo(int width) {
    const FinanceResumoState& s = m_controller->state();
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("financeResumoTopo"));
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(8);
    if (!s.snapshot) return top;
    const FinancePalette p = financePaletteOf(this);
    if (!m_controller->ehMesAtual()) {
        auto* today = new QPushButton(appIcon(AppIcon::today, p.accent, 18),
                                      QStringLiteral("Ir para o mês atual"), top);
        today->setObjectName(QStringLiteral("financeResumoMesAtual"));
        today->setFlat(true);
        today->setCursor(Qt::PointingHandCursor);
        // The plain look removes the border, so the focus rule puts one back to show where the
        // keyboard is.
        today->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                            "font-weight: 600; padding: 4px 8px; }"
                                            "QPushButton:focus { border: 1px solid %1; border-radius: 6px; }")
                                 .arg(cssRgba(p.accent)));
        connect(today, &QPushButton::clicked, this, [this] { m_controller->irMesAtualResumo(); });
        column->addWidget(today, 0, Qt::AlignRight);
    }
    // The cards get the width left between the side margins: 1000 gives 976.
    column->addWidget(buildCardsTotaisResumo(width - 24));
    return top;
}

// Puts the purchase comparison and the three total cards into a stacked or a single-row
// arrangement. The width decides here by the same test as in updateLayoutMode().
QWidget* FinanceResumoScreen::buildCardsTotaisResumo(int width) {
    const FinanceResumoState& s = m_controller->state();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("financeResumoCards"));
    QList<QWidget*> cards;
    cards << buildComparativoComprasResumo();
    const QStringList names{QStringLiteral("financeResumoReceitas"), QStringLiteral("financeResumoDespesas"),
                            QStringLiteral("financeResumoResultado")};
    // Names and looks are matched by position. The layouts below take cards 1 to 3 by index, so
    // cartoesTotaisResumo() has to return exactly three looks, in the order of the names.
    const QList<ResumoCardLook> looks = cartoesTotaisResumo(s.snapshot.value_or(FinanceSnapshot{}));
    for (int i = 0; i < looks.size(); ++i) {
        FinanceGradientKpiCard::Options o;
        o.title = looks.at(i).titulo;
        o.value = looks.at(i).valor;
        o.subtitle = looks.at(i).subtitulo;
        o.gradient = looks.at(i).gradiente;
        o.icon = looks.at(i).icone;
        o.height = 156;
        o.compact = false;
        auto* card = new FinanceGradientKpiCard(o, box);
        card->setObjectName(names.at(i));
        cards << card;
    }
    if (financeKpiEhMobile(width)) {
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        // Stacked: the comparison across the full width, revenue and expenses side by side, the
        // result across the full width again.
        column->addWidget(cards.at(0));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(cards.at(1), 1, Qt::AlignTop);
        row->addWidget(cards.at(2), 1, Qt::AlignTop);
        column->addLayout(row);
        column->addWidget(cards.at(3));
    } else {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // The equal stretch gives the four cards the same share of the row. Adding a card to the
        // layout also gives the comparison, built without a parent, its owner.
        for (QWidget* card : cards) row->addWidget(card, 1, Qt::AlignTop);
    }
    return box;
}

QWidget* FinanceResumoScreen::buildComparativoComprasResumo() {
    namespace d = finance_resumo_screen_detail;
    const FinanceResumoState& s = m_controller->state();
    // A comparison needs both periods. If either is missing, a blank box of the same height keeps
    // the other cards in their places.
    if (!s.comprasAtual || !s.comprasAnterior) {
        auto* empty = new QWidget;
        empty->setFixedHeight(156);
        return empty;
    }
    // a is the current side and b the previous one; the formatting calls below take them in this
    // order, and swapping them would reverse the comparison.
    const ResumoComprasPeriodo a = *s.comprasAtual;
    const ResumoComprasPeriodo b = *s.comprasAnterior;
    auto* card = new d::ComparativoCard(nullptr);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(1);
    auto* title = new QHBoxLayout;
    title->addWidget(d::white(QStringLiteral("Volume de compras"), 13, QFont::DemiBold, card), 1);
    title->addWidget(d::iconLabel(AppIcon::shoppingCart, Qt::white, 18, card));
    column->addLayout(title);
    auto* weightRow = new QHBoxLayout;
    weightRow->setSpacing(6);
    auto* weight =
        d::white(formatarPercentualVariacaoResumo(a.pesoComprado, b.pesoComprado), 20, QFont::Bold, card);
    weight->setObjectName(QStringLiteral("financeResumoPesoPercentual"));
    weightRow->addWidget(weight);
    // A tie counts as rising: 100 against 100 points up, 90 against 100 points down.
    auto* weightMark = new FinanceTrendSparklinePainter(a.pesoComprado >= b.pesoComprado, card);
    weightMark->setObjectName(QStringLiteral("financeResumoPesoTendencia"));
    weightRow->addWidget(weightMark);
    weightRow->addStretch(1);
    column->addLayout(weightRow);
    auto* weightDiff = d::white(formatarDiferencaPesoCompradoResumo(a.pesoComprado, b.pesoComprado), 12,
                                QFont::Normal, card);
    weightDiff->setObjectName(QStringLiteral("financeResumoPesoDiferenca"));
    column->addWidget(weightDiff);
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    auto* value =
        d::white(formatarPercentualVariacaoResumo(a.valorAplicado, b.valorAplicado), 17, QFont::Bold, card);
    value->setObjectName(QStringLiteral("financeResumoValorPercentual"));
    valueRow->addWidget(value);
    auto* valueMark = new FinanceTrendSparklinePainter(a.valorAplicado >= b.valorAplicado, card);
    valueMark->setObjectName(QStringLiteral("financeResumoValorTendencia"));
    valueRow->addWidget(valueMark);
    valueRow->addStretch(1);
    column->addLayout(valueRow);
    auto* valueDiff = d::white(formatarDiferencaValorAplicadoResumo(a.valorAplicado, b.valorAplicado), 12,
                               QFont::Normal, card);
    valueDiff->setObjectName(QStringLiteral("financeResumoValorDiferenca"));
    column->addWidget(valueDiff);
    // Pushes the footer to the bottom edge of the fixed height.
    column->addStretch(1);
    auto* footer = d::white(rodapeComparativoResumo(s.mesRef, m_controller->hoje()), 11, QFont::Normal, card);
    footer->setObjectName(QStringLiteral("financeResumoRodape"));
    column->addWidget(footer);
    for (QLabel* label : card->findChildren<QLabel*>()) label->setMinimumWidth(0);
    return card;
}

// Builds one panel: a header with the section's total, an optional subtitle, then a line with a
// share bar for each category. valor is both the total shown and the base handed over for the
// shares, so it has to belong to the same entries.
QWidget* FinanceResumoScreen::buildSecaoComposicaoResumo(const QString& titulo, const QColor& cor,
                                                         bool subindo, double valor,
                                                         const std::optional<QString>& subtitulo,
                                                         const FinanceAmounts& entradas) {
    namespace d = finance_resumo_screen_detail;
    const FinancePalette p = financePaletteOf(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(d::iconLabel(subindo ? AppIcon::trendingUp : AppIcon::trendingDown, cor, 20, content));
    header->addWidget(financeLabel(titulo, p.text, 15, QFont::Bold, content), 1);
    // The section colour, darkened where the light look's panel would wash it out.
    const QColor ink = readableOn(cor, p.panel, 3.0);
    auto* total = financeLabel(fmt::money(valor), ink, 15, QFont::Bold, content);
    total->setObjectName(QStringLiteral("financeResumoSecaoTotal"));
    header->addWidget(total);
    column->addLayout(header);
    if (subtitulo) column->addWidget(financeLabel(*subtitulo, p.textSecondary, 12, QFont::Normal, content));
    const QList<LinhaComposicaoResumo> linhas = linhasComposicaoResumo(entradas, valor);
    // The header and its total stay in view above this notice.
    if (linhas.isEmpty()) {
        auto* empty = financeLabel(QStringLiteral("Nenhum lançamento neste mês."), p.textSecondary, 13,
                                   QFont::Normal, content);
        empty->setObjectName(QStringLiteral("financeResumoSemLancamentos"));
        column->addWidget(empty);
    }
    for (const LinhaComposicaoResumo& linha : linhas) {
        auto* entry = new QWidget(content);
        entry->setObjectName(QStringLiteral("financeResumoLinha"));
        auto* v = new QVBoxLayout(entry);
        v->setContentsMargins(0, 4, 0, 2);
        v->setSpacing(4);
        auto* top = new QHBoxLayout;
        auto* name = financeLabel(linha.categoria, p.text, 13, QFont::Normal, entry);
        // A long category name grows downwards instead of pushing the amount out of the row.
        name->setWordWrap(true);
        top->addWidget(name, 1);
        top->addWidget(financeLabel(fmt::money(linha.valor), p.text, 13, QFont::DemiBold, entry));
        v->addLayout(top);
        auto* bar = new QHBoxLayout;
        bar->setSpacing(8);
        // The bar keeps the plain section colour; the adjusted ink is for the total's text.
        // Fraction and percentage both come ready from the line, so nothing is calculated here.
        bar->addWidget(new FinanceShareBar(linha.fracao, cor, entry), 1);
        auto* share = financeLabel(linha.percentual, p.textSecondary, 12, QFont::Normal, entry);
        // One width for all percentages makes the bars of all rows end at the same place, whether
        // the text is short or long.
        share->setFixedWidth(52);
        share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bar->addWidget(share);
        v->addLayout(bar);
        column->addWidget(entry);
    }
    return new FinanceDarkPanel(content, QMargins(16, 14, 16, 14));
}

QWidget* FinanceResumoScreen::buildMovimentacao() {
    const FinancePalette p = financePaletteOf(this);
    // Reads the snapshot without a check, so it may be called only when there is one;
    // buildListaComposicaoResumo() returns early otherwise.
    const FinanceSnapshot& s = *m_controller->state().snapshot;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        financeLabel(QStringLiteral("Movimentação no período"), p.text, 15, QFont::Bold, content));
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Pedidos no intervalo"), QString::number(s.orderCount)},
        {QStringLiteral("Compras registradas"), QString::number(s.purchasesCount)},
        {QStringLiteral("Vendas registradas"), QString::number(s.salesCount)},
        {QStringLiteral("Compras (valor)"), fmt::money(s.totalPurchases)},
        {QStringLiteral("Vendas (valor)"), fmt::money(s.totalSales)},
    };
    for (const auto& [label, value] : lines) {
        auto* row = new QHBoxLayout;
        row->addWidget(financeLabel(label, p.textSecondary, 13, QFont::Normal, content), 1);
        row->addWidget(financeLabel(value, p.text, 13, QFont::DemiBold, content));
        column->addLayout(row);
    }
    auto* panel = new FinanceDarkPanel(content, QMargins(16, 14, 16, 14));
    panel->setObjectName(QStringLiteral("financeResumoMovimentacao"));
    return panel;
}

// Makes a new list on each call, for the wide page or for the sheet. Without a snapshot the list
// holds just a message.
QWidget* FinanceResumoScreen::buildListaComposicaoResumo() {
    const FinanceResumoState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("financeResumoListaComposicao"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 0, 12, 12);
    column->setSpacing(10);
    if (!s.snapshot) {
        auto* none = financeLabel(QStringLiteral("Nenhum dado disponível para o período."), p.textSecondary,
                                  13, QFont::Normal, list);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
        return list;
    }
    const FinanceSnapshot& snap = *s.snapshot;
    // The false asks for the falling icon and the true further down for the rising one; they mark
    // the kind of section, not whether its total went up or down.
    column->addWidget(buildSecaoComposicaoResumo(
        QStringLiteral("Composição das despesas"), QColor::fromRgba(0xFFF857A6), false, snap.totalExpenses,
        subtituloDespesasResumo(snap.purchasesCount), s.composicaoDespesas));
    column->addWidget(buildSecaoComposicaoResumo(
        QStringLiteral("Composição das receitas"), QColor::fromRgba(0xFF4FACFE), true, snap.totalRevenue,
        subtituloReceitasResumo(snap.salesCount, snap.recuperadosSalesCount), s.composicaoReceitas));
    column->addWidget(buildMovimentacao());
    // Keeps the panels at the top when the room is taller than they are.
    column->addStretch(1);
    return list;
}

// Brings the screen in line with the controller's state. It may run at any time and as often as
// needed, since it replaces what it built before instead of adding to it.
void FinanceResumoScreen::render() {
    namespace d = finance_resumo_screen_detail;
    const FinanceResumoState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);
    // Repeated here because a state or theme change can arrive without a resize.
    updateLayoutMode();
    m_selector->setLabel(m_controller->rotuloMes());
    m_selector->setNextEnabled(m_controller->nextEnabled());
    m_handle->setStyleSheet(
        QStringLiteral("#financeResumoAlca { background: %1; border-top: 1px solid %2; }"
                       "#financeResumoAlca:focus { border-top: 2px solid %3; }"
                       "#financeResumoAlca QLabel { color: %4; font-weight: 600; }")
            .arg(cssRgba(p.raised), cssRgba(withOpacity(p.border, 0.6)), cssRgba(p.accent), cssRgba(p.text)));

    // The empty flag is fixed to false: a month without a snapshot is not an empty face here, the
    // build functions deal with it themselves.
    const LoadState load = LoadState::from(s.carregando, s.erro, false);
    // Loading and failure leave the pages as they were last built.
    if (load.isLoaded()) {
        // Before the first layout the width may be 0; the cards are then built for a wide window
        // of 1366, in keeping with updateLayoutMode(), which counts 0 as wide.
        const int w = width() > 0 ? width() : 1366;
        m_builtWidth = w;
        // Only the page about to be shown is built. The other keeps its old content, which is
        // harmless because switching pages goes through a new render().
        if (!m_compact) {
            // Hidden at once: until its deferred delete the old card would still paint and be
            // found among the screen's children.
            clearLayout(m_wideTop, ClearedWidgets::hideThenDelete);
            m_wideTop->addWidget(buildTopoFixoResumo(w));
            d::setScrollContent(m_wideList, buildListaComposicaoResumo());
            m_pages->setCurrentIndex(0);
        } else {
            auto* scrolled = new QWidget;
            auto* column = new QVBoxLayout(scrolled);
            column->setContentsMargins(0, 0, 0, 12);
            column->addWidget(buildTopoFixoResumo(w));
            column->addStretch(1);
            d::setScrollContent(m_compactScroll, scrolled);
            // The compositions themselves are not on this page; the bar tells how many items the
            // sheet will list.
            m_handleCount->setText(contagemItensComposicaoResumo(s.composicaoDespesas, s.composicaoReceitas));
            // Without a text the label is hidden, so it leaves no extra gap in the centred row.
            m_handleCount->setVisible(!m_handleCount->text().isEmpty());
            m_pages->setCurrentIndex(1);
        }
    }
    // Set after the pages are rebuilt, so that the loaded face appears with the new month and not
    // with the previous one.
    m_load->setState(load);
    // An open sheet follows the month too. While a load is running its old list stays; once the
    // load ends, even in failure, the list is built again from what the state then holds.
    if (m_sheet && m_sheetList && !s.carregando)
        d::setScrollContent(m_sheetList, buildListaComposicaoResumo());
}

}  // namespace vk
