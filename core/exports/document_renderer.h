#pragma once

#include "core/exports/styled_text.h"

#include <QByteArray>
#include <QString>

namespace velmora {

// Reads and lays out the HTML pages of the exports: a service of the
// platform layer, which the core only calls.
class DocumentRenderer {
public:
    virtual ~DocumentRenderer() = default;

    // The page read as styled text. Throws PlatformError when it cannot be read.
    virtual StyledText styledText(const QString &html) const = 0;
    // The page laid out on A4 pages (595.2 by 841.8 points, the text inset
    // by 64 points left and right and 72 at top and bottom), with `title` as
    // the document's title and "Velmora" as its creator. Throws
    // PlatformError when the page cannot be read or the PDF not set up.
    virtual QByteArray pdf(const QString &html, const QString &title) const = 0;
};

} // namespace velmora
