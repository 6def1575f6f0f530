#include "app/window/theme_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/report/cited_chips.h"
#include "app/study/study_model.h"
#include "app/window/growing_text_field.h"
#include "app/window/rounded_ground.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"
#include "core/study/text_kit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

ThemeSheet::ThemeSheet(StudyModel &model, std::optional<QString> themeID, std::optional<QUuid> excerptID,
                       std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(&model), m_themeID(std::move(themeID)), m_excerptID(excerptID), m_done(std::move(done))
{
    const bool renaming = m_themeID.has_value();
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(renaming ? WindowTr::tr("Rename theme") : WindowTr::tr("New theme"),
                                     WindowTr::tr("Give it a name and one line on what belongs in it. The line is "
                                                  "what lets passages be sorted reliably."),
                                     this));
    if (!renaming) {
        m_quoteBox = new RoundedGround(8, &Color::keptGround, this);
        auto *inset = new QVBoxLayout(m_quoteBox);
        inset->setContentsMargins(12, 12, 12, 12);
        m_quoteText = new InkLabel({}, Typeface::caslon(14), &Color::ink2, m_quoteBox);
        m_quoteText->setWordWrap(true);
        inset->addWidget(m_quoteText);
        column->addWidget(m_quoteBox);
    }

    m_name = new QLineEdit;
    m_name->setPlaceholderText(WindowTr::tr("A short name"));
    column->addWidget(SheetParts::fieldGroup(WindowTr::tr("Name"), m_name));
    m_definition = new GrowingTextField(2, 4, WindowTr::tr("One line: what a passage needs to say to belong here"));
    column->addWidget(SheetParts::fieldGroup(WindowTr::tr("What belongs in it"), m_definition));

    std::optional<Memo> storedMemo;
    if (renaming) {
        m_memo = new GrowingTextField(2, 6, WindowTr::tr("Your thinking about this theme, for you and your write-up"));
        m_memo->setAccessibleName(WindowTr::tr("Memo on this theme"));
        auto *memoGroup = SheetParts::fieldGroup(WindowTr::tr("Memo"), m_memo);
        const std::optional<Theme> theme = model.file().codebook.theme(*m_themeID);
        if (theme) {
            m_name->setText(theme->name);
            m_definition->setText(theme->definition);
            if (theme->memo)
                m_memo->setText(theme->memo->text);
            storedMemo = theme->memo;
        }
        // Opened, never changed, from here.
        m_chips = new CitedChips(model, storedMemo ? storedMemo->citations.value_or(QList<QUuid>()) : QList<QUuid>(), {},
                                 memoGroup);
        memoGroup->layout()->addWidget(m_chips);
        column->addWidget(memoGroup);
    }

    m_primary = SheetParts::primaryButton({});
    connect(m_primary, &QPushButton::clicked, this, &ThemeSheet::save);
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] { m_done(); }), m_primary}));

    connect(m_name, &QLineEdit::textChanged, this, &ThemeSheet::refresh);
    connect(&model, &StudyModel::pendingSelectionChanged, this, &ThemeSheet::refresh);
    connect(&model, &StudyModel::fileChanged, this, &ThemeSheet::refresh);
    refresh();
}

std::optional<QUuid> ThemeSheet::passage() const
{
    if (!m_model || !m_excerptID || !m_model->locate(*m_excerptID))
        return std::nullopt;
    return m_excerptID;
}

std::optional<QString> ThemeSheet::quote() const
{
    if (!m_model)
        return std::nullopt;
    if (const std::optional<QUuid> id = passage())
        return m_model->locate(*id)->excerpt.quote;
    if (const std::optional<PendingSelection> pending = m_model->pendingSelection())
        return pending->quote;
    return std::nullopt;
}

void ThemeSheet::refresh()
{
    if (!m_model)
        return;
    if (m_themeID) {
        m_primary->setText(WindowTr::tr("Rename"));
    } else {
        const bool files = passage() || m_model->pendingSelection();
        m_primary->setText(files ? WindowTr::tr("Create and File") : WindowTr::tr("Create"));
        const std::optional<QString> words = quote();
        m_quoteBox->setVisible(words.has_value());
        if (words)
            m_quoteText->setText(QStringLiteral("“") + *words + QStringLiteral("”"));
    }
    m_primary->setEnabled(!TextKit::trimmed(m_name->text(), TextKit::Spaces::spaces).isEmpty());
}

void ThemeSheet::save()
{
    if (!m_model)
        return;
    StudyModel &model = *m_model;
    const QString name = TextKit::trimmed(m_name->text(), TextKit::Spaces::spaces);
    if (name.isEmpty())
        return;
    const QString definition = TextKit::trimmed(m_definition->text(), TextKit::Spaces::spacesAndNewlines);
    if (m_themeID) {
        const std::optional<Theme> theme = model.file().codebook.theme(*m_themeID);
        if (theme && (theme->name != name || theme->definition != definition))
            model.renameTheme(*m_themeID, name, definition);
        const std::optional<Memo> memo = theme ? theme->memo : std::nullopt;
        const QString memoText = m_memo->text();
        if (memoText != (memo ? memo->text : QString()))
            model.setMemo(*m_themeID, memoText, memo ? memo->citations.value_or(QList<QUuid>()) : QList<QUuid>());
    } else {
        // Looked up before the theme is made: what the box showed is filed.
        const std::optional<QUuid> existing = passage();
        const std::optional<PendingSelection> pending = model.pendingSelection();
        const QString made = model.addTheme(name, definition);
        if (existing) {
            model.fileUnder(*existing, made);
        } else if (pending) {
            const QUuid filed =
                model.keepSelection(pending->interview, pending->turn, pending->quote, pending->at, pending->endTurn, made);
            model.setSelectedExcerpt(filed);
            model.setPendingSelection(std::nullopt);
        }
    }
    m_done();
}

} // namespace velmora
