#pragma once

#include "platform/print_service.h"

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class PdfPages;

// The print service's preview of a PDF: the pages a layout function gives for a page format,
// with an action bar to print (the print dialog) or share (on the desktop: save) it, and, when
// allowed, a choice among named page formats and a portrait/landscape switch. A failing layout
// shows its error in place of the pages.
class PdfPreviewView : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        PdfLayoutCallback build;
        PdfPageFormat initialPageFormat;
        // The named page formats the choice offers (and the names shown for them).
        QList<QPair<QString, PdfPageFormat>> pageFormats;
        bool canChangePageFormat = false;
        bool canChangeOrientation = false;
        // The page is shown as wide as the room allows, never wider than this (0: no limit).
        double maxPageWidth = 0;
        // A fixed width instead (the document zoom): wider than the room scrolls sideways.
        std::optional<double> pageWidth;
        // The raster resolution asked for; the pages are drawn at the screen's own density,
        // which is at least as sharp, so this only names the render.
        std::optional<double> dpi;
        QMargins pageMargin{6, 8, 6, 8};
        int listPadding = 8;
        bool allowPrint = true;
        bool allowShare = true;
        QString jobName;
        QString shareFileName;
    };

    explicit PdfPreviewView(Options options, QWidget* parent = nullptr);
    // Detaches the pages view from the document and deletes it first: its render threads read
    // the document, which must outlive them.
    ~PdfPreviewView() override;

    // Replaces the options and lays the document out again.
    void setOptions(Options options);
    const Options& options() const { return m_options; }
    // A new fixed page width (the window changed size): the pages are shown again at it, with
    // no new layout.
    void setPageWidth(std::optional<double> width);

    // The format the pages are laid out for now (the chosen one, oriented).
    PdfPageFormat pageFormat() const;
    bool isReady() const { return m_ready; }
    QString errorText() const { return m_error; }
    int pageCount() const;
    // The document and the view of its pages (from the PDF module); nullptr without the module.
    QPdfDocument* document() const;
    QPdfView* pagesView() const;
    QByteArray pdf() const { return m_bytes; }
    // The width a page is shown at now, in logical pixels.
    double shownPageWidth() const;
    // Counts the layouts run, for tests that wait for a new one.
    int renderCount() const { return m_renders; }

    QPushButton* printButton() const { return m_print; }
    QPushButton* shareButton() const { return m_share; }
    QComboBox* pageFormatBox() const { return m_formatBox; }
    QToolButton* orientationButton() const { return m_orientation; }

  Q_SIGNALS:
    // A layout finished (pages or error shown).
    void rendered();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyOptions();
    void render();
    void showPdf(QByteArray bytes);
    void showError(const QString& text);
    void updateZoom();
    void print();
    void share();

    Options m_options;
    int m_formatIndex = -1;
    bool m_landscape = false;
    bool m_ready = false;
    // A document was built for the last render: shown, or held without the PDF module to show it.
    bool m_built = false;
    QString m_error;
    QByteArray m_bytes;
    int m_renders = 0;
    int m_generation = 0;

    std::unique_ptr<PdfPages> m_pdf;  // none without the PDF module
    QStackedWidget* m_stack = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_share = nullptr;
    QComboBox* m_formatBox = nullptr;
    QToolButton* m_orientation = nullptr;
};

}  // namespace vk
