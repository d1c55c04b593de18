/*
 * Shows the recorder data held in DvrPreferences and leads to the registration dialog. The
 * constructor builds one of two layouts and queues the first recarregar(), which reads the stores
 * into m_ativo and m_total, clears m_loading and calls render(). A click goes through
 * configurar(): dialog, then recarregar(), then the caller's hook, then a snack bar. The widgets
 * take their data from those members through render(), so a change to them shows once render() has
 * run.
 */
#include "presentation/features/pesagem/widgets/dvr_intelbras_settings_section.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "services/dvr/dvr_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vk {

namespace dvr_intelbras_settings_section_detail {

// The pixmap is drawn for the pixel ratio the label reports at creation, so it stays sharp on a
// scaled screen. The label has no parent yet: the layout it is added to must give it one.
QLabel* iconLabel(AppIcon icon, const QColor& color, int size) {
    auto* label = new QLabel;
    label->setPixmap(appIconPixmap(icon, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// The vkText property carries the style name, and style must be plain Latin-1 text. Wrapping lets
// long names and addresses take a second line instead of widening the section.
QLabel* text(const QString& value, const char* style) {
    auto* label = new QLabel(value);
    label->setProperty("vkText", QString::fromLatin1(style));
    label->setWordWrap(true);
    return label;
}

}  // namespace dvr_intelbras_settings_section_detail

QString DvrIntelbrasSettingsSection::subtituloCompacto(const std::optional<DvrConfig>& ativo) {
    if (!ativo) return QStringLiteral("Nenhum DVR ativo. Toque para cadastrar.");
    return ativo->nome + QStringLiteral(" - ") + ativo->ip;
}

// The count is added from two saved recorders up: with total 1 the text ends at the gross channel,
// with total 3 it ends in " - 3 cadastros".
QString DvrIntelbrasSettingsSection::subtituloCompleto(const DvrConfig& ativo, int total) {
    QString text = QStringLiteral("IP ") + ativo.ip + QStringLiteral(" - Canal tara ") +
                   QString::number(ativo.canalTara) + QStringLiteral(" - Canal bruto ") +
                   QString::number(ativo.canalBruto);
    if (total >= 2) text += QStringLiteral(" - ") + QString::number(total) + QStringLiteral(" cadastros");
    return text;
}

// The two layouts fill different members: compact leaves m_nenhum and m_ativoTile null, while
// m_title, m_subtitle and m_configurar exist in both. Code that touches the first two must check
// m_compacto beforehand, as render() does.
DvrIntelbrasSettingsSection::DvrIntelbrasSettingsSection(bool compacto, std::function<void()> aoConfigurar,
                                                         QWidget* parent, DvrVarreduraOpcoes varredura)
    : QFrame(parent),
      m_compacto(compacto),
      m_aoConfigurar(std::move(aoConfigurar)),
      m_varredura(std::move(varredura)) {
    namespace d = dvr_intelbras_settings_section_detail;
    setObjectName(compacto ? QStringLiteral("dvrIntelbrasTile") : QStringLiteral("dvrIntelbrasSection"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    auto* loading = new QWidget;
    auto* loadingRow = new QHBoxLayout(loading);
    m_busy = form_parts::smallSpinner(QStringLiteral("dvrSectionBusy"), loading);
    m_busy->show();
    loadingRow->addStretch(1);
    loadingRow->addWidget(m_busy);
    loadingRow->addStretch(1);
    // Page 0 of the stack is the spinner and page 1 the content added at the end of the
    // constructor; render() picks them by these indexes, so the order of the two addWidget calls
    // matters.
    m_stack->addWidget(loading);

    const QColor ink = palette().color(QPalette::WindowText);
    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (compacto) {
        // The whole tile is one button: a click or Space/Enter opens the dialog.
        m_configurar = new QPushButton;
        m_configurar->setObjectName(QStringLiteral("dvrConfigurarTile"));
        m_configurar->setFlat(true);
        m_configurar->setProperty("vkButton", QStringLiteral("tile"));
        m_configurar->setAccessibleName(QStringLiteral("DVR Intelbras"));
        m_configurar->setMinimumHeight(56);
        auto* row = new QHBoxLayout(m_configurar);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(16);
        row->addWidget(d::iconLabel(AppIcon::videocam, ink, 24));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = d::text(QStringLiteral("DVR Intelbras"), "bodyLarge");
        m_subtitle = d::text(QString(), "bodyMedium");
        m_subtitle->setObjectName(QStringLiteral("dvrTileSubtitle"));
        m_subtitle->setProperty("vkRole", QStringLiteral("muted"));
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        row->addLayout(texts, 1);
        row->addWidget(d::iconLabel(AppIcon::chevronRight, ink, 24));
        // Without this the labels would take the mouse press and most of the tile would not click.
        // It has to come after addLayout, because the two texts become children of the button only
        // when their layout joins the row.
        for (QLabel* label : m_configurar->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_configurar);
    } else {
        column->addWidget(d::text(QStringLiteral("DVR Intelbras"), "titleMedium"));
        column->addWidget(
            d::text(QStringLiteral("Cadastre o gravador usado na pesagem veicular e nas fotos automaticas "
                                   "durante compra e venda. O mesmo cadastro vale para todas as telas."),
                    "bodySmall"));
        QLabel* nenhum = d::text(QStringLiteral("Nenhum DVR ativo."), "bodyMedium");
        nenhum->setObjectName(QStringLiteral("dvrNenhumAtivo"));
        nenhum->setProperty("vkRole", QStringLiteral("muted"));
        m_nenhum = nenhum;
        column->addWidget(m_nenhum);
        m_ativoTile = new QWidget;
        auto* tile = new QHBoxLayout(m_ativoTile);
        tile->setContentsMargins(0, 4, 0, 4);
        tile->setSpacing(16);
        auto* avatar = d::iconLabel(AppIcon::videocam, palette().color(QPalette::HighlightedText), 22);
        // The 22 pixel icon sits centred in a 40 pixel label; this size replaces the one set by
        // iconLabel(), and the radius of 20, half the side, makes the background a circle.
        avatar->setFixedSize(40, 40);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 20px; }")
                                  .arg(palette().color(QPalette::Highlight).name()));
        tile->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = d::text(QString(), "bodyLarge");
        m_subtitle = d::text(QString(), "bodyMedium");
        m_subtitle->setObjectName(QStringLiteral("dvrAtivoSubtitle"));
        m_subtitle->setProperty("vkRole", QStringLiteral("muted"));
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        tile->addLayout(texts, 1);
        column->addWidget(m_ativoTile);
        m_configurar = new QPushButton;
        m_configurar->setObjectName(QStringLiteral("dvrConfigurar"));
        m_configurar->setProperty("vkButton", QStringLiteral("tonal"));
        m_configurar->setIcon(appIcon(AppIcon::settings, ink, 18));
        column->addWidget(m_configurar, 0, Qt::AlignLeft);
    }
    m_stack->addWidget(shown);
    connect(m_configurar, &QPushButton::clicked, this, [this] { configurar(); });
    // m_loading is still true here, so this first call shows the spinner page until recarregar()
    // finishes.
    render();
    // The stores are read once the section is up.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, recarregar()); }, Qt::QueuedConnection);
}

// Needs the whole widget tree, and may run at any time after that, also before the first read,
// when m_ativo is empty.
void DvrIntelbrasSettingsSection::render() {
    m_stack->setCurrentIndex(m_loading ? 0 : 1);
    if (m_compacto) {
        m_subtitle->setText(subtituloCompacto(m_ativo));
        // The tile's title is fixed and the widgets below do not exist in this layout, so going on
        // would follow null pointers.
        return;
    }
    m_nenhum->setVisible(!m_ativo);
    m_ativoTile->setVisible(m_ativo.has_value());
    if (m_ativo) {
        m_title->setText(m_ativo->nome);
        m_subtitle->setText(subtituloCompleto(*m_ativo, m_total));
    }
    m_configurar->setText(m_ativo ? QStringLiteral("Editar ou trocar DVR")
                                  : QStringLiteral("Configurar DVR"));
}

// Both reads finish before a member changes, so render() sees a count and an active recorder from
// the same pass, and a read that throws leaves the previous state. m_loading is not set again on
// later calls: the old content stays visible while they wait, with no return to the spinner.
OwnedTask<void> DvrIntelbrasSettingsSection::recarregar() {
    const QList<DvrConfig> lista = co_await DvrPreferences::carregarLista();
    const std::optional<DvrConfig> ativo = co_await DvrPreferences::carregarAtivo();
    m_total = static_cast<int>(lista.size());
    m_ativo = ativo;
    m_loading = false;
    render();
}

// The dialog's result is ignored: recorders can also be deleted in it, so the stores are read
// again even when it closes without saving. The hook runs inside the completion of recarregar(),
// so a caller that asks for ativo() there gets the new value.
void DvrIntelbrasSettingsSection::configurar() {
    spawn(this, mostrarDialogoCadastroDvr(this, m_varredura), [this](const auto&) {
        spawn(this, recarregar(), [this] {
            const QPointer<DvrIntelbrasSettingsSection> self(this);
            if (m_aoConfigurar) m_aoConfigurar();
            // The hook may close the settings page, and this section with it.
            if (self && m_ativo)
                SnackBar::show(window(),
                               QStringLiteral("DVR \"") + m_ativo->nome + QStringLiteral("\" configurado."),
                               4000);
        });
    });
}

}  // namespace vk
