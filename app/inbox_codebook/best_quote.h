#pragma once

#include "core/study/interview_excerpt.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

// A passage's words by the sentence, and the choice of a theme's showcase
// sentence. Pure functions over values.
namespace BestQuote {

// The sentences of `text` in order, as the sentence rules of the text kit
// find them, each trimmed of spaces and tabs (never of line breaks), empty
// ones left out.
QStringList sentences(QStringView text);

struct Choice {
    QString text;
    InterviewRecord interview;
    Excerpt excerpt;
};

// The showcase sentence of a theme's passages: the shortest sentence of
// six words or more and at most 140 characters, from the kept passages when
// any has one, else from the others; failing both, the first sentence (or
// the whole quote) of the first item. Ties go to the one met first; nothing
// for no items.
std::optional<Choice> pick(const QList<InterviewExcerpt> &items);

} // namespace BestQuote

} // namespace velmora
