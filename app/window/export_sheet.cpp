/*
 * Lets the researcher pick a format and its options, then writes the open study to a file. A click
 * changes the chosen format, the stored memo setting or the study itself, and refresh() then
 * brings the widgets in line with those three. Changes to the study reach refresh() through the
 * model's fileChanged signal. An export runs from exportFile() through the chooser's callback,
 * sometimes a question about replacing, and on to write(), which closes the sheet and then reveals
 * the file. The sheet may be gone by the time a callback comes, so exportFile() hands out a
 * QPointer to it.
 */
#include "app/window/export_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"
#include "app/window/export_file.h"
#include "app/window/file_reveal.h"
#include "app/window/save_location_chooser.h"
#include "app/window/setting_switch.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"
#include "core/study/text_kit.h"
#include "platform/documents/text_document_renderer.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// One format's chip: its label on the chip ground, outlined in the accent
// and on the kept ground while chosen.
class FormatChip : public QAbstractButton {
public:
    FormatChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // Measured in the medium weight that the chosen state is painted in, whatever the state is
        // now, so choosing a chip does not change its width. The 20 extra pixels leave 10 on
        // either side of the text.
        const QFont font = Typeface::system(12.5, QFont::Medium);
        return {QFontMetrics(font).horizontalAdvance(text()) + 20, 26};
    }

protected:
    // A click must not toggle the chip, or a second click on the chosen one would uncheck it. The
    // check moves when refresh() compares the chips with m_format.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        QPainterPath shape;
        // Moved in by half a pixel so that the one-pixel outline falls on whole pixels; on the
        // bare rectangle it would be blurred and half cut off at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, chosen ? Color::keptGround() : Color::chip());
        if (chosen) {
            painter.setPen(QPen(Color::accentInk(), 1));
            painter.drawPath(shape);
        }
        painter.setFont(Typeface::system(12.5, chosen ? QFont::Medium : QFont::Normal));
        painter.setPen(chosen ? Color::ink() : Color::ink2());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The small button that takes a name off the list: a minus in a circle.
class MinusButton : public QAbstractButton {
public:
    explicit MinusButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(16, 16);
        // Clicking the button leaves the keyboard focus where it was, for example in the field for
        // a new name.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.6 : 1);
        painter.setPen(QPen(Color::muted(), 1.2));
        // In the fixed 16 by 16 button the circle runs from 2 to 14, so its centre is at 8 and the
        // minus below goes from 5.5 to 10.5.
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.drawEllipse(circle);
        const qreal y = circle.center().y();
        painter.drawLine(QPointF(circle.left() + 3.5, y), QPointF(circle.right() - 3.5, y));
    }
};

} // namespace

// --- The sheet --------------------------------------------------------------------

bool ExportSheet::withMemos()
{
    // Read from the application's settings at each call and not cached, so sheets of different
    // studies agree. With nothing stored yet the answer is off.
    return QSettings().value(memosKey, false).toBool();
}

void ExportSheet::setWithMemos(bool on)
{
    QSettings().setValue(memosKey, on);
}

