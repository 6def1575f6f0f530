#include "app/window/export_sheet.h"

#include "app/window/export_file.h"
#include "app/window/testing/fake_save_location_chooser.h"
#include "app/window/setting_switch.h"
#include "app/window/testing/sheet_fixture.h"
#include "core/exports/testing/external_tool.h"
#include "core/exports/zip_reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

using FakeChooser = testing_support::FakeSaveLocationChooser;

const QString name = QStringLiteral("Maria Lopez");

// The small study with a participant's name in its words, its report and
// a memo, a journal entry so that reports can carry memos, and that name in
// its key.
StudyFile namedStudy()
{
    StudyFile study = smallStudy();
    // The slash lets the tests see that a proposed name turns it into "-".
    study.name = "Night/shifts";
    study.report.title = "What " + name + " said";
    for (InterviewRecord &interview : study.interviews) {
        // smallStudy() has to give each interview a transcript with at least two turns. The quote
        // set below is the start of this sentence, so the excerpt still matches words in the
        // transcript.
        interview.transcript->turns[1].text = name + " slept in the car, mostly.";
        for (Excerpt &excerpt : interview.excerpts)
            excerpt.quote = name + " slept in the car";
    }
    // The excerpt tables are described as holding the excerpts that were kept, so one has to be in
    // that state for the name to turn up there.
    study.interviews[0].excerpts[0].state = ExcerptState::kept;
    study.interviews[0].memo = Memo{id(60), Date{700000100}, std::nullopt, "Ask " + name + " again", std::nullopt};
    // ReportsCarryTheMemosWhenAsked looks for this text in the report, and checkFile() for the
    // journal in the project file.
    study.journal = QList<Memo>{Memo{id(61), Date{700000200}, std::nullopt, "Met " + name, std::nullopt}};
    return study;
}

class ExportSheetTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        ASSERT_TRUE(out.isValid());
        // The same object as the fixture's `chooser`, so a test can set `answer` after the sheet
        // has been made with its copy of the services.
        services.chooser = chooser;
        services.reveal = [this](const QString &path) { revealed << path; };
        // Answers at once and in the same call, unlike the real box, so no event loop is needed.
        // `asked` records the path even when the answer is no.
        services.confirmReplace = [this](QWidget *, const QString &path, std::function<void()> replace) {
            asked << path;
            if (agree)
                replace();
        };
    }
    // The sheet made by its builder, in the window's frame, with the fakes.
    ExportSheet *exportSheet(const StudyFile &study = namedStudy())
    {
        reopen(study);
        window();
        auto *sheet = present<ExportSheet>(StudySheet::plain(StudySheet::Kind::exportStudy));
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        // The builder's sheet, given the fakes in its place.
        auto *fake = new ExportSheet(*model, [this] { sheetView()->accept(); }, services);
        // replaceWidget() changes the layout's entry and nothing else. The old sheet would stay
        // visible as a child of the same parent, so it is hidden and deleted here.
        sheet->parentWidget()->layout()->replaceWidget(sheet, fake);
        sheet->hide();
        sheet->deleteLater();
        fake->setFixedWidth(432);
        fake->show();
        return fake;
    }
    QByteArray written(const QString &path) const
    {
        // A file that cannot be opened reads as empty, so a test that needs a real file has to
        // check that the bytes are not empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every text part of an archive, joined.
    static QString archiveText(const QByteArray &archive)
    {
        QString text;
        const ZipReader reader(archive);
        for (const ZipReader::Entry &entry : reader.entries())
            text += QString::fromUtf8(reader.data(entry));
        return text;
    }

    QTemporaryDir out;
    std::shared_ptr<FakeChooser> chooser = std::make_shared<FakeChooser>();
    ExportSheet::Services services;
    QStringList revealed;
    QStringList asked;
    bool agree = true;
};

