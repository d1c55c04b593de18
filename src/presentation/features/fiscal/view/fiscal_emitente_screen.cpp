/*
 * Builds the issuer form in code and moves its values between widgets and a FiscalEmitenteForm.
 * The constructor lays out a busy page and a form page, connects the controller's signals and
 * queues the first load. From then on stateChanged drives render(), which fills the widgets after
 * a new load, picks the page and sets the message and the save button. A click on save goes the
 * other way: form() collects the widgets into a value for the controller. The text fields sit in a
 * hash under string keys, so the constructor, form() and fill() must spell those keys alike.
 */
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "presentation/features/fiscal/controller/fiscal_emitente_controller.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace fiscal_emitente_screen_detail {

// The form's grid: six equal columns, so halves and thirds of a row both fall on them.
constexpr int kColumns = 6;

// The number of an option travels as item data, so form() reads a value that doesn't depend on the
// option's position in the list.
QComboBox* choiceBox(const QList<QPair<int, QString>>& options, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const auto& [value, text] : options) box->addItem(text, value);
    return box;
}

// A value that isn't among the options gives findData() -1 and falls back to entry 0, so a later
// form() returns the first option's number rather than the unlisted one.
void select(QComboBox* box, int value) {
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace fiscal_emitente_screen_detail

namespace fesd = fiscal_emitente_screen_detail;

FiscalEmitenteScreen::FiscalEmitenteScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalEmitenteScreen"));
    m_controller = new FiscalEmitenteController(dataSource, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(QStringLiteral("Emitente fiscal"), nullptr, std::move(close)));

    m_pages = new QStackedWidget(this);
    // The busy page has to be added first: render() and isLoadingShown() both take index 0 as
    // loading and index 1 as the form.
    m_pages->addWidget(makeFiscalBusyPage(m_pages));

    auto* area = new PageScrollArea(m_pages);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(area);
    // In a wider window the body stops at 720 pixels while outer takes the full width, and the row
    // layout centres the body inside it.
    body->setMaximumWidth(720);
    auto* outer = new QWidget(area);
    auto* centre = new QHBoxLayout(outer);
    centre->addWidget(body);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(24, 16, 24, 24);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    constexpr int kColumns = fesd::kColumns;
    for (int c = 0; c < kColumns; ++c) grid->setColumnStretch(c, 1);

    m_message =
        form_parts::errorLine(QStringLiteral("fiscalEmitenteMensagem"), themeOf(this).colors.error, body);
    m_message->setWordWrap(true);
    int row = 0;
    grid->addWidget(m_message, row++, 0, 1, kColumns);

    // A caption over its field, in the columns given.
    const auto place = [&](QWidget* field, const QString& caption, int r, int col, int span) {
        // A field takes two grid rows, the caption at r and the input at r + 1, which is why the
        // calls below are followed by row += 2.
        grid->addWidget(form_parts::caption(caption, body), r, col, 1, span);
        grid->addWidget(field, r + 1, col, 1, span);
    };
    // Reads row by reference at the time of the call and doesn't advance it, so two calls in
    // succession land side by side. The key serves both as the object name's suffix and as the
    // entry in m_fields.
    const auto text = [&](const char* key, const QString& caption, int col = 0, int span = fesd::kColumns) {
        auto* edit = new QLineEdit(body);
        edit->setObjectName(QStringLiteral("fiscalEmitente_") + QLatin1String(key));
        edit->setAccessibleName(caption);
        m_fields.insert(QLatin1String(key), edit);
        place(edit, caption, row, col, span);
        return edit;
    };
    // The message took row 0, so this caption is in row 1 and its input in row 2; after the step
    // the next caption starts at row 3.
    text("cnpj", QStringLiteral("CNPJ (14 posicoes; alfanumerico ok)"));
    row += 2;
    text("razao_social", QStringLiteral("Razao social"));
    row += 2;
    text("nome_fantasia", QStringLiteral("Nome fantasia"));
    row += 2;
    m_crt = fesd::choiceBox(FiscalEmitenteController::opcoesCrt(), body);
    m_crt->setObjectName(QStringLiteral("fiscalEmitenteCrt"));
    m_crt->setAccessibleName(QStringLiteral("CRT (regime)"));
    place(m_crt, QStringLiteral("CRT (regime)"), row, 0, kColumns);
    row += 2;
    m_ambiente = fesd::choiceBox(FiscalEmitenteController::opcoesAmbiente(), body);
    m_ambiente->setObjectName(QStringLiteral("fiscalEmitenteAmbiente"));
    m_ambiente->setAccessibleName(QStringLiteral("Ambiente padrao"));
    place(m_ambiente, QStringLiteral("Ambiente padrao"), row, 0, kColumns);
    row += 2;
    text("ie", QStringLiteral("IE"));
    row += 2;
    text("im", QStringLiteral("IM"));
    row += 2;
    QLineEdit* aliquota = text("aliquota_interna_icms", QStringLiteral("Aliquota interna ICMS (referencia)"));
    // A hint for on-screen keyboards, not a validator: other characters can still be entered, and
    // form() passes the text as it stands.
    aliquota->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row += 2;
    text("logradouro", QStringLiteral("Logradouro"));
    row += 2;
    // "Numero" and "CEP" share the row in equal halves; "UF" and "cMun" one third to two.
    text("numero", QStringLiteral("Numero"), 0, 3);
    text("cep", QStringLiteral("CEP"), 3, 3);
    row += 2;
    text("bairro", QStringLiteral("Bairro"));
    row += 2;
    text("municipio", QStringLiteral("Municipio"));
    row += 2;
    text("uf", QStringLiteral("UF"), 0, 2);
    text("codigo_municipio", QStringLiteral("cMun (IBGE)"), 2, 4);
    row += 2;
    text("email", QStringLiteral("E-mail"));
    row += 2;

    m_save = new QPushButton(QStringLiteral("Salvar emitente"), body);
    m_save->setObjectName(QStringLiteral("fiscalEmitenteSalvar"));
    m_save->setDefault(true);
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    // An empty row 12 pixels high parts the fields from the button. The stretch given to the row
    // after the button takes up spare height, so the form stays at the top.
    grid->setRowMinimumHeight(row++, 12);
    grid->addWidget(m_save, row++, 0, 1, kColumns);
    grid->setRowStretch(row, 1);

    area->setWidget(outer);
    m_pages->addWidget(area);
    layout->addWidget(m_pages, 1);

    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &FiscalEmitenteController::salvo, this,
            [this](const QString& message) { VarkenFeedback::showSaveSuccessDialog(this, message); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_controller->salvar(form()); });
    // Shows the controller's initial state, since no stateChanged has arrived yet; both pages and
    // every widget that render() touches must exist by now.
    render();
    // Runs from the event loop, after the constructor has returned. With the controller as
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