ExportSheet::Services ExportSheet::Services::standard()
{
    Services services;
    services.chooser = SaveLocationChooser::standard();
    services.reveal = &FileReveal::reveal;
    services.confirmReplace = [](QWidget *parent, const QString &path, std::function<void()> replace) {
        // On the heap because open() below returns at once, before the question is answered. The
        // box deletes itself when it closes.
        auto *box = new QMessageBox(QMessageBox::Warning,
                                    WindowTr::tr("“%1” is already there.").arg(QFileInfo(path).fileName()),
                                    WindowTr::tr("Replacing it overwrites what it holds now."), QMessageBox::NoButton,
                                    parent);
        // The text holds a file name, which could otherwise be read as rich text and shown
        // changed.
        box->setTextFormat(Qt::PlainText);
        box->setObjectName(QStringLiteral("replaceExport"));
        QPushButton *yes = box->addButton(WindowTr::tr("Replace"), QMessageBox::AcceptRole);
        box->addButton(WindowTr::tr("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(yes);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // `replace` is captured by value, as this function has long returned when a button is
        // clicked. Cancel calls nothing, so the export ends there and the sheet stays open.
        QObject::connect(box, &QMessageBox::buttonClicked, box, [box, yes, replace](QAbstractButton *clicked) {
            if (clicked == yes)
                replace();
        });
        box->open();
    };
    return services;
}

ExportSheet::ExportSheet(StudyModel &model, std::function<void()> done, Services services, QWidget *parent)
    : QWidget(parent), m_model(&model), m_done(std::move(done)), m_services(std::move(services))
{
    QVBoxLayout *column = SheetParts::column(this, 16);
    column->addWidget(new SheetTitle(WindowTr::tr("Export"),
                                     WindowTr::tr("Exports are made on this computer. Nothing is uploaded."), this));

    // The formats, by group, and the chosen one's description.
    auto *formats = new QWidget(this);
    QVBoxLayout *formatColumn = SheetParts::column(formats, 12);
    for (const ExportFormats::Group &group : ExportFormats::groups()) {
        auto *block = new QWidget(formats);
        QVBoxLayout *blockColumn = SheetParts::column(block, 4);
        blockColumn->addWidget(new InkLabel(group.title, Typeface::system(11.5, QFont::DemiBold), &Color::ink2, block));
        auto *chips = new QWidget(block);
        auto *chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(6);
        for (ExportFormat format : group.formats) {
            auto *chip = new FormatChip(ExportFormats::label(format), chips);
            // The title is part of the name because labels repeat: a screen reader then hears "The
            // report, Word" or "The codebook, Word", not "Word" twice.
            chip->setAccessibleName(group.title + QStringLiteral(", ") + ExportFormats::label(format));
            connect(chip, &QAbstractButton::clicked, this, [this, format] { setFormat(format); });
            chipRow->addWidget(chip);
            m_chips[format] = chip;
        }
        chipRow->addStretch(1);
        blockColumn->addWidget(chips);
        formatColumn->addWidget(block);
    }
    m_description = new InkLabel({}, Typeface::system(12), &Color::ink2, formats);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A floor under the height, so changing between descriptions that fit in 32 pixels leaves the
    // rows below where they are.
    m_description->setMinimumHeight(32);
    formatColumn->addWidget(m_description);
    column->addWidget(formats);

    m_memos = new SettingSwitch(WindowTr::tr("Add memos as an appendix"),
                                WindowTr::tr("Your journal and memos, after the sources. Leave it off for a report "
                                             "that's only findings."),
                                this);
    connect(m_memos, &QAbstractButton::clicked, this, [this] {
        // Flips the stored setting and lets refresh() set the switch from it, so the two cannot
        // drift apart. The study is not touched, and the choice makes no undo step.
        setWithMemos(!withMemos());
        refresh();
    });
    column->addWidget(m_memos);
    m_anonymise = new SettingSwitch(WindowTr::tr("Replace names with participant codes"),
                                    WindowTr::tr("Names below become P1, P2 and so on in the export. The transcripts "
                                                 "on screen don't change."),
                                    this);
    connect(m_anonymise, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setAnonymise(!m_model->file().anonymise);
    });
    column->addWidget(m_anonymise);

    // The names to replace, then the row that adds one.
    m_names = new QWidget(this);
    m_nameRows = SheetParts::column(m_names, 6);
    m_nameRows->setContentsMargins(4, 0, 0, 0);
    auto *adding = new QWidget(m_names);
    auto *addRow = new QHBoxLayout(adding);
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->setSpacing(8);
    m_newName = new QLineEdit(adding);
    m_newName->setPlaceholderText(WindowTr::tr("A name to replace"));
    addRow->addWidget(m_newName, 1);
    m_as = new QPushButton(WindowTr::tr("as"), adding);
    // Push buttons in a dialog are auto-default, so Return could otherwise press this one and open
    // its menu. Return in the name field is meant to export.
    m_as->setAutoDefault(false);
    m_as->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_asMenu = new QMenu(m_as);
    m_as->setMenu(m_asMenu);
    // Filled as it opens, never while one of its items is running.
    connect(m_asMenu, &QMenu::aboutToShow, this, [this] { asMenu(); });
    addRow->addWidget(m_as);
    // Added while there are no name rows yet. makeNameRow() inserts each row at its index, which
    // keeps this one last.
    m_nameRows->addWidget(adding);
    column->addWidget(m_names);
    connect(m_newName, &QLineEdit::textChanged, this, &ExportSheet::refresh);

    m_problem = new InkLabel({}, Typeface::system(12), &Color::needsYou, this);
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);

    m_export = SheetParts::primaryButton(WindowTr::tr("Export"));
    connect(m_export, &QPushButton::clicked, this, &ExportSheet::exportFile);
    // Cancel and a finished export both end in m_done, so the callback means that the sheet should
    // close, not that a file was written.
    column->addWidget(SheetParts::buttonRow({}, {SheetParts::cancelButton([this] { m_done(); }), m_export}));

    // Edits the sheet makes itself come back this way too, which is why the minus buttons and the
    // anonymise switch do not call refresh(). The first refresh() comes last because it uses the
    // widgets made above.
    connect(&model, &StudyModel::fileChanged, this, &ExportSheet::refresh);
    refresh();
}

