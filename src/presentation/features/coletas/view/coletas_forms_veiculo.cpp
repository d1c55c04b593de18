/*
 * Builds two form pages, a checklist and a fuel log, each with its own controller as a Qt child.
 * What the driver ticks, picks or types in the synced fields goes to the controller; its
 * stateChanged signal runs render(), which copies the state back into the widgets. Notes and the
 * fuel station are not mirrored that way: they are read from their fields when a save starts. A
 * save runs as a spawned task, and the controller reports back through its mensagem and fechar
 * signals. Each constructor builds the widgets first, then connects the signals, then calls
 * render() once.
 */
#include "core/async/guarded_spawn.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/coletas/controller/coletas_veiculo_controllers.h"
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/widgets/form_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace coletas_veiculo_view_detail {

// The style name ends up in the dynamic property vkText, which a style sheet selector can match.
// It is set right after construction, before the label is first shown, so no second polish is
// needed.
QLabel* texto(const QString& text, const char* style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setProperty("vkText", QString::fromLatin1(style));
    l->setWordWrap(true);
    return l;
}

QLabel* titulo(const QString& text, QWidget* parent) {
    QLabel* l = texto(text, "titleSmall", parent);
    l->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return l;
}

// A page that scrolls, centred at phone width on a wide window; the column to fill is handed back.
QScrollArea* pagina(QWidget* parent, QVBoxLayout** column, const QString& name) {
    auto* area = new PageScrollArea(parent);
    area->setObjectName(name);
    // Lets the body follow the width of the viewport. Without it the body would stay at its size
    // hint and the stretches below would have nothing to share out.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(area);
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(16, 12, 16, 16);
    auto* inner = new QWidget(body);
    inner->setMaximumWidth(640);
    *column = new QVBoxLayout(inner);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(10);
    // The column keeps a phone's width on a wide window, in the middle.
    outer->addStretch(1);
    // The factor 100 against 1 gives the column nearly the whole width until its maximum of 640
    // stops it, and the side stretches split the rest. With a body 400 wide, 368 remain between
    // the margins and the column gets about 360; with 1032 wide, 1000 remain, the column takes 640
    // and each side 180.
    outer->addWidget(inner, 100);
    outer->addStretch(1);
    // The area takes ownership of the body here. The column is still empty at this point, and the
    // caller adds its rows afterwards.
    area->setWidget(body);
    return area;
}

QLineEdit* campo(const QString& rotulo, const QString& name, bool numerico, QWidget* parent,
                 QVBoxLayout* column) {
    column->addWidget(form_parts::caption(rotulo, parent));
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // The caption is not tied to the field as a buddy here, so the field carries the same words
    // itself for screen readers.
    field->setAccessibleName(rotulo);
    field->setMinimumHeight(36);
    // This is a hint for on-screen keyboards and no validator: letters from a hardware keyboard
    // still arrive in the text.
    if (numerico) field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(field);
    return field;
}

// Closes the page after the message went up over its window, so the message outlives it.
void avisarEFechar(QWidget* page, const QString& text, const std::function<void()>& fechar) {
    SnackBar::show(page->window(), text);
    if (fechar) fechar();
}

}  // namespace coletas_veiculo_view_detail

namespace cvv = coletas_veiculo_view_detail;

// ---- Checklist --------------------------------------------------------------------------------

