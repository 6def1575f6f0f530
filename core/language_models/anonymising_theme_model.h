#pragma once

#include "core/language_models/theme_model.h"

#include <QMap>
#include <QString>

#include <memory>

namespace velmora {

// A theme model that replaces participants' names by their codes in every
// request's instructions and prompt before passing it on. Replies come back
// unchanged.
class AnonymisingThemeModel : public ThemeModel {
public:
    // `key` maps each participant's name, as the researcher wrote it, to
    // the participant's code.
    AnonymisingThemeModel(std::shared_ptr<const ThemeModel> base, QMap<QString, QString> key);

    ProviderKind kind() const override { return m_base->kind(); }
    QString modelName() const override { return m_base->modelName(); }
    ModelReply answer(const ModelRequest &request) const override;

private:
    std::shared_ptr<const ThemeModel> m_base;
    QMap<QString, QString> m_key;
};

} // namespace velmora
