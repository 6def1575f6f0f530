#pragma once

#include "core/exports/document_renderer.h"

namespace velmora {

// Reads the export pages with QTextDocument and lays them out on A4 pages
// with QPdfWriter. Needs a QGuiApplication; call from the main thread.
class TextDocumentRenderer : public DocumentRenderer {
public:
    StyledText styledText(const QString &html) const override;
    QByteArray pdf(const QString &html, const QString &title) const override;
};

} // namespace velmora
