/*
 * Plays one recorder channel live inside a frame, with a clock and a badge laid over it. iniciar()
 * finds the password, builds the address, creates the player and opens it; the player's signals
 * then move the view between its connecting, message and video faces, which render() chooses from
 * m_conectando and m_mensagemErro. liberar() undoes a start and reiniciar() chains the two. Work
 * that finishes later, such as a password read or a timer, compares the m_geracao it began with to
 * the current one and gives up when they differ. DvrRelogioOverlay uses the same scheme for its
 * readings of the recorder's time.
 */
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"

#include "core/async/guarded_spawn.h"
#include "platform/stream_player.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QDebug>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMargins>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace vk {

namespace dvr_stream_view_detail {

// The per-file options for the smallest delay. libmpv 0.35 spells the transport option with a
// hyphen (the underscore form is refused), and the lavf options travel as one text holding
// commas, so the whole set goes as a map, never as one "a=b,c=d" string.
QVariantMap opcoesPorArquivo() {
    QVariantMap options;
    options.insert(QStringLiteral("rtsp-transport"), QStringLiteral("tcp"));
    options.insert(QStringLiteral("network-timeout"), QStringLiteral("5"));
    options.insert(QStringLiteral("cache"), QStringLiteral("no"));
    options.insert(QStringLiteral("cache-pause"), QStringLiteral("no"));
    options.insert(QStringLiteral("cache-on-disk"), QStringLiteral("no"));
    // The value is in bytes: 131072 is 128 KiB. A small forward buffer and no back buffer keep old
    // video from piling up between the recorder and the screen.
    options.insert(QStringLiteral("demuxer-max-bytes"), QStringLiteral("131072"));
    options.insert(QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("0"));
    options.insert(QStringLiteral("demuxer-readahead-secs"), QStringLiteral("0"));
    options.insert(QStringLiteral("stream-lavf-o"),
                   QStringLiteral("fflags=nobuffer+flush_packets,flags=low_delay,max_delay=0"));
    options.insert(QStringLiteral("profile"), QStringLiteral("low-latency"));
    return options;
}

// The order counts: aplicarOpcoesBaixaLatencia() goes from the top and stops at the first refusal,
// so an entry placed after one the player refuses is not applied. Put new entries above the last
// one.
const QList<QPair<QString, QString>>& propriedadesBaixaLatencia() {
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("profile"), QStringLiteral("low-latency")},
        {QStringLiteral("untimed"), QString()},
        {QStringLiteral("cache"), QStringLiteral("no")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("demuxer-thread"), QStringLiteral("no")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("0")},
        {QStringLiteral("vd-lavc-threads"), QStringLiteral("1")},
        {QStringLiteral("hwdec"), QStringLiteral("auto")},
        {QStringLiteral("framedrop"), QStringLiteral("vo")},
        {QStringLiteral("video-sync"), QStringLiteral("display-vdrop")},
        {QStringLiteral("video-aspect-override"), QStringLiteral("16:9")},
        // Not a property of libmpv 0.35: it fails last and ends the list; volume 0 keeps the
        // view silent anyway.
        {QStringLiteral("no-audio"), QString()},
    };
    return list;
}

QLabel* secondary(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setProperty("vkRole", QStringLiteral("muted"));
    return label;
}

QString textoSemImagem() {
    return QStringLiteral("Sem imagem");
}

// Lists what makes a running stream outdated. A change of the recorder's name or of the overlays
// leaves the video running, while a new versaoConexao, say from 3 to 4, forces a new connection
// even with all else equal.
bool mesmaConexao(const DvrStreamView::Inputs& a, const DvrStreamView::Inputs& b) {
    return a.config.id == b.config.id && a.canal == b.canal && a.config.ip == b.config.ip &&
           a.config.usuario == b.config.usuario && a.config.streamLeve == b.config.streamLeve &&
           a.versaoConexao == b.versaoConexao && a.senha == b.senha;
}

}  // namespace dvr_stream_view_detail

// The video: the last frame scaled to cover the area (the excess cropped), black behind it.
class DvrStreamView::Surface : public QWidget {
  public:
    explicit Surface(QWidget* parent) : QWidget(parent) {
        // Tells Qt that paintEvent() covers every pixel, so nothing is erased beforehand. This is
        // why the black fill there comes before the return for a null frame: without it old pixels
        // could remain.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("dvrStreamSurface"));
    }
    // A null image is valid and turns the area black; liberar() relies on this to clear the
    // picture.
    void setFrame(const QImage& frame) {
        m_frame = frame;
        update();
    }
    const QImage& frame() const { return m_frame; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Expanding makes the scaled image at least as large as the widget on both sides, and the
        // negative offset crops it evenly. A 1920x1080 frame in a 400x300 widget becomes 533x300
        // and is drawn from x = -66.
        const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, m_frame);
    }

  private:
    QImage m_frame;
};

