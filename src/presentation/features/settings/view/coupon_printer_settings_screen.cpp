/*
 * Builds the settings page for coupon printing and keeps it in step with its controller. The
 * constructor lays out the cards once, connects the controller's signals, renders, and then queues
 * the loading of the preferences. From there data runs in a circle: a click or toggle starts a
 * controller task through spawn, and stateChanged brings control back to render, which redraws
 * choices, switches and notes from the controller's state. Free text travels apart from that
 * circle: textsLoaded and portStored fill the boxes, and the save buttons or footer templates send
 * their text back.
 */
#include "presentation/features/settings/view/coupon_printer_settings_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/product_identity.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "presentation/features/settings/widgets/coupon_header_card.h"
#include "presentation/features/settings/widgets/footer_template_input_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/card_columns_layout.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace coupon_printer_screen_detail {

// Gives the name shown for a paper format, on the choices and inside the notes that render
// composes. The switch has no default, so a compiler that warns about unhandled enumerators can
// point here when a format is added; a value outside the enum falls through to an empty string.
QString formatLabel(CouponFormat f) {
    switch (f) {
        case CouponFormat::a4:
            return QStringLiteral("A4 (210 mm)");
        case CouponFormat::mm80:
            return QStringLiteral("Bobina 80 mm");
        case CouponFormat::mm58:
            return QStringLiteral("Bobina 58 mm");
    }
    return {};
}

QString formatSubtitle(CouponFormat f) {
    switch (f) {
        case CouponFormat::a4:
            return QStringLiteral("Ideal para impressoras comuns com papel A4.");
        case CouponFormat::mm80:
            return QStringLiteral("Recomendado para impressoras térmicas 80 mm.");
        case CouponFormat::mm58:
            return QStringLiteral("Compatível com impressoras térmicas 58 mm.");
    }
    return {};
}

QString templateLabel(CouponTemplateVariant v) {
    switch (v) {
        case CouponTemplateVariant::standard:
            return QStringLiteral("Padrão");
        case CouponTemplateVariant::tabular:
            return QStringLiteral("Tabela");
        case CouponTemplateVariant::compact:
            return QStringLiteral("Compacto");
    }
    return {};
}

// The text depends on the format only as far as sheet or roll: mm80 and mm58 share one wording per
// template. For example, tabular with a4 speaks of full columns, while tabular with mm58 gives the
// same sentence as tabular with mm80.
QString templateSubtitle(CouponFormat f, CouponTemplateVariant v) {
    const bool a4 = f == CouponFormat::a4;
    switch (v) {
        case CouponTemplateVariant::standard:
            return a4 ? QStringLiteral("Layout equilibrado com blocos e espaço para assinatura.")
                      : QStringLiteral("Layout padrão com blocos para itens e destaque nos totais.");
        case CouponTemplateVariant::tabular:
            return a4 ? QStringLiteral("Tabela detalhada com colunas completas de quantidade e valores.")
                      : QStringLiteral("Tabela compacta com colunas alinhadas para bobinas térmicas.");
        case CouponTemplateVariant::compact:
            return a4 ? QStringLiteral("Versão enxuta que ocupa menor área na folha.")
                      : QStringLiteral("Modelo enxuto ideal para impressões rápidas em bobina.");
    }
    return {};
}

// The order here is the order of the choices on the page. buildCards leaves out the divider after
// mm58 because it comes last, so moving or adding a format means changing that test too.
constexpr CouponFormat kFormats[] = {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
constexpr CouponTemplateVariant kTemplates[] = {
    CouponTemplateVariant::standard, CouponTemplateVariant::tabular, CouponTemplateVariant::compact};

// The button is made without a parent; the layout it is added to gives it one. The colours are
// fixed, so the button looks the same under a light or dark palette, and just the focus ring takes
// the window colour, read once when the button is made.
QPushButton* filledButton(const QString& text, AppIcon icon) {
    auto* button = new QPushButton(appIcon(icon, Qt::white, 18), text);
    button->setMinimumHeight(36);
    // Blue 700 under white text (4.6:1).
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 16px; font-weight: 600; } QPushButton:disabled { background: #90CAF9; "
                       "color: #0D47A1; }") +
        focusRingRule(QStringLiteral("QPushButton"), QApplication::palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 14px"), 8));
    return button;
}

// A row with the widget at its right end.
QHBoxLayout* rightAligned(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    return row;
}

// Turns line counts into pixel limits from the font's line spacing, plus 16 px for the frame and
// margins. With a spacing of 17 px, textArea(2, 4) may be between 50 and 84 px high; longer text
// scrolls. The spacing is read once, so a later font change does not resize the box.
QPlainTextEdit* textArea(int minLines, int maxLines) {
    auto* edit = new QPlainTextEdit;
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the box.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(line * minLines + 16);
    edit->setMaximumHeight(line * maxLines + 16);
    return edit;
}

}  // namespace coupon_printer_screen_detail

