#pragma once

#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "domain/entities/dvr_config.h"
#include "platform/stream_player.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace vk {

class IStreamPlayer;

// The recorder's own clock over a live view: read at once and every 90 s, counted on with the
// local clock in between (a failed reading keeps the last good one); nothing shown until a
// reading succeeds.
class DvrRelogioOverlay : public QWidget {
    Q_OBJECT
  public:
    DvrRelogioOverlay(DvrConfig config, std::optional<QString> senha, QWidget* parent = nullptr);
    ~DvrRelogioOverlay() override;

    void setInputs(DvrConfig config, std::optional<QString> senha);
    std::optional<QDateTime> horaDvrAtual() const;
    // The text drawn, empty while there is no time.
    QString texto() const;

    static constexpr qint64 kSincronizacaoMs = 90000;

  private:
    void sincronizar();
    // The DVR's time read with the password found; dropped when newer inputs came meanwhile.
    void lerHoraDvr(quint64 geracao, const DvrConfig& config, const QString& senha);
    void redraw();

    DvrConfig m_config;
    std::optional<QString> m_senha;
    std::optional<QDateTime> m_horaDvr;
    qint64 m_localMs = 0;
    quint64 m_geracao = 0;
    ClockTicker m_segundos;
    ClockTicker m_sincronia;
    QLabel* m_label = nullptr;
};

// The live video of one recorder channel. It starts by itself, says in words why there is no
// picture ("Tentar novamente" starts again), turns portrait video upright, and while the
// picture plays it serves screenshots of its channel to the photo captures. Optionally the
// recorder's clock and a live badge are drawn over it.
class DvrStreamView : public QWidget {
    Q_OBJECT
  public:
    struct Inputs {
        DvrConfig config;
        int canal = 1;
        std::optional<QString> rotulo;
        int alturaPadrao = 220;
        // None: the stored password of the recorder.
        std::optional<QString> senha;
        int versaoConexao = 0;
        bool mostrarSobreposicoes = true;
        // Makes the player; none: the view says it cannot open the channel.
        StreamPlayerFactory players;
    };

    static constexpr qint64 kTempoConexaoMs = 8000;
    static constexpr qint64 kRotacaoMs = 500;

    explicit DvrStreamView(Inputs inputs, QWidget* parent = nullptr);
    ~DvrStreamView() override;

    // New inputs restart the stream unless the recorder, channel, address, user, stream kind,
    // connection version and password are all the same; anything else only redraws.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }

    bool conectando() const { return m_conectando; }
    bool reproduzindo() const { return m_reproduzindo; }
    const std::optional<QString>& mensagemErro() const { return m_mensagemErro; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QWidget* badge() const { return m_badge; }
    // The clock overlay; null while the overlays are off.
    DvrRelogioOverlay* relogio() const { return m_relogio; }
    IStreamPlayer* player() const { return m_player.get(); }
    // The last frame shown.
    QImage currentFrame() const;

    QSize sizeHint() const override;

    // "Tentar novamente".
    OwnedTask<void> reiniciar();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Surface;

    OwnedTask<void> iniciar();
    void liberar();
    void aplicarOpcoesBaixaLatencia();
    void onPlaying(bool playing);
    void onPlayerError(const QString& text);
    void ajustarRotacao(quint64 geracao);
    void falhar(const QString& text);
    void render();
    void placeOverlays();
    void fitMessageFace();

    Inputs m_inputs;
    std::unique_ptr<IStreamPlayer> m_player;
    std::optional<Clock::TimerId> m_timer;
    std::optional<Clock::TimerId> m_rotacao;
    std::optional<QString> m_mensagemErro;
    bool m_conectando = true;
    bool m_reproduzindo = false;
    // Each start and release moves it on, so late steps of an older start do nothing.
    quint64 m_geracao = 0;
    QStackedLayout* m_stack = nullptr;
    Surface* m_surface = nullptr;
    QLabel* m_connectingLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_frame = nullptr;
    DvrRelogioOverlay* m_relogio = nullptr;
    QWidget* m_badge = nullptr;
    QLabel* m_badgeText = nullptr;
};

}  // namespace vk
