#include "core/language_models/anonymising_theme_model.h"

#include "core/exports/report_export.h"

namespace velmora {

AnonymisingThemeModel::AnonymisingThemeModel(std::shared_ptr<const ThemeModel> base, QMap<QString, QString> key)
    : m_base(std::move(base)), m_key(std::move(key))
{
}

ModelReply AnonymisingThemeModel::answer(const ModelRequest &request) const
{
    if (m_key.isEmpty())
        return m_base->answer(request);
    ModelRequest anonymised = request;
    anonymised.instructions = ReportExport::anonymise(request.instructions, m_key);
    anonymised.prompt = ReportExport::anonymise(request.prompt, m_key);
    return m_base->answer(anonymised);
}

} // namespace velmora
