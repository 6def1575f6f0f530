#pragma once

#include <QWidget>

namespace velmora {

// The title block at the top of every sheet: the title, and a detail that
// wraps as far as it needs when there is one.
class SheetTitle : public QWidget {
    Q_OBJECT

public:
    explicit SheetTitle(const QString &title, const QString &detail = {}, QWidget *parent = nullptr);
};

} // namespace velmora
