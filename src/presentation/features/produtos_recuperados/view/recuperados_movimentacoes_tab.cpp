/*
 * Shows the recorded sales as a list of cards and lets the user open, cancel, preview or print one
 * of them. The controller holds the state: its stateChanged signal leads to render(), which
 * refreshes the status widgets and rebuilds the cards when the sales or the running cancellations
 * differ from what was last drawn. A card knows nothing of the controller and reports taps and
 * cancel clicks through callbacks bound by the tab. The detail flow asks for the sale again behind
 * a waiting dialog, then acts on the choice the detail dialog stored. These flows answer later, so
 * their callbacks capture copies or a guarded pointer.
 */
#include "presentation/features/produtos_recuperados/view/recuperados_movimentacoes_tab.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/state/checked_read.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_preview_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace movimentacoes_tab_detail {

// Handed to the snack bar for success messages; for failures showSnack passes no colour.
const QColor kVerdeSucesso(46, 125, 50);

// The label has no parent yet: the layout it is added to gives it one. A null name leaves the
// object name empty, and quebra false keeps the text on one line.
QLabel* linhaTexto(const QString& text, const char* name = nullptr, bool quebra = true) {
    auto* label = new QLabel(text);
    label->setWordWrap(quebra);
    if (name) label->setObjectName(QLatin1String(name));
    return label;
}

// Changes a copy of the label's own font, so family and size stay as they were and only the weight
// differs.
QLabel* negrito(const QString& text, const char* name = nullptr, bool quebra = true) {
    QLabel* label = linhaTexto(text, name, quebra);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A range of 0 to 0 is Qt's form for a bar without known progress: it animates instead of showing
// a percentage. altura is the height in pixels.
QProgressBar* ocupado(int altura) {
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(altura);
    return bar;
}

// Keeps a waiting dialog up: Escape and the window's close do nothing.
class SemFechar : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Runs before the dialog sees the event, and true stops it there. The close event is also
    // ignored, because QWidget::close() looks at that flag to learn whether the window may go.
    // deleteLater() sends no close event, so the owner can still remove the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // The event type is tested first, since the cast to QKeyEvent is valid only for key
        // events. Escape has to be stopped here because QDialog would answer it with reject().
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The error red as it reads on that background: darker or lighter as the look needs.
QColor erroLegivel(const QWidget* widget, QPalette::ColorRole fundo = QPalette::Window) {
    // Worked out from the palette at the moment of the call. The result is a plain colour, so it
    // does not follow a later palette change.
    return readableOn(VarkenDialog::errorColor(), widget->palette().color(fundo));
}

// A missing login and one of blanks alone both give the dash, so the card keeps its user line. The
// detail dialog leaves the line out instead.
QString usuarioOuTraco(const RecuperadoVenda& venda) {
    const QString u = venda.usuarioLogin.value_or(QString()).trimmed();
    return u.isEmpty() ? QStringLiteral("—") : u;
}

}  // namespace movimentacoes_tab_detail

namespace mtd = movimentacoes_tab_detail;

// ---- Card ------------------------------------------------------------------------------------

