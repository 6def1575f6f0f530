#include "app/study/inbox_tab.h"

namespace velmora {

QString rawValue(InboxTab tab)
{
    return tab == InboxTab::suggestions ? QStringLiteral("suggestions") : QStringLiteral("worthALook");
}

std::optional<InboxTab> inboxTabFromRawValue(const QString &raw)
{
    for (InboxTab tab : {InboxTab::suggestions, InboxTab::worthALook})
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

} // namespace velmora
