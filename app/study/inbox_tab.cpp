#include "app/study/inbox_tab.h"

#include "app/study/raw_value_table.h"

namespace velmora {

static constexpr RawValueTable<InboxTab, 2> tabs{{{
    {InboxTab::suggestions, "suggestions"},
    {InboxTab::worthALook, "worthALook"},
}}};

QString rawValue(InboxTab tab) { return tabs.name(tab); }
std::optional<InboxTab> inboxTabFromRawValue(const QString &raw) { return tabs.value(raw); }

} // namespace velmora
