#pragma once

#include <QWidget>

#include <optional>

namespace velmora {

// A thin accent bar for the fraction done, 2 high with no track; it keeps
// its height but shows nothing while no progress is known.
class ProgressLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int lineHeight = 2;

    explicit ProgressLine(std::optional<double> value = std::nullopt, QWidget *parent = nullptr);

    std::optional<double> value() const { return m_value; }
    void setValue(std::optional<double> value);

    // The share of the width filled: 0 for none, at most 0 or no number, 1
    // above 1, else the value.
    static double fraction(std::optional<double> value);

    QSize sizeHint() const override { return {0, lineHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_value;
};

} // namespace velmora
