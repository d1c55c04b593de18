/*
 * Builds the summary cards of the time control and the banner that warns of duplicate punches. The
 * base card lays out its labels once and reports a left click through tocado. The tolerance card
 * fills that base from the calculated period and, when there are minutes to explain, gives either
 * a tooltip or a click that starts the detail dialog as a separate coroutine. The banner hands
 * each of its three buttons a callback given by the creator. Colours are taken from the theme
 * during construction and written into style sheets or pixmaps.
 */
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace ponto_resumo_cards_detail {

// HexArgb puts the alpha first, a form Qt style sheets accept, so translucency survives: opaque
// red gives #ffff0000, and the banner's 0.45 alpha gives a colour starting with #73.
QString corCss(const QColor& c) {
    return c.name(QColor::HexArgb);
}

}  // namespace ponto_resumo_cards_detail

namespace prc_d = ponto_resumo_cards_detail;

ResumoHorasCard::ResumoHorasCard(AppIcon icone, const QString& titulo, const QString& valor,
                                 const std::optional<QString>& subtitulo,
                                 const std::optional<QColor>& corIcone, const std::optional<QColor>& corValor,
                                 QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("resumoHorasCard"));
    setProperty("vkRole", QStringLiteral("card"));
    // Cards of one row stand as tall as the tallest.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const AppColorScheme& cores = themeOf(parent ? parent : this).colors;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(4);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIconPixmap(icone, corIcone.value_or(cores.primary), 18, devicePixelRatioF()));
    topo->addWidget(icon, 0, Qt::AlignTop);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(QStringLiteral("resumoCardTitulo"));
    m_titulo->setProperty("vkText", QStringLiteral("labelMedium"));
    m_titulo->setWordWrap(true);
    // Stretch 1 hands the title all the width left by the icon, so a long title wraps beside it.
    topo->addWidget(m_titulo, 1);
    l->addLayout(topo);
    m_valor = new QLabel(valor, this);
    m_valor->setObjectName(QStringLiteral("resumoCardValor"));
    QFont f = m_valor->font();
    f.setBold(true);
    // The size is relative to the label's own font: 10 points become 11.5.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    m_valor->setFont(f);
    // Without corValor no style sheet is set, so the value keeps its normal text colour.
    if (corValor) m_valor->setStyleSheet(QStringLiteral("color: %1;").arg(prc_d::corCss(*corValor)));
    l->addWidget(m_valor);
    // No subtitle means no label and no extra height; an empty string would still add a label.
    if (subtitulo) {
        auto* sub = new QLabel(*subtitulo, this);
        sub->setObjectName(QStringLiteral("resumoCardSubtitulo"));
        sub->setProperty("vkText", QStringLiteral("bodySmall"));
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(prc_d::corCss(cores.onSurfaceVariant)));
        l->addWidget(sub);
    }
}

// The labels are the only place where the title and the value are kept, so both getters read them
// back.
QString ResumoHorasCard::titulo() const {
    return m_titulo->text();
}

QString ResumoHorasCard::valor() const {
    return m_valor->text();
}

// Both the position and rect() are in the card's own coordinates. Dragging off the card before
// letting go cancels the click: on a card 200 wide, a release at x 210 emits nothing.
void ResumoHorasCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT tocado();
}

// Adds late arrival and early leaving, each counted only beyond the tolerance: 12 and 5 minutes
// give 17. No period counts as 0. Being static, it can be called in the constructor's initialiser
// list before the base exists.
int AcimaToleranciaResumoCard::totalMinutos(const std::optional<PontoApuracaoPeriodo>& a) {
    return a ? a->totalAtrasoAcimaTolerancia + a->totalSaidaAntecipadaAcimaTolerancia : 0;
}

AcimaToleranciaResumoCard::AcimaToleranciaResumoCard(const std::optional<PontoApuracaoPeriodo>& apuracao,
                                                     const QString& formatoData, bool abrirDetalheAoTocar,
                                                     const std::optional<QString>& titulo, QWidget* parent)
    : ResumoHorasCard(
          AppIcon::errorOutline, titulo.value_or(QStringLiteral("Acima tolerancia")),
          apuracao ? apuracao->acimaToleranciaFmt() : QStringLiteral("-"), std::nullopt,
          totalMinutos(apuracao) > 0 ? themeOf(parent).colors.tertiary : themeOf(parent).colors.primary,
          std::nullopt, parent) {
    // The base constructor has already set its own object name; this one replaces it, so lookups
    // and style rules by name must use acimaToleranciaCard.
    setObjectName(QStringLiteral("acimaToleranciaCard"));
    // With nothing beyond the tolerance the card stays passive: no tooltip, no hand cursor and no
    // connection to tocado.
    if (!apuracao || totalMinutos(apuracao) <= 0) return;
    if (!abrirDetalheAoTocar) {
        setToolTip(apuracao->textoAcimaToleranciaDetalhe(formatoData));
        return;
    }
    setCursor(Qt::PointingHandCursor);
    // The click comes long after the constructor's reference parameters may be gone, so the lambda
    // holds its own copies of the period and the format.
    const PontoApuracaoPeriodo a = *apuracao;
    connect(this, &ResumoHorasCard::tocado, this,
            [this, a, formatoData] { vk::spawn(mostrarDetalheAcimaTolerancia(this, a, formatoData)); });
}

