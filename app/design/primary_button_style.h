#pragma once

#include "app/design/button_style.h"

namespace velmora {

// The filled style of a view's or sheet's main action: accent ground with
// on-accent text, chip ground with muted text while disabled.
class PrimaryButtonStyle : public ButtonStyle {
    Q_OBJECT

public:
    static PrimaryButtonStyle &shared();
    static void apply(QAbstractButton *button) { shared().applyTo(button); }

    ButtonLook look(const QStyleOption &option) const override;
};

} // namespace velmora
