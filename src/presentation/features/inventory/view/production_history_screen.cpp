/*
 * Shows the production history as two full-window modal pages: a list of cards, and the details of
 * the record chosen in it. The list page loads on its first show, feeds the outcome to a
 * LoadStateView and rebuilds its cards after each successful read. A card keeps its raw record and
 * emits activated() on a click or key; the list page then opens the details with that record. The
 * details page parses the record into m_resumo first, and its four section builders only read from
 * that. Small shared helpers and row widgets give both pages the same look.
 */
#include "presentation/features/inventory/view/production_history_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace production_history_view_detail {

// Widths below this are laid out as narrow: 719 gives one column and small margins, 720 already
// gives the wide layout.
constexpr int kNarrowWidth = 720;

// Falls back in steps: the size of the parent's top-level window, then the primary screen without
// its reserved areas, then a fixed size when there is no screen either. A null parent is therefore
// allowed.
QSize roomFor(const QWidget* parent) {
    if (const QWidget* host = parent ? parent->window() : nullptr) return host->size();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
    return {1366, 768};
}

QLabel* label(const QString& text, QWidget* parent, bool bold = false, const QString& style = {}) {
    // The parent owns the label. A caller that later calls setStyleSheet replaces the bold rule
    // set below, so it has to repeat font-weight if the label also has a text style.
    auto* l = new QLabel(text, parent);
    if (!style.isEmpty()) l->setProperty("vkText", style);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // A type-scale style sets its own weight; bold must win over it.
        if (!style.isEmpty()) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    }
    return l;
}

// Adapts an ink to the theme's surface colour. The fixed reds and greens of this page do not come
// from the theme, so they pass through here before they are used for text or icons.
QColor readable(const QColor& ink, const QWidget* context) {
    return readableOn(ink, themeOf(context).colors.surface, 4.5);
}

QString money(double value) {
    return fmt::money(value, 2);
}

// Passes 4 where money() passes 2. It serves the costs per kilo (custoUnitario and custoMedio);
// sale prices per kilo still go through money().
QString moneyKg(double value) {
    return fmt::money(value, 4);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

// The bar of a full page: back, title, and any buttons after.
QFrame* appBar(const QString& title, QToolButton** back, QWidget* parent) {
    // The back button is handed out through the pointer, which must not be null, and is left
    // unconnected; both pages tie it to reject() themselves.
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("productionHistoryBar"));
    bar->setProperty("vkRole", QStringLiteral("appBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    *back = new QToolButton(bar);
    (*back)->setObjectName(QStringLiteral("productionHistoryBack"));
    setButtonAppIcon(*back, AppIcon::arrowBack, QStringLiteral("Voltar"), 22);
    (*back)->setAccessibleName(QStringLiteral("Voltar"));
    row->addWidget(*back);
    QLabel* name = label(title, bar, true, QStringLiteral("titleLarge"));
    name->setObjectName(QStringLiteral("productionHistoryTitle"));
    // The title takes all spare width, so a button added to the row afterwards, such as the
    // refresh button of the history, lands at the right edge.
    row->addWidget(name, 1);
    return bar;
}

// A page over the whole window of its opener.
void fillWindow(QDialog* page, QWidget* parent) {
    // Without a parent the page still gets a size from roomFor, but its position is left to the
    // window system.
    page->setModal(true);
    page->resize(roomFor(parent));
    if (const QWidget* host = parent ? parent->window() : nullptr)
        page->move(host->mapToGlobal(QPoint(0, 0)));
}

}  // namespace production_history_view_detail

// --- Pieces ---------------------------------------------------------------------------------------

TipoTag::TipoTag(const QString& text, const QColor& color, QWidget* parent) : QLabel(text.toUpper(), parent) {
    setObjectName(QStringLiteral("productionTipoTag"));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(11);
    setFont(f);
    setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: %1; border-radius: 6px; padding: 2px 8px; }")
            .arg(color.name()));
    // Fixed both ways, the tag keeps the size of its text and padding instead of stretching its
    // coloured background over the spare width of a row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The raw record is kept beside the widgets because activation hands it on: the details page
