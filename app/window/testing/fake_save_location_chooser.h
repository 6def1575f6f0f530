#pragma once

#include "app/window/save_location_chooser.h"

#include <QStringList>

namespace velmora::testing_support {

// A save panel that answers at once with `answer`, or cancels while it is
// empty, and keeps what it was offered.
class FakeSaveLocationChooser : public SaveLocationChooser {
public:
    void choose(QWidget *, const QString &proposed, const QString &nameFilter,
                std::function<void(const QString &)> chosen) override
    {
        offered << proposed;
        filters << nameFilter;
        if (!answer.isEmpty())
            chosen(answer);
    }
    QString answer;
    QStringList offered;
    QStringList filters;
};

} // namespace velmora::testing_support
