// The lanes without a window: which themes get a lane, where the geometry
// puts bars, marks and the playhead, what the painter draws there, and what
// a press and release ask for.
#include "app/reader/lane_model.h"
#include "app/reader/lanes_controller.h"
#include "app/reader/lanes_geometry.h"
#include "app/reader/lanes_painter.h"

#include "app/design/color.h"
#include "core/study/study_file.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

QUuid uuid(int n)
{
    return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// An empty theme leaves themeID unset, which makes a passage without a theme. The other defaults
// are for tests that care about themes alone.
Excerpt excerpt(int id, const QString &theme, qint64 turn = 1, ExcerptState state = ExcerptState::suggested)
{
    Excerpt e;
    e.id = uuid(id);
    e.turn = turn;
    e.state = state;
    if (!theme.isEmpty())
        e.themeID = theme;
    return e;
}

Theme theme(const QString &id)
{
    return Theme{id, QStringLiteral("Theme ") + id, {}, {}};
}

// Themes A to E with 9, 7, 7, 4 and 2 passages, interleaved so that C
// appears before B.
struct Fixture {
    StudyFile file;
    InterviewRecord &interview() { return file.interviews[0]; }

    // Ids follow the order of insertion: 1 is C, 2 to 10 are A, 11 to 17 B, 18 to 23 C again, 24
    // to 27 D, 28 and 29 E, and 30 has no theme. The cases below pick passages by these numbers,
    // so one added in the middle would shift them.
    Fixture()
    {
        for (const char *id : {"A", "B", "C", "D", "E", "F"})
            file.codebook.themes.append(theme(QString::fromLatin1(id)));
        InterviewRecord p1;
        p1.id = uuid(100);
        p1.code = QStringLiteral("P3");
        int n = 0;
        // This single C ahead of the rest makes C appear before B. With the six further down both
        // reach 7, so first appearance has to settle the tie.
        p1.excerpts.append(excerpt(++n, QStringLiteral("C")));
        for (int i = 0; i < 9; ++i)
            p1.excerpts.append(excerpt(++n, QStringLiteral("A")));
        for (int i = 0; i < 7; ++i)
            p1.excerpts.append(excerpt(++n, QStringLiteral("B")));
        for (int i = 0; i < 6; ++i)
            p1.excerpts.append(excerpt(++n, QStringLiteral("C")));
        for (int i = 0; i < 4; ++i)
            p1.excerpts.append(excerpt(++n, QStringLiteral("D")));
        p1.excerpts.append(excerpt(++n, QStringLiteral("E")));
        p1.excerpts.append(excerpt(++n, QStringLiteral("E")));
        p1.excerpts.append(excerpt(++n, {}));
        file.interviews.append(p1);
        InterviewRecord p2;
        p2.id = uuid(200);
        p2.code = QStringLiteral("P4");
        // F is in the codebook but used only in this interview, and ghost is in no codebook entry.
        // Neither can get into P3's lane choice except through the selection.
        p2.excerpts.append(excerpt(900, QStringLiteral("F")));
        p2.excerpts.append(excerpt(901, QStringLiteral("ghost")));
        file.interviews.append(p2);
    }
};

QStringList laneIds(const LaneModel &model)
{
    QStringList ids;
    for (const Theme &t : model.themes())
        ids.append(t.id);
    return ids;
}

TEST(LaneModelTest, ChoosesTheMostUsedThemesAndMakesRoomForTheSelectedOne)
{
    struct Case {
        const char *name;
        std::optional<QUuid> selected;
        QStringList lanes;
        std::optional<QString> bold;
    };
    // For passage 901 the counts give A, C, B, D; ghost takes D's place and then fails the
    // codebook lookup, so three lanes remain and D does not come back. The selected theme is still
    // ghost, though no lane shows it.
    const QList<Case> cases{
        {"no selection: four lanes, most used first, ties in first appearance", std::nullopt, {"A", "C", "B", "D"}, std::nullopt},
        {"a passage of the fifth theme replaces the fourth", uuid(28), {"A", "C", "B", "E"}, QStringLiteral("E")},
        {"a passage whose theme has a lane changes no lane", uuid(2), {"A", "C", "B", "D"}, QStringLiteral("A")},
        {"a passage without a theme", uuid(30), {"A", "C", "B", "D"}, std::nullopt},
        {"a passage of another interview", uuid(900), {"A", "C", "B", "F"}, QStringLiteral("F")},
        {"an unknown passage", uuid(12345), {"A", "C", "B", "D"}, std::nullopt},
        {"a selected theme that left the codebook takes a place and is dropped", uuid(901), {"A", "C", "B"}, QStringLiteral("ghost")},
    };
    Fixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LaneModel model(f.file, f.interview(), c.selected);
        EXPECT_EQ(laneIds(model), c.lanes);
        EXPECT_EQ(model.selectedTheme(), c.bold);
        for (qsizetype lane = 0; lane < model.themes().size(); ++lane)
            EXPECT_EQ(model.isSelectedLane(lane), c.bold == model.themes()[lane].id);
    }
}