TEST_F(ExportSheetTest, FormatsByGroupAndTheChosenOnesDescription)
{
    ExportSheet *sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    struct Case {
        ExportFormat format;
        QString accessible;
        QString description;
    };
    using F = ExportFormat;
    const Case cases[] = {
        {F::pdf, "The report, PDF", "The report, with its sources, to read or print."},
        {F::web, "The report, Web page", "One file that opens in any browser. Each citation links to its source."},
        {F::word, "The report, Word", "To keep editing the report in Word or Pages."},
        {F::codebookWord, "The codebook, Word", "Each theme with its definition, how many people said it, and a few of their words."},
        {F::codebookSheet, "The codebook, Excel", "One row per theme: its definition, excerpts and people. Opens in Excel and Numbers."},
        {F::codebookQDC, "The codebook, REFI-QDA codebook", "The themes and their definitions, in the open standard other analysis tools read."},
        {F::excerptsSheet, "The excerpts, Excel", "Every excerpt you kept, with its theme, who said it and when. Opens in Excel and Numbers."},
        {F::excerptsCSV, "The excerpts, CSV", "The same table as plain text, for any spreadsheet or statistics tool."},
        {F::qdpx, "The whole study, REFI-QDA project",
         "The whole study (transcripts, themes, excerpts, memos and the methods record) as a REFI-QDA project, the "
         "open standard for moving a study between analysis tools."},
    };
    EXPECT_EQ(sheet->format(), F::pdf);
    EXPECT_TRUE(sheet->chip(F::pdf)->isChecked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accessible.toStdString());
        // The first case clicks the PDF chip, which is already chosen: it has to stay checked.
        QTest::mouseClick(sheet->chip(c.format), Qt::LeftButton);
        EXPECT_EQ(sheet->format(), c.format);
        EXPECT_EQ(sheet->chip(c.format)->accessibleName(), c.accessible);
        EXPECT_EQ(sheet->descriptionLabel()->text(), c.description);
        // Goes through all the formats, so a chip left checked from the case before is caught too.
        for (const ExportFormat other : ExportFormats::all())
            EXPECT_EQ(sheet->chip(other)->isChecked(), other == c.format);
    }
    // Choosing a format belongs to the sheet and must not become an undo step.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ExportSheetTest, TheMemoSwitchIsForReportsWithMemos)
{
    // The last case depends on smallStudy() having neither memos nor a journal; only then does a
    // report format hide the switch.
    StudyFile bare = smallStudy();
    struct Case {
        const char *name;
        StudyFile study;
        ExportFormat format;
        bool shown;
    };
    const Case cases[] = {
        {"a report with memos", namedStudy(), ExportFormat::web, true},
        {"the codebook", namedStudy(), ExportFormat::codebookWord, false},
        {"the project", namedStudy(), ExportFormat::qdpx, false},
        {"a report without memos", bare, ExportFormat::pdf, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportSheet *sheet = exportSheet(c.study);
        ASSERT_NE(sheet, nullptr);
        sheet->setFormat(c.format);
        EXPECT_EQ(sheet->memoSwitch()->isVisible(), c.shown);
    }
    // The setting is kept between sheets and runs.
    ExportSheet *sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    // Needs a settings store without a memo choice in it. ReportsCarryTheMemosWhenAsked ends with
    // the setting on, so a store shared between the tests would make this fail.
    EXPECT_FALSE(sheet->memoSwitch()->isChecked());
    QTest::mouseClick(sheet->memoSwitch(), Qt::LeftButton);
    EXPECT_TRUE(sheet->memoSwitch()->isChecked());
    // The key is spelled out instead of taken from memosKey, so renaming it, which would lose the
    // choice people have stored, fails here.
    EXPECT_TRUE(QSettings().value("exportMemos").toBool());
    EXPECT_EQ(stack.count(), 0) << "a setting, not a change of the study";
    // The codebook hides the switch, and the setting behind it has to survive that.
    sheet->setFormat(ExportFormat::codebookSheet);
    EXPECT_TRUE(ExportSheet::withMemos());
}

TEST_F(ExportSheetTest, NamesToReplace)
{
    ExportSheet *sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->nameField()->isVisible()) << "names show only while replacing";
    QTest::mouseClick(sheet->anonymiseSwitch(), Qt::LeftButton);
    EXPECT_TRUE(model->file().anonymise);
    EXPECT_TRUE(sheet->nameField()->isVisible());
    EXPECT_EQ(sheet->shownNames(), QStringList{"Maria Lopez → P1"});

    // The cases run on one sheet and build on each other: every row lists the whole key after its
    // own step. `item` is the index in the "as" menu.
    struct Case {
        const char *name;
        QString typed;
        int item;
        QStringList names;
    };
    // Items: P1, P2, then someone else.
    const Case cases[] = {
        {"trimmed, as P2", "  anna \t", 1, {"Maria Lopez → P1", "anna → P2"}},
        {"someone else", "Zoë", 2, {"Maria Lopez → P1", "Zoë → a person", "anna → P2"}},
        {"again: a new code", "anna", 0, {"Maria Lopez → P1", "Zoë → a person", "anna → P1"}},
        // By scalar values: U+FF5A comes before U+1F600, whose first
        // code unit is a surrogate below it.
        {"past the basic plane", QStringLiteral("😀"), 0, {"Maria Lopez → P1", "Zoë → a person", "anna → P1", "ｚ → P1", "😀 → P1"}},
    };
    // Added before the cases, so it is in the key through all of them. The loop takes it out of
    // both lists before comparing, and its place is checked after the loop.
    sheet->nameField()->setText(QStringLiteral("ｚ"));
    sheet->asMenu()->actions()[0]->trigger();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The field is empty at this point, so insert() gives it just this text. It fires
        // textChanged as typing does, which enables the button.
        sheet->nameField()->insert(c.typed);
        EXPECT_TRUE(sheet->asButton()->isEnabled());
        // Calling asMenu() fills the menu without opening it; triggering an action then runs the
        // same code as a click on the item.
        QMenu *menu = sheet->asMenu();
        // One item for each of the two interviews, then the one for someone else.
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions()[2]->text(), "Someone else (a person they mention)");
        menu->actions()[c.item]->trigger();
        QStringList shown = sheet->shownNames();
        shown.removeOne(QStringLiteral("ｚ → P1"));
        QStringList expected = c.names;
        expected.removeOne(QStringLiteral("ｚ → P1"));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(sheet->nameField()->text(), "");
        EXPECT_FALSE(sheet->asButton()->isEnabled());
    }
    EXPECT_EQ(sheet->shownNames().last(), QStringLiteral("😀 → P1"));
    EXPECT_EQ(sheet->shownNames()[3], QStringLiteral("ｚ → P1"));
    QTest::keyClicks(sheet->nameField(), " \t ");
    EXPECT_FALSE(sheet->asButton()->isEnabled());
    // Goes past the disabled button to test add()'s own check on a field that holds just blanks.
    sheet->add("P1");
    EXPECT_EQ(sheet->shownNames().size(), 5) << "a blank name is never added";

    // Each edit is its own step; taking a name off the list is one too.
    const int steps = stack.count();
    // The first button belongs to Maria Lopez, as capital M sorts before Z and the small letters.
    QTest::mouseClick(sheet->removeNameButtons()[0], Qt::LeftButton);
    EXPECT_FALSE(model->file().anonymiseKey.contains(name));
    // The stack held six steps: turning the switch on at index 0 and five added names at 1 to 5.
    // The removal is therefore at index 6, which is the count taken before the click.
    EXPECT_EQ(stack.text(steps), "Remove Name");
    EXPECT_EQ(stack.text(1), "Add Name");
    EXPECT_EQ(stack.text(0), "Anonymise Exports");
    // Turned off, the names stay for next time.
    QTest::mouseClick(sheet->anonymiseSwitch(), Qt::LeftButton);
    EXPECT_EQ(stack.text(stack.count() - 1), "Keep Names in Exports");
    EXPECT_FALSE(sheet->nameField()->isVisible());
    // Five names less the one removed. Turning the switch off hides the list but leaves the key
    // alone.
    EXPECT_EQ(model->file().anonymiseKey.size(), 4);
}

