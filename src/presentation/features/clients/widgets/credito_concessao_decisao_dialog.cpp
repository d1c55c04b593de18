/*
 * Puts a credit simulation in front of the operator and returns the answer as an optional bool.
 * Three static text builders turn the simulation into rows, a decision line and a button label; a
 * coroutine lays those texts out in one content widget, passes it to the house dialog and waits.
 * The simulation is taken by value, so it stays alive in the coroutine frame across the wait. No
 * grant is registered here: the caller acts on the answer.
 */
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vk {

// The order of the appends is the order on screen. A pair with an empty label is the divider
// marker that show() turns into a horizontal line, so a real row must keep a non-empty label.
QList<std::pair<QString, QString>> CreditoConcessaoDecisaoDialog::metricRows(
    const CreditoConcessaoSimulacao& s) {
    QList<std::pair<QString, QString>> rows;
    rows.append({QStringLiteral("Valor solicitado"), fmt::money(s.valorSolicitado)});
    // An absent, empty or blank purpose leaves its row out. The trim serves the test only; the
    // text is shown as it came.
    if (const QString purpose = s.finalidade.value_or(QString()); !purpose.trimmed().isEmpty())
        rows.append({QStringLiteral("Finalidade"), purpose});
    rows.append({QString(), QString()});  // divider
    rows.append({QStringLiteral("Score comercial"), QString::number(s.scoreComercial)});
    rows.append({QStringLiteral("Score confianca"), QString::number(s.scoreConfianca)});
    rows.append({QStringLiteral("Exposicao (indice)"), QString::number(s.scoreExposicao)});
    rows.append({QStringLiteral("Exposicao financeira"), fmt::money(s.exposicaoFinanceira)});
    rows.append({QStringLiteral("Maior credito quitado"), fmt::money(s.maiorCreditoQuitado)});
    // With 3 settled cycles out of 5 the value reads "3 quitado(s) / 5 total".
    rows.append({QStringLiteral("Ciclos"), QString::number(s.ciclosQuitados) +
                                               QStringLiteral(" quitado(s) / ") +
                                               QString::number(s.ciclosTotal) + QStringLiteral(" total")});
    rows.append({QStringLiteral("Limite calculado"), fmt::money(s.limiteCalculadoV2)});
    return rows;
}

QString CreditoConcessaoDecisaoDialog::decisionLine(const CreditoConcessaoSimulacao& s) {
    return QStringLiteral("DECISAO: ") + s.decisaoEmoji + QLatin1Char(' ') + s.decisaoRotulo;
}

// A denial does not block the operator: it only changes the wording of the main button, whose
// answer is true in both cases.
QString CreditoConcessaoDecisaoDialog::primaryLabel(const CreditoConcessaoSimulacao& s) {
    return CreditoConcessaoFlow::isNegar(s) ? QStringLiteral("Registrar mesmo assim")
                                            : QStringLiteral("Confirmar concessao");
}

OwnedTask<std::optional<bool>> CreditoConcessaoDecisaoDialog::show(QWidget* context,
                                                                   CreditoConcessaoSimulacao simulation) {
    // As wide as the house dialog's body: a wider one was cut at its right edge (the values, the
    // title); a long value wraps instead.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(simulation.clienteNome, content);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.25);
    name->setFont(nameFont);
    layout->addWidget(name);
    auto* grid = new QGridLayout;
    int row = 0;
    // The range-for keeps the returned list alive until the loop ends, so the references to label
    // and value stay valid.
    for (const auto& [label, value] : metricRows(simulation)) {
        if (label.isEmpty()) {
            auto* line = new QFrame(content);
            line->setFrameShape(QFrame::HLine);
            // The line spans both columns and uses up a grid row. The counter must advance here
            // because the continue skips the increment at the end of the loop.
            grid->addWidget(line, row++, 0, 1, 2);
            continue;
        }
        grid->addWidget(new QLabel(label, content), row, 0);
        auto* valueLabel = new QLabel(value, content);
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueLabel->setWordWrap(true);
        QFont f = valueLabel->font();
        f.setWeight(QFont::DemiBold);
        valueLabel->setFont(f);
        grid->addWidget(valueLabel, row++, 1);
    }
    // The stretch factors share the width 5 to 4, so of 450 free pixels about 250 go to the labels
    // and 200 to the values.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 4);
    layout->addLayout(grid);
    auto* box = new QFrame(content);
    box->setObjectName(QStringLiteral("creditoDecisaoBox"));
    // The rule selects by object name, so the tint and the rounded corners stay on this frame and
    // are not repeated on the labels inside it.
    box->setStyleSheet(
        QStringLiteral("#creditoDecisaoBox { background: rgba(30,136,229,0.12); border-radius: 8px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* decision = new QLabel(decisionLine(simulation), box);
    QFont bold = decision->font();
    bold.setBold(true);
    decision->setFont(bold);
    boxLayout->addWidget(decision);
    boxLayout->addWidget(new QLabel(QStringLiteral("Classificacao: ") + simulation.classificacaoRisco, box));
    // An empty list drops its heading too, so no title stands over nothing. The reasons below
    // follow the same rule.
    if (!simulation.condicoes.isEmpty()) {
        auto* heading = new QLabel(QStringLiteral("CONDICOES"), box);
        heading->setFont(bold);
        boxLayout->addWidget(heading);
        for (const QString& c : simulation.condicoes)
            boxLayout->addWidget(new QLabel(QStringLiteral("• ") + c, box));
    }
    if (!simulation.motivos.isEmpty()) {
        auto* heading = new QLabel(QStringLiteral("Motivos"), box);
        heading->setFont(bold);
        boxLayout->addWidget(heading);
        for (const QString& m : simulation.motivos)
            boxLayout->addWidget(new QLabel(QStringLiteral("• ") + m, box));
    }
    layout->addWidget(box);
    auto* algorithm = new QLabel(QStringLiteral("Algoritmo: ") + simulation.algoritmoVersao, content);
    // A label takes no input, so disabling it only gives it the greyed look of the palette.
    algorithm->setEnabled(false);
    layout->addWidget(algorithm);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Simulacao de credito");
    // A long list of conditions and reasons scrolls inside the dialog instead of pushing its
    // buttons off a small screen: the house dialog's own details scroll, the one bar it shows.
    options.details = content;
    options.detailsMaxHeight = 420;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false},
                       VarkenDialogAction{primaryLabel(simulation), true, true}};
    const VarkenDialogPriority priority = VarkenDialogPriority::critical;
    const std::optional<bool> dismissible = false;
    const QVariant answer = co_await showVarkenDialog(context, options, priority, dismissible);
    // Null must be caught before toBool(), which gives false for an empty QVariant: a dialog
    // closed without a choice would otherwise read as "Cancelar".
    if (answer.isNull()) co_return std::nullopt;
    co_return answer.toBool();
}

}  // namespace vk
