#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/cacambas_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace vk {

struct CacambaCartao;
class CacambasCadastradasLista;
class LoadStateView;
class CacambasController;
class FinanceGradientKpiCard;
class SalesLocalDataSource;
class TabIndexedStackBody;
class TabResetOnActivateMixin;

// The skips view of the trading desk ("/sales/cacambas"): the key figures of allocated,
// finalised and registered skips, the register, and (wide windows) the two tabs or (narrow
// ones) the actions menu, the tiles and their bottom panels.
class CacambasScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        // The allocated and finalised lists, given the screen; an empty state until set.
        std::function<QWidget*(CacambasScreen&)> abaAlocadas;
        std::function<QWidget*(CacambasScreen&)> abaFinalizadas;
        // The seams of the other skip features (allocation, addresses, map); nothing by default.
        std::function<void(CacambasScreen&)> alocar;
        std::function<void(CacambasScreen&)> enderecos;
        std::function<void(CacambasScreen&)> mapa;
    };

    explicit CacambasScreen(Services services, QWidget* parent = nullptr);
    ~CacambasScreen() override;

    CacambasController& controller() const { return *m_controller; }
    const CacambasState& state() const;

    // Window width at which the wide layout starts.
    static constexpr int kLarguraDesktop = 900;
    static bool ehLayoutDesktopCacambas(int width) { return width >= kLarguraDesktop; }
    bool ehLayoutDesktop() const;

    // The screen's short messages, in a snack bar while the screen is there.
    void mostrarMensagem(const QString& text);

    // The register.
    QDialog* showCacambasCadastradasDialog();
    QDialog* showCadastrarCacambaDialog();
    QDialog* showEditarCacambaDialog(const JsonObject& row);
    QDialog* showAlterarStatusCacambaDialog(const JsonObject& row);
    void excluirCacamba(const JsonObject& row);
    // The pin colour chooser (opened from the map).
    QDialog* escolherCorMarcadorCacamba(qint64 cacambaId, const QString& label, cacambas::Cor corAtual);

    // The narrow layout's panels; each title holds the count when it opens.
    QWidget* abrirPainelModalCacambas(const QString& title, std::function<QWidget*()> body);
    QWidget* abrirPainelCacambasCadastradas();
    QWidget* abrirPainelCacambasAlocadas();
    QWidget* abrirPainelCacambasFinalizadas();

    // The list of registered skips (the dialog's and the panel's body), made in its parent.
    QWidget* buildListaCacambasCadastradas(bool comBotaoCadastrar, QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildDesktop();
    void buildMobile();
    void refresh();
    void applyLayout();
    // The register's cards, up to the list's cap, in the register's order.
    QList<CacambaCartao> cartoesCacambasCadastradas() const;
    QWidget* buildListaCacambasCadastradas(bool comBotaoCadastrar, QWidget* parent,
                                           CacambasCadastradasLista** lista);
    QWidget* buildAbaAlocadas();
    QWidget* buildAbaFinalizadas();

    Services m_services;
    CacambasController* m_controller = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;

    QWidget* m_desktop = nullptr;
    FinanceGradientKpiCard* m_cardAlocadas = nullptr;
    FinanceGradientKpiCard* m_cardFinalizadas = nullptr;
    FinanceGradientKpiCard* m_cardCadastradas = nullptr;
    QList<QPushButton*> m_acoesDesktop;
    QProgressBar* m_progressDesktop = nullptr;
    LoadStateView* m_load = nullptr;
    QTabBar* m_abas = nullptr;
    QVBoxLayout* m_bodyHost = nullptr;
    TabIndexedStackBody* m_body = nullptr;

    QWidget* m_mobile = nullptr;
    QToolButton* m_acoesMobile = nullptr;
    FinanceGradientKpiCard* m_tileAlocadas = nullptr;
    FinanceGradientKpiCard* m_tileFinalizadas = nullptr;
    FinanceGradientKpiCard* m_tileCadastradas = nullptr;
    QPushButton* m_verAlocadas = nullptr;
    QPushButton* m_verFinalizadas = nullptr;
    QProgressBar* m_progressMobile = nullptr;
    QPushButton* m_alocarBanda = nullptr;
};

// Puts a dialog of the skips screen in the finance look.
void embrulharTemaDialogo(QWidget* context, QDialog* dialog);
// The filled orange action of the skips dialogs (the default button).
QPushButton* botaoPrimarioCacambas(const QString& text);
// The column of a skips dialog's fields, between its title and its buttons (added to `column`):
// it scrolls up and down when the window is too short for them, and the dialog opens as tall as
// they need while it has the room.
QVBoxLayout* corpoRolavelCacambas(QVBoxLayout* column);
// A skips dialog's title, and the caption over one of its fields.
QLabel* tituloDialogoCacambas(const QString& text);
QLabel* rotuloCacambas(const QString& text);
// The foot of a skips register list: "Fechar" (closes `dialog`) and the primary `acao` with the add
// icon, named `nome`, right-aligned under `column`.
QPushButton* rodapeListaCadastrados(QDialog* dialog, QVBoxLayout* column, const QString& acao,
                                    const QString& nome);
// The shared destructive question ("Excluir" / "Cancelar"); true only when confirmed.
OwnedTask<bool> confirmarAcaoDestrutiva(QWidget* context, QString message, QString title);
// The empty state of a skip list, on a dark panel.
QWidget* buildListaVaziaCacambas(QWidget* context, const QString& icon, const QString& title,
                                 const QString& message, QWidget* acaoPrincipal = nullptr);
// An outlined action of a card, icon and label on one line; perigoso in the error colour (a
// lighter red on the dark look, so it still reads).
QPushButton* botaoAcaoLista(QWidget* context, const QString& icon, const QString& label,
                            bool perigoso = false);
QWidget* buildLinhaBotoesAcaoLista(const QList<QPushButton*>& buttons);

}  // namespace vk