TEST_F(ExportSheetTest, TheProposedNameNeverChoosesAFolder)
{
    struct Case {
        ExportFormat format;
        QString study;
        QString proposed;
    };
    // The dots in "../../etc" stay and the slashes go, which is enough to make one plain file
    // name. In "Study 2.0" the ".0" is not taken for an extension. The NUL is added as a QChar
    // because a plain C string would end there.
    const Case cases[] = {
        {ExportFormat::pdf, "Night shifts", "Night shifts.pdf"},
        {ExportFormat::codebookQDC, "Night shifts", "Night shifts codebook.qdc"},
        {ExportFormat::excerptsCSV, "Night shifts", "Night shifts excerpts.csv"},
        {ExportFormat::qdpx, "../../etc/Night/shifts", "..-..-etc-Night-shifts.qdpx"},
        {ExportFormat::web, QStringLiteral("Night") + QChar(u'\0') + "shifts", "Night-shifts.html"},
        {ExportFormat::word, "Study 2.0", "Study 2.0.docx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        EXPECT_EQ(ExportFile::proposedName(c.format, c.study), c.proposed);
    }
}

// What a file must hold, as the exports' own checks read it.
void checkFile(ExportFormat format, const QByteArray &bytes)
{
    using F = ExportFormat;
    // The title looked for below is "What P1 said" with names replaced or not, because the caller
    // writes it that way into the study.
    switch (format) {
    case F::pdf: {
        const ToolRun info = runOnFile("pdfinfo", {"-enc", "UTF-8", "%FILE%"}, bytes, "out.pdf");
        EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QRegularExpression("Title: +What P1 said"))) << info.output.toStdString();
        // At least one page: the first digit after the spaces cannot be 0.
        EXPECT_TRUE(info.output.contains(QRegularExpression("Pages: +[1-9]"))) << info.output.toStdString();
        break;
    }
    case F::web:
        // These three bytes are the UTF-8 byte order mark, which the page must not start with.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(QString::fromUtf8(bytes).contains("What P1 said"));
        break;
    case F::word:
    case F::codebookWord:
    case F::codebookSheet:
    case F::excerptsSheet:
        EXPECT_FALSE(expectWellFormedPackage(bytes, "out.zip").isEmpty());
        break;
    case F::codebookQDC: {
        const ToolRun lint = xmllint(bytes, "core/exports/testdata/refi-qda/Codebook.xsd");
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        break;
    }
    case F::excerptsCSV:
        EXPECT_TRUE(QString::fromUtf8(bytes).contains("slept in the car"));
        break;
    case F::qdpx: {
        const ToolRun test = runOnFile("unzip", {"-t", "%FILE%"}, bytes, "out.qdpx");
        EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
        const std::optional<QByteArray> project = ZipReader(bytes).file("project.qde");
        // In a helper, ASSERT leaves just the helper. The calling test goes on, but it is already
        // marked as failed.
        ASSERT_TRUE(project);
        const ToolRun lint = xmllint(*project, "core/exports/testdata/refi-qda/Project.xsd");
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        EXPECT_TRUE(project->contains("Methods record"));
        EXPECT_TRUE(project->contains("Journal, "));
        break;
    }
    }
}