void ExportSheet::setFormat(ExportFormat format)
{
    m_format = format;
    refresh();
}

QStringList ExportSheet::sortedNames(const QMap<QString, QString> &key)
{
    QStringList names = key.keys();
    // QString's own order compares UTF-16 code units, which puts characters outside the basic
    // plane too early. U+1F600 starts with the unit D83D and would come before U+FB01; as whole
    // code points, FB01 is the smaller and comes first.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return names;
}

ExportSheet::NameRow ExportSheet::makeNameRow()
{
    NameRow made;
    made.row = new QWidget(m_names);
    auto *row = new QHBoxLayout(made.row);
    row->setContentsMargins(0, 0, 0, 0);
    made.name = new InkLabel({}, Typeface::system(13), &Color::ink, made.row);
    row->addWidget(made.name);
    row->addWidget(new InkLabel(QStringLiteral("→"), Typeface::system(10), &Color::muted, made.row));
    made.code = new InkLabel({}, Typeface::system(13, QFont::DemiBold), &Color::ink, made.row);
    row->addWidget(made.code);
    row->addStretch(1);
    made.remove = new MinusButton(made.row);
    row->addWidget(made.remove);
    // The row's place once refresh() has appended it, since it is taken before the append. The
    // click handler keeps this index and not a name, because a row shows different names over
    // time.
    const qsizetype index = m_rows.size();
    connect(made.remove, &QAbstractButton::clicked, this, [this, index] {
        if (!m_model || index >= m_shownRows)
            return;
        // Copied first: the change leads back to refresh(), which gives the rows new keys while
        // this handler is still running.
        const QString name = m_rows[index].key;
        m_model->change(WindowTr::tr("Remove Name"), std::nullopt,
                        [&](StudyFile &study) { study.anonymiseKey.remove(name); });
    });
    m_nameRows->insertWidget(int(index), made.row);
    return made;
}

void ExportSheet::refresh()
{
    if (!m_model)
        return;
    const StudyFile &study = m_model->file();
    for (const auto &[format, chip] : m_chips)
        chip->setChecked(format == m_format);
    for (const auto &[format, chip] : m_chips)
        chip->update();
    m_description->setText(ExportFormats::description(m_format));
    // Hiding the switch for other formats, or for a study without memos, leaves the stored setting
    // as it is.
    m_memos->setVisible(ExportFormats::isReport(m_format) && !m_model->memoAppendix().isEmpty());
    m_memos->setChecked(withMemos());
    m_anonymise->setChecked(study.anonymise);
    m_names->setVisible(study.anonymise);

    const QStringList names = sortedNames(study.anonymiseKey);
    // Rows are added but not taken away. Going from four names to three keeps four rows: the first
    // three get the sorted names, and the fourth is hidden with its old key, which m_shownRows
    // keeps out of use.
    while (m_rows.size() < names.size())
        m_rows.append(makeNameRow());
    m_shownRows = names.size();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        NameRow &row = m_rows[i];
        row.row->setVisible(i < m_shownRows);
        if (i >= m_shownRows)
            continue;
        row.key = names[i];
        row.name->setText(names[i]);
        row.code->setText(study.anonymiseKey.value(names[i]));
        row.remove->setAccessibleName(WindowTr::tr("Stop replacing %1").arg(names[i]));
    }
    // Uses the same trimming as add(), so the button is enabled exactly when add() would find a
    // name. Runs at each keystroke through textChanged.
    m_as->setEnabled(!TextKit::trimmed(m_newName->text(), TextKit::Spaces::spaces).isEmpty());
}

