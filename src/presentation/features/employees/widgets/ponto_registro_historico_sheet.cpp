/*
 * Shows the history of one punch in a bottom sheet and finishes when the sheet is dismissed. A
 * shared state object drives the view: a load marks it as loading, the answer is applied to it,
 * and render follows each step, showing either the progress bar, a message or the list of event
 * cards. The first load starts right after the sheet is opened, and the refresh button runs the
 * same load again. The coroutine itself only waits for the dismissal, so loads run beside it.
 */
#include "presentation/features/employees/widgets/ponto_registro_historico_sheet.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/sales/ops/time_clock_ops.h"
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace ponto_registro_historico_sheet_detail {

// The button shows just an icon, so the hint also serves as its accessible name for screen
// readers.
QToolButton* botaoIcone(const QString& nome, AppIcon icone, const QString& dica, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setAutoRaise(true);
    setButtonAppIcon(b, icone, dica);
    b->setAccessibleName(dica);
    return b;
}

// One event as a row: a round icon at the top left, then the title and as many text lines as
// linhasEvento returns. The parent must be themed as the list is, since the colours are read from
// it when the card is built.
QWidget* cartaoEvento(const PontoRegistroEvento& evento, QWidget* parent) {
    const AppColorScheme& cores = themeOf(parent).colors;
    auto* cartao = new QWidget(parent);
    cartao->setObjectName(QStringLiteral("historicoEvento"));
    auto* linha = new QHBoxLayout(cartao);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* avatar = new QLabel(cartao);
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    // A radius of 18 on the fixed 36 by 36 label makes a full circle.
    avatar->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 18px; }").arg(cores.primaryContainer.name()));
    // Rendered for the screen's pixel ratio, so the 20-pixel icon stays sharp on scaled displays.
    avatar->setPixmap(
        appIconPixmap(AppIcon::history, cores.onPrimaryContainer, 20, cartao->devicePixelRatioF()));
    linha->addWidget(avatar, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(ponto_acoes::rotuloEvento(evento), cartao);
    titulo->setObjectName(QStringLiteral("historicoEventoTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    textos->addWidget(titulo);
    for (const QString& l : ponto_acoes::linhasEvento(evento)) {
        auto* t = new QLabel(l, cartao);
        t->setObjectName(QStringLiteral("historicoEventoLinha"));
        t->setWordWrap(true);
        textos->addWidget(t);
    }
    linha->addLayout(textos, 1);
    return cartao;
}

}  // namespace ponto_registro_historico_sheet_detail

namespace prhs_d = ponto_registro_historico_sheet_detail;

// dataSource is kept by reference for later refreshes, so it must outlive the sheet, not just the
// first read.
OwnedTask<void> mostrarPontoRegistroHistoricoSheet(QWidget* context, SalesTimeClockOps& dataSource,
                                                   qint64 registroId, QString subtitulo) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("historicoBatidaCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(16, 8, 16, 16);
    auto* cabecalho = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Historico da batida"), corpo);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.2);
    titulo->setFont(ft);
    titulos->addWidget(titulo);
    auto* sub = new QLabel(subtitulo, corpo);
    sub->setObjectName(QStringLiteral("historicoSubtitulo"));
    QPalette ps = sub->palette();
    // WindowText is the palette role a QLabel draws its text with.
    ps.setColor(QPalette::WindowText, themeOf(context).colors.onSurfaceVariant);
    sub->setPalette(ps);
    titulos->addWidget(sub);
    cabecalho->addLayout(titulos, 1);
    QToolButton* atualizar = prhs_d::botaoIcone(QStringLiteral("historicoAtualizar"), AppIcon::refresh,
                                                QStringLiteral("Atualizar"), corpo);
    QToolButton* fechar = prhs_d::botaoIcone(QStringLiteral("historicoFechar"), AppIcon::close,
                                             QStringLiteral("Fechar"), corpo);
    cabecalho->addWidget(atualizar, 0, Qt::AlignTop);
    cabecalho->addWidget(fechar, 0, Qt::AlignTop);
    layout->addLayout(cabecalho);
    auto* divisor = new QFrame(corpo);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    QPalette pd = divisor->palette();
    // A plain frame line is drawn in WindowText, so this role sets the divider's colour.
    pd.setColor(QPalette::WindowText, themeOf(context).colors.outlineVariant);
    divisor->setPalette(pd);
    layout->addWidget(divisor);
    auto* progresso = new QProgressBar(corpo);
    progresso->setObjectName(QStringLiteral("historicoCarregando"));
    // An empty range turns the bar into a busy indicator, as the read reports no progress.
    progresso->setRange(0, 0);
    progresso->setTextVisible(false);
    progresso->setFixedHeight(4);
    layout->addWidget(progresso);
    auto* aviso = new QLabel(corpo);
    aviso->setObjectName(QStringLiteral("historicoMensagem"));
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    auto* area = new PageScrollArea(corpo);
    area->setObjectName(QStringLiteral("historicoLista"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    layout->addWidget(area, 1);
    // Takes the spare height while the area is hidden, so the header and the message stay at the
    // top; once the area shows, its stretch factor of 1 wins over this 0.
    layout->addStretch(0);

    auto estado = std::make_shared<ponto_acoes::PontoHistoricoEstado>();
    // Keeps the three views exclusive: loading shows the bar, otherwise items show the area and no
    // items show the message. Call it after each change of the state.
    const auto render = [estado, progresso, aviso, area, atualizar] {
        progresso->setVisible(estado->carregando);
        atualizar->setEnabled(!estado->carregando);
        const bool comItens = !estado->itens.isEmpty();
        area->setVisible(!estado->carregando && comItens);
        aviso->setVisible(!estado->carregando && !comItens);
        if (!comItens) aviso->setText(estado->mensagem.value_or(QStringLiteral("Nenhum evento registrado.")));
        // While loading, the old list widget stays in the hidden area; it is replaced when the new
        // items are drawn.
        if (estado->carregando || !comItens) return;
        auto* lista = new QWidget;
        auto* l = new QVBoxLayout(lista);
        l->setContentsMargins(0, 8, 0, 0);
        l->setSpacing(8);
        for (const PontoRegistroEvento& e : estado->itens) l->addWidget(prhs_d::cartaoEvento(e, lista));
        // Keeps a few cards at the top instead of spreading them over the height.
        l->addStretch(1);
        // setWidget deletes the list set before, so refreshes do not pile up widgets. The layout
        // has to be in place before this call for the content to be shown.
        area->setWidget(lista);
    };
    // A refresh can start only once the previous read has ended (the button is disabled).
    auto carregar = std::make_shared<std::function<void()>>();
    *carregar = [estado, render, corpo, &dataSource, registroId] {
        // The state enters loading before render, so the bar appears and the refresh button is
        // disabled before the read starts.
        estado->iniciarCarga();
        render();
        spawn(corpo, dataSource.fetchPontoRegistroHistorico(registroId),
              [estado, render](ReadResult<PontoRegistroHistorico> resposta) {
                  // A failed read becomes none, so success and failure both go through aplicar and
                  // the same render.
                  estado->aplicar(resposta ? std::optional<PontoRegistroHistorico>(resposta.value())
                                           : std::nullopt);
                  render();
              });
    };
    // The connection holds the shared function, which keeps it alive for later clicks after this
    // coroutine ends. The function does not capture itself, so there is no ownership cycle.
    QObject::connect(atualizar, &QToolButton::clicked, corpo, [carregar] { (*carregar)(); });

    BottomSheet::Options options;
    options.initialFraction = 0.55;
    options.minFraction = 0.35;
    options.objectName = QStringLiteral("historicoBatidaSheet");
    // A tracked pointer, since the sheet can be destroyed while callbacks or this coroutine still
    // refer to it.
    QPointer<BottomSheet> sheet = BottomSheet::open(context, corpo, options);
    QObject::connect(fechar, &QToolButton::clicked, sheet.data(), [sheet] {
        if (sheet) sheet->dismiss();
    });
    (*carregar)();
    // The load is already under way here, so the list fills while the coroutine waits. Without a
    // sheet there is nothing to wait for and it ends at once.
    if (sheet) co_await qCoro(sheet.data(), &BottomSheet::dismissed);
}

}  // namespace vk