ColetasChecklistScreen::ColetasChecklistScreen(std::function<void()> fechar, CompanyApiOptions api,
                                               QWidget* parent)
    : QWidget(parent), m_fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("coletasChecklist"));
    m_controller = new ColetasChecklistController(std::move(api), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The member is passed because the parameter of the same purpose was already moved from in the
    // initialiser list. The bar gets a copy, and m_fechar stays usable for the close after a save.
    layout->addWidget(makeColetasAppBar(QStringLiteral("Checklist pré-viagem"), m_fechar));

    QVBoxLayout* column = nullptr;
    QScrollArea* page = cvv::pagina(this, &column, QStringLiteral("coletasChecklistPagina"));
    // The layout was created on the inner widget, so this is the narrow centred column and not the
    // scroll area's full body. The rows must be its children.
    QWidget* body = column->parentWidget();
    // Builds one row and registers its box. The lambda holds references to locals of the
    // constructor, so it may run only in here; the connection inside it copies the key for that
    // reason.
    auto linha = [&](const ChecklistItem& item, bool obrigatorio) {
        auto* row = new QWidget(body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString rotulo = obrigatorio ? item.rotulo + QStringLiteral(" *") : item.rotulo;
        QLabel* l = cvv::texto(rotulo, "bodyLarge", row);
        line->addWidget(l, 1);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("coletasChecklist_") + item.chave);
        // render() reads this property to ask the controller for the state of the box, so it must
        // be the same key that setCheck() is given below.
        box->setProperty("chave", item.chave);
        box->setAccessibleName(rotulo);
        box->setMinimumHeight(34);
        l->setBuddy(box);
        line->addWidget(box, 0, Qt::AlignVCenter);
        column->addWidget(row);
        // The list follows the order on the page, mandatory items before optional ones, which is
        // why its first entry can take the opening focus.
        m_checks << box;
        connect(box, &QCheckBox::toggled, this,
                [this, chave = item.chave](bool on) { m_controller->setCheck(chave, on); });
    };
    column->addWidget(cvv::titulo(QStringLiteral("Obrigatórios *"), body));
    for (const ChecklistItem& i : itensObrigatorios()) linha(i, true);
    column->addSpacing(6);
    column->addWidget(cvv::titulo(QStringLiteral("Opcionais (big bags, paletes, cintas…)"), body));
    for (const ChecklistItem& i : itensOpcionais()) linha(i, false);
    column->addSpacing(6);
    m_obs =
        cvv::campo(QStringLiteral("Observações"), QStringLiteral("coletasChecklistObs"), false, body, column);
    column->addSpacing(8);
    m_confirmar = new QPushButton(QStringLiteral("Confirmar checklist"), body);
    m_confirmar->setObjectName(QStringLiteral("coletasChecklistConfirmar"));
    m_confirmar->setProperty("vkButton", QStringLiteral("filled"));
    m_confirmar->setMinimumHeight(40);
    column->addWidget(m_confirmar);
    column->addStretch(1);
    layout->addWidget(page, 1);

    // The notes are read at the moment of the click, so what is typed later does not belong to
    // this save.
    connect(m_confirmar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->salvar(m_obs->text())); });
    connect(m_controller, &ColetasChecklistController::mensagem, this,
            [this](const QString& t) { SnackBar::show(this, t); });
    connect(m_controller, &ColetasChecklistController::fechar, this, [this] {
        // The success message is already up; the page goes once this event is done.
        QTimer::singleShot(0, this, [this] {
            if (m_fechar) m_fechar();
        });
    });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // stateChanged tells only of later changes, so the starting state is drawn by hand. The boxes
    // and the button must exist by now.
    render();
    if (!m_checks.isEmpty()) m_checks.first()->setFocus();
}

void ColetasChecklistScreen::render() {
    for (QCheckBox* box : m_checks) {
        const bool marcado = m_controller->check(box->property("chave").toString());
        // setChecked() emits toggled, which calls the controller again. Writing only on a
        // difference ends that circle: a box that already agrees with the state stays silent.
        if (box->isChecked() != marcado) box->setChecked(marcado);
    }
    // A disabled button takes no clicks, so a second save cannot be clicked while one is running.
    m_confirmar->setEnabled(!m_controller->state().saving);
}

// ---- Fuel log ---------------------------------------------------------------------------------

ColetasAbastecimentoScreen::ColetasAbastecimentoScreen(std::function<void()> fechar, CompanyApiOptions api,
                                                       QWidget* parent)
    : QWidget(parent), m_fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("coletasAbastecimento"));
    m_controller = new ColetasAbastecimentoController(std::move(api), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeColetasAppBar(QStringLiteral("Abastecimento"), m_fechar));

    QVBoxLayout* column = nullptr;
    QScrollArea* page = cvv::pagina(this, &column, QStringLiteral("coletasAbastecimentoPagina"));
    QWidget* body = column->parentWidget();
    QLabel* dica = cvv::texto(
        QStringLiteral("Preencha 2 de 3 (R$/litro, litros, total). Sem despesa no ERP."), "bodyMedium", body);
    dica->setStyleSheet(QStringLiteral("color: %1;").arg(themeOf(this).colors.onSurfaceVariant.name()));
    column->addWidget(dica);

    // Caption and combo box share one wrapper so that render() can hide both in one step while the
    // vehicles load.
    m_veiculoBox = new QWidget(body);
    auto* veiculoColumn = new QVBoxLayout(m_veiculoBox);
    veiculoColumn->setContentsMargins(0, 0, 0, 0);
    veiculoColumn->setSpacing(4);
    veiculoColumn->addWidget(form_parts::caption(QStringLiteral("Veículo"), m_veiculoBox));
    m_veiculo = form_parts::comboBox(QStringLiteral("coletasAbastecimentoVeiculo"), QStringLiteral("Veículo"),
                                     20, m_veiculoBox);
    veiculoColumn->addWidget(m_veiculo);
    column->addWidget(m_veiculoBox);

    m_valorLitro = cvv::campo(QStringLiteral("Valor do litro (R$)"),
                              QStringLiteral("coletasAbastecimentoValorLitro"), true, body, column);
    m_litros = cvv::campo(QStringLiteral("Litros"), QStringLiteral("coletasAbastecimentoLitros"), true, body,
                          column);
    m_total = cvv::campo(QStringLiteral("Total (R$)"), QStringLiteral("coletasAbastecimentoTotal"), true,
                         body, column);
    m_posto =
        cvv::campo(QStringLiteral("Posto"), QStringLiteral("coletasAbastecimentoPosto"), false, body, column);
    m_obs = cvv::campo(QStringLiteral("Observações"), QStringLiteral("coletasAbastecimentoObs"), false, body,
                       column);
    column->addSpacing(8);
    m_salvar = new QPushButton(QStringLiteral("Salvar"), body);
    m_salvar->setObjectName(QStringLiteral("coletasAbastecimentoSalvar"));
    m_salvar->setProperty("vkButton", QStringLiteral("filled"));
    m_salvar->setMinimumHeight(40);
    column->addWidget(m_salvar);
    column->addStretch(1);
    layout->addWidget(page, 1);

    // Only the driver's own edits reach the rules: a derived value written back into its field
    // never counts as typed.
    const auto ligar = [this](QLineEdit* field, ColetasCampoValor campoValor) {
        // textEdited is not emitted by setText(), so what render() writes into a field does not
        // come back here. With textChanged it would.
        connect(field, &QLineEdit::textEdited, this,
                [this, campoValor](const QString& t) { m_controller->setTexto(campoValor, t); });
    };
    ligar(m_valorLitro, ColetasCampoValor::valorLitro);
    ligar(m_litros, ColetasCampoValor::litros);
    ligar(m_total, ColetasCampoValor::total);
    // activated fires for a choice made by the user and not for clear() or setCurrentIndex() in
    // render(). An entry without a value holds an invalid QVariant and reaches the controller as
    // nullopt.
    connect(m_veiculo, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_veiculo->itemData(index);
        m_controller->selecionarVeiculo(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_salvar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->salvar(m_posto->text(), m_obs->text())); });
    connect(m_controller, &ColetasAbastecimentoController::mensagem, this,
            [this](const QString& t) { SnackBar::show(this, t); });
    connect(m_controller, &ColetasAbastecimentoController::fechar, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_fechar) m_fechar();
        });
    });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    m_valorLitro->setFocus();
    // Started last, once stateChanged is connected, so that the state changes of the load reach
    // render().
    spawn(this, m_controller->carregarVeiculos());
}