// Two timers share the work: one redraws the text each second from the last reading, the other
// asks the recorder again every kSincronizacaoMs. The direct calls at the end spare the first
// reading that wait. Mouse events pass through to what lies below.
DvrRelogioOverlay::DvrRelogioOverlay(DvrConfig config, std::optional<QString> senha, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_senha(std::move(senha)) {
    setObjectName(QStringLiteral("dvrRelogio"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("dvrRelogioTexto"));
    // Fixed-width figures, so the digits do not jump as they change.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    m_label->setFont(font);
    m_label->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 166); "
                       "border-radius: 6px; padding: 3px 8px; }"));
    row->addWidget(m_label);
    Clock& clock = Clock::instance();
    m_segundos.start(clock, 1000, [this] { redraw(); });
    m_sincronia.start(clock, kSincronizacaoMs, [this] { sincronizar(); });
    redraw();
    sincronizar();
}

DvrRelogioOverlay::~DvrRelogioOverlay() = default;

// The comparison must come before the moves, which overwrite the old values, and sincronizar()
// after them, because it reads the members.
void DvrRelogioOverlay::setInputs(DvrConfig config, std::optional<QString> senha) {
    const bool resync = config.id != m_config.id || config.ip != m_config.ip || senha != m_senha;
    m_config = std::move(config);
    m_senha = std::move(senha);
    if (resync) sincronizar();
}

// Raising m_geracao makes a reading still on its way count as old. A password given by the owner
// is used as it is, even when blank; the stored one is read only when none was given.
void DvrRelogioOverlay::sincronizar() {
    const quint64 geracao = ++m_geracao;
    const DvrConfig config = m_config;
    if (m_senha) {
        lerHoraDvr(geracao, config, *m_senha);
        return;
    }
    spawn(this, DvrPreferences::carregarSenha(config.id),
          [this, geracao, config](const QString& senha) { lerHoraDvr(geracao, config, senha); });
}

// With a blank password no request goes out, and the overlay keeps what it had: the last reading,
// or nothing if there was none.
void DvrRelogioOverlay::lerHoraDvr(quint64 geracao, const DvrConfig& config, const QString& senha) {
    if (senha.trimmed().isEmpty()) return;
    spawn(this, IntelbrasDvrService::obterDataHoraDvr(config.ip, senha, config.usuario),
          [this, geracao](std::optional<QDateTime> hora) {
              // A failed reading keeps the last good pair; a reading for older inputs is dropped.
              if (!hora || geracao != m_geracao) return;
              m_horaDvr = hora;
              // The recorder's time is stored with the monotonic time of its arrival; the two must
              // be set together. A monotonic count is used because a change to the computer's own
              // clock would otherwise shift the time shown.
              m_localMs = Clock::instance().monotonicMs();
              redraw();
          });
}

// Moves the last reading on by the time passed since it arrived: a reading of 10:00:00 taken at
// 5000 ms gives 10:00:03 at 8000 ms. Gives none before the first good reading.
std::optional<QDateTime> DvrRelogioOverlay::horaDvrAtual() const {
    if (!m_horaDvr) return std::nullopt;
    return m_horaDvr->addMSecs(Clock::instance().monotonicMs() - m_localMs);
}