// The order matters: the cards must exist before the signals are connected, since m_port is itself
// a receiver, and before the first render, which uses their widgets without null checks. The
// controller must not be null, as it is used at once.
CouponPrinterSettingsScreen::CouponPrinterSettingsScreen(
    CouponPrinterSettingsController* controller, QWidget* bell, std::function<void()> onBack,
    std::function<QCoro::Task<void>(QWidget*)> openCompanyProfile, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_openCompanyProfile(std::move(openCompanyProfile)) {
    setObjectName(QStringLiteral("couponPrinterSettingsScreen"));
    // The screen becomes the controller's owner, so the controller is deleted with it and the raw
    // pointer stays valid for the lambdas that run on this screen.
    m_controller->setParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeSettingsAppBar(QStringLiteral("Cupom e Impressora"), bell, std::move(onBack)));

    m_stack = new QStackedWidget(this);
    auto* scroll =
        settings_card_parts::addLoadingAndScrollPages(m_stack, QStringLiteral("couponPrinterLoading"));
    auto* content = new QWidget;
    // The cards' layout has to be in place before setWidget; a scroll area does not show a widget
    // whose layout comes later.
    buildCards(content);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    CouponPrinterSettingsController* c = m_controller;
    // These four texts arrive by their own signal and not through render, so a state change while
    // the user is typing does not reset the boxes. When the signal does come, it replaces their
    // contents, including text typed but not yet saved.
    connect(c, &CouponPrinterSettingsController::textsLoaded, this,
            [this](const QString& host, const QString& port, const QString& term, const QString& footer) {
                m_host->setText(host);
                m_port->setText(port);
                m_term->setPlainText(term);
                m_footer->setPlainText(footer);
            });
    // Puts the port that the controller reports back in the box, so what is shown can differ from
    // what was typed.
    connect(c, &CouponPrinterSettingsController::portStored, m_port, &QLineEdit::setText);
    connect(c, &CouponPrinterSettingsController::message, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    connect(c, &CouponPrinterSettingsController::stateChanged, this, &CouponPrinterSettingsScreen::render);
    // Draws the state the controller has now, before anything is loaded, so the page is consistent
    // from its first paint.
    render();
    // Queued so that loading starts from the event loop, after the constructor has returned and
    // the caller can finish setting up the screen. With this as the context object, the call is
    // dropped if the screen is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->loadPreferences()); }, Qt::QueuedConnection);
}

// Creates the widgets of the cards and wires each input to its controller operation, leaving the
// values to render and textsLoaded. Labels that depend on the state, such as the item display note
// and the preview detail, start out empty here. The object names are built from enumName or fixed
// keys, so renaming one breaks a lookup by name, as render does for the printer label.
void CouponPrinterSettingsScreen::buildCards(QWidget* content) {
    namespace parts = settings_card_parts;
    namespace d = coupon_printer_screen_detail;
    // The cards fill the page's width: one column on a narrow page, two from a wide one, filled
    // row by row so the keys walk them in reading order.
    auto* list = new CardColumnsLayout(content, 16);
    list->setContentsMargins(16, 16, 16, 16);
    const QColor ink = palette().color(QPalette::WindowText);
    // Adds an empty card to the page and returns its inner column for the caller to fill. The
    // cards land in the layout in the order of these calls, which is also the order in which they
    // are read.
    const auto addCard = [list]() {
        QVBoxLayout* column = nullptr;
        QFrame* card = parts::makeCard(&column);
        list->addWidget(card);
        return column;
    };

    // 1. Format.
    QVBoxLayout* formatCard = addCard();
    parts::addHeading(formatCard, QStringLiteral("Formato padrão do cupom"));
    // The enum value serves as the button id, so a click casts straight back to a CouponFormat and
    // formatChoice finds the button without a table of its own.
    m_formats = new QButtonGroup(this);
    for (CouponFormat f : d::kFormats)
        parts::addChoice(formatCard, m_formats, static_cast<int>(f), d::formatLabel(f), d::formatSubtitle(f))
            ->setObjectName(QStringLiteral("couponFormat:") + enumName(f));
    // idClicked follows a click and not setChecked, so render can check the stored format without
    // starting another save.
    connect(m_formats, &QButtonGroup::idClicked, this,
            [this](int id) { spawn(this, m_controller->updateFormat(static_cast<CouponFormat>(id))); });

    // 2. Templates.
    QVBoxLayout* templateCard = addCard();
    parts::addHeading(templateCard, QStringLiteral("Modelos por formato"));
    parts::addNote(templateCard,
                   QStringLiteral("Cada tamanho possui três modelos disponíveis. Ajuste de acordo com a "
                                  "impressora e o nível de detalhamento desejado."));
    for (CouponFormat f : d::kFormats) {
        auto* sub = new QLabel(d::formatLabel(f));
        sub->setStyleSheet(QStringLiteral("font-weight: 600;"));
        templateCard->addWidget(sub);
        // One group per format keeps the choices exclusive within that format alone. With a single
        // shared group, picking a template for A4 would uncheck the one picked for the 80 mm roll,
        // and the ids, which are the variant values, would repeat.
        auto* group = new QButtonGroup(this);
        for (CouponTemplateVariant v : d::kTemplates)
            parts::addChoice(templateCard, group, static_cast<int>(v), d::templateLabel(v),
                             d::templateSubtitle(f, v))
                ->setObjectName(QStringLiteral("couponTemplate:") + enumName(f) + QLatin1Char(':') +
                                enumName(v));
        // Keyed by the format's integer value, the same key that templateChoice uses to find the
        // group again.
        m_templates.insert(static_cast<int>(f), group);
        // The format is captured by value: the button id carries just the variant, and the loop
        // variable is gone by the time a click arrives.
        connect(group, &QButtonGroup::idClicked, this, [this, f](int id) {
            spawn(this, m_controller->updateTemplate(f, static_cast<CouponTemplateVariant>(id)));
        });
        // Separates the formats from one another; mm58 is the last entry of kFormats, so it gets
        // no line below it.
        if (f != CouponFormat::mm58) parts::addDivider(templateCard);
    }

    // 3. Printer.
    QVBoxLayout* printerCard = addCard();
    auto* printerHead = new QHBoxLayout;
    auto* printerTitle = new QLabel(QStringLiteral("Impressora padrão"));
    printerTitle->setProperty("vkText", QStringLiteral("titleSmall"));
    printerTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    printerHead->addWidget(printerTitle, 1);
    m_refreshPrinters = new QToolButton;
    m_refreshPrinters->setObjectName(QStringLiteral("couponRefreshPrinters"));
    setButtonAppIcon(m_refreshPrinters, AppIcon::refresh, QStringLiteral("Atualizar lista"));
    printerHead->addWidget(m_refreshPrinters);
    printerCard->addLayout(printerHead);
    connect(m_refreshPrinters, &QToolButton::clicked, this,
            [this] { spawn(this, m_controller->loadPrinters()); });
    m_noPrinters =
        new QLabel(QStringLiteral("Nenhuma impressora detectada. Verifique as conexões e tente novamente."));
    m_noPrinters->setWordWrap(true);
    printerCard->addWidget(m_noPrinters);
    auto* printerLabel = new QLabel(QStringLiteral("Selecionar impressora"));
    printerLabel->setObjectName(QStringLiteral("couponPrinterLabel"));
    printerCard->addWidget(printerLabel);
    m_printerBox = new QComboBox;
    m_printerBox->setObjectName(QStringLiteral("couponPrinterBox"));
    m_printerBox->setAccessibleName(QStringLiteral("Selecionar impressora"));
    printerLabel->setBuddy(m_printerBox);
    printerCard->addWidget(m_printerBox);
    // activated reports a choice made by the user, not a change made by code, so filling the box
    // in render saves nothing. The first entry, "Perguntar sempre", has an empty id and is passed
    // on as nullopt, meaning no fixed printer; the other entries pass their url.
    connect(m_printerBox, &QComboBox::activated, this, [this](int index) {
        const QString id = m_printerBox->itemData(index).toString();
        spawn(this, m_controller->updatePrinter(id.isEmpty() ? std::nullopt : std::optional<QString>(id)));
    });
    auto* thermal = new QLabel(QStringLiteral("Impressora termica (rede)"));
    thermal->setStyleSheet(QStringLiteral("font-weight: 600;"));
    printerCard->addWidget(thermal);
    auto* hostLabel = new QLabel(QStringLiteral("IP da impressora"));
    printerCard->addWidget(hostLabel);
    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("couponEscPosHost"));
    m_host->setPlaceholderText(QStringLiteral("Ex.: 192.168.0.120"));
    hostLabel->setBuddy(m_host);
    printerCard->addWidget(m_host);
    auto* portLabel = new QLabel(QStringLiteral("Porta da impressora"));
    printerCard->addWidget(portLabel);
    m_port = new QLineEdit;
    m_port->setObjectName(QStringLiteral("couponEscPosPort"));
    // A placeholder, not a value: with nothing typed, saveEscPosConfig receives an empty text and
    // not 9100.
    m_port->setPlaceholderText(QStringLiteral("9100"));
    // Asks an on-screen keyboard for digits. It does not filter what is typed or pasted, so the
    // controller receives the port as plain text.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    portLabel->setBuddy(m_port);
    printerCard->addWidget(m_port);
    m_saveEscPos = d::filledButton(QStringLiteral("Salvar impressora termica"), AppIcon::save);
    m_saveEscPos->setObjectName(QStringLiteral("couponSaveEscPos"));
    printerCard->addLayout(d::rightAligned(m_saveEscPos));
    connect(m_saveEscPos, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->saveEscPosConfig(m_host->text(), m_port->text())); });
    // Enter in the port box goes through the button's own click, so both ways of saving share one
    // handler and Enter does nothing while the button is disabled.
    connect(m_port, &QLineEdit::returnPressed, m_saveEscPos, &QPushButton::click);

    // 4. The company header.
    m_headerCard = new CouponHeaderCard(m_controller, [this] { openCompanyProfileAndReload(); });
    // Across the page: its preview shows the printed header a pixel a dot.
    list->addFullRow(m_headerCard);

    // 5. Item display.
    QVBoxLayout* itemsCard = addCard();
    parts::addHeading(itemsCard, QStringLiteral("Exibição dos itens do cupom"));
    // Left empty because the sentence names the current format; render writes it again after a
    // format change.
    m_itemDisplayNote = parts::addNote(itemsCard, QString());
    m_itemDisplay = new QButtonGroup(this);
    parts::addChoice(itemsCard, m_itemDisplay, static_cast<int>(CouponItemDisplayMode::traditional),
                     QStringLiteral("Exibição tradicional"),
                     QStringLiteral("Cada pesagem aparece como item individual no cupom."))
        ->setObjectName(QStringLiteral("couponItemDisplay:traditional"));
    parts::addChoice(itemsCard, m_itemDisplay, static_cast<int>(CouponItemDisplayMode::groupedByMaterial),
                     QStringLiteral("Exibição agrupada por material"),
                     QStringLiteral("Agrupa pesagens do mesmo material e lista os pesos abaixo."))
        ->setObjectName(QStringLiteral("couponItemDisplay:groupedByMaterial"));
    connect(m_itemDisplay, &QButtonGroup::idClicked, this, [this](int id) {
        spawn(this, m_controller->updateItemDisplayMode(static_cast<CouponItemDisplayMode>(id)));
    });

    // 6. Footer message.
    QVBoxLayout* footerCard = addCard();
    parts::addHeading(footerCard, QStringLiteral("Mensagem personalizada no cupom"));
    parts::addNote(footerCard,
                   QStringLiteral("Texto exibido no final do cupom, logo apos o slogan Varkendal (ex.: Volte "
                                  "sempre, Siga-nos nas redes sociais)."));
    auto* ready = new QLabel(QStringLiteral("Mensagens prontas"));
    ready->setStyleSheet(QStringLiteral("font-weight: 600;"));
    footerCard->addWidget(ready);
    parts::addNote(
        footerCard,
        QStringLiteral("Escolha um modelo ou escreva somente a mensagem. Salva para a sua empresa."));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // The position decides the action: tile i calls applyFooterTemplate(i + 1), so reordering
    // these rows without changing that function would attach the wrong dialog to a tile. The size
    // is the side of the picture in pixels and is not used when there is no asset.
    const struct {
        const char* tooltip;
        const char* asset;
        int size;
    } tileSpecs[] = {{"Somente mensagem de texto", nullptr, 0},
                     {"Siga-nos no Instagram", ":/assets/coupon_footer/instagram.png", 40},
                     {"Avalie-nos no Google Maps", ":/assets/coupon_footer/google_maps.png", 34}};
    for (int i = 0; i < 3; ++i) {
        auto* tile = new QToolButton;
        tile->setObjectName(QStringLiteral("couponFooterTile%1").arg(i + 1));
        tile->setFixedSize(88, 72);
        tile->setToolTip(QString::fromUtf8(tileSpecs[i].tooltip));
        tile->setAccessibleName(tile->toolTip());
        if (tileSpecs[i].asset) {
            QPixmap picture(QString::fromLatin1(tileSpecs[i].asset));
            const int side = tileSpecs[i].size;
            // The third tile gets a picture made of two parts. With side 34 the canvas is 54 by
            // 34: the 16 px star starts at x 0 and y (34 - 16) / 2 = 9, and the map starts at x
            // 20, which leaves a gap of 4 px between them.
            if (i == 2) {
                // A small star beside the map picture.
                QPixmap composed(side + 20, side);
                composed.fill(Qt::transparent);
                QPainter p(&composed);
                p.drawPixmap(0, (side - 16) / 2,
                             appIconPixmap(AppIcon::favoriteBorder, QColor(0xF9A825), 16));
                // Without the map picture the tile still shows the star, and there is no attempt
                // to scale a null pixmap.
                if (!picture.isNull())
                    p.drawPixmap(20, 0,
                                 picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                // The painter has to let go of the pixmap before it is handed to the icon.
                p.end();
                tile->setIcon(QIcon(composed));
                // The icon is wider than it is high, so the full canvas size is needed here; a
                // square of the picture's side would shrink star and map together.
                tile->setIconSize(composed.size());
            } else {
                tile->setIcon(
                    QIcon(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                tile->setIconSize(QSize(side, side));
            }
        } else {
            tile->setIcon(appIcon(AppIcon::notes, ink, 32));
            tile->setIconSize(QSize(32, 32));
        }
        tile->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 12px; }") +
            focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), QColor(),
                          QString(), 12));
        tiles->addWidget(tile);
        m_footerTiles.insert(i + 1, tile);
        connect(tile, &QToolButton::clicked, this, [this, i] { applyFooterTemplate(i + 1); });
    }
    tiles->addStretch(1);
    footerCard->addLayout(tiles);
    auto* footerLabel = new QLabel(QStringLiteral("Mensagem (opcional)"));
    footerCard->addWidget(footerLabel);
    m_footer = d::textArea(2, 4);
    m_footer->setObjectName(QStringLiteral("couponFooterMessage"));
    m_footer->setPlaceholderText(QStringLiteral("Volte sempre!\nInstagram: @suaempresa"));
    m_footer->setAccessibleName(footerLabel->text());
    footerLabel->setBuddy(m_footer);
    footerCard->addWidget(m_footer);
    m_saveFooter = d::filledButton(QStringLiteral("Salvar mensagem"), AppIcon::save);
    m_saveFooter->setObjectName(QStringLiteral("couponSaveFooter"));
    footerCard->addLayout(d::rightAligned(m_saveFooter));
    connect(m_saveFooter, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->saveCustomFooterMessage(m_footer->toPlainText())); });

    // 7. Authentication and options.
    QVBoxLayout* authCard = addCard();
    parts::addHeading(authCard, QStringLiteral("Autenticação no cupom"));
    // Makes a switch, files it in m_switches under its name and ties it to a controller operation.
    // render looks the switch up by the same name, so a new switch needs a row in the table there
    // as well. The operation is a member function pointer such as &C::toggleShowQr, called with
    // the controller and the new value.
    const auto addSwitch = [this](
                               QVBoxLayout* column, const char* name, const QString& title,
                               const QString& subtitle,
                               std::function<QCoro::Task<void>(CouponPrinterSettingsController&, bool)> op) {
        QCheckBox* box = settings_card_parts::addSwitch(column, title, subtitle);
        box->setObjectName(QStringLiteral("couponSwitch:") + QString::fromLatin1(name));
        m_switches.insert(QString::fromLatin1(name), box);
        // toggled also fires when code changes the box, unlike clicked. That is why render blocks
        // the box's signals while it sets the stored value; otherwise a redraw would start a save.
        // op is captured by value because it is a parameter that ends with this call.
        connect(box, &QCheckBox::toggled, this, [this, op](bool on) { spawn(this, op(*m_controller, on)); });
        return box;
    };
    using C = CouponPrinterSettingsController;
    addSwitch(authCard, "showQr", QStringLiteral("Exibir QR code no cupom"),
              QStringLiteral("Quando desativado, apenas o número do pedido será exibido."), &C::toggleShowQr);
    addSwitch(authCard, "pixAmount", QStringLiteral("Incluir valor total no QR code PIX"),
              QStringLiteral("Desativado: QR sem valor. Ativado: QR com total do cupom."),
              &C::togglePixQrIncludeAmount);
    addSwitch(authCard, "pixTxid", QStringLiteral("Incluir número do pedido no QR code PIX"),
              QStringLiteral(
                  "Ativado: TXID com código da empresa e pedido (ex.: VK129P4000), útil para abrir o pedido "
                  "no caixa ao escanear. Desativado: QR sem identificação do pedido."),
              &C::togglePixQrIncludeOrderTxid);
    addSwitch(authCard, "restricted", QStringLiteral("Modo restrito: cupom só com QR e essenciais"),
              QStringLiteral(
                  "QR do pedido, número, data/hora e usuário. Sem logo, sem dados da empresa e sem lista de "
                  "pesos. Só em compras no modo restrito."),
              &C::toggleRestrictedPrintEssentials);
    addSwitch(authCard, "authQrOnly", QStringLiteral("Imprimir cupom somente com QR do pedido"),
              QStringLiteral(
                  "Sem logo e sem dados da empresa: só número, data e QR do pedido. Em compra restrita com "
                  "conta PIX, ainda imprime nome e CPF cifrado."),
              &C::togglePrintAuthQrOnly);
    addSwitch(authCard, "pixAfterCut", QStringLiteral("Impressora termica: PIX apos o corte no fim do cupom"),
              QStringLiteral("Ativado: apos o site ") + product::webAddress() +
                  QStringLiteral(", faz corte e imprime bloco PIX separado."),
              &C::toggleEscPosPixAfterFooterCut);
    addSwitch(authCard, "printTermo", QStringLiteral("Imprimir termo de responsabilidade (compra)"),
              QStringLiteral(
                  "Ao final do cupom (restrito ou normal): materiais/qtd sem preco, quem trouxe/recebeu e "
                  "assinatura (Lei PR 21.154/2022)."),
              &C::togglePrintTermoResponsabilidade);
    // Holds what makes sense only when the term is printed: the cut switch, the text and its two
    // buttons. Being one widget, it lets render show or hide them together by the printTermo
    // state.
    m_termOptions = new QWidget;
    m_termOptions->setObjectName(QStringLiteral("couponTermOptions"));
    auto* termColumn = new QVBoxLayout(m_termOptions);
    termColumn->setContentsMargins(0, 0, 0, 0);
    addSwitch(termColumn, "cutBeforeTermo", QStringLiteral("Impressora termica: cortar antes do termo"),
              QStringLiteral("Gera um segundo cupom so com o termo de responsabilidade."),
              &C::toggleEscPosCutBeforeTermo);
    auto* termTitle = new QLabel(QStringLiteral("Texto do termo"));
    termTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    termColumn->addWidget(termTitle);
    m_term = d::textArea(4, 10);
    m_term->setObjectName(QStringLiteral("couponTermText"));
    m_term->setPlaceholderText(QStringLiteral("Texto padrao legal ou personalizado"));
    m_term->setAccessibleName(termTitle->text());
    termColumn->addWidget(m_term);
    auto* termButtons = new QHBoxLayout;
    termButtons->addStretch(1);
    m_restoreTerm = new QPushButton(QStringLiteral("Restaurar padrao"));
    m_restoreTerm->setObjectName(QStringLiteral("couponRestoreTerm"));
    m_restoreTerm->setMinimumHeight(36);
    m_saveTerm = d::filledButton(QStringLiteral("Salvar texto"), AppIcon::save);
    m_saveTerm->setObjectName(QStringLiteral("couponSaveTerm"));
    termButtons->addWidget(m_restoreTerm);
    termButtons->addWidget(m_saveTerm);
    termColumn->addLayout(termButtons);
    authCard->addWidget(m_termOptions);
    // Puts the default text in the box and stops there. The stored term stays as it was until
    // "Salvar texto" is pressed, so the user can still edit the default first.
    connect(m_restoreTerm, &QPushButton::clicked, this,
            [this] { m_term->setPlainText(CouponPrinterSettingsController::defaultTermText()); });
    connect(m_saveTerm, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->saveTermoResponsabilidadeTexto(m_term->toPlainText())); });
    addSwitch(authCard, "taraPurchase", QStringLiteral("Exibir tara/impureza no cupom de compra"),
              QStringLiteral(
                  "Só no cupom de compra. Controle independente da venda. Quando ativo, imprime o desconto "
                  "de peso; os dados sempre são gravados no banco."),
              &C::toggleShowTaraImpurezaPurchase);
    addSwitch(authCard, "taraSale", QStringLiteral("Exibir tara/impureza no cupom de venda"),
              QStringLiteral(
                  "Só no cupom de venda. Controle independente da compra. Quando ativo, imprime o desconto "
                  "de peso; os dados sempre são gravados no banco."),
              &C::toggleShowTaraImpurezaSale);
    addSwitch(authCard, "saldoDevedor", QStringLiteral("Exibir saldo devedor após abatimento"),
              QStringLiteral(
                  "No cupom após pagamento de compra: além do valor abatido da dívida "
                  "(adiantamento/permuta/empréstimo), imprime o saldo remanescente. Ex.: abateu R$ 500 de "
                  "R$ 2.000 → Saldo devedor: R$ 1.500."),
              &C::toggleShowSaldoDevedorAposAbatimento);

    // 8. Preview.
    QVBoxLayout* previewCard = addCard();
    m_previewTile =
        new QPushButton(appIcon(AppIcon::pdf, ink, 22), QStringLiteral("Pré-visualizar cupom de exemplo"));
    m_previewTile->setObjectName(QStringLiteral("couponPreviewSample"));
    m_previewTile->setFlat(true);
    m_previewTile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; }"));
    m_previewTile->setMinimumHeight(56);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(m_previewTile, 1);
    auto* arrow = new QLabel;
    arrow->setPixmap(appIconPixmap(AppIcon::arrowForward, ink, 20, devicePixelRatioF()));
    previewRow->addWidget(arrow);
    previewCard->addLayout(previewRow);
    // What the sample mirrors wraps under the button, so a narrow page never cuts it.
    m_previewDetail = parts::addNote(previewCard, QString());
    connect(m_previewTile, &QPushButton::clicked, this, [this] { previewSample(); });
    parts::addDivider(previewCard);
    auto* recommendedTitle = new QLabel(QStringLiteral("Formato recomendado"));
    recommendedTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    previewCard->addWidget(recommendedTitle);
    m_recommended = parts::addNote(previewCard, QString());
}

