// The production wizard's drawing of its state: the confirmation page with the cost preview,
// the average prices and the profit forecast, the review, the targets, the costs, the page of
// each step and the whole render.
#include "core/formatting/br_format.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/inventory/view/production_screen_internal.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/production_controller.h"
#include "presentation/features/inventory/utils/production_rules.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/producao_material_search.h"
#include "presentation/features/inventory/widgets/production_parts.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

// The card is a snapshot of the state and does not follow later changes. render() replaces the one
// on the costs step and renderReview() the one in the review, so both steps show the same figures.
// The caller has to put the returned card in a layout.
QWidget* ProductionScreen::buildPreviaCusto(QWidget* parent) const {
    namespace d = production_screen_detail;
    const ResolvedTheme theme = themeOf(this);
    const ProductionState& s = m_controller->state();
    QFrame* box = d::card(parent, theme.colors.surfaceContainerHighest, QStringLiteral("producaoPrevia"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(2);
    auto* title = d::text(QStringLiteral("Prévia de custo"), QStringLiteral("titleSmall"), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    column->addWidget(d::text(QStringLiteral("Insumos: ") + production::money(production::custoInsumos(s)),
                              QStringLiteral("bodyMedium"), box));
    column->addWidget(d::text(QStringLiteral("Adicionais: ") + production::money(production::sumCustos(s)),
                              QStringLiteral("bodyMedium"), box));
    column->addWidget(
        d::text(QStringLiteral("Recuperado: ") + production::money(production::recuperadoEfetivo(s)),
                QStringLiteral("bodyMedium"), box));
    // The net of the three lines above: inputs plus extras minus the recovered value, as the
    // forecast card's label also spells out. With inputs of 1000, extras of 150 and 50 recovered,
    // it reads 1100.
    auto* liquido = d::text(QStringLiteral("Líquido: ") + production::money(production::custoLiquido(s)),
                            QStringLiteral("bodyMedium"), box);
    liquido->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(liquido);
    column->addWidget(d::text(QStringLiteral("Unitário produto: ") +
                                  production::moneyKg(production::custoUnitario(s)) + QStringLiteral("/kg"),
                              QStringLiteral("bodyMedium"), box));
    return box;
}

// Sets the origin's present average cost against the unit cost this production would give. The
// first comes from the stock item held in the state, the second is worked out from the whole state
// by custoUnitario(), the same call the review rows use, so the two places agree.
QWidget* ProductionScreen::buildCardPrecosMedios(QWidget* parent) const {
    namespace d = production_screen_detail;
    const ResolvedTheme theme = themeOf(this);
    const ProductionState& s = m_controller->state();
    QColor fill = theme.colors.primaryContainer;
    // The alpha belongs to this local copy of the colour, so the tint is weakened for this card
    // and the theme's own value stays as it is.
    fill.setAlphaF(0.35);
    QFrame* box = d::card(parent, fill, QStringLiteral("producaoPrecosMedios"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    auto* title = d::text(QStringLiteral("Preços médios (custo)"), QStringLiteral("titleSmall"), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    // The origin is optional in the state, so a missing one is drawn as a dash with a zero cost
    // and the optional is not dereferenced.
    column->addWidget(d::precoMedioLinha(box, QStringLiteral("Material de origem (custo médio atual)"),
                                         s.origem ? s.origem->name : QStringLiteral("—"),
                                         s.origem ? s.origem->averageCost : 0.0, false));
    column->addWidget(d::divider(box));
    const double unit = production::custoUnitario(s);
    if (production::isPrensa(s)) {
        column->addWidget(
            d::precoMedioLinha(box, QStringLiteral("Material prensado (custo médio desta produção)"),
                               s.produtoPrensa ? s.produtoPrensa->name : QStringLiteral("—"), unit, true));
        // The row above copes with a missing product by showing a dash, but this note reads the
        // product's own average cost, so it is left out until one is chosen. It lets the user
        // compare the bale's cost in stock with the cost of this production.
        if (s.produtoPrensa) {
            auto* note =
                d::text(QStringLiteral("Custo médio atual do fardo no estoque: ") +
                            production::moneyKg(s.produtoPrensa->averageCost) + QStringLiteral("/kg"),
                        QStringLiteral("bodySmall"), box);
            d::setColor(note, theme.colors.onSurfaceVariant);
            column->addWidget(note);
        }
    } else {
        // One row stands for all outputs of a dismantling, because they share a single cost per
        // kg. With a unit cost of 4, an output of 10 kg and one of 200 kg are both shown at 4 per
        // kg in the review.
        column->addWidget(d::precoMedioLinha(box, QStringLiteral("Saídas úteis (custo médio desta produção)"),
                                             QStringLiteral("Rateio igual em todas as saídas"), unit, true));
    }
    return box;
}

// Compares two outcomes, selling the origin untouched and producing first, and ends with the
// difference between them. The profits come from a single previsaoLucro() call, while the cost
// breakdown calls the same helpers as the cost preview, so the two cards match when built from the
// same state.
QWidget* ProductionScreen::buildCardPrevisaoLucro(QWidget* parent) const {
    namespace d = production_screen_detail;
    const ResolvedTheme theme = themeOf(this);
    const ProductionState& s = m_controller->state();
    const production::PrevisaoLucro p = production::previsaoLucro(s);
    const double O = production::origemQuantidade(s);
    // With no origin chosen the price falls back to zero, so the sale row can still be drawn.
    const double P = s.origem ? s.origem->salePrice : 0.0;
    QFrame* box = d::card(parent, theme.colors.surfaceContainerHighest, QStringLiteral("producaoPrevisao"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    // Adds the label to the column as well as making it, so the place of a call among the
    // addWidget() calls decides where the line appears.
    auto secondary = [&](const QString& value) {
        auto* label = d::text(value, QStringLiteral("bodySmall"), box);
        d::setColor(label, theme.colors.onSurfaceVariant);
        column->addWidget(label);
        return label;
    };
    auto* title = d::text(QStringLiteral("Previsão de lucro"), QStringLiteral("titleSmall"), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    secondary(QStringLiteral("Compare vender a origem como está versus fazer a produção."));
    auto* um = d::text(QStringLiteral("1) Se vender sem produzir"), QStringLiteral("bodyMedium"), box);
    um->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(um);
    // Zero counts as a gain: 0.00 is drawn in green and -0.01 in the error colour. The same rule
    // serves both profits and the final gain.
    auto colorOf = [&](double v) { return v >= 0.0 ? d::positiveGreen(theme) : theme.colors.error; };
    // The label shows the factors and the right side the result: 500 kg at 3.20 per kg stands
    // beside a sale value of 1600. No colour is passed, since a sale value is neither a gain nor a
    // loss.
    column->addWidget(d::infoLinha(box,
                                   QStringLiteral("Valor de venda (") + production::kg(O) +
                                       QStringLiteral(" kg × ") + production::money(P) +
                                       QStringLiteral("/kg)"),
                                   production::money(p.vendaOrigem), std::nullopt, false));
    column->addWidget(d::infoLinha(box, QStringLiteral("Custo da origem (estoque)"),
                                   production::money(p.custoOrigem), std::nullopt, false));
    column->addWidget(d::infoLinha(box, QStringLiteral("Lucro sem produzir"), production::money(p.L1),
                                   colorOf(p.L1), true));
    column->addWidget(d::divider(box));
    auto* dois = d::text(QStringLiteral("2) Se fizer a produção"), QStringLiteral("bodyMedium"), box);
    dois->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(dois);
    column->addWidget(d::infoLinha(box,
                                   production::isPrensa(s) ? QStringLiteral("Valor de venda do produto")
                                                           : QStringLiteral("Valor de venda das saídas"),
                                   production::money(p.S), std::nullopt, false));
    column->addWidget(d::infoLinha(box,
                                   QStringLiteral("Custo total da produção (origem + custos − recuperado)"),
                                   production::money(production::custoLiquido(s)), std::nullopt, false));
    // Breaks the total of the row above into its parts, so the user can check the sum without
    // going back to the costs step.
    secondary(QStringLiteral("  Insumos ") + production::money(production::custoInsumos(s)) +
              QStringLiteral(" + adicionais ") + production::money(production::sumCustos(s)) +
              QStringLiteral(" − recuperado ") + production::money(production::recuperadoEfetivo(s)));
    column->addWidget(d::infoLinha(box, QStringLiteral("Lucro com a produção"), production::money(p.L2),
                                   colorOf(p.L2), true));
    secondary(QStringLiteral("Margem sobre a venda: ") + fmt::percent(p.M, 1));
    column->addWidget(d::divider(box));
    auto* ganhoRow = new QHBoxLayout;
    // The gain is the second profit minus the first: 900 with the production against 600 without
    // it gives +300, and 600 against 900 gives -300 in the error colour. The text takes the row's
    // stretch and may wrap, while the amount is made without wrapping and keeps to the right.
    ganhoRow->addWidget(
        d::text(QStringLiteral("Ganho da produção\n(lucro com produção − lucro sem produzir)"),
                QStringLiteral("bodyMedium"), box),
        1);
    auto* ganho = d::text(production::signedMoney(p.G), QStringLiteral("titleMedium"), box, false);
    ganho->setObjectName(QStringLiteral("producaoGanho"));
    d::setColor(ganho, colorOf(p.G), QStringLiteral(" font-weight: 800;"));
    ganhoRow->addWidget(ganho, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(ganhoRow);
    // A press has a single product, whose sale value is already shown above, so the breakdown is
    // for dismantling only. Without lines the heading is left out as well. Each sale value is
    // multiplied here: 120 kg at 2.50 per kg reads 300.
    if (!production::isPrensa(s) && !p.linhas.isEmpty()) {
        auto* detalhe = d::text(QStringLiteral("Detalhe por saída"), QStringLiteral("bodyMedium"), box);
        detalhe->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(detalhe);
        for (const production::LucroLinhaCalc& l : p.linhas)
            column->addWidget(d::text(
                l.nome + QStringLiteral(": venda ") + production::money(l.quantidadeKg * l.precoVendaKg) +
                    QStringLiteral(" (") + production::kg(l.quantidadeKg) + QStringLiteral(" kg × ") +
                    production::money(l.precoVendaKg) + QStringLiteral("/kg)"),
                QStringLiteral("bodySmall"), box));
    }
    return box;
}

// Rebuilds the whole page on each call, with no comparison against what was drawn before, unlike
// renderTargets() and renderCustos(). render() limits the cost of this by calling it only on the
// confirmation step and not while submitting.
void ProductionScreen::renderReview() {
    namespace d = production_screen_detail;
    const ResolvedTheme theme = themeOf(this);
    const ProductionState& s = m_controller->state();
    // The cast is unchecked and relies on the box having been given a QVBoxLayout; the concrete
    // type is needed for addStretch(), which QLayout does not have.
    auto* column = static_cast<QVBoxLayout*>(m_reviewBox->layout());
    // Without this, each render would append a second review below the first.
    clearLayoutWithNested(column, ClearedWidgets::hideThenDelete);
    QWidget* box = m_reviewBox;
    auto* title = d::text(QStringLiteral("Revisão final"), QStringLiteral("headlineSmall"), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    const bool prensa = production::isPrensa(s);
    column->addWidget(
        d::reviewRow(box, prensa ? AppIcon::compress : AppIcon::build, theme.colors.primary,
                     production::tituloTipo(prensa ? ProducaoTipo::prensa : ProducaoTipo::desmanche),
                     prensa ? QStringLiteral("PRENSA") : QStringLiteral("DESMANCHE"), QString()));
    const double unit = production::custoUnitario(s);
    const QString origemNome = s.origem ? s.origem->name : QString();
    const QString origemCode = s.origem ? s.origem->code : QString();
    // What leaves the stock carries a minus sign and the error colour, while the rows for what
    // enters it carry a plus sign. Name, code, cost and price each have a fallback for a missing
    // origin, so the row can be drawn in any state.
    column->addWidget(d::reviewRow(
        box, AppIcon::outbox, theme.colors.error,
        QStringLiteral("Origem: ") + origemNome + QStringLiteral(" (") + origemCode + QStringLiteral(")"),
        QStringLiteral("Custo médio ") + production::moneyKg(s.origem ? s.origem->averageCost : 0.0) +
            QStringLiteral("/kg · Venda ") + production::money(s.origem ? s.origem->salePrice : 0.0) +
            QStringLiteral("/kg"),
        QStringLiteral("-") + production::kg(production::origemQuantidade(s)) + QStringLiteral(" kg")));
    if (prensa) {
        // The weight is the sum of the target quantities and not the raw text of the final weight
        // field, so this row uses the same figure as the useful total on the costs step.
        column->addWidget(d::reviewRow(
            box, AppIcon::moveToInbox, d::positiveGreen(theme),
            QStringLiteral("Destino: ") + (s.produtoPrensa ? s.produtoPrensa->name : QString()) +
                QStringLiteral(" (") + (s.produtoPrensa ? s.produtoPrensa->code : QString()) +
                QStringLiteral(")"),
            QStringLiteral("Custo desta OP ") + production::moneyKg(unit) + QStringLiteral("/kg · Venda ") +
                production::money(s.produtoPrensa ? s.produtoPrensa->salePrice : 0.0) + QStringLiteral("/kg"),
            QStringLiteral("+") + production::kg(production::sumTargetQuantities(s)) +
                QStringLiteral(" kg")));
    } else {
        // Each output gets its own row with its own sale price but the same unit cost, in the
        // order the user added them to the list.
        for (const TargetEntry& t : s.targets)
            column->addWidget(d::reviewRow(
                box, AppIcon::moveToInbox, d::positiveGreen(theme),
                t.item.name + QStringLiteral(" (") + t.item.code + QStringLiteral(")"),
                QStringLiteral("Custo OP ") + production::moneyKg(unit) + QStringLiteral("/kg · Venda ") +
                    production::money(t.item.salePrice) + QStringLiteral("/kg"),
                QStringLiteral("+") + production::kg(t.quantity) + QStringLiteral(" kg")));
    }
    const double reclass = production::qtdReclassificada(s);
    if (reclass > 0.0) {
        // The blank item stands in when a quantity is to be reclassified but no material is
        // chosen: the row then shows an empty name and code, and no empty optional is read.
        const InventoryItem m = s.materialReclassificacao.value_or(InventoryItem{});
        column->addWidget(d::reviewRow(
            box, AppIcon::swapHoriz, d::kOrange,
            QStringLiteral("Reclassificado: ") + m.name + QStringLiteral(" (") + m.code + QStringLiteral(")"),
            QStringLiteral("Custo OP ") + production::moneyKg(unit) + QStringLiteral("/kg · Venda ") +
                production::money(m.salePrice) + QStringLiteral("/kg"),
            QStringLiteral("+") + production::kg(reclass) + QStringLiteral(" kg")));
    }
    const double perda = production::perdaParaApi(s);
    QString restante;
    // The quantity is tested first, so a positive loss is reported with its weight and destination
    // whatever that destination is. Only with no loss left does the destination decide the
    // wording: 15 kg gives a line with the 15 kg, while 0 kg gives either the reclassified text or
    // the one saying that nothing remains.
    if (perda > 0.0)
        restante = QStringLiteral("Restante: ") + production::kg(perda) + QStringLiteral(" kg (") +
                   s.destinoPerda + QStringLiteral(")");
    else if (s.destinoPerda == production::kReprocessada)
        restante = QStringLiteral("Restante reclassificado (sem perda)");
    else
        restante = QStringLiteral("Sem restante / perda");
    const double recuperado = production::recuperadoEfetivo(s);
    // The row stays even when nothing remains, so the user sees that the balance was checked; the
    // amount on the right appears only for a recovered value above zero.
    column->addWidget(d::reviewRow(box, AppIcon::deleteOutline, theme.colors.onSurfaceVariant, restante,
                                   QString(), recuperado > 0.0 ? production::money(recuperado) : QString()));
    column->addWidget(buildCardPrecosMedios(box));
    column->addWidget(buildCardPrevisaoLucro(box));
    column->addWidget(buildPreviaCusto(box));
    // Takes up the spare height so that the rows stay together at the top. It goes last, after the
    // cards.
    column->addStretch(1);
}

// Redraws the output rows only when the list has changed. render() calls it for each redraw, so
// the comparison spares the rows from being torn down and made again while the user types in
// another field.
void ProductionScreen::renderTargets() {
    namespace d = production_screen_detail;
    const ProductionState& s = m_controller->state();
    // The list is the only thing compared, so anything new that a row is to show must come from
    // it, or a change would not reach the screen.
    if (m_targetsShown && m_shownTargets == s.targets) return;
    m_targetsShown = true;
    m_shownTargets = s.targets;
    const ResolvedTheme theme = themeOf(this);
    QLayout* list = m_targetsBox->layout();
    clearLayoutWithNested(list, ClearedWidgets::hideThenDelete);
    for (int i = 0; i < s.targets.size(); ++i) {
        const TargetEntry& t = s.targets[i];
        QFrame* row =
            d::card(m_targetsBox, theme.colors.surfaceContainerLow, QStringLiteral("producaoSaida"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(d::text(t.item.name, QStringLiteral("bodyLarge"), row, false));
        auto* detail =
            d::text(t.item.code + QStringLiteral(" · ") + production::kg(t.quantity) + QStringLiteral(" kg"),
                    QStringLiteral("bodySmall"), row, false);
        d::setColor(detail, theme.colors.onSurfaceVariant);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("producaoRemoverSaida"));
        remove->setIcon(appIcon(AppIcon::deleteOutline, theme.colors.error, 20));
        remove->setToolTip(QStringLiteral("Remover"));
        remove->setAccessibleName(QStringLiteral("Remover ") + t.item.name);
        remove->setAutoRaise(true);
        // The index is captured by value, so a row is right only for the list it was built from.
        // With outputs A, B and C, removing B moves C from 2 to 1, and the rebuild that follows
        // the changed list gives C's button the new index. Updating rows in place would have to
        // renew these indexes.
        connect(remove, &QToolButton::clicked, this, [this, i] { m_controller->removeTarget(i); });
        line->addWidget(remove);
        list->addWidget(row);
    }
}

// Works like renderTargets(), with the same early return and the same full rebuild when the list
// differs.
void ProductionScreen::renderCustos() {
    namespace d = production_screen_detail;
    const ProductionState& s = m_controller->state();
    if (m_custosShown && m_shownCustos == s.custos) return;
    m_custosShown = true;
    m_shownCustos = s.custos;
    const ResolvedTheme theme = themeOf(this);
    QLayout* list = m_custosBox->layout();
    clearLayoutWithNested(list, ClearedWidgets::hideThenDelete);
    for (int i = 0; i < s.custos.size(); ++i) {
        const CustoEntry& c = s.custos[i];
        auto* row = new QWidget(m_custosBox);
        row->setObjectName(QStringLiteral("producaoCusto"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(d::text(c.tipo + QStringLiteral(" — ") + production::money(c.valor),
                                 QStringLiteral("bodyMedium"), row, false));
        // The description is optional, and a blank label would still take up a line in the row.
        if (!c.descricao.isEmpty()) {
            auto* desc = d::text(c.descricao, QStringLiteral("bodySmall"), row);
            d::setColor(desc, theme.colors.onSurfaceVariant);
            texts->addWidget(desc);
        }
        line->addLayout(texts, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("producaoRemoverCusto"));
        remove->setIcon(appIcon(AppIcon::deleteOutline, theme.colors.onSurfaceVariant, 20));
        remove->setToolTip(QStringLiteral("Excluir custo"));
        remove->setAccessibleName(QStringLiteral("Excluir custo"));
        remove->setAutoRaise(true);
        // Removal goes by position, so two costs with the same type and value can still be told
        // apart. As with the outputs, the position holds only until the list changes and the rows
        // are rebuilt.
        connect(remove, &QToolButton::clicked, this, [this, i] { m_controller->removeCusto(i); });
        line->addWidget(remove);
        list->addWidget(row);
    }
}

// Turns the state into an index of the page stack. The values of Page are used as indexes
// directly, so the stack must hold its pages in the order of that enum; a page inserted in one
// place has to be inserted in the other.
int ProductionScreen::pageFor(const ProductionState& s) const {
    namespace d = production_screen_detail;
    // Comes before the switch because the step does not change to mark a submission: the progress
    // page covers whichever step is current, and that step's page returns once the flag is
    // cleared.
    if (s.submitting) return d::pProgress;
    switch (s.step) {
        case WizardStep::escolherTipo:
            return d::pTipo;
        case WizardStep::intro:
            return d::pIntro;
        case WizardStep::origem:
            return d::pOrigem;
        case WizardStep::saidas:
            return production::isPrensa(s) ? d::pPrensa : d::pDesmanche;
        case WizardStep::custosPerda:
            return d::pCustos;
        case WizardStep::confirmar:
            return d::pConfirmar;
    }
    // Reached only if the step holds a value outside the listed ones. The switch has no default on
    // purpose of coverage: compilers that check enum switches can then point out a step added
    // without a page.
    return d::pTipo;
}

void ProductionScreen::render() {
    namespace d = production_screen_detail;
    const ProductionState& s = m_controller->state();
    const ResolvedTheme theme = themeOf(this);
    // Setting texts and combo indexes below emits the widgets' change signals. The flag must be
    // cleared again before leaving, so an early return added to this method has to reset it.
    m_rendering = true;
    const bool prensa = production::isPrensa(s);
    // The first step is left by picking a card, so the back button, the progress bars and both
    // footer buttons are hidden there.
    const bool first = s.step == WizardStep::escolherTipo;

    m_back->setVisible(!first);
    m_title->setText(production::tituloHeader(s.tipo));
    m_subtitle->setText(production::subtituloStep(s.step, s.tipo));
    m_barsRow->setVisible(!first);
    for (int i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;")
                .arg((production::barLit(i, s.step) ? theme.colors.primary
                                                    : theme.colors.surfaceContainerHighest)
                         .name()));
    m_voltar->setVisible(!first);
    // Both footer buttons stay visible but disabled during a submission, so a second click cannot
    // start it again or leave the step.
    m_voltar->setEnabled(!s.submitting);
    m_primary->setVisible(!first);
    m_primary->setEnabled(!s.submitting);
    const QString label = production::primaryLabel(s.step, m_compact);
    // The text is measured in the button's own font and cut with an ellipsis beyond 260 pixels, so
    // a long label cannot widen the footer. The tooltip keeps the full wording.
    m_primary->setText(m_primary->fontMetrics().elidedText(label, Qt::ElideRight, 260));
    m_primary->setToolTip(label);
    m_primary->setIcon(appIcon(s.step == WizardStep::confirmar ? AppIcon::check : AppIcon::arrowForward,
                               theme.components.filledButton.foreground, 18));

    // Intro.
    if (s.tipo) {
        // Reached only with a type chosen, since dereferencing an empty optional is undefined.
        // Until then the intro texts stay as they are, which does no harm as the first step shows
        // another page.
        m_introTitle->setText(production::tituloTipo(*s.tipo));
        m_introText->setText(
            prensa
                ? QStringLiteral(
                      "Transforme materiais do estoque em fardos prensados. Informe o material consumido, os "
                      "custos da produção e o peso final obtido para que o sistema calcule automaticamente "
                      "o custo do produto produzido.")
                : QStringLiteral(
                      "Separe o material de origem em produtos úteis e registre a perda. Informe custos "
                      "adicionais para que o sistema calcule o custo unitário de cada saída no estoque."));
        m_introHint->setText(prensa ? QStringLiteral("Próximo: material consumido e quantidade")
                                    : QStringLiteral("Próximo: material de origem e quantidade"));
    }
    m_introPictureDesmanche->setVisible(!prensa);
    m_introPicturePrensa->setVisible(prensa);
    // Keeps introPicture() pointing at the picture that was just made visible.
    m_introPicture = prensa ? m_introPicturePrensa : m_introPictureDesmanche;

    // Origin.
    const double O = production::origemQuantidade(s);
    m_origemHeading->setText(prensa ? QStringLiteral("Qual material será prensado?")
                                    : QStringLiteral("Qual material vai para o desmanche?"));
    m_origemSearch->setInputs(m_controller->origemCandidates(), s.origem);
    d::syncText(m_origemQtd, s.origemQuantidade);
    // The text below is set only with an origin, so the label is hidden without one and cannot
    // show the figures of an earlier choice.
    m_origemInfo->setVisible(s.origem.has_value());
    if (s.origem)
        m_origemInfo->setText(QStringLiteral("Estoque: ") + production::kg(s.origem->quantity) +
                              QStringLiteral(" kg · Custo médio: ") +
                              production::moneyKg(s.origem->averageCost) + QStringLiteral("/kg"));
    m_visualPrensa->setVisible(prensa);
    m_visualDesmanche->setVisible(!prensa);

    // Outputs.
    const QString origemLine = QStringLiteral("Origem: ") +
                               (s.origem ? s.origem->name : QStringLiteral("—")) + QStringLiteral(" · ") +
                               production::kg(O) + QStringLiteral(" kg");
    m_prensaOrigem->setText(origemLine);
    m_prensaSearch->setInputs(m_controller->prensaCandidates(), s.produtoPrensa);
    d::syncText(m_pesoFinal, s.pesoFinal);
    // Clamped at zero, because a final weight above the origin is not a loss: 1000 kg pressed to
    // 950 kg gives 50, and a typed 1050 gives 0 instead of -50. The state keeps the field as text,
    // so it is parsed here.
    m_perdaEstimada->setText(QStringLiteral("Perda estimada: ") +
                             production::kg(std::max(0.0, O - production::parseOrZero(s.pesoFinal))) +
                             QStringLiteral(" kg"));
    m_desmOrigem->setText(origemLine);
    // linhaUteisRestante() reports through this flag whether the outputs exceed the origin. The
    // colour is set in both cases, since the label is reused and would otherwise stay red after a
    // correction.
    bool excedeu = false;
    m_uteis->setText(production::linhaUteisRestante(s, &excedeu));
    d::setColor(m_uteis, excedeu ? theme.colors.error : theme.colors.onSurface);
    m_saidaSearch->setKey(s.saidaSearchKey);
    m_saidaSearch->setInputs(m_controller->saidaCandidates(), s.saidaSelecionada);
    d::syncText(m_saidaQtd, s.saidaQuantidade);
    // The heading and the empty-list text exclude each other, so one of them is visible at any
    // time.
    m_saidasHeading->setVisible(!s.targets.isEmpty());
    m_saidasEmpty->setVisible(s.targets.isEmpty());
    renderTargets();
    const double rest = production::restante(s);
    // Waits for the first output, so an untouched list is not met with a warning about the whole
    // origin. The tolerance keeps tiny differences left by decimal arithmetic from showing as
    // missing weight.
    m_faltamHint->setVisible(rest > production::kAddTolerance && !s.targets.isEmpty());
    m_faltamHint->setText(QStringLiteral("Ainda faltam ") + production::kg(rest) +
                          QStringLiteral(" kg. Na próxima etapa você informa se é perda, impureza vendida ou "
                                         "reclassificação para outro material."));

    // Costs and loss.
    const double U = production::sumTargetQuantities(s);
    const double perda = production::perdaEfetiva(s);
    m_custosUteis->setText(QStringLiteral("Úteis: ") + production::kg(U) + QStringLiteral(" kg de ") +
                           production::kg(O) + QStringLiteral(" kg na origem."));
    // Uses the same tolerance as the hint on the outputs page, so a difference too small to be
    // mentioned there is treated as closed here too.
    if (perda > production::kAddTolerance) {
        m_custosFaltam->setText(QStringLiteral("Faltam ") + production::kg(perda) +
                                QStringLiteral(" kg para fechar a origem. Informe o destino abaixo."));
        m_custosFaltam->setStyleSheet(QStringLiteral("font-weight: 600;"));
    } else {
        m_custosFaltam->setText(QStringLiteral("Quantidades fechadas. Sem restante para classificar."));
        // Clears the bold set by the other branch, as the label is kept between renders.
        m_custosFaltam->setStyleSheet(QString());
    }
    d::syncText(m_faltou, s.faltouQuantidade);
    // Text in the field keeps it enabled even when the loss is zero. Otherwise a typed value that
    // brought the loss to zero would lock the field, and the user could not correct it.
    m_faltou->setEnabled(perda > 0.0 || !s.faltouQuantidade.trimmed().isEmpty());
    const QList<production::CodeLabel> destinos = production::destinosPerda(s.tipo);
    // Refilled only when the number of entries differs; doing so on each render would drop the
    // selection and emit index changes every time.
    if (m_destino->count() != destinos.size()) {
        m_destino->clear();
        for (const production::CodeLabel& dest : destinos) m_destino->addItem(dest.label, dest.code);
    }
    // findData() returns -1 for a code that is not in the list, and the clamp then shows the first
    // entry instead of an empty combo. The lookup goes by the code stored as item data, so the
    // labels can be reworded freely.
    m_destino->setCurrentIndex(std::max(0, m_destino->findData(s.destinoPerda)));
    // The destination decides which extra question appears: the recovered value for a sale, the
    // receiving material for a reclassification further down, and neither for other destinations.
    m_recuperadoRow->setVisible(s.destinoPerda == production::kVendida);
    d::syncText(m_recuperado, s.valorRecuperado);
    m_reclassRow->setVisible(s.destinoPerda == production::kReprocessada);
    m_reclassText->setText(QStringLiteral("Informe o material que receberá esses ") + production::kg(perda) +
                           QStringLiteral(" kg."));
    m_reclassSearch->setKey(s.reclassSearchKey);
    m_reclassSearch->setInputs(m_controller->reclassCandidates(), s.materialReclassificacao);
    m_custoTipo->setCurrentIndex(std::max(0, m_custoTipo->findData(s.custoTipo)));
    d::syncText(m_custoValor, s.custoValor);
    d::syncText(m_custoDescricao, s.custoDescricao);
    renderCustos();
    // setPlainText() moves the cursor to the start and clears the undo history, so writing back
    // the text the user has just typed would disturb each keystroke.
    if (m_observacao->toPlainText() != s.observacao) m_observacao->setPlainText(s.observacao);
    // The preview is made of new widgets each time, so it is built only while its step is current.
    // The old card is cleared first, or the cards would pile up in the holder.
    if (s.step == WizardStep::custosPerda) {
        clearLayoutWithNested(m_previaCustosHolder->layout(), ClearedWidgets::hideThenDelete);
        m_previaCustosHolder->layout()->addWidget(buildPreviaCusto(m_previaCustosHolder));
    }
    // Skipped during a submission, when the progress page hides the review; the rows are built
    // again once the flag is off and the step is still the confirmation.
    if (s.step == WizardStep::confirmar && !s.submitting) renderReview();

    const int page = pageFor(s);
    // Must be worked out before the two fields are updated below. The type counts as well as the
    // step, because a switch of type changes what the page asks even when the step is the same.
    const bool stepChanged = m_shownStep != s.step || m_shownTipo != s.tipo;
    if (m_pages->currentIndex() != page) {
        m_pages->setCurrentIndex(page);
        // The fade starts only when the visible page really changes, so a redraw caused by typing
        // does not flicker. The progress page appears at once.
        if (page != d::pProgress) startFade();
    }
    m_shownStep = s.step;
    m_shownTipo = s.tipo;
    // Cleared before focusStep(), so that signals raised by the move of focus are handled as
    // ordinary ones.
    m_rendering = false;
    // Focus moves only on a new step or type. A redraw within the same step leaves the cursor in
    // the field being typed in, and a submission leaves the focus alone.
    if (stepChanged && !s.submitting) focusStep();
}

}  // namespace vk