// The locale is fixed so that the text does not follow the computer's language. An empty result
// means there is no reading yet, and redraw() hides the label for it.
QString DvrRelogioOverlay::texto() const {
    const std::optional<QDateTime> hora = horaDvrAtual();
    if (!hora) return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(*hora, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void DvrRelogioOverlay::redraw() {
    const QString text = texto();
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    adjustSize();
    // Kept in the top-right corner as the text appears or changes width.
    if (QWidget* frame = parentWidget()) move(frame->width() - width() - 8, 8);
}

// Builds the three faces, then the badge, and starts the connection. The clock and the badge are
// children of the frame outside its layout, so placeOverlays() has to position them by hand.
DvrStreamView::DvrStreamView(Inputs inputs, QWidget* parent) : QWidget(parent), m_inputs(std::move(inputs)) {
    namespace d = dvr_stream_view_detail;
    setObjectName(QStringLiteral("dvrStreamView"));
    setMinimumHeight(60);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("dvrStreamFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    frame->setStyleSheet(
        QStringLiteral("#dvrStreamFrame { border: 1px solid palette(mid); border-radius: 10px; }"));
    m_stack = new QStackedLayout(frame);
    // One pixel on each side leaves the frame's border visible around the pages. fitMessageFace()
    // takes these margins into account when it measures the room.
    m_stack->setContentsMargins(1, 1, 1, 1);

    auto* connecting = new QWidget;
    auto* connectingColumn = new QVBoxLayout(connecting);
    connectingColumn->addStretch(1);
    QProgressBar* ring = form_parts::smallSpinner(QStringLiteral("dvrConectandoBusy"), connecting);
    ring->show();
    connectingColumn->addWidget(ring, 0, Qt::AlignHCenter);
    m_connectingLabel = d::secondary(QString());
    connectingColumn->addWidget(m_connectingLabel);
    connectingColumn->addStretch(1);
    // The pages are chosen by index in render(): 0 connecting, 1 message, 2 video. Adding or
    // moving one means changing the indexes there.
    m_stack->addWidget(connecting);

    auto* message = new QWidget;
    auto* messageColumn = new QVBoxLayout(message);
    messageColumn->addStretch(1);
    m_messageLabel = d::secondary(QString());
    m_messageLabel->setObjectName(QStringLiteral("dvrStreamMensagem"));
    messageColumn->addWidget(m_messageLabel);
    m_retry = new QPushButton(QStringLiteral("Tentar novamente"));
    m_retry->setObjectName(QStringLiteral("dvrTentarNovamente"));
    m_retry->setProperty("vkButton", QStringLiteral("text"));
    // Inside a dialog, Enter stays with the dialog's own action even while the retry is focused.
    m_retry->setAutoDefault(false);
    m_retry->setIcon(appIcon(AppIcon::refresh, palette().color(QPalette::ButtonText), 18));
    messageColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageColumn->addStretch(1);
    m_stack->addWidget(message);

    m_surface = new Surface(nullptr);
    m_stack->addWidget(m_surface);

    m_frame = frame;
    m_badge = new QWidget(frame);
    m_badge->setObjectName(QStringLiteral("dvrAoVivo"));
    // A plain QWidget does not paint a style sheet background without this attribute; the red dot
    // below needs it too.
    m_badge->setAttribute(Qt::WA_StyledBackground);
    m_badge->setStyleSheet(
        QStringLiteral("#dvrAoVivo { background: rgba(0, 0, 0, 140); border-radius: 6px; }"));
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(8, 3, 8, 3);
    badgeRow->setSpacing(6);
    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setAttribute(Qt::WA_StyledBackground);
    dot->setStyleSheet(QStringLiteral("background: rgb(229, 57, 53); border-radius: 4px;"));
    badgeRow->addWidget(dot);
    m_badgeText = new QLabel;
    QFont badgeFont = m_badgeText->font();
    badgeFont.setPointSize(11);
    m_badgeText->setFont(badgeFont);
    m_badgeText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    badgeRow->addWidget(m_badgeText);

    connect(m_retry, &QPushButton::clicked, this, [this] { spawn(this, reiniciar()); });
    // Gives the view a face before iniciar() runs, which may have to wait for the stored password.
    render();
    spawn(this, iniciar());
}

// Runs while m_surface is still alive, since Qt deletes child widgets later, in the base class
// destructor; liberar() can therefore still clear it.
DvrStreamView::~DvrStreamView() {
    liberar();
}

// The height comes from the inputs, which is why setInputs() calls updateGeometry() to make the
// parent layout ask again.
QSize DvrStreamView::sizeHint() const {
    return {QWidget::sizeHint().width(), m_inputs.alturaPadrao};
}

QImage DvrStreamView::currentFrame() const {
    return m_surface->frame();
}

// The comparison has to come before the move, which replaces the old inputs. Changes that keep the
// connection, such as the label or the overlays, take effect through render() alone, without
// interrupting the video.
void DvrStreamView::setInputs(Inputs inputs) {
    const bool restart = !dvr_stream_view_detail::mesmaConexao(m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (m_relogio) m_relogio->setInputs(m_inputs.config, m_inputs.senha);
    updateGeometry();
    render();
    if (restart) spawn(this, reiniciar());
}

// Changes only what is shown: the player, the timers and the generation stay as they are, so it
// can be called before a player exists.
void DvrStreamView::falhar(const QString& text) {
    m_conectando = false;
    m_mensagemErro = text;
    render();
}

// Works on copies of the inputs and the generation, because setInputs() or a restart may change
// the members while the password is being read. Call it only on a released view, as the
// constructor and reiniciar() do.
OwnedTask<void> DvrStreamView::iniciar() {
    const quint64 geracao = m_geracao;
    const Inputs inputs = m_inputs;
    const QString ip = inputs.config.ip.trimmed();
    if (ip.isEmpty()) {
        falhar(QStringLiteral("Informe o IP do DVR."));
        co_return;
    }
    QString senha;
    // A given password wins even when blank, which then ends in the message below and not in a
    // look at the store.
    if (inputs.senha) {
        senha = *inputs.senha;
    } else {
        senha = co_await DvrPreferences::carregarSenha(inputs.config.id);
    }
    // If the view was restarted during the wait, another iniciar() is in charge; going on here
    // would replace its player or its message.
    if (geracao != m_geracao) co_return;
    if (senha.trimmed().isEmpty()) {
        falhar(QStringLiteral("Senha do DVR nao configurada."));
        co_return;
    }
    const QString url = IntelbrasDvrService::montarUrlRtsp(inputs.canal, ip, senha, inputs.config.streamLeve,
                                                           inputs.config.usuario);
    const QString prefixoFalha =
        QStringLiteral("Falha ao abrir canal ") + QString::number(inputs.canal) + QStringLiteral(": ");
    try {
        m_player = inputs.players ? inputs.players() : nullptr;
        // Throwing sends a missing player down the same path as a failed open, so both end with
        // the channel's failure message.
        if (!m_player) throw std::runtime_error("player de video indisponivel neste computador");
        aplicarOpcoesBaixaLatencia();
        IStreamPlayer* player = m_player.get();
        connect(player, &IStreamPlayer::frameReady, m_surface,
                [this](const QImage& f) { m_surface->setFrame(f); });
        connect(player, &IStreamPlayer::errorMessage, this, &DvrStreamView::onPlayerError);
        connect(player, &IStreamPlayer::playingChanged, this, &DvrStreamView::onPlaying);
        if (m_timer) Clock::instance().cancel(*m_timer);
        // Started before open(), so the limit also covers the time open() itself takes.
        // onPlaying() cancels it at the first sign of playback.
        m_timer = Clock::instance().schedule(kTempoConexaoMs, this, [this, geracao] {
            if (geracao != m_geracao) return;
            m_timer.reset();
            if (m_reproduzindo) return;
            m_conectando = false;
            // An error already reported by the player or by the catch below says more than a
            // timeout, so it is kept.
            if (!m_mensagemErro)
                m_mensagemErro = QStringLiteral("Tempo esgotado ao conectar no canal ") +
                                 QString::number(m_inputs.canal) +
                                 QStringLiteral(". Verifique usuario, senha e numero do canal.");
            render();
        });
        player->open(url, dvr_stream_view_detail::opcoesPorArquivo());
        player->setLoopFile(true);
        player->setVolume(0);
    } catch (const std::exception& error) {
        // The address holds the user and password and may be quoted in the error, so the text is
        // masked before it reaches the log or the screen.
        const QString text = IntelbrasDvrService::mascararCredenciais(QString::fromUtf8(error.what()));
        qWarning().noquote() << QStringLiteral("DvrStreamView: ") + prefixoFalha + text;
        falhar(prefixoFalha + text);
        co_return;
    }
    // The connecting face ends when open() returns, not when video arrives: until the first frame
    // the surface is black, and the timeout still runs. An error reported meanwhile keeps its
    // message.
    m_conectando = false;
    render();
}

// Needs a player in m_player and runs before open(), so the stream starts with these settings.
// Those accepted before a refusal stay in force.
void DvrStreamView::aplicarOpcoesBaixaLatencia() {
    for (const auto& [name, value] : dvr_stream_view_detail::propriedadesBaixaLatencia()) {
        try {
            m_player->setPlayerProperty(name, value);
        } catch (const std::exception&) {
            // The first property this player does not take ends the list; the start goes on.
            return;
        }
    }
}

// Blank texts and remarks about seeking are dropped, because this view does not seek and they
// would cover a working picture. The second test ignores case, so "Stream is Not Seekable" is
// dropped as well. Other errors show the message face but leave the player alive, and a later
// onPlaying(true) brings the video back.
void DvrStreamView::onPlayerError(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("force-seekable")) ||
        trimmed.toLower().contains(QLatin1String("not seekable")))
        return;
    m_conectando = false;
    m_mensagemErro = IntelbrasDvrService::mascararCredenciais(trimmed);
    render();
}

// Only the start of playback matters: a false is ignored and leaves the face and m_reproduzindo as
// they were. The player may report true more than once, so the earlier rotation timer is cancelled
// before a new one is set.
void DvrStreamView::onPlaying(bool playing) {
    if (!playing) return;
    if (m_timer) {
        Clock::instance().cancel(*m_timer);
        m_timer.reset();
    }
    const quint64 geracao = m_geracao;
    if (m_rotacao) Clock::instance().cancel(*m_rotacao);
    m_rotacao = Clock::instance().schedule(kRotacaoMs, this, [this, geracao] { ajustarRotacao(geracao); });
    QPointer<DvrStreamView> self(this);
    // The registered function can be called long after this point. It gives no picture when the
    // view is gone, was restarted, or has no playing player, so a caller must expect an empty
    // result.
    DvrStreamSnapshotRegistry::registrar(
        m_inputs.canal, ownedBy(self, [geracao](auto self) -> OwnedTask<std::optional<QByteArray>> {
            if (!self || geracao != self->m_geracao || !self->m_player || !self->m_reproduzindo)
                co_return std::nullopt;
            co_return co_await self->m_player->screenshotJpeg();
        }));
    m_conectando = false;
    m_reproduzindo = true;
    m_mensagemErro.reset();
    render();
}

// Runs kRotacaoMs after playback starts, and does nothing while the size is still unknown (zero).
// A 1080x1920 picture is turned by 90 degrees; 1920x1080 or a square one stays. If the player
// refuses the property, the video goes on unturned.
void DvrStreamView::ajustarRotacao(quint64 geracao) {
    m_rotacao.reset();
    if (geracao != m_geracao || !m_player || !m_reproduzindo) return;
    const QSize size = m_player->videoSize();
    if (size.width() > 0 && size.height() > 0 && size.width() < size.height()) {
        try {
            m_player->setPlayerProperty(QStringLiteral("video-rotate"), QStringLiteral("90"));
        } catch (const std::exception&) {
        }
    }
}

// May be called repeatedly and without a player: each step copes with having nothing to release.
void DvrStreamView::liberar() {
    // Raised first, so that a pending password read, timer or snapshot request sees that its start
    // is over.
    ++m_geracao;
    DvrStreamSnapshotRegistry::remover(m_inputs.canal);
    if (m_timer) Clock::instance().cancel(*m_timer);
    m_timer.reset();
    if (m_rotacao) Clock::instance().cancel(*m_rotacao);
    m_rotacao.reset();
    if (m_player) {
        // Cut before dispose(), so that signals sent while the player closes cannot change the
        // view. Two calls are needed because frameReady is connected with m_surface as its
        // receiver and the others with this view.
        QObject::disconnect(m_player.get(), nullptr, this, nullptr);
        QObject::disconnect(m_player.get(), nullptr, m_surface, nullptr);
        // liberar() also runs from the destructor, where an escaping exception would end the
        // program.
        try {
            m_player->dispose();
        } catch (...) {
        }
        m_player.reset();
    }
    // Drops the last picture, so currentFrame() returns a null image and a new connection does not
    // begin with the old scene.
    if (m_surface) m_surface->setFrame(QImage());
}

// liberar() has to come first: iniciar() takes the generation it raises, and would otherwise find
// itself outdated. The flags are reset before the wait, so the connecting face shows at once.
OwnedTask<void> DvrStreamView::reiniciar() {
    liberar();
    m_mensagemErro.reset();
    m_conectando = true;
    m_reproduzindo = false;
    render();
    co_await iniciar();
}

// Connecting takes precedence over an error, and an error over the video, so code that wants its
// message seen must clear m_conectando too, as falhar() does. It can be called again at any time:
// it also creates or deletes the clock to match the inputs.
void DvrStreamView::render() {
    m_connectingLabel->setText(QStringLiteral("Conectando canal ") + QString::number(m_inputs.canal) +
                               QStringLiteral("..."));
    if (m_conectando) {
        m_stack->setCurrentIndex(0);
    } else if (m_mensagemErro) {
        fitMessageFace();
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
    // The clock exists only while the overlays are on: hidden, it asks the recorder nothing.
    if (m_inputs.mostrarSobreposicoes && !m_relogio) {
        m_relogio = new DvrRelogioOverlay(m_inputs.config, m_inputs.senha, m_frame);
        m_relogio->show();
    } else if (!m_inputs.mostrarSobreposicoes && m_relogio) {
        delete m_relogio;
        m_relogio = nullptr;
    }
    // "AO VIVO" over a channel that did not open would say the opposite of its message.
    const bool badge =
        m_inputs.mostrarSobreposicoes && m_inputs.rotulo.has_value() && (m_conectando || !m_mensagemErro);
    m_badge->setVisible(badge);
    // The accessible name is the one place that holds the full badge text; placeOverlays() reads
    // it back and writes the visible text, possibly cut. render() must therefore set it before
    // that call.
    if (badge) m_badgeText->setAccessibleName(*m_inputs.rotulo + QStringLiteral(" • AO VIVO"));
    placeOverlays();
}

// Both the choice between whole and short message and the overlay positions depend on the size, so
// they are worked out again here.
void DvrStreamView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_mensagemErro) fitMessageFace();
    placeOverlays();
}

