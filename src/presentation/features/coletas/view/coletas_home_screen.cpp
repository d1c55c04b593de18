/*
 * Builds the home screen and the detail screen of an operation, each with a controller as its
 * child. The home screen starts its controller's reload but draws nothing from the result. The
 * detail screen redraws on each stateChanged signal and picks one of three stacked pages: busy,
 * message or content. Both start loading through a zero timer, after the constructor has finished.
 */
#include "presentation/features/coletas/view/coletas_home_screen.h"

#include "core/json/json_object.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/widgets/clear_layout.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace coletas_home_detail {

// The labels belong to the box and the box to the parent, so deleting the box when the rows are
// cleared removes the whole tile.
QWidget* tile(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(2);
    auto* t = new QLabel(title, box);
    t->setProperty("vkText", QStringLiteral("bodyLarge"));
    lines->addWidget(t);
    auto* s = new QLabel(subtitle, box);
    s->setProperty("vkText", QStringLiteral("bodyMedium"));
    s->setWordWrap(true);
    lines->addWidget(s);
    return box;
}

}  // namespace coletas_home_detail

namespace chd = coletas_home_detail;

ColetasHomeScreen::ColetasHomeScreen(CompanyApiOptions api, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coletasHome"));
    m_controller = new ColetasHomeController(std::move(api), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ColetasEmDesenvolvimentoScreen(QStringLiteral("Varkendal_ Coletas"), {}, this));
    // Runs from the event loop, after the creator of the screen has had its turn, for instance to
    // connect to controller(). The pointer is captured by value because the lambda outlives the
    // constructor, and the controller as context cancels the call if it is destroyed first.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->reload(); });
}

ColetasDetalheScreen::ColetasDetalheScreen(qint64 id, std::function<void()> back, CompanyApiOptions api,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("coletasDetalhe"));
    m_controller = new ColetasDetalheController(id, std::move(api), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* bar = makeColetasAppBar(QStringLiteral("Coleta"), std::move(back));
    // The title label is found by its object name, so the app bar must contain a QLabel with
    // exactly this name. render() writes to it before the constructor ends.
    m_title = bar->findChild<QLabel*>(QStringLiteral("settingsTitle"));
    layout->addWidget(bar);

    // render() selects the pages by number, so the order of the addWidget() calls is fixed: 0 is
    // busy, 1 is the message, 2 is the scrolling content.
    m_pages = new QStackedWidget(this);
    auto* busy = new QWidget(m_pages);
    auto* busyColumn = new QVBoxLayout(busy);
    auto* progress = new QProgressBar(busy);
    progress->setObjectName(QStringLiteral("coletasDetalheCarregando"));
    // An equal minimum and maximum of 0 turns the bar into a moving busy indicator without a
    // percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    busyColumn->addWidget(progress, 0, Qt::AlignCenter);
    m_pages->addWidget(busy);
    m_message = new QLabel(m_pages);
    m_message->setObjectName(QStringLiteral("coletasDetalheMensagem"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_pages->addWidget(m_message);
    auto* area = new PageScrollArea(m_pages);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(area);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(24, 16, 24, 16);
    area->setWidget(m_content);
    m_pages->addWidget(area);
    layout->addWidget(m_pages, 1);

    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    // The load comes after the connection and the first render(), so its state changes are drawn.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->load(); });
}

// The order of the tests counts: loading wins over an error, and an error wins over an operation
// that is present. Only after both tests may the operation be dereferenced.
void ColetasDetalheScreen::render() {
    const ColetasDetalheState& s = m_controller->state();
    // Set before the early returns, so the title follows the state on the busy and message pages
    // as well. titulo() is given the optional itself, which may be empty.
    m_title->setText(ColetasDetalheController::titulo(s.operacao));
    if (s.carregando) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (s.erro || !s.operacao) {
        // Also covers a finished load with neither an error nor an operation: the fallback text
        // then shows.
        m_message->setText(s.erro.value_or(QStringLiteral("Não encontrada")));
        m_pages->setCurrentIndex(1);
        return;
    }
    using C = ColetasDetalheController;
    const JsonObject& o = *s.operacao;
    // The rows are rebuilt from nothing on each pass; without this a second state change would add
    // another set below the first. Deferred deletion keeps a widget alive until events still being
    // handled in it are done.
    clearLayout(m_rows, ClearedWidgets::deleteLater);
    m_rows->addWidget(chd::tile(QStringLiteral("Status"), C::campo(o, {"status"}, QString()), m_content));
    m_rows->addWidget(chd::tile(QStringLiteral("Cliente"),
                                C::campo(o, {"cliente_nome", "clienteNome"}, QStringLiteral("—")),
                                m_content));
    m_rows->addWidget(
        chd::tile(QStringLiteral("Veículo"), C::campo(o, {"placa"}, QStringLiteral("—")), m_content));
    auto* line = new QFrame(m_content);
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    m_rows->addWidget(line);
    auto* heading = new QLabel(QStringLiteral("Itens"), m_content);
    heading->setObjectName(QStringLiteral("coletasDetalheItens"));
    heading->setProperty("vkText", QStringLiteral("titleMedium"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_rows->addWidget(heading);
    for (const JsonObject& item : C::itens(o))
        m_rows->addWidget(chd::tile(C::tituloItem(item), C::subtituloItem(item), m_content));
    auto* note = new QLabel(QStringLiteral("Não move estoque nem cria pedido."), m_content);
    note->setProperty("vkText", QStringLiteral("bodySmall"));
    m_rows->addWidget(note);
    // Takes up the spare height, so a short operation stays at the top instead of being spread
    // over the page.
    m_rows->addStretch(1);
    m_pages->setCurrentIndex(2);
}

}  // namespace vk
