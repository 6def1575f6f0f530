#pragma once

#include "core/study/text_range.h"
#include "core/study/turn.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class QuoteText;

// A passage shown inside the whole turn it was said in, in the transcript's
// face: the passage in ink, the rest of the turn muted. Follows the shared
// text scale; the text can be selected and copied.
class PassageInContext : public QWidget {
    Q_OBJECT

public:
    PassageInContext(const Turn &turn, const QString &quote, const QString &language, qreal size, bool underline,
                     QWidget *parent = nullptr);

    // The turn as shown (composed, NFC) and where the passage stands in it:
    // its first occurrence, starting and ending on whole characters; none for
    // an empty quote or one not found.
    struct Split {
        QString text;
        std::optional<TextRange> passage;
        bool operator==(const Split &) const = default;
    };
    static Split split(const QString &turnText, const QString &quote);

    void set(const Turn &turn, const QString &quote, const QString &language);
    QuoteText *text() const { return m_text; }

private:
    void rebuild();

    QString m_turnText;
    QString m_quote;
    QString m_language;
    qreal m_size;
    bool m_underline;
    QuoteText *m_text;
};

} // namespace velmora
