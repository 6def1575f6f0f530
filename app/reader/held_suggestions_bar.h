#pragma once

#include "app/reader/notice_bar_ground.h"

#include <functional>

class QAbstractButton;

namespace velmora {

class InkLabel;

// Says how many suggestions wait until the researcher has read the
// interview, and lets them out.
class HeldSuggestionsBar : public NoticeBarGround {
    Q_OBJECT

public:
    static constexpr int barHeight = 40;

    HeldSuggestionsBar(qsizetype count, const QString &code, std::function<void()> show, QWidget *parent = nullptr);

    // "2 suggestions are kept back until you've read P1."
    static QString text(qsizetype count, const QString &code);

    QString shownText() const;
    QAbstractButton *showButton() const { return m_show; }

private:
    InkLabel *m_text;
    QAbstractButton *m_show;
};

} // namespace velmora
