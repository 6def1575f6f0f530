#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace velmora {

// Says something to assistive technology without moving the focus: the
// text becomes the name of a hidden status object of the view, which
// raises an alert event. Every announcement is also signalled, which is
// how tests hear them.
class Announcer : public QObject {
    Q_OBJECT

public:
    static Announcer &shared();

    // Announces `text` on behalf of `from`, with high priority.
    void announce(QWidget *from, const QString &text);

signals:
    void announced(const QString &text);
};

} // namespace velmora
