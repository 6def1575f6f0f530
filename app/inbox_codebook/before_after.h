#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

// A passage's earlier and current wording, one above the other: the earlier
// struck through, each labelled, cut to the change with some unchanged words
// on each side when a context is given.
class BeforeAfter : public QWidget {
    Q_OBJECT

public:
    struct Lines {
        QString before;
        QString now;
        bool operator==(const Lines &) const = default;
    };

    BeforeAfter(const QString &before, const QString &now, const QString &language, double size,
                std::optional<int> context, QWidget *parent = nullptr);

    // The two lines shown: whole without a context, else cut to the change.
    static Lines lines(const QString &before, const QString &now, std::optional<int> context);
    const Lines &shown() const { return m_lines; }

private:
    Lines m_lines;
};

} // namespace velmora
