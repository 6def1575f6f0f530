#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmora {

// Asks the researcher where a file goes. Returns at once; `chosen` is called
// with the path when a place was chosen, and not at all when the researcher
// cancels.
class SaveLocationChooser {
public:
    virtual ~SaveLocationChooser() = default;

    // `proposed` is the file name offered, `nameFilter` the one kind of file
    // the panel shows. The panel may make folders.
    virtual void choose(QWidget *parent, const QString &proposed, const QString &nameFilter,
                        std::function<void(const QString &path)> chosen) = 0;

    // Qt's own save dialog, window-modal over `parent`, in the folder last
    // saved to (the documents folder at first).
    static std::shared_ptr<SaveLocationChooser> standard();
};

} // namespace velmora
