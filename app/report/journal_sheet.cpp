/*
 * Runs the journal sheet, a scrolling list of dated entries above a field for a new one. Adding,
 * editing and removing go to the study model, and its fileChanged signal leads back to rebuild(),
 * which makes the list anew from the file. What has to outlive a rebuild is held in members: the
 * entry being edited, its unsaved text and the number of entries to show. Unfinished text in the
 * new-entry field can be stored as a draft and is taken up again when the sheet is next made.
 */
#include "app/report/journal_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/report/cite_toggle.h"
#include "app/report/cited_chips.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/report/sheet_drafts.h"
#include "app/study/study_model.h"
#include "app/window/capped_scroll_area.h"
#include "app/window/growing_text_field.h"
#include "app/window/rounded_ground.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "core/exports/methods_record.h"
#include "core/study/text_kit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

// take(), keep() and drop() have to use the same key, or a stored draft would not be found again.
static const QString draftKey = QStringLiteral("journal");

JournalSheet::JournalSheet(StudyModel &model, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_done(std::move(done)), m_cite(model.selectedExcerpt())
{
    QVBoxLayout *column = SheetParts::column(this, 14);
    column->addWidget(new SheetTitle(ReportTr::tr("Journal"),
                                     ReportTr::tr("Your notes on the study as it goes: what you noticed, what you "
                                                  "decided, and why. They stay yours: Ask never answers from them."),
                                     this));
    m_empty = new InkLabel(ReportTr::tr("No entries yet. Write the first below."), Typeface::system(12.5),
                           Color::muted, this);
    column->addWidget(m_empty);
    m_entries = new CappedScrollArea(320, this);
    connect(m_entries->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const qsizetype count = m_model && m_model->file().journal ? m_model->file().journal->size() : 0;
        // Coming within 200 of the bottom is enough: with a maximum of 1000, a value of 800 raises
        // the limit by one batch. The test against the count ends this once the limit covers the
        // whole journal.
        if (value + 200 >= m_entries->verticalScrollBar()->maximum() && m_limit < count) {
            m_limit += batch;
            rebuild();
        }
    });
    column->addWidget(m_entries);

    auto *entry = new QWidget(this);
    auto *rows = new QVBoxLayout(entry);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addWidget(
        new InkLabel(MethodsRecord::day(Date::now()), Typeface::system(12, QFont::DemiBold), Color::ink2, entry));
    m_draft = new GrowingTextField(3, 8, ReportTr::tr("A new entry"), entry);
    m_draft->setAccessibleName(ReportTr::tr("New journal entry"));
    rows->addWidget(m_draft);
    // The toggle reads and changes m_cite through these two functions, so the sheet holds the one
    // copy. It starts as the excerpt that was selected when the sheet was made.
    m_toggle = new CiteToggle(
        model, [this] { return m_cite; }, [this](std::optional<QUuid> id) { m_cite = id; }, entry);
    rows->addWidget(m_toggle);
    column->addWidget(entry);

    auto *doneButton = SheetParts::quietButton(ReportTr::tr("Done"));
    // Done drops the stored draft before it calls back, and does not add what the field still
    // holds.
    connect(doneButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            SheetDrafts::drop(*m_model, draftKey);
        m_done();
    });
    m_add = SheetParts::clickOnlyButton(ReportTr::tr("Add Entry"));
    m_add->setToolTip(ReportTr::tr("Adds the entry with today's date (Ctrl+↩)"));
    connect(m_add, &QPushButton::clicked, this, &JournalSheet::addEntry);
    // Ctrl+Return adds from anywhere in the sheet, an entry's field included.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys to Qt, hence one shortcut for each.
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &JournalSheet::addEntry);
    }
    column->addWidget(SheetParts::buttonRow({}, {doneButton, m_add}));

    // The draft goes in before textChanged is connected, so updateAdd() does not run for it; the
    // call at the end of the constructor sets the button.
    m_draft->setText(SheetDrafts::take(model, draftKey));
    connect(m_draft, &QTextEdit::textChanged, this, &JournalSheet::updateAdd);
    // When closedFromOutside() holds, the typed text is stored under the draft key. An empty field
    // stores nothing.
    connect(&model, &StudyModel::sheetChanged, this, [this] {
        if (m_model && SheetDrafts::closedFromOutside(*m_model, *this) && !m_draft->text().isEmpty())
            SheetDrafts::keep(*m_model, draftKey, m_draft->text());
    });
    connect(&model, &StudyModel::fileChanged, this, &JournalSheet::rebuild);
    rebuild();
    updateAdd();
    m_draft->setFocus();
}

void JournalSheet::updateAdd()
{
    // The trim is the same as in addEntry(), so the button is on just when there is something to
    // add: two spaces and a line break leave it off. The shortcuts do not go through the button,
    // which is why addEntry() tests again.
    m_add->setEnabled(!TextKit::trimmed(m_draft->text(), TextKit::Spaces::spacesAndNewlines).isEmpty());
}

