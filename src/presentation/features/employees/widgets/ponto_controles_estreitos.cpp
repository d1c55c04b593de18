/*
 * Builds the two time-clock controls of the narrow form: a row of period buttons and a boxed
 * employee chooser. Both work the same way: mostrar() pushes the current state in, and a user's
 * choice goes out as a signal without the control storing it as its own state. The period row
 * keeps the full texts in a list parallel to its buttons and derives the visible, possibly cut,
 * texts from it on every resize. The chooser refills its combo box just when the offered people
 * changed.
 */
#include "presentation/features/employees/widgets/ponto_controles_estreitos.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vk {

namespace ponto_controles_estreitos_detail {

// Small type for the four parts of the narrow row.
QFont fontePequena(const QFont& base) {
    QFont f = base;
    // Three quarters of the line height, never under 10 pixels: a height of 20 gives 15, while 12
    // would give 9 and is raised to 10.
    f.setPixelSize(std::max(10, QFontMetrics(base).height() * 3 / 4));
    return f;
}

}  // namespace ponto_controles_estreitos_detail

namespace pce_d = ponto_controles_estreitos_detail;

PontoFiltrosPeriodoMobile::PontoFiltrosPeriodoMobile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pontoFiltrosPeriodoMobile"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // Makes one button and appends its full text to m_textos in the same step, so text i belongs
    // to button i. cortarTextos() relies on that order.
    const auto parte = [this, l](const QString& nome, const QString& texto, bool chip) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        b->setFont(pce_d::fontePequena(b->font()));
        b->setToolTip(texto);
        // The four parts share the width whatever their texts.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // With the size hint ignored, this is the only floor on how narrow a part gets.
        b->setMinimumWidth(24);
        if (chip) {
            b->setProperty("vkChip", true);
            b->setCheckable(true);
        } else {
            b->setProperty("vkButton", QStringLiteral("outlined"));
        }
        l->addWidget(b, 1);
        m_textos << texto;
        return b;
    };
    for (PontoPeriodoPreset preset : PontoPeriodoPreset::values()) {
        // The custom period has no chip of its own; the dates button made after the loop stands
        // for it.
        if (preset == PontoPeriodoPreset::personalizado) continue;
        QPushButton* chip = parte(QStringLiteral("pontoPeriodoMobile_") + QString::number(int(preset.value)),
                                  preset.rotulo(), true);
        connect(chip, &QPushButton::clicked, this, [this, preset] { Q_EMIT presetEscolhido(preset); });
        m_chips << chip;
    }
    // This must be the last call to parte(): mostrar() replaces the date text through
    // m_textos.last().
    m_datas = parte(QStringLiteral("pontoPeriodoMobileDatas"), QStringLiteral("Escolher datas"), false);
    m_datas->setIcon(appIcon(AppIcon::dateRange, palette().color(QPalette::ButtonText), 14));
    m_datas->setIconSize(QSize(14, 14));
    connect(m_datas, &QPushButton::clicked, this, &PontoFiltrosPeriodoMobile::datasPedidas);
}

void PontoFiltrosPeriodoMobile::mostrar(PontoPeriodoPreset atual, const QString& rotuloDatas) {
    const QList<PontoPeriodoPreset> presets = PontoPeriodoPreset::values();
    // Counts chips, not presets, so the loop has to skip the same preset as the constructor or the
    // index would drift. With the custom period current, no chip matches and all end unchecked.
    // Setting each one also undoes the toggle a checkable button makes by itself when clicked.
    int i = 0;
    for (PontoPeriodoPreset preset : presets) {
        if (preset == PontoPeriodoPreset::personalizado) continue;
        m_chips.value(i++)->setChecked(preset == atual);
    }
    m_textos.last() = rotuloDatas;
    m_datas->setToolTip(rotuloDatas);
    cortarTextos();
}

void PontoFiltrosPeriodoMobile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cortarTextos();
}

