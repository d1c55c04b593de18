/*
 * Lets the weigher pick a camera profile by its live pictures and hands back the photos taken with
 * it. The entry function loads the saved profiles, opens the dialog and stays suspended until it
 * finishes. The dialog keeps no choice of its own: clicks go to the controller, whose stateChanged
 * runs render(), and render() picks one of three stacked pages and marks the cards. Cards are
 * built once, when the state first has both a recorder and a password. The result must be stored
 * before accept(), because the accepted handler copies it out of a dialog that deletes itself on
 * close.
 */
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/controller/balanceiro_dvr_perfil_captura_controller.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vk {

namespace balanceiro_dvr_perfil_captura_picker_detail {

// A live picture kept at 16:9 of the width it is given.
class PickerAspectFrame : public QWidget {
  public:
    // The layout makes the child a child of this frame, so the frame owns it. The size policy
    // offers height-for-width, and resizeEvent() then holds the height with a minimum.
    explicit PickerAspectFrame(QWidget* child, QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumHeight(kAlturaMinima);
    }
    // On a short window the picture is at most this high (and its width at 16:9 of it), so a
    // whole card shows in the list.
    void setTeto(int teto) {
        // At least 1, so a ceiling of zero or less, as a very short list could give, does not turn
        // into a zero or negative size limit.
        m_teto = std::max(1, teto);
        // The width is limited along with the height, or a wide card would stretch the picture
        // past 16:9. A ceiling of 90 gives a width of at most 160 and a minimum height of 90; a
        // ceiling of 200 gives 355 and leaves the minimum at 140.
        setMaximumWidth(m_teto * 16 / 9);
        setMinimumHeight(std::min(kAlturaMinima, m_teto));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }

  protected:
    // A scrolling list squeezes height-for-width rows to nothing; the height the width asks for
    // is made the minimum, so the picture keeps its 16:9 inside the card.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The ceiling is applied last, so it wins over the usual minimum. With a ceiling of 200, a
        // width of 320 wants 180 and gets it, while a width of 200 wants 112 and is raised to 140;
        // with a ceiling of 90 the answer is 90.
        const int wanted = std::min(m_teto, std::max(kAlturaMinima, heightForWidth(width())));
        // Set only on a change: a new minimum makes the layout run again and may resize this frame
        // once more. The wanted height depends on the width alone, so the second pass finds it in
        // place and stops.
        if (minimumHeight() != wanted) setMinimumHeight(wanted);
    }

  private:
    static constexpr int kAlturaMinima = 140;
    // Until setTeto() is called this is Qt's largest widget size, so it does not limit the height
    // worked out in resizeEvent().
    int m_teto = QWIDGETSIZE_MAX;
};

// The empty radio mark of a card not chosen: a ring in the outline colour.
QPixmap anelVazio(const QColor& color, int size, qreal dpr) {
    // The pixmap is made in device pixels, so 22 at a ratio of 1.5 is 33 pixels wide. The ratio is
    // set before the painter starts, which lets the drawing below use logical units.
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, so it is cleared before the ring is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // The inset leaves room for the pen, which is centred on the line. At size 22 the circle runs
    // from 3 to 19, and its 2 px stroke reaches from 2 to 20, inside the pixmap.
    painter.drawEllipse(QRectF(3, 3, size - 6, size - 6));
    return pixmap;
}

// The room the picker opens in: its opener's window, else the screen.
QSize roomOf(const QWidget* widget) {
    // A null widget is accepted. A window not yet visible is passed over, because its size need
    // not be the one it will have on screen.
    if (const QWidget* window = widget ? widget->window() : nullptr; window && window->isVisible())
        return window->size();
    // The widget's own screen comes first, then the primary one; with no screen at all a fixed
    // 1366 x 768 is assumed, so callers get a usable size.
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1366, 768);
}

}  // namespace balanceiro_dvr_perfil_captura_picker_detail