// Relies on the page order set up in the constructor: index 0 is the loading page and index 1 the
// scrolling cards. render uses the same two numbers, so a page inserted before them would break
// both.
bool CouponPrinterSettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

// The result is null when no button has that id, so callers check it before use, as render does.
QAbstractButton* CouponPrinterSettingsScreen::formatChoice(CouponFormat format) const {
    return m_formats->button(static_cast<int>(format));
}

// Looks up in two steps, first the group of the format and then the button of the variant, and
// gives null when either is missing.
QAbstractButton* CouponPrinterSettingsScreen::templateChoice(CouponFormat format,
                                                             CouponTemplateVariant variant) const {
    QButtonGroup* group = m_templates.value(static_cast<int>(format));
    return group ? group->button(static_cast<int>(variant)) : nullptr;
}

QAbstractButton* CouponPrinterSettingsScreen::itemDisplayChoice(CouponItemDisplayMode mode) const {
    return m_itemDisplay->button(static_cast<int>(mode));
}

// Brings the widgets in line with the controller's state and can be called at any time after
// buildCards. It leaves the host, port, term and footer boxes alone, since they may hold text the
// user has not saved. Setting values here must not look like user input: the radio groups listen
// to idClicked, which setChecked does not raise, and the combo box and the switches have their
// signals blocked.
void CouponPrinterSettingsScreen::render() {
    namespace d = coupon_printer_screen_detail;
    const CouponPrinterSettingsState& s = m_controller->state();
    // Read before the page is switched, because the stack itself is the only record of what was
    // shown until now; the focus step at the end depends on it.
    const bool wasLoading = isShowingLoading();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    if (QAbstractButton* chosen = formatChoice(s.format)) chosen->setChecked(true);
    // Each format keeps its own template, so the three groups are updated whichever format is the
    // default.
    for (CouponFormat f : d::kFormats)
        if (QAbstractButton* chosen = templateChoice(f, s.templateFor(f))) chosen->setChecked(true);

    // The printers: "Perguntar sempre", then the list in the service's order.
    m_noPrinters->setVisible(s.printers.isEmpty());
    // The box and its label give way to the "no printer" message when the list is empty, so
    // "Perguntar sempre" is not offered on its own.
    m_printerBox->setVisible(!s.printers.isEmpty());
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("couponPrinterLabel")))
        label->setVisible(!s.printers.isEmpty());
    {
        // The list is rebuilt from scratch on each render; blocking keeps the clearing and
        // refilling from being reported as changes of the current printer.
        const QSignalBlocker block(m_printerBox);
        m_printerBox->clear();
        m_printerBox->addItem(QStringLiteral("Perguntar sempre"), QString());
        for (const PrinterInfo& printer : s.printers)
            m_printerBox->addItem(printer.name.isEmpty() ? printer.url : printer.name, printer.url);
        // findData compares urls, and the printers begin at index 1, after "Perguntar sempre". If
        // the second printer is selected, at is 2. If the selected one is no longer listed,
        // findData returns -1 and max makes it 0, so the box shows "Perguntar sempre" while the
        // selection in the state stays untouched.
        const int at = s.selectedPrinter ? m_printerBox->findData(*s.selectedPrinter) : 0;
        m_printerBox->setCurrentIndex(std::max(0, at));
    }
    // While a listing is running, the button is disabled so a second one cannot be started from
    // it, and the changed icon shows that work is going on.
    m_refreshPrinters->setEnabled(!s.printersLoading);
    setButtonAppIcon(m_refreshPrinters, s.printersLoading ? AppIcon::history : AppIcon::refresh,
                     QStringLiteral("Atualizar lista"));

    m_itemDisplayNote->setText(QStringLiteral("Configuração salva neste dispositivo para o formato ") +
                               d::formatLabel(s.format) + QLatin1Char('.'));
    if (QAbstractButton* chosen = itemDisplayChoice(s.itemDisplayMode())) chosen->setChecked(true);

    // The names must match those passed to addSwitch in buildCards. The loop below uses the box it
    // finds without a null check, so a name known only here would end in a null pointer.
    const std::pair<const char*, bool> switches[] = {
        {"showQr", s.showsQr()},
        {"pixAmount", s.pixIncludeAmount},
        {"pixTxid", s.pixIncludeOrderTxid},
        {"restricted", s.restrictedEssentials},
        {"authQrOnly", s.authQrOnly},
        {"pixAfterCut", s.pixAfterFooterCut},
        {"printTermo", s.printTermo},
        {"cutBeforeTermo", s.cutBeforeTermo},
        {"taraPurchase", s.taraOnPurchase},
        {"taraSale", s.taraOnSale},
        {"saldoDevedor", s.saldoDevedorAposAbatimento},
    };
    for (const auto& [name, on] : switches) {
        QCheckBox* box = m_switches.value(QString::fromLatin1(name));
        // The blocker lasts for one pass of the loop, so each box reacts to the user again as soon
        // as its value is set.
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    m_termOptions->setVisible(s.printTermo);

    // Composes one line from three parts of the state. With the purchase tare on, the 80 mm format
    // and its standard template, it ends in "(compra: ativo). Formato: Bobina 80 mm · Padrão".
    m_previewDetail->setText(
        QStringLiteral("Espelha o cupom impresso: empresa, casas decimais, rodapé e tara/impureza (") +
        (s.taraOnPurchase ? QStringLiteral("compra: ativo") : QStringLiteral("compra: off")) +
        QStringLiteral("). Formato: ") + d::formatLabel(s.format) + QStringLiteral(" · ") +
        d::templateLabel(s.templateFor(s.format)));
    // The detail is a separate label under the button, so its text is repeated here for a screen
    // reader that has the button in focus.
    m_previewTile->setAccessibleDescription(m_previewDetail->text());
    m_recommended->setText(
        s.format == CouponFormat::a4
            ? QStringLiteral("Utilize quando a impressora térmica não estiver disponível.")
            : QStringLiteral("Ideal para impressoras térmicas ") +
                  (s.format == CouponFormat::mm80 ? QStringLiteral("de 80 mm") : QStringLiteral("de 58 mm")) +
                  QStringLiteral(". Ajuste na impressora caso a margem esteja deslocada."));
    m_headerCard->render();
    // Moves the focus to the chosen format once, when the loading page gives way to the cards.
    // Later renders find wasLoading false and leave the focus where the user put it.
    if (wasLoading && !s.loading)
        if (QAbstractButton* chosen = formatChoice(s.format)) chosen->setFocus();
}

