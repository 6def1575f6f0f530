#include "platform/embedding/on_device_lemmatiser.h"

#include "platform/embedding/content_words.h"

namespace velmora {

QStringList OnDeviceLemmatiser::lemmas(QStringView text, const QString &language) const
{
    return ContentWords::lemmas(text, language);
}

} // namespace velmora
