#pragma once

#include "core/language_models/answer_shape.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

// One question for a theme model: the standing instructions (sent as the
// system message), the material and question (the user's message), the
// answer's shape, whether sampling should be repeatable, and the ids of the
// excerpts whose words the prompt carries.
struct ModelRequest {
    QString instructions;
    QString prompt;
    AnswerShape shape;
    bool fixedSampling;
    QList<QUuid> passages;
};

} // namespace velmora
