#pragma once

#include "core/exports/document_renderer.h"

#include <QStringList>

namespace velmora::testing_support {

// A renderer that keeps the pages it is handed and answers with one plain
// paragraph, so that the core's pages are tested without Qt Gui.
class RecordingRenderer : public DocumentRenderer {
public:
    StyledText styledText(const QString &html) const override
    {
        pages.append(html);
        return {{StyledText::Block{StyledText::Kind::paragraph, 0, 0, false, {{QStringLiteral("text")}}}}};
    }
    QByteArray pdf(const QString &html, const QString &title) const override
    {
        pages.append(html);
        titles.append(title);
        return "%PDF";
    }

    mutable QStringList pages;
    mutable QStringList titles;
};

} // namespace velmora::testing_support
