/*
 * Builds the dashboard page and redraws it from the controller's state. The constructor lays out
 * the fixed parts (a refusal page, and a scrolling page with its header); a state, session or
 * theme change then leads to render, which asks for the right first and swaps in a freshly built
 * body. That body is made top down: buildBody picks between spinner, error and figures,
 * buildContent adds the two periods, and secaoPeriodoDesktop turns each period into four cards.
 * Cards receive finished strings and colours and are replaced, not updated. Showing the page, F5
 * and the buttons call the controller, whose stateChanged signal brings the outcome back to
 * render.
 */
#include "presentation/features/dashboard/view/dashboard_screen.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/time/clock.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace dashboard_screen_detail {

constexpr int kCardPadding = 18;
// Serves both as the pixmap's size and in its x position in paintEvent, so the two stay in step.
constexpr int kCornerIcon = 56;

// QColor::fromRgb ignores the alpha byte, so a six-digit constant gives an opaque colour: 0x2DD4BF
// becomes red 45, green 212, blue 191.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

QString moeda(double valor) {
    return fmt::money(valor);
}

QString peso(double kg) {
    return fmt::compactNumber(kg, 2) + QStringLiteral(" kg");
}

// The count passes through a double, which holds whole numbers exactly up to 2^53.
QString contagem(qint64 n) {
    return fmt::number(static_cast<double>(n), 0) + QStringLiteral(" pedidos");
}

