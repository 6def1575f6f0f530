/*
 * Drives the methods record sheet the way its buttons do and checks what comes out: the written
 * files, the failure message and the labels on show. The fixture gives the sheet a fake chooser
 * and a reveal callback that only notes paths, so an export runs without a real panel. A test
 * opens a study, sets the chooser's answer, then calls show() and exports; `sheet` is null until
 * show() has run.
 */
#include "app/report/methods_record_sheet.h"

#include "app/study/testing/study_model_fixture.h"
#include "app/window/testing/fake_save_location_chooser.h"
#include "core/exports/testing/external_tool.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

using FakeChooser = testing_support::FakeSaveLocationChooser;

class MethodsRecordSheetTest : public StudyModelTest {
protected:
    // Builds a new sheet on each call and destroys the one before, so a reference kept from an
    // earlier call is no longer valid.
    MethodsRecordSheet &show()
    {
        MethodsRecordSheet::Services services;
        services.chooser = chooser;
        services.reveal = [this](const QString &path) { revealed << path; };
        sheet = std::make_unique<MethodsRecordSheet>(*model, [this] { ++closed; }, services);
        sheet->show();
        return *sheet;
    }
    QString place(const QString &name) const { return dir.path() + "/" + name; }
    // Gives empty bytes both for an empty file and for one that can't be opened, so the tests
    // compare content.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<FakeChooser> chooser = std::make_shared<FakeChooser>();
    QStringList revealed;
    std::unique_ptr<MethodsRecordSheet> sheet;
    int closed = 0;
};

TEST_F(MethodsRecordSheetTest, WritesMarkdownBytesWithoutAMark)
{
    StudyFile study = smallStudy();
    // The slash tells the two uses of the name apart: the offered file name turns it into a dash,
    // the heading in the file keeps it.
    study.name = QString::fromUtf8("Café/shifts");
    open(study);
    // Answered without a suffix, yet read back below as record.md: the export adds it.
    chooser->answer = place("record");
    QTest::mouseClick(show().markdownButton(), Qt::LeftButton);
    EXPECT_EQ(chooser->offered, QStringList{QString::fromUtf8("Café-shifts methods record.md")});
    EXPECT_EQ(chooser->filters, QStringList{"Markdown (*.md)"});
    const QByteArray bytes = read(place("record.md"));
    EXPECT_EQ(bytes, MethodsRecord::markdown(sheet->shown()).toUtf8());
    // A byte order mark would come before the "#" and fail this.
    EXPECT_TRUE(bytes.startsWith("# Methods record: Caf\xC3\xA9/shifts")) << bytes.left(40).toStdString();
    EXPECT_EQ(revealed, QStringList{place("record.md")});
    EXPECT_EQ(closed, 0) << "the sheet stays open";
}

TEST_F(MethodsRecordSheetTest, WritesAPdfTitledWithTheRecord)
{
    open();
    chooser->answer = place("out.pdf");
    QTest::mouseClick(show().pdfButton(), Qt::LeftButton);
    const QByteArray bytes = read(place("out.pdf"));
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    const ToolRun info = runOnFile("pdfinfo", {"-enc", "UTF-8", "%FILE%"}, bytes, "out.pdf");
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    // The title is escaped because it may hold pattern characters, and the closing newline makes
    // it match to the end of its line, so a longer title fails.
    const QRegularExpression title("Title:\\s+" + QRegularExpression::escape(sheet->shown().title) + "\n");
    EXPECT_TRUE(info.output.contains(title)) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains("Velmora"));
}

TEST_F(MethodsRecordSheetTest, AFailureShowsItsMessageUntilASuccess)
{
    open();
    // A folder that is a plain file stops even a root user.
    QFile plain(place("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    chooser->answer = place("plain/record.md");
    show().exportRecord(false);
    EXPECT_TRUE(sheet->problemLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->problemLabel()->text(), "Velmora couldn't write the file there. Choose another folder.");
    EXPECT_TRUE(revealed.isEmpty());

    chooser->answer.clear();
    sheet->exportRecord(false);
    EXPECT_TRUE(sheet->problemLabel()->isVisibleTo(sheet.get())) << "a cancelled panel leaves the message";

    chooser->answer = place("good.md");
    sheet->exportRecord(false);
    EXPECT_FALSE(sheet->problemLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(revealed, QStringList{place("good.md")});
}

TEST_F(MethodsRecordSheetTest, ShowsListItemsInsetAndFollowsTheStudy)
{
    open();
    show();
    // Reads the labels again at each call, so it reflects the content at that moment.
    const auto texts = [this] {
        QStringList out;
        for (QLabel *label : sheet->recordContent()->findChildren<QLabel *>())
            out << label->text();
        return out;
    };
    EXPECT_TRUE(texts().contains(sheet->shown().closing));
    // Whether the record has list items depends on the study, so the bullet is expected only when
    // there is one.
    bool anyItem = false;
    for (const MethodsRecord::Section &section : sheet->shown().sections) {
        for (const QString &line : section.lines)
            anyItem = anyItem || line.startsWith("- ");
    }
    for (const QString &line : texts())
        EXPECT_FALSE(line.startsWith("- ")) << line.toStdString();
    if (anyItem) {
        EXPECT_TRUE(texts().join("\n").contains(QString::fromUtf8("·  ")));
    }
    const auto before = sheet->shown().sections;
    model->addJournalEntry("A <b>note</b>", {});
    // Shows that the entry did change the record; without this a sheet that never refreshed could
    // pass the next check.
    EXPECT_NE(model->methodsRecord().sections, before);
    EXPECT_EQ(sheet->shown().sections, model->methodsRecord().sections);
}

} // namespace
} // namespace velmora
