#pragma once

#include "core/engines/lemmatiser.h"
#include "core/engines/sentence_embedder.h"
#include "core/language_models/theme_model.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>
#include <optional>

namespace velmora::testing {

// A theme model that keeps every request and answers each with the next of
// its replies (the last one again when they run out), or with `reply` when
// set, which may also throw.
class ScriptedThemeModel : public ThemeModel {
public:
    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("scripted"); }
    ModelReply answer(const ModelRequest &request) const override;

    QList<ModelRequest> requests() const;

    QList<ModelReply> replies;
    std::function<ModelReply(const ModelRequest &, int call)> reply;

private:
    mutable QMutex m_mutex;
    // guarded by m_mutex
    mutable QList<ModelRequest> m_requests;
};

// A reply carrying one answer, or none.
ModelReply replyWith(std::optional<ModelAnswer> answer);

// Gives the vector set for a text (a zero vector of `dimension` for any
// other), or nothing when `none` is on; `result` overrides both. Counts calls.
class FakeEmbedder : public SentenceEmbedder {
public:
    std::optional<QList<Vector>> vectors(const QStringList &texts) const override;

    QHash<QString, Vector> byText;
    qsizetype dimension = 2;
    bool none = false;
    std::optional<QList<Vector>> result;
    mutable int calls = 0;
};

// The text kit's words, lower case, with a handful of English function
// words left out; no stemming.
class WordLemmatiser : public Lemmatiser {
public:
    QStringList lemmas(QStringView text, const QString &language) const override;
};

} // namespace velmora::testing