bool FiscalEmitenteScreen::isLoadingShown() const {
    return m_pages->currentIndex() == 0;
}

// Texts are returned exactly as typed, without trimming. The lookup dereferences the stored
// pointer, so a key that the constructor didn't create would crash here.
FiscalEmitenteForm FiscalEmitenteScreen::form() const {
    FiscalEmitenteForm f;
    const auto at = [&](const char* key) { return m_fields.value(QLatin1String(key))->text(); };
    f.cnpj = at("cnpj");
    f.razaoSocial = at("razao_social");
    f.nomeFantasia = at("nome_fantasia");
    f.ie = at("ie");
    f.im = at("im");
    f.aliquotaIcms = at("aliquota_interna_icms");
    f.logradouro = at("logradouro");
    f.numero = at("numero");
    f.cep = at("cep");
    f.bairro = at("bairro");
    f.municipio = at("municipio");
    f.uf = at("uf");
    f.codigoMunicipio = at("codigo_municipio");
    f.email = at("email");
    f.crt = m_crt->currentData().toInt();
    f.ambiente = m_ambiente->currentData().toInt();
    return f;
}

// Overwrites whatever the user has typed, so render() calls it just once for a given load count.
void FiscalEmitenteScreen::fill(const FiscalEmitenteForm& f) {
    const auto set = [&](const char* key, const QString& value) {
        m_fields.value(QLatin1String(key))->setText(value);
    };
    set("cnpj", f.cnpj);
    set("razao_social", f.razaoSocial);
    set("nome_fantasia", f.nomeFantasia);
    set("ie", f.ie);
    set("im", f.im);
    set("aliquota_interna_icms", f.aliquotaIcms);
    set("logradouro", f.logradouro);
    set("numero", f.numero);
    set("cep", f.cep);
    set("bairro", f.bairro);
    set("municipio", f.municipio);
    set("uf", f.uf);
    set("codigo_municipio", f.codigoMunicipio);
    set("email", f.email);
    fesd::select(m_crt, f.crt);
    fesd::select(m_ambiente, f.ambiente);
}

void FiscalEmitenteScreen::render() {
    const FiscalEmitenteState& s = m_controller->state();
    // Compares load counts, not contents. With cargas at 1 and m_filledLoads at 0 the form is
    // filled; a later change, such as salvando turning on, finds 1 against 1 and leaves the user's
    // edits alone.
    if (s.cargas != m_filledLoads) {
        m_filledLoads = s.cargas;
        fill(s.carregado);
    }
    m_pages->setCurrentIndex(s.carregando ? 0 : 1);
    m_message->setVisible(s.mensagem.has_value());
    m_message->setText(s.mensagem.value_or(QString()));
    // Stays off during a save, which stops a second click from sending the form again, and for as
    // long as falhaLeitura is set.
    m_save->setEnabled(!s.salvando && !s.falhaLeitura);
    m_save->setText(s.salvando ? QStringLiteral("Salvando…") : QStringLiteral("Salvar emitente"));
    // The isVisible() test skips the render made inside the constructor, before the screen is
    // shown. Once the CNPJ has text, focus stays where the user put it.
    if (!s.carregando && !s.salvando && m_fields.value(QStringLiteral("cnpj"))->text().isEmpty() &&
        isVisible())
        m_fields.value(QStringLiteral("cnpj"))->setFocus();
}

}  // namespace vk
