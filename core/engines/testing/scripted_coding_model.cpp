#include "core/engines/testing/scripted_coding_model.h"

namespace velmora::testing_support {

int ScriptedCodingModel::tokenCount(const QString &text) const
{
    counted.append(text);
    return counts(text);
}

ChunkReply ScriptedCodingModel::code(const QString &chunk, const QString &instructions) const
{
    coded.append({chunk, instructions});
    return replies(chunk);
}

QStringList ScriptedCodingModel::chunks() const
{
    QStringList out;
    for (const CodeRequest &request : coded)
        out.append(request.chunk);
    return out;
}

} // namespace velmora::testing_support
