#pragma once

#include "core/language_models/chunk_reply.h"

#include <QString>

namespace velmora {

// A model that codes one chunk of a transcript at a time, for the
// suggester. Calls block; they are safe to make from a worker thread.
class CodingModel {
public:
    virtual ~CodingModel() = default;

    // The model's tokens in `text`; an estimate where the model cannot count.
    virtual int tokenCount(const QString &text) const = 0;
    // Proposals for `chunk` under `instructions`. Throws CodingError when the
    // chunk does not fit the model's context; every other failure comes back
    // as a declined reply.
    virtual ChunkReply code(const QString &chunk, const QString &instructions) const = 0;
};

} // namespace velmora
