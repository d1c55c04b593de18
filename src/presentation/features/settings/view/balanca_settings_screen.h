#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class BalancaSettingsController;

// "Balança": the scales registered on this computer, the default one the order forms read,
// adding, editing and removing a scale, the way to the special functions where the weighing
// mode and the camera channels are chosen, and the camera-profile section.
class BalancaSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        // The camera-profile section placed under the list; none shows nothing.
        std::function<QWidget*()> dvrPerfisSection;
        // "Abrir funções especiais": the special functions page over the window of `from`;
        // none leaves the button without effect.
        std::function<void(QWidget* from)> openSpecialFunctions;
    };

    // bell: the app bar's only action, taken over; may be null. onBack: the back arrow.
    explicit BalancaSettingsScreen(QWidget* bell = nullptr, std::function<void()> onBack = {},
                                   Options options = {}, QWidget* parent = nullptr);
    ~BalancaSettingsScreen() override;

    BalancaSettingsController& controller() const { return *m_controller; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* specialFunctionsButton() const { return m_openSpecial; }
    // The radio, subtitle and menu button of each scale card, in list order.
    QList<QRadioButton*> radios() const { return m_radios; }
    QList<QLabel*> subtitles() const { return m_subtitles; }
    QList<QToolButton*> menuButtons() const { return m_menus; }
    QWidget* emptyState() const { return m_empty; }
    bool isShowingLoading() const;

    // What the card menus do.
    void editar(int index);
    void remover(int index);

  private:
    class Prompts;

    void render();
    QWidget* buildHintFuncoesEspeciais();

    Options m_options;
    Prompts* m_prompts = nullptr;
    BalancaSettingsController* m_controller = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_cardsHolder = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_openSpecial = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<QRadioButton*> m_radios;
    QList<QLabel*> m_subtitles;
    QList<QToolButton*> m_menus;
};

}  // namespace vk
