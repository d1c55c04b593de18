/*
 * Builds the company data form, moves texts between its fields and a CompanyProfile, and shows the
 * controller's state. What the user types stays in the line edits until typedProfile() collects it
 * for a save; in the other direction the controller fills the whole form through fill(), or just
 * the address after a CEP lookup. A field's name ties everything together: it keys the edits, the
 * message labels, the profile members and the controller's field errors. The PDF switch stands
 * apart, handing each change to the controller at once.
 */
#include "presentation/features/settings/view/company_profile_settings_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/quiet_text.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/settings/controller/company_profile_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/card_columns_layout.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"
#include "utils/input_formatters.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace company_profile_screen_detail {

// One field of the form: its profile member, its label and the mask it types through.
struct FieldSpec {
    // The key under which the edit and its message label are kept. It must match a key in
    // member(), or the field is skipped when the form is read or filled. It is read as Latin-1,
    // the label as UTF-8.
    const char* name;
    const char* label;
    enum class Mask { none, cnpj, cep, phone, upper } mask = Mask::none;
};

// Gives a new formatter owned by `parent`, or null for a field that takes free text.
QValidator* maskFor(FieldSpec::Mask mask, QObject* parent) {
    switch (mask) {
        case FieldSpec::Mask::cnpj:
            return new CnpjInputFormatter(parent);
        case FieldSpec::Mask::cep:
            return new CepInputFormatter(parent);
        case FieldSpec::Mask::phone:
            return new PhoneInputFormatter(parent);
        case FieldSpec::Mask::upper:
            return new UpperCaseTextFormatter(parent);
        // Listed instead of a default case, so compilers can warn when a new mask has no branch
        // here.
        case FieldSpec::Mask::none:
            break;
    }
    return nullptr;
}

// The text of a profile member, by its field name.
QString* member(CompanyProfile& p, const QString& name) {
    // Built on the first call and shared afterwards. It holds pointers to members, not to texts,
    // so the one table serves any profile object.
    static const QHash<QString, QString CompanyProfile::*> members = {
        {QStringLiteral("corporateName"), &CompanyProfile::corporateName},
        {QStringLiteral("tradeName"), &CompanyProfile::tradeName},
        {QStringLiteral("cnpj"), &CompanyProfile::cnpj},
        {QStringLiteral("cep"), &CompanyProfile::cep},
        {QStringLiteral("street"), &CompanyProfile::street},
        {QStringLiteral("number"), &CompanyProfile::number},
        {QStringLiteral("complement"), &CompanyProfile::complement},
        {QStringLiteral("district"), &CompanyProfile::district},
        {QStringLiteral("city"), &CompanyProfile::city},
        {QStringLiteral("state"), &CompanyProfile::state},
        {QStringLiteral("email"), &CompanyProfile::email},
        {QStringLiteral("phone"), &CompanyProfile::phone},
        {QStringLiteral("mobile"), &CompanyProfile::mobile},
        {QStringLiteral("whatsapp"), &CompanyProfile::whatsapp},
        {QStringLiteral("inscricaoEstadual"), &CompanyProfile::inscricaoEstadual},
        {QStringLiteral("inscricaoMunicipal"), &CompanyProfile::inscricaoMunicipal},
        {QStringLiteral("regimeTributario"), &CompanyProfile::regimeTributario},
        {QStringLiteral("cnaePrincipal"), &CompanyProfile::cnaePrincipal},
    };
    // For "city" the result is &p.city, which is valid only as long as `p` lives. An unknown name
    // gives null, and callers must check for it.
    const auto it = members.constFind(name);
    return it == members.constEnd() ? nullptr : &(p.*(it.value()));
}

// Picks the colour from the window background: lightness runs from 0 to 255, so white (255) gets
// the dark red and a near-black #121212 (18) the light one.
void paintError(QLabel* label) {
    // Red 800 on the light surface, red 200 on the dark one: both past 4.5:1.
    const bool dark = label->palette().color(QPalette::Window).lightness() < 128;
    label->setStyleSheet(dark ? QStringLiteral("color: #EF9A9A;") : QStringLiteral("color: #C62828;"));
}

}  // namespace company_profile_screen_detail

