#pragma once

#include "app/reader/notice_bar_ground.h"

#include <QColor>
#include <QString>

#include <functional>

class QAbstractButton;

namespace velmora {

class InkLabel;

// A short notice over the transcript, in a colour of the caller's, wrapping
// as it needs; with a Close button when given what Close does.
class InfoBar : public NoticeBarGround {
    Q_OBJECT

public:
    InfoBar(const QString &text, std::function<QColor()> colour, std::function<void()> dismiss = {},
            QWidget *parent = nullptr);

    QString text() const;
    // None without a dismiss action.
    QAbstractButton *closeButton() const { return m_close; }

private:
    InkLabel *m_text;
    QAbstractButton *m_close = nullptr;
};

} // namespace velmora
