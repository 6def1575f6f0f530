#include "core/language_models/recording_theme_model.h"

#include "core/language_models/connection_error.h"
#include "core/language_models/provider_error.h"
#include "core/study/encoding_error.h"
#include "core/study/text_kit.h"

namespace velmora {

RecordingThemeModel::RecordingThemeModel(std::shared_ptr<const ThemeModel> base, Record record)
    : m_base(std::move(base)), m_record(std::move(record))
{
}

bool RecordingThemeModel::leftTheMachine(const std::exception &failure)
{
    if (const auto *provider = dynamic_cast<const ProviderError *>(&failure))
        return provider->requestSent();
    if (const auto *connection = dynamic_cast<const ConnectionError *>(&failure))
        return connection->requestSent();
    // A body that cannot be written is refused before anything is sent.
    if (dynamic_cast<const EncodingError *>(&failure))
        return false;
    // Anything else came after the request was handed over.
    return true;
}

StudyEvent RecordingThemeModel::sentEvent(const ModelRequest &request, bool answered) const
{
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.at = Date::now();
    event.who = rawValue(m_base->kind());
    event.what = StudyEvent::What::sent;
    if (!request.passages.isEmpty())
        event.excerpts = request.passages;
    const QString model = m_base->modelName();
    if (!model.isEmpty())
        event.model = model;
    event.characters = int(TextKit::characterCount(request.instructions) + TextKit::characterCount(request.prompt));
    event.answered = answered;
    return event;
}

ModelReply RecordingThemeModel::answer(const ModelRequest &request) const
{
    if (!sendsExcerptsAway(m_base->kind()))
        return m_base->answer(request);
    ModelReply reply;
    try {
        reply = m_base->answer(request);
    } catch (const std::exception &failure) {
        if (leftTheMachine(failure))
            m_record(sentEvent(request, false));
        throw;
    }
    // Outside the try: a record that fails must not be recorded twice.
    m_record(sentEvent(request, reply.answer.has_value()));
    return reply;
}

} // namespace velmora