// Builds the name row and the two pictures, then calls applyLook(), which needs m_radio and so has
// to come last. The card does not select itself on a click; it emits clicked() and waits for
// setSelecionado().
BalanceiroDvrPerfilCard::BalanceiroDvrPerfilCard(const BalancaDvrPerfil& perfil, const DvrConfig& dvr,
                                                 const QString& senha, StreamPlayerFactory players,
                                                 QWidget* parent)
    : QFrame(parent), m_perfilId(perfil.id) {
    namespace d = balanceiro_dvr_perfil_captura_picker_detail;
    // The style rules in applyLook() select the card by this name, so both must change together.
    setObjectName(QStringLiteral("balPickCard"));
    // Lets the card take focus by Tab as well as by mouse; without focus keyPressEvent() would not
    // be reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(perfil.nome);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* nome = new QLabel;
    nome->setObjectName(QStringLiteral("balPickNome"));
    QFont font = nome->font();
    font.setBold(true);
    nome->setFont(font);
    // Measured with the bold font the label uses, since the normal one would give too small a
    // width. Names wider than 560 px are cut with an ellipsis, and the tooltip keeps the full
    // text.
    nome->setText(QFontMetrics(font).elidedText(perfil.nome, Qt::ElideRight, 560));
    nome->setToolTip(perfil.nome);
    top->addWidget(nome, 1);
    m_radio = new QLabel;
    m_radio->setObjectName(QStringLiteral("balPickRadio"));
    top->addWidget(m_radio, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // A separate config for the pictures; the caller's stays as it was.
    const DvrConfig leve = dvr.copyWith(true);
    auto view = [&](int canal, const QString& rotulo, const QString& sufixo) {
        DvrStreamView::Inputs inputs;
        inputs.config = leve;
        inputs.canal = canal;
        inputs.rotulo = rotulo;
        inputs.senha = senha;
        inputs.alturaPadrao = 140;
        inputs.versaoConexao = 0;
        inputs.mostrarSobreposicoes = true;
        // Copied and not moved, because this lambda runs twice and the second picture needs the
        // factory too.
        inputs.players = players;
        auto* stream = new DvrStreamView(std::move(inputs));
        // The profile id keeps the names apart between cards: id "p1" gives "bal-pick-p1-painel"
        // and "bal-pick-p1-plat".
        stream->setObjectName(QStringLiteral("bal-pick-") + perfil.id + sufixo);
        auto* frame = new d::PickerAspectFrame(stream);
        m_frames.append(frame);
        row->addWidget(frame, 1);
        return stream;
    };
    m_painel = view(perfil.canal1, QStringLiteral("Painel"), QStringLiteral("-painel"));
    m_plataforma = view(perfil.canal2, QStringLiteral("Plataforma"), QStringLiteral("-plat"));
    column->addLayout(row);
    applyLook();
}

void BalanceiroDvrPerfilCard::setAlturaImagem(int altura) {
    // The frame class is known only in this source file, so the list holds plain QWidget pointers.
    // The cast holds because the constructor appends nothing but PickerAspectFrame objects; keep
    // it so when adding to m_frames.
    for (QWidget* frame : std::as_const(m_frames))
        static_cast<balanceiro_dvr_perfil_captura_picker_detail::PickerAspectFrame*>(frame)->setTeto(altura);
}

void BalanceiroDvrPerfilCard::setSelecionado(bool selecionado) {
    // render() calls this on each card at each state change it draws, so an unchanged card returns
    // before the style sheet is parsed again.
    if (m_selecionado == selecionado) return;
    m_selecionado = selecionado;
    applyLook();
}

// Redraws border, background and radio mark from m_selecionado and the theme found at the time of
// the call.
void BalanceiroDvrPerfilCard::applyLook() {
    const ResolvedTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    QColor tint = primary;
    // 24 of 255 is about 9 percent, a faint wash of the primary colour behind the chosen card.
    tint.setAlpha(24);
    setStyleSheet(m_selecionado
                      ? QStringLiteral("QFrame#balPickCard { border: 2px solid %1; border-radius: 12px; "
                                       "background: rgba(%2, %3, %4, %5); }")
                            .arg(primary.name())
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alpha())
                      : QStringLiteral("QFrame#balPickCard { border: 1px solid %1; border-radius: 12px; }")
                                .arg(theme.colors.outlineVariant.name()) +
                            focusRingRule(QStringLiteral("QFrame#balPickCard"), theme.colors.surface,
                                          QColor(), QString(), 12));
    m_radio->setPixmap(m_selecionado ? appIconPixmap(AppIcon::checkCircle, primary, 22, devicePixelRatioF())
                                     : balanceiro_dvr_perfil_captura_picker_detail::anelVazio(
                                           theme.colors.outline, 22, devicePixelRatioF()));
    // The mark is only a picture, so this text is what tells a screen reader whether the card is
    // chosen.
    m_radio->setAccessibleName(m_selecionado ? QStringLiteral("Selecionado")
                                             : QStringLiteral("Não selecionado"));
}