// parses it again for itself, while the summary parsed here is local and serves only to fill the
// labels.
ProductionHistoryCard::ProductionHistoryCard(const JsonObject& record, QWidget* parent)
    : QFrame(parent), m_record(record) {
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionHistoryCard"));
    // Strong focus lets Tab as well as a click reach the card; keyPressEvent needs that focus for
    // the card to work like a button.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const ResolvedTheme theme = themeOf(this);
    // The rules select by object name because QLabel derives from QFrame: a plain QFrame rule
    // would draw the border around every label inside the card too. Changing the object name means
    // changing both selectors.
    setStyleSheet(
        QStringLiteral("QFrame#productionHistoryCard { border: 1px solid %1; border-radius: 12px; "
                       "background-color: %2; } QFrame#productionHistoryCard:focus { border: 2px solid %3; }")
            .arg(theme.colors.outlineVariant.name(), theme.colors.surfaceContainerLow.name(),
                 theme.colors.primary.name()));
    const ProducaoResumo p = ProducaoResumo::fromMap(record);
    setAccessibleName(QStringLiteral("Produção #") + QString::number(p.id));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 10);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel* number = d::label(QStringLiteral("Produção #") + QString::number(p.id), this, true);
    number->setObjectName(QStringLiteral("productionCardNumber"));
    // An explicit minimum replaces the label's own, which is the full width of its text. On a
    // tight row the number is cut short first, and the cost and the tag keep their room.
    number->setMinimumWidth(40);
    first->addWidget(number, 1);
    QLabel* cost = d::label(d::money(p.custoProducaoLiquido), this, true);
    cost->setObjectName(QStringLiteral("productionCardCost"));
    cost->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme.colors.primary.name()));
    first->addWidget(cost);
    first->addWidget(new TipoTag(p.tipoLabel(), production_history::tipoColor(p.isPrensa()), this));
    column->addLayout(first);
    QLabel* material = d::label(
        QStringLiteral("Material: ") + (p.materialOrigem.isEmpty() ? QStringLiteral("—") : p.materialOrigem),
        this, true);
    material->setObjectName(QStringLiteral("productionCardMaterial"));
    material->setWordWrap(true);
    // Caps the wrapped material at about two lines: with a font height of 16 the limit is 2 * 16 +
    // 4 = 36 pixels, and further lines are cut off. It is measured after label() has set the bold
    // font, so the metrics are those of the text shown.
    material->setMaximumHeight(2 * material->fontMetrics().height() + 4);
    column->addWidget(material);
    auto* last = new QHBoxLayout;
    QLabel* date =
        d::label(QStringLiteral("Data: ") + p.dataTexto(), this, false, QStringLiteral("bodySmall"));
    date->setObjectName(QStringLiteral("productionCardDate"));
    date->setMinimumWidth(10);
    QLabel* op = d::label(QStringLiteral("Op: ") + (p.operador.isEmpty() ? QStringLiteral("—") : p.operador),
                          this, false, QStringLiteral("bodySmall"));
    op->setObjectName(QStringLiteral("productionCardOperator"));
    op->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    op->setMinimumWidth(10);
    // Spare width is shared 3 to 2 between date and operator. Their minimum of 10 lets both shrink
    // below their text, so a long operator name does not force the card wider than the list.
    last->addWidget(date, 3);
    last->addWidget(op, 2);
    column->addLayout(last);
    row->addLayout(column, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(
        appIconPixmap(AppIcon::chevronRight, theme.colors.onSurfaceVariant, 22, devicePixelRatioF()));
    row->addWidget(chevron);
}

// Activates on release, and only with the left button still over the card, so pressing and then
// dragging off the card cancels the click.
void ProductionHistoryCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT activated();
}

