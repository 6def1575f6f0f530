#include "app/window/testing/fake_file_manager.h"

namespace velmora::testing_support {

void FakeFileManager::ShowItems(const QStringList &uris, const QString &startupId)
{
    shown = uris;
    startup = startupId;
}

} // namespace velmora::testing_support