// The text a reader of the file sees, to look for names in.
QString readable(ExportFormat format, const QByteArray &bytes)
{
    using F = ExportFormat;
    // Text in PDF and zip files is normally compressed, so searching the raw bytes for a name
    // would find nothing and prove nothing. PDF goes through pdftotext, where "-" sends the text
    // to standard output, and archives are unpacked and their parts joined.
    switch (format) {
    case F::pdf:
        return runOnFile("pdftotext", {"-enc", "UTF-8", "%FILE%", "-"}, bytes, "out.pdf").output;
    case F::word:
    case F::codebookWord:
    case F::codebookSheet:
    case F::excerptsSheet:
    case F::qdpx: {
        QString text;
        const ZipReader reader(bytes);
        for (const ZipReader::Entry &entry : reader.entries())
            text += QString::fromUtf8(reader.data(entry));
        return text;
    }
    default:
        return QString::fromUtf8(bytes);
    }
}

TEST_F(ExportSheetTest, EveryFormatWrittenThroughTheSheet)
{
    using F = ExportFormat;
    // Every writer is handed the key; these hold the study's name-bearing
    // texts when it is off.
    const QList<F> takeTheKey = {F::pdf, F::web, F::word, F::codebookWord, F::excerptsSheet, F::excerptsCSV, F::qdpx};
    for (const bool anonymise : {true, false}) {
        for (const ExportFormat format : ExportFormats::all()) {
            SCOPED_TRACE((ExportFormats::id(format) + (anonymise ? " anonymised" : " with names")).toStdString());
            StudyFile study = namedStudy();
            study.anonymise = anonymise;
            // The title no longer holds the name, so with names kept the name has to come from the
            // study's other texts, such as the excerpts.
            study.report.title = "What P1 said";
            ExportSheet *sheet = exportSheet(study);
            ASSERT_NE(sheet, nullptr);
            QTest::mouseClick(sheet->chip(format), Qt::LeftButton);
            // The id is needed in the file name because formats share extensions: word and
            // codebookWord would both write to the same .docx otherwise.
            const QString path = out.filePath(ExportFormats::id(format) + (anonymise ? "-a." : "-n.") +
                                              ExportFormats::extension(format));
            chooser->answer = path;
            revealed.clear();
            // With names being replaced the field is visible, and Return inside it has to export
            // and not open the "as" menu. Otherwise the key goes to the sheet.
            press(sheet->nameField()->isVisible() ? static_cast<QWidget *>(sheet->nameField()) : sheetView(), Qt::Key_Return);
            ASSERT_TRUE(closed()) << sheet->problemLabel()->text().toStdString();
            EXPECT_EQ(revealed, QStringList{path});
            EXPECT_EQ(chooser->offered.last(), ExportFile::proposedName(format, "Night/shifts"));
            EXPECT_EQ(chooser->filters.last(), ExportFormats::nameFilter(format));
            const QByteArray bytes = written(path);
            // written() gives empty bytes for a missing file, and the check below that the name is
            // absent would pass on those.
            ASSERT_FALSE(bytes.isEmpty());
            checkFile(format, bytes);
            const QString text = readable(format, bytes);
            if (anonymise) {
                EXPECT_FALSE(text.contains(name)) << text.left(400).toStdString();
            } else if (takeTheKey.contains(format)) {
                // The codebook sheet and the QDC file are not in the list, so nothing is claimed
                // about the name in them when it is kept.
                EXPECT_TRUE(text.contains(name)) << text.left(400).toStdString();
            }
        }
    }
    EXPECT_EQ(stack.count(), 0) << "exporting changes nothing in the study";
}