// Handed to the header card as its way to the company's data. The preferences are read again after
// the company page's task ends, so the coupon page picks up what was changed there. When no such
// page was given to the constructor, the reload happens at once.
void CouponPrinterSettingsScreen::openCompanyProfileAndReload() {
    const auto reload = [this] { spawn(this, m_controller->loadPreferences()); };
    if (!m_openCompanyProfile) {
        reload();
        return;
    }
    spawn(this, m_openCompanyProfile(this), reload);
}

// which counts from 1, following the tiles from left to right; another number does nothing.
void CouponPrinterSettingsScreen::applyFooterTemplate(int which) {
    if (which == 1) applyPlainFooterMessage();
    if (which == 2) applyInstagramFooterTemplate();
    if (which == 3) applyGoogleMapsFooterTemplate();
}

// Asks for the message and saves it straight away, without waiting for "Salvar mensagem". If the
// dialog yields no value, both the box and the stored message stay as they are. The box is filled
// first, so it shows the same text that is sent to the controller.
void CouponPrinterSettingsScreen::applyPlainFooterMessage() {
    FooterTemplateInputDialog::Options o;
    o.title = QStringLiteral("Somente mensagem");
    o.label = QStringLiteral("Texto do rodape");
    o.hint = QStringLiteral("Volte sempre! Obrigado pela preferencia.");
    o.minLines = 2;
    o.maxLines = 5;
    o.validator = &CouponPrinterSettingsController::plainFooterError;
    spawn(this, FooterTemplateInputDialog::prompt(this, o), [this](const std::optional<QString>& typed) {
        if (!typed) return;
        m_footer->setPlainText(*typed);
        spawn(this, m_controller->saveCustomFooterMessage(*typed));
    });
}