// The period and the format are taken by value because the coroutine's frame must own them beyond
// the caller's statement.
OwnedTask<void> mostrarDetalheAcimaTolerancia(QWidget* context, PontoApuracaoPeriodo apuracao,
                                              QString formatoData) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("acimaToleranciaDetalhe"));
    auto* l = new QVBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    auto* total = new QLabel(QStringLiteral("Total: ") + apuracao.acimaToleranciaFmt(), corpo);
    QFont f = total->font();
    f.setBold(true);
    total->setFont(f);
    l->addWidget(total);
    for (const QString& linha : apuracao.linhasAcimaToleranciaDetalhe(formatoData)) {
        auto* t = new QLabel(linha, corpo);
        t->setObjectName(QStringLiteral("acimaToleranciaLinha"));
        t->setWordWrap(true);
        l->addWidget(t);
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Acima da tolerancia");
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QVariant(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoAcimaTolerancia"));
    // The dialog deletes itself on closing, so nothing after the wait may use it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modality has to be set before show(), as it has no effect on a window already visible.
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
}

// With no suggestions the constructor stops before building any child. The explicit hide() also
// keeps the banner hidden when its parent is shown later.
PontoDuplicataAlertaBanner::PontoDuplicataAlertaBanner(const QList<PontoDuplicataSugestao>& sugestoes,
                                                       const QString& formatoHora,
                                                       std::function<void()> onInvalidarDuplicata,
                                                       std::function<void()> onInvalidarManual,
                                                       std::function<void()> onIgnorar, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pontoDuplicataAlerta"));
    if (sugestoes.isEmpty()) {
        hide();
        return;
    }
    const AppColorScheme& cores = themeOf(parent ? parent : this).colors;
    QColor fundo = cores.errorContainer;
    fundo.setAlphaF(0.45f);
    // The selector needs the object name set above. A plain QFrame rule would also paint the
    // labels inside, since QLabel derives from QFrame.
    setStyleSheet(QStringLiteral("QFrame#pontoDuplicataAlerta { background: %1; border-radius: 8px; }")
                      .arg(prc_d::corCss(fundo)));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);
    auto* linha = new QHBoxLayout;
    auto* icone = new QLabel(this);
    icone->setPixmap(appIconPixmap(AppIcon::errorOutline, cores.onErrorContainer, 20, devicePixelRatioF()));
    linha->addWidget(icone);
    auto* texto = new QLabel(textoDuplicataAlerta(sugestoes, formatoHora), this);
    texto->setObjectName(QStringLiteral("pontoDuplicataTexto"));
    QFont f = texto->font();
    f.setBold(true);
    texto->setFont(f);
    texto->setStyleSheet(QStringLiteral("color: %1;").arg(prc_d::corCss(cores.onErrorContainer)));
    texto->setWordWrap(true);
    linha->addWidget(texto, 1);
    l->addLayout(linha);
    auto* botoes = new QWidget(this);
    auto* fluxo = new FlowLayout(botoes, 8);
    fluxo->setContentsMargins(0, 0, 0, 0);
    // Captures by reference are fine here because this helper runs only inside the constructor;
    // the click handler, which lives on, copies its callback. An empty callback leaves a button
    // that does nothing.
    const auto botao = [&](const QString& nome, const QString& rotulo, const QString& variante,
                           std::function<void()> acao) {
        auto* b = new QPushButton(rotulo, botoes);
        b->setObjectName(nome);
        b->setProperty("vkButton", variante);
        // Inside a dialog an auto-default button could be pressed by Enter, which must not
        // invalidate a punch.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [acao] {
            if (acao) acao();
        });
        fluxo->addWidget(b);
    };
    botao(QStringLiteral("duplicataInvalidar"), QStringLiteral("Invalidar duplicata"),
          QStringLiteral("tonal"), std::move(onInvalidarDuplicata));
    botao(QStringLiteral("duplicataManual"), QStringLiteral("Invalidar manualmente"),
          QStringLiteral("outlined"), std::move(onInvalidarManual));
    botao(QStringLiteral("duplicataIgnorar"), QStringLiteral("Ignorar"), QStringLiteral("text"),
          std::move(onIgnorar));
    l->addWidget(botoes);
}

}  // namespace vk