// Returning without the base call leaves the event accepted, so Enter does not travel up to the
// dialog as well. Other keys go to the base class, which ignores them and lets them pass to the
// parents; that is how Escape can still close the page.
void ProductionHistoryCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Builds the frame, the heading and an inner layout that callers fill through content(). The
// heading label is made even for an empty title, which buildHeader has to deal with; an empty
// subtitle makes no label at all.
SecaoCard::SecaoCard(const QString& title, const QString& subtitle, QWidget* parent) : QFrame(parent) {
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionSection"));
    const ResolvedTheme theme = themeOf(this);
    setStyleSheet(QStringLiteral("QFrame#productionSection { border: 1px solid %1; border-radius: 12px; "
                                 "background-color: %2; }")
                      .arg(theme.colors.outlineVariant.name(), theme.colors.surfaceContainerLow.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    QLabel* heading = d::label(title, this, true, QStringLiteral("titleSmall"));
    heading->setObjectName(QStringLiteral("productionSectionTitle"));
    column->addWidget(heading);
    if (!subtitle.isEmpty()) {
        QLabel* sub = d::label(subtitle, this, false, QStringLiteral("bodySmall"));
        sub->setWordWrap(true);
        column->addWidget(sub);
    }
    m_content = new QVBoxLayout;
    m_content->setSpacing(6);
    column->addLayout(m_content);
}

// An empty subtitle or value leaves its label out, so no blank line or column remains. valueColor
// is read only when there is a value, so a line without one may pass an invalid colour.
LinhaMaterial::LinhaMaterial(AppIcon icon, const QColor& iconColor, const QString& title,
                             const QString& subtitle, const QString& value, const QColor& valueColor,
                             QWidget* parent)
    : QWidget(parent) {
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionMaterialLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto* glyph = new QLabel(this);
    glyph->setPixmap(appIconPixmap(icon, d::readable(iconColor, this), 20, devicePixelRatioF()));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    QLabel* name = d::label(title, this);
    name->setObjectName(QStringLiteral("productionMaterialTitle"));
    name->setWordWrap(true);
    column->addWidget(name);
    if (!subtitle.isEmpty()) {
        QLabel* sub = d::label(subtitle, this, false, QStringLiteral("bodySmall"));
        sub->setObjectName(QStringLiteral("productionMaterialSubtitle"));
        sub->setWordWrap(true);
        column->addWidget(sub);
    }
    row->addLayout(column, 1);
    if (!value.isEmpty()) {
        QLabel* shown = d::label(value, this, true);
        shown->setObjectName(QStringLiteral("productionMaterialValue"));
        shown->setStyleSheet(QStringLiteral("color: %1;").arg(d::readable(valueColor, this).name()));
        row->addWidget(shown, 0, Qt::AlignTop);
    }
}

// An invalid valueColor, which is what {} gives, leaves the value in its normal text colour. The
// caption takes the spare width and wraps, while the value keeps its own width at the right.
InfoRow::InfoRow(const QString& label, const QString& value, bool emphasised, const QColor& valueColor,
                 QWidget* parent)
    : QWidget(parent) {
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionInfoRow"));
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    QLabel* caption = d::label(label, this, emphasised);
    caption->setObjectName(QStringLiteral("productionInfoLabel"));
    caption->setWordWrap(true);
    m_value = d::label(value, this, emphasised);
    m_value->setObjectName(QStringLiteral("productionInfoValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (valueColor.isValid())
        m_value->setStyleSheet(QStringLiteral("color: %1;").arg(d::readable(valueColor, this).name()));
    row->addWidget(caption, 1);
    row->addWidget(m_value);
}

// --- Details --------------------------------------------------------------------------------------

ProductionHistoryDetailsScreen::ProductionHistoryDetailsScreen(JsonObject record, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_resumo(ProducaoResumo::fromMap(record)) {
    // m_resumo is already parsed in the initialiser list at this point. The title and all section
    // builders below read it, so it has to be filled before any of them runs.
    closeWithOwner(this, parent);
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionHistoryDetails"));
    const QString title = QStringLiteral("Produção #") + QString::number(m_resumo.id);
    setWindowTitle(title);
    d::fillWindow(this, parent);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(d::appBar(title, &m_back, this));
    connect(m_back, &QToolButton::clicked, this, &QDialog::reject);

    auto* scroll = new PageScrollArea(this);
    scroll->setObjectName(QStringLiteral("productionDetailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    // The width comes from the opener's window, whose size fillWindow has just given to this page.
    // It is decided once: resizing the page later does not switch between one and two columns.
    const bool narrow = d::roomFor(parent).width() < d::kNarrowWidth;
    const int margin = narrow ? 10 : 20;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    column->addWidget(buildHeader(page));
    // The three sections are made the same way for both layouts; only their placement differs
    // below. All of them have the page as parent, so the scroll area owns them through it.
    SecaoCard* materiais = buildMateriais(page);
    SecaoCard* custo = buildCusto(page);
    SecaoCard* comparativo = buildComparativo(page);
    if (narrow) {
        column->addWidget(materiais);
        column->addWidget(custo);
        column->addWidget(comparativo);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(12);
        left->addWidget(materiais);
        left->addWidget(custo);
        // The two columns rarely have equal heights. The stretch under each takes up the
        // difference, so the cards keep their natural height and stay at the top.
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(comparativo);
        right->addStretch(1);
        row->addLayout(left, 1);
        row->addLayout(right, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    root->addWidget(scroll, 1);
    m_back->setFocus(Qt::OtherFocusReason);
}

QWidget* ProductionHistoryDetailsScreen::buildHeader(QWidget* parent) {
    namespace d = production_history_view_detail;
    const ProducaoResumo& p = m_resumo;
    const QColor colour = production_history::tipoColor(p.isPrensa());
    auto* card = new SecaoCard(QString(), QString(), parent);
    card->setObjectName(QStringLiteral("productionSection"));
    // SecaoCard makes its heading even for an empty title. Hidden, it is skipped by the layout and
    // leaves no gap above the first row. The lookup depends on the object name given in
    // SecaoCard's constructor, so the two must change together.
    card->findChild<QLabel*>(QStringLiteral("productionSectionTitle"))->hide();
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto* glyph = new QLabel(card);
    glyph->setPixmap(appIconPixmap(p.isPrensa() ? AppIcon::compress : AppIcon::build,
                                   d::readable(colour, card), 24, card->devicePixelRatioF()));
    first->addWidget(glyph);
    first->addWidget(d::label(p.tipoLabel(), card, true, QStringLiteral("titleMedium")));
    first->addWidget(new TipoTag(p.tipoLabel(), colour, card));
    first->addStretch(1);
    card->content()->addLayout(first);
    QLabel* resumo = d::label(p.materialResumo(), card, true);
    resumo->setObjectName(QStringLiteral("productionMaterialResumo"));
    resumo->setWordWrap(true);
    card->content()->addWidget(resumo);
    // The facts get a widget of their own because the FlowLayout is installed on it as its layout,
    // separate from the card's column.
    auto* factsBox = new QWidget(card);
    auto* facts = new FlowLayout(factsBox, 18);
    facts->setContentsMargins(0, 0, 0, 0);
    const QStringList texts{
        QStringLiteral("Data: ") + p.dataTexto(),
        QStringLiteral("Operador: ") + (p.operador.isEmpty() ? QStringLiteral("—") : p.operador),
        QStringLiteral("Custo: ") + d::money(p.custoProducaoLiquido)};
    for (const QString& text : texts) {
        QLabel* fact = d::label(text, factsBox);
        fact->setObjectName(QStringLiteral("productionFact"));
        facts->addWidget(fact);
    }
    card->content()->addWidget(factsBox);
    if (!p.descricao.isEmpty()) {
        QLabel* description = d::label(p.descricao, card, false, QStringLiteral("bodySmall"));
        description->setObjectName(QStringLiteral("productionDescription"));
        description->setWordWrap(true);
        card->content()->addWidget(description);
    }
    return card;
}

SecaoCard* ProductionHistoryDetailsScreen::buildMateriais(QWidget* parent) {
    namespace d = production_history_view_detail;
    namespace h = production_history;
    const ProducaoResumo& p = m_resumo;
    auto* card = new SecaoCard(QStringLiteral("Materiais"), QString(), parent);
    card->setProperty("section", QStringLiteral("Materiais"));
    // The same colour goes to the icon and the value of a line. LinhaMaterial passes both through
    // readable(), so the shade on screen can differ from the one given here.
    const QColor red(0xFFF44336u);
    const QColor green(0xFF4CAF50u);
    QString sourceSub;
    // With no source quantity the cost and price text stays empty, and LinhaMaterial then leaves
    // the subtitle out.
    if (p.quantidadeOrigem > 0)
        sourceSub = QStringLiteral("Custo ") + d::moneyKg(p.custoUnitario) + QStringLiteral("/kg · Venda ") +
                    d::money(p.precoVendaOrigem) + QStringLiteral("/kg");
    card->content()->addWidget(new LinhaMaterial(AppIcon::outbox, red,
                                                 QStringLiteral("Origem: ") + p.materialOrigem, sourceSub,
                                                 QStringLiteral("-") + h::kg(p.quantidadeOrigem), red, card));
    // One line for each output, in the order of the summary. The plus here and the minus on the
    // source line are put in front as text, so the quantities themselves are expected to be
    // positive.
    for (const SaidaResumo& s : p.saidas)
        card->content()->addWidget(new LinhaMaterial(AppIcon::moveToInbox, green, s.rotulo,
                                                     QStringLiteral("Custo OP ") + d::moneyKg(s.custoMedio) +
                                                         QStringLiteral("/kg · Venda ") +
                                                         d::money(s.precoVenda) + QStringLiteral("/kg"),
                                                     QStringLiteral("+") + h::kg(s.quantidade), green, card));
    // A loss of zero gets no line. The amount stands in the title, followed by the destination in
    // brackets if there is one, so the value is left empty and its colour is invalid.
    if (p.qtdPerda > 0) {
        QString title = QStringLiteral("Perda: ") + h::kg(p.qtdPerda);
        if (!p.destinoPerda.isEmpty()) title += QStringLiteral(" (") + p.destinoPerda + QLatin1Char(')');
        const QString sub = p.valorRecuperadoPerda > 0
                                ? QStringLiteral("Valor recuperado ") + d::money(p.valorRecuperadoPerda)
                                : QString();
        auto* loss = new LinhaMaterial(AppIcon::deleteOutline, themeOf(card).colors.onSurfaceVariant, title,
                                       sub, QString(), QColor(), card);
        // Replaces the name LinhaMaterial gave itself, so a lookup by productionMaterialLine finds
        // the source and the outputs but not the loss.
        loss->setObjectName(QStringLiteral("productionLossLine"));
        card->content()->addWidget(loss);
    }
    return card;
}

SecaoCard* ProductionHistoryDetailsScreen::buildCusto(QWidget* parent) {
    namespace d = production_history_view_detail;
    const ProducaoResumo& p = m_resumo;
    auto* card = new SecaoCard(QStringLiteral("Custo da produção"), QString(), parent);
    card->setProperty("section", QStringLiteral("Custo da produção"));
    QVBoxLayout* c = card->content();
    c->addWidget(new InfoRow(QStringLiteral("Insumos (origem)"), d::money(p.custoInsumos), false, {}, card));
    c->addWidget(
        new InfoRow(QStringLiteral("Custos adicionais"), d::money(p.custoAdicionais), false, {}, card));
    c->addWidget(
        new InfoRow(QStringLiteral("Valor recuperado"), d::money(p.valorRecuperadoPerda), false, {}, card));
    c->addWidget(d::divider(card));
    // The total is taken ready from the summary, not added up from the three rows above, so a
    // change to those rows does not change it.
    c->addWidget(new InfoRow(QStringLiteral("Custo total da produção"), d::money(p.custoProducaoLiquido),
                             true, {}, card));
    // The breakdown and its heading appear only when there are additional costs to list.
    if (!p.custos.isEmpty()) {
        c->addWidget(d::label(QStringLiteral("Detalhe dos adicionais"), card, true));
        for (const CustoResumo& cost : p.custos)
            c->addWidget(new InfoRow(cost.rotulo(), d::money(cost.valor), false, {}, card));
    }
    return card;
}

SecaoCard* ProductionHistoryDetailsScreen::buildComparativo(QWidget* parent) {
    namespace d = production_history_view_detail;
    namespace h = production_history;
    const ProducaoResumo& p = m_resumo;
    // Read from the parent because the card does not exist yet. It is handed to corLucro with each
    // profit, and the colour that comes back marks the result.
    const QColor error = themeOf(parent).colors.error;
    auto* card = new SecaoCard(
        QStringLiteral("Comparativo: vender origem × produzir"),
        QStringLiteral("Usa o preço de venda atual do catálogo para estimar receita e lucro."), parent);
    card->setProperty("section", QStringLiteral("Comparativo"));
    QVBoxLayout* c = card->content();
    c->addWidget(d::label(QStringLiteral("1) Se vendesse a origem sem produzir"), card, true));
    // The caption shows the sum that gives the value: 100 kg at a price of 5 makes 500. The
    // product uses the stored numbers; the formatting is only for display.
    c->addWidget(new InfoRow(QStringLiteral("Venda (") + fmt::number(p.quantidadeOrigem, 2) +
                                 QStringLiteral(" kg × ") + d::money(p.precoVendaOrigem) +
                                 QStringLiteral("/kg)"),
                             d::money(p.quantidadeOrigem * p.precoVendaOrigem), false, {}, card));
    c->addWidget(new InfoRow(QStringLiteral("Custo da origem"), d::money(p.custoInsumos), false, {}, card));
    const double semProduzir = p.lucroSemProduzir();
    c->addWidget(new InfoRow(QStringLiteral("Lucro sem produzir"), d::money(semProduzir), true,
                             h::corLucro(semProduzir, error), card));
    c->addWidget(d::divider(card));
    c->addWidget(d::label(QStringLiteral("2) Com a produção realizada"), card, true));
    c->addWidget(new InfoRow(QStringLiteral("Venda estimada das saídas"), d::money(p.receitaComProducao()),
                             false, {}, card));
    c->addWidget(new InfoRow(QStringLiteral("Custo total da produção"), d::money(p.custoProducaoLiquido),
                             false, {}, card));
    // Kept in a variable because the same figure is used twice, as the text of the row and as the
    // input that picks its colour. The profit without production above is handled alike.
    const double comProducao = p.lucroComProducao();
    c->addWidget(new InfoRow(QStringLiteral("Lucro com a produção"), d::money(comProducao), true,
                             h::corLucro(comProducao, error), card));
    c->addWidget(d::divider(card));
    const double ganho = p.ganhoProducao();
    auto* gainRow = new QHBoxLayout;
    gainRow->addWidget(d::label(QStringLiteral("Ganho da produção"), card, true), 1);
    // Only a gain of zero or more gets a sign here: 12.5 becomes a plus followed by the amount,
    // while for -12.5 nothing is added and the sign is left to the money format.
    QLabel* gain = d::label((ganho >= 0 ? QStringLiteral("+") : QString()) + d::money(ganho), card, true,
                            QStringLiteral("titleMedium"));
    gain->setObjectName(QStringLiteral("productionGain"));
    // This replaces the style sheet set by label(), so the bold weight is repeated. The colour
    // goes through readable() here because this label is not an InfoRow, which would do it itself.
    gain->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                            .arg(d::readable(h::corLucro(ganho, error), card).name()));
    gainRow->addWidget(gain);
    c->addLayout(gainRow);
    if (!p.saidas.isEmpty()) {
        c->addWidget(d::label(QStringLiteral("Detalhe por saída"), card, true));
        // Each output shows its name, then quantity times price and the product: 40 kg at 7.5
        // makes 300.
        for (const SaidaResumo& s : p.saidas) {
            QLabel* name = d::label(s.rotulo, card, true);
            name->setWordWrap(true);
            c->addWidget(name);
            auto* line = new QHBoxLayout;
            line->addWidget(d::label(fmt::number(s.quantidade, 2) + QStringLiteral(" kg × ") +
                                         d::money(s.precoVenda) + QStringLiteral("/kg"),
                                     card, false, QStringLiteral("bodySmall")),
                            1);
            line->addWidget(d::label(d::money(s.quantidade * s.precoVenda), card, true));
            c->addLayout(line);
        }
        c->addWidget(d::divider(card));
        // Uses the same receitaComProducao() as the estimated sale in part 2, so both rows show
        // the same figure; the loop above keeps no running sum.
        c->addWidget(new InfoRow(QStringLiteral("Total das saídas"), d::money(p.receitaComProducao()), true,
                                 {}, card));
    }
    return card;
}

// --- History --------------------------------------------------------------------------------------

ProductionHistoryScreen::ProductionHistoryScreen(SalesLocalDataSource& dataSource, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_dataSource(dataSource) {
    closeWithOwner(this, parent);
    namespace d = production_history_view_detail;
    setObjectName(QStringLiteral("productionHistoryScreen"));
    setWindowTitle(QStringLiteral("Histórico de produção"));
    d::fillWindow(this, parent);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QFrame* bar = d::appBar(QStringLiteral("Histórico de produção"), &m_back, this);
    m_refresh = new QToolButton(bar);
    m_refresh->setObjectName(QStringLiteral("productionHistoryRefresh"));
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 22);
    m_refresh->setAccessibleName(QStringLiteral("Atualizar"));
    bar->layout()->addWidget(m_refresh);
    root->addWidget(bar);
    connect(m_back, &QToolButton::clicked, this, &QDialog::reject);
    // The refresh button and the retry signal of the load view lead to the same load(). The
    // constructor starts no read itself; the first one waits for showEvent.
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });

    m_scroll = new PageScrollArea;
    m_scroll->setObjectName(QStringLiteral("productionHistoryList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The program's loading, empty and failed faces around the list: a history that could not be
    // read is never "Nenhum processo encontrado.", and a failed reload keeps the cards shown.
    m_load = new LoadStateView(m_scroll, this);
    m_load->setObjectName(QStringLiteral("productionHistoryLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum processo encontrado."));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { load(); });
    root->addWidget(m_load, 1);
    m_back->setFocus(Qt::OtherFocusReason);
}

// A dialog gets this event every time it is shown again, so the flag limits the automatic read to
// the first time. Later reads come from the refresh button or from a retry.
void ProductionHistoryScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_loadedOnce) return;
    m_loadedOnce = true;
    load();
}

// Announces the read, starts it and returns at once; the callback finishes the work when the
// result arrives. Until then the cards of an earlier read stay in the scroll area, since only
// showRecords replaces them.
void ProductionHistoryScreen::load() {
    m_loading = true;
    m_state.begin();
    // The view is handed the state anew after every change: begin, fail and succeed are each
    // followed by setState.
    m_load->setState(m_state);
    m_refresh->setEnabled(false);
    spawn(this, m_dataSource.fetchProductionHistoryResult(), [this](ReadResult<QList<JsonObject>> records) {
        // The flag and the button are reset before the result is examined, so a failed read also
        // leaves the user able to refresh.
        m_loading = false;
        m_refresh->setEnabled(true);
        if (!records) {
            // The cards shown stay, under the sentence.
            m_state.fail(loadFailedMessage(QStringLiteral("o histórico de produção")));
            m_load->setState(m_state);
            return;
        }
        m_records = std::move(records).value();
        // Must follow the assignment above, because whether the history counts as empty is read
        // from the new m_records.
        m_state.succeed(m_records.isEmpty());
        m_load->setState(m_state);
        // Also runs for an empty history, so that the cards of an earlier read and the pointers to
        // them go away.
        showRecords();
    });
}

// Looks the label up inside the load view by object name. The result is null if no child has that
// name, so callers have to allow for that.
QLabel* ProductionHistoryScreen::emptyLabel() const {
    return m_load->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
}

void ProductionHistoryScreen::showRecords() {
    namespace d = production_history_view_detail;
    // Drops only the pointers; the card widgets still belong to the old list. Clearing them first
    // means m_cards holds no pointer to a deleted card once setWidget has replaced that list.
    m_cards.clear();
    // The dialog is its own window, so this measures the page as it is now. After a resize the
    // margins and spacing follow only at the next successful read.
    const bool narrow = d::roomFor(this).width() < d::kNarrowWidth;
    auto* list = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(list);
    const int margin = narrow ? 8 : 20;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(narrow ? 8 : 10);
    for (const JsonObject& record : m_records) {
        auto* card = new ProductionHistoryCard(record, list);
        // Capturing the card is sound because the connection ends when its sender is destroyed, so
        // the lambda cannot run for a deleted card.
        connect(card, &ProductionHistoryCard::activated, this,
                [this, card] { abrirDetalhes(card->record()); });
        column->addWidget(card);
        m_cards.append(card);
    }
    // Keeps a short list at the top; without the stretch a few cards would spread over the whole
    // height.
    column->addStretch(1);
    // The old list goes with setWidget; a click in flight on it finds nothing to run.
    m_scroll->setWidget(list);
}

void ProductionHistoryScreen::abrirDetalhes(const JsonObject& record) {
    // Made on the heap because open() returns at once, while the page is still showing. With this
    // page as parent, the details take its size and position.
    auto* details = new ProductionHistoryDetailsScreen(record, this);
    details->setAttribute(Qt::WA_DeleteOnClose);
    details->open();
}

// The screen's data source must not be null, since it is dereferenced here. The page uses it for
// every reload, so it also has to outlive the page, which deletes itself when closed.
void openProductionHistory(InventoryScreen& screen) {
    auto* page = new ProductionHistoryScreen(*screen.dataSource(), &screen);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
}

}  // namespace vk