void JournalSheet::rebuild()
{
    if (!m_model)
        return;
    // The open field goes away with the old list, so its text is saved first and put into the new
    // field below. Without this, a file change in the middle of an edit would lose what was typed.
    if (m_editField)
        m_editText = m_editField->text();
    // Stays null unless a card below is in edit mode, so it never points into the list about to be
    // deleted.
    m_editField = nullptr;
    // A file without a journal is treated like one with an empty journal.
    const QList<Memo> journal = m_model->file().journal.value_or(QList<Memo>());
    m_empty->setVisible(journal.isEmpty());
    m_entries->setVisible(!journal.isEmpty());
    // A click on Save, Edit or the trash button can lead here while that button is still sending
    // its signal, so the old list must not be deleted on the spot.
    if (m_list)
        m_list->deleteLater();
    m_list = new QWidget;
    auto *cards = new QVBoxLayout(m_list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    // Cards are made as the list is scrolled to them, a batch at a time.
    const qsizetype shown = std::min(journal.size(), m_limit);
    for (qsizetype i = 0; i < shown; ++i) {
        const Memo &memo = journal[i];
        auto *card = new RoundedGround(10, Color::paper, m_list);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(12, 12, 12, 12);
        rows->setSpacing(4);
        auto *header = new QHBoxLayout;
        header->addWidget(new InkLabel(ReportRules::entryDate(memo.created, memo.edited),
                                       Typeface::system(12, QFont::DemiBold), Color::ink2, card));
        header->addStretch();
        const QString day = MethodsRecord::day(memo.created);
        // The buttons get a copy of the id, because memo refers into a local list that ends with
        // this call.
        const QUuid id = memo.id;
        // An empty m_editing equals no id, so with no edit going on each card is made for reading.
        const bool editing = m_editing == id;
        if (editing) {
            auto *save = SheetParts::quietButton(ReportTr::tr("Save"));
            connect(save, &QPushButton::clicked, this, &JournalSheet::saveEdit);
            header->addWidget(save);
        } else {
            auto *editButton = SheetParts::quietButton(ReportTr::tr("Edit"));
            editButton->setAccessibleName(ReportTr::tr("Edit the entry of %1").arg(day));
            connect(editButton, &QPushButton::clicked, this, [this, id] { edit(id); });
            header->addWidget(editButton);
            auto *trash = new QToolButton(card);
            trash->setAutoRaise(true);
            trash->setIcon(QIcon(Symbol::pixmap(QStringLiteral("trash"), 11, Color::muted(), devicePixelRatioF())));
            trash->setToolTip(ReportTr::tr("Remove this entry (Ctrl+Z brings it back)"));
            trash->setAccessibleName(ReportTr::tr("Remove the entry of %1").arg(day));
            connect(trash, &QToolButton::clicked, this, [this, id] { remove(id); });
            header->addWidget(trash);
        }
        rows->addLayout(header);
        if (editing) {
            m_editField = new GrowingTextField(2, 8, ReportTr::tr("Entry"), card);
            // Holds either the stored text that edit() has just loaded or the unsaved text picked
            // up at the top of this method.
            m_editField->setText(m_editText);
            rows->addWidget(m_editField);
        } else {
            auto *text = new InkLabel(memo.text, Typeface::caslon(14), Color::ink, card);
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rows->addWidget(text);
        }
        rows->addWidget(new CitedChips(*m_model, memo.citations.value_or(QList<QUuid>()), {}, card));
        cards->addWidget(card);
    }
    m_entries->setContent(m_list);
}

void JournalSheet::addEntry()
{
    const QString text = TextKit::trimmed(m_draft->text(), TextKit::Spaces::spacesAndNewlines);
    if (text.isEmpty() || !m_model)
        return;
    // Only a citation the checkbox shows is made: nothing hidden is cited.
    QList<QUuid> citations;
    if (m_cite && m_toggle->offersSelection() && m_toggle->checkBox()->isChecked())
        citations << *m_cite;
    // Text and citations are already local copies, so the sheet is cleared before the model
    // changes. Whatever runs from the model's signals then finds an empty field and no pending
    // citation.
    m_draft->clear();
    m_cite.reset();
    SheetDrafts::drop(*m_model, draftKey);
    m_model->addJournalEntry(text, citations);
    // m_cite was reset without the toggle being told, so it is asked to read it again.
    m_toggle->refresh();
}

void JournalSheet::edit(const QUuid &entry)
{
    if (!m_model)
        return;
    m_editing = entry;
    m_editText.clear();
    for (const Memo &memo : m_model->file().journal.value_or(QList<Memo>())) {
        if (memo.id == entry) {
            m_editText = memo.text;
            break;
        }
    }
    // This has to come before rebuild(), which would otherwise copy the text of a field still open
    // over the m_editText just loaded for this entry.
    m_editField = nullptr;
    rebuild();
    // The field exists only if the entry is still in the file and among the cards shown.
    if (m_editField)
        m_editField->setFocus();
}

void JournalSheet::saveEdit()
{
    if (!m_model || !m_editing)
        return;
    // When the last rebuild made no field for this entry, the text it saved is used.
    const QString text = m_editField ? m_editField->text() : m_editText;
    // An edit changes the text alone, so the stored citations are looked up and handed back as
    // they are. An entry no longer found passes an empty list.
    QList<QUuid> citations;
    for (const Memo &memo : m_model->file().journal.value_or(QList<Memo>())) {
        if (memo.id == *m_editing) {
            citations = memo.citations.value_or(QList<QUuid>());
            break;
        }
    }
    // The id is copied because the reset below empties the optional it comes from.
    const QUuid entry = *m_editing;
    // The edit is ended before the model is told, so a rebuild set off by fileChanged already
    // draws this entry as a reading card.
    m_editing.reset();
    m_editField = nullptr;
    m_model->editJournalEntry(entry, text, citations);
    // Takes the card out of edit mode even if the model has sent no fileChanged.
    rebuild();
}

// Does not rebuild by itself: the card goes when fileChanged arrives.
void JournalSheet::remove(const QUuid &entry)
{
    if (m_model)
        m_model->removeJournalEntry(entry);
}

} // namespace velmora