void BalanceiroDvrPerfilCard::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release over the live pictures comes back to the card.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void BalanceiroDvrPerfilCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card gives no click, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void BalanceiroDvrPerfilCard::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, so holding the key selects once. A press of Return or Enter ends
    // here; passed on, it would reach QDialog, which answers by pressing its default button,
    // "Adicionar item".
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

int BalanceiroDvrPerfilCapturaPickerBody::larguraConteudo(int screenWidth) {
    // A width of 1366 gives 760, 600 gives 552, and 300 gives 280, where the lower limit wins over
    // the 252 left after the margins.
    return std::max(280, std::min(760, screenWidth - 48));
}

// Builds all three pages up front, connects them and draws the first state. The profile cards are
// left to buildCards(), since they need the recorder and password that loading brings.
BalanceiroDvrPerfilCapturaPickerBody::BalanceiroDvrPerfilCapturaPickerBody(QList<BalancaDvrPerfil> perfis,
                                                                           StreamPlayerFactory players,
                                                                           QWidget* parent)
    : QDialog(parent),
      m_controller(new BalanceiroDvrPerfilCapturaController(std::move(perfis), this)),
      m_players(std::move(players)) {
    namespace d = balanceiro_dvr_perfil_captura_picker_detail;
    setObjectName(QStringLiteral("balanceiroDvrPerfilCapturaPicker"));
    setWindowTitle(QStringLiteral("Perfil de câmeras"));
    setModal(true);
    const ResolvedTheme theme = themeOf(parent);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // render() addresses the pages by index, so the order of the addWidget() calls matters: 0
    // loading, 1 no recorder, 2 choosing.
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages);

    // Loading.
    auto* loading = new QWidget;
    loading->setFixedHeight(220);
    auto* loadingColumn = new QVBoxLayout(loading);
    QProgressBar* ring = form_parts::smallSpinner(QStringLiteral("balPickCarregando"), loading);
    ring->show();
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    // No recorder.
    auto* semDvr = new QWidget;
    auto* semDvrColumn = new QVBoxLayout(semDvr);
    auto* semDvrText = new QLabel(QStringLiteral("Nenhum DVR ativo configurado."));
    semDvrText->setObjectName(QStringLiteral("balPickSemDvr"));
    semDvrText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
    semDvrColumn->addWidget(semDvrText);
    m_fechar = new QPushButton(QStringLiteral("Fechar"));
    m_fechar->setProperty("vkButton", QStringLiteral("text"));
    m_fechar->setAutoDefault(false);
    semDvrColumn->addWidget(m_fechar, 0, Qt::AlignRight);
    m_pages->addWidget(semDvr);

    // Choosing.
    auto* escolha = new QWidget;
    auto* column = new QVBoxLayout(escolha);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* titulo = new QLabel(QStringLiteral("Perfil de câmeras"));
    QFont titleFont = titulo->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    titulo->setFont(titleFont);
    column->addWidget(titulo);
    auto* linha = new QLabel(
        QStringLiteral("Selecione o perfil com painel e plataforma para capturar as fotos deste item."));
    linha->setWordWrap(true);
    column->addWidget(linha);
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cardsHost = new QWidget;
    m_cardsColumn = new QVBoxLayout(cardsHost);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(12);
    scroll->setWidget(cardsHost);
    column->addWidget(scroll, 1);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("vkRole", QStringLiteral("divider"));
    column->addWidget(divider);
    auto* actions = new QHBoxLayout;
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    // An auto-default button becomes the default while it has focus; turned off here, so
    // "Adicionar item" stays the dialog's default.
    m_cancelar->setAutoDefault(false);
    actions->addWidget(m_cancelar);
    actions->addStretch(1);
    QProgressBar* spinner = form_parts::smallSpinner(QStringLiteral("balPickCapturando"), escolha);
    m_capturandoSpinner = spinner;
    actions->addWidget(spinner);
    m_adicionar = new QPushButton(QStringLiteral("Adicionar item"));
    m_adicionar->setObjectName(QStringLiteral("balPickAdicionar"));
    m_adicionar->setProperty("vkButton", QStringLiteral("filled"));
    m_adicionar->setIcon(appIcon(AppIcon::add, theme.colors.onPrimary, 18));
    m_adicionar->setDefault(true);
    actions->addWidget(m_adicionar);
    column->addLayout(actions);
    m_pages->addWidget(escolha);

    const QSize available = d::roomOf(parent);
    const int width = larguraConteudo(available.width());
    // Adds back the two 24 px side margins that larguraConteudo() took off, so a content width of
    // 760 makes a dialog 808 wide.
    setFixedWidth(width + 48);
    setMaximumHeight(static_cast<int>(available.height() * 0.85));
    // Room for two cards with their pictures where the window allows it, one at the least; on a
    // short window the pictures are smaller, so that one still shows whole.
    m_listaAltura = std::clamp(static_cast<int>(available.height() * 0.85) - 170, 120, 540);
    scroll->setMinimumHeight(m_listaAltura);

    // reject() is virtual, so both buttons run this class's override and its check for a running
    // capture.
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { onAdicionar(); });
    connect(m_controller, &BalanceiroDvrPerfilCapturaController::stateChanged, this,
            &BalanceiroDvrPerfilCapturaPickerBody::render);
    m_controller->setShowMessage([this](const QString& text, int ms) { SnackBar::show(this, text, ms); });
    // Draws the starting state before loading begins, so the dialog opens with a page already
    // chosen.
    render();
    // In the first moment after it is shown.
    QTimer::singleShot(0, this, [this] { spawn(this, m_controller->carregar()); });
}

