#pragma once

#include "app/inbox_codebook/focus_card.h"
#include "app/inbox_codebook/fit_doubt.h"

#include <functional>
#include <memory>

namespace velmora {

class CardButton;
class InkLabel;
class PassageSource;
class QuoteText;
class ThemeGrid;
class ThemeModel;
class TranscriptChangedFocus;

// The card of a passage worth a look. One whose words a correction changed
// shows the transcript-changed card; any other is a doubted filing: the
// passage, where it is filed, and a second look by the on-device model at
// which other theme it reads more like, asked once per passage and
// remembered in the model's better-theme answers, with "Move to", "Keep in"
// and the theme grid.
class WorthALookFocus : public FocusCard {
    Q_OBJECT

public:
    WorthALookFocus(StudyModel &model, const InterviewExcerpt &item, QWidget *parent = nullptr);

    void refresh(const InterviewExcerpt &item) override;

    // Runs the second look unless an answer is remembered. The answer is
    // stored even when the card is gone, but only while the codebook is the
    // one it was asked against; otherwise a card still showing asks again.
    void findBetter();

    bool checking() const { return m_checking; }
    bool compareFailed() const { return m_compareFailed; }
    const FitDoubt &shown() const { return m_shown; }

    // The model the second look asks: the on-device model, never the one of
    // theme work nor its wrappers. Tests put another in its place.
    static std::shared_ptr<const ThemeModel> comparisonModel();
    static void setComparisonModel(std::function<std::shared_ptr<const ThemeModel>()> maker);

    // For tests: what is on the card.
    TranscriptChangedFocus *changedCard() const { return m_changed; }
    QuoteText *statusText() const { return m_status; }
    CardButton *moveButton() const { return m_move; }
    CardButton *keepButton() const { return m_keep; }
    ThemeGrid *grid() const { return m_grid; }
    PassageSource *source() const { return m_source; }
    QString moveLabel() const;
    QString keepLabel() const;

signals:
    // The comparison this card asked has ended, stored or not; for tests.
    void compared();

private:
    void makeFitDoubt();
    void showFitDoubt();
    void answered(bool stored);
    void failed();

    bool m_checking = false;
    bool m_compareFailed = false;
    FitDoubt m_shown;
    TranscriptChangedFocus *m_changed = nullptr;
    QWidget *m_fitDoubt = nullptr;
    PassageSource *m_source = nullptr;
    QuoteText *m_quote = nullptr;
    QuoteText *m_status = nullptr;
    CardButton *m_move = nullptr;
    InkLabel *m_moveText = nullptr;
    CardButton *m_keep = nullptr;
    InkLabel *m_keepText = nullptr;
    QWidget *m_gridGap = nullptr;
    ThemeGrid *m_grid = nullptr;
};

} // namespace velmora
