#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

// The title block at the top of every sheet: the title, and a detail that
// wraps as far as it needs when there is one.
class SheetTitle : public QWidget {
    Q_OBJECT

public:
    explicit SheetTitle(const QString &title, const QString &detail = {}, QWidget *parent = nullptr);

    // The detail's label, for a sheet whose detail follows the study; absent
    // when made without a detail.
    QLabel *detailLabel() const { return m_detail; }

private:
    QLabel *m_detail = nullptr;
};

} // namespace velmora
