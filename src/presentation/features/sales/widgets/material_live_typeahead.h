#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/utils/material_live_search.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QKeyEvent;
class QListView;

namespace vk {

template <class T>
class RecordListModel;

// The material field of the line entry forms: a text field with a floating list of
// suggestions under it. Local matches show at once; the server's answer replaces them when it
// comes back for the text still in the field. The list never takes the focus and counts as
// part of the field: it stays 500 ms after the focus left (long enough for a click), and
// until the next focus change once the pointer went down on it.
class MaterialLiveTypeahead : public QWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kKeepOpenMs = 500;
    static constexpr int kLocalLimit = 20;

    struct Options {
        // The field to drive; when null the component makes its own (and owns it).
        QLineEdit* field = nullptr;
        MaterialFetch fetch;
        QList<MaterialItem> localMaterials;
        std::function<void(const MaterialItem&)> onSelected;
        std::function<void(const QString&)> onChanged;  // every change as typed
        std::function<void(const QString&)> onSubmitted;
        QString placeholder;
        bool enabled = true;
        // The list's height while the field has no size yet.
        int panelHeightFallback = 240;
        // A second line under an option, when it gives one.
        std::function<std::optional<QString>(const MaterialItem&)> subtitle;
    };

    explicit MaterialLiveTypeahead(Options options, QWidget* parent = nullptr);
    ~MaterialLiveTypeahead() override;

    QLineEdit* field() const { return m_field; }
    void setLocalMaterials(QList<MaterialItem> materials) { m_options.localMaterials = std::move(materials); }

    // What the list shows now.
    const QList<MaterialItem>& options() const { return m_suggestions; }
    bool isLoading() const { return m_loading; }
    const QString& query() const { return m_query; }
    bool keepOpen() const { return m_keepOpen; }
    bool isPanelShown() const;
    QFrame* panel() const { return m_panel; }
    QListView* optionList() const { return m_list; }
    // The one-row text shown instead of options ("Buscando materiais...", "Nenhum material
    // encontrado", "Sem conexão com o servidor. Tente de novo." when the search could not reach
    // the server, or the failed read's sentence when the server answered with an error); empty
    // while options are listed.
    QString statusText() const;
    // The sentence for a failed search: a lost connection or a time-out is "Sem conexão com o
    // servidor. Tente de novo."; a server error "Não foi possível consultar os materiais. Tente
    // novamente." (or the failure's own sentence).
    static QString failureText(std::exception_ptr error);

    // The option picked in the list, as a click does.
    void selectOption(const MaterialItem& item);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Down and Up move the highlight over the suggestions shown, Enter takes the highlighted one;
    // with none highlighted Enter stays the field's (the typed text submitted, a scanner's code).
    bool takeSuggestionKey(const QKeyEvent* key);
    void onTextEdited(const QString& text);
    void onTextChangedFromAnywhere(const QString& text);
    void onFocusChanged(bool hasFocus);
    void cancelKeepOpenTimer();
    void refreshPanel();
    void deletePanel();
    void placePanel();
    int panelMaxHeight() const;

    Options m_options;
    QPointer<QLineEdit> m_field;
    bool m_ownsField = false;
    MaterialLiveSearch* m_search = nullptr;

    QList<MaterialItem> m_suggestions;
    bool m_loading = false;
    // Why the last search failed (not an empty answer).
    std::optional<QString> m_failure;
    QString m_query;
    bool m_keepOpen = false;
    quint64 m_keepOpenTimer = 0;

    QPointer<QFrame> m_panel;
    QListView* m_list = nullptr;
    QLabel* m_status = nullptr;
    RecordListModel<MaterialItem>* m_model = nullptr;
};

}  // namespace vk