// Cuts from the stored full texts, not from what the buttons show, so a text that was shortened
// comes back whole when the row widens.
void PontoFiltrosPeriodoMobile::cortarTextos() {
    QList<QPushButton*> partes = m_chips;
    partes << m_datas;
    for (int i = 0; i < partes.size(); ++i) {
        QPushButton* b = partes[i];
        const int icone = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // Reserves 26 pixels besides the text, plus the icon and a gap of 4. A 100-pixel button
        // leaves 74 for plain text, or 56 with the 14-pixel icon; the floor of 8 keeps the width
        // positive.
        const int livre = std::max(8, b->width() - 26 - icone);
        b->setText(b->fontMetrics().elidedText(m_textos.value(i), Qt::ElideRight, livre));
    }
}

PontoSeletorColaboradorMobile::PontoSeletorColaboradorMobile(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pontoSeletorColaboradorMobile"));
    setProperty("vkRole", QStringLiteral("card"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 4, 10, 6);
    l->setSpacing(2);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(4);
    auto* icone = new QLabel(this);
    icone->setPixmap(
        appIconPixmap(AppIcon::person, themeOf(this).colors.onSurfaceVariant, 16, devicePixelRatioF()));
    topo->addWidget(icone);
    auto* rotulo = new QLabel(QStringLiteral("Colaborador"), this);
    rotulo->setObjectName(QStringLiteral("pontoSeletorColaboradorRotulo"));
    rotulo->setProperty("vkText", QStringLiteral("labelMedium"));
    topo->addWidget(rotulo, 1);
    l->addLayout(topo);
    m_campo = new QComboBox(this);
    m_campo->setObjectName(QStringLiteral("pontoSeletorColaboradorCampo"));
    rotulo->setBuddy(m_campo);
    m_campo->setAccessibleName(rotulo->text());
    // Long names are cut rather than widening the field past the window.
    m_campo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_campo->setMinimumContentsLength(8);
    m_campo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_campo->view()->setTextElideMode(Qt::ElideRight);
    l->addWidget(m_campo);
    m_semOpcoes = new QLabel(QStringLiteral("Nenhum colaborador com registro ou cadastro."), this);
    m_semOpcoes->setObjectName(QStringLiteral("pontoSeletorColaboradorVazio"));
    m_semOpcoes->setWordWrap(true);
    l->addWidget(m_semOpcoes);
    // The activated signal comes from user choices, not from setCurrentIndex(), so mostrar()
    // cannot echo back. The first entry carries an empty key, which leaves here as nullopt,
    // meaning everybody.
    connect(m_campo, &QComboBox::activated, this, [this](int indice) {
        const QString chave = m_campo->itemData(indice).toString();
        Q_EMIT colaboradorEscolhido(chave.isEmpty() ? std::nullopt : std::optional<QString>(chave));
    });
}

void PontoSeletorColaboradorMobile::mostrar(const QList<PontoColaboradorOpcao>& opcoes,
                                            const std::optional<QString>& chave, bool cadastroLido) {
    QList<QPair<QString, QString>> itens;
    for (const PontoColaboradorOpcao& o : opcoes) itens.append({o.nome, o.chaveSeletor()});
    // The first fill puts "Todos os colaboradores" in even when nobody else is offered.
    if (itens != m_itens || m_campo->count() == 0) {
        m_itens = itens;
        const QSignalBlocker bloqueio(m_campo);
        m_campo->clear();
        m_campo->addItem(QStringLiteral("Todos os colaboradores"), QString());
        for (const auto& [nome, valor] : itens) m_campo->addItem(nome, valor);
    }
    // No key selects entry 0. A key that is not in the list gives -1, which is clamped to 0 below,
    // so the field then shows everybody without emitting anything.
    const int atual = chave ? m_campo->findData(*chave) : 0;
    {
        const QSignalBlocker bloqueio(m_campo);
        m_campo->setCurrentIndex(std::max(0, atual));
    }
    m_campo->setToolTip(m_campo->currentText());
    // Both conditions are needed: an empty list from a register that was not read keeps the field
    // usable.
    const bool ninguem = opcoes.isEmpty() && cadastroLido;
    m_campo->setVisible(!ninguem);
    m_semOpcoes->setVisible(ninguem);
}

}  // namespace vk
