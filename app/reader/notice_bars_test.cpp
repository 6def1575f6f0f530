// The bars over the transcript and the video picture as widgets: Close only
// with something to do, a long notice that grows the bar, data shown as
// typed, and a picture that takes a player only when it is another one.
#include "app/design/color.h"
#include "app/reader/formatted_label.h"
#include "app/reader/info_bar.h"
#include "app/reader/video_picture.h"
#include "app/reader/wording_bar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Without a callback there must be no close button at all, and with one a click must run it once.
// The second half compares heights after a real layout.
TEST(NoticeBarsTest, InfoBarClosesOnlyWithADismissAndGrowsWithItsText)
{
    InfoBar plain(QStringLiteral("This recording is hard to hear in places."), &Color::ink2);
    EXPECT_EQ(plain.closeButton(), nullptr);

    int closed = 0;
    // Forty copies are enough to wrap at the page's width, and the tags and ampersand would show
    // up any reading as rich text.
    const QString long_ = QStringList(40, QStringLiteral("<b>P1</b> & a long problem")).join(u' ');
    InfoBar problem(long_, &Color::needsYou, [&] { ++closed; });
    ASSERT_TRUE(problem.closeButton());
    problem.closeButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(problem.text(), long_) << "shown as typed";
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *short_ = new InfoBar(QStringLiteral("Short."), &Color::ink2);
    auto *tall = new InfoBar(long_, &Color::ink2);
    column->addWidget(short_);
    column->addWidget(tall);
    // Takes the spare height, so the bars are not stretched to fill the page.
    column->addStretch(1);
    page.resize(600, 800);
    page.show();
    // Lets the pending show and layout events run before the heights are read.
    QCoreApplication::processEvents();
    EXPECT_GT(tall->height(), 2 * short_->height());
}

// The tags in `found` and the entity in `replacement` are bait: neither may be read as markup or
// add a semibold run.
TEST(NoticeBarsTest, WordingBarSetsTheReplacementInSemiboldByPositionOnly)
{
    WordingSuggestion s;
    s.turn = 2;
    s.found = QStringLiteral("<b>Jon</b>");
    // Counts the tags too, so 10 here.
    s.length = static_cast<int>(s.found.size());
    s.replacement = QStringLiteral("John &amp;");
    int replaced = 0, skipped = 0;
    WordingBar bar(s, [&] { ++replaced; }, [&] { ++skipped; });
    const WordingBar::Message message = WordingBar::message(s);
    EXPECT_EQ(bar.label()->text(), message.text);
    ASSERT_EQ(bar.label()->semibold().size(), 1);
    // Cuts the run out of the text by its position; it must be the replacement with its quotation
    // marks, and `&amp;` still undecoded.
    EXPECT_EQ(bar.label()->text().mid(bar.label()->semibold()[0].from, bar.label()->semibold()[0].length),
              QStringLiteral("“John &amp;”"));
    bar.skipButton()->click();
    bar.replaceButton()->click();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(replaced, 1);
}

TEST(NoticeBarsTest, VideoPictureTakesAPlayerOnlyWhenItIsAnotherOne)
{
    QMediaPlayer first;
    QMediaPlayer second;
    // Declared after the players, so it is destroyed before them.
    VideoPicture picture;
    picture.setPlayer(&first);
    // The same player again must not count as a new attachment.
    picture.setPlayer(&first);
    EXPECT_EQ(picture.attachments(), 1);
    EXPECT_EQ(first.videoOutput(), &picture);
    picture.setPlayer(&second);
    EXPECT_EQ(picture.attachments(), 2);
    EXPECT_EQ(second.videoOutput(), &picture);
    // Moving to the second player must also release the first one's output.
    EXPECT_EQ(first.videoOutput(), nullptr);
    picture.setPlayer(nullptr);
    EXPECT_EQ(picture.player(), nullptr);
    EXPECT_EQ(picture.aspectRatioMode(), Qt::KeepAspectRatio);
}

} // namespace
} // namespace velmora