// Works like the plain message, but what is typed is a page's user name: instagramFooterMessage
// turns it into the finished text, and that text, not the name, goes into the box and to the
// controller.
void CouponPrinterSettingsScreen::applyInstagramFooterTemplate() {
    FooterTemplateInputDialog::Options o;
    o.title = QStringLiteral("Instagram");
    o.label = QStringLiteral("Usuario da pagina");
    o.hint = QStringLiteral("suaempresa");
    o.prefixText = QStringLiteral("@");
    o.validator = &CouponPrinterSettingsController::instagramFooterError;
    spawn(this, FooterTemplateInputDialog::prompt(this, o), [this](const std::optional<QString>& typed) {
        if (!typed) return;
        const QString text = CouponPrinterSettingsController::instagramFooterMessage(*typed);
        m_footer->setPlainText(text);
        spawn(this, m_controller->saveCustomFooterMessage(text));
    });
}

// Takes the name of the business and stores the message that googleMapsFooterMessage builds from
// it, in the same order of steps as the other templates.
void CouponPrinterSettingsScreen::applyGoogleMapsFooterTemplate() {
    FooterTemplateInputDialog::Options o;
    o.title = QStringLiteral("Google Maps");
    o.label = QStringLiteral("Nome do estabelecimento");
    o.hint = QStringLiteral("Varkendal Assistencia Tecnica");
    o.validator = &CouponPrinterSettingsController::googleMapsFooterError;
    spawn(this, FooterTemplateInputDialog::prompt(this, o), [this](const std::optional<QString>& typed) {
        if (!typed) return;
        const QString text = CouponPrinterSettingsController::googleMapsFooterMessage(*typed);
        m_footer->setPlainText(text);
        spawn(this, m_controller->saveCustomFooterMessage(text));
    });
}

