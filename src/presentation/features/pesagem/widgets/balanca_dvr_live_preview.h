#pragma once

#include "domain/entities/dvr_config.h"
#include "platform/stream_player.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class DvrStreamView;

// Keeps the live streams of the operation's capture channels (panel, platform) playing while
// the desk works with the scale, so a photo can always fall back to a live frame. Nothing of
// it is ever painted or takes input: the players decode without a surface and serve their
// screenshots to the capture. A change of the operation's profile, or of the recorder,
// replaces the streams; the old ones are released.
class BalancaDvrLivePreview : public QWidget {
    Q_OBJECT
  public:
    // One stream to keep: its channel and its identity.
    struct Vista {
        int canal = 0;
        QString chave;
        bool operator==(const Vista&) const = default;
    };

    // `players` makes the streams' players (none: each says it cannot open its channel).
    explicit BalancaDvrLivePreview(StreamPlayerFactory players = {}, QWidget* parent = nullptr);
    ~BalancaDvrLivePreview() override;

    // Panel first; none without a recorder, its password or a channel of 1 or more.
    static QList<Vista> vistas(const std::optional<DvrConfig>& dvr, const std::optional<QString>& senha,
                               const BalancaDvrCanaisResolvido& canais);
    // The box the streams are laid out in: 640 wide, 180 per stream and 8 between them.
    static QSize tamanhoCaixa(int streams);

    // The streams kept now, by identity.
    QStringList chaves() const { return m_views.keys(); }
    DvrStreamView* view(const QString& chave) const { return m_views.value(chave); }
    // Loads again (the profile notifier calls it too).
    void carregar();

  private:
    // The password and the channels of the active DVR, then the streams.
    void carregarCanais(quint64 geracao, const DvrConfig& dvr);
    void aplicar();

    StreamPlayerFactory m_players;
    std::optional<DvrConfig> m_dvr;
    std::optional<QString> m_senha;
    BalancaDvrCanaisResolvido m_canais;
    quint64 m_geracao = 0;
    QWidget* m_box = nullptr;
    QMap<QString, DvrStreamView*> m_views;
};

}  // namespace vk
