#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/balanca_dvr_perfil.h"
#include "platform/stream_player.h"
#include "services/dvr/balanceiro_dvr_captura.h"

#include <QDialog>
#include <QFrame>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class BalanceiroDvrPerfilCapturaController;
class DvrStreamView;

// One profile of the picker: its name, the live "Painel" and "Plataforma" pictures on the
// lighter substream, and a radio mark. A click selects it.
class BalanceiroDvrPerfilCard : public QFrame {
    Q_OBJECT
  public:
    // `players` makes the pictures' players (none: each says it cannot open its channel).
    BalanceiroDvrPerfilCard(const BalancaDvrPerfil& perfil, const DvrConfig& dvr, const QString& senha,
                            StreamPlayerFactory players = {}, QWidget* parent = nullptr);
    const QString& perfilId() const { return m_perfilId; }
    void setSelecionado(bool selecionado);
    // The pictures' greatest height (their width follows at 16:9), for a short window.
    void setAlturaImagem(int altura);
    bool selecionado() const { return m_selecionado; }
    DvrStreamView* painel() const { return m_painel; }
    DvrStreamView* plataforma() const { return m_plataforma; }

  Q_SIGNALS:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void applyLook();

    QString m_perfilId;
    bool m_selecionado = false;
    QLabel* m_radio = nullptr;
    DvrStreamView* m_painel = nullptr;
    DvrStreamView* m_plataforma = nullptr;
    QList<QWidget*> m_frames;
};

// The weigher's capture picker body: the profiles as cards with their live pictures, then
// "Adicionar item", which takes both photos of the chosen profile; "Cancelar" closes without a
// result. Without an active recorder or password only "Nenhum DVR ativo configurado." and
// "Fechar" are shown.
class BalanceiroDvrPerfilCapturaPickerBody : public QDialog {
    Q_OBJECT
  public:
    explicit BalanceiroDvrPerfilCapturaPickerBody(QList<BalancaDvrPerfil> perfis,
                                                  StreamPlayerFactory players = {},
                                                  QWidget* parent = nullptr);

    BalanceiroDvrPerfilCapturaController& controller() const { return *m_controller; }
    const std::optional<BalanceiroDvrPerfilCapturaResult>& resultado() const { return m_resultado; }
    QList<BalanceiroDvrPerfilCard*> cards() const { return m_cards; }
    QPushButton* adicionarButton() const { return m_adicionar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* fecharButton() const { return m_fechar; }

    // The dialog's content width on a screen of that width (24 px margins, at most 760).
    static int larguraConteudo(int screenWidth);

    // Escape and the window's close button do nothing while the photos are being taken.
    void reject() override;

  private:
    void render();
    void buildCards();
    void onAdicionar();

    BalanceiroDvrPerfilCapturaController* m_controller = nullptr;
    StreamPlayerFactory m_players;
    std::optional<BalanceiroDvrPerfilCapturaResult> m_resultado;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_cardsColumn = nullptr;
    QList<BalanceiroDvrPerfilCard*> m_cards;
    QPushButton* m_adicionar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_fechar = nullptr;
    QWidget* m_capturandoSpinner = nullptr;
    int m_listaAltura = 260;
};

// Loads the saved profiles; without any says "Nenhum perfil DVR cadastrado. Configure em
// Configurações." and gives none; otherwise opens the picker (a tap outside does not close
// it) and gives its result, or none when it was left. `players` makes the cards' players.
OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> showBalanceiroDvrPerfilCapturaPicker(
    QWidget* context, StreamPlayerFactory players);

}  // namespace vk
