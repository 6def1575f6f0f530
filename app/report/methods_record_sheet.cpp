/*
 * Shows the study's methods record in a scrolling sheet and exports it as Markdown or PDF. Each
 * refresh takes a new document from the model, keeps it as the shown record and rebuilds the
 * labels from it. An export copies that kept document, asks for a path through the chooser
 * service, and writes the copy when the answer arrives. Failures come back as a plain false and
 * appear as a message in the sheet, while success hides the message and may reveal the file.
 */
#include "app/report/methods_record_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "app/window/save_location_chooser.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "core/exports/report_export.h"
#include "platform/documents/text_document_renderer.h"

#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

// Plain text format matters here: headings and lines can hold characters such as < or &, which a
// label guessing the format might take for markup. The text can be selected with the mouse for
// copying.
static InkLabel *recordText(const QString &text, const QFont &font, std::function<QColor()> ink, QWidget *parent)
{
    auto *label = new InkLabel(text, font, std::move(ink), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

MethodsRecordSheet::MethodsRecordSheet(StudyModel &model, std::function<void()> done, Services services,
                                       QWidget *parent)
    : QWidget(parent), m_model(&model), m_done(std::move(done)), m_services(std::move(services))
{
    QVBoxLayout *column = SheetParts::column(this, 14);
    // The single space is a placeholder; refresh puts the record's lede into this label.
    auto *title = new SheetTitle(ReportTr::tr("The methods record"), QStringLiteral(" "), this);
    m_lede = title->detailLabel();
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setFixedHeight(380);
    // Lets the content follow the viewport's width, so long lines wrap. This is what makes it
    // workable to turn the horizontal bar off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    // The layout has to be on the content widget before setWidget, or Qt may not show the content.
    // Ownership then passes to the scroll area.
    m_record = new QVBoxLayout(m_content);
    m_record->setContentsMargins(0, 0, 0, 0);
    m_record->setSpacing(16);
    scroll->setWidget(m_content);
    // setWidget gives it the window's ground, which a dark sheet must not show.
    m_content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);

    m_problem = new InkLabel(QString(), Typeface::system(12), Color::needsYou, this);
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);

    m_markdown = SheetParts::quietButton(ReportTr::tr("Export Markdown…"));
    connect(m_markdown, &QPushButton::clicked, this, [this] { exportRecord(false); });
    auto *doneButton = SheetParts::quietButton(ReportTr::tr("Done"));
    connect(doneButton, &QPushButton::clicked, this, [this] { m_done(); });
    m_pdf = SheetParts::primaryButton(ReportTr::tr("Export PDF…"));
    connect(m_pdf, &QPushButton::clicked, this, [this] { exportRecord(true); });
    column->addWidget(SheetParts::buttonRow({m_markdown}, {doneButton, m_pdf}));

    connect(&model, &StudyModel::fileChanged, this, &MethodsRecordSheet::refresh);
    // Fills the sheet for the first time, so it has to follow the creation of the lede label and
    // the record layout.
    refresh();
}

// Rebuilds everything rather than comparing old and new. If the model is gone, the last record
// stays on show.
void MethodsRecordSheet::refresh()
{
    if (!m_model)
        return;
    m_document = m_model->methodsRecord();
    m_lede->setText(m_document.lede);
    // takeAt hands over the layout item but not its widget, so each is released separately. The
    // trailing stretch is an item without a widget, hence the null check. deleteLater puts off the
    // deletion until control returns to the event loop.
    while (QLayoutItem *item = m_record->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The const view keeps Qt's shared list from being copied by the loop.
    for (const MethodsRecord::Section &section : std::as_const(m_document.sections)) {
        auto *block = new QWidget(m_content);
        auto *rows = new QVBoxLayout(block);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(5);
        InkLabel *heading = recordText(section.heading, Typeface::system(13, QFont::DemiBold), Color::ink, block);
        heading->setAccessibleDescription(ReportTr::tr("Heading"));
        rows->addWidget(heading);
        for (const QString &line : section.lines) {
            const ReportRules::RecordLine shown = ReportRules::recordLine(line);
            InkLabel *label = recordText(shown.text, Typeface::system(12.5), Color::ink2, block);
            // List items are set in by 6 pixels; other lines start at the edge.
            if (shown.item)
                label->setContentsMargins(6, 0, 0, 0);
            rows->addWidget(label);
        }
        m_record->addWidget(block);
    }
    m_record->addWidget(recordText(m_document.closing, Typeface::system(12), Color::muted, m_content));
    // Takes up the spare height so that a short record sits at the top of the 380 pixel area.
    m_record->addStretch();
}

bool MethodsRecordSheet::write(const MethodsRecord::Document &document, bool pdf, const QString &path)
{
    try {
        // The bytes are complete before the file is opened, so an exception while rendering leaves
        // the destination untouched. The PDF is made from the record's web page, the Markdown
        // directly from the document.
        const QByteArray bytes =
            pdf ? ReportExport::pdf(MethodsRecord::webPage(document), document.title, TextDocumentRenderer())
                : MethodsRecord::markdown(document).toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only on commit. If opening
        // fails or fewer bytes are written than expected, commit is never reached and an existing
        // file keeps its content.
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    } catch (const std::exception &) {
        return false;
    }
}

void MethodsRecordSheet::exportRecord(bool pdf)
{
    if (!m_model || !m_services.chooser)
        return;
    const QString extension = pdf ? QStringLiteral("pdf") : QStringLiteral("md");
    const QString filter = pdf ? ReportTr::tr("PDF (*.pdf)") : ReportTr::tr("Markdown (*.md)");
    // The record as shown now is the one written, whatever changes meanwhile.
    const MethodsRecord::Document document = m_document;
    // The chooser may answer after the sheet is destroyed. The guarded pointer turns null then,
    // and the callback stops before using the sheet.
    QPointer<MethodsRecordSheet> self = this;
    m_services.chooser->choose(
        nullptr, ReportRules::recordFileName(m_model->file().name, extension), filter,
        [self, document, pdf, extension](const QString &chosen) {
            if (!self || chosen.isEmpty())
                return;
            const QString ending = QLatin1Char('.') + extension;
            // The ending is added only when missing, whatever its case. For a PDF, "record"
            // becomes "record.pdf", "Record.PDF" stays as it is, and "record.md" becomes
            // "record.md.pdf".
            const QString path = chosen.endsWith(ending, Qt::CaseInsensitive) ? chosen : chosen + ending;
            if (!write(document, pdf, path)) {
                self->m_problem->setText(ReportTr::tr("Velmora couldn't write the file there. Choose another folder."));
                self->m_problem->show();
                return;
            }
            // Clears a message left by an earlier failed attempt. Revealing the file is optional
            // and uses the path with its ending, the one really written.
            self->m_problem->hide();
            if (self->m_services.reveal)
                self->m_services.reveal(path);
        });
}

} // namespace velmora