// A one-line text drawn smaller when the width is short, never wrapped: the card's big figure.
class FitLabel : public QLabel {
  public:
    FitLabel(const QString& text, int pixelSize, const QColor& ink, QWidget* parent)
        : QLabel(text, parent), m_ink(ink) {
        QFont f = font();
        f.setPixelSize(pixelSize);
        f.setWeight(QFont::Bold);
        setFont(f);
        setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
        // With the width policy Ignored, the layout does not reserve the text's full width, so a
        // long total cannot widen its card; drawnPixelSize shrinks the text instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Measured at the full font size, not the shrunken one, so the label's height stays the same
    // however small the text is drawn. Rounding up keeps a fraction of a pixel from being cut.
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))),
                static_cast<int>(std::ceil(fm.height()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    // The size the text is drawn at for the current width.
    double drawnPixelSize() const {
        // Text width grows roughly in proportion to the font size, so one division finds the fit.
        // With a base of 28, an advance of 350 and a width of 250, the size is 28 * 250 / 350 =
        // 20.
        const double base = font().pixelSize();
        const double advance = QFontMetricsF(font()).horizontalAdvance(text());
        // An empty text has no advance and leaves here before the division; a text that already
        // fits keeps the base size, so figures are never enlarged.
        if (advance <= 0 || advance <= width()) return base;
        return std::max(1.0, base * width() / advance);
    }

  protected:
    // Replaces QLabel's painting altogether, so alignment or wrapping set on the label from
    // outside has no effect on the figure.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        // Rounded down, since rounding up could push the text past the edge again: 19.8 is drawn
        // at 19. The floor of 1 is needed because QFont rejects a pixel size of 0.
        f.setPixelSize(std::max(1, static_cast<int>(std::floor(drawnPixelSize()))));
        painter.setFont(f);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

  private:
    QColor m_ink;
};

// A text cut with an ellipsis at its last allowed line.
class ElidingLabel : public QLabel {
  public:
    ElidingLabel(const QString& text, int maxLines, int pixelSize, int weight, const QColor& ink,
                 QWidget* parent)
        : QLabel(text, parent), m_maxLines(maxLines), m_ink(ink) {
        QFont f = font();
        f.setPixelSize(pixelSize);
        f.setWeight(static_cast<QFont::Weight>(weight));
        setFont(f);
        setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // It wraps (up to its lines, the last one elided), so its height follows its width; the
        // whole text stays at hand on the pointer.
        setWordWrap(true);
        setToolTip(text);
    }
    bool hasHeightForWidth() const override { return true; }
    // Counts the same lines that paintEvent draws, so the reserved height matches the painted
    // text: two lines with a spacing of 18 need 36.
    int heightForWidth(int w) const override {
        return static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing() * lines(w).size()));
    }
    // The width is that of the unwrapped text, while the height is for the label's current width;
    // a layout that honours height-for-width asks heightForWidth again with the final width.
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))), heightForWidth(width())};
    }
    // A minimum width of 0 lets the card shrink below its text, which is then wrapped or elided.
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

  protected:
    // Draws the lines itself because QLabel can wrap but not elide. Each line gets a strip one
    // lineSpacing high, the same step heightForWidth counts with.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_ink);
        const QFontMetricsF fm(font());
        qreal y = 0;
        for (const QString& line : lines(width())) {
            painter.drawText(QRectF(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.lineSpacing();
        }
    }

  private:
    // The lines shown at that width, the last one cut when more would follow.
    QStringList lines(int w) const {
        // The result holds at least one entry on every path, so heightForWidth never falls below
        // one line, even for an empty text.
        const QFontMetricsF fm(font());
        // One-line labels need no layout: the whole text is elided at once. This path also takes a
        // width of 0, as before the first layout, and raises it to 1.
        if (w <= 0 || m_maxLines <= 1) return {fm.elidedText(text(), Qt::ElideRight, std::max(w, 1))};
        QTextLayout layout(text(), font());
        layout.beginLayout();
        QStringList out;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width has to be set before the next createLine: it decides where this line
            // breaks, and so where the next one starts and what textLength returns below.
            line.setLineWidth(w);
            out.append(text().mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (out.isEmpty()) return {QString()};
        if (out.size() > m_maxLines) {
            const QString rest = out.mid(m_maxLines - 1).join(QString());
            out = out.mid(0, m_maxLines - 1);
            out.append(fm.elidedText(rest, Qt::ElideRight, w));
        }
        return out;
    }
    int m_maxLines;
    QColor m_ink;
};

QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The pixmap is made for the pixel ratio of this moment and is not refreshed later; the next
    // render builds a new label.
    label->setPixmap(appIconPixmapNamed(name, color, size, label->devicePixelRatioF()));
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// The small icon and its text on one line (the text cut with an ellipsis).
QWidget* meta(const QString& icon, const QString& text, const char* objectName, const QColor& ink,
              QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(iconLabel(icon, ink, 16, item));
    auto* label = new ElidingLabel(text, 1, 13, QFont::Medium, ink, item);
    label->setObjectName(QString::fromLatin1(objectName));
    // Undoes the Ignored width from the constructor. With it, the row's size hint would count the
    // icon and the spacing but not the text, and the flow layout would have no true width to
    // place.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a long text shrink to 40 pixels before the row stops giving way, while a shorter one
    // keeps its whole width: a hint of 120 gives 40, a hint of 25 gives 25.
    label->setMinimumWidth(std::min(label->sizeHint().width(), 40));
    row->addWidget(label, 1);
    return item;
}

QLabel* cardText(const QString& text, int px, int weight, const char* objectName, const QColor& ink,
                 QWidget* parent) {
    auto* label = new ElidingLabel(text, 1, px, weight, ink, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QVBoxLayout* cardColumn(QWidget* card) {
    auto* column = new QVBoxLayout(card);
    // Room on the right for the corner icon's faint drawing is not taken: the texts run over
    // it, as the icon stands behind them.
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(6);
    return column;
}

QScrollArea* verticalScroll(QWidget* parent) {
    auto* scroll = new PageScrollArea(Qt::Vertical, parent);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Both the area and its viewport must leave their background unpainted, or the screen's
    // background would be hidden behind the page.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

}  // namespace dashboard_screen_detail

// ---- Cards

DashboardCardFrame::DashboardCardFrame(QColor from, QColor to, QString icon, QWidget* parent)
    : QWidget(parent), m_from(std::move(from)), m_to(std::move(to)), m_icon(std::move(icon)) {
    setAttribute(Qt::WA_StyledBackground, false);
    // The vertical policy Minimum makes the content's height the least the card accepts, so a
    // two-line material name makes the card taller instead of being squeezed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(132);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // A copy, because m_to itself must stay opaque for the gradient.
    QColor shade = m_to;
    shade.setAlphaF(0.35);
    shadow->setColor(shade);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    // The widget takes ownership of the effect.
    setGraphicsEffect(shadow);
}

// Depends on the two gradient colours alone, which the base constructor has already set, so the
// derived cards can call it while building their texts.
QColor DashboardCardFrame::ink() const {
    return inkOn({m_from, m_to});
}

// Qt paints a parent before its children, which puts the gradient and the corner icon behind the
// labels. The labels have transparent backgrounds so that this drawing shows through.
void DashboardCardFrame::paintEvent(QPaintEvent*) {
    namespace d = dashboard_screen_detail;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, gradient);
    QColor faint = ink();
    faint.setAlphaF(0.28);
    const QPixmap icon = appIconPixmapNamed(m_icon, faint, d::kCornerIcon, devicePixelRatioF());
    // Placed from the right edge at each paint, so it follows a resize: on a card 300 wide, x is
    // 300 - 56 - 12 = 232, leaving a gap of 12.
    painter.drawPixmap(width() - d::kCornerIcon - 12, 12, icon);
}

// The base class is initialised before m_fields, so it copies the colours and the icon name while
// fields is still whole. From the move on, the body must read m_fields, not fields.
DashboardOpCard::DashboardOpCard(Fields fields, QWidget* parent)
    : DashboardCardFrame(fields.de, fields.ate, fields.icone, parent), m_fields(std::move(fields)) {
    namespace d = dashboard_screen_detail;
    setObjectName(QStringLiteral("dashboardOpCard"));
    QVBoxLayout* column = d::cardColumn(this);
    column->addWidget(d::cardText(m_fields.titulo, 15, QFont::DemiBold, "dashboardCardTitulo", ink(), this));
    auto* valor = new d::FitLabel(m_fields.valor, 28, ink(), this);
    valor->setObjectName(QStringLiteral("dashboardCardValor"));
    column->addWidget(valor);
    // The stretch takes the spare height, keeping the weight and the order count at the bottom of
    // the card.
    column->addStretch(1);
    auto* metas = new QWidget(this);
    auto* flow = new FlowLayout(metas, 16);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(d::meta(QStringLiteral("scale"), m_fields.peso, "dashboardCardPeso", ink(), metas));
    flow->addWidget(
        d::meta(QStringLiteral("receipt_long"), m_fields.pedidos, "dashboardCardPedidos", ink(), metas));
    column->addWidget(metas);
}

// As in DashboardOpCard, the base copies its values before fields is moved, and the body reads
// m_fields.
DashboardMaterialCard::DashboardMaterialCard(Fields fields, QWidget* parent)
    : DashboardCardFrame(fields.de, fields.ate, fields.icone, parent), m_fields(std::move(fields)) {
    namespace d = dashboard_screen_detail;
    setObjectName(QStringLiteral("dashboardMaterialCard"));
    QVBoxLayout* column = d::cardColumn(this);
    column->addWidget(d::cardText(m_fields.titulo, 15, QFont::DemiBold, "dashboardCardTitulo", ink(), this));
    auto* material = new d::ElidingLabel(m_fields.material, 2, 15, QFont::Bold, ink(), this);
    material->setObjectName(QStringLiteral("dashboardCardMaterial"));
    column->addWidget(material);
    auto* valor = new d::FitLabel(m_fields.valor, 28, ink(), this);
    valor->setObjectName(QStringLiteral("dashboardCardValor"));
    column->addWidget(valor);
    // When unset, no label is created at all, so the card has no empty row.
    if (m_fields.terceiraLinha)
        column->addWidget(
            d::cardText(*m_fields.terceiraLinha, 13, QFont::Medium, "dashboardCardTerceira", ink(), this));
    column->addStretch(1);
}

// ---- DashboardScreen

QString DashboardScreen::textoRecusa() {
    return QStringLiteral(
        "Dashboard disponível para Master e Gerente.\n"
        "Outros perfis precisam da permissão \u201CExibir menu Dashboard\u201D em Administração \u2192 "
        "Perfis.");
}

DashboardScreen::DashboardScreen(DashboardController::Services services, QWidget* parent) : QWidget(parent) {
    namespace d = dashboard_screen_detail;
    setObjectName(QStringLiteral("dashboardScreen"));
    // Comes first because the connections below and the closing render use it. As a child of the
    // screen it is destroyed with it.
    m_controller = new DashboardController(std::move(services), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    auto* background = new FinanceScreenBackground(m_pages, this);
    outer->addWidget(background);

    // 0: the refusal, alone.
    m_refusal = new QLabel(textoRecusa());
    m_refusal->setObjectName(QStringLiteral("dashboardRecusa"));
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setWordWrap(true);
    m_refusal->setContentsMargins(24, 24, 24, 24);
    // The order of the addWidget calls fixes the page numbers: render switches to 0 or 1, and
    // recusado tests for 0.
    m_pages->addWidget(m_refusal);

    // 1: the header and the body, one scrolling column.
    m_scroll = d::verticalScroll(m_pages);
    m_scroll->setObjectName(QStringLiteral("dashboardLista"));
    m_scroll->setFocusPolicy(Qt::NoFocus);  // the desk's keys scroll it; its controls show the focus
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardConteudo"));
    // The id selector limits the rule to this one widget; without it the style sheet would cascade
    // to the header and the cards.
    content->setStyleSheet(QStringLiteral("#dashboardConteudo { background: transparent; }"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 20, 24, 24);
    m_column->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel(QStringLiteral("Dashboard"), content);
    m_title->setObjectName(QStringLiteral("dashboardTitulo"));
    m_subtitle = new QLabel(QStringLiteral("Resumo de compras e vendas — somente visualização"), content);
    m_subtitle->setObjectName(QStringLiteral("dashboardSubtitulo"));
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_refresh = new QToolButton(content);
    m_refresh->setObjectName(QStringLiteral("dashboardAtualizar"));
    m_refresh->setAutoRaise(true);
    m_refresh->setFixedSize(40, 40);
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 22);
    connect(m_refresh, &QToolButton::clicked, m_controller, &DashboardController::recarregar);
    header->addWidget(m_refresh, 0, Qt::AlignTop);
    m_column->addLayout(header);
    // The column now holds the header at 0 and this stretch at 1. render inserts the first body at
    // 1, between them, so the stretch stays last and keeps a short page at the top.
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    m_pages->addWidget(m_scroll);

    // F5 reloads even while a load runs: the newest one decides.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while the focus is on this screen or on something inside it, so it does not answer
    // for other parts of the window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        // Unlike the refresh button, which render disables during a load, the shortcut checks
        // nothing but the refusal page.
        if (!recusado()) m_controller->recarregar();
    });

    connect(m_controller, &DashboardController::stateChanged, this, &DashboardScreen::render);
    // Takes the focus for F5 when clicked, but is no Tab stop: it would show nothing.
    setFocusPolicy(Qt::ClickFocus);
    // Both calls need the finished widgets: restyle touches the three fixed labels, render the
    // pages, the column and the refresh button. render also gives m_body its first value.
    restyle();
    render();
}

// Reads the page on display, so it reports what the last render decided; a change of right shows
// here after the next render.
bool DashboardScreen::recusado() const {
    return m_pages->currentIndex() == 0;
}

void DashboardScreen::sessionChanged() {
    render();
}

// The load is requested when the screen is shown, not in the constructor. Qt sends a show event at
// every showing, so start is called repeatedly over the screen's life.
void DashboardScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller->start();
}

void DashboardScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange && event->type() != QEvent::PaletteChange) return;
    // Drops a style or palette event that restyle itself sets off, which would otherwise enter
    // restyle again without end.
    if (m_restyling) return;
    restyle();
    // The body's labels take their colours from the palette while they are built, so a new theme
    // needs a new body and not just restyled header labels.
    render();
}

void DashboardScreen::restyle() {
    m_restyling = true;
    const FinancePalette p = financePaletteOf(this);
    styleFinanceLabel(m_title, p.text, 24, QFont::Bold);
    styleFinanceLabel(m_subtitle, p.textSecondary, 13, QFont::Normal);
    styleFinanceLabel(m_refusal, p.text, 15, QFont::Medium);
    m_restyling = false;
}

void DashboardScreen::render() {
    // Asked on every render, before anything is built. On refusal an existing body is left as it
    // is on the hidden page and is replaced once the right is back.
    if (!m_controller->permitido()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(1);
    m_refresh->setEnabled(!m_controller->state().carregando);
    // The body is rebuilt whole for each render, so a pointer to any widget inside it must not be
    // kept across one.
    QWidget* next = buildBody();
    if (m_body) {
        delete m_column->replaceWidget(m_body, next);  // the old item is ours to free
        m_body->hide();
        // Deleted later, not at once: this render may be running inside the click of the old
        // body's retry button, which must outlive its own signal. Until the event loop frees the
        // body it is still a child of the page, hence the hide above.
        m_body->deleteLater();
    } else {
        m_column->insertWidget(1, next);
    }
    // Shown now, not on the layout's next pass, so the state and the screen never disagree.
    next->show();
    m_body = next;
}

// Chooses by what is known so far. Without a bundle, a running load gives the spinner and a
// failure gives the message with a retry button; with one, the figures show, under an error line
// if the last load failed. With no load, error or bundle the body is empty.
QWidget* DashboardScreen::buildBody() {
    const DashboardState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dashboardCorpo"));
    body->setStyleSheet(QStringLiteral("#dashboardCorpo { background: transparent; }"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Tested before the error, so a retry after a failed first load shows the spinner even if the
    // state still carries the old message.
    if (s.carregando && !s.bundle) {
        auto* spinner = new QProgressBar(body);
        spinner->setObjectName(QStringLiteral("dashboardCarregando"));
        // An equal minimum and maximum of 0 turn QProgressBar into a busy indicator without a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(160, 6);
        column->addSpacing(48);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        return body;
    }
    if (s.erro && !s.bundle) {
        column->addSpacing(48);
        QLabel* erro = financeLabel(*s.erro, p.text, 15, QFont::Medium, body);
        erro->setObjectName(QStringLiteral("dashboardErro"));
        erro->setAlignment(Qt::AlignCenter);
        erro->setWordWrap(true);
        column->addWidget(erro);
        auto* retry = new QPushButton(QStringLiteral("Tentar de novo"), body);
        retry->setObjectName(QStringLiteral("dashboardTentarDeNovo"));
        retry->setProperty("vkButton", QStringLiteral("filled"));
        connect(retry, &QPushButton::clicked, m_controller, &DashboardController::recarregar);
        column->addWidget(retry, 0, Qt::AlignHCenter);
        return body;
    }
    // A bundle is certain here, as the case without one returned above. This branch does not
    // return, so the older figures follow beneath the message.
    if (s.erro) {
        QLabel* erro = financeLabel(*s.erro, themeOf(this).colors.error, 14, QFont::Medium, body);
        erro->setObjectName(QStringLiteral("dashboardErro"));
        erro->setWordWrap(true);
        column->addWidget(erro);
    }
    if (s.bundle) column->addWidget(buildContent(*s.bundle));
    return body;
}

QWidget* DashboardScreen::buildContent(const DashboardBundle& bundle) {
    const FinancePalette p = financePaletteOf(this);
    // Read once for both headings, so the day and the month cannot come from different sides of
    // midnight.
    const QDate hoje = Clock::instance().now().toLocalTime().date();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardDados"));
    content->setStyleSheet(QStringLiteral("#dashboardDados { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(secaoPeriodoDesktop(QStringLiteral("Hoje"), fmt::date(hoje), bundle.hoje));
    column->addWidget(secaoPeriodoDesktop(
        QStringLiteral("Mês atual"), fmt::ptBr().toString(hoje, QStringLiteral("MMMM yyyy")), bundle.mes));
    QLabel* atualizado =
        financeLabel(QStringLiteral("Atualizado às ") + fmt::time(bundle.atualizadoEm.toLocalTime().time()),
                     p.textSecondary, 12, QFont::Normal, content);
    atualizado->setObjectName(QStringLiteral("dashboardAtualizadoEm"));
    column->addWidget(atualizado);
    return content;
}

QWidget* DashboardScreen::secaoPeriodoDesktop(const QString& titulo, const QString& subtitulo,
                                              const DashboardPeriodSummary& periodo) {
    namespace d = dashboard_screen_detail;
    const FinancePalette p = financePaletteOf(this);
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("dashboardSecao"));
    section->setStyleSheet(QStringLiteral("#dashboardSecao { background: transparent; }"));
    // Both periods' sections share one object name; this property tells them apart.
    section->setProperty("titulo", titulo);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* title = financeLabel(titulo, p.text, 18, QFont::Bold, section);
    title->setObjectName(QStringLiteral("dashboardSecaoTitulo"));
    column->addWidget(title);
    QLabel* sub = financeLabel(subtitulo, p.textSecondary, 13, QFont::Normal, section);
    sub->setObjectName(QStringLiteral("dashboardSecaoSubtitulo"));
    column->addWidget(sub);
    column->addSpacing(4);

    // Formats the numbers before the card is made, so DashboardOpCard handles text alone and knows
    // nothing of units or currency.
    auto side = [](const QString& t, const DashboardSideSummary& s, QRgb from, QRgb to, const char* icon) {
        DashboardOpCard::Fields f;
        f.titulo = t;
        f.valor = d::moeda(s.valorTotal);
        f.peso = d::peso(s.pesoKg);
        f.pedidos = d::contagem(s.pedidos);
        f.de = d::rgb(from);
        f.ate = d::rgb(to);
        f.icone = QString::fromLatin1(icon);
        return new DashboardOpCard(std::move(f));
    };
    auto* sides = new QHBoxLayout;
    sides->setSpacing(16);
    // Equal stretch factors split the row in half: 1016 pixels with the gap of 16 give each card
    // 500. Top alignment leaves each card at its own height instead of stretching it to its
    // neighbour's.
    sides->addWidget(side(QStringLiteral("Compras"), periodo.compras, 0x2DD4BF, 0x0284C7, "shopping_cart"), 1,
                     Qt::AlignTop);
    sides->addWidget(side(QStringLiteral("Vendas"), periodo.vendas, 0x4FACFE, 0x0066FF, "sell"), 1,
                     Qt::AlignTop);
    // The cards were created without a parent; adding the row to the section's column makes them
    // children of the section, so they are deleted along with the body.
    column->addLayout(sides);

    // One builder for both highlights: porQuantidade decides which figure is large and which goes
    // on the third line. For 1500 kg bought for 9000 reais, true puts the weight on top and the
    // money below, false the reverse.
    auto highlight = [](const QString& t, const DashboardMaterialHighlight& h, bool porQuantidade, QRgb from,
                        QRgb to, const char* icon) {
        DashboardMaterialCard::Fields f;
        f.titulo = t;
        if (h.temDados()) {
            f.material = h.material;
            f.valor = porQuantidade ? d::peso(h.quantidadeKg) : d::moeda(h.valorTotal);
            f.terceiraLinha = porQuantidade ? d::moeda(h.valorTotal) : d::peso(h.quantidadeKg);
        } else {
            // terceiraLinha stays unset here, so the card leaves out its third line and shows this
            // notice with a dash as its figure.
            f.material = QStringLiteral("Sem compras no período");
            f.valor = QStringLiteral("—");
        }
        f.de = d::rgb(from);
        f.ate = d::rgb(to);
        f.icone = QString::fromLatin1(icon);
        return new DashboardMaterialCard(std::move(f));
    };
    auto* highlights = new QHBoxLayout;
    highlights->setSpacing(16);
    // The two cards are filled independently, so the same material may appear in both.
    highlights->addWidget(highlight(QStringLiteral("Mais comprado"), periodo.maisComprado, true, 0x38F9D7,
                                    0x11998E, "inventory_2"),
                          1, Qt::AlignTop);
    highlights->addWidget(
        highlight(QStringLiteral("Maior gasto"), periodo.maiorGasto, false, 0xFFB347, 0xFF6B35, "payments"),
        1, Qt::AlignTop);
    column->addLayout(highlights);
    return section;
}

}  // namespace vk
