#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The inbox's two tabs.
enum class InboxTab { suggestions, worthALook };

QString rawValue(InboxTab tab);
std::optional<InboxTab> inboxTabFromRawValue(const QString &raw);

} // namespace velmora
