#pragma once

#include "core/engines/codebook_change.h"
#include "core/engines/fit.h"
#include "core/engines/update_report.h"
#include "core/language_models/model_reply.h"
#include "core/study/codebook.h"
#include "core/study/excerpt.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

class ThemeModel;

// Places excerpts in the codebook's themes with the model chosen for theme
// work, one excerpt and one question at a time: which theme an excerpt
// belongs to, and whether it really fits a theme. Every question asks for
// repeatable sampling and names the one excerpt it shows. The model's
// failures pass through unchanged; a batch stops at the first.
class ThemeEngine {
public:
    struct Sorted {
        std::optional<QString> themeID;
        ModelReply reply;
    };
    struct Fitted {
        std::optional<Fit> fit;
        ModelReply reply;
    };
    struct Preferred {
        bool prefersNew = false;
        ModelReply reply;
    };
    struct Filed {
        // The excerpts given, in the same order.
        QList<Excerpt> excerpts;
        double costUSD = 0;
    };
    struct Updated {
        QList<Excerpt> excerpts;
        UpdateReport report;
    };

    explicit ThemeEngine(std::shared_ptr<const ThemeModel> model);

    const ThemeModel &model() const { return *m_model; }

    // The theme the model files the excerpt under; none for "None of these",
    // a number out of range or no usable answer.
    Sorted sort(const Excerpt &excerpt, const QList<Theme> &themes, const QString &question) const;
    // How strictly the excerpt fits the theme; none without a usable answer.
    Fitted fit(const Excerpt &excerpt, const Theme &theme, const QString &question) const;
    // Whether, between the two, the model files the excerpt under `next`.
    Preferred prefersNew(const Excerpt &excerpt, const Theme &current, const Theme &next,
                         const QString &question) const;

    // Fresh suggestions filed under the codebook's themes: each unconfirmed
    // excerpt is sorted, then checked against its theme; one that does not
    // fit is worth a look, one under no theme is not filed.
    Filed file(const QList<Excerpt> &excerpts, const Codebook &codebook, const QString &question) const;
    // Excerpts carried over to the codebook `to`: merged ids relabelled,
    // filings checked and re-sorted where they no longer fit, added themes
    // offered, and every excerpt stamped with the new version. `from` is
    // not consulted.
    Updated update(const QList<Excerpt> &excerpts, const Codebook &from, const Codebook &to,
                   const CodebookChange &change, const QString &question) const;

    static QString sortInstructions(const QString &question, const QList<Theme> &themes);

private:
    std::shared_ptr<const ThemeModel> m_model;
};

} // namespace velmora