void ColetasAbastecimentoScreen::render() {
    const ColetasAbastecimentoState& s = m_controller->state();
    // setText() puts the cursor at the end and drops the undo history. Skipping equal text keeps
    // the cursor in place when the driver corrects a digit in the middle and the state already
    // holds the same text.
    const auto sync = [](QLineEdit* field, const QString& text) {
        if (field->text() != text) field->setText(text);
    };
    sync(m_valorLitro, s.valorLitro);
    sync(m_litros, s.litros);
    sync(m_total, s.total);
    m_veiculoBox->setVisible(!s.loading);
    const QList<ColetasVeiculoOpcao> opcoes = m_controller->opcoesVeiculo();
    // A fingerprint of the options, one line each. An entry without a value called A and vehicle 7
    // called B give "-|A", a line break, "7|B" and a line break. The combo box is refilled only
    // when this text changes, because render() also runs for changes that have nothing to do with
    // the vehicles.
    QString chave;
    for (const ColetasVeiculoOpcao& o : opcoes)
        chave += (o.valor ? QString::number(*o.valor) : QStringLiteral("-")) + QLatin1Char('|') + o.rotulo +
                 QLatin1Char('\n');
    if (chave != m_opcoesChave) {
        m_opcoesChave = chave;
        m_veiculo->clear();
        const QFontMetrics metrics(m_veiculo->font());
        for (const ColetasVeiculoOpcao& o : opcoes) {
            // Long labels are cut to 520 pixels in the font of the combo box; the full label stays
            // available as the tooltip of the entry.
            const QString rotulo = metrics.elidedText(o.rotulo, Qt::ElideRight, 520);
            m_veiculo->addItem(rotulo, o.valor ? QVariant(*o.valor) : QVariant());
            m_veiculo->setItemData(m_veiculo->count() - 1, o.rotulo, Qt::ToolTipRole);
        }
    }
    // The first entry of the value shows; "Não informado" without one.
    int atual = 0;
    // The search starts at 1 because entry 0 is already the fallback, also for a vehicle that is
    // not in the list. With the values none, 4, 7, 7 and vehicle 7, it stops at index 2. The
    // isValid() test matters because an invalid QVariant converts to 0 and would match a vehicle
    // with id 0.
    if (s.veiculoId) {
        for (int i = 1; i < m_veiculo->count(); ++i)
            if (m_veiculo->itemData(i).isValid() && m_veiculo->itemData(i).toLongLong() == *s.veiculoId) {
                atual = i;
                break;
            }
    }
    // Needed after a refill too, since a cleared combo box selects the first entry added to it.
    // With an empty list the index stays at -1.
    if (m_veiculo->currentIndex() != atual) m_veiculo->setCurrentIndex(atual);
    m_salvar->setEnabled(!s.saving);
}

}  // namespace vk