// Makes the cards the first time the state holds what they need. render() calls this again on
// later changes, and the cards already there are kept along with their running pictures.
void BalanceiroDvrPerfilCapturaPickerBody::buildCards() {
    const BalanceiroDvrPerfilCapturaState& s = m_controller->state();
    if (!m_cards.isEmpty() || !s.dvr || !s.senha) return;
    for (const BalancaDvrPerfil& perfil : m_controller->perfis()) {
        auto* card = new BalanceiroDvrPerfilCard(perfil, *s.dvr, *s.senha, m_players);
        // The id is captured by value, because the loop's reference is gone by the time a click
        // comes.
        connect(card, &BalanceiroDvrPerfilCard::clicked, this,
                [this, id = perfil.id] { m_controller->selecionar(id); });
        // The name and the margins around the pictures take about 60 px of a card.
        card->setAlturaImagem(m_listaAltura - 60);
        m_cardsColumn->addWidget(card);
        m_cards.append(card);
    }
    // Takes up the spare height, so a few cards stay at the top and are not spread over the list.
    m_cardsColumn->addStretch(1);
    // The cards are made after the buttons under them.
    chainTabsInReadingOrder(this);
    // A card is one stop, its pictures' own controls inside it: the retry a picture shows once
    // its channel did not open follows its card, before the next one.
    for (BalanceiroDvrPerfilCard* card : std::as_const(m_cards)) {
        // Each retry button is placed right after the previous stop, which gives card, panel
        // retry, platform retry, next card. This runs after the general chain, which would
        // otherwise overwrite it.
        QWidget* before = card;
        for (DvrStreamView* view : {card->painel(), card->plataforma()}) {
            QWidget::setTabOrder(before, view->retryButton());
            before = view->retryButton();
        }
    }
    // Gives the keyboard a place to start. Focus does not select: the mark still comes from the
    // state.
    if (!m_cards.isEmpty()) m_cards.first()->setFocus();
}