MovimentacaoCard::MovimentacaoCard(const RecuperadoVenda& venda, bool cancelavel, std::function<void()> onTap,
                                   std::function<void()> onCancelar, QWidget* parent)
    : QFrame(parent), m_vendaId(venda.id), m_onTap(std::move(onTap)) {
    // The style sheet below selects by this name, which keeps the border and background off the
    // labels inside the card.
    setObjectName(QStringLiteral("movimentacaoCard"));
    setAttribute(Qt::WA_StyledBackground);
    // Copied before the style sheet is set, and written into it as colour names. The card keeps
    // these colours for its lifetime; another palette shows in cards built afterwards.
    const QPalette pal = palette();
    setStyleSheet(QStringLiteral(
                      "QFrame#movimentacaoCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                      " QFrame#movimentacaoCard:focus { border: 2px solid %3; }")
                      .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::Mid).name(),
                           pal.color(QPalette::Highlight).name()));
    setCursor(Qt::PointingHandCursor);
    // keyPressEvent needs the focus, and this policy lets the card take it by Tab as well as by
    // click.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Venda #") + QString::number(venda.id));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* titulo = new QHBoxLayout;
    titulo->setSpacing(8);
    titulo->addWidget(
        mtd::negrito(QStringLiteral("Venda #") + QString::number(venda.id), "movimentacaoTitulo", false));
    // For a sale that is not cancelled m_badge stays null, so users of badge() must check it.
    if (venda.cancelada) {
        m_badge = new QLabel(QStringLiteral("Cancelada"));
        m_badge->setObjectName(QStringLiteral("movimentacaoCancelada"));
        const QColor erro = VarkenDialog::errorColor();
        m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px;"
                                              " padding: 1px 8px; font-weight: 700; }")
                                   .arg(erro.name()));
        titulo->addWidget(m_badge);
    }
    titulo->addStretch();
    left->addLayout(titulo);
    // A company's long name wraps: the card stays as wide as the list, its total in view.
    left->addWidget(mtd::linhaTexto(QStringLiteral("Cliente: ") + venda.nomeCliente, nullptr, true));
    m_data = mtd::linhaTexto(QStringLiteral("Data: ") + MovimentacoesController::formatarData(venda.criadoEm),
                             nullptr, false);
    left->addWidget(m_data);
    m_usuario = mtd::linhaTexto(QStringLiteral("Usuário: ") + mtd::usuarioOuTraco(venda), nullptr, false);
    left->addWidget(m_usuario);
    QLabel* dica = mtd::linhaTexto(QStringLiteral("Toque para ver os itens"), nullptr, false);
    QFont small = dica->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    small.setItalic(true);
    dica->setFont(small);
    left->addWidget(dica);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(
        mtd::negrito(fmt::keepMoneyTogether(fmt::money(venda.total)), "movimentacaoTotal", false), 0,
        Qt::AlignRight);
    // Without this right or state there is no button at all, and m_cancelar stays null; render()
    // tests for that before enabling or disabling it.
    if (cancelavel) {
        m_cancelar = new QToolButton;
        m_cancelar->setObjectName(QStringLiteral("movimentacaoCancelar"));
        m_cancelar->setIcon(appIcon(AppIcon::cancel, mtd::erroLegivel(this), 20));
        m_cancelar->setToolTip(QStringLiteral("Cancelar operação"));
        m_cancelar->setAccessibleName(QStringLiteral("Cancelar operação"));
        m_cancelar->setAutoRaise(true);
        // The callback is moved into the connection, whose receiver is the card. An enabled button
        // handles its own click, so pressing it does not also run the card's tap.
        connect(m_cancelar, &QToolButton::clicked, this,
                [onCancelar = std::move(onCancelar)] { onCancelar(); });
        right->addWidget(m_cancelar, 0, Qt::AlignRight);
    }
    right->addStretch();
    row->addLayout(right);
    // The column's stretch would make the card grow with the list; it keeps its own height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

// Qt sends the release to the widget that got the press, even when the pointer has left it. The
// rectangle test thus lets the user drag off the card to give up the tap. The base handler still
// runs on this card after m_onTap, so the callback must not destroy the card on the spot.
void MovimentacaoCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    QFrame::mouseReleaseEvent(event);
}