// Here gone is the most used id, with two passages, yet it has no codebook entry and so no lane. C
// has no passage in this interview; it gets a lane at the end through the selection alone, with a
// count of 0.
TEST(LaneModelTest, FewerThemesGrowByTheSelectedOneAndUnknownIdsLeaveNoRow)
{
    StudyFile file;
    file.codebook.themes = {theme(QStringLiteral("A")), theme(QStringLiteral("B")), theme(QStringLiteral("C"))};
    InterviewRecord interview;
    interview.code = QStringLiteral("P1");
    interview.excerpts = {excerpt(1, QStringLiteral("A")), excerpt(2, QStringLiteral("gone")), excerpt(3, QStringLiteral("gone")),
                          excerpt(4, QStringLiteral("B"))};
    InterviewRecord other;
    other.excerpts = {excerpt(9, QStringLiteral("C"))};
    file.interviews = {interview, other};

    EXPECT_EQ(laneIds(LaneModel(file, interview, std::nullopt)), (QStringList{"A", "B"}));
    EXPECT_EQ(laneIds(LaneModel(file, interview, uuid(9))), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(LaneModel(file, interview, uuid(9)).description(), QStringLiteral("Theme A: 1 moment in P1. Theme B: 1 moment in P1. "
                                                                                  "Theme C: 0 moments in P1"));
    EXPECT_EQ(LaneModel(StudyFile{}, InterviewRecord{}, std::nullopt).description(), QString());
}

// A turn is placed only with a finite start of 0 or more. Of the six starts just 10 and 0 pass,
// and a passage gets a mark only when its turn did.
TEST(LaneModelTest, PlacesTimedTurnsAndTheirPassagesOnly)
{
    StudyFile file;
    file.codebook.themes = {theme(QStringLiteral("A"))};
    InterviewRecord interview;
    interview.duration = 600;
    Transcript transcript;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<std::pair<qint64, std::optional<double>>> starts{{1, 10.0}, {2, std::nullopt}, {3, -4.0}, {4, nan}, {5, inf}, {6, 0.0}};
    for (const auto &[id, start] : starts) {
        velmora::Turn turn;
        turn.id = id;
        // The double space and the trailing one make empty pieces, which must not count: the
        // expected number is 2.
        turn.text = QStringLiteral("two  words ");
        turn.start = start;
        transcript.turns.append(turn);
    }
    interview.transcript = transcript;
    // Runs one past the last turn id, so passage 7 names a turn that does not exist; it gets no
    // mark but is still counted in the description.
    for (qint64 turn = 1; turn <= 7; ++turn)
        interview.excerpts.append(excerpt(static_cast<int>(turn), QStringLiteral("A"), turn, ExcerptState::kept));
    file.interviews = {interview};

    const LaneModel model(file, interview, std::nullopt);
    ASSERT_EQ(model.turns().size(), 2);
    EXPECT_EQ(model.turns()[0], (LaneModel::Turn{10, 2, SpeakerRole::participant}));
    // The start at 0 comes second although it is earlier: turns stay in transcript order.
    EXPECT_EQ(model.turns()[1].start, 0);
    ASSERT_EQ(model.marks().size(), 2);
    EXPECT_EQ(model.marks()[0].excerpt, uuid(1));
    EXPECT_EQ(model.marks()[1].excerpt, uuid(6));
    // Every passage counts in words, whether it has a mark or not.
    EXPECT_EQ(model.description(), QStringLiteral("Theme A: 7 moments in "));
}

// A missing duration, or one up to 1, gives a length of 1, which keeps the geometry's division by
// the length away from zero.
TEST(LaneModelTest, LengthIsTheDurationAboveOneSecond)
{
    const QList<std::pair<std::optional<double>, double>> cases{{std::nullopt, 1}, {0.5, 1}, {1, 1}, {1.5, 1.5}, {600, 600}};
    for (const auto &[duration, length] : cases) {
        SCOPED_TRACE(duration.value_or(-1));
        InterviewRecord interview;
        interview.duration = duration;
        EXPECT_EQ(LaneModel(StudyFile{}, interview, std::nullopt).length(), length);
    }
}

// An interview of 600 s with one lane: a 47-word participant turn at 60 s
// and a one-word interviewer turn at 300 s, a kept passage on the first and
// a suggested one on the second.
struct Timeline {
    StudyFile file;
    InterviewRecord interview;
    Timeline()
    {
        file.codebook.themes = {theme(QStringLiteral("A"))};
        interview.duration = 600;
        Transcript transcript;
        velmora::Turn long_;
        long_.id = 1;
        long_.start = 60;
        // At 2.35 words a second, 47 words last 20 s, which makes the expected bar width easy to
        // work out.
        long_.text = QStringList(47, QStringLiteral("word")).join(u' ');
        velmora::Turn short_;
        short_.id = 2;
        short_.start = 300;
        short_.speaker = SpeakerRole::interviewer;
        short_.text = QStringLiteral("Right.");
        transcript.turns = {long_, short_};
        interview.transcript = transcript;
        interview.excerpts = {excerpt(1, QStringLiteral("A"), 1, ExcerptState::kept), excerpt(2, QStringLiteral("A"), 2)};
        file.interviews = {interview};
    }
    LaneModel model(std::optional<QUuid> selected = std::nullopt) const { return LaneModel(file, interview, selected); }
};

// A width of 600 for 600 s makes one unit one second, so x positions read as times. The speaker
// row and one lane take 22 each and 6 is added, giving a height of 50.
TEST(LanesGeometryTest, PlacesBarsLinesMarksAndPlayhead)
{
    const Timeline t;
    const LanesGeometry g(t.model(), 600);
    EXPECT_EQ(g.height(), 2 * 22 + 6);
    ASSERT_EQ(g.bars().size(), 2);
    EXPECT_DOUBLE_EQ(g.bars()[0].rect.x(), 60);
    EXPECT_DOUBLE_EQ(g.bars()[0].rect.width(), 18.5);
    EXPECT_EQ(g.bars()[0].rect.top(), 6);
    EXPECT_EQ(g.bars()[0].rect.height(), 7);
    // One word lasts less than half a second: the shortest bar.
    EXPECT_EQ(g.bars()[1].rect, QRectF(300, 6, 2, 7));
    EXPECT_EQ(g.bars()[1].speaker, SpeakerRole::interviewer);
    ASSERT_EQ(g.lines().size(), 1);
    EXPECT_EQ(g.lines()[0], QRectF(0, 32, 600, 0.5));
    ASSERT_EQ(g.marks().size(), 2);
    // Starts 5 to the left of the turn at 60; its top is one row of 22 plus 6.
    EXPECT_EQ(g.marks()[0].rect, QRectF(55, 28, 11, 9));
    EXPECT_EQ(g.marks()[1].rect, QRectF(295, 28, 11, 9));
    EXPECT_EQ(g.playhead(150), QRectF(150, 0, 1.5, 50));
    // Not clamped: past the end draws past the edge.
    EXPECT_EQ(g.playhead(700).x(), 700);
    EXPECT_EQ(LanesGeometry(LaneModel(), 300).height(), 28);
}

TEST(LanesGeometryTest, HitsTheTopmostMarkAndTurnsPositionsIntoTimesWithinTheRecording)
{
    const Timeline t;
    const LanesGeometry g(t.model(), 600);
    struct Case {
        QPointF at;
        std::optional<qsizetype> mark;
    };
    // The first mark spans 55 to 66 across and 28 to 37 down. Its corner counts as a hit, 66.5 is
    // past the right edge, and y = 10 lies in the speaker row, above the marks.
    for (const Case &c : QList<Case>{{{60, 32}, 0}, {{55, 28}, 0}, {{66.5, 32}, std::nullopt}, {{300, 32}, 1}, {{300, 10}, std::nullopt}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        EXPECT_EQ(g.markAt(c.at), c.mark);
    }
    // Two marks on one spot: the one drawn last is on top.
    Timeline same;
    // The new passage is on turn 1 as well, so its rectangle equals that of mark 0; the expected
    // answer is the later index, 2.
    same.interview.excerpts.append(excerpt(3, QStringLiteral("A"), 1));
    EXPECT_EQ(LanesGeometry(same.model(), 600).markAt({60, 32}), 2);

    const QList<std::pair<double, double>> times{{300, 300}, {0, 0}, {-40, 0}, {600, 600}, {900, 600}, {150, 150}};
    for (const auto &[x, time] : times) {
        SCOPED_TRACE(x);
        EXPECT_EQ(g.timeAt(x), time);
    }
}

TEST(LanesGeometryTest, NoWidthPlacesNothingAndAnswersNoTime)
{
    const Timeline t;
    // NaN is neither above 0 nor at or below it, so a guard written as width <= 0 would let it
    // through. That is why it is tried beside zero and a negative width.
    for (double width : {0.0, -30.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(width);
        const LanesGeometry g(t.model(), width);
        EXPECT_TRUE(g.bars().isEmpty());
        EXPECT_TRUE(g.marks().isEmpty());
        EXPECT_TRUE(g.lines().isEmpty());
        EXPECT_TRUE(g.playhead(10).isEmpty());
        EXPECT_EQ(g.timeAt(10), std::nullopt);
        EXPECT_EQ(g.markAt({0, 32}), std::nullopt);
    }
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor over(const QColor &ground, const QColor &ink)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(static_cast<float>(ground.redF() * (1 - a) + ink.redF() * a),
                            static_cast<float>(ground.greenF() * (1 - a) + ink.greenF() * a),
                            static_cast<float>(ground.blueF() * (1 - a) + ink.blueF() * a));
}

// Paints once without and once with a selected passage and reads single pixels where the geometry
// puts each piece. The selected passage is the suggested one, but it shares its theme with the
// kept one, whose mark changes colour because of the lane.
TEST(LanesPainterTest, DrawsEachPieceInItsColourWhereTheGeometryPutsIt)
{
    Timeline t;
    // The kept passage's lane is the selected theme's: its mark is opaque.
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const LanesGeometry g(t.model(selected ? std::optional<QUuid>(uuid(2)) : std::nullopt), 600);
        QImage image(600, static_cast<int>(g.height()), QImage::Format_ARGB32);
        const QColor ground = Qt::white;
        image.fill(ground);
        QPainter painter(&image);
        LanesPainter::paint(painter, g, 450);
        painter.end();
        const auto at = [&](const QPointF &p) { return image.pixelColor(p.toPoint()); };
        const auto expect = [&](const QPointF &p, const QColor &ink, const char *what) {
            SCOPED_TRACE(what);
            // The limit of 6 is for the three channels together and leaves room for rounding in
            // the blending.
            EXPECT_LE(distance(at(p), over(ground, ink)), 6) << at(p).name().toStdString();
        };
        expect(g.bars()[0].rect.center(), LanesPainter::barColor(false), "participant bar");
        expect(g.bars()[1].rect.center(), LanesPainter::barColor(true), "interviewer bar");
        // The centre, 60.5 by 32.5, rounds to pixel 61, 33. That is one row below the hairline,
        // which would show through a faded mark.
        expect(g.marks()[0].rect.center(), LanesPainter::markColor(true, selected), "kept mark");
        expect(g.marks()[1].rect.center(), LanesPainter::markColor(false, selected), "suggested mark");
        // The playhead covers 450 to 451.5, and y = 20 lies between the bars, which end at 13, and
        // the marks, which begin at 28.
        expect({450.7, 20}, QColor(Color::ink()), "playhead");
        expect({200, 20}, ground, "empty space");
    }
    EXPECT_NE(LanesPainter::markColor(true, true), LanesPainter::markColor(true, false));
    EXPECT_NEAR(LanesPainter::barColor(true).alphaF(), 0.45 * LanesPainter::barColor(false).alphaF(), 0.002);
}

TEST(LanesControllerTest, ClicksSelectPassagesAndSeek)
{
    const Timeline t;
    const LanesGeometry g(t.model(), 600);
    struct Case {
        const char *name;
        QPointF press;
        QPointF release;
        std::optional<QUuid> selected;
        std::optional<double> seek;
    };
    // In the first case 61 is the time under the release, yet 60 is expected: the start of the
    // mark's turn. In the drag onto the mark 60 comes from the position, and nothing is selected.
    const QList<Case> cases{
        {"a mark selects its passage and plays from its turn", {60, 32}, {61, 33}, uuid(1), 60},
        {"the middle of the area seeks to the middle", {300, 10}, {300, 10}, std::nullopt, 300},
        {"a release is what counts", {10, 10}, {150, 10}, std::nullopt, 150},
        {"a drag off a mark seeks where it ends", {60, 32}, {120, 32}, std::nullopt, 120},
        {"a drag onto a mark seeks, not selects", {120, 32}, {60, 32}, std::nullopt, 60},
        {"released left of the area seeks to the start", {30, 10}, {-80, 10}, std::nullopt, 0},
        {"released right of the area never seeks past the end", {30, 10}, {900, 10}, std::nullopt, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QUuid> selected;
        // A list and not a single value, so a second seek from one click would fail the
        // comparison.
        QList<double> seeks;
        LanesController controller({[&](const QUuid &id) { selected = id; }, [&](double s) { seeks.append(s); }});
        controller.setGeometry(&g);
        controller.press(c.press);
        EXPECT_TRUE(seeks.isEmpty()) << "nothing happens on the press";
        controller.release(c.release);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(seeks, c.seek ? QList<double>{*c.seek} : QList<double>{});
    }
}

TEST(LanesControllerTest, ASelectionThatRemakesTheGeometryStillPlaysFromTheMark)
{
    const Timeline t;
    LanesGeometry g(t.model(), 600);
    QList<double> seeks;
    // Selecting replaces the geometry with one half as wide while release is still running. At the
    // new width x = 300 means 600 s, so a seek to 300 shows that the time was taken from the mark
    // beforehand.
    LanesController controller({[&](const QUuid &id) { g = LanesGeometry(t.model(id), 300); },
                                [&](double s) { seeks.append(s); }});
    controller.setGeometry(&g);
    controller.press({300, 32});
    controller.release({300, 32});
    EXPECT_EQ(seeks, QList<double>{300});
}

// One counter serves both callbacks, so a request of either kind fails the test. Three ways are
// tried: a click with no width, a release with no press before it, and a press cancelled before
// its release.
TEST(LanesControllerTest, NoWidthOrNoPressAsksNothing)
{
    const Timeline t;
    int calls = 0;
    LanesController controller({[&](const QUuid &) { ++calls; }, [&](double) { ++calls; }});
    const LanesGeometry none(t.model(), 0);
    controller.setGeometry(&none);
    // The press is registered even without a width. The release then finds neither mark nor time,
    // and it clears the press, so the next release has none to act on.
    controller.press({0, 32});
    controller.release({0, 32});
    const LanesGeometry g(t.model(), 600);
    controller.setGeometry(&g);
    controller.release({300, 10});
    controller.press({300, 10});
    controller.cancel();
    controller.release({300, 10});
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace velmora