// The controller must not be null and becomes a child of the screen. buildForm() has to run before
// the connections, because it creates the buttons, the switch and the fields they refer to.
CompanyProfileSettingsScreen::CompanyProfileSettingsScreen(CompanyProfileSettingsController* controller,
                                                           QWidget* bell, std::function<void()> onBack,
                                                           QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("companyProfileSettingsScreen"));
    m_controller->setParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeSettingsAppBar(QStringLiteral("Dados da empresa"), bell, std::move(onBack)));

    m_stack = new QStackedWidget(this);
    auto* scroll =
        settings_card_parts::addLoadingAndScrollPages(m_stack, QStringLiteral("companyProfileLoading"));
    auto* content = new QWidget;
    buildForm(content);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    CompanyProfileSettingsController* c = m_controller;
    // The profile is read from the fields at the moment of the click; nothing is gathered while
    // the user types.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(this, m_controller->save(typedProfile())); });
    connect(m_import, &QPushButton::clicked, this, [this] { spawn(this, m_controller->importFromServer()); });
    connect(m_cepButton, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->lookupCep(m_fields.value(QStringLiteral("cep"))->text())); });
    // Enter in the CEP field asks for it, as the button does.
    connect(m_fields.value(QStringLiteral("cep")), &QLineEdit::returnPressed, m_cepButton,
            &QPushButton::click);
    // Unlike the text fields, the switch doesn't wait for "Salvar". As toggled() also fires on
    // changes made by code, render() has to block it.
    connect(m_pdfSwitch, &QCheckBox::toggled, this,
            [this](bool on) { spawn(this, m_controller->setShowOnPdfReports(on)); });
    connect(c, &CompanyProfileSettingsController::formFilled, this, &CompanyProfileSettingsScreen::fill);
    connect(c, &CompanyProfileSettingsController::addressFound, this,
            [this](const QString& cep, const QString& street, const QString& district, const QString& city,
                   const QString& state, const QString& complement) {
                // A found address replaces these five fields even where the answer is empty, so a
                // result without a street clears the street typed before. The number isn't part of
                // the answer and stays.
                m_fields.value(QStringLiteral("cep"))->setText(cep);
                m_fields.value(QStringLiteral("street"))->setText(street);
                m_fields.value(QStringLiteral("district"))->setText(district);
                m_fields.value(QStringLiteral("city"))->setText(city);
                m_fields.value(QStringLiteral("state"))->setText(state);
                // An empty complement is not written, which keeps what the user has typed there.
                if (!complement.isEmpty()) m_fields.value(QStringLiteral("complement"))->setText(complement);
            });
    connect(c, &CompanyProfileSettingsController::message, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    connect(c, &CompanyProfileSettingsController::stateChanged, this, &CompanyProfileSettingsScreen::render);
    // Sets buttons, texts and page to the initial state before the queued load below reports
    // anything.
    render();
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

// Creates the whole form and fills m_fields and m_errors. A new field takes three steps: an entry
// in member() so that it is read and filled, an addField() call in a card, and its name in the tab
// order list at the end. The fields are children of `content`, whichever layout places them.
void CompanyProfileSettingsScreen::buildForm(QWidget* content) {
    namespace parts = settings_card_parts;
    namespace d = company_profile_screen_detail;
    using Mask = d::FieldSpec::Mask;
    // The cards fill the page's width, two a row on a wide page, in the order the keys walk them.
    auto* list = new CardColumnsLayout(content, 16);
    list->setContentsMargins(16, 16, 16, 16);

    // A labelled field with its message line under it, in a cell of a card's grid.
    const auto addField = [this, content](QGridLayout* grid, int row, int column, int span,
                                          const d::FieldSpec& spec) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(4);
        auto* label = new QLabel(QString::fromUtf8(spec.label), content);
        auto* edit = new QLineEdit(content);
        edit->setObjectName(QStringLiteral("companyProfile:") + QString::fromLatin1(spec.name));
        edit->setAccessibleName(label->text());
        // setValidator() doesn't take ownership, so the formatter is made a child of the edit and
        // goes away with it.
        if (QValidator* v = d::maskFor(spec.mask, edit)) edit->setValidator(v);
        label->setBuddy(edit);
        auto* error = new QLabel(content);
        // The line's room is kept while it is empty, so a message never moves the form (nor has
        // a grid row squeeze the field above it to make room).
        error->setFixedHeight(error->fontMetrics().height());
        d::paintError(error);
        cell->addWidget(label);
        cell->addWidget(edit);
        cell->addWidget(error);
        grid->addLayout(cell, row, column, 1, span);
        // Edit and message label share the same key, which lets render() find the error text for a
        // label without knowing the field.
        m_fields.insert(QString::fromLatin1(spec.name), edit);
        m_errors.insert(QString::fromLatin1(spec.name), error);
        return edit;
    };
    // Returns the empty grid inside the new card; the caller places the fields by row and column.
    const auto addCard = [list](const QString& title) {
        QVBoxLayout* column = nullptr;
        QFrame* card = parts::makeCard(&column);
        parts::addHeading(column, title);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(8);
        column->addLayout(grid);
        list->addWidget(card);
        return grid;
    };

    QGridLayout* general = addCard(QStringLiteral("Informações gerais"));
    addField(general, 0, 0, 2, {"corporateName", "Nome empresarial"});
    addField(general, 1, 0, 2, {"tradeName", "Nome fantasia"});
    addField(general, 2, 0, 2, {"cnpj", "CNPJ", Mask::cnpj});

    QGridLayout* address = addCard(QStringLiteral("Endereço"));
    QLineEdit* cep = addField(address, 0, 0, 1, {"cep", "CEP", Mask::cep});
    cep->setInputMethodHints(Qt::ImhDigitsOnly);
    m_cepButton = new QPushButton(appIcon(AppIcon::search, palette().color(QPalette::ButtonText), 18),
                                  QStringLiteral("Buscar CEP"), content);
    m_cepButton->setObjectName(QStringLiteral("companyProfileBuscarCep"));
    // The button beside the field itself, not in a cell of its own: the field's message line
    // under it then never squeezes the row.
    auto* cepCell = qobject_cast<QVBoxLayout*>(address->itemAtPosition(0, 0)->layout());
    auto* cepRow = new QHBoxLayout;
    cepRow->setSpacing(8);
    // The cell holds label, field and message at 0, 1 and 2, so the index is 1. It is read before
    // the field is taken out, since indexOf() would then give -1. The row goes in at 1, again
    // between label and message.
    const int cepIndex = cepCell->indexOf(cep);
    // Only takes the field out of the layout; the widget itself lives on and is placed in the row
    // below.
    cepCell->removeWidget(cep);
    cepCell->insertLayout(cepIndex, cepRow);
    cepRow->addWidget(cep, 1);
    cepRow->addWidget(m_cepButton);
    addField(address, 1, 0, 2, {"street", "Logradouro"});
    addField(address, 2, 0, 1, {"number", "Número"});
    addField(address, 2, 1, 1, {"complement", "Complemento"});
    addField(address, 3, 0, 1, {"district", "Bairro"});
    addField(address, 3, 1, 1, {"city", "Cidade"});
    // The state is a two-letter code; the mask takes care of the case and the limit of the length.
    addField(address, 4, 0, 1, {"state", "UF", Mask::upper})->setMaxLength(2);
    // Equal stretch keeps both columns the same width, whatever their fields ask for.
    address->setColumnStretch(0, 1);
    address->setColumnStretch(1, 1);

    QGridLayout* contact = addCard(QStringLiteral("Contato"));
    QLineEdit* email = addField(contact, 0, 0, 2, {"email", "E-mail"});
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addField(contact, 1, 0, 2, {"phone", "Telefone", Mask::phone})
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(contact, 2, 0, 2, {"mobile", "Celular", Mask::phone})
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(contact, 3, 0, 2, {"whatsapp", "WhatsApp", Mask::phone})
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    QGridLayout* fiscal = addCard(QStringLiteral("Dados fiscais"));
    addField(fiscal, 0, 0, 1, {"inscricaoEstadual", "Inscrição Estadual"});
    addField(fiscal, 0, 1, 1, {"inscricaoMunicipal", "Inscrição Municipal"});
    addField(fiscal, 1, 0, 2, {"regimeTributario", "Regime Tributário"});
    addField(fiscal, 2, 0, 2, {"cnaePrincipal", "CNAE Principal"});
    fiscal->setColumnStretch(0, 1);
    fiscal->setColumnStretch(1, 1);

    QVBoxLayout* switchColumn = nullptr;
    QFrame* switchCard = parts::makeCard(&switchColumn);
    m_pdfSwitch = parts::addSwitch(
        switchColumn, QStringLiteral("Exibir dados da empresa nos relatórios PDF"),
        QStringLiteral("Extrato, fiscal, ponto, estoque, pedidos e similares. Não altera o cupom (PDF nem "
                       "impressão)."));
    m_pdfSwitch->setObjectName(QStringLiteral("companyProfilePdfSwitch"));
    list->addWidget(switchCard);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_import = new QPushButton(appIcon(AppIcon::download, palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Carregar dados"), content);
    m_import->setObjectName(QStringLiteral("companyProfileCarregar"));
    m_save = new QPushButton(appIcon(AppIcon::save, Qt::white, 18), QStringLiteral("Salvar"), content);
    m_save->setObjectName(QStringLiteral("companyProfileSalvar"));
    m_save->setMinimumHeight(40);
    m_import->setMinimumHeight(40);
    // Blue 700 under white text (4.6:1).
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 18px; font-weight: 600; } QPushButton:disabled { background: #90CAF9; "
                       "color: #0D47A1; }") +
        focusRingRule(QStringLiteral("QPushButton"), content->palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 16px"), 8));
    actions->addWidget(m_import);
    actions->addWidget(m_save);
    // The buttons' layout is wrapped in a widget, because addFullRow() is given widgets.
    auto* actionsHost = new QWidget(content);
    actionsHost->setLayout(actions);
    actions->setContentsMargins(0, 0, 0, 0);
    list->addFullRow(actionsHost);

    auto* note = new QLabel(
        QStringLiteral(
            "Essas informações são utilizadas no cabeçalho do cupom (quando habilitado nas opções do "
            "cupom) e, se a opção acima estiver ligada, nos relatórios PDF do aplicativo."),
        content);
    note->setWordWrap(true);
    note->setProperty("vkText", QStringLiteral("bodySmall"));
    // Changes a copy of the label's palette, with the quiet colour worked out from that same
    // palette, so the note is toned down relative to its own surroundings.
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, quietTextColor(notePalette));
    note->setPalette(notePalette);
    list->addFullRow(note);

    // The order of the hands: down the form, then the switch and the two buttons.
    QWidget* previous = nullptr;
    // This list is separate from the addField() calls above and has to be kept in step with them
    // by hand. Each pass links one field to the one before it.
    for (const char* name :
         {"corporateName", "tradeName", "cnpj", "cep", "street", "number", "complement", "district", "city",
          "state", "email", "phone", "mobile", "whatsapp", "inscricaoEstadual", "inscricaoMunicipal",
          "regimeTributario", "cnaePrincipal"}) {
        // Each name must have been added by addField(); a missing one would give null here and
        // break the chain.
        QWidget* next = m_fields.value(QString::fromLatin1(name));
        if (previous) setTabOrder(previous, next);
        // Puts the lookup button right after its field. With the button as `next`, the following
        // pass links it to "street", so Tab goes CEP, button, street.
        if (QString::fromLatin1(name) == QLatin1String("cep")) {
            setTabOrder(next, m_cepButton);
            next = m_cepButton;
        }
        previous = next;
    }
    // `previous` is now the last field, "cnaePrincipal".
    setTabOrder(previous, m_pdfSwitch);
    setTabOrder(m_pdfSwitch, m_import);
    setTabOrder(m_import, m_save);
}

bool CompanyProfileSettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

// Starts from an empty profile, so a member without a field on this form keeps its default value.
// Texts are taken as they stand in the fields, with the mask's punctuation and without trimming.
CompanyProfile CompanyProfileSettingsScreen::typedProfile() const {
    CompanyProfile p;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        if (QString* text = company_profile_screen_detail::member(p, it.key())) *text = it.value()->text();
    return p;
}

// Overwrites every field that has a profile member, including with empty text, so unsaved typing
// is lost.
void CompanyProfileSettingsScreen::fill(const CompanyProfile& values) {
    // member() needs a profile it may modify, hence the copy; it is only read.
    CompanyProfile copy = values;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        if (const QString* text = company_profile_screen_detail::member(copy, it.key()))
            it.value()->setText(*text);
}

// Applies the state to the page, the buttons, the switch and the messages. It leaves the field
// texts alone, so a state change during typing doesn't disturb them; only fill() and a found
// address write there.
void CompanyProfileSettingsScreen::render() {
    const CompanyProfileSettingsState& s = m_controller->state();
    // Read before the page is switched, because isShowingLoading() looks at the current page.
    const bool wasLoading = isShowingLoading();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    // Focus moves to the first field only when loading ends. Done on each render, it would pull
    // the cursor away whenever a save or a CEP lookup changed the state.
    if (wasLoading && !s.loading) m_fields.value(QStringLiteral("corporateName"))->setFocus();
    {
        // Without the blocker, showing the loaded value would count as a click and send it back to
        // the controller to be set again.
        const QSignalBlocker block(m_pdfSwitch);
        m_pdfSwitch->setChecked(s.showOnPdfReports);
    }
    m_pdfSwitch->setEnabled(!s.loading);
    m_import->setEnabled(!s.loading);
    // Needs both the controller's permission and no save under way; the changed label below tells
    // the user which save is running.
    m_save->setEnabled(!s.saving && s.canSave);
    m_save->setText(s.saving ? QStringLiteral("Salvando…") : QStringLiteral("Salvar"));
    // Only the button is locked during a lookup, so the address fields can still be edited while
    // the answer is awaited.
    m_cepButton->setEnabled(!s.cepLookup);
    m_cepButton->setText(s.cepLookup ? QStringLiteral("Buscando…") : QStringLiteral("Buscar CEP"));
    // Goes through all labels each time, so old messages vanish: if fieldErrors holds only "cnpj",
    // value() gives an empty text for the rest. The CEP label shows cepError instead, and an entry
    // for "cep" in fieldErrors would not appear.
    for (auto it = m_errors.constBegin(); it != m_errors.constEnd(); ++it) {
        const QString text = it.key() == QLatin1String("cep") ? s.cepError : s.fieldErrors.value(it.key());
        it.value()->setText(text);
    }
}

}  // namespace vk