// Return, Enter and Space do what a click does and end here. Other keys go to the base class,
// which leaves them to the parent, so scrolling keys can still reach the list around the card.
// With no callback set, the three keys take that path too.
void MovimentacaoCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        m_onTap) {
        m_onTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- Detail ----------------------------------------------------------------------------------

MovimentacaoDetalheDialog::MovimentacaoDetalheDialog(const RecuperadoVenda& venda, bool cancelavel,
                                                     bool podeImprimir, QWidget* parent)
    : QDialog(parent) {
    // Built once from the record passed in, which is not kept. The two flags decide which buttons
    // exist, and callers learn the outcome from acao() after the dialog has finished.
    const QString id = QString::number(venda.id);
    setWindowTitle(QStringLiteral("Venda #") + id);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 14);
    QLabel* titulo = mtd::negrito(windowTitle(), "movimentacaoDetalheTitulo");
    QFont big = titulo->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    titulo->setFont(big);
    outer->addWidget(titulo);

    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(4);
    col->addWidget(mtd::linhaTexto(QStringLiteral("Cliente: ") + venda.nomeCliente));
    col->addWidget(
        mtd::linhaTexto(QStringLiteral("Data: ") + MovimentacoesController::formatarData(venda.criadoEm)));
    col->addWidget(
        mtd::linhaTexto(QStringLiteral("Total: ") + fmt::keepMoneyTogether(fmt::money(venda.total))));
    // A missing or blank login drops the whole line here, where the card would show a dash.
    const QString usuario = venda.usuarioLogin.value_or(QString()).trimmed();
    if (!usuario.isEmpty())
        col->addWidget(mtd::linhaTexto(QStringLiteral("Usuário: ") + usuario, "detalheUsuario"));
    if (venda.cancelada) {
        QLabel* aviso =
            mtd::linhaTexto(QStringLiteral("Operação cancelada — estoque restituído"), "detalheCancelada");
        // This text sits on the dialog's own background, so the red is fitted to the Window role;
        // the cancel button below uses the Button role.
        aviso->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600;").arg(mtd::erroLegivel(this).name()));
        col->addWidget(aviso);
    }
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);
    col->addWidget(mtd::negrito(QStringLiteral("Itens")));
    col->addWidget(mtd::linhaTexto(formatRecuperadoVendaItensResumo(venda.itens), "detalheResumo"));
    for (const RecuperadoVendaItem& item : venda.itens) {
        auto* bloco = new QWidget;
        bloco->setObjectName(QStringLiteral("detalheItem"));
        auto* b = new QVBoxLayout(bloco);
        b->setContentsMargins(0, 6, 0, 0);
        b->setSpacing(1);
        b->addWidget(mtd::negrito(formatRecuperadoVendaItemResumo(item)));
        // The origin is optional per item: missing or blank text adds no line, and the price line
        // moves up.
        const QString origem = item.materialOrigemNome.value_or(QString()).trimmed();
        if (!origem.isEmpty()) b->addWidget(mtd::linhaTexto(QStringLiteral("Material origem: ") + origem));
        b->addWidget(mtd::linhaTexto(
            QStringLiteral("Preço unitário: ") + fmt::keepMoneyTogether(fmt::money(item.precoUnitario)) +
            QStringLiteral(" · Total: ") + fmt::keepMoneyTogether(fmt::money(item.valorTotal))));
        col->addWidget(bloco);
    }
    col->addStretch();
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body must be complete by now, because its size hint sets the minimum height below: a
    // hint of 100 gives 108, while a hint of 400 is capped at 160. The scroll area takes ownership
    // of the body.
    scroll->setWidget(corpo);
    scroll->setMinimumWidth(520);
    // Its hint shows the whole sale where the window has room; a short window scrolls the items.
    scroll->setMinimumHeight(std::min(160, corpo->sizeHint().height() + 8));
    outer->addWidget(scroll, 1);

    auto* acoes = new QHBoxLayout;
    acoes->addStretch();
    // Makes one action button, in the order of the calls, and returns it for styling. The click
    // stores the choice before accept(), since accept() emits finished and the tab reads acao() in
    // that handler. The inner lambda copies qual, which is gone once this helper returns.
    const auto acao = [&](const QString& texto, Acao qual) {
        auto* button = new QPushButton(texto);
        // Push buttons in a dialog are auto-default unless told otherwise, so a focused one would
        // answer Enter. Turning it off leaves Enter to the default button chosen below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, qual] {
            m_acao = qual;
            accept();
        });
        acoes->addWidget(button);
        return button;
    };
    // Built only when the sale may be cancelled. The click cancels nothing yet: the tab asks for
    // confirmation after this dialog has closed.
    if (cancelavel) {
        QPushButton* cancelar = acao(QStringLiteral("Cancelar operação"), Acao::cancelar);
        const QColor erro = mtd::erroLegivel(this, QPalette::Button);
        cancelar->setIcon(appIcon(AppIcon::cancel, erro, 18));
        cancelar->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(erro.name()));
    }
    // Printing and previewing share one right, so both buttons appear or neither does.
    if (podeImprimir) {
        acao(QStringLiteral("Imprimir cupom"), Acao::imprimir);
        acao(QStringLiteral("Visualizar cupom"), Acao::visualizar);
    }
    // Closing this way also goes through accept(), but stores nenhuma, the value m_acao starts
    // with. Escape and the window's close leave that value alone, so the tab treats the three
    // alike.
    QPushButton* fechar = acao(QStringLiteral("Fechar"), Acao::nenhuma);
    // Enter in a freshly opened dialog closes it rather than starting a cancellation or a print.
    fechar->setDefault(true);
    fechar->setFocus();
    outer->addLayout(acoes);
}

