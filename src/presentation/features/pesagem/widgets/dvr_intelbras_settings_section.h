#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/dvr_config.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QFrame>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace vk {

// The active recorder in the settings, and the way to the registration dialog. Compact: one
// tile ("DVR Intelbras", the active recorder or "Nenhum DVR ativo. Toque para cadastrar.").
// Full: a block with the active recorder's channels and "Configurar DVR" / "Editar ou trocar
// DVR". aoConfigurar runs after each dialog, once the section has read the stores again.
class DvrIntelbrasSettingsSection : public QFrame {
    Q_OBJECT
  public:
    // varredura goes to the dialog's network search (the real network by default).
    explicit DvrIntelbrasSettingsSection(bool compacto, std::function<void()> aoConfigurar = {},
                                         QWidget* parent = nullptr, DvrVarreduraOpcoes varredura = {});

    bool isLoading() const { return m_loading; }
    const std::optional<DvrConfig>& ativo() const { return m_ativo; }
    int totalSalvos() const { return m_total; }
    // The tile (compact) or the block's button: what opens the dialog.
    QPushButton* configurarButton() const { return m_configurar; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

    static QString subtituloCompacto(const std::optional<DvrConfig>& ativo);
    static QString subtituloCompleto(const DvrConfig& ativo, int total);

    // Reads the saved list and the active recorder again and shows them.
    OwnedTask<void> recarregar();
    // Opens the dialog, reloads, calls aoConfigurar and names the active recorder.
    void configurar();

  private:
    void render();

    bool m_compacto;
    std::function<void()> m_aoConfigurar;
    DvrVarreduraOpcoes m_varredura;
    bool m_loading = true;
    std::optional<DvrConfig> m_ativo;
    int m_total = 0;
    QStackedLayout* m_stack = nullptr;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_configurar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_nenhum = nullptr;
    QWidget* m_ativoTile = nullptr;
};

}  // namespace vk
