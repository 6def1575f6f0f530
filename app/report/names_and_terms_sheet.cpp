/*
 * Builds the form for a study's glossary and number style, and hands both back to the model on
 * save. The constructor fills the widgets from the study file once; after that the edits live only
 * in the widgets until save() reads them. Save and Cancel both end in m_done, and Cancel does
 * nothing else. The order of the radio buttons ties the constructor to chosen(): 0 is no style, 1
 * digits, 2 words.
 */
#include "app/report/names_and_terms_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora {

NamesAndTermsSheet::NamesAndTermsSheet(StudyModel &model, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_done(std::move(done))
{
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(ReportTr::tr("Names and terms"),
                                     ReportTr::tr("Names and words the transcripts should spell your way, one a "
                                                  "line. Velmora offers each close match in the transcript for you "
                                                  "to replace or skip, one at a time."),
                                     this));
    const StudyFile &file = model.file();
    m_terms = new QPlainTextEdit(this);
    // An absent glossary shows as empty text. Joining with line feeds is undone by
    // ReportRules::splitTerms in save().
    m_terms->setPlainText(file.glossary ? QStringList(*file.glossary).join(QLatin1Char('\n')) : QString());
    m_terms->setFont(Typeface::system(13));
    m_terms->setFixedHeight(140);
    m_terms->setAccessibleName(ReportTr::tr("Names and terms, one a line"));
    m_terms->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 6px; }")
                               .arg(Color::hairline().name(QColor::HexArgb)));
    column->addWidget(m_terms);

    auto *numbers = new QWidget(this);
    auto *rows = new QVBoxLayout(numbers);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addWidget(new InkLabel(ReportTr::tr("Numbers"), Typeface::system(12, QFont::DemiBold), Color::ink2));
    auto *group = new QButtonGroup(numbers);
    for (const QString &text : {ReportTr::tr("As transcribed"), ReportTr::tr("As digits: 25"),
                                ReportTr::tr("In words: twenty-five")}) {
        auto *choice = new QRadioButton(text, numbers);
        group->addButton(choice);
        rows->addWidget(choice);
        // Appended in the order shown; chosen() and the line that checks the stored style go by
        // these positions.
        m_choices << choice;
    }
    // No style gives 0, digits 1 and anything else 2, so a further NumberStyle value would show as
    // "In words" until it gets a button and a case here.
    const qsizetype stored = !file.numbers ? 0 : *file.numbers == NumberStyle::digits ? 1 : 2;
    m_choices[stored]->setChecked(true);
    auto *note = new InkLabel(ReportTr::tr("Not offered in Chinese, Japanese or Korean transcripts."),
                              Typeface::system(12), Color::muted);
    note->setWordWrap(true);
    rows->addWidget(note);
    column->addWidget(numbers);

    m_save = SheetParts::primaryButton(ReportTr::tr("Save"));
    connect(m_save, &QPushButton::clicked, this, &NamesAndTermsSheet::save);
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] { m_done(); }), m_save}));
    m_terms->setFocus();
}

std::optional<NumberStyle> NamesAndTermsSheet::chosen() const
{
    if (m_choices[1]->isChecked())
        return NumberStyle::digits;
    if (m_choices[2]->isChecked())
        return NumberStyle::words;
    return std::nullopt;
}

void NamesAndTermsSheet::save()
{
    // The pointer turns null if the model is destroyed while the sheet is open; then nothing is
    // stored, but m_done still runs.
    if (m_model) {
        // Passes on the raw pieces, blank and untrimmed ones included.
        m_model->setGlossary(ReportRules::splitTerms(m_terms->toPlainText()));
        // Compares the optionals, so no style against no style counts as equal and setNumbers
        // isn't called.
        if (chosen() != m_model->file().numbers)
            m_model->setNumbers(chosen());
    }
    m_done();
}

} // namespace velmora