// Compares the whole visible text, accents included, and returns the first match. The result is
// null when no button has that text, as for "Imprimir cupom" when podeImprimir was false.
QPushButton* MovimentacaoDetalheDialog::botao(const QString& texto) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == texto) return b;
    return nullptr;
}

// ---- Tab -------------------------------------------------------------------------------------

MovimentacoesTab::MovimentacoesTab(MovimentacoesServices services, const RecuperadosTabRights& rights,
                                   QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("movimentacoesTab"));
    // produtos is dereferenced here, so it must be set although the struct defaults it to null;
    // cupom is passed on as a pointer. The controller is a child of the tab and goes with it.
    m_controller = new MovimentacoesController(*m_services.produtos, m_services.cupom, rights.vendaCancelar,
                                               rights.vendaImprimir, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    m_conteudo = new QWidget;
    auto* col = new QVBoxLayout(m_conteudo);
    col->setContentsMargins(16, 12, 16, 12);
    auto* header = new QHBoxLayout;
    QLabel* titulo = mtd::negrito(QStringLiteral("Movimentações"));
    QFont big = titulo->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    titulo->setFont(big);
    header->addWidget(titulo);
    header->addStretch();
    m_atualizar = new QToolButton;
    m_atualizar->setObjectName(QStringLiteral("movimentacoesAtualizar"));
    setButtonAppIcon(m_atualizar, AppIcon::refresh, QStringLiteral("Atualizar"), 20);
    header->addWidget(m_atualizar);
    col->addLayout(header);
    connect(m_atualizar, &QToolButton::clicked, this, &MovimentacoesTab::carregar);
    // A thin bar of 3 pixels under the header; render() shows it while a load runs.
    m_progresso = mtd::ocupado(3);
    col->addWidget(m_progresso);
    m_vazio = mtd::linhaTexto(QStringLiteral("Nenhuma venda registrada."), "movimentacoesVazio");
    m_vazio->setAlignment(Qt::AlignCenter);
    // The empty text and the scroll area below have the same stretch, and render() shows one of
    // them at a time, so the visible one gets the free height.
    col->addWidget(m_vazio, 1);
    m_lista = new QWidget;
    m_listaLayout = new QVBoxLayout(m_lista);
    m_listaLayout->setContentsMargins(0, 0, 4, 0);
    m_listaLayout->setSpacing(8);
    auto* scroll = new PageScrollArea;
    scroll->setObjectName(QStringLiteral("movimentacoesLista"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // This puts m_lista inside the scroll area's viewport, which makes the scroll area its
    // grandparent. render() relies on that nesting.
    scroll->setWidget(m_lista);
    col->addWidget(scroll, 1);
    // The loading and failed faces are the program's own; a failed reload keeps the sales shown
    // under the sentence.
    m_load = new LoadStateView(m_conteudo, this);
    m_load->setObjectName(QStringLiteral("movimentacoesLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, &MovimentacoesTab::carregar);
    root->addWidget(m_load);

    // Connected before the first carregar(), so a state change made while the load starts already
    // reaches render().
    connect(m_controller, &MovimentacoesController::stateChanged, this, &MovimentacoesTab::render);
    connect(m_controller, &MovimentacoesController::mensagem, this, &MovimentacoesTab::showSnack);
    // Draws the controller's initial state first, so the widgets' visibility is settled before the
    // load reports anything.
    render();
    carregar();
}

// Cards are created with m_lista as parent, so a search of its direct children finds them without
// walking through the labels and buttons inside.
QList<MovimentacaoCard*> MovimentacoesTab::cards() const {
    return m_lista->findChildren<MovimentacaoCard*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first load, the refresh button and the retry of the load view share this entry.
void MovimentacoesTab::carregar() {
    m_controller->carregar();
}

void MovimentacoesTab::showSnack(const QString& text, bool sucesso) {
    SnackBar::show(this, text, SnackBar::defaultDurationMs,
                   sucesso ? std::optional<QColor>(mtd::kVerdeSucesso) : std::nullopt);
}

// Runs on each stateChanged and has two parts: the status widgets are set on every pass, while the
// cards are rebuilt only past the comparison below.
void MovimentacoesTab::render() {
    const MovimentacoesState& s = m_controller->state();
    // An empty answer keeps the tab's header and its own "Nenhuma venda registrada."; a failure
    // stays told while its retry runs.
    m_load->setState(LoadState::from(s.carregando && !s.erro, s.erro, false, !s.vendas.isEmpty()));
    m_atualizar->setEnabled(!s.carregando);
    m_progresso->setVisible(s.carregando);
    m_vazio->setVisible(s.vendas.isEmpty());
    // From m_lista the first parent is the viewport and the second the scroll area. Hiding the
    // whole area frees its space for the empty text; wrapping m_lista in another widget would
    // break this line.
    m_lista->parentWidget()->parentWidget()->setVisible(!s.vendas.isEmpty());
    // A change in the loading flag or the error alone stops here, so existing cards keep their
    // keyboard focus. m_renderizado lets the first pass through, where the empty state would equal
    // the empty members.
    if (m_renderizado && s.vendas == m_mostradas && s.cancelando == m_cancelandoMostrados) return;
    m_renderizado = true;
    m_mostradas = s.vendas;
    m_cancelandoMostrados = s.cancelando;
    // The old cards and the trailing stretch make way for a full rebuild; cards are not matched
    // one by one with the new sales.
    clearLayout(m_listaLayout, ClearedWidgets::detachThenDelete);
    for (const RecuperadoVenda& venda : s.vendas) {
        // The callbacks outlive this pass, so they hold a copy of the id or of the sale. A
        // reference into the state could dangle once another load replaces the list.
        const qint64 id = venda.id;
        auto* card = new MovimentacaoCard(
            venda, m_controller->cancelavel(venda), [this, venda] { abrirDetalhe(venda); },
            [this, id] { confirmarCancelamentoOperacao(id); }, m_lista);
        // A sale whose cancellation is running keeps its button, but disabled. With 7 in
        // cancelando, card 7 is blocked and card 8 still works. That is why a change in the set
        // must also lead to a rebuild.
        if (card->cancelar()) card->cancelar()->setEnabled(!s.cancelando.contains(id));
        m_listaLayout->addWidget(card);
    }
    // Goes last, so spare height falls below the cards instead of between them.
    m_listaLayout->addStretch();
}

// The record from the list gives the flow just its id; what the detail shows comes from the new
// read.
void MovimentacoesTab::abrirDetalhe(const RecuperadoVenda& venda) {
    detalheFluxo(venda);
}

void MovimentacoesTab::confirmarCancelamentoOperacao(qint64 vendaId) {
    cancelamentoFluxo(vendaId);
}

void MovimentacoesTab::visualizarCupomVenda(const RecuperadoVenda& venda) {
    cupomFluxo(venda);
}

// Prints without a dialog in between; the controller does the work.
void MovimentacoesTab::imprimirCupomVenda(const RecuperadoVenda& venda) {
    m_controller->imprimir(venda);
}

// Runs in three steps that do not block: a waiting dialog goes up, the answer replaces it with a
// message or the detail dialog, and the end of that dialog starts the chosen action.
void MovimentacoesTab::detalheFluxo(const RecuperadoVenda& venda) {
    // The dialog is a child of the tab and could be gone before the answer comes. The QPointer
    // then turns null, and the callback tests it.
    QPointer<QDialog> espera(new QDialog(this));
    espera->setObjectName(QStringLiteral("movimentacaoEspera"));
    espera->setWindowTitle(QStringLiteral("Venda #") + QString::number(venda.id));
    espera->setModal(true);
    auto* row = new QHBoxLayout(espera);
    row->setContentsMargins(20, 16, 20, 16);
    QProgressBar* bar = mtd::ocupado(6);
    bar->setFixedWidth(60);
    row->addWidget(bar);
    row->addWidget(new QLabel(QStringLiteral("Carregando detalhes da venda...")));
    // Escape must not close it: the wait ends with the answer.
    espera->installEventFilter(new mtd::SemFechar(espera));
    // show() returns at once, unlike exec(), so the request below can start. The modal flag set
    // above still blocks input to the rest of the program meanwhile.
    espera->show();
    // venda is a reference that may end before the answer comes, so the callback takes this copy.
    const qint64 vendaId = venda.id;
    spawn(this, m_controller->detalhe(vendaId),
          [this, espera, vendaId](ReadResult<std::optional<RecuperadoVenda>> lida) {
              // Done before the result is looked at, so a failed read, a sale not found and a
              // success each take the waiting dialog down.
              if (espera) espera->deleteLater();
              // A sale that could not be read opens nothing to cancel or print: the failure says so.
              if (failedAndTold(lida, [this](const QString& text) { showSnack(text, false); })) return;
              // value() is reached only after the failure check. A read can succeed and still
              // bring no sale, so the optional gets its own test and its own message with the
              // number.
              const std::optional<RecuperadoVenda>& detalhe = lida.value();
              if (!detalhe) {
                  showSnack(QStringLiteral("Não foi possível carregar os detalhes da venda #") +
                                QString::number(vendaId) + QStringLiteral("."),
                            false);
                  return;
              }
              // The right to cancel is judged on the record just read, not on the list's copy: a
              // sale cancelled since the list was loaded is measured by its present state.
              auto* dialog = new MovimentacaoDetalheDialog(*detalhe, m_controller->cancelavel(*detalhe),
                                                           m_controller->podeImprimir(), this);
              // open() does not wait for the user. finished comes later from the event loop, so
              // connecting after this line misses nothing.
              dialog->open();
              // The choice is applied as the dialog finishes, inside its signal.
              connect(
                  dialog, &QDialog::finished, this,
                  [this, dialog, detalhe = *detalhe](int) {
                      // The choice is read while the dialog is surely alive. Deletion is deferred
                      // because this code runs inside the dialog's own signal, where a direct
                      // delete would pull the sender away.
                      const MovimentacaoDetalheDialog::Acao acao = dialog->acao();
                      dialog->deleteLater();
                      switch (acao) {
                          case MovimentacaoDetalheDialog::Acao::cancelar:
                              confirmarCancelamentoOperacao(detalhe.id);
                              break;
                          case MovimentacaoDetalheDialog::Acao::imprimir:
                              imprimirCupomVenda(detalhe);
                              break;
                          case MovimentacaoDetalheDialog::Acao::visualizar:
                              visualizarCupomVenda(detalhe);
                              break;
                          // Reached by "Fechar", Escape and the window's close alike; the list
                          // stays as it is.
                          case MovimentacaoDetalheDialog::Acao::nenhuma:
                              break;
                      }
                  },
                  Qt::SingleShotConnection);
          });
}

// Shared by the card's button and the detail dialog, so both ways ask the same question. A false
// answer does nothing; a true one hands the id to the controller, whose state change then updates
// the cards.
void MovimentacoesTab::cancelamentoFluxo(qint64 vendaId) {
    const QString id = QString::number(vendaId);
    spawn(this,
          showConfirmActionDialog(
              this, QStringLiteral("Cancelar operação"),
              QStringLiteral("Confirma o cancelamento da venda #") + id +
                  QStringLiteral("?\n\nO estoque de cada material origem será restituído automaticamente."),
              QStringLiteral("Cancelar operação"), QStringLiteral("Voltar"), true),
          [this, vendaId](bool sim) {
              if (sim) m_controller->cancelar(vendaId);
          });
}

// First builds the receipt's PDF, then opens the preview with it. The title is made up front and
// captured, as venda may no longer exist when the PDF is ready.
void MovimentacoesTab::cupomFluxo(const RecuperadoVenda& venda) {
    const QString title = QStringLiteral("Cupom — venda #") + QString::number(venda.id);
    spawn(this, RecuperadosVendaTab::cupomPdf(MovimentacoesController::cupomDaVenda(venda)),
          [this, title](const QByteArray& pdf) {
              // preview is an optional replacement for the standard screen. Calling an empty
              // std::function would throw, so it is tested first.
              if (m_services.preview)
                  spawn(this, m_services.preview(this, pdf, title));
              else
                  spawn(this, showPdfPreview(this, pdf, title));
          });
}

}  // namespace vk
