#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace velmora {

class InkLabel;
class QuoteText;

// A passage's earlier and current wording, one above the other: "Before"
// struck through in the muted colour, "Now" in ink, each in the
// transcript's face. With a context, only the changed words and that many
// unchanged words on each side show.
class BeforeAfter : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnGap = 12;
    static constexpr int rowGap = 8;

    BeforeAfter(const QString &before, const QString &now, const QString &language, qreal size,
                std::optional<int> context, QWidget *parent = nullptr);

    // The two lines shown: both texts whole without a context.
    static std::pair<QString, QString> lines(const QString &before, const QString &now, std::optional<int> context);

    void set(const QString &before, const QString &now, const QString &language);

    QuoteText *beforeText() const { return m_beforeText; }
    QuoteText *nowText() const { return m_nowText; }

private:
    void rebuild();

    QString m_before;
    QString m_now;
    QString m_language;
    qreal m_size;
    std::optional<int> m_context;
    InkLabel *m_beforeLabel;
    InkLabel *m_nowLabel;
    QuoteText *m_beforeText;
    QuoteText *m_nowText;
};

} // namespace velmora
