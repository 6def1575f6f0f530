#pragma once

#include "app/window/palette_action.h"
#include "core/engines/study_answer.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class AnswerView;
class RowButton;
class StudyModel;
class InkLabel;

// "Do or ask anything": a query field over a short list of commands, laid
// over the study window's main area. The query lives in the controller;
// the rest of its state lives here and starts afresh with each palette, as
// the window makes a new one each time it is shown. A question is answered
// off the main thread; only the latest question writes its outcome, and one
// that ends after the palette is gone is dropped.
class CommandPalette : public QWidget {
    Q_OBJECT

public:
    using Action = PaletteAction;

    static constexpr int panelWidth = 640;
    static constexpr int panelTop = 90;
    static constexpr int resultsHeight = 470;

    explicit CommandPalette(StudyModel &model, QWidget *parent = nullptr);

    // Hides the palette and empties its query.
    void close();
    void submit(bool forceAsk);
    // The rows shown for the current state and query.
    QList<Action> actions() const;

    int highlighted() const { return m_highlighted; }
    bool asking() const { return m_asking; }
    const std::optional<StudyAnswer> &answer() const { return m_answer; }
    const QString &askedQuestion() const { return m_askedQuestion; }
    const std::optional<QString> &askProblem() const { return m_askProblem; }

    // For tests: what is on screen.
    QLineEdit *field() const { return m_field; }
    QWidget *panel() const { return m_panel; }
    RowButton *askRow() const { return m_askRow; }
    QList<RowButton *> commandRows() const;
    AnswerView *answerView() const { return m_answerView; }
    QString chipText() const;
    QString messageText() const;
    static QString chipText(qsizetype interviews);

signals:
    // A question's outcome or problem has been written; for tests.
    void askEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask(const QString &question);
    void queryChanged();
    void refresh();
    void placePanel();
    RowButton *makeCommandRow();
    void setHighlighted(int row);

    QPointer<StudyModel> m_model;
    int m_highlighted = 0;
    bool m_asking = false;
    std::optional<StudyAnswer> m_answer;
    QString m_askedQuestion;
    std::optional<QString> m_askProblem;
    // Raised by each question: an older one's outcome is dropped.
    int m_generation = 0;
    bool m_shownOnce = false;

    QWidget *m_panel;
    QLineEdit *m_field;
    InkLabel *m_chip;
    QScrollArea *m_scroll;
    QVBoxLayout *m_results;
    InkLabel *m_message;
    RowButton *m_askRow;
    InkLabel *m_askText;
    AnswerView *m_answerView = nullptr;
    QWidget *m_answerRule;
    QWidget *m_heading;
    QList<RowButton *> m_rows;
    QList<InkLabel *> m_rowTitles;
    QList<QWidget *> m_rowKeys;
    QList<Action> m_shown;
};

} // namespace velmora
