#pragma once

#include "core/language_models/model_reply.h"
#include "core/language_models/model_request.h"
#include "core/language_models/provider_kind.h"

#include <QString>

namespace velmora {

// The one interface every language model answers for the analysis
// engines. Models are immutable; `answer` blocks on the calling thread,
// keeps no state between calls, and throws ProviderError (or a platform
// error that passes through) only when no usable reply came.
class ThemeModel {
public:
    virtual ~ThemeModel() = default;

    // Where the model runs; wrappers report their inner model's kind.
    virtual ProviderKind kind() const = 0;
    // The model's name as its provider knows it; may be empty.
    virtual QString modelName() const = 0;
    virtual ModelReply answer(const ModelRequest &request) const = 0;
};

} // namespace velmora
