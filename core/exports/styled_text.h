#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// A page read as styled text: the blocks of a document, each a run of
// formatted pieces. What the Word writer needs of a page, and nothing of how
// the page was read.
struct StyledText {
    struct Run {
        // A line separator (U+2028) is a line break within the block.
        QString text;
        bool bold = false;
        bool italic = false;
        std::optional<double> points;
        // Six hexadecimal digits, "55524B".
        std::optional<QString> colour;

        bool operator==(const Run &) const = default;
    };

    enum class Kind { paragraph, heading, quotation, listItem };

    struct Block {
        Kind kind = Kind::paragraph;
        // 1 to 6 for a heading; the nesting, from 1, of a list item.
        int level = 0;
        // For a list item: which list it belongs to (items of one list
        // share the number) and whether the list counts its items.
        int list = 0;
        bool ordered = false;
        QList<Run> runs;

        bool operator==(const Block &) const = default;
    };

    QList<Block> blocks;

    bool operator==(const StyledText &) const = default;
};

} // namespace velmora