TEST_F(ExportSheetTest, ReportsCarryTheMemosWhenAsked)
{
    ExportFormats::all();
    for (const bool memos : {false, true}) {
        SCOPED_TRACE(memos);
        ExportSheet::setWithMemos(memos);
        ExportSheet *sheet = exportSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->setFormat(ExportFormat::web);
        chooser->answer = out.filePath(memos ? "with.html" : "without.html");
        sheet->exportFile();
        // The study does not replace names here, so the journal's sentence appears in the page
        // word for word, or not at all when the setting is off.
        EXPECT_EQ(QString::fromUtf8(written(chooser->answer)).contains("Met " + name), memos);
    }
}

TEST_F(ExportSheetTest, TheFileAlwaysEndsInItsExtension)
{
    ExportSheet *sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->setFormat(ExportFormat::pdf);
    // A name with a dot gets its extension all the same.
    chooser->answer = out.filePath("Study 2.0");
    // The path becomes "Study 2.0.pdf", which differs from the answer, but no such file exists
    // yet, so there is no question.
    sheet->exportFile();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(QFile::exists(out.filePath("Study 2.0.pdf")));
    EXPECT_FALSE(QFile::exists(out.filePath("Study 2.0")));
    EXPECT_TRUE(asked.isEmpty()) << "nothing was there to replace";

    // The same again: the panel was asked about "Study 2.0", so Velmora asks
    // before replacing "Study 2.0.pdf".
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        // Emptied before each round, so the size shows afterwards whether the file was written
        // again. A new sheet starts on PDF, which leads to the same path.
        QFile::resize(out.filePath("Study 2.0.pdf"), 0);
        agree = replace;
        sheet = exportSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->exportFile();
        EXPECT_EQ(asked.last(), out.filePath("Study 2.0.pdf"));
        // A refusal leaves the sheet open and the file empty; agreeing closes the sheet and fills
        // the file.
        EXPECT_EQ(closed(), replace);
        EXPECT_EQ(QFileInfo(out.filePath("Study 2.0.pdf")).size() > 0, replace);
    }
    // A name the panel confirmed itself is not asked about twice.
    asked.clear();
    sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    chooser->answer = out.filePath("Study 2.0.PDF");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(chooser->answer).open(QIODevice::WriteOnly);
    sheet->exportFile();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(closed());
}