void BalanceiroDvrPerfilCapturaPickerBody::render() {
    const BalanceiroDvrPerfilCapturaState& s = m_controller->state();
    // Tested before the missing recorder, so that page cannot appear while loading is still under
    // way.
    if (s.loading) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (s.semDvr()) {
        m_pages->setCurrentIndex(1);
        m_fechar->setFocus();
        return;
    }
    // Comes before the loop below, so newly made cards get their mark in the same pass.
    buildCards();
    m_pages->setCurrentIndex(2);
    // The optional is tested before it is read; with nothing selected all cards show the empty
    // ring.
    for (BalanceiroDvrPerfilCard* card : m_cards)
        card->setSelecionado(s.perfilSelecionadoId && card->perfilId() == *s.perfilSelecionadoId);
    // Both buttons are locked during the capture, so a second one cannot be started from here;
    // reject() covers the ways out that use no button.
    m_adicionar->setEnabled(!s.capturando);
    m_cancelar->setEnabled(!s.capturando);
    m_adicionar->setText(s.capturando ? QStringLiteral("Capturando...") : QStringLiteral("Adicionar item"));
    m_capturandoSpinner->setVisible(s.capturando);
}

void BalanceiroDvrPerfilCapturaPickerBody::reject() {
    // QDialog also sends Escape and the close event through reject(), so returning here keeps the
    // window open until the capture ends.
    if (m_controller->state().capturando) return;
    QDialog::reject();
}

void BalanceiroDvrPerfilCapturaPickerBody::onAdicionar() {
    spawn(this, m_controller->confirmar(), [this](std::optional<BalanceiroDvrPerfilCapturaResult> result) {
        // No result leaves the dialog open with its cards, so the weigher can try again or choose
        // another profile.
        if (!result) return;
        // Stored before accept(), whose accepted signal makes the waiting function read it.
        m_resultado = std::move(result);
        accept();
    });
}

OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> showBalanceiroDvrPerfilCapturaPicker(
    QWidget* contextWidget, StreamPlayerFactory players) {
    // The profiles are read synchronously below, so loading has to finish first.
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    if (!contextWidget) co_return std::nullopt;
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    if (perfis.isEmpty()) {
        SnackBar::show(contextWidget, balanceiroSemPerfilDvrMessage(), 6000);
        co_return std::nullopt;
    }
    QPointer<BalanceiroDvrPerfilCapturaPickerBody> dialog =
        new BalanceiroDvrPerfilCapturaPickerBody(perfis, std::move(players), contextWidget->window());
    closeWithOwner(dialog, contextWidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Lives in the coroutine's frame, so the handler can fill it while the function is suspended.
    // It stays empty when the dialog is rejected, because only accepted writes to it.
    std::optional<BalanceiroDvrPerfilCapturaResult> result;
    // Read before the dialog deletes itself on close.
    QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(),
                     [&result, d = dialog.data()] { result = d->resultado(); });
    // open() returns at once, without a nested event loop; the wait is done by the co_await that
    // follows.
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    co_return result;
}

}  // namespace vk
