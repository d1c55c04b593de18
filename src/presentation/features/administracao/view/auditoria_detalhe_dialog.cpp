/*
 * Shows one audit entry as a modal dialog: a title, a grid of fact boxes and a column of labelled
 * rows, with the entry's words taken from the auditoria rules. The constructor tags labels with a
 * tone or an icon name instead of colouring them; restyle turns the tags into style sheets and
 * pixmaps from the current theme, and changeEvent runs it again when the style or palette changes.
 * The label pairs kept while building let factsShown and rowsShown read back what is displayed.
 * abrirDetalheAuditoria picks the page or dialog form from the host's width, opens it and waits
 * for its end.
 */
#include "presentation/features/administracao/view/auditoria_detalhe_dialog.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/administracao/utils/auditoria_rules.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vk {

namespace auditoria_detalhe_dialog_detail {

// Width of the text column. The body adds its 24-pixel side margins (520 + 48 = 568) and the
// dialog 20 more (588), which leaves room beside the body.
constexpr int kLarguraDialogo = 520;
// What each text is (its size and tone) and which drawing an icon shows; the colours come from
// the look in force, again whenever it changes.
constexpr const char* kTom = "vkAuditoriaTom";
constexpr const char* kIcone = "vkAuditoriaIcone";

// An unknown tone gives an empty sheet and no error, so a tone set on a label must be spelt as
// here.
QString folhaDoTom(const QString& tom, const AppColorScheme& c) {
    if (tom == QLatin1String("titulo"))
        return QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(c.onSurface.name());
    if (tom == QLatin1String("apoio"))
        return QStringLiteral("font-size: 12px; color: %1;").arg(c.onSurfaceVariant.name());
    if (tom == QLatin1String("rotuloFato"))
        return QStringLiteral("font-size: 11px; color: %1;").arg(c.onSurfaceVariant.name());
    if (tom == QLatin1String("valorFato"))
        return QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(c.onSurface.name());
    if (tom == QLatin1String("rotuloLinha"))
        return QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(c.onSurfaceVariant.name());
    if (tom == QLatin1String("valorLinha"))
        return QStringLiteral("font-size: 15px; color: %1;").arg(c.onSurface.name());
    return {};
}

// Matches the shown label, so the wording must stay equal to that of auditoria::fatosDetalhe; a
// reworded one falls through to the number icon, which the record number gets the same way.
QString iconeDoFato(const QString& rotulo) {
    if (rotulo == QLatin1String("O que aconteceu")) return QStringLiteral("history");
    if (rotulo == QLatin1String("Quem fez")) return QStringLiteral("person");
    if (rotulo == QLatin1String("Quando")) return QStringLiteral("schedule");
    if (rotulo == QLatin1String("Onde")) return QStringLiteral("place");
    return QStringLiteral("confirmation_number");
}

// A fact box: an icon in the primary colour, a small muted label above a semi-bold value.
QFrame* infoChip(const QString& icone, const QString& rotulo, const QString& valor, QLabel** rotuloOut,
                 QLabel** valorOut) {
    // Made without a parent, so the caller must give it one. Both out pointers are written
    // unconditionally and must not be null.
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("auditoriaFato"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 12, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(box);
    // Only the name is stored; restyle draws the pixmap.
    icon->setProperty(kIcone, icone);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* label = new QLabel(rotulo, box);
    label->setProperty(kTom, QStringLiteral("rotuloFato"));
    auto* value = new QLabel(valor, box);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setProperty(kTom, QStringLiteral("valorFato"));
    column->addWidget(label);
    column->addWidget(value);
    row->addLayout(column, 1);
    *rotuloOut = label;
    *valorOut = value;
    return box;
}

}  // namespace auditoria_detalhe_dialog_detail

// The dialog's parent is the top-level window, while closeWithOwner gets the widget that asked for
// it. A null parent leaves the size to Qt, as there is no window to measure.
AuditoriaDetalheDialog::AuditoriaDetalheDialog(JsonObject item, bool narrow, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_page(narrow) {
    closeWithOwner(this, parent);
    namespace d = auditoria_detalhe_dialog_detail;
    setObjectName(QStringLiteral("auditoriaDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe da auditoria"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (m_page) {
        auto* bar = new QFrame(this);
        bar->setProperty("vkRole", QStringLiteral("appBar"));
        auto* barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(16, 12, 16, 12);
        auto* barTitle = new QLabel(QStringLiteral("Detalhe da auditoria"), bar);
        barTitle->setProperty("vkText", QStringLiteral("titleLarge"));
        barLayout->addWidget(barTitle);
        outer->addWidget(bar);
    } else {
        auto* heading = new QLabel(QStringLiteral("Detalhe da auditoria"), this);
        heading->setProperty("vkText", QStringLiteral("headlineSmall"));
        heading->setContentsMargins(24, 20, 24, 8);
        outer->addWidget(heading);
    }

    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(m_page ? 16 : 24, m_page ? 16 : 4, m_page ? 16 : 24, 16);
    layout->setSpacing(0);
    // Only the dialog form fixes the width; as a page the body follows the window.
    if (!m_page) body->setFixedWidth(d::kLarguraDialogo + 48);

    m_titulo = new QLabel(auditoria::tituloItem(item), body);
    m_titulo->setObjectName(QStringLiteral("auditoriaDetalheTitulo"));
    m_titulo->setWordWrap(true);
    m_titulo->setProperty(d::kTom, QStringLiteral("titulo"));
    layout->addWidget(m_titulo);
    layout->addSpacing(4);
    auto* resumo = new QLabel(QStringLiteral("Resumo legível da operação registrada no sistema."), body);
    resumo->setProperty(d::kTom, QStringLiteral("apoio"));
    layout->addWidget(resumo);
    layout->addSpacing(12);

    auto* fatos = new QGridLayout;
    fatos->setSpacing(8);
    const QList<auditoria::LinhaDetalhe> fatosItem = auditoria::fatosDetalhe(item);
    const int colunas = m_page ? 1 : 2;
    for (int i = 0; i < fatosItem.size(); ++i) {
        QLabel* rotulo = nullptr;
        QLabel* valor = nullptr;
        QFrame* chip = d::infoChip(d::iconeDoFato(fatosItem[i].rotulo), fatosItem[i].rotulo,
                                   fatosItem[i].valor, &rotulo, &valor);
        chip->setParent(body);
        // Fills row by row: with two columns the fifth fact, i = 4, lands in row 2, column 0.
        fatos->addWidget(chip, i / colunas, i % colunas);
        m_fatos.append(std::make_pair(rotulo, valor));
    }
    layout->addLayout(fatos);
    layout->addSpacing(20);

    auto* detalhes = new QLabel(QStringLiteral("Detalhes"), body);
    detalhes->setProperty("vkText", QStringLiteral("titleMedium"));
    layout->addWidget(detalhes);
    layout->addSpacing(2);
    auto* simples = new QLabel(QStringLiteral("Informações principais em linguagem simples."), body);
    simples->setProperty(d::kTom, QStringLiteral("apoio"));
    layout->addWidget(simples);
    layout->addSpacing(12);
    for (const auditoria::LinhaDetalhe& linha : auditoria::linhasDetalheAmigavel(item)) {
        auto* rotulo = new QLabel(linha.rotulo, body);
        rotulo->setProperty(d::kTom, QStringLiteral("rotuloLinha"));
        // A line height of 1.35 for values that run over several lines (the items of an order).
        auto* valor = new QLabel(body);
        valor->setTextFormat(Qt::RichText);
        // Rich text is needed for the line height. The value is escaped before its newlines become
        // break tags; the other way round the tags themselves would be escaped and show as text.
        valor->setText(QStringLiteral("<div style=\"line-height:135%\">") +
                       linha.valor.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                       QStringLiteral("</div>"));
        valor->setWordWrap(true);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valor->setProperty(d::kTom, QStringLiteral("valorLinha"));
        // text() would return the markup, so rowsShown reads the plain value from here.
        valor->setProperty("vkPlainText", linha.valor);
        layout->addWidget(rotulo);
        layout->addSpacing(2);
        layout->addWidget(valor);
        layout->addSpacing(12);
        m_linhas.append(std::make_pair(rotulo, valor));
    }
    layout->addStretch(1);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(m_page ? 16 : 24, 8, m_page ? 16 : 24, 16);
    if (!m_page) actions->addStretch(1);
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("auditoriaDetalheFechar"));
    m_fechar->setProperty("vkButton", QStringLiteral("filled"));
    m_fechar->setMinimumWidth(m_page ? 0 : 110);
    m_fechar->setDefault(true);
    actions->addWidget(m_fechar, m_page ? 1 : 0);
    outer->addLayout(actions);
    // Same ending as Escape: both reject, so the result carries no choice.
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Must follow the building: restyle finds labels and boxes as children of the dialog, and
    // before this call the tagged ones have neither colours nor icons.
    restyle();

    if (QWidget* window = parentWidget()) {
        if (m_page) {
            setGeometry(window->geometry());
        } else {
            // Parent height less 80, held between 360 and 720: 900 gives 720, 600 gives 520, 400
            // gives 360.
            const int altura = std::min(std::max(window->height() - 80, 360), 720);
            resize(d::kLarguraDialogo + 48 + 20, altura);
        }
    }
}

void AuditoriaDetalheDialog::restyle() {
    namespace d = auditoria_detalhe_dialog_detail;
    const AppColorScheme c = themeOf(this).colors;
    // Labels without either tag, such as the heading, are skipped and keep the look of their
    // vkText role.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QString tom = label->property(d::kTom).toString();
        if (!tom.isEmpty()) label->setStyleSheet(d::folhaDoTom(tom, c));
        const QString icone = label->property(d::kIcone).toString();
        // Drawn for the screen's pixel ratio so that the icon stays sharp when scaled.
        if (!icone.isEmpty()) label->setPixmap(appIconPixmapNamed(icone, c.primary, 18, devicePixelRatioF()));
    }
    // The id selector keeps the background off the labels inside, and HexArgb keeps the opacity
    // that the default colour name would drop.
    for (QFrame* box : findChildren<QFrame*>(QStringLiteral("auditoriaFato")))
        box->setStyleSheet(QStringLiteral("#auditoriaFato { background: %1; border-radius: 10px; }")
                               .arg(withOpacity(c.primary, 0.08).name(QColor::HexArgb)));
}

void AuditoriaDetalheDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Setting sheets can itself raise style events; without the flag one that reaches the dialog
    // would start restyle again from inside itself.
    if (m_restyling) return;
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        m_restyling = true;
        restyle();
        m_restyling = false;
    }
}

QList<std::pair<QString, QString>> AuditoriaDetalheDialog::factsShown() const {
    QList<std::pair<QString, QString>> out;
    for (const auto& [rotulo, valor] : m_fatos) out.append(std::make_pair(rotulo->text(), valor->text()));
    return out;
}

QList<std::pair<QString, QString>> AuditoriaDetalheDialog::rowsShown() const {
    QList<std::pair<QString, QString>> out;
    for (const auto& [rotulo, valor] : m_linhas)
        out.append(std::make_pair(rotulo->text(), valor->property("vkPlainText").toString()));
    return out;
}

// The entry is taken by value because what a coroutine's reference parameter points to may be gone
// after it suspends. open() returns at once, and the await holds the task until the dialog has
// finished. The dialog deletes itself on close, hence the QPointer, which then reads null.
OwnedTask<void> abrirDetalheAuditoria(QWidget* context, JsonObject item) {
    const bool narrow = varkenHostWidth(context) <= 768;
    QPointer<AuditoriaDetalheDialog> dialog = new AuditoriaDetalheDialog(std::move(item), narrow, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->closeButton()->setFocus();
    co_await awaitDialogFinished(dialog.data());
}

}  // namespace vk
