#include "app/design/text_size.h"

#include <QSettings>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <limits>

namespace velmora {
namespace {

class TextSizeTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(TextSize::settingsKey); }
    void TearDown() override { QSettings().remove(TextSize::settingsKey); }
    static QVariant stored() { return QSettings().value(TextSize::settingsKey); }
};

TEST_F(TextSizeTest, StartsFromAStoredStepOnly)
{
    struct Case {
        const char *name;
        QVariant stored;
        double scale;
    };
    const Case cases[] = {
        {"absent", QVariant(), 1},
        {"off-step", 1.2, 1},
        {"largest step", 2.0, 2},
        {"smallest step", 0.875, 0.875},
        {"beyond the steps", 3.0, 1},
        {"not a number", QStringLiteral("big"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isValid())
            QSettings().setValue(TextSize::settingsKey, c.stored);
        else
            QSettings().remove(TextSize::settingsKey);
        const TextSize size;
        EXPECT_EQ(size.scale(), c.scale);
        // Nothing is written back at start.
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_F(TextSizeTest, StepsMoveToTheNeighbouringStepAndAreStored)
{
    enum Step { bigger, smaller, actual };
    struct Case {
        const char *name;
        double from;
        Step step;
        double to;
    };
    const Case cases[] = {
        {"up from 1", 1, bigger, 1.125},
        {"up to the top", 1.75, bigger, 2},
        {"up at the top", 2, bigger, 2},
        {"down to the bottom", 1, smaller, 0.875},
        {"down at the bottom", 0.875, smaller, 0.875},
        {"up between steps", 1.3, bigger, 1.375},
        {"down between steps", 1.3, smaller, 1.25},
        {"down from beyond", 3, smaller, 2},
        {"up from beyond", 3, bigger, 3},
        {"up from below", 0.5, bigger, 0.875},
        {"down from below", 0.5, smaller, 0.5},
        {"actual size", 1.5, actual, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().remove(TextSize::settingsKey);
        TextSize size;
        size.setScale(c.from);
        EXPECT_FALSE(stored().isValid()); // the launch option's way stores nothing
        switch (c.step) {
        case bigger: size.bigger(); break;
        case smaller: size.smaller(); break;
        case actual: size.set(1); break;
        }
        EXPECT_EQ(size.scale(), c.to);
        EXPECT_EQ(stored().toDouble(), c.to);
    }
}

TEST_F(TextSizeTest, OfferedStepsFollowTheScale)
{
    struct Case {
        double scale;
        bool bigger, smaller, actual;
    };
    const Case cases[] = {{2, false, true, true},     {0.875, true, false, true}, {1, true, true, false},
                          {1.3, true, true, true},    {3, false, true, true},     {0.5, true, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        TextSize size;
        size.setScale(c.scale);
        EXPECT_EQ(size.canBeBigger(), c.bigger);
        EXPECT_EQ(size.canBeSmaller(), c.smaller);
        EXPECT_EQ(!size.isActualSize(), c.actual);
    }
}

TEST_F(TextSizeTest, SettingTheSameScaleNotifiesNobodyButIsStored)
{
    TextSize size;
    QSignalSpy spy(&size, &TextSize::scaleChanged);
    size.set(1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(stored().toDouble(), 1.0);
    size.bigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 1.125);
}

TEST_F(TextSizeTest, PercentTexts)
{
    struct Case {
        double scale;
        const char *percent;
    };
    const Case cases[] = {{0.875, "88%"}, {1, "100%"},  {1.125, "113%"}, {1.25, "125%"},
                          {1.375, "138%"}, {1.5, "150%"}, {1.75, "175%"}, {2, "200%"},
                          {1.3, "130%"},   {4, "400%"},   {std::numeric_limits<double>::infinity(), ""},
                          {std::numeric_limits<double>::quiet_NaN(), ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        TextSize size;
        size.setScale(c.scale);
        EXPECT_EQ(size.percent(), QString::fromLatin1(c.percent));
    }
}

} // namespace
} // namespace velmora