// Puts the whole message and the button's words in place, measures them, then keeps them or swaps
// in the short form. With zero margins and a room 80 high, a message of 40, spacing of 6 and a
// button of 30 make 76 and fit; a message of 60 makes 96 and is shortened.
void DvrStreamView::fitMessageFace() {
    namespace d = dvr_stream_view_detail;
    const QString full = m_mensagemErro.value_or(QString());
    const QString retry = QStringLiteral("Tentar novamente");
    const QLayout* column = m_messageLabel->parentWidget()->layout();
    const QMargins margins = column->contentsMargins();
    // Measured from the frame and not from the message page, which may be hidden at this moment
    // and hold an outdated size.
    const QSize room = m_frame->contentsRect().marginsRemoved(m_stack->contentsMargins()).size();
    const int width = room.width() - margins.left() - margins.right();
    // An earlier call may have left the short form, so the full texts go back first; otherwise the
    // measure would be of the short ones and a grown view could not return to the whole message.
    m_messageLabel->setText(full);
    m_retry->setText(retry);
    const QSize button = m_retry->sizeHint();
    const int height = margins.top() + m_messageLabel->heightForWidth(std::max(1, width)) +
                       column->spacing() + button.height() + margins.bottom();
    // A picture too small for the whole message and the button's words (a small card on a
    // short window) keeps a short line and the button's icon; the whole message stays in the
    // tooltip, the button's words in its name.
    const bool whole = width >= button.width() && height <= room.height();
    m_messageLabel->setText(whole ? full : d::textoSemImagem());
    m_messageLabel->setToolTip(whole ? QString() : full);
    m_retry->setText(whole ? retry : QString());
    m_retry->setToolTip(whole ? QString() : retry);
    m_retry->setAccessibleName(retry);
    m_retry->setAccessibleDescription(whole ? QString() : full);
}

