/*
 * Turns the model's weighted theme list into a grid of tiles and passes clicks on to the owner's
 * function. The static tiles works out what to show; refresh then fits the number of widgets to it
 * and writes every tile anew. Tiles are added and removed at the end only, so a widget keeps its
 * cell while its theme may change.
 */
#include "app/inbox_codebook/theme_grid.h"

#include "app/inbox_codebook/theme_tile.h"
#include "app/study/study_model.h"

#include <QGridLayout>

namespace velmora {

QList<ThemeGrid::Tile> ThemeGrid::tiles(const StudyModel &model, const std::optional<QString> &excluding)
{
    const QHash<QString, int> counts = model.themeCounts();
    const QList<Theme> themes = model.themesByWeight();
    QList<Tile> tiles;
    tiles.reserve(themes.size());
    for (qsizetype i = 0; i < themes.size(); ++i) {
        const Theme &theme = themes[i];
        // Only the first nine get a number, so that it fits one digit: index 0 shows 1, index 8
        // shows 9, index 9 none.
        const std::optional<int> number = i < 9 ? std::optional<int>(static_cast<int>(i + 1)) : std::nullopt;
        // A theme missing from the counts gets 0.
        tiles.append({theme, number, counts.value(theme.id), excluding && *excluding == theme.id});
    }
    return tiles;
}

ThemeGrid::ThemeGrid(StudyModel &model, std::optional<QString> excluding, std::function<void(const QString &)> choose,
                     QWidget *parent)
    : QWidget(parent), m_model(&model), m_choose(std::move(choose)), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(gap);
    m_grid->setVerticalSpacing(gap);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    refresh(excluding);
}

void ThemeGrid::refresh(const std::optional<QString> &excluding)
{
    if (!m_model)
        return;
    m_excluding = excluding;
    const QList<Tile> wanted = tiles(*m_model, excluding);
    while (m_tiles.size() > wanted.size())
        delete m_tiles.takeLast();
    while (m_tiles.size() < wanted.size()) {
        auto *tile = new ThemeTile(this);
        const qsizetype at = m_tiles.size();
        // Cells fill row by row: with three columns, index 4 goes to row 1, column 1.
        m_grid->addWidget(tile, static_cast<int>(at / columns), static_cast<int>(at % columns));
        connect(tile, &QAbstractButton::clicked, this, [this, tile] {
            // The theme of the tile now, whatever it held when made.
            if (m_choose)
                m_choose(tile->themeID());
        });
        m_tiles.append(tile);
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Tile &t = wanted[i];
        m_tiles[i]->set(t.theme.id, t.theme.name, t.number, t.count, t.muted);
    }
    // With no themes the whole grid is hidden, and it comes back at a refresh that finds some.
    setVisible(!wanted.isEmpty());
}

} // namespace velmora
