#pragma once

#include "core/time/clock.h"
#include "offline/models/offline_rows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QKeyEvent;
class QLineEdit;
class QListView;

namespace vk {

template <class T>
class RecordListModel;

// The offline material field's suggestions: every catalogue material whose name or code holds
// the typed text, in catalogue order, in a panel anchored under the field. The panel is a child
// of the window (it never takes the focus, and pressing in it does not count as leaving the
// field); it stays 400 ms after the focus left, so a press on a suggestion still selects it.
class OfflineMaterialTypeahead : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kBlurGraceMs = 400;
    static constexpr int kMinPanelHeight = 120;

    struct Options {
        QList<OfflineMaterialRow> materials;
        std::function<void(const OfflineMaterialRow&)> onSelected;
        std::function<void(const QString&)> onSubmitted;
        std::function<QString(const OfflineMaterialRow&)> subtitleBuilder;
        // The tallest the panel may be; the form passes the larger of 240 and 35 % of the window.
        std::function<int()> maxPanelHeight;
    };

    OfflineMaterialTypeahead(QLineEdit* field, Options options, QObject* parent = nullptr);
    ~OfflineMaterialTypeahead() override;

    void setMaterials(QList<OfflineMaterialRow> materials);

    const QString& query() const { return m_query; }
    const QList<OfflineMaterialRow>& options() const { return m_options; }
    bool keepOpenAfterBlur() const { return m_keepOpenAfterBlur; }
    bool isPanelShown() const;
    QFrame* panel() const { return m_panel; }
    QListView* optionList() const { return m_list; }
    // The panel's height for the field where it stands now.
    int computeOverlayMaxHeight() const;

    // Takes a suggestion, as a press on it does.
    void selectItem(const OfflineMaterialRow& row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Down and Up move the highlight over the suggestions shown, Enter takes the highlighted one;
    // with none highlighted Enter stays the field's (the typed text submitted, a scanner's code).
    bool takeSuggestionKey(const QKeyEvent* key);
    void onTextChanged(const QString& text);
    void onFocusChanged(bool hasFocus);
    void syncPanelFromController(const QString& text);
    void syncOverlay();
    bool showPanel() const;
    void ensurePanel();
    void placePanel();
    void cancelBlurTimer();

    QPointer<QLineEdit> m_field;
    QObject* m_fieldObject = nullptr;
    Options m_opts;
    QString m_query;
    QList<OfflineMaterialRow> m_options;
    bool m_keepOpenAfterBlur = false;
    Clock::TimerId m_blurTimer = 0;
    QPointer<QFrame> m_panel;
    QListView* m_list = nullptr;
    QObject* m_viewport = nullptr;
    RecordListModel<OfflineMaterialRow>* m_model = nullptr;
};

}  // namespace vk
