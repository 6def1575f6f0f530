#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// Read-only text that can be selected and copied, made of runs of plain
// text each in its own view colour, and as tall as its lines at the width
// it is given. Colours are resolved anew whenever the appearance changes.
// Optionally struck through in a colour of its own, which Qt's strike-out
// (always the text's colour) cannot do.
class QuoteText : public QTextEdit {
    Q_OBJECT

public:
    struct Run {
        QString text;
        std::function<QColor()> ink;
        bool semibold = false;
        // A dashed underline in this colour.
        std::function<QColor()> underline;
    };

    explicit QuoteText(QWidget *parent = nullptr);

    // `lineSpacing` is the room added between lines.
    void setRuns(const QList<Run> &runs, const QFont &font, qreal lineSpacing);
    void setStrike(std::function<QColor()> strike);
    bool struck() const { return bool(m_strike); }
    // The start and length of each run in the text, for tests.
    QList<std::pair<qsizetype, qsizetype>> runRanges() const;
    const QList<Run> &runs() const { return m_runs; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QList<Run> m_runs;
    QFont m_font;
    qreal m_lineSpacing = 0;
    std::function<QColor()> m_strike;
    mutable QHash<int, int> m_heights;
    // A copy of the text laid out at the widths asked about, so that asking
    // never disturbs the shown layout.
    mutable std::unique_ptr<QTextDocument> m_measured;
};

} // namespace velmora
