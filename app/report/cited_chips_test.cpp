/*
 * Drives the chip row through a real model and undo stack from the fixture. The cases cover which
 * ids get a chip and how it is named, how the row follows edits and undo, and what a click on a
 * chip or its cross does. show() puts a fresh row into a shown host, and texts() reads the visible
 * citations back for comparison.
 */
#include "app/report/cited_chips.h"

#include "app/study/testing/study_model_fixture.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

class CitedChipsTest : public StudyModelTest {
protected:
    // The chips inside a shown host, as a sheet holds them.
    CitedChips &show(QList<QUuid> ids, CitedChips::Remove remove = {})
    {
        // Replacing the host deletes the previous one with its chips, so a reference from an
        // earlier show() is no longer valid.
        host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(host.get());
        // Made without a parent and adopted by the host through the layout. The first refresh
        // therefore runs unparented: an empty row hides itself, and a filled one appears with the
        // host.
        chips = new CitedChips(*model, std::move(ids), std::move(remove));
        column->addWidget(chips);
        host->show();
        return *chips;
    }
    static QStringList texts(const CitedChips &chips)
    {
        QStringList out;
        for (QAbstractButton *button : chips.citationButtons())
            out << button->text();
        return out;
    }

    std::unique_ptr<QWidget> host;
    CitedChips *chips = nullptr;
};

TEST_F(CitedChipsTest, OneChipPerPassageThatStillExists)
{
    StudyFile study = smallStudy();
    // Excerpt 4's turn loses its start: the chip names the person alone.
    study.interviews[1].transcript->turns[3].start.reset();
    open(study);
    struct Case {
        const char *name;
        QList<QUuid> ids;
        QStringList chips;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"in the order given", {id(3), id(1)}, {"P2 2:05", "P1 2:05"}},
        {"a missing passage leaves no gap", {id(1), id(99), id(3)}, {"P1 2:05", "P2 2:05"}},
        {"only missing passages", {id(99)}, {}},
        {"a turn without a start", {id(4)}, {"P2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.ids);
        EXPECT_EQ(texts(*chips), c.chips);
        // An empty row must be hidden itself, not merely hold no chips.
        EXPECT_EQ(chips->isVisible(), !c.chips.isEmpty());
        EXPECT_TRUE(chips->removeButtons().isEmpty());
    }
    show({id(3)});
    EXPECT_EQ(chips->citationButtons()[0]->accessibleName(), "Cites P2 2:05. Opens the passage");
}

TEST_F(CitedChipsTest, ChipsFollowTheStudy)
{
    open();
    show({id(1), id(3)});
    // The excerpt leaves the study and takes its chip along. The texts are read right away, with
    // no event loop between, so the row has to refresh within the call.
    model->notRelevant(id(1));
    EXPECT_EQ(texts(*chips), QStringList{"P2 2:05"});
    EXPECT_EQ(chips->ids(), (QList<QUuid>{id(1), id(3)})) << "the host's list is not touched";
    stack.undo();
    EXPECT_EQ(texts(*chips), (QStringList{"P1 2:05", "P2 2:05"}));
}

TEST_F(CitedChipsTest, ClickingAChipOpensItsPassageAndClosesTheSheet)
{
    open();
    model->setPlace(Place::report);
    model->setSheet(StudySheet::plain(StudySheet::Kind::journal));
    show({id(1), id(3)});
    // The second chip stands for excerpt 3, which lies in interview 200.
    QTest::mouseClick(chips->citationButtons()[1], Qt::LeftButton);
    EXPECT_EQ(model->sheet(), std::nullopt);
    EXPECT_EQ(model->place(), Place::sessions);
    EXPECT_EQ(model->openInterview(), id(200));
    EXPECT_EQ(model->selectedExcerpt(), id(3));
    // Opening a passage is navigation and must leave nothing to undo.
    EXPECT_EQ(stack.count(), 0);

    // An id that no longer locates does nothing.
    model->setSheet(StudySheet::plain(StudySheet::Kind::journal));
    CitedChips::open(*model, id(99));
    EXPECT_EQ(model->sheet(), StudySheet::plain(StudySheet::Kind::journal));
}

TEST_F(CitedChipsTest, TheCrossHandsTheIdToTheHost)
{
    open();
    QList<QUuid> removed;
    show({id(1), id(3)}, [&](const QUuid &excerpt) { removed << excerpt; });
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(chips->removeButtons().size(), 2);
    EXPECT_EQ(chips->removeButtons()[0]->accessibleName(), "Stop citing P1 2:05");
    QTest::mouseClick(chips->removeButtons()[1], Qt::LeftButton);
    EXPECT_EQ(removed, QList<QUuid>{id(3)});
    // The cross must not also act as a click on the chip, which would select the passage.
    EXPECT_EQ(model->sheet(), std::nullopt);
    EXPECT_EQ(model->selectedExcerpt(), std::nullopt);
}

} // namespace
} // namespace velmora
