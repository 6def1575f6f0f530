#include "core/language_models/grapheme_clusters.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <memory>

namespace velmora {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

// Calls `each(start, end)` for every character of a non-empty text; false
// when ICU could not be started.
template <typename Each> bool forEachCharacter(const QString &text, Each each)
{
    UErrorCode status = U_ZERO_ERROR;
    // QString's UTF-16 buffer is ICU's UChar text as it stands.
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator(ubrk_open(
        UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status));
    if (U_FAILURE(status))
        return false;
    int32_t start = ubrk_first(iterator.get());
    for (int32_t end = ubrk_next(iterator.get()); end != UBRK_DONE; end = ubrk_next(iterator.get())) {
        each(start, end);
        start = end;
    }
    return true;
}

} // namespace

qsizetype characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    qsizetype count = 0;
    if (!forEachCharacter(text, [&](int32_t, int32_t) { ++count; }))
        return text.size();
    return count;
}

QStringList characters(const QString &text)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    if (!forEachCharacter(text, [&](int32_t start, int32_t end) { result.append(text.mid(start, end - start)); })) {
        for (QChar c : text)
            result.append(QString(c));
    }
    return result;
}

} // namespace velmora
