#pragma once

#include "core/study/theme.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;

namespace velmora {

class StudyModel;
class ThemeTile;

// Every theme of the codebook as a numbered tile, heaviest first, three to a
// row, so that a passage can be filed elsewhere with one click or, for the
// first nine, the digit the tile shows. The passage's own theme is shown
// muted but stays in its place and can be chosen. It changes nothing itself:
// a click hands the theme to its owner.
class ThemeGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 3;
    static constexpr int gap = 6;

    struct Tile {
        Theme theme;
        std::optional<int> number;
        qsizetype count = 0;
        bool muted = false;
        bool operator==(const Tile &) const = default;
    };
    // In the order of the model's themes by weight, the one the inbox's
    // digits number.
    static QList<Tile> tiles(const StudyModel &model, const std::optional<QString> &excluding);

    ThemeGrid(StudyModel &model, std::optional<QString> excluding, std::function<void(const QString &)> choose,
              QWidget *parent = nullptr);

    // Reads the codebook and the counts again; tiles are reused.
    void refresh(const std::optional<QString> &excluding);
    QList<ThemeTile *> tileButtons() const { return m_tiles; }

private:
    QPointer<StudyModel> m_model;
    std::optional<QString> m_excluding;
    std::function<void(const QString &)> m_choose;
    QGridLayout *m_grid;
    QList<ThemeTile *> m_tiles;
};

} // namespace velmora
