#pragma once

// The reader's transcript on real widgets for tests: a study opened on the
// controller fixture, a fake player and the view shown offscreen, with
// helpers that drag, click and type as a researcher would.
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/reader/playback.h"
#include "app/reader/testing/fake_media_backend.h"
#include "app/reader/testing/reader_study.h"
#include "app/reader/transcript_coordinator.h"
#include "app/reader/transcript_text_view.h"
#include "app/reader/transcript_view.h"
#include "app/study/testing/study_model_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::testing_support {

class TranscriptViewTest : public StudyModelTest {
protected:
    static void SetUpTestSuite() { Typeface::registerFaces(); }

    TranscriptView &show(const StudyFile &study = readerStudy(), const QUuid &interview = id(100))
    {
        open(study);
        auto fake = std::make_unique<FakeMediaBackend>();
        backend = fake.get();
        playback = std::make_unique<Playback>(std::move(fake));
        if (const auto shown = model->interview(interview))
            playback->load(*shown);
        view = std::make_unique<TranscriptView>(*model, interview, *playback);
        view->resize(1200, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->text()->setFocus();
        QCoreApplication::processEvents();
        return *view;
    }
    void TearDown() override
    {
        view.reset();
        playback.reset();
        TextSize::shared().setScale(1);
        StudyModelTest::TearDown();
    }
    TranscriptTextView &text() const { return *view->text(); }
    TranscriptCoordinator &coordinator() const { return *view->coordinator(); }
    // The flat range of words in a turn of P1.
    TextRange in(qint64 turn, const QString &words) const
    {
        const TextRange range = coordinator().turnRanges().value(turn);
        const qsizetype at = text().string().indexOf(words, range.start);
        return {at, at + words.size()};
    }
    QString undoText() const { return stack.undoText(); }
    // A point of the viewport in the middle of a range's first line.
    QPoint pointIn(TextRange range) const
    {
        const QRectF r = text().rects(range).first();
        return (r.center() - QPointF(0, text().verticalScrollBar()->value())).toPoint();
    }
    // A mouse drag over the text from the start of one range to the end of
    // another.
    void drag(TextRange from, TextRange to) const
    {
        const QRectF a = text().rects({from.start, from.start + 1}).first();
        const QRectF b = text().rects({to.end - 1, to.end}).last();
        const double y = text().verticalScrollBar()->value();
        const QPoint start = QPointF(a.left() + 1, a.center().y() - y).toPoint();
        const QPoint end = QPointF(b.right() - 1, b.center().y() - y).toPoint();
        QTest::mousePress(text().viewport(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), text().viewport()->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text().viewport(), &move);
        QTest::mouseRelease(text().viewport(), Qt::LeftButton, {}, end);
    }

    FakeMediaBackend *backend = nullptr;
    std::unique_ptr<Playback> playback;
    std::unique_ptr<TranscriptView> view;
};

} // namespace velmora::testing_support