QMenu *ExportSheet::asMenu()
{
    // Built anew at each opening, so the codes are those of the interviews at that moment. The
    // item shows the code as menuText() returns it, while add() gets the code itself.
    m_asMenu->clear();
    if (!m_model)
        return m_asMenu;
    for (const InterviewRecord &interview : m_model->file().interviews) {
        const QString code = interview.code;
        m_asMenu->addAction(SheetParts::menuText(code), this, [this, code] { add(code); });
    }
    m_asMenu->addAction(WindowTr::tr("Someone else (a person they mention)"), this,
                        [this] { add(WindowTr::tr("a person")); });
    return m_asMenu;
}

void ExportSheet::add(const QString &code)
{
    const QString name = TextKit::trimmed(m_newName->text(), TextKit::Spaces::spaces);
    if (name.isEmpty() || !m_model)
        return;
    // insert() overwrites: adding "anna" as P1 when the key already has "anna" as P2 leaves one
    // entry, with P1.
    m_model->change(WindowTr::tr("Add Name"), std::nullopt,
                    [&](StudyFile &study) { study.anonymiseKey.insert(name, code); });
    // Clearing the field fires textChanged, and refresh() then disables the "as" button again.
    m_newName->clear();
}

QStringList ExportSheet::shownNames() const
{
    QStringList names;
    // Stops at m_shownRows, since the hidden rows after it still hold the text of names that were
    // removed.
    for (qsizetype i = 0; i < m_shownRows; ++i)
        names << m_rows[i].name->text() + QStringLiteral(" → ") + m_rows[i].code->text();
    return names;
}

QList<QAbstractButton *> ExportSheet::removeNameButtons() const
{
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < m_shownRows; ++i)
        buttons << m_rows[i].remove;
    return buttons;
}

void ExportSheet::exportFile()
{
    if (!m_model || !m_services.chooser)
        return;
    const ExportFormat format = m_format;
    QPointer<ExportSheet> self = this;
    m_services.chooser->choose(window(), ExportFile::proposedName(format, m_model->file().name),
                               ExportFormats::nameFilter(format), [self, format](const QString &chosen) {
                                   // An empty path means the panel was cancelled. The sheet then
                                   // stays as it was, with an earlier problem line still showing.
                                   if (!self || chosen.isEmpty())
                                       return;
                                   const QString path = ExportFile::withExtension(format, chosen);
                                   // The panel asked about the name it was given, not the
                                   // one with the extension added.
                                   if (path != chosen && QFileInfo::exists(path) && self->m_services.confirmReplace) {
                                       self->m_services.confirmReplace(self->window(), path, [self, path] {
                                           if (self)
                                               self->write(path);
                                       });
                                       return;
                                   }
                                   self->write(path);
                               });
}

void ExportSheet::write(const QString &path)
{
    if (!m_model)
        return;
    bool written = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The whole file is made in memory before the target is opened, so a writer that throws
        // leaves the file on disk untouched.
        const QByteArray bytes = ExportFile::bytes(m_format, *m_model, withMemos(), TextDocumentRenderer());
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it in place at commit(). If opening,
        // writing all the bytes or committing fails, an older file at `path` keeps its content.
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    } catch (const std::exception &) {
        written = false;
    }
    QApplication::restoreOverrideCursor();
    if (!written) {
        m_problem->setText(WindowTr::tr("Velmora couldn't write the file there. Choose another folder."));
        m_problem->show();
        return;
    }
    // Kept before the sheet closes, which lets it go.
    const std::function<void(const QString &)> reveal = m_services.reveal;
    m_done();
    if (reveal)
        reveal(path);
}

} // namespace velmora
