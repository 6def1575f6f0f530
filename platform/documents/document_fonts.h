#pragma once

#include <QString>

namespace velmora {

// The typefaces the exported documents are set in. One place to look them
// up, so that the serif face can move to the one the application bundles.
class DocumentFonts {
public:
    DocumentFonts() = delete;

    // The family of the documents' serif face: the bundled Libre Caslon
    // Text, else DejaVu Serif from the system's fonts. The families the pages
    // name ("Libre Caslon Text", Georgia) are mapped onto it, once per
    // process. Needs a QGuiApplication; empty when no face can be found.
    static QString serifFamily();
};

} // namespace velmora