// Prepares a sample coupon and then opens it in a dialog. The flag is set before the task starts,
// so a second click during the preparation or while the dialog is open does not open another; it
// is cleared when the dialog finishes.
void CouponPrinterSettingsScreen::previewSample() {
    if (m_previewOpen) return;
    m_previewOpen = true;
    // Taken from the box and not from the stored value, so a message that is still being edited
    // can be seen in the preview before it is saved.
    const QString footer = m_footer->toPlainText();
    spawn(this, m_controller->prepareSamplePreview(footer), [this](CouponData data) {
        CouponReceiptPreviewScreen::Options options;
        options.data = std::move(data);
        const CouponFormat format = m_controller->state().format;
        // A4 is replaced by the 80 mm roll as the starting view, while 80 mm and 58 mm open as
        // they are. The format is read after the sample is ready, so a change made in the meantime
        // counts.
        options.initialFormat = format == CouponFormat::a4 ? CouponFormat::mm80 : format;
        options.allowFormatSwitch = true;
        options.title = QStringLiteral("Pré-visualização do cupom");
        options.showPixTools = true;
        options.hideQrCodes = false;
        auto* screen = new CouponReceiptPreviewScreen(std::move(options), window());
        // The dialog's parent is the top-level window, so destroying this settings screen would
        // not by itself take the dialog along; this call ties it to the screen.
        closeWithOwner(screen, this);
        screen->setObjectName(QStringLiteral("couponSamplePreview"));
        // The dialog deletes itself when closed, so its pointer must not be kept for later use.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->open();
        // Waits for the end of the dialog whatever its result, which is ignored, and then allows
        // the next preview.
        spawn(this, awaitDialogFinished(screen), [this](bool) { m_previewOpen = false; });
    });
}

}  // namespace vk