TEST_F(ExportSheetTest, AFailedWriteSaysSoAndKeepsEverything)
{
    ExportSheet *sheet = exportSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->chip(ExportFormat::excerptsCSV), Qt::LeftButton);
    // The folder chosen has become a plain file.
    const QString folder = out.filePath("gone");
    // A path below a plain file cannot be opened for writing, which makes the failure certain
    // without changing any permissions.
    QFile(folder).open(QIODevice::WriteOnly);
    chooser->answer = folder + "/Night shifts excerpts.csv";
    // A full copy, compared after the failure to show that the study itself did not change.
    const StudyFile before = model->file();
    sheet->exportFile();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(sheet->problemLabel()->isVisible());
    EXPECT_EQ(sheet->problemLabel()->text(), "Velmora couldn't write the file there. Choose another folder.");
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_EQ(model->file(), before);
    EXPECT_EQ(sheet->format(), ExportFormat::excerptsCSV);

    // A cancelled panel writes nothing and keeps the problem line.
    chooser->answer.clear();
    // An empty answer stands for a cancelled panel.
    sheet->exportFile();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(sheet->problemLabel()->isVisible());
    // Another folder works.
    chooser->answer = out.filePath("excerpts.csv");
    // The same sheet is used again, which shows that a failed write leaves it ready for another
    // try.
    sheet->exportFile();
    EXPECT_TRUE(closed());
    EXPECT_EQ(revealed, QStringList{chooser->answer});
}

TEST_F(ExportSheetTest, TheRealSaveDialog)
{
    StudyFile study = namedStudy();
    study.name = "Night shifts";
    reopen(study);
    window();
    // Set before the sheet is made, because the sheet keeps its own copy of the services.
    services.chooser = SaveLocationChooser::standard();
    auto *sheet = present<ExportSheet>(StudySheet::plain(StudySheet::Kind::exportStudy));
    ASSERT_NE(sheet, nullptr);
    auto *real = new ExportSheet(*model, [this] { sheetView()->accept(); }, services);
    sheet->parentWidget()->layout()->replaceWidget(sheet, real);
    sheet->hide();
    real->show();
    real->setFormat(ExportFormat::codebookQDC);
    const QString target = out.filePath("typed.qdc");
    // An empty file of that name makes the dialog ask about replacing it.
    QFile(target).open(QIODevice::WriteOnly);

    real->exportFile();
    QFileDialog *dialog = nullptr;
    // exportFile() returns while the dialog is still opening, so the test has to wait until it is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->window()->findChild<QFileDialog *>("exportSaveDialog")) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"REFI-QDA codebook (*.qdc)"});
    // Qt's own dialog is made of widgets; the name field looked up below would not exist in a
    // native one.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto *nameField = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), "Night shifts codebook.qdc");
    // The bare name typed next is resolved against this folder.
    dialog->setDirectory(out.path());
    nameField->setText("typed.qdc");
    // The dialog asks before replacing the file that is there: answer yes.
    bool confirmed = false;
    // Queued before Return is pressed, because the dialog's question runs an event loop of its own
    // and keyClick() does not come back until it is answered. The timer fires inside that loop and
    // clicks Yes.
    QTimer::singleShot(0, [&] {
        waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                    box->button(QMessageBox::Yes)->click();
                    confirmed = true;
                    return true;
                }
            }
            return false;
        });
    });
    QTest::keyClick(nameField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed(); }));
    EXPECT_TRUE(confirmed);
    // The path already ended in ".qdc", so it is revealed exactly as typed. The file began empty,
    // and the schema check that follows shows it was really written.
    EXPECT_EQ(revealed, QStringList{target});
    EXPECT_EQ(xmllint(written(target), "core/exports/testdata/refi-qda/Codebook.xsd").exitCode, 0);
}

} // namespace
} // namespace velmora
