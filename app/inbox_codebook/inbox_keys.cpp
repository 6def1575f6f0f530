#include "app/inbox_codebook/inbox_keys.h"

#include <QKeyEvent>

namespace velmora {

using Kind = InboxKeys::Decision::Kind;

InboxKeys::Press InboxKeys::Press::of(const QKeyEvent &event)
{
    return {event.key(), event.modifiers(), event.text(), event.isAutoRepeat()};
}

// 1 to 9 when the text is a whole decimal number, else none.
static std::optional<int> digit(const QString &text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = text.toInt();
    if (value < 1 || value > 9)
        return std::nullopt;
    return value;
}

InboxKeys::Decision InboxKeys::decide(const Press &press, const std::optional<Excerpt> &head,
                                      const QHash<QUuid, std::optional<QString>> &betterTheme,
                                      const QList<Theme> &byWeight, const Codebook &codebook)
{
    if (!head || press.autoRepeat)
        return {};
    // The keypad flag alone is no modifier; Qt cannot see Caps Lock.
    if (press.modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return {};
    const Excerpt &excerpt = *head;
    switch (press.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (excerpt.state == ExcerptState::worthALook) {
            // A cached theme the codebook no longer holds is no better
            // theme: the card shows none, so Return keeps, as it says.
            const auto entry = betterTheme.constFind(excerpt.id);
            if (entry != betterTheme.cend() && entry->has_value() && codebook.theme(**entry))
                return {Kind::file, **entry};
            return {Kind::keep, {}};
        }
        if (excerpt.themeID)
            return {Kind::accept, {}};
        return {Kind::nothing, {}};
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return {Kind::notRelevant, {}};
    case Qt::Key_Escape:
        return {Kind::open, {}};
    default:
        break;
    }
    if (const std::optional<int> d = digit(press.text)) {
        if (*d <= byWeight.size())
            return {Kind::file, byWeight[*d - 1].id};
        return {};
    }
    if (press.text == u"n")
        return {Kind::newTheme, {}};
    return {};
}

} // namespace velmora
