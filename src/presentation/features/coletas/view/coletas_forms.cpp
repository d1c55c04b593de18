/*
 * Shows a notes page with an entry field above a stack of three pages: busy, empty and list. User
 * actions go to the controller, and its stateChanged signal brings them back through render, which
 * picks the page and rebuilds the rows from the state. The constructor builds the widgets,
 * connects the signals, renders once and then queues the first load.
 */
#include "presentation/features/coletas/view/coletas_forms.h"

#include "core/json/json_object.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

ColetasNotasScreen::ColetasNotasScreen(std::function<void()> back, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coletasNotas"));
    m_controller = new ColetasNotasController(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeColetasAppBar(QStringLiteral("Anotações"), std::move(back)));

    auto* entry = new QWidget(this);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(16, 12, 16, 8);
    m_field = new QLineEdit(entry);
    m_field->setObjectName(QStringLiteral("coletasNotaTexto"));
    m_field->setPlaceholderText(QStringLiteral("Lembrete / nota"));
    m_field->setAccessibleName(QStringLiteral("Lembrete / nota"));
    row->addWidget(m_field, 1);
    m_add = new QToolButton(entry);
    m_add->setObjectName(QStringLiteral("coletasNotaAdicionar"));
    m_add->setProperty("vkButton", QStringLiteral("filled"));
    setButtonAppIcon(m_add, AppIcon::add, QStringLiteral("Adicionar"));
    m_add->setAccessibleName(QStringLiteral("Adicionar"));
    row->addWidget(m_add);
    layout->addWidget(entry);

    // The order in which pages are added is a contract with render, which selects them by index: 0
    // busy, 1 empty, 2 list.
    m_pages = new QStackedWidget(this);
    auto* busy = new QWidget(m_pages);
    auto* busyColumn = new QVBoxLayout(busy);
    auto* progress = new QProgressBar(busy);
    // An equal minimum and maximum of 0 makes the bar show endless activity instead of a
    // percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    busyColumn->addWidget(progress, 0, Qt::AlignCenter);
    m_pages->addWidget(busy);
    m_empty = new QLabel(QStringLiteral("Nenhuma anotação ainda."), m_pages);
    m_empty->setObjectName(QStringLiteral("coletasNotasVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_empty);
    auto* area = new PageScrollArea(m_pages);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(area);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(16, 0, 16, 16);
    m_rows->setSpacing(0);
    area->setWidget(m_list);
    m_pages->addWidget(area);
    layout->addWidget(m_pages, 1);

    connect(m_add, &QToolButton::clicked, this, [this] { add(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Draws the initial state at once, since no stateChanged has arrived yet; it needs the stack
    // and m_rows to exist.
    render();
    m_field->setFocus();
    // Runs once control is back in the event loop, after construction has finished. The controller
    // is the timer's context, so the call is dropped if the page is destroyed before then.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->reload(); });
}

void ColetasNotasScreen::add() {
    // The field is emptied only when the controller reports true; otherwise the typed text stays
    // for correction.
    if (m_controller->add(m_field->text())) m_field->clear();
}

// Collects the buttons in display order. The layout also holds dividers, which contain no such
// button, and a closing stretch, whose widget() is null, so both are passed over.
QList<QToolButton*> ColetasNotasScreen::deleteButtons() const {
    QList<QToolButton*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget* w = m_rows->itemAt(i)->widget())
            if (auto* b = w->findChild<QToolButton*>(QStringLiteral("coletasNotaExcluir"))) out << b;
    return out;
}

void ColetasNotasScreen::render() {
    const ColetasNotasState& s = m_controller->state();
    // While loading, only the page changes; the existing rows stay in place until a loaded state
    // replaces them.
    if (s.carregando) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // A delete button's click leads to the controller, and a state change during that click would
    // run this inside the button's own signal. Deferred deletion keeps the button alive until the
    // handler returns.
    clearLayout(m_rows, ClearedWidgets::deleteLater);
    if (s.notas.isEmpty()) {
        m_pages->setCurrentIndex(1);
        return;
    }
    for (int i = 0; i < s.notas.size(); ++i) {
        const JsonObject& nota = s.notas.at(i);
        auto* tile = new QWidget(m_list);
        tile->setObjectName(QStringLiteral("coletasNota"));
        auto* line = new QHBoxLayout(tile);
        line->setContentsMargins(0, 8, 0, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(nota.text("texto"), tile);
        title->setObjectName(QStringLiteral("coletasNotaTitulo"));
        title->setProperty("vkText", QStringLiteral("bodyLarge"));
        title->setWordWrap(true);
        texts->addWidget(title);
        auto* when = new QLabel(ColetasNotasController::quando(nota.text("created_at")), tile);
        when->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(when);
        line->addLayout(texts, 1);
        auto* remove = new QToolButton(tile);
        remove->setObjectName(QStringLiteral("coletasNotaExcluir"));
        remove->setAutoRaise(true);
        setButtonAppIcon(remove, AppIcon::deleteOutline, QStringLiteral("Excluir"));
        remove->setAccessibleName(QStringLiteral("Excluir"));
        // Copied out so the lambda holds its own id; nota refers into the state's list, which may
        // be replaced before the click.
        const QString id = nota.text("id");
        connect(remove, &QToolButton::clicked, this, [this, id] { m_controller->remove(id); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        // A divider goes before every tile but the first, so three notes make five widgets with
        // two dividers between them.
        if (i > 0) {
            auto* divider = new QFrame(m_list);
            divider->setProperty("vkRole", QStringLiteral("divider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            m_rows->addWidget(divider);
        }
        m_rows->addWidget(tile);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its tiles
    // over the page.
    m_rows->addStretch(1);
    m_pages->setCurrentIndex(2);
}

}  // namespace vk
