#pragma once

#include <QTextEdit>

#include <functional>

namespace velmora {

// The small editor that opens over one turn of the transcript to correct
// its words: Return keeps the change, Escape puts the old words back, Alt+
// Space plays or pauses and Alt+Left hears the last five seconds again.
// Losing the focus to something else of the window, or a pasted line
// break, keeps the change a moment later. It ends once.
class TurnEditorView : public QTextEdit {
    Q_OBJECT

public:
    explicit TurnEditorView(QWidget *parent = nullptr);

    std::function<void(const QString &)> onCommit;
    std::function<void()> onCancel;
    std::function<void()> onPlayPause;
    std::function<void()> onReplay;

    bool finished() const { return m_finished; }
    // The words as typed, every line break a line feed.
    QString rawText() const;
    // Ends the edit once: with commit and some words left after cleaning,
    // `onCommit` with them, otherwise `onCancel`.
    void finish(bool commit);
    // Line breaks become spaces; spaces and tabs go from both ends.
    static QString cleaned(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void changed();
    void finishLater();

    bool m_finished = false;
};

} // namespace velmora