// Safe to repeat after each change of text or size. raise() keeps both overlays above the stack's
// pages, which share the same parent.
void DvrStreamView::placeOverlays() {
    if (m_relogio) {
        m_relogio->adjustSize();
        // Same corner and 8 pixel gap as DvrRelogioOverlay::redraw(); repeated here because a
        // resized frame should not wait for the clock's next tick.
        m_relogio->move(m_frame->width() - m_relogio->width() - 8, 8);
        m_relogio->raise();
    }
    // A small picture cuts the badge's text with an ellipsis rather than at its edge; the whole
    // text stays in what a screen reader reads.
    const QString full = m_badgeText->accessibleName();
    // Starts from the full text every time, so a badge that was cut earlier grows back when there
    // is room.
    m_badgeText->setText(full);
    m_badge->adjustSize();
    const int room = m_frame->width() - 16;
    if (room > 0 && m_badge->width() > room) {
        // Takes the excess width off the text alone, as the dot and margins cannot shrink. In a
        // frame 150 wide the room is 134; a badge of 170 with a text of 140 is 36 too wide, so the
        // text gets 104.
        const int textRoom = std::max(0, m_badgeText->sizeHint().width() - (m_badge->width() - room));
        m_badgeText->setText(m_badgeText->fontMetrics().elidedText(full, Qt::ElideRight, textRoom));
        m_badge->adjustSize();
        // In a very narrow frame even the shortened badge can exceed the room; this last limit
        // keeps it inside.
        m_badge->resize(std::min(m_badge->width(), room), m_badge->height());
    }
    m_badge->move(8, m_frame->height() - m_badge->height() - 8);
    m_badge->raise();
}

}  // namespace vk
