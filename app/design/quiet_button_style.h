#pragma once

#include "app/design/button_style.h"

namespace velmora {

// The outlined style of secondary actions: ink on a card ground with a
// hairline edge, drawn the same whether enabled or not.
class QuietButtonStyle : public ButtonStyle {
    Q_OBJECT

public:
    static QuietButtonStyle &shared();
    static void apply(QAbstractButton *button) { shared().applyTo(button); }

    ButtonLook look(const QStyleOption &option) const override;
};

} // namespace velmora
